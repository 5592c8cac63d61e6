// What lies under the mouse on the sheet view (the hover test in its five
// steps), the status bar's two panels, the hover outline, the snap mark of
// the drawing tools and the cursor; see sheet_editor.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/connection_maintenance.h"
#include "geometry/drawing_helpers.h"
#include "geometry/element_transform.h"
#include "geometry/graph_element_hit_test.h"
#include "lists/parts_table.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/fixed_point.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "platform/core/cp1252.h"
#include "platform/qt/canvas.h"
#include "render/connection_hit_test.h"
#include "render/render_context.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

// The hover test and the snap mark both build the marker's triangle from these two values.
// showSnapMark repeats them as 24.0F and 8.0F for the extents it later clears, so a change here
// has to be made there too.
constexpr std::int32_t kMarkerLength = 24;  // cross-reference marker: base to tip, sheet units
constexpr std::int32_t kMarkerHalfBase = 8;
// Given to the element hit test as its tolerance. The elements of placed symbols are tested with 0
// instead.
constexpr std::int32_t kShapeTolerance = 3;  // markers, contact mirrors, the resize handle

std::string tenthsText(std::int32_t value) {
  return TenthsText(value);
}

SheetViewMapping sheetMapping(const ViewMapping& view) {
  return SheetViewMapping{view.zoom, view.scrollX, view.scrollY, view.originX, view.originY};
}

// A four-cornered shape as a test element of `kind`.
GraphElementStored shapeElement(std::uint8_t kind, const ModelPoint* corners, int count) {
  // The first corner is read in every case, so count must be at least 1. A second and third are
  // copied only when count covers them, and the remaining fields keep their defaults: a Textbox is
  // given by two opposite corners, a Dreieck by three.
  GraphElementStored element;
  element.kind = kind;
  element.x1 = corners[0].x;
  element.y1 = corners[0].y;
  if (count > 1) {
    element.x2 = corners[1].x;
    element.y2 = corners[1].y;
  }
  if (count > 2) {
    element.shape.x3 = corners[2].x;
    element.shape.y3 = corners[2].y;
  }
  return element;
}

// The triangle of a cross-reference marker: base from y - 8 to y + 8 at x
// and tip at x + 24 ("Start"), or base at x + 24 and tip at x ("Ziel"),
// turned by the marker's angle about its position.
std::array<ModelPoint, 3> markerTriangle(std::int32_t x, std::int32_t y, bool target, std::int32_t angle) {
  // With x = 100 and y = 50, a "Start" marker has its base at (100,42) and (100,58) and its tip at
  // (124,50). A "Ziel" marker has its base at x = 124 and its tip at (100,50).
  const std::int32_t baseX = target ? x + kMarkerLength : x;
  const std::int32_t tipX = target ? x : x + kMarkerLength;
  std::array<ModelPoint, 3> points{ModelPoint{baseX, y - kMarkerHalfBase}, ModelPoint{baseX, y + kMarkerHalfBase},
                                   ModelPoint{tipX, y}};
  // The turn is about the object's position, which is the middle of the base for a "Start" marker
  // but the tip for a "Ziel" marker.
  RotatePoints(ElementKind::Dreieck, points, x, y, angle);
  return points;
}

// The direction byte is set for a "Ziel" marker (the tool and the
// properties frame write 1 for it) and clear for a "Start" marker.
bool isTargetMarker(const Blattobjekt& object) {
  return object.crossReference.direction != 0;
}

// The result may be null, without a project or for an unknown symbol id, so the callers test it
// before they touch the drawing.
const Symboldefinition* definitionOf(const EditorState& state, const SymbolListendefinition& placed) {
  if (state.project == nullptr) return nullptr;
  return state.FindSymbol(state.project->symbols, -1, placed.symbolId);
}

// " Bauteil:" and the first linked component's name, "..." when more follow.
std::string componentText(const EditorState& state, const IdListendefinition* links) {
  std::string text;
  // Links whose component yields no name are passed over and do not count towards the dots either.
  // Three links of which the first has no name and the others are K1 and K2 give " Bauteil:K1...".
  for (const IdListendefinition* link = links; link != nullptr; link = link->next) {
    const std::optional<std::string> name = GetBauteilName(state, link->id);
    if (!name) continue;
    text = " Bauteil:" + cp1252::toUtf8(*name);
    for (const IdListendefinition* more = link->next; more != nullptr; more = more->next) {
      if (GetBauteilName(state, more->id)) return text + "...";
    }
    return text;
  }
  return text;
}

}  // namespace

