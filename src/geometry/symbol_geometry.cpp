/*
 * Computes the box a placed symbol occupies, and adjusts option bits and label positions when a
 * symbol's options or page change. The extent of the visible drawing elements is gathered in
 * drawing coordinates, then turned and mirrored, then scaled, and stored in the placement's bounds
 * without its sheet position. Text contributes its measured size, so box results depend on the
 * metrics and font handed in. The hook put into the editor state runs the same path for one
 * symbol, while a changed definition is carried to its placements in every installation.
 * Intermediate sums use 64 bits and are clamped when stored as 32-bit values.
 */
#include "geometry/symbol_geometry.h"

#include <array>
#include <cstring>
#include <memory>

#include "geometry/element_transform.h"
#include "geometry/text_fit.h"
#include "model/element_points.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Stands in for the extent when the definition or its drawing is null. A drawing that merely shows
// no elements gives a default BoundingBox instead.
constexpr BoundingBox kBoxWithoutDrawing{-10, -10, 10, 10};
constexpr std::int64_t kExtentMargin = 5;
// Half side of the square around a contact's first point: a contact at (100, 50) adds (92, 42) and
// (108, 58), then its second point.
constexpr std::int64_t kContactMargin = 8;

// Adds the points of an element's extent to the box, each shifted by the
// page offset.
class ExtentBuilder {
 public:
  // Keeps a reference to the accumulator, so builders with different page offsets can feed one
  // box. The accumulator must outlive the builder.
  ExtentBuilder(std::int64_t offsetX, std::int64_t offsetY, BoxAccumulator& box)
      : m_offsetX(offsetX), m_offsetY(offsetY), m_box(box) {}
  void add(std::int64_t x, std::int64_t y) { m_box.add(x + m_offsetX, y + m_offsetY); }
  void add(const ModelPoint& point) { add(point.x, point.y); }
  void addAll(const std::array<ModelPoint, 4>& points, int count) {
    for (int index = 0; index < count; ++index) add(points[index]);
  }

 private:
  std::int64_t m_offsetX;
  std::int64_t m_offsetY;
  BoxAccumulator& m_box;
};

// A framed text, or an unframed one once its box is known: the box of
// `first` and `second` expanded to four corners and turned by the element's
// angle about the element's own point 0.
void addTurnedTextBox(const GraphElementStored& element, ModelPoint first, ModelPoint second, ExtentBuilder& out) {
  std::array<ModelPoint, 4> corners{first, second, ModelPoint{}, ModelPoint{}};
  // The pivot is the stored point 0, even if the caller swapped the x values or alignment moved
  // the left edge; the corners passed in may therefore not contain the pivot.
  RotatePoints(ElementKind::Text, corners, element.x1, element.y1, element.text.angle);
  out.addAll(corners, 4);
}

// An unframed text takes the room its text needs at the size that fits its
// frame's width, placed by its alignment.
void addUnframedText(const Symboldefinition& definition, const GraphElementStored& element, std::int32_t altNumber,
                     const Alternativtextdefinition* ownAltTexts, const TextMetrics& metrics, Font& font,
                     ExtentBuilder& out) {
  const std::string text = symbolElementText(definition, element, altNumber, ownAltTexts);
  // No text means no extent at all, so an empty text cannot enlarge the box through its stored
  // frame.
  if (text.empty()) return;
  std::int64_t x1 = element.x1;
  std::int64_t x2 = element.x2;
  // The alignment below needs x1 as the left edge and a width that is not negative. The y values
  // are not ordered, as the text grows from y1.
  if (x1 > x2) std::swap(x1, x2);
  const std::int64_t y1 = element.y1;
  std::int64_t y2 = element.y2;
  const std::int64_t width = x2 - x1;
  // With zero width there is nothing to fit the text to, so the stored points are used as they
  // are.
  if (width != 0) {
    const int lines = CountTextLines(text.c_str());
    const DeviceSize measured =
        FitTextSize(clampToInt32(width), lines, text.c_str(), metrics, font, clampToInt32(y2 - y1));
    switch (element.text.alignment) {
      case 1:
        // Centred: a frame from 0 to 100 with a measured width of 40 gives x1 = 0 + 50 - 20 = 30
        // and x2 = 70.
        x1 = x1 + width / 2 - measured.cx / 2;
        x2 = x1 + measured.cx;
        break;
      case 2:
        x1 = x2 - measured.cx;
        break;
      default:
        x2 = x1 + measured.cx;
        break;
    }
    // The measured height counts per line: three lines of 25 from y1 = 100 end at 175, whatever
    // height the frame had.
    y2 = y1 + std::int64_t{lines} * measured.cy;
  }
  addTurnedTextBox(element, ModelPoint{clampToInt32(x1), clampToInt32(y1)},
                   ModelPoint{clampToInt32(x2), clampToInt32(y2)}, out);
}

