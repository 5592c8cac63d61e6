// Graphic element drawing: text elements, contacts, the editor helpers
// (reference crosses, title and value boxes), text boxes and pictures.
// Part of DrawGraphElements (graph_elements.h), called only through it with
// the call's state; reads the model, the title-block variables and the
// project's pictures, and writes nothing but the canvas and the spare font.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/jpeg_picture.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/device_math.h"
#include "render/graph_elements_internal.h"
#include "render/render_context.h"
#include "render/title_block_variables.h"

namespace kd {
namespace element_drawing {
namespace {

inline constexpr COLORREF kFuchsia = 0xFF00FF;
inline constexpr COLORREF kSilver = 0xC0C0C0;
inline constexpr COLORREF kPurple = 0x800080;
inline constexpr COLORREF kYellow = 0x00FFFF;

// The `number`-th (1-based) of the NUL-separated texts; empty when the block
// holds fewer.
std::string fieldText(const std::vector<char>* block, std::int32_t number) {
  if (block == nullptr || number < 1) return {};
  std::size_t start = 0;
  for (std::int32_t i = 1; start < block->size(); ++i) {
    std::size_t end = start;
    while (end < block->size() && (*block)[end] != '\0') ++end;
    if (i == number) return std::string(block->data() + start, end - start);
    start = end + 1;
  }
  return {};
}

// Step 4 of a text element: where its text comes from.
std::string resolveText(const ElementCall& call, const GraphElement& element) {
  const ElementSource& source = call.source;
  if (!source.present()) return element.ownText != nullptr ? std::string(element.ownText.get()) : std::string();
  const std::int32_t field = element.text.textNumber;
  if (call.drawMode == DrawMode::Symbol || call.drawMode == DrawMode::TitleBlock) {
    const SymbolListendefinition* placed = call.context->placedSymbol;
    if ((element.text.flags & kTextFromAltTexts) != 0 && placed != nullptr &&
        (placed->altTexts != nullptr || placed->altText != 0)) {
      const char* text = nullptr;
      if (placed->altTexts != nullptr) {
        text = EditorState::FindAltText(placed->altTexts, field, 1);
      } else if (source.drawing != nullptr) {
        text = EditorState::FindAltText(source.drawing->altTexts, field, placed->altText);
      }
      return text != nullptr ? std::string(text) : std::string();
    }
    return fieldText(source.drawing != nullptr ? &source.drawing->textBlock : source.textBlock, field);
  }
  if (call.drawMode == DrawMode::MirrorRow) {
    const char* text = EditorState::FindAltText(source.rowTexts, field, 0);
    return text != nullptr ? std::string(text) : std::string();
  }
  return {};
}

// A text whose turned box lies wholly beyond one edge of the canvas is not
// drawn. All four corners count: a turned box's far end can reach back over
// an edge its anchor and opposite corner lie beyond (at the bottom of a view,
// at a band edge of a picture). A text of a fixed size can reach past its
// box, so it is left to the text drawing's own reach.
bool isOffCanvas(const Canvas& canvas, const std::array<DevicePoint, 4>& corners, bool fixedSize) {
  if (fixedSize) return false;
  const DeviceRect clip = canvas.clipRect();
  auto all = [&corners](auto beyond) { return std::all_of(corners.begin(), corners.end(), beyond); };
  return all([](DevicePoint p) { return p.x < 0; }) || all([](DevicePoint p) { return p.y < 0; }) ||
         all([&clip](DevicePoint p) { return clip.right < p.x; }) ||
         all([&clip](DevicePoint p) { return clip.bottom < p.y; });
}

void textFrame(ElementCall& call, const std::array<DevicePoint, 4>& corners) {
  if (call.lineStyle != 0) {
    DrawDashedPolyline(call.canvas, call.lineStyle, call.context->scale, 4, corners);
  } else {
    call.canvas->polygon(corners);
  }
}

std::array<DevicePoint, 4> turnedCorners(const ElementCall& call, std::int32_t angle) {
  std::array<ModelPoint, 4> corners{ModelPoint{call.device[0].x, call.device[0].y},
                                    ModelPoint{call.device[1].x, call.device[1].y}, ModelPoint{}, ModelPoint{}};
  RotatePoints(ElementKind::Text, corners, corners[0].x, corners[0].y, angle);
  std::array<DevicePoint, 4> result;
  for (int i = 0; i < 4; ++i) result[i] = DevicePoint{corners[i].x, corners[i].y};
  return result;
}

}  // namespace

void drawTextElement(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const std::int32_t angle = TextElementAngle(element.text.angle, element.text.flags, call.orientation);
  const std::array<DevicePoint, 4> corners = turnedCorners(call, angle);
  const bool framed = (element.text.flags & kTextFramed) != 0;
  if (framed) textFrame(call, corners);
  if (call.marking) {
    canvas.font().setColor(call.selectionColour());
    if (call.drawMode != DrawMode::Symbol && call.drawMode != DrawMode::MirrorRow && !isGroupMember(element)) {
      canvas.pen().setWidth(1);
      clearBrush(canvas);
      canvas.pen().setColor(kGrey);
      if (!framed) textFrame(call, corners);
      canvas.rectangle(corners[0].x - 2, corners[0].y - 2, corners[0].x + 4, corners[0].y + 4);
      canvas.rectangle(corners[2].x - 3, corners[2].y - 3, corners[2].x + 3, corners[2].y + 3);
    }
  } else if (call.editorView && element.page != call.page) {
    canvas.font().setColor(kGrey);
  } else {
    canvas.font().setColor(static_cast<COLORREF>(element.text.colour));
  }
  std::string text = resolveText(call, element);
  const Blattdefinition* sheet = call.context->sheet;
  if (sheet != nullptr && sheet->kind != SheetKind::SymbolEditing && sheet->kind != SheetKind::TitleBlockEditing) {
    text = GetSymStr(text.c_str(), call.source.drawing, call.context, false, call.services->undo);
  }
  if (isOffCanvas(canvas, corners, element.text.fixedSize != 0)) return;
  if (text.empty() || element.x2 == element.x1) return;
  const int width = truncToInt(std::abs(wide(element.x2) - element.x1) * call.scaleFactor);
  const int height = truncToInt((wide(element.y2) - element.y1) * call.scaleFactor);
  DrawRotatedText(call.services->textReference, &canvas, text.c_str(), 0, angle, call.placed.alignment, height, width,
                  element.text.fixedSize, corners[0].y, corners[0].x, static_cast<int>(text.size()),
                  call.context->scale);
}

namespace {

// The text element of an editing sheet that labels a contact, circled.
void circleContactLabel(ElementCall& call, const GraphElement& contact) {
  const RenderContext& context = *call.context;
  const EditorState* editor = call.services->editor;
  if (!call.marking || context.sheet == nullptr || context.sheet->kind != SheetKind::SymbolEditing) return;
  if (editor == nullptr || editor->selection.graphics != 1 || contact.contact.labelText <= 0) return;
  for (const GraphListNode* node = context.sheet->graphics; node != nullptr; node = node->next) {
    const GraphElement* text = node->element.get();
    if (text == nullptr || text->kind != ElementKind::Text || text->text.textNumber != contact.contact.labelText) {
      continue;
    }
    const PlacedElement placed = PlacedElementGeometry(text, call.orientation, call.scaleFactor, call.page);
    const DevicePoint a =
        call.toDevice(wide(call.xOffset) + placed.points[0].x, wide(call.yOffset) + placed.points[0].y);
    const DevicePoint b =
        call.toDevice(wide(call.xOffset) + placed.points[1].x, wide(call.yOffset) + placed.points[1].y);
    call.canvas->pen().setWidth(1);
    call.canvas->pen().setColor(kGreen);
    DrawDashedEllipse(call.canvas, 1, context.scale, DeviceRect{a.x, a.y, b.x, b.y}.normalized());
    return;
  }
}

}  // namespace

void drawContact(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const RenderContext& context = *call.context;
  const COLORREF savedPen = canvas.pen().color();
  const bool circleBit = (element.contact.flags & 0x01U) != 0;
  const double x = wide(call.xOffset) + call.placed.points[0].x;
  const double y = wide(call.yOffset) + call.placed.points[0].y;
  if (circleBit || context.onScreen != 0) {
    if (!circleBit) {
      if (call.marking) {
        canvas.pen().setColor(canvas.role() == CanvasRole::SheetView ? kSelectionBlue : kFuchsia);
      } else {
        canvas.pen().setColor(kSilver);
      }
    }
    const int lineWidth = canvas.pen().width();
    canvas.pen().setWidth(call.startPenWidth);
    const DevicePoint topLeft = call.toDevice(x - 8, y - 8);
    const int right = truncToInt((x + 8) * context.scale + context.originX + 1.0);
    const int bottom = truncToInt((y + 8) * context.scale + context.originY + 1.0);
    canvas.ellipse(topLeft.x, topLeft.y, right, bottom);
    canvas.pen().setWidth(lineWidth);
  }
  const ModelPoint p1 = call.placed.points[0];
  const ModelPoint p2 = call.placed.points[1];
  if (p1 != p2) {
    canvas.pen().setColor(savedPen);
    double fromX = p1.x;
    double fromY = p1.y;
    if (circleBit) {
      if (p1.x == p2.x) {
        fromY += p2.y > p1.y ? 8 : -8;
      } else {
        fromX += p2.x > p1.x ? 8 : -8;
      }
    }
    const DevicePoint from = call.toDevice(wide(call.xOffset) + fromX, wide(call.yOffset) + fromY);
    canvas.moveTo(from.x, from.y);
    canvas.lineTo(call.device[1].x, call.device[1].y);
  }
  circleContactLabel(call, element);
}

void drawReference(ElementCall& call, const GraphElement& element) {
  if (!call.editorView) return;
  Canvas& canvas = *call.canvas;
  const float scale = call.context->scale;
  canvas.pen().setColor(element.page == call.page ? kPurple : kGrey);
  canvas.pen().setWidth(1);
  const int r = std::max(1, truncToInt(8.0 * scale));
  const int a = std::max(3, truncToInt(11.0 * scale));
  const DevicePoint p = call.device[0];
  canvas.moveTo(p.x - a, p.y);
  canvas.lineTo(p.x + a, p.y);
  canvas.moveTo(p.x, p.y - a);
  canvas.lineTo(p.x, p.y + a);
  canvas.ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
}

void drawPositionBox(ElementCall& call, const GraphElement& element) {
  if (!call.editorView) return;
  Canvas& canvas = *call.canvas;
  const bool title = element.kind == ElementKind::Titelposition;
  const COLORREF own = title ? kGreen : kSelectionBlue;
  const float scale = call.context->scale;
  canvas.pen().setWidth(1);
  canvas.brush().setColor(own);
  canvas.brush().setStyle(BrushStyle::Solid);
  const double pageX = call.page >= 1 ? wide(call.page) * element.pageStepX : 0;
  const double pageY = call.page >= 1 ? wide(call.page) * element.pageStepY : 0;
  const double baseX = wide(element.x1) + call.xOffset;
  const double baseY = wide(element.y1) + call.yOffset;
  const DevicePoint far = call.toDevice(baseX + pageX + 40, baseY + pageY + 20);
  const DeviceRect box{call.device[0].x, call.device[0].y, far.x, far.y};
  canvas.rectangle(box);
  canvas.font().setSize(fontSizeOf(12.0 * scale));
  clearBrush(canvas);
  if (call.marking) {
    canvas.font().setColor(canvas.role() == CanvasRole::SheetView ? (title ? kSelectionBlue : kYellow) : kSelectionRed);
  } else {
    canvas.font().setColor(kBlack);
  }
  const char* word = title ? "Titel" : "Wert";
  canvas.textOut((box.right - box.left) / 2 + box.left - canvas.textWidth(word) / 2, box.top, word);
  if (!call.marking) canvas.pen().setColor(own);
  int markX = box.right;
  if (element.text.alignment == 0) {
    markX = box.left - 1;
  } else if (element.text.alignment == 1) {
    markX = call.toDevice(baseX + pageX + 20, 0).x;
  }
  const int top = call.toDevice(0, baseY - 5).y;
  const int bottom = call.toDevice(0, baseY + 25).y;
  canvas.moveTo(markX, top);
  canvas.lineTo(markX, bottom);
}

namespace {

bool isNamedLogo(const Bilddefinition& picture) {
  const std::size_t length = strnlen(picture.name, sizeof picture.name);
  return std::string_view(picture.name, length) == "Logo";
}

const Bilddefinition* findPicture(const ElementCall& call, std::int32_t number) {
  const Projektdefinition* project = call.context->project;
  if (project == nullptr && call.services->editor != nullptr) return call.services->editor->FindBild(number);
  for (const Bilddefinition* picture = project != nullptr ? project->pictures : nullptr; picture != nullptr;
       picture = picture->next) {
    if (picture->number == number) return picture;
  }
  return nullptr;
}

const Bilddefinition* findLogo(const ElementCall& call) {
  const Projektdefinition* project = call.context->project;
  for (const Bilddefinition* picture = project != nullptr ? project->pictures : nullptr; picture != nullptr;
       picture = picture->next) {
    if (isNamedLogo(*picture)) return picture;
  }
  return nullptr;
}

// The picture's pixels, or null when it has none that can be drawn.
const RgbImage* pictureImage(const Bilddefinition* picture) {
  if (picture == nullptr) return nullptr;
  auto* jpeg = dynamic_cast<JpegPicture*>(picture->picture.get());
  if (jpeg == nullptr) return nullptr;
  const RgbImage* image = jpeg->image();
  return image != nullptr && !image->isEmpty() ? image : nullptr;
}

// The placeholder word of a picture without a picture is written in the font
// the sheet starts its graphics with, not in whatever the element drawn
// before it left on the canvas (a selected text's colour, a text box's
// size): the project's face, black, plain and upright, at the size of the
// current-path numbers; "Logo" at its own size.
void usePlaceholderFont(ElementCall& call, bool logo) {
  Canvas& canvas = *call.canvas;
  Font& font = canvas.font();
  const EditorState* editor = call.services->editor;
  if (editor != nullptr && !editor->projectFontName.empty()) font.setName(editor->projectFontName);
  font.setColor(kBlack);
  font.setStyle(0);
  font.setEscapement(0);
  const float scale = call.context->scale;
  if (logo) {
    font.setSize(fontSizeOf(16.0 * scale));
  } else if (const Anlagendefinition* installation = call.context->anlage; installation != nullptr) {
    font.setSize(
        LargestFontSizeBelow(canvas, truncToInt(installation->currentPathHeight * static_cast<double>(scale))));
  }
}

// Draws the picture, or on screen the hatched placeholder. True when the
// frame must be drawn.
bool drawPicture(ElementCall& call, const GraphElement& element, const DeviceRect& box) {
  Canvas& canvas = *call.canvas;
  const bool logo = call.drawMode == DrawMode::TitleBlock ||
                    (call.context->sheet != nullptr && call.context->sheet->kind == SheetKind::TitleBlockEditing);
  const Bilddefinition* picture = logo ? findLogo(call) : findPicture(call, element.picture.pictureNumber);
  const RgbImage* image = pictureImage(picture);
  if (image != nullptr && box.width() != 0 && box.height() != 0) {
    canvas.setStretchHalftone(true);
    const PictureFit fit = FitPicture(box, image->width, image->height, element.picture.fitMode);
    canvas.drawImage(fit.destination, toQImage(*image), fit.source);
    clearBrush(canvas);
    return false;
  }
  if (call.context->onScreen == 0) return false;
  const char* word = logo ? "Logo" : "Bild";
  const Font former = canvas.font();
  usePlaceholderFont(call, logo);
  const int x = (box.right - box.left) / 2 + box.left - canvas.textWidth(word) / 2;
  const int y = (box.bottom - box.top) / 2 + box.top - canvas.textHeight("A") / 2;
  canvas.textRect(box, x, y, word);
  canvas.font().assign(former);
  canvas.brush().setColor(kGrey);
  canvas.brush().setStyle(BrushStyle::DiagCross);
  return true;
}

struct BoxLayout {
  DeviceRect box;
  int angle = 0;
  int x = 0;
  int y = 0;
};

// Places one line by the alignment; the cursor's other coordinate stays.
void alignLine(BoxLayout& layout, std::uint8_t alignment, int w) {
  const DeviceRect& b = layout.box;
  if (alignment == 2) {
    if (layout.angle == 0) {
      layout.x = b.right - w - 5;
    } else if (layout.angle == 900) {
      layout.y = b.top + w + 5;
    } else if (layout.angle == 1800) {
      layout.x = b.left + w + 5;
    } else {
      layout.y = b.bottom - w - 5;
    }
  } else if (alignment == 1) {
    const int h = w / 2;
    if (layout.angle == 0 || layout.angle == 1800) {
      const int d = (b.right - b.left) / 2 - h;
      layout.x = layout.angle == 0 ? b.left + d : b.right - d;
    } else {
      const int d = (b.bottom - b.top) / 2 - h;
      layout.y = layout.angle == 2700 ? b.top + d : b.bottom - d;
    }
  }
}

// The text box's font size: its size in points times the drawing scale
// times 3, and the resolution that size is turned into pixels by. On screen
// that is the canvas's own. Other devices take the display's resolution:
// the scale already carries the device's own resolution (a picture export
// draws at five times the screen's, a printer at its own), and converting
// once more by the canvas's pixels per inch would leave a picture's texts at
// a fifth of their size and blow a printer's up. So every device shows the
// text box in the same proportion to the sheet as the screen does.
struct TextBoxFontSize {
  int points = 0;
  int pixelsPerInch = 96;
};

TextBoxFontSize textBoxFontSize(const ElementCall& call, const GraphElement& element) {
  const Canvas& canvas = *call.canvas;
  TextBoxFontSize size;
  size.points = fontSizeOf(static_cast<float>(element.textBox.fontSize) * call.context->scale * 3);
  if (call.context->onScreen != 0) {
    size.pixelsPerInch = canvas.deviceCaps().pixelsPerInchY;
  } else {
    const TextReference& reference = call.services->textReference;
    const TextMetrics& display = reference.display != nullptr ? *reference.display : currentTextMetrics();
    size.pixelsPerInch = display.pixelsPerInch() > 0 ? display.pixelsPerInch() : 96;
  }
  return size;
}

// True when a font of the text box's own was made (own face or turned); the
// canvas font must then be restored from the spare font afterwards.
bool chooseTextBoxFont(ElementCall& call, const GraphElement& element, int angle, const TextBoxFontSize& size) {
  Canvas& canvas = *call.canvas;
  canvas.font().setColor(static_cast<COLORREF>(element.textBox.colour));
  const unsigned style =
      (element.textBox.bold != 0 ? kFontBold : 0U) | (element.textBox.italic != 0 ? kFontItalic : 0U);
  const bool ownFace = element.font != nullptr && !element.font->name.empty();
  const int pixels = fontSizeOf(static_cast<double>(size.pixelsPerInch) * size.points / 72);
  if (ownFace || angle != 0) {
    call.spareFont->assign(canvas.font());
    if (ownFace) canvas.font().setName(element.font->name);
    canvas.font().setHeight(-pixels);
    canvas.font().setEscapement(angle);
    canvas.font().setStyle(style);
    return true;
  }
  canvas.font().setStyle(style);
  if (call.context->onScreen != 0) {
    canvas.font().setSize(size.points);
  } else {
    canvas.font().setHeight(-pixels);
  }
  return false;
}

// The lines of a text box; false when there are none (the frame is then
// shown on screen).
bool drawTextBoxLines(ElementCall& call, const GraphElement& element, const DeviceRect& box) {
  Canvas& canvas = *call.canvas;
  clearBrush(canvas);
  if (element.lines == nullptr || element.lines->count() == 0) return false;
  BoxLayout layout;
  layout.box = box;
  layout.angle = clampToInt(element.textBox.angle * 10LL);  // degrees to tenths; a damaged file's may be anything
  const bool ownFont = chooseTextBoxFont(call, element, layout.angle, textBoxFontSize(call, element));
  layout.y = (layout.angle == 0 || layout.angle == 2700) ? box.top + 5 : box.bottom - 5;
  layout.x = (layout.angle == 0 || layout.angle == 900) ? box.left + 5 : box.right - 5;
  for (std::size_t i = 0; i < element.lines->count(); ++i) {
    const std::string& line = (*element.lines)[i];
    alignLine(layout, element.textBox.alignment, canvas.textWidth(line));
    canvas.textRect(box, layout.x, layout.y, line);
    const int k = canvas.textHeight("A");
    if (layout.angle == 0) {
      layout.y += k;
    } else if (layout.angle == 900) {
      layout.x += k;
    } else if (layout.angle == 1800) {
      layout.y -= k;
    } else {
      layout.x -= k;
    }
  }
  // A turned font is restored as well, so that the texts drawn after it are
  // not turned too.
  if (ownFont) canvas.font().assign(*call.spareFont);
  return true;
}

}  // namespace

void drawBoxElement(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const DeviceRect box = call.rect();
  const bool isPicture = element.kind == ElementKind::Bild;
  const std::uint8_t frameFlag = isPicture ? element.picture.frame : element.textBox.frame;
  bool frame = call.marking || frameFlag != 0;
  if (!frame) canvas.pen().setColor(kGrey);
  if (isPicture) {
    frame = drawPicture(call, element, box) || frame;
  } else if (!drawTextBoxLines(call, element, box) && call.context->onScreen != 0) {
    frame = true;
  }
  if (frame) canvas.rectangle(box);
  clearBrush(canvas);
  if (call.marking && !isGroupMember(element)) {
    canvas.pen().setWidth(1);
    canvas.rectangle(box.left - 2, box.top - 2, box.left + 4, box.top + 4);
    canvas.rectangle(box.right - 4, box.bottom - 4, box.right + 2, box.bottom + 2);
  }
  canvas.font().setStyle(0);
}

}  // namespace element_drawing

PictureFit FitPicture(const DeviceRect& box, int width, int height, std::uint8_t fitMode) {
  PictureFit fit{box, DeviceRect{0, 0, width, height}};
  const int boxWidth = box.width();
  const int boxHeight = box.height();
  if (width <= 0 || height <= 0 || boxWidth == 0 || boxHeight == 0) return fit;
  const double rW = static_cast<double>(boxWidth) / width;
  const double rH = static_cast<double>(boxHeight) / height;
  if (fitMode == 1) {
    if (rW >= rH) {
      const int drawn = static_cast<int>(width * rH);
      fit.destination.left = box.left + (boxWidth - drawn) / 2;
      fit.destination.right = fit.destination.left + drawn;
    } else {
      const int drawn = static_cast<int>(height * rW);
      fit.destination.top = box.top + (boxHeight - drawn) / 2;
      fit.destination.bottom = fit.destination.top + drawn;
    }
  } else if (fitMode == 0) {
    if (rW >= rH) {
      const int sourceHeight = static_cast<int>(static_cast<double>(width) * boxHeight / boxWidth);
      fit.source.top = (height - sourceHeight) / 2;
      fit.source.bottom = fit.source.top + sourceHeight;
    } else {
      const int sourceWidth = static_cast<int>(static_cast<double>(height) * boxWidth / boxHeight);
      fit.source.left = (width - sourceWidth) / 2;
      fit.source.right = fit.source.left + sourceWidth;
    }
  }
  return fit;
}

}  // namespace kd