// Writes a value held in tenths with a decimal comma and drops a zero tenth: 1234 gives "123,4",
// 120 gives "12" and -5 gives "-0,5".
std::string TenthsText(std::int32_t value) {
  const std::int64_t wide = value;
  // Widened to 64 bits first, because the smallest 32-bit value has no positive counterpart in 32
  // bits. The sign is written separately since -5 / 10 is 0 and would lose the minus.
  const std::int64_t magnitude = std::llabs(wide);
  std::string text = (wide < 0 ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "," + std::to_string(magnitude % 10);
  return text;
}

// --- the hover test ---

namespace {

// Built for a single test and writes its findings straight into the editor's hover state. The
// steps look at m_hover.kind to see whether an earlier one found something, and none clears it at
// the start, so the caller has to hand over a hover whose kind is None; with a stale kind the
// symbol loop would not run at all.
class HoverSearch {
 public:
  HoverSearch(SheetEditor& editor, const EditorEvent& event)
      : m_editor(editor),
        m_state(editor.model()),
        m_hover(editor.model().hover),
        m_event(event),
        m_view(editor.surface().mapping()),
        m_mouse(editor.modelPosition(event.x, event.y)),
        m_measure{&editor.surface().measureCanvas(), editor.model().currentInstallation, m_view.zoom} {}

  // Symbols, sheet objects and graphics are tried in turn, each only while nothing is hovered.
  // Connections are searched even over a found object and may replace it, except on a pin or
  // terminal: there the point must win over the wire that ends on it. The resize handle comes last
  // and overrides everything before it.
  void run() {
    placedSymbols();
    if (m_hover.kind == HoverKinds::None && m_state.project != nullptr) sheetObjects();
    if (m_hover.kind == HoverKinds::None) graphics();
    if (!m_pinOrTerminalHit) connections();
    resizeHandle();
  }

 private:
  // Fills the label handle (rewritten only for another label; a new one
  // makes the status text be written again) and hovers it.
  void hoverLabel(const void* text, void* label, std::uint8_t kind, std::int32_t* anchorX, std::int32_t* anchorY,
                  std::int32_t* offsetX, std::int32_t* offsetY, std::uint8_t* selected, std::string expanded,
                  LabelStyle style) {
    // The handle lives in the editor state and serves every label in turn. Its pointers lead to
    // the owner's own fields, so a reader of the handle sees the label's current position without
    // a new hover test.
    LabelReference& handle = m_state.labelHandle;
    // A label is recognised by the addresses of its text and anchor and by its kind, not by its
    // wording. The same label under a moving mouse therefore leaves the status text alone.
    if (handle.text != text || handle.kind != kind || handle.anchorX != anchorX) {
      handle = LabelReference{text,    label,   kind,     anchorX,         anchorY,
                              offsetX, offsetY, selected, style.alignment, (style.textFlags & 1) != 0};
      // Every label is hovered through the same handle address, and showStatusTexts compares only
      // that address. Without this reset, going from one label straight to another would look like
      // no change and keep the first one's text and outline.
      m_editor.editorState().LastHoverShown = nullptr;
    }
    m_hover.text = std::move(expanded);
    m_hover.object = &handle;
    m_hover.kind = HoverKinds::Label;
    m_hover.part = ObjectPart{};
  }

  // Labels are tested in device pixels, unlike the elements, which are tested in sheet units. The
  // anchors are 64 bits wide because the callers add an offset to a 32-bit position. A label that
  // expands to nothing cannot be hit.
  bool labelHit(const std::string& text, std::int64_t anchorX, std::int64_t anchorY, std::uint8_t kind,
                LabelStyle style) {
    if (text.empty()) return false;
    const DevicePoint at = m_view.map(anchorX, anchorY);
    return HitTestLabel(m_measure, text.c_str(), at.x, kind, style, m_event.y, m_event.x, at.y);
  }

  // The title is tried before the value and wins where the two overlap. True means a label was
  // hovered, which ends the walk over the symbols.
  bool symbolLabels(SymbolListendefinition& placed) {
    // The owner counts only when all three of its ids are set. The title shown is then the
    // expansion of "%O" and not the symbol's own title text.
    const bool ownerNamed = placed.owner != nullptr && placed.owner->objectId != 0 && placed.owner->sheetId != 0 &&
                            placed.owner->installationId != 0;
    if (placed.title.hasText() || placed.owner != nullptr) {
      const TextCodeServices codes{m_state, nullptr};
      const std::string text =
          ExpandTextCodes(codes, ownerNamed ? "%O" : placed.title.c_str(), -1, m_state.currentInstallation,
                          m_state.currentSheet, &placed, &placed, TextCodeObject::PlacedSymbol, 0);
      // The owner kind goes into the handle, where labelStatus turns it into "Titel(Eigentümer)".
      // The hit test below is given the plain title kind in both cases.
      const std::uint8_t kind = ownerNamed ? kLabelKindOwnerTitle : kLabelKindTitle;
      const LabelStyle style{static_cast<std::uint8_t>(placed.titleAlignment), placed.titleUpright};
      if (labelHit(text, static_cast<std::int64_t>(placed.x) + placed.titleX,
                   static_cast<std::int64_t>(placed.y) + placed.titleY, kLabelKindTitle, style)) {
        hoverLabel(&placed.title, nullptr, kind, &placed.x, &placed.y, &placed.titleX, &placed.titleY, &placed.selected,
                   text, style);
        return true;
      }
    }
    if (placed.value.hasText()) {
      const Symboldefinition* definition = definitionOf(m_state, placed);
      RenderContext context;
      context.project = m_state.project.get();
      context.anlage = m_state.currentInstallation;
      context.sheet = m_state.currentSheet;
      // A symbol whose definition is not found still has its value tested; the expansion then gets
      // a null drawing.
      const std::string text = GetSymStr(
          placed.value.c_str(), definition != nullptr ? definition->drawing.get() : nullptr, &context, false, nullptr);
      const LabelStyle style{static_cast<std::uint8_t>(placed.valueAlignment), placed.valueUpright};
      if (labelHit(text, static_cast<std::int64_t>(placed.x) + placed.valueX,
                   static_cast<std::int64_t>(placed.y) + placed.valueY, kLabelKindValue, style)) {
        hoverLabel(&placed.value, nullptr, kLabelKindValue, &placed.x, &placed.y, &placed.valueX, &placed.valueY,
                   &placed.selected, text, style);
        return true;
      }
    }
    return false;
  }

  // The symbol's elements from the last to the first; true when the
  // symbol is hovered.
  bool symbolElements(SymbolListendefinition& placed, const GraphDaten& drawing) {
    // The element geometry is computed without the symbol's position, so the mouse is moved into
    // the symbol's frame instead. With the symbol at (100,50) and the mouse at (130,80), the
    // elements are tested at (30,30).
    const std::int32_t relX = m_mouse.x - placed.x;
    const std::int32_t relY = m_mouse.y - placed.y;
    bool hit = false;
    // A hit does not end the walk by itself: the symbol is hovered, but the search goes on for a
    // contact under the mouse, so that a pin is found even when another element covers it. Only a
    // pin hit, or any hit with Shift held, stops it.
    for (auto element = drawing.elements.rbegin(); element != drawing.elements.rend(); ++element) {
      const PlacedElement geometry = PlacedElementGeometry(&*element, placed.transform, placed.scale, placed.page);
      // The test works on a copy, because the element belongs to the definition, which other
      // placed symbols with the same id also use.
      GraphElementStored test = *element;
      test.x1 = geometry.points[0].x;
      test.y1 = geometry.points[0].y;
      test.x2 = geometry.points[1].x;
      test.y2 = geometry.points[1].y;
      // For these four kinds the remaining shape fields stay as stored. The other kinds get their
      // third and fourth corner from the placed geometry too, so that a turned or scaled shape is
      // tested where it lies.
      if (element->kind != ElementKind::Text && element->kind != ElementKind::Titelposition &&
          element->kind != ElementKind::Wertposition && element->kind != ElementKind::Kontakt) {
        test.shape.x3 = geometry.points[2].x;
        test.shape.y3 = geometry.points[2].y;
        test.shape.x4 = geometry.points[3].x;
        test.shape.y4 = geometry.points[3].y;
      }
      if (!m_editor.elementHitTest()(relX, relY, test, 0, placed.page)) continue;
      hit = true;
      m_hover.object = &placed;
      m_hover.kind = HoverKinds::PlacedSymbol;
      // A contact counts as a pin only near its first point and without Shift. With Ctrl the walk
      // also ends here, but the symbol is hovered as a whole and the connections are still
      // searched.
      if (element->kind == ElementKind::Kontakt && !m_event.shift &&
          IsNearPoint(relX, relY, geometry.points[0].x, geometry.points[0].y)) {
        if (!m_event.ctrl) {
          // Points at the element in the definition's list and not at the local copy, which is
          // gone after this pass.
          m_hover.part.pin = &*element;
          m_pinOrTerminalHit = true;
        }
        break;
      }
      if (m_event.shift) break;
    }
    return hit;
  }

  void placedSymbols() {
    // Remembers the last symbol whose box holds the mouse although none of its elements was hit.
    // If two such boxes overlap, the later symbol in the list is the one hovered.
    SymbolListendefinition* fallback = nullptr;
    for (SymbolListendefinition* placed = m_state.currentSheet->placedSymbols;
         placed != nullptr && m_hover.kind == HoverKinds::None; placed = placed->next) {
      if (symbolLabels(*placed)) break;
      if (!inSymbolBox(*placed)) continue;
      const Symboldefinition* definition = definitionOf(m_state, *placed);
      // There are no elements to test, so the box alone decides and the walk ends at this symbol.
      if (definition == nullptr || definition->drawing == nullptr || definition->drawing->elements.empty()) {
        m_hover.object = placed;
        m_hover.kind = HoverKinds::PlacedSymbol;
        break;
      }
      fallback = placed;
      symbolElements(*placed, *definition->drawing);
    }
    // An empty spot inside a symbol's box still hovers the symbol. Since the kind is then set,
    // sheet objects and graphics lying inside that box are not tried.
    if (m_hover.kind == HoverKinds::None && fallback != nullptr) {
      m_hover.object = fallback;
      m_hover.kind = HoverKinds::PlacedSymbol;
    }
    preferMarkedSymbol();
  }

  // The mouse pixel inside the symbol's box, borders included.
  bool inSymbolBox(const SymbolListendefinition& placed) const {
    const DevicePoint a = m_view.map(static_cast<std::int64_t>(placed.x) + placed.bounds[0],
                                     static_cast<std::int64_t>(placed.y) + placed.bounds[1]);
    const DevicePoint b = m_view.map(static_cast<std::int64_t>(placed.x) + placed.bounds[2],
                                     static_cast<std::int64_t>(placed.y) + placed.bounds[3]);
    // The mapped corners may come in either order, so each axis is compared with the smaller and
    // the larger of the two.
    return m_event.x >= std::min(a.x, b.x) && m_event.x <= std::max(a.x, b.x) && m_event.y >= std::min(a.y, b.y) &&
           m_event.y <= std::max(a.y, b.y);
  }

  // Pasted copies lie over their originals and are the selection. Of the
  // symbols under the mouse a marked one is hovered before an unmarked one
  // earlier in the list, so that a press and a drag take what is shown
  // selected instead of the original beneath it.
  void preferMarkedSymbol() {
    // A label that was hit stays hovered; only a hit on a symbol itself can be passed on to a
    // marked one.
    if (m_hover.kind != HoverKinds::PlacedSymbol) return;
    auto* hovered = static_cast<SymbolListendefinition*>(m_hover.object);
    if (hovered->selected != 0) return;
    // The loop overwrites the hover before it knows whether the marked symbol is really hit, so
    // the first result is kept to be put back at the end.
    const ObjectPart part = m_hover.part;
    const bool pinHit = m_pinOrTerminalHit;
    for (SymbolListendefinition* placed = hovered->next; placed != nullptr; placed = placed->next) {
      if (placed->selected == 0 || !inSymbolBox(*placed)) continue;
      const Symboldefinition* definition = definitionOf(m_state, *placed);
      m_hover.kind = HoverKinds::PlacedSymbol;
      m_hover.object = placed;
      m_hover.part = ObjectPart{};
      m_pinOrTerminalHit = false;
      // Without elements the box is enough, the same rule as in placedSymbols.
      if (definition == nullptr || definition->drawing == nullptr || definition->drawing->elements.empty()) return;
      // A marked symbol with only its box under the mouse is passed over. It takes the hover from
      // the unmarked one when one of its elements is hit.
      if (symbolElements(*placed, *definition->drawing)) return;
    }
    // No marked symbol was hit, so the first find returns together with its pin and the flag that
    // holds back the connection search.
    m_hover.kind = HoverKinds::PlacedSymbol;
    m_hover.object = hovered;
    m_hover.part = part;
    m_pinOrTerminalHit = pinHit;
  }

  // A busbar point shows the abbreviation of its busbar, looked up in the current installation,
  // instead of a label of its own. An empty result means there is no label to hit.
  std::string sheetObjectLabel(Blattobjekt& object) {
    const TextCodeServices codes{m_state, nullptr};
    if (object.type == SheetObjectType::BusbarPoint) {
      const Schienendefinition* busbar = EditorState::FindSchiene(m_state.currentInstallation, object.busbar.busbarId);
      if (busbar == nullptr || !busbar->abbreviation.hasText()) return std::string();
      return ExpandTextCodes(codes, busbar->abbreviation.c_str(), 0, m_state.currentInstallation, m_state.currentSheet,
                             nullptr, &object, TextCodeObject::SheetObject, 0);
    }
    if (!object.label.hasText()) return std::string();
    return ExpandTextCodes(codes, object.label.c_str(), 0, m_state.currentInstallation, m_state.currentSheet, nullptr,
                           &object, TextCodeObject::SheetObject, 0);
  }

  void hoverSheetObject(Blattobjekt& object, ObjectPart part) {
    m_hover.object = &object;
    m_hover.kind = HoverKinds::SheetObject;
    m_hover.part = part;
  }

  void sheetObjects() {
    // The walk does not stop at a hit, so a later object in the list replaces an earlier one.
    // While a label is hovered no further label is tried, but the shapes still are, and a shape
    // that is hit takes over from the label, even from the object's own.
    for (Blattobjekt* object = m_state.currentSheet->sheetObjects; object != nullptr; object = object->next) {
      if (m_hover.kind != HoverKinds::Label) {
        const std::string text = sheetObjectLabel(*object);
        const LabelStyle style{object->labelAlignment, object->labelUpright};
        if (labelHit(text, static_cast<std::int64_t>(object->x) + object->labelX,
                     static_cast<std::int64_t>(object->y) + object->labelY, kLabelKindTitle, style)) {
          hoverLabel(&object->label, nullptr, kLabelKindTitle, &object->x, &object->y, &object->labelX, &object->labelY,
                     &object->selected, text, style);
        }
      }
      switch (object->type) {
        case SheetObjectType::TerminalPoint:
          // Marks the terminal point as hit so that the connection search is skipped; otherwise a
          // wire ending here would take the hover from the terminal.
          if (IsNearPoint(m_mouse.x, m_mouse.y, object->x, object->y)) {
            hoverSheetObject(*object, ObjectPart{});
            m_pinOrTerminalHit = true;
          }
          break;
        case SheetObjectType::BusbarPoint: {
          const DevicePoint start = m_view.map(object->x, object->y);
          // The bar runs to the right from its position and is tested in pixels. With its start at
          // pixel 40, a length of 100 and a zoom of 2 it ends at 240: the mouse hits from 41 to
          // 239 and up to 4 pixels above or below.
          const double end = start.x + static_cast<double>(object->busbar.length) * m_view.zoom;
          if (std::llabs(static_cast<long long>(m_event.y) - start.y) < 5 && m_event.x > start.x && m_event.x < end) {
            ObjectPart part;
            // The first 7 pixels after the start get part number 1, in the example above 41 to 47.
            // The rest of the bar leaves the part unset, and cursorFor tells the two apart by
            // that.
            if (m_event.x - start.x < 8) part.number = 1;  // the feed end
            hoverSheetObject(*object, part);
          }
          break;
        }
        case SheetObjectType::CrossReference: {
          const auto triangle =
              markerTriangle(object->x, object->y, isTargetMarker(*object), object->crossReference.angle);
          const GraphElementStored shape = shapeElement(ElementKind::Dreieck, triangle.data(), 3);
          if (m_editor.elementHitTest()(m_mouse.x, m_mouse.y, shape, kShapeTolerance, 0)) {
            hoverSheetObject(*object, ObjectPart{});
          }
          break;
        }
        case SheetObjectType::ContactMirror: {
          // The top edge comes from the sheet, not from the object's y, so the mirrors of a sheet
          // share one row. With contactMirrorY 500, x 200 and a height of 60 the box runs from
          // (145,483) to (255,543).
          const std::int32_t line = m_state.currentSheet->contactMirrorY - 17;
          const ModelPoint box[2] = {ModelPoint{object->x - 55, line},
                                     ModelPoint{object->x + 55, line + object->mirror.height}};
          const GraphElementStored shape = shapeElement(ElementKind::Textbox, box, 2);
          if (m_editor.elementHitTest()(m_mouse.x, m_mouse.y, shape, kShapeTolerance, 0)) {
            hoverSheetObject(*object, ObjectPart{});
          }
          break;
        }
        default:
          break;
      }
    }
  }

  void graphics() {
    SheetEditorState& s = m_editor.editorState();
    // The hit is kept in the editor state rather than in the hover, because cursorFor later asks
    // it whether a handle or just the outline was found. It must be emptied before each search, or
    // an old handle would linger.
    s.graphHit = GraphHit{};
    const std::int32_t page = m_editor.surface().symbolPage();
    FindGraphElementAt(m_state, m_state.currentSheet->graphics, m_mouse.x, m_mouse.y, page, m_view.zoom, !m_event.shift,
                       &s.graphHit, m_editor.surface().buttonDown(SurfaceButton::Fixierung), m_editor.elementHitTest());
    // A handle goes before an outline, so its node is hovered even when the outline found belongs
    // to another node.
    GraphListNode* node = s.graphHit.handleIndex >= 0 ? s.graphHit.handleNode : s.graphHit.outlineNode;
    if (node != nullptr) {
      m_hover.object = node;
      m_hover.kind = HoverKinds::GraphicNode;
    }
  }

  void connections() {
    SheetEditorState& s = m_editor.editorState();
    // The search writes its finds directly into the hover and the label handle. These copies are
    // the only way to tell afterwards whether it changed anything.
    const std::uint8_t kindBefore = m_hover.kind;
    const void* objectBefore = m_hover.object;
    const LabelReference handleBefore = m_state.labelHandle;
    m_hover.connection = nullptr;
    m_hover.routePoint = -1;
    ConnectionHoverServices services{m_state, m_editor.surface().measureCanvas(), sheetMapping(m_view),
                                     m_state.labelHandle, m_editor.elementHitTest()};
    const bool routeHit = FindConnectionAt(services, m_event.x, m_event.y, nullptr);
    // The handle's address is the same for each label, so a change inside it has to be announced
    // by forgetting what was last shown.
    if (!(m_state.labelHandle == handleBefore)) s.LastHoverShown = nullptr;
    // A connection or its label replaces what steps 1 to 3 found.
    if (m_hover.kind != kindBefore || m_hover.object != objectBefore) m_hover.part = ObjectPart{};
    // A bend point (the search names it only then): the number of the
    // segment that ends there.
    if (routeHit && m_hover.connection != nullptr && m_hover.routePoint > 0) {
      m_hover.part = ObjectPart{nullptr, m_hover.routePoint};
    }
    // While ConnectState is 10 the connection being drawn must not be found as its own target.
    // What lay beneath it was already replaced by the search, so the hover becomes empty.
    if (s.ConnectState == 10 && s.DrawnConnection != nullptr && m_hover.object == s.DrawnConnection) {
      m_hover.kind = HoverKinds::None;
      m_hover.object = nullptr;
      m_hover.part = ObjectPart{};
    }
  }

  void resizeHandle() {
    const SelectionState& selection = m_state.selection;
    // The handle exists only with valid selection bounds and its button down. As the last step it
    // takes the hover even from an object or a connection beneath it.
    if (!selection.boundsValid || !m_editor.surface().buttonDown(SurfaceButton::SizeRahmen)) return;
    // A triangle just outside the corner with the largest x and y. For a selection ending at
    // (100,80) its corners are (124,80), (124,104) and (100,104).
    const ModelPoint corners[3] = {ModelPoint{selection.maxX + 24, selection.maxY},
                                   ModelPoint{selection.maxX + 24, selection.maxY + 24},
                                   ModelPoint{selection.maxX, selection.maxY + 24}};
    const GraphElementStored shape = shapeElement(ElementKind::Dreieck, corners, 3);
    if (m_editor.elementHitTest()(m_mouse.x, m_mouse.y, shape, kShapeTolerance, 0)) {
      m_hover.kind = HoverKinds::ResizeHandle;
      m_hover.object = &m_state.selection;
      m_hover.part = ObjectPart{};
    }
  }

  SheetEditor& m_editor;
  EditorState& m_state;
  HoverState& m_hover;
  const EditorEvent& m_event;
  // Must stay declared above m_measure, whose initialiser reads the zoom from it; members are
  // initialised in the order of their declaration.
  ViewMapping m_view;
  ModelPoint m_mouse;
  LabelMeasure m_measure;
  // Set when a pin or a terminal point was hit and read by run to leave out the connections.
  // preferMarkedSymbol clears it when it moves on to another symbol and restores it if it finds
  // none.
  bool m_pinOrTerminalHit = false;
};

}  // namespace

// Without a sheet or an installation the hover stays as it was. The steps of the search use the
// current sheet without testing it again.
void SheetEditor::hoverTest(const EditorEvent& event) {
  if (m_state.currentSheet == nullptr || m_state.currentInstallation == nullptr) return;
  HoverSearch(*this, event).run();
}

void SheetEditor::snapTerminalOntoConnection(const EditorEvent& event) {
  // Once a click is counted the snap position stays put, unless the editor is ignoring events
  // until the button is released.
  if (m_s.ClickCount != 0 && !m_s.IgnoreUntilUp) return;
  ModelPoint point{m_s.SnapX, m_s.SnapY};
  // The search reports through the shared hover state. It is saved here and put back below, so
  // that only the connection and its route point survive.
  const HoverState saved = m_state.hover;
  ConnectionHoverServices services{m_state, m_surface.measureCanvas(), sheetMapping(m_surface.mapping()),
                                   m_state.labelHandle, m_hitTest};
  bool hit = FindConnectionAt(services, event.x, event.y, &point);
  // The terminal tool hovers nothing: only the position moves (the
  // connection is kept for the cursor).
  Verbindungsdefinition* connection = m_state.hover.connection;
  // Read together with the connection before the hover is restored, because the restoring wipes
  // out what the search left there.
  int routePoint = m_state.hover.routePoint;
  if (!hit) {
    // Aligned on the current path, the terminal may land on a wire that the
    // mouse is not over. It goes into that wire: joined to its own wire by
    // the automatic connections instead, it would hang off it through a
    // connection of no length, drawn as if it sat in the wire.
    const RouteHit through = FindRouteThrough(*m_state.currentSheet, ModelPoint{m_s.SnapX, m_s.SnapY});
    // This second search uses the snapped position instead of the mouse, and on a hit the terminal
    // stays exactly there. The first search may move it to the point it returns.
    hit = through.found;
    connection = through.connection;
    routePoint = through.routePoint;
    point = ModelPoint{m_s.SnapX, m_s.SnapY};
  }
  m_state.hover = saved;
  m_state.hover.connection = hit ? connection : nullptr;
  // The segment (its first route point) the terminal is spliced into.
  m_state.hover.routePoint = hit ? routePoint : -1;
  if (hit) {
    m_s.SnapX = point.x;
    m_s.SnapY = point.y;
  }
}

// --- status texts and the hover outline ---

namespace {

std::string placedSymbolStatus(const EditorState& state, const SymbolListendefinition& placed) {
  // The name is a fixed array that may be filled to its end without a closing null, so its length
  // is bounded by the array's size.
  std::string text =
      "Symbol: " + cp1252::toUtf8(std::string_view(placed.name, strnlen(placed.name, sizeof placed.name)));
  const Symboldefinition* definition = definitionOf(state, placed);
  if (definition != nullptr && definition->drawing != nullptr && !definition->drawing->pageNames.empty()) {
    const GraphDaten& drawing = *definition->drawing;
    // Page 0 takes the first name. If there is no name for the page, the text goes on without the
    // slash and name.
    const char* pageName = NthString(drawing.pageNames.data(), drawing.pageNamesLength(), placed.page + 1);
    if (pageName != nullptr) text += "/" + cp1252::toUtf8(pageName);
  }
  text += "  X: " + tenthsText(placed.x) + "  Y: " + tenthsText(placed.y);
  return text + componentText(state, placed.idLinks);
}

std::string sheetObjectStatus(const EditorState& state, const Blattobjekt& object) {
  switch (object.type) {
    case SheetObjectType::TerminalPoint:
      return "Klemme  X:" + tenthsText(object.x) + " Y:" + tenthsText(object.y) +
             " Position:" + std::to_string(object.terminal.position) + componentText(state, object.idLinks);
    // If the busbar is not found in the installation, the bare word "Sammelschiene" is shown.
    case SheetObjectType::BusbarPoint: {
      std::string text = "Sammelschiene";
      const Schienendefinition* busbar = EditorState::FindSchiene(state.currentInstallation, object.busbar.busbarId);
      if (busbar != nullptr) {
        text += ": " + cp1252::toUtf8(std::string_view(busbar->name, strnlen(busbar->name, sizeof busbar->name))) +
                "(" + cp1252::toUtf8(busbar->abbreviation.view()) + ")";
      }
      return text;
    }
    case SheetObjectType::CrossReference:
      return std::string("Verweis ") + (isTargetMarker(object) ? "Ziel" : "Start");
    case SheetObjectType::ContactMirror:
      return "Kontaktspiegel";
    default:
      return std::string();
  }
}

std::string labelStatus(const LabelReference& label) {
  // Any kind other than value and owner title is reported as "Titel", the labels of connections
  // included.
  const char* name = label.kind == kLabelKindValue        ? "Wert"
                     : label.kind == kLabelKindOwnerTitle ? "Titel(Eigentümer)"
                                                          : "Titel";
  const auto at = [](const std::int32_t* anchor, const std::int32_t* offset) {
    // Added in 64 bits and limited to the 32-bit range, so that an extreme anchor and offset
    // cannot wrap round. A missing pointer counts as 0.
    const std::int64_t sum =
        static_cast<std::int64_t>(anchor != nullptr ? *anchor : 0) + (offset != nullptr ? *offset : 0);
    return tenthsText(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
  };
  return std::string(name) + " X:" + at(label.anchorX, label.offsetX) + " Y:" + at(label.anchorY, label.offsetY);
}

// Route state 4 replaces the whole text with the error and state 2 reads as manual; every other
// state reads as automatic. If the wire type is not found, the text ends after "mit".
std::string connectionStatus(const EditorState& state, const Verbindungsdefinition& connection) {
  if (connection.routeState == 4) return "Verbindungsfehler";
  std::string text = connection.routeState == 2 ? "manuelle Verbindung mit " : "automatische Verbindung mit ";
  if (const Leitungsdefinition* wire = state.FindLeitung(connection.wireKey)) {
    text += cp1252::toUtf8(std::string_view(wire->name, strnlen(wire->name, sizeof wire->name)));
  }
  // Number 1 on a busbar end is the same number the hover test gives to the start of the bar.
  // Either end of the connection may be the feeding one.
  const bool feeds = (connection.end1Kind == EndKind::BusbarPoint && connection.end1Number == 1) ||
                     (connection.end2Kind == EndKind::BusbarPoint && connection.end2Number == 1);
  if (feeds) text += " (Einspeisung)";
  return text;
}

}  // namespace

// The XOR canvas repaints only the outline's box; a repaint of the whole
// view for each hover would cost a dense sheet's view several milliseconds.
void SheetEditor::toggleHoverOutline() {
  // Drawing the same points a second time removes the outline. HoverOutline must therefore not
  // change between the call that shows it and the call that hides it.
  DrawXorTriangle(&m_surface.xorCanvas(), m_s.HoverOutline.data(), static_cast<int>(m_s.HoverOutline.size()));
}

// For use after the view was painted afresh and the outline is gone from it; on an outline still
// visible the toggle would remove it. When the sheet or the hovered object no longer exists only
// the flag is dropped.
void SheetEditor::redrawHoverOutline() {
  if (!m_s.HoverMarkShown) return;
  if (m_state.currentSheet == nullptr || m_state.hover.object == nullptr) {
    m_s.HoverMarkShown = false;
    return;
  }
  toggleHoverOutline();
}

// Panel 1 describes the hovered object and is rewritten only when that object changes. Panel 0
// shows the snapped position and is written whenever the caller reports that it moved, whatever is
// hovered.
void SheetEditor::showStatusTexts(bool deltaUnchanged) {
  const HoverState& hover = m_state.hover;
  const bool selectTool = m_surface.buttonDown(SurfaceButton::Auswahl);
  if (hover.object != m_s.LastHoverShown) {
    // The old outline has to go before computeHoverOutline fills the points anew, because
    // afterwards the points needed to remove it are lost.
    if (selectTool && m_s.HoverMarkShown) {
      toggleHoverOutline();
      m_s.HoverMarkShown = false;
    }
    switch (hover.kind) {
      case HoverKinds::PlacedSymbol:
        m_surface.showStatusText(
            1, placedSymbolStatus(m_state, *static_cast<const SymbolListendefinition*>(hover.object)));
        break;
      case HoverKinds::SheetObject:
        m_surface.showStatusText(1, sheetObjectStatus(m_state, *static_cast<const Blattobjekt*>(hover.object)));
        break;
      case HoverKinds::Label:
        m_surface.showStatusText(1, labelStatus(m_state.labelHandle));
        break;
      case HoverKinds::GraphicNode:
        m_surface.showStatusText(1, std::string());
        break;
      case HoverKinds::Connection:
        m_surface.showStatusText(1,
                                 connectionStatus(m_state, *static_cast<const Verbindungsdefinition*>(hover.object)));
        break;
      case HoverKinds::None:
        // Written only on leaving an object. During a drag the panel shows how far it has gone,
        // otherwise "Kein Objekt".
        if (m_s.LastHoverShown != nullptr) {
          m_surface.showStatusText(
              1, m_s.Dragging ? "DeltaX: " + tenthsText(m_s.LastDelta.x) + "  DeltaY: " + tenthsText(m_s.LastDelta.y)
                              : std::string("Kein Objekt"));
        }
        break;
      default:
        break;
    }
    // Connections and the resize handle get a status text or a cursor but no outline.
    const bool outlined = hover.kind == HoverKinds::PlacedSymbol || hover.kind == HoverKinds::SheetObject ||
                          hover.kind == HoverKinds::Label || hover.kind == HoverKinds::GraphicNode;
    if (outlined && m_s.ToolMode == Tool::Auswahl) {
      computeHoverOutline();
      toggleHoverOutline();
      m_s.HoverMarkShown = true;
    }
    m_s.LastHoverShown = hover.object;
  }
  if (!deltaUnchanged) {
    m_surface.showStatusText(
        0, "X:" + FormatFixedPoint(m_s.SnapX, 6, 1, true) + "  Y:" + FormatFixedPoint(m_s.SnapY, 6, 1, true));
  }
}

void SheetEditor::computeHoverOutline() {
  const HoverState& hover = m_state.hover;
  // The page shown in the editor matters only on a sheet where a symbol is edited; on other sheets
  // page 0 is used.
  const bool symbolSheet = m_state.currentSheet->kind == SheetKind::SymbolEditing;
  const std::int32_t page = symbolSheet ? m_surface.symbolPage() : 0;
  // Declared out here together with text because object may point at it and label.text at the
  // string; both must live until ObjectOutline has returned.
  LabelOutlineSource label;
  const void* object = hover.object;
  std::string text;
  if (hover.kind == HoverKinds::Label) {
    const LabelReference& handle = m_state.labelHandle;
    text = hover.text;
    label.text = text.c_str();
    label.kind = handle.kind;
    // The position is read through the handle's pointers at this moment and limited in the same
    // way as in labelStatus.
    const std::int64_t x =
        static_cast<std::int64_t>(handle.anchorX ? *handle.anchorX : 0) + (handle.offsetX ? *handle.offsetX : 0);
    const std::int64_t y =
        static_cast<std::int64_t>(handle.anchorY ? *handle.anchorY : 0) + (handle.offsetY ? *handle.offsetY : 0);
    label.anchorX = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
    label.anchorY = static_cast<std::int32_t>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX));
    label.alignment = handle.alignment;
    label.upright = handle.upright;
    // For a connection's label the alignment and direction are taken afresh from the label itself
    // and replace the handle's copies.
    if (handle.kind == kLabelKindConnection && handle.label != nullptr) {
      const LabelStyle style = labelStyleOf(*static_cast<const Bezeichnungsdefinition*>(handle.label));
      label.alignment = style.alignment;
      label.upright = (style.textFlags & 1) != 0;
    }
    object = &label;
  }
  ObjectOutline(m_state, hover.kind, object, hover.kind == HoverKinds::GraphicNode, page, m_surface.mapping(),
                m_surface.textMetrics(), m_s.HoverOutline);
}