void addElementExtent(const Symboldefinition& definition, const GraphElementStored& element, std::int32_t altNumber,
                      const Alternativtextdefinition* ownAltTexts, const TextMetrics& metrics, Font& font,
                      ExtentBuilder& out) {
  const std::array<ModelPoint, 4> points = elementPoints(element);
  switch (element.kind) {
    case ElementKind::Linie:
    case ElementKind::Ellipse:
    case ElementKind::Bezier:
    case ElementKind::Viereck:
    case ElementKind::Dreieck:
      out.addAll(points, elementPointCount(element.kind));
      break;
    case ElementKind::Kontakt:
      out.add(points[0].x - kContactMargin, points[0].y - kContactMargin);
      out.add(points[0].x + kContactMargin, points[0].y + kContactMargin);
      out.add(points[1]);
      break;
    // These kinds add nothing to the box; a drawing that consists of them alone counts as empty.
    case ElementKind::Referenz:
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      break;
    case ElementKind::Text:
      if ((element.text.flags & kTextFramed) == 0) {
        addUnframedText(definition, element, altNumber, ownAltTexts, metrics, font, out);
      } else if (element.text.angle == 0) {
        out.addAll(points, 2);
      } else {
        // Once turned, a rectangle is no longer described by two opposite points, so all four
        // corners have to be added.
        addTurnedTextBox(element, points[0], points[1], out);
      }
      break;
    default:  // the frame and the kinds above 10
      out.add(points[0]);
      break;
  }
}

// The box of a definition turned by a rotation code, then mirrored.
BoundingBox orientedBox(const BoundingBox& extent, std::uint8_t orientation) {
  std::int64_t x1 = extent.x1;
  std::int64_t y1 = extent.y1;
  std::int64_t x2 = extent.x2;
  std::int64_t y2 = extent.y2;
  // Each case negates or exchanges whole ranges. A negated range also swaps its ends, which keeps
  // the smaller value first: code 1 turns (0, 0, 30, 10) into (-10, 0, 0, 30). Rotation codes
  // other than 1, 2 and 4 leave the box unturned. 64-bit values let the smallest 32-bit number be
  // negated without overflow.
  std::int64_t nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
  switch (orientation & kRotationCodeMask) {
    case 1:
      nx1 = -y2, nx2 = -y1, ny1 = x1, ny2 = x2;
      break;
    case 2:
      nx1 = -x2, nx2 = -x1, ny1 = -y2, ny2 = -y1;
      break;
    case 4:
      nx1 = y1, nx2 = y2, ny1 = -x2, ny2 = -x1;
      break;
    default:
      break;
  }
  // Mirroring works on the already turned range, so it must follow the switch: for a
  // quarter-turned symbol, doing it first would flip the other axis of the drawing.
  if ((orientation & kMirrorY) != 0) {
    const std::int64_t top = ny1;
    ny1 = -ny2;
    ny2 = -top;
  }
  if ((orientation & kMirrorX) != 0) {
    const std::int64_t left = nx1;
    nx1 = -nx2;
    nx2 = -left;
  }
  return BoundingBox{clampToInt32(nx1), clampToInt32(ny1), clampToInt32(nx2), clampToInt32(ny2)};
}

std::int32_t scaledBoxValue(std::int32_t value, float scale) {
  // Widening the integer before multiplying avoids rounding it to float, which cannot hold every
  // whole number above 16777216.
  return truncToInt32(static_cast<long double>(value) * static_cast<long double>(scale));
}

const Symboldefinition* definitionOf(const EditorState& state, const SymbolListendefinition& placed,
                                     const Symboldefinition* given) {
  // A given definition is trusted to belong to the placement and saves the lookup; without one, a
  // project must be loaded.
  if (given != nullptr) return given;
  if (state.project == nullptr) return nullptr;
  return state.FindSymbol(nullptr, -1, placed.symbolId);
}

// The difference of a label position between two pages, from one title or
// value position element; a non-zero page step makes the labels follow.
ModelPoint labelDelta(const GraphElementStored& element, SymbolListendefinition& placed, bool recordUndo,
                      std::int32_t oldPage) {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  // The new page's offset goes in and the old page's comes out: with a step of 50, going from page
  // 1 to page 3 gives 150 - 50 = 100, and from page 2 back to 0 gives -100. Without undo recording
  // this branch runs on page 0 too, so that labelsFollowPage is still set.
  if (placed.page > 0 || !recordUndo) {
    dx = std::int64_t{placed.page} * element.pageStepX;
    dy = std::int64_t{placed.page} * element.pageStepY;
    if (element.pageStepX != 0 || element.pageStepY != 0) placed.labelsFollowPage = 1;
  }
  if (oldPage > 0) {
    dx -= std::int64_t{oldPage} * element.pageStepX;
    dy -= std::int64_t{oldPage} * element.pageStepY;
  }
  return ModelPoint{clampToInt32(dx), clampToInt32(dy)};
}

void moveLabel(std::int32_t& x, std::int32_t& y, ModelPoint delta, TUndo* undo, bool recordUndo) {
  // A zero shift leaves before the undo calls, so unmoved labels add no entries to the history.
  if (delta == ModelPoint{}) return;
  const std::int32_t newX = clampToInt32(std::int64_t{x} + delta.x);
  const std::int32_t newY = clampToInt32(std::int64_t{y} + delta.y);
  if (recordUndo && undo != nullptr) {
    undo->SetInt(&x, newX, UndoNotify::None);
    undo->SetInt(&y, newY, UndoNotify::None);
  } else {
    x = newX;
    y = newY;
  }
}

}  // namespace

std::string symbolElementText(const Symboldefinition& definition, const GraphElementStored& element,
                              std::int32_t altNumber, const Alternativtextdefinition* ownAltTexts) {
  const GraphDaten* drawing = definition.drawing.get();
  if (drawing == nullptr) return std::string();
  const std::int32_t textNumber = element.text.textNumber;
  // A placement's own alternative texts take precedence and are searched under number 1; otherwise
  // altNumber selects among the drawing's. Once this branch is taken, a missing entry yields an
  // empty string and does not fall back to the text block.
  if ((element.text.flags & kTextFromAltTexts) != 0 && (ownAltTexts != nullptr || altNumber != 0)) {
    const char* text = ownAltTexts != nullptr ? EditorState::FindAltText(ownAltTexts, textNumber, 1)
                                              : EditorState::FindAltText(drawing->altTexts, textNumber, altNumber);
    return text != nullptr ? std::string(text) : std::string();
  }
  const char* block = drawing->textBlock.data();
  const int blockLength = drawing->textBlockLength();
  const char* text = NthString(block, blockLength, textNumber);
  if (text == nullptr) return std::string();
  // A damaged block may lack its last NUL: never read past its end.
  const std::size_t remaining = static_cast<std::size_t>(block + blockLength - text);
  const void* end = std::memchr(text, '\0', remaining);
  return std::string(text, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : remaining);
}

BoundingBox SymbolExtent(const Symboldefinition* definition, std::int32_t altNumber,
                         const Alternativtextdefinition* ownAltTexts, std::uint32_t options, std::int32_t page,
                         const TextMetrics& metrics, Font& font) {
  if (definition == nullptr || definition->drawing == nullptr) return kBoxWithoutDrawing;
  BoxAccumulator box;
  for (const GraphElement& element : definition->drawing->elements) {
    // Visibility depends on both the page and the option bits, so a change to either can change
    // the box and calls for a new computation.
    if (!isElementVisible(element, page, options)) continue;
    // Every element has its own page step, hence a builder per element. The page is widened before
    // multiplying to keep the product from overflowing.
    ExtentBuilder out(std::int64_t{page} * element.pageStepX, std::int64_t{page} * element.pageStepY, box);
    addElementExtent(*definition, element, altNumber, ownAltTexts, metrics, font, out);
  }
  if (box.isEmpty()) return BoundingBox{};
  return box.box(kExtentMargin);
}

void UpdatePlacedSymbolBox(const EditorState& state, const TextMetrics& metrics, Font& font,
                           SymbolListendefinition* placed, const Symboldefinition* definition) {
  if (placed == nullptr) return;
  definition = definitionOf(state, *placed, definition);
  if (definition == nullptr) return;
  const BoundingBox extent =
      SymbolExtent(definition, placed->altText, placed->altTexts, placed->options, placed->page, metrics, font);
  // Orientation comes before scaling, so rounding to whole numbers happens once, on the final
  // edges.
  const BoundingBox oriented = orientedBox(extent, placed->transform);
  const float scale = placed->scale;
  placed->bounds[0] = scaledBoxValue(oriented.x1, scale);
  placed->bounds[1] = scaledBoxValue(oriented.y1, scale);
  placed->bounds[2] = scaledBoxValue(oriented.x2, scale);
  placed->bounds[3] = scaledBoxValue(oriented.y2, scale);
}