// --- the snap mark ---

void SheetEditor::eraseSnapMark() {
  if (!m_s.SnapMarkShown) return;
  // The mark's place is kept in sheet units and mapped with the current view, while its half sizes
  // are already in pixels.
  const DevicePoint at = m_surface.mapping().map(m_s.SnapMarkX, m_s.SnapMarkY);
  // As large as the mark drawn: a cross-reference marker reaches further than the cross.
  const std::int32_t halfWidth = std::max(10, m_s.SnapMarkHalfWidth);
  const std::int32_t halfHeight = std::max(10, m_s.SnapMarkHalfHeight);
  m_surface.clearPreview(DeviceRect{at.x - halfWidth, at.y - halfHeight, at.x + halfWidth + 1, at.y + halfHeight + 1});
  m_surface.updateView();
  m_s.SnapMarkShown = false;
}

void SheetEditor::showSnapMark(bool positionChanged) {
  // The selection tool has no mark. The other tools have none with grid index 0, except
  // Klemmstelle, and an unmoved position is drawn again only while a click is counted.
  if (m_s.ToolMode == Tool::Auswahl) return;
  if (m_surface.gridIndex() == 0 && m_s.ToolMode != Tool::Klemmstelle) return;
  if (!positionChanged && m_s.ClickCount == 0) return;
  const ViewMapping view = m_surface.mapping();
  // The old mark is cleared with the position and size it was drawn with, so this has to come
  // before SnapMarkX, SnapMarkY and the half sizes are overwritten. While a click is counted
  // nothing is cleared here and the new mark is added to the preview.
  if (m_s.SnapMarkShown && m_s.ClickCount == 0) {
    const DevicePoint old = view.map(m_s.SnapMarkX, m_s.SnapMarkY);
    m_surface.clearPreview(DeviceRect{old.x - m_s.SnapMarkHalfWidth, old.y - m_s.SnapMarkHalfHeight,
                                      old.x + m_s.SnapMarkHalfWidth + 1, old.y + m_s.SnapMarkHalfHeight + 1});
  } else {
    m_s.SnapMarkShown = true;
  }
  m_s.SnapMarkX = m_s.SnapX;
  m_s.SnapMarkY = m_s.SnapY;
  Canvas& canvas = m_surface.previewCanvas();
  constexpr COLORREF kGreen = 0x0000FF00;
  canvas.pen().setColor(kGreen);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setMode(PenMode::Copy);
  canvas.pen().setWidth(1);
  const DevicePoint at = view.map(m_s.SnapX, m_s.SnapY);
  if (m_s.ToolMode == Tool::Verweis) {
    // The marker as the hover test sees it; a "Ziel" marker points back at
    // the point from 24 units left of it.
    const std::int32_t baseX = m_s.MarkerIsTarget ? m_s.SnapX - kMarkerLength : m_s.SnapX;
    const std::int32_t tipX = m_s.MarkerIsTarget ? m_s.SnapX : m_s.SnapX + kMarkerLength;
    const DevicePoint triangle[3] = {view.map(baseX, m_s.SnapY - kMarkerHalfBase),
                                     view.map(baseX, m_s.SnapY + kMarkerHalfBase), view.map(tipX, m_s.SnapY)};
    canvas.brush().setColor(kGreen);
    canvas.brush().setStyle(BrushStyle::Solid);
    canvas.polygon(triangle);
    const DevicePoint low =
        view.map(static_cast<std::int64_t>(m_s.SnapX) - 8, static_cast<std::int64_t>(m_s.SnapY) - 8);
    const DevicePoint high =
        view.map(static_cast<std::int64_t>(m_s.SnapX) + 8, static_cast<std::int64_t>(m_s.SnapY) + 8);
    // The fill is switched off only after the triangle is drawn, so the circle of 8 units around
    // the snap point stays open.
    canvas.brush().setStyle(BrushStyle::Clear);
    canvas.ellipse(low.x, low.y, high.x, high.y);
    // The triangle reaches its full length to one side only, but the box is as wide on both sides
    // and so fits either direction. At a zoom of 2 the half sizes are 24 * 2 + 5 = 53 and 8 * 2 +
    // 5 = 21 pixels.
    m_s.SnapMarkHalfWidth = static_cast<std::int32_t>(24.0F * view.zoom + 5.0F);
    m_s.SnapMarkHalfHeight = static_cast<std::int32_t>(8.0F * view.zoom + 5.0F);
  } else {
    canvas.moveTo(at.x - 6, at.y);
    canvas.lineTo(at.x + 7, at.y);
    canvas.moveTo(at.x, at.y - 6);
    canvas.lineTo(at.x, at.y + 7);
    // The cross keeps its pixel size at every zoom and stays within 7 pixels of the point, so 10
    // covers it fully.
    m_s.SnapMarkHalfWidth = 10;
    m_s.SnapMarkHalfHeight = 10;
  }
  m_surface.updateView();
}