void installSymbolBoxHook(EditorState& state, const TextMetrics& metrics, std::function<Font&()> measureFont) {
  // Shared ownership lets copies of the std::function use one fallback font, which serves when no
  // measureFont was supplied. State and metrics are captured by reference: both must outlive the
  // hook, and the state must stay at its address.
  auto own = std::make_shared<Font>();
  state.updatePlacedSymbolBox = [&state, &metrics, own,
                                 measureFont = std::move(measureFont)](SymbolListendefinition* placed) {
    UpdatePlacedSymbolBox(state, metrics, measureFont ? measureFont() : *own, placed, nullptr);
  };
}

void RefreshSymbolPlacements(const EditorState& state, const TextMetrics& metrics, Font& font,
                             const Symboldefinition* definition) {
  if (definition == nullptr || state.project == nullptr) return;
  const ObjectId definitionId = definition->objectId;
  for (Anlagendefinition* installation = state.project->installations; installation != nullptr;
       installation = installation->next) {
    for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        // Passing the definition on spares a lookup for each placement.
        if (placed->symbolId == definitionId) UpdatePlacedSymbolBox(state, metrics, font, placed, definition);
      }
    }
  }
}

std::uint32_t SwitchOptionBits(const EditorState& state, std::uint32_t mask, bool switchOn,
                               const SymbolListendefinition* placed) {
  // Returns the new bits without storing them. Switching on depends on the option's rule: with
  // 0x07 set, where 0x01 is combinable, 0x02 conditional and 0x04 exclusive, adding 0x08 gives
  // 0x08 if it is exclusive, 0x09 if conditional and 0x0B if combinable.
  if (!switchOn) return placed != nullptr ? (placed->options & ~mask) : 0;
  if (placed == nullptr || state.project == nullptr) return mask;
  const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed->symbolId);
  if (definition == nullptr || definition->drawing == nullptr) return placed->options | mask;
  const Optionsdefinition* switched = nullptr;
  std::uint32_t combinableMasks = 0;
  std::uint32_t nonExclusiveMasks = 0;
  for (const Optionsdefinition* option = definition->drawing->options; option != nullptr; option = option->next) {
    const std::uint8_t rule = option->flags & 0x03;
    if (option->mask == mask) {
      // The first option with this mask decides the rule; others with the same mask are ignored.
      if (switched == nullptr) switched = option;
      continue;
    }
    if (rule == kOptionCombinable) combinableMasks |= option->mask;
    if (rule != kOptionExclusive) nonExclusiveMasks |= option->mask;
  }
  // A mask that no option of the drawing carries is treated as combinable. In the results below,
  // set bits that no collected option covers are dropped.
  const std::uint8_t switchedRule = switched != nullptr ? (switched->flags & 0x03) : kOptionCombinable;
  if (switchedRule == kOptionExclusive) return mask;
  if (switchedRule == kOptionConditional) return mask | (placed->options & combinableMasks);
  return mask | (placed->options & nonExclusiveMasks);
}

void ShiftLabelsToPage(const EditorState& state, TUndo* undo, SymbolListendefinition* placed,
                       const Symboldefinition* definition, bool recordUndo, std::int32_t oldPage) {
  if (placed == nullptr) return;
  // A recorded shift applies only once labelsFollowPage is set, and within this function only an
  // unrecorded call can set it first. The placement must already hold its new page, with the
  // former one in oldPage.
  if (recordUndo && placed->labelsFollowPage == 0) return;
  definition = definitionOf(state, *placed, definition);
  if (definition == nullptr || definition->drawing == nullptr || oldPage == placed->page) return;

  ModelPoint titleDelta;
  ModelPoint valueDelta;
  if (placed->page > 0 || oldPage > 0 || !recordUndo) {
    bool titleSeen = false;
    bool valueSeen = false;
    for (const GraphElement& element : definition->drawing->elements) {
      if (element.kind == ElementKind::Titelposition) {
        titleDelta = labelDelta(element, *placed, recordUndo, oldPage);
        titleSeen = true;
      } else if (element.kind == ElementKind::Wertposition) {
        valueDelta = labelDelta(element, *placed, recordUndo, oldPage);
        valueSeen = true;
      }
      // Stops once both kinds were met. Until then, a repeated title or value position replaces
      // the shift found earlier.
      if (titleSeen && valueSeen) break;
    }
  }
  moveLabel(placed->titleX, placed->titleY, titleDelta, undo, recordUndo);
  moveLabel(placed->valueX, placed->valueY, valueDelta, undo, recordUndo);
}

}  // namespace kd