// --- the cursor ---

namespace {

// Tells whether the hovered object is of the kind the current pick mode takes. Modes 1 and 3 look
// into the object, so it must not be null; cursorFor tests that first.
bool pickFits(const EditorState& state) {
  const HoverState& hover = state.hover;
  switch (state.pick.mode) {
    case 1:
      return hover.kind == HoverKinds::SheetObject &&
             static_cast<const Blattobjekt*>(hover.object)->type == SheetObjectType::CrossReference;
    case 2:
    case 4:
      return hover.kind == HoverKinds::PlacedSymbol;
    case 3: {
      // A graphic fits only when its node holds a text element; a node without an element is
      // refused.
      if (hover.kind != HoverKinds::GraphicNode) return false;
      const auto* node = static_cast<const GraphListNode*>(hover.object);
      return node->element != nullptr && node->element->kind == ElementKind::Text;
    }
    default:
      return false;
  }
}

}  // namespace

// The cases are tested from the most specific to the most general and the first match returns, so
// later ones rely on the earlier ones being ruled out. Moving a case can hide another.
std::int32_t SheetEditor::cursorFor(const EditorEvent& event) const {
  const HoverState& hover = m_state.hover;
  const SelectionState& selection = m_state.selection;
  if (m_s.ToolMode != Tool::Auswahl || m_s.Dragging) {
    if (m_s.Dragging && m_s.MouseIsDown) {
      // A drag with something selected moves it, or copies it with the right button held; a label
      // can only be moved. Without a selection the right button gives the SizeAll cursor.
      const int selected =
          selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects;
      if (selected > 0) {
        if (event.held(kRightButton) && selection.kind != HoverKinds::Label) {
          return hover.kind == HoverKinds::Connection ? CursorIds::CopyOnConnection : CursorIds::CopyDrag;
        }
        return selection.kind == HoverKinds::ResizeHandle ? CursorIds::ResizeHandle : CursorIds::Move;
      }
      return event.held(kRightButton) ? CursorIds::SizeAll : CursorIds::Default;
    }
    if (m_s.ToolMode == Tool::Verweis) return CursorIds::Default;
    if (m_s.ToolMode == Tool::Klemmstelle) {
      // The connection here is the one snapTerminalOntoConnection left in the hover, so this
      // cursor announces that the terminal will go into a wire.
      return hover.connection != nullptr ? CursorIds::TerminalOnConnection : CursorIds::TerminalTool;
    }
    return CursorIds::CrossHair;
  }
  if (hover.object == nullptr || m_state.pick.mode != 0) {
    // While picking, the object the pick started from is refused like an unsuitable one, and so is
    // an empty spot.
    if (m_state.pick.mode != 0) {
      return hover.object != nullptr && hover.object != m_state.pick.source && pickFits(m_state)
                 ? CursorIds::PointingHand
                 : CursorIds::NoEntry;
    }
    return hover.fixedElement ? CursorIds::FixedOnly : CursorIds::Default;
  }
  const bool connection = hover.kind == HoverKinds::Connection;
  // A set part is a pin, the feed end or a bend point. Bend points are left for the Vertex cursor
  // below unless ConnectState is 10, when any spot on a connection counts as an end.
  if ((hover.part.isSet() && !connection) || (connection && m_s.ConnectState == 10)) {
    if (m_s.ConnectState == 10 && hover.kind == HoverKinds::SheetObject && hover.part.isSet() &&
        static_cast<const Blattobjekt*>(hover.object)->type == SheetObjectType::BusbarPoint) {
      return CursorIds::FeedEnd;
    }
    // Takes effect more than 5 pixels from where the button went down. Going back on either axis
    // decides: from (100,100), the mouse at (110,90) gives the backward cursor and (107,103) the
    // forward one.
    if (event.held(kLeftButton) && (std::abs(event.x - m_s.DownX) > 5 || std::abs(event.y - m_s.DownY) > 5)) {
      return event.x < m_s.DownX - 5 || event.y < m_s.DownY - 5 ? CursorIds::EndOnConnectionBack
                                                                : CursorIds::EndOnConnectionForward;
    }
    return CursorIds::Connectable;
  }
  if (hover.kind == HoverKinds::SheetObject) {
    // Relies on the order of the SheetObjectType values: types declared after CrossReference get
    // the default cursor. A new type has to be placed with this in mind.
    return static_cast<const Blattobjekt*>(hover.object)->type > SheetObjectType::CrossReference
               ? CursorIds::Default
               : CursorIds::Connectable;
  }
  // While ConnectState is 10, whatever is left, such as a label or a symbol away from its pins,
  // offers nothing to connect to and must not show the cursors for moving.
  if (m_s.ConnectState == 10) return CursorIds::Default;
  if (hover.kind == HoverKinds::Label) return CursorIds::Label;
  // A connection has its part set only on a bend point, and a graphic has a handle index of 0 or
  // more only on a handle, so both mean a point that can be dragged on its own.
  if ((hover.kind == HoverKinds::GraphicNode && m_s.graphHit.handleIndex >= 0) || (connection && hover.part.isSet())) {
    return CursorIds::Vertex;
  }
  return hover.kind == HoverKinds::ResizeHandle ? CursorIds::ResizeHandle : CursorIds::Move;
}

void SheetEditor::chooseCursor(const EditorEvent& event) {
  // While this button is down the cursor is left as it is.
  if (m_surface.buttonDown(SurfaceButton::ToolButton10)) return;
  setCursorId(cursorFor(event));
}

}  // namespace kd
