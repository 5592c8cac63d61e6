// Dragging the selection: the start rule, the delta with its snapping, the
// previews on the preview layer and the six commits at the release. See
// DragMode in sheet_drag.h.
#include "mainwindow/editor/sheet_drag.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "geometry/auto_connect.h"
#include "geometry/connection_maintenance.h"
#include "geometry/connection_routing.h"
#include "geometry/drawing_helpers.h"
#include "geometry/element_transform.h"
#include "geometry/selection_transforms.h"
#include "model/element_points.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "platform/core/colorref.h"
#include "platform/qt/canvas.h"
#include "render/connection_drawing.h"
#include "render/connection_hit_test.h"
#include "render/graph_elements.h"
#include "render/render_context.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

constexpr int kDragSlack = 2;  // pixels the mouse may move before a drag begins

constexpr COLORREF kPreviewBlue = RGB(0, 0, 255);
constexpr COLORREF kFrameBlue = RGB(0, 80, 160);

constexpr std::int32_t kTerminalRadius = 8;      // sheet units
constexpr std::int32_t kMarkerLength = 24;       // a cross-reference marker's triangle
constexpr std::int32_t kBusbarInset = 80;        // busbar points stay this far inside the drawing
constexpr std::int32_t kUprightLabelRaise = 10;  // a connection label stands above its anchor
constexpr std::int32_t kHorizontalLabelRaise = 5;
constexpr std::int32_t kResizeFrameMargin = 25;

// Brings a 64-bit value back into 32 bits by stopping at the limits instead of wrapping:
// 2147483600 + 100 gives 2147483647. This works if the caller widens one operand before it adds or
// subtracts; a sum formed in 32 bits has overflowed before it gets here.
std::int32_t clampToInt(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The vertex `index` (0 to 3) of an element: its x field, y follows.
std::int32_t* vertexField(GraphElementStored& element, int index) {
  // Gives null for an index outside 0 to 3, so a caller either tests the result or has bounded the
  // index before. Callers reach y as field[1], which relies on each y being stored directly behind
  // its x.
  return index >= 0 && index <= 3 ? &elementPointX(element, index) : nullptr;
}

// Moves an element's points: its own points, and the first two of every kind.
void shiftElement(GraphElementStored& element, std::int32_t dx, std::int32_t dy) {
  // With a point count of 4 the loop moves points 0 to 3; with a count of 0 or 1 it still runs for
  // 0 and 1, because x1/y1 and x2/y2 have to stay together.
  for (int index = 0; index < std::max(elementPointCount(element.kind), 2); ++index) {
    elementPointX(element, index) += dx;
    elementPointY(element, index) += dy;
  }
}

// A vector turned by `angle` tenths of a degree (as turned elements are).
ModelPoint turned(ModelPoint vector, std::int32_t angle) {
  // RotatePoints takes a list and changes it in place, so the single vector travels as a list of
  // one. Turning about the zero point makes this a turn of a direction and length, not of a place
  // on the sheet.
  std::array<ModelPoint, 1> point{vector};
  RotatePoints(0, point, 0, 0, angle);
  return point[0];
}

// The turn that undoes `angle`, in the range 0 to 3599: 900 gives 2700 and -900 gives 900. The
// outer remainder is needed for 0 and full turns, which would otherwise come out as 3600.
std::int32_t inverseAngle(std::int32_t angle) {
  return (3600 - angle % 3600) % 3600;
}

// The two corners of a turned text element after one of them was dragged by
// `delta` on the sheet: vertex 1 takes the delta in the text's own axes;
// vertex 0 moves on the sheet while the opposite corner stays where it is
// shown. The corners come back ordered in the text's axes with the first
// corner on the sheet where the ordered box begins, so the text keeps its
// place and turn.
std::array<ModelPoint, 2> turnedTextCorners(const GraphElementStored& element, int vertex, ModelPoint delta) {
  // The stored corners describe the box before its turn, and the text is shown turned about vertex
  // 0. A mouse delta on the sheet therefore has to be turned back before it can be added to a
  // width or height of the box.
  const std::int32_t angle = element.text.angle;
  ModelPoint p0{element.x1, element.y1};
  ModelPoint p1{element.x2, element.y2};
  const ModelPoint local = turned(delta, inverseAngle(angle));
  if (vertex == 1) {
    p1 = ModelPoint{p1.x + local.x, p1.y + local.y};
  } else {
    p0 = ModelPoint{p0.x + delta.x, p0.y + delta.y};
    // Vertex 0 is the pivot, so moving it would carry the shown opposite corner along; taking
    // `local` off again cancels that. With a turn of 1800 and a delta of (10, 0), `local` is (-10,
    // 0): vertex 0 moves by 10 and vertex 1 by 20. The box becomes 10 wider, and because it is
    // shown running to the left its far edge stays put.
    p1 = ModelPoint{p1.x + delta.x - local.x, p1.y + delta.y - local.y};
  }
  const std::int32_t width = p1.x - p0.x;
  const std::int32_t height = p1.y - p0.y;
  // Non-zero just when the drag pulled one corner past the other. With a width of -30 and a turn
  // of 1800 the shift is (30, 0): the first corner moves 30 to the right and the box then runs 30
  // to the left again, covering the same stretch as before with a positive width.
  const ModelPoint shift = turned(ModelPoint{std::min(0, width), std::min(0, height)}, angle);
  const ModelPoint first{p0.x + shift.x, p0.y + shift.y};
  return {first, ModelPoint{first.x + std::abs(width), first.y + std::abs(height)}};
}

// Angles of 0, 3600 and other full turns count as not turned, so such texts take the plain vertex
// path here and the corner ordering in commitVertex. The kind is tested before the angle is read.
bool turnedText(const GraphElementStored& element) {
  return element.kind == ElementKind::Text && element.text.angle % 3600 != 0;
}

// The element as it looks with vertex `vertex` dragged by `delta`.
void dragVertex(GraphElementStored& element, int vertex, ModelPoint delta) {
  // A turned text gets both corners rewritten even though one was dragged, because either drag can
  // change both. previewVertex and commitVertex share this function, so what is shown during the
  // drag is what gets stored at the release.
  if (turnedText(element) && vertex <= 1) {
    const std::array<ModelPoint, 2> corners = turnedTextCorners(element, vertex, delta);
    element.x1 = corners[0].x;
    element.y1 = corners[0].y;
    element.x2 = corners[1].x;
    element.y2 = corners[1].y;
    return;
  }
  std::int32_t* field = vertexField(element, vertex);
  if (field == nullptr) return;
  field[0] += delta.x;
  field[1] += delta.y;
  // Runs after the delta was added and flattens the shorter of the two extents. A pin from (0, 0)
  // whose end lands on (30, 12) ends at (30, 0); at (20, 20) neither is shorter and the pin
  // becomes horizontal. Dragging vertex 0 does not straighten anything.
  if (element.kind == ElementKind::Kontakt && vertex == 1) {
    // A pin stays horizontal or vertical.
    if (std::abs(element.x2 - element.x1) < std::abs(element.y2 - element.y1)) {
      element.x2 = element.x1;
    } else {
      element.y2 = element.y1;
    }
  }
}

// One text label a label drag moves: where its offset, alignment and
// anchor live, and its text as the sheet shows it.
struct DraggedLabel {
  // The pointers aim into the live records, so a list of these must be used before the records
  // change owner or go. labelsToMove fills the struct by position in two places; reordering the
  // fields would mix up their values there.
  std::int32_t* offsetX = nullptr;
  std::int32_t* offsetY = nullptr;
  // May stay null. The readers then fall back on the alignment of the label handle, and
  // commitLabels writes no alignment.
  std::int8_t* alignment = nullptr;
  std::int32_t anchorX = 0;
  std::int32_t anchorY = 0;
  bool upright = false;
  std::uint8_t kind = 0;  // the label kind whose installation size applies
  std::string text;
};

}  // namespace

// --- start and delta ---

void DragMode::press(const EditorEvent& event, ModelPoint) {
  // The whole draft is replaced, not just the button, so a begun flag or a splice target from an
  // earlier press cannot reach this one. The button is kept because later move and release
  // decisions depend on the one that started the drag.
  m_draft = Draft{};
  m_draft.button = event.button;
}

void DragMode::cancel() {
  SheetEditorState& s = m_editor.editorState();
  // Tested before the draft is reset, as the reset forgets whether a drag had begun. A press that
  // stayed within the slack has drawn no preview, so there is nothing to clear for it.
  if (m_draft.begun) m_editor.clearPreviewLayer();
  m_draft = Draft{};
  s.ResizeFactorX = 1.0F;
  s.ResizeFactorY = 1.0F;
}

bool DragMode::applies(const EditorEvent& event) const {
  const SelectionState& selection = m_editor.model().selection;
  // Ctrl is left to marking, so a press with it starts no drag. A connection hit away from a bend
  // or segment (part number 0) cannot be dragged on its own; it goes along once a symbol or sheet
  // object is selected as well. Selected graphics alone do not make it draggable.
  if (selection.kind == HoverKinds::None || event.ctrl) return false;
  const bool awayFromBend = selection.kind == HoverKinds::Connection && selection.part.number == 0;
  return !(awayFromBend && selection.placedSymbols == 0 && selection.sheetObjects == 0);
}

bool DragMode::vertexDrag() const {
  const SheetEditorState& s = m_editor.editorState();
  const SelectionState& selection = m_editor.model().selection;
  // The handle must belong to the selected element itself: a handle index left from a hit on
  // another element would otherwise pull the wrong vertex. If one of the conditions fails, the
  // drag moves the whole selection. commitVertex sets ClickCount back to 0, so a further vertex
  // drag needs a new click.
  return m_draft.button == kLeftButton && selection.kind == HoverKinds::GraphicNode && s.ClickCount != 0 &&
         s.graphHit.handleIndex >= 0 && s.graphHit.handleNode == selection.object;
}

bool DragMode::segmentDrag() const {
  const SelectionState& selection = m_editor.model().selection;
  // The button plays no part here. A connection segment is therefore shifted by a right drag too,
  // and release tests this case before it looks at copying.
  return selection.kind == HoverKinds::Connection && selection.part.number != 0 && selection.object != nullptr;
}

// The current-path alignment of a dragged symbol or terminal point: the
// right button when "Strompfadausrichtung" and S disagree, the left with S.
bool DragMode::pathAlignment() const {
  const SheetEditorState& s = m_editor.editorState();
  const SelectionState& selection = m_editor.model().selection;
  const bool fang = m_editor.surface().buttonDown(SurfaceButton::OB_Fang);
  // For the right button the comparison is an exclusive or: the path alignment holds if either
  // OB_Fang is down or S is held, and S switches it off while the button is down. For the left
  // button S alone decides.
  const bool wanted =
      (m_draft.button == kRightButton && fang != s.KeySHeld) || (m_draft.button == kLeftButton && s.KeySHeld);
  // deltaAt relies on the narrow result: once this function says yes, the object is either a
  // placed symbol or a sheet object, and deltaAt casts it accordingly without testing again.
  if (!wanted || selection.object == nullptr) return false;
  if (selection.kind == HoverKinds::PlacedSymbol) return true;
  return selection.kind == HoverKinds::SheetObject &&
         static_cast<const Blattobjekt*>(selection.object)->type == SheetObjectType::TerminalPoint;
}

ModelPoint DragMode::deltaAt(const EditorEvent& event) const {
  // The delta is worked out from the press point or the object's stored place, not added up from
  // move to move, so rounding and snapping do not pile up. move and release both come here; the
  // keys held at the release therefore decide the final delta.
  const SheetEditorState& s = m_editor.editorState();
  const EditorState& model = m_editor.model();
  const SelectionState& selection = model.selection;
  // The zoom is a divisor below; a zoom of zero or less is replaced by 1.
  const float zoom = m_editor.surface().mapping().zoom > 0.0F ? m_editor.surface().mapping().zoom : 1.0F;
  const ModelPoint mouse = m_editor.modelPosition(event.x, event.y);
  const ModelPoint snapped = m_editor.snappedPosition(event.x, event.y);
  // The anchor that F puts onto the snapped mouse point.
  const ModelPoint* anchor = nullptr;
  // Declared outside the branches because `anchor` points at it and is read after they end.
  ModelPoint anchorPoint{};
  if (s.KeyFHeld && selection.object != nullptr) {
    if (selection.kind == HoverKinds::PlacedSymbol) {
      const auto* placed = static_cast<const SymbolListendefinition*>(selection.object);
      anchorPoint = ModelPoint{placed->x, placed->y};
      anchor = &anchorPoint;
    } else if (selection.kind == HoverKinds::SheetObject &&
               static_cast<const Blattobjekt*>(selection.object)->type == SheetObjectType::TerminalPoint) {
      const auto* object = static_cast<const Blattobjekt*>(selection.object);
      anchorPoint = ModelPoint{object->x, object->y};
      anchor = &anchorPoint;
    } else if (vertexDrag()) {
      auto* node = static_cast<GraphListNode*>(selection.object);
      // Handles above 3 have no vertex field and get no anchor. vertexDrag has already ruled out
      // negative indexes, so the field read below is not null.
      if (node->element != nullptr && s.graphHit.handleIndex <= 3) {
        const std::int32_t* field = vertexField(*node->element, s.graphHit.handleIndex);
        anchorPoint = ModelPoint{field[0], field[1]};
        anchor = &anchorPoint;
      }
    }
  }
  ModelPoint delta;
  if (anchor != nullptr) {
    // The anchor lands exactly on the snapped point, whatever rest it had against the grid: a
    // symbol at x = 103 with the snapped mouse at 150 gets a delta of 47. The distance branch
    // below snaps the way travelled instead.
    delta = ModelPoint{clampToInt(static_cast<std::int64_t>(snapped.x) - anchor->x),
                       clampToInt(static_cast<std::int64_t>(snapped.y) - anchor->y)};
  } else {
    // Cut toward zero, as every conversion of the editor.
    const auto distance = [zoom](std::int32_t pixel, std::int32_t down) {
      // Pixels divided by the zoom give sheet units: 15 pixels at zoom 2 are 7 units, and -15 are
      // -7, so both directions behave alike. The widening comes before the subtraction so that the
      // difference cannot overflow.
      return static_cast<std::int32_t>(static_cast<double>(static_cast<std::int64_t>(pixel) - down) / zoom);
    };
    delta = ModelPoint{m_editor.SnapToGrid(distance(event.x, s.DownX), kSnapDistance),
                       m_editor.SnapToGrid(distance(event.y, s.DownY), kSnapDistance)};
  }
  if (pathAlignment()) {
    const std::int32_t objectX = selection.kind == HoverKinds::PlacedSymbol
                                     ? static_cast<const SymbolListendefinition*>(selection.object)->x
                                     : static_cast<const Blattobjekt*>(selection.object)->x;
    // Replaces x alone and leaves y as computed above, also when F has set an anchor. An object at
    // x = 410 with the mouse snapped to 500 gets a delta of 90, which puts the object itself on
    // that place regardless of where it was grabbed.
    delta.x = clampToInt(static_cast<std::int64_t>(m_editor.SnapToGrid(mouse.x, kSnapPathX)) - objectX);
  }
  return delta;
}

// --- move ---

void DragMode::begin(const EditorEvent& event) {
  EditorState& model = m_editor.model();
  SelectionState& selection = model.selection;
  // Set first and once per drag: move calls this function while the flag is false, and release
  // treats a draft without it as a plain click that commits nothing.
  m_draft.begun = true;
  // A drag from a pin of an unmarked symbol takes the symbol along.
  if (selection.kind == HoverKinds::PlacedSymbol && selection.part.pin != nullptr && selection.object != nullptr &&
      static_cast<const SymbolListendefinition*>(selection.object)->selected == 0) {
    // Previews and commits go by the `selected` marks of the records, not by the object under the
    // mouse, so an unmarked symbol would stay behind. The earlier marks are dropped before the
    // symbol gets its own, unless Ctrl is held by now; then it joins them. The selection box is
    // refreshed because the marks changed.
    if (!event.ctrl) model.MarkSelection(0, false, nullptr);
    model.MarkSelection(HoverKinds::PlacedSymbol, true, selection.object);
    if (model.updateSelectionBounds) model.updateSelectionBounds();
  }
}

void DragMode::move(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  if (s.IgnoreUntilUp) return;
  if (!m_draft.begun) {
    // Both axes must be within the slack to hold the drag back: 2 pixels each way do nothing, 3
    // pixels in one axis begin it. The test is skipped once the drag has begun, so the mouse can
    // return to the start and show a delta of zero.
    if (std::abs(event.x - s.DownX) <= kDragSlack && std::abs(event.y - s.DownY) <= kDragSlack) return;
  }
  const ModelPoint delta = deltaAt(event);
  const DevicePoint asPoint{delta.x, delta.y};
  // Many mouse moves end in the same snapped delta, and these need no new drawing. A changed view
  // is the exception: the previews are drawn in pixels and would sit in the wrong place although
  // the delta in sheet units is the same.
  if (m_draft.begun && s.Dragging && asPoint == s.LastDelta && !m_draft.viewChanged) return;
  m_draft.viewChanged = false;
  // Has to come before the preview, which draws marked records and would miss a symbol that begin
  // marks.
  if (!m_draft.begun) begin(event);
  s.Dragging = true;
  preview(event, delta);
}

void DragMode::preview(const EditorEvent& event, ModelPoint delta) {
  SheetEditor& editor = m_editor;
  SheetEditorState& s = editor.editorState();
  const SelectionState& selection = editor.model().selection;
  editor.surface().showStatusText(1, "DeltaX: " + TenthsText(delta.x) + "  DeltaY: " + TenthsText(delta.y));
  if (s.HoverMarkShown) {
    // The outline is toggled, so it may be called just while the outline shows; a second call
    // would bring it back. The flag is cleared with it for the same reason.
    editor.toggleHoverOutline();
    s.HoverMarkShown = false;
  }
  editor.clearPreviewLayer();
  s.LastDelta = DevicePoint{delta.x, delta.y};
  // The target is looked for again at each preview. Without this reset, a connection the symbol
  // has been dragged away from would still receive the copy at the release.
  m_draft.spliceTarget = nullptr;
  // The first matching case wins. The vertex case has to come before the plain selection, because
  // the dragged element is marked as well and would otherwise be drawn as moved whole.
  if (selection.kind == HoverKinds::Label) {
    previewLabels(event, delta);
  } else if (vertexDrag()) {
    previewVertex(delta);
  } else if (selection.kind == HoverKinds::ResizeHandle) {
    previewResize(delta);
  } else if (segmentDrag()) {
    std::vector<ModelPoint> route;
    EditorState& model = editor.model();
    auto* connection = static_cast<Verbindungsdefinition*>(selection.object);
    // Called with true and a list for the resulting route during the preview, and with false at
    // the release. The vertical delta is passed before the horizontal one. A refusal, or a route
    // of fewer than two points, draws nothing.
    if (DragConnectionSegment(model, connection, selection.part.number, true, delta.y, delta.x, &route) &&
        route.size() >= 2) {
      Canvas& canvas = editor.surface().previewCanvas();
      canvas.pen().setColor(kPreviewBlue);
      canvas.pen().setStyle(PenStyle::Solid);
      canvas.pen().setWidth(1);
      std::vector<DevicePoint> pixels;
      for (const ModelPoint& point : route) pixels.push_back(editor.toPixel(point.x, point.y));
      canvas.polyline(pixels);
    }
  } else {
    previewSelection(delta, false);
    // Runs after the selection was drawn and draws nothing itself; it picks the splice target and
    // the snap point for a right drag.
    if (m_draft.button == kRightButton) previewSpliceTarget(event, delta);
  }
  editor.surface().updateView();
}

namespace {

// A copy of the view's render context on the preview layer.
RenderContext previewContext(SheetEditor& editor) {
  EditorState& model = editor.model();
  RenderContext context;
  InitRenderContext(&context, &editor.surface().previewCanvas(), model.currentSheet, model.currentInstallation,
                    model.project.get());
  const ViewMapping view = editor.surface().mapping();
  context.scale = view.zoom;
  // The context carries one origin, so the scroll is taken off here. Left out, the previews would
  // be displaced by the scroll distance as soon as the sheet is scrolled.
  context.originX = view.originX - view.scrollX;
  context.originY = view.originY - view.scrollY;
  return context;
}

// The window's own drawing services where it lends them, so that a preview
// measures its texts as the sheet does and draws list tables; else a set of
// the editor's own.
ElementDrawServices elementServices(SheetEditor& editor) {
  // The result is a copy, but the pointers within it still lead to the window's or the editor's
  // objects. It is meant for the drawing call at hand and must not outlive them.
  if (const ElementDrawServices* window = editor.surface().drawServices(); window != nullptr) return *window;
  ElementDrawServices services;
  services.textReference.display = &editor.surface().textMetrics();
  services.editor = &editor.model();
  services.undo = editor.model().undoHistory.get();
  return services;
}

const Symboldefinition* definitionOf(const EditorState& model, const SymbolListendefinition& placed) {
  // Null without a project; callers also have to expect null for a symbol id that FindSymbol does
  // not resolve.
  if (model.project == nullptr) return nullptr;
  return model.FindSymbol(model.project->symbols, -1, placed.symbolId);
}

// The labels a label drag moves: the dragged one alone while its owner is
// unselected, else the labels of that sort of every selected owner.
std::vector<DraggedLabel> labelsToMove(EditorState& model) {
  // previewLabels and commitLabels both build their list here, which keeps the labels shown and
  // the labels stored the same. Labels with an empty text are listed too, so their offsets move
  // along with the others.
  std::vector<DraggedLabel> labels;
  const LabelReference& handle = model.labelHandle;
  const TextCodeServices codes{model, nullptr};
  const bool ownerSelected = handle.ownerSelected != nullptr && *handle.ownerSelected != 0;
  Blattdefinition* sheet = model.currentSheet;
  if (!ownerSelected || sheet == nullptr) {
    // Both offsets are required because the callers read and write through them without a test. A
    // missing anchor is tolerated and counts as 0.
    if (handle.offsetX == nullptr || handle.offsetY == nullptr) return labels;
    DraggedLabel label;
    label.offsetX = handle.offsetX;
    label.offsetY = handle.offsetY;
    label.anchorX = handle.anchorX != nullptr ? *handle.anchorX : 0;
    label.anchorY = handle.anchorY != nullptr ? *handle.anchorY : 0;
    label.upright = handle.upright;
    label.kind = handle.kind == kLabelKindOwnerTitle ? kLabelKindTitle : handle.kind;
    // For a connection label the record itself is asked for alignment, direction and anchor,
    // replacing what the handle gave. Bit 0 of `upright` holds the direction; other bits of that
    // field are masked out.
    if (handle.kind == kLabelKindConnection && handle.label != nullptr) {
      auto* record = static_cast<Bezeichnungsdefinition*>(handle.label);
      label.alignment = reinterpret_cast<std::int8_t*>(&record->alignment);
      label.upright = (record->upright & 1) != 0;
      label.anchorX = record->anchorX;
      label.anchorY = record->anchorY;
    }
    label.text = model.hover.text;
    labels.push_back(std::move(label));
    return labels;
  }
  if (handle.kind == kLabelKindConnection) {
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      Bezeichnungsdefinition* record = connection->label.get();
      // A selected connection need not have a label; those without one are passed over.
      if (connection->selected == 0 || record == nullptr) continue;
      DraggedLabel label{&record->dx,
                         &record->dy,
                         reinterpret_cast<std::int8_t*>(&record->alignment),
                         record->anchorX,
                         record->anchorY,
                         (record->upright & 1) != 0,
                         kLabelKindConnection,
                         {}};
      if (record->text != nullptr) {
        label.text = ExpandTextCodes(codes, record->text.get(), 0, model.currentInstallation, sheet, nullptr,
                                     connection, TextCodeObject::Connection, 0);
      }
      labels.push_back(std::move(label));
    }
    return labels;
  }
  // This branch does not return: dragging a title moves the titles of the selected sheet objects
  // and then, in the loop further down, those of the selected symbols. A value drag skips it and
  // reaches the symbols directly.
  if (handle.kind == kLabelKindTitle) {
    for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
      if (object->selected == 0 || object->type == SheetObjectType::ContactMirror) continue;
      DraggedLabel label{&object->labelX,
                         &object->labelY,
                         reinterpret_cast<std::int8_t*>(&object->labelAlignment),
                         object->x,
                         object->y,
                         (object->labelUpright & 1) != 0,
                         kLabelKindTitle,
                         {}};
      if (object->label.hasText()) {
        label.text = ExpandTextCodes(codes, object->label.c_str(), 0, model.currentInstallation, sheet, nullptr, object,
                                     TextCodeObject::SheetObject, 0);
      }
      labels.push_back(std::move(label));
    }
  }
  // Decides for the whole loop which set of label fields is used. Any kind other than the value
  // kind that gets this far moves the symbols' titles.
  const bool values = handle.kind == kLabelKindValue;
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0) continue;
    DraggedLabel label;
    label.anchorX = placed->x;
    label.anchorY = placed->y;
    if (values) {
      label.offsetX = &placed->valueX;
      label.offsetY = &placed->valueY;
      label.alignment = &placed->valueAlignment;
      label.upright = (placed->valueUpright & 1) != 0;
      label.kind = kLabelKindValue;
      if (placed->value.hasText()) {
        const Symboldefinition* definition = definitionOf(model, *placed);
        // Just enough of a context to resolve the text: project, installation and sheet. Nothing
        // is drawn with it, so it gets no canvas.
        RenderContext context;
        context.project = model.project.get();
        context.anlage = model.currentInstallation;
        context.sheet = sheet;
        label.text = GetSymStr(placed->value.c_str(), definition != nullptr ? definition->drawing.get() : nullptr,
                               &context, false, nullptr);
      }
    } else {
      label.offsetX = &placed->titleX;
      label.offsetY = &placed->titleY;
      label.alignment = &placed->titleAlignment;
      label.upright = (placed->titleUpright & 1) != 0;
      label.kind = kLabelKindTitle;
      // An owner reference counts if its three ids are all non-zero; one zero makes it void. A
      // valid one takes precedence over the symbol's own title, whose place is taken by the code
      // %O, and it gives a text even where the title is empty.
      const bool ownerNamed = placed->owner != nullptr && placed->owner->objectId != 0 && placed->owner->sheetId != 0 &&
                              placed->owner->installationId != 0;
      if (placed->title.hasText() || ownerNamed) {
        label.text = ExpandTextCodes(codes, ownerNamed ? "%O" : placed->title.c_str(), -1, model.currentInstallation,
                                     sheet, placed, placed, TextCodeObject::PlacedSymbol, 0);
      }
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

// The offset of the dragged label itself.
ModelPoint draggedOffset(const LabelReference& handle) {
  return ModelPoint{handle.offsetX != nullptr ? *handle.offsetX : 0, handle.offsetY != nullptr ? *handle.offsetY : 0};
}

std::int32_t labelSize(const Anlagendefinition* installation, std::uint8_t kind) {
  // Without an installation the size is 0. Kinds other than value and connection share the title
  // size.
  if (installation == nullptr) return 0;
  if (kind == kLabelKindValue) return installation->valueFontSize;
  if (kind == kLabelKindConnection) return installation->connectionFontSize;
  return installation->titleFontSize;
}

}  // namespace

void DragMode::previewLabels(const EditorEvent& event, ModelPoint delta) {
  SheetEditor& editor = m_editor;
  SheetEditorState& s = editor.editorState();
  EditorState& model = editor.model();
  const LabelReference& handle = model.labelHandle;
  Canvas& canvas = editor.surface().previewCanvas();
  canvas.font().setColor(kPreviewBlue);
  canvas.brush().setStyle(BrushStyle::Clear);
  const RenderContext context = previewContext(editor);
  const TextReference reference = elementServices(editor).textReference;
  const ModelPoint dragged = draggedOffset(handle);
  const bool ownerSelected = handle.ownerSelected != nullptr && *handle.ownerSelected != 0;
  for (const DraggedLabel& label : labelsToMove(model)) {
    // With Alt and a selected owner, the labels line up: they take over offset and alignment of
    // the dragged one and then move by the delta. With the dragged label at 20, another at 35 and
    // a delta of 5, both go to 25; without Alt they go to 25 and 40.
    const bool aligned = ownerSelected && event.alt;
    const ModelPoint offset = aligned ? dragged : ModelPoint{*label.offsetX, *label.offsetY};
    const std::uint8_t alignment =
        aligned ? handle.alignment
                : static_cast<std::uint8_t>(label.alignment != nullptr ? *label.alignment : handle.alignment);
    std::int64_t y = static_cast<std::int64_t>(label.anchorY) + offset.y + delta.y;
    // y grows downwards, so subtracting lifts the label: 10 units if it is upright, 5 if it lies
    // horizontally. The raise belongs to the drawing and is not part of the offset that
    // commitLabels stores.
    if (label.kind == kLabelKindConnection) y -= label.upright ? kUprightLabelRaise : kHorizontalLabelRaise;
    const DevicePoint at =
        toDevice(context, static_cast<double>(label.anchorX) + offset.x + delta.x, static_cast<double>(y));
    // Placed as the sheet draws it: a horizontal connection label stands on
    // its point, every other label hangs from it.
    const bool standing = label.kind == kLabelKindConnection && !label.upright;
    const std::uint8_t flags = kTextDesignation | (standing ? kTextBottom : 0);
    // The angle is in tenths of a degree, so 900 is a quarter turn. y is passed before x in this
    // call.
    DrawRotatedText(reference, &canvas, label.text.c_str(), flags, label.upright ? 900 : 0, alignment, 0, 0,
                    labelSize(model.currentInstallation, label.kind), at.y, at.x, 0, context.scale);
  }
  const std::int32_t anchorX = handle.anchorX != nullptr ? *handle.anchorX : 0;
  const std::int32_t anchorY = handle.anchorY != nullptr ? *handle.anchorY : 0;
  // The snap point is the dragged label's new place without the raise of connection labels. It is
  // clamped because an anchor, an offset and a delta are added up.
  s.SnapX = clampToInt(static_cast<std::int64_t>(anchorX) + dragged.x + delta.x);
  s.SnapY = clampToInt(static_cast<std::int64_t>(anchorY) + dragged.y + delta.y);
}

namespace {

// The page offset of an element on a symbol-editing sheet whose page tabs
// show a page above 0.
ModelPoint pageOffset(SheetEditor& editor, const GraphElementStored& element) {
  const EditorState& model = editor.model();
  const int page = editor.surface().symbolPage();
  // Everywhere else the offset is zero. On a symbol-editing sheet, page 2 with a page step of 40
  // gives 80. The offset serves the display: the commits add the bare delta to the stored points,
  // so it must not slip into them.
  if (model.currentSheet == nullptr || model.currentSheet->kind != SheetKind::SymbolEditing ||
      !editor.surface().symbolPagesShown() || page <= 0) {
    return ModelPoint{};
  }
  return ModelPoint{page * element.pageStepX, page * element.pageStepY};
}

}  // namespace

void DragMode::previewVertex(ModelPoint delta) {
  SheetEditor& editor = m_editor;
  SheetEditorState& s = editor.editorState();
  auto* node = static_cast<GraphListNode*>(editor.model().selection.object);
  if (node == nullptr || node->element == nullptr) return;
  const int vertex = s.graphHit.handleIndex;
  // The drag is tried out on a clone. The stored element keeps its points until commitVertex,
  // which is why each preview can apply the full delta again to unmoved points.
  GraphElement moved = node->element->clone();
  dragVertex(moved, vertex, delta);
  const ModelPoint offset = pageOffset(editor, moved);
  // A null field means a handle above 3; the element is then drawn unmoved and no preview point is
  // set. Inside the block the index is 0 to 3 and fits the point array.
  if (const std::int32_t* field = vertexField(moved, vertex); field != nullptr) {
    const ModelPoint at{clampToInt(static_cast<std::int64_t>(field[0]) + offset.x),
                        clampToInt(static_cast<std::int64_t>(field[1]) + offset.y)};
    s.PreviewPoints[static_cast<std::size_t>(vertex)] = editor.toPixel(at.x, at.y);
    s.SnapX = at.x;
    s.SnapY = at.y;
  }
  // Dragging one corner of a turned text can shift the other stored corner too, so both preview
  // points are renewed, not just the one set above.
  if (turnedText(moved)) {
    s.PreviewPoints[0] = editor.toPixel(moved.x1 + offset.x, moved.y1 + offset.y);
    s.PreviewPoints[1] = editor.toPixel(moved.x2 + offset.x, moved.y2 + offset.y);
  }
  RenderContext context = previewContext(editor);
  Canvas& canvas = editor.surface().previewCanvas();
  canvas.pen().setColor(kPreviewBlue);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.brush().setStyle(BrushStyle::Clear);
  DrawGraphElements(elementServices(editor), &context, &moved, 1, DrawMode::FreeGraphics, offset.x, offset.y, {}, false,
                    0, 1.0F, moved.page);
}

void DragMode::computeResizeFactors(ModelPoint delta) {
  SheetEditorState& s = m_editor.editorState();
  const SelectionState& selection = m_editor.model().selection;
  // A side of 0, as with a single horizontal line, has no ratio and keeps the factor 1. A side of
  // 200 pulled in by 50 gives 0.75; pulled in by 300 it would turn negative and is held at 0, so
  // the selection shrinks but is not mirrored.
  const auto factor = [](std::int64_t side, std::int64_t change) {
    if (side == 0) return 1.0F;
    const float value = static_cast<float>(static_cast<double>(side + change) / static_cast<double>(side));
    return value < 0.0F ? 0.0F : value;
  };
  s.ResizeFactorX = factor(static_cast<std::int64_t>(selection.maxX) - selection.minX, delta.x);
  s.ResizeFactorY = factor(static_cast<std::int64_t>(selection.maxY) - selection.minY, delta.y);
  // Factors of 1.5 and 0.8 both become 0.8. A placed symbol has one scale for both directions, and
  // commitResize multiplies it by the horizontal factor alone, which is right because the two are
  // equal here. Graphics selected together with a symbol are scaled by the same factor.
  if (selection.placedSymbols > 0) {
    // Symbols keep their proportions.
    const float smaller = std::min(s.ResizeFactorX, s.ResizeFactorY);
    s.ResizeFactorX = smaller;
    s.ResizeFactorY = smaller;
  }
}

void DragMode::previewResize(ModelPoint delta) {
  SheetEditor& editor = m_editor;
  const SelectionState& selection = editor.model().selection;
  // Has to run before previewSelection, which reads the factors from the editor state instead of
  // taking them as arguments.
  computeResizeFactors(delta);
  const DevicePoint nearCorner =
      editor.toPixel(selection.minX - kResizeFrameMargin, selection.minY - kResizeFrameMargin);
  // The far corner follows the mouse delta, not the factors, so with symbols in the selection the
  // frame may be larger than the drawn contents. It is kept from crossing the near corner, just as
  // the factors stop at 0.
  DevicePoint farCorner =
      editor.toPixel(clampToInt(static_cast<std::int64_t>(selection.maxX) + delta.x + kResizeFrameMargin),
                     clampToInt(static_cast<std::int64_t>(selection.maxY) + delta.y + kResizeFrameMargin));
  farCorner.x = std::max(farCorner.x, nearCorner.x);
  farCorner.y = std::max(farCorner.y, nearCorner.y);
  Canvas& canvas = editor.surface().previewCanvas();
  canvas.pen().setColor(kFrameBlue);
  canvas.pen().setStyle(PenStyle::Dot);
  canvas.pen().setWidth(1);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.rectangle(nearCorner.x, nearCorner.y, farCorner.x, farCorner.y);
  canvas.pen().setStyle(PenStyle::Solid);
  // The delta is zero because the shift comes from scaling each object's distance to the top left
  // corner of the box.
  previewSelection(ModelPoint{}, true);
}

void DragMode::previewSelection(ModelPoint delta, bool resize) {
  SheetEditor& editor = m_editor;
  const SheetEditorState& s = editor.editorState();
  EditorState& model = editor.model();
  Blattdefinition* sheet = model.currentSheet;
  if (sheet == nullptr) return;
  const SelectionState& selection = model.selection;
  RenderContext context = previewContext(editor);
  const ElementDrawServices services = elementServices(editor);
  Canvas& canvas = editor.surface().previewCanvas();
  const float factorX = resize ? s.ResizeFactorX : 1.0F;
  const float factorY = resize ? s.ResizeFactorY : 1.0F;
  // A point's shift when the selection is scaled about the box corner.
  const auto scaledShift = [&](std::int32_t x, std::int32_t y) {
    // With the box starting at 100, a point at 300 and a factor of 1.5, the shift is 200 * 1.5 -
    // 200 = 100. A point on the left or top edge does not move. Outside a resize the shift is zero
    // and the delta alone counts.
    if (!resize) return ModelPoint{};
    const double fromLeft = static_cast<double>(x) - selection.minX;
    const double fromTop = static_cast<double>(y) - selection.minY;
    return ModelPoint{static_cast<std::int32_t>(fromLeft * factorX - fromLeft),
                      static_cast<std::int32_t>(fromTop * factorY - fromTop)};
  };
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0) continue;
    const Symboldefinition* definition = definitionOf(model, *placed);
    if (definition == nullptr || definition->drawing == nullptr) continue;
    const ModelPoint shift = scaledShift(placed->x, placed->y);
    // The context wants a pointer to a non-const definition, hence the cast. Symbol, placement and
    // options are set again for each symbol before it is drawn.
    context.symbol = const_cast<Symboldefinition*>(definition);
    context.placedSymbol = placed;
    context.options = static_cast<std::int32_t>(placed->options);
    canvas.pen().setColor(kPreviewBlue);
    const GraphDaten& drawing = *definition->drawing;
    DrawGraphElements(services, &context, drawing.elements.data(), static_cast<int>(drawing.elementCount()),
                      DrawMode::Symbol, clampToInt(static_cast<std::int64_t>(placed->x) + delta.x + shift.x),
                      clampToInt(static_cast<std::int64_t>(placed->y) + delta.y + shift.y),
                      ElementSource::ofDrawing(&drawing), false, placed->transform, placed->scale * factorX,
                      placed->page);
  }
  // These fields still describe the last symbol drawn. The free graphics below would otherwise be
  // drawn as if they belonged to it.
  context.symbol = nullptr;
  context.placedSymbol = nullptr;
  context.options = 0;
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->selected == 0 || node->element == nullptr) continue;
    GraphElement moved = node->element->clone();
    if (resize) {
      // Works on the clone, without an undo history. commitResize calls the same function on the
      // stored element and passes the history.
      ScaleGraphElement(&moved, selection.minX, selection.minY, factorX, factorY, nullptr, false);
    } else {
      shiftElement(moved, delta.x, delta.y);
    }
    canvas.pen().setColor(kPreviewBlue);
    const ModelPoint offset = pageOffset(editor, moved);
    DrawGraphElements(services, &context, &moved, 1, DrawMode::FreeGraphics, offset.x, offset.y, {}, false, 0, 1.0F,
                      moved.page);
  }
  // Pen and brush are set afresh because drawing the elements above may have left them in another
  // style or width.
  canvas.pen().setColor(kPreviewBlue);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(1);
  canvas.brush().setColor(kPreviewBlue);
  for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    // Contact mirrors are left out here, in the label drag and in the copy alike.
    if (object->selected == 0 || object->type == SheetObjectType::ContactMirror) continue;
    const ModelPoint shift = scaledShift(object->x, object->y);
    const std::int32_t x = clampToInt(static_cast<std::int64_t>(object->x) + delta.x + shift.x);
    const std::int32_t y = clampToInt(static_cast<std::int64_t>(object->y) + delta.y + shift.y);
    if (object->type == SheetObjectType::TerminalPoint) {
      canvas.brush().setStyle(BrushStyle::Clear);
      const DevicePoint a = editor.toPixel(x - kTerminalRadius, y - kTerminalRadius);
      const DevicePoint b = editor.toPixel(x + kTerminalRadius, y + kTerminalRadius);
      canvas.ellipse(DeviceRect{a.x, a.y, b.x, b.y});
    } else if (object->type == SheetObjectType::CrossReference) {
      canvas.brush().setStyle(BrushStyle::Solid);
      // The base of the triangle is centred on the object's point and the tip lies 24 units to the
      // side: to the left for a non-zero direction, to the right for 0.
      const std::int32_t tip = object->crossReference.direction != 0 ? x - kMarkerLength : x + kMarkerLength;
      const std::array<DevicePoint, 3> triangle = {editor.toPixel(x, y - kMarkerLength / 2), editor.toPixel(tip, y),
                                                   editor.toPixel(x, y + kMarkerLength / 2)};
      canvas.polygon(triangle);
    } else if (object->type == SheetObjectType::BusbarPoint) {
      // The shown line is cut to the drawing area less 80 units at either side. If the point lies
      // so far right that the right end falls before the left one, the line shrinks to a point
      // instead of running backwards.
      const std::int32_t left = std::max(x, model.DrawingLeft + kBusbarInset);
      const std::int32_t right =
          std::min(clampToInt(static_cast<std::int64_t>(x) + object->busbar.length), model.DrawingRight - kBusbarInset);
      const DevicePoint a = editor.toPixel(left, y);
      const DevicePoint b = editor.toPixel(std::max(left, right), y);
      canvas.moveTo(a.x, a.y);
      canvas.lineTo(b.x, b.y);
    }
  }
  canvas.brush().setStyle(BrushStyle::Clear);
  // Connections are not scaled with the selection; commitResize invalidates the routes at the
  // resized symbols instead. So there is no connection shape to show during a resize. A connection
  // whose wire is not found is drawn with the pen key 0.
  if (!resize) {
    const TextCodeServices codes{model, nullptr};
    const ConnectionDrawServices connectionServices{codes, services.textReference};
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      if (connection->selected == 0) continue;
      const Leitungsdefinition* wire = model.FindLeitung(connection->wireKey);
      DrawConnection(connectionServices, &context, connection, 0, nullptr, wire != nullptr ? wire->penKey : 0, delta.x,
                     delta.y, true, context.scale, context.originX, context.originY);
    }
  }
  if (selection.kind == HoverKinds::PlacedSymbol && selection.object != nullptr) {
    const auto* placed = static_cast<const SymbolListendefinition*>(selection.object);
    SheetEditorState& state = editor.editorState();
    state.SnapX = clampToInt(static_cast<std::int64_t>(placed->x) + delta.x);
    state.SnapY = clampToInt(static_cast<std::int64_t>(placed->y) + delta.y);
  }
}

// A single symbol copied with the right button: the connection under its
// moved place, into which the copy is spliced at the release.
void DragMode::previewSpliceTarget(const EditorEvent& event, ModelPoint delta) {
  SheetEditor& editor = m_editor;
  EditorState& model = editor.model();
  const SelectionState& selection = model.selection;
  // Splicing makes sense for exactly one symbol. commitCopy depends on that: it splices the first
  // copy in its list, which is then the only one.
  if (selection.placedSymbols != 1 || selection.graphics != 0 || selection.connections != 0 ||
      selection.sheetObjects != 0) {
    return;
  }
  SymbolListendefinition* placed = nullptr;
  for (SymbolListendefinition* entry = model.currentSheet->placedSymbols; entry != nullptr; entry = entry->next) {
    if (entry->selected != 0) placed = entry;
  }
  if (placed == nullptr) return;
  ModelPoint at{clampToInt(static_cast<std::int64_t>(placed->x) + delta.x),
                clampToInt(static_cast<std::int64_t>(placed->y) + delta.y)};
  // The bounds are relative to the symbol's own point, so they are added to its moved place. The
  // corners are compared by minimum and maximum, so the test holds whichever of them comes first.
  // The mouse must be over the box; otherwise no target is looked for.
  const DevicePoint a = editor.toPixel(at.x + placed->bounds[0], at.y + placed->bounds[1]);
  const DevicePoint b = editor.toPixel(at.x + placed->bounds[2], at.y + placed->bounds[3]);
  if (event.x < std::min(a.x, b.x) || event.x > std::max(a.x, b.x) || event.y < std::min(a.y, b.y) ||
      event.y > std::max(a.y, b.y)) {
    return;
  }
  // The search below reports through the model's hover and may overwrite the label handle, so both
  // are kept. The handle is put back in either case, the hover after a miss; after a hit the found
  // connection stays hovered.
  const HoverState saved = model.hover;
  const LabelReference savedHandle = model.labelHandle;
  const DevicePoint pixel = editor.toPixel(at.x, at.y);
  ConnectionHoverServices services{
      model, editor.surface().measureCanvas(), {}, model.labelHandle, editor.elementHitTest()};
  const ViewMapping view = editor.surface().mapping();
  services.view = SheetViewMapping{view.zoom, view.scrollX, view.scrollY, view.originX, view.originY};
  const bool hit = FindConnectionAt(services, pixel.x, pixel.y, &at);
  model.labelHandle = savedHandle;
  if (hit && model.hover.kind == HoverKinds::Connection && model.hover.object != nullptr) {
    m_draft.spliceTarget = static_cast<Verbindungsdefinition*>(model.hover.object);
    // `at` was handed to the search by address, so this is the point as the search left it, not
    // necessarily the symbol's moved place.
    m_draft.splicePoint = at;
    SheetEditorState& s = editor.editorState();
    s.SnapX = at.x;
    s.SnapY = at.y;
  } else {
    model.hover = saved;
  }
}

// --- release ---

// Runs inside the release's change set (SheetEditor::PaintBox1MouseUp):
// whichever commit runs is that one step and opens none of its own.
void DragMode::release(const EditorEvent& event) {
  SheetEditor& editor = m_editor;
  EditorState& model = editor.model();
  const SelectionState& selection = model.selection;
  // The commits read the current sheet and the undo history without testing them; this is the test
  // they rely on. A press that never became a drag ends here too.
  if (!m_draft.begun || model.currentSheet == nullptr || model.undoHistory == nullptr) {
    m_draft = Draft{};
    return;
  }
  const ModelPoint delta = deltaAt(event);
  if (selection.kind == HoverKinds::Label) {
    commitLabels(event, delta);
  } else if (segmentDrag()) {
    commitSegment(delta);
  } else if (selection.kind == HoverKinds::ResizeHandle) {
    // The preview follows any button, but just the left one resizes. Another button wipes the
    // preview and leaves the records as they were. The factors are worked out again because the
    // delta may have changed since the last preview.
    if (m_draft.button == kLeftButton) {
      computeResizeFactors(delta);
      commitResize();
    } else {
      editor.clearPreviewLayer();
    }
  } else if (selection.kind != HoverKinds::None &&
             (selection.placedSymbols > 0 || selection.graphics > 0 || selection.sheetObjects > 0)) {
    // The button is tested before the vertex case, so a right drag copies the selection even if it
    // started on a handle. A selection of connections alone does not get this far and just loses
    // its preview.
    if (m_draft.button == kRightButton) {
      commitCopy(delta);
    } else if (m_draft.button != kLeftButton) {
      editor.clearPreviewLayer();  // a middle drag neither moves nor copies
    } else if (vertexDrag()) {
      commitVertex(delta);
    } else {
      commitMove(delta);
    }
  } else {
    editor.clearPreviewLayer();
  }
  SheetEditorState& s = editor.editorState();
  // Reset after the commit, since commitResize takes its factors from these two fields.
  s.ResizeFactorX = 1.0F;
  s.ResizeFactorY = 1.0F;
  m_draft = Draft{};
}

void DragMode::commitLabels(const EditorEvent& event, ModelPoint delta) {
  EditorState& model = m_editor.model();
  TUndo& undo = *model.undoHistory;
  const LabelReference& handle = model.labelHandle;
  const bool ownerSelected = handle.ownerSelected != nullptr && *handle.ownerSelected != 0;
  // Read once before the loop, because the loop also writes the dragged label's own offset. With
  // an offset of 20 and a delta of 5, the labels aligned with Alt go to 25; reading the handle
  // again after the first write would send the following ones to 30.
  const ModelPoint dragged = draggedOffset(handle);
  for (const DraggedLabel& label : labelsToMove(model)) {
    const bool aligned = ownerSelected && event.alt;
    if (aligned && label.alignment != nullptr) undo.SetByte22(label.alignment, handle.alignment);
    const ModelPoint offset = aligned ? dragged : ModelPoint{*label.offsetX, *label.offsetY};
    undo.SetInt(label.offsetX, clampToInt(static_cast<std::int64_t>(offset.x) + delta.x));
    undo.SetInt(label.offsetY, clampToInt(static_cast<std::int64_t>(offset.y) + delta.y));
  }
  if (ownerSelected && model.currentInstallation != nullptr) {
    model.currentInstallation->listFlags |= kListFlagListsStale;
  }
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

void DragMode::commitSegment(ModelPoint delta) {
  EditorState& model = m_editor.model();
  TUndo& undo = *model.undoHistory;
  auto* connection = static_cast<Verbindungsdefinition*>(model.selection.object);
  const std::int32_t segment = model.selection.part.number;
  ModelPoint applied{};
  // Copied before the drag call below changes the route; afterwards the old points could no longer
  // be handed to the undo history.
  const std::vector<VerbindungspunktStored> before =
      connection != nullptr ? routeCoordinates(*connection) : std::vector<VerbindungspunktStored>();
  // The shift recorded is the one the call reports in `applied`, not the delta asked for, so undo
  // takes back what really happened. If the call refuses, neither a route state nor a shift is
  // recorded and no rerouting is requested.
  if (DragConnectionSegment(model, connection, segment, false, delta.y, delta.x, nullptr, &applied)) {
    undo.SetRouteState(&connection->routeState, RouteState::HandRouteMoved);
    undo.RecordShift(connection, segment, applied.x, applied.y, before);
    MarkForReroute(model, nullptr, nullptr);
  }
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

void DragMode::commitMove(ModelPoint delta) {
  EditorState& model = m_editor.model();
  // A drag can snap back to zero after it has begun. It then changes no record, and automatic
  // connecting does not run either.
  if (delta.x == 0 && delta.y == 0) {
    m_editor.clearPreviewLayer();
    return;
  }
  // Moving comes first: AutoConnect has to find the symbols and objects at their new places.
  MoveSelection(model, delta.x, delta.y);
  AutoConnectSwitches switches;
  switches.buttonDown = m_editor.surface().buttonDown(SurfaceButton::AutoVerb);
  switches.keyAHeld = m_editor.editorState().KeyAHeld;
  AutoConnect(model, switches, 0, nullptr, false, nullptr, false);
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

void DragMode::commitVertex(ModelPoint delta) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  TUndo& undo = *model.undoHistory;
  auto* node = static_cast<GraphListNode*>(model.selection.object);
  GraphElement* element = node != nullptr ? node->element.get() : nullptr;
  const int vertex = s.graphHit.handleIndex;
  if (element != nullptr && vertex <= 3) {
    // The new points are worked out on a copy and then written through the undo history, so the
    // stored element is not changed behind its back.
    GraphElementStored moved = *element;
    dragVertex(moved, vertex, delta);
    // The corners of a turned text come back in order already, so they are stored as they are and
    // skip the ordering below, which knows nothing of the turn.
    if (turnedText(*element) && vertex <= 1) {
      undo.SetPoint(&element->x1, moved.x1, moved.y1);
      undo.SetPoint(&element->x2, moved.x2, moved.y2);
    } else {
      std::int32_t* field = vertexField(*element, vertex);
      const std::int32_t* movedField = vertexField(moved, vertex);
      undo.SetPoint(field, movedField[0], movedField[1]);
      if (element->kind < ElementKind::Text) {
        // Copied from the element after its vertex was written, so the side flags are derived from
        // the new shape, not from the one before the drag.
        GraphElementStored flags = *element;
        const std::uint8_t sides = SetCurveSideFlags(&flags, false);
        std::int32_t word = 0;
        std::memcpy(&word, &element->shape.sides, sizeof word);
        // The history stores whole integers, so the four bytes starting at `sides` are read as one
        // word and just the lowest four bits are exchanged: 0x35 with new sides 0x0A becomes 0x3A.
        // The remaining bits belong to other data and must survive. An unchanged word leaves no
        // entry.
        const std::int32_t newWord = (word & ~0x0F) | sides;
        if (newWord != word) undo.SetInt(reinterpret_cast<std::int32_t*>(&element->shape.sides), newWord);
      }
      const std::uint8_t kind = element->kind;
      // These kinds are held as a box between two corners, and a vertex may have been pulled past
      // the opposite one. Both points are recorded a second time if NormalizeRect reports a
      // change; kinds outside this test keep the order of their points.
      if (kind == ElementKind::Ellipse || kind == ElementKind::Text || kind >= ElementKind::Textbox) {
        ModelPoint first{element->x1, element->y1};
        ModelPoint second{element->x2, element->y2};
        if (NormalizeRect(first, second)) {
          undo.SetPoint(&element->x1, first.x, first.y);
          undo.SetPoint(&element->x2, second.x, second.y);
        }
      }
    }
  }
  if (model.updateSelectionBounds) model.updateSelectionBounds();
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
  // Ends the vertex mode: vertexDrag asks for a non-zero count, so the next drag moves the element
  // as a whole until it is clicked again.
  s.ClickCount = 0;
}

void DragMode::commitResize() {
  const SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  SelectionState& selection = model.selection;
  TUndo& undo = *model.undoHistory;
  Blattdefinition* sheet = model.currentSheet;
  const float factorX = s.ResizeFactorX;
  const float factorY = s.ResizeFactorY;
  // The top left corner of the box is the fixed point of the scaling. It is read before the loops
  // and does not change, which is why just maxX and maxY are adjusted at the end.
  const std::int32_t left = selection.minX;
  const std::int32_t top = selection.minY;
  // A value of 300 with the origin 100 and a factor of 1.5 goes to 300 + 300 - 100 = 500 less the
  // old distance counted once, that is 400. The result is cut to whole units once, after the sum.
  const auto scaled = [](std::int32_t value, std::int32_t origin, float factor) {
    const double from = static_cast<double>(value) - origin;
    return clampToInt(static_cast<std::int64_t>(value + from * factor - from));
  };
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0) continue;
    // Undo and redo work the stored box out anew from the scale they give back.
    undo.SetFloat(&placed->scale, UndoNotify::PlacedSymbolBox, placed->scale * factorX);
    undo.SetInt(&placed->x, scaled(placed->x, left, factorX));
    undo.SetInt(&placed->y, scaled(placed->y, top, factorY));
    // Called after scale and position have been written, as the box depends on the new scale.
    if (model.updatePlacedSymbolBox) model.updatePlacedSymbolBox(placed);
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      // The pins of a scaled symbol lie elsewhere, so the routes that end on them no longer fit.
      // Both ends are tested, since the symbol may stand at either. The route is dropped through
      // the undo history, so undoing the resize covers it too.
      const bool atPin = (connection->end1Kind == EndKind::Pin && connection->end1Target == placed->objectId) ||
                         (connection->end2Kind == EndKind::Pin && connection->end2Target == placed->objectId);
      if (atPin) undo.InvalidateRoute(*connection);
    }
  }
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->selected == 0 || node->element == nullptr) continue;
    ScaleGraphElement(node->element.get(), left, top, factorX, factorY, &undo, true);
  }
  // The marks have not changed, so the box is scaled along instead of being gathered again: from
  // 100 to 300 with a factor of 1.5 it reaches to 400.
  selection.maxX = clampToInt(static_cast<std::int64_t>(left + (static_cast<double>(selection.maxX) - left) * factorX));
  selection.maxY = clampToInt(static_cast<std::int64_t>(top + (static_cast<double>(selection.maxY) - top) * factorY));
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

// --- the copy with the right button ---

namespace {

void copyParameterValues(const Parameterwertdefinition* source, Parameterwertdefinition** target) {
  Parameterwertdefinition* last = nullptr;
  for (; source != nullptr; source = source->next) {
    // The entry just added serves as the place to append the next one. That keeps the order of the
    // source and spares a walk from the head for each value.
    last = AddParameterwert(last != nullptr ? &last->next : target, source->number, source->value.c_str());
  }
}

std::unique_ptr<TextField> copyOptionalText(const std::unique_ptr<TextField>& source) {
  // A missing text stays missing, while a field without content becomes an empty field; the two
  // states are kept apart in the copy.
  if (source == nullptr) return nullptr;
  auto copy = std::make_unique<TextField>();
  if (source->text != nullptr) SetTextField(copy.get(), source->c_str());
  return copy;
}

}  // namespace

void DragMode::commitCopy(ModelPoint delta) {
  SheetEditor& editor = m_editor;
  EditorState& model = editor.model();
  Blattdefinition* sheet = model.currentSheet;
  TUndo& undo = *model.undoHistory;
  // A copy with a zero delta would lie exactly on its source and be hard to notice, so none is
  // made.
  if (delta.x == 0 && delta.y == 0) {
    editor.clearPreviewLayer();
    return;
  }
  // The sources first: the copies join the same lists.
  std::vector<SymbolListendefinition*> symbols;
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected != 0) symbols.push_back(placed);
  }
  std::vector<GraphListNode*> graphics;
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->selected != 0 && node->element != nullptr) graphics.push_back(node);
  }
  std::vector<Blattobjekt*> objects;
  for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->selected != 0 && object->type != SheetObjectType::ContactMirror) objects.push_back(object);
  }
  std::vector<Verbindungsdefinition*> connections;
  for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
    if (connection->selected != 0) connections.push_back(connection);
  }
  // Takes the copy of the object the selection points at, whichever of the four lists it is in, so
  // that the selection can pass to the copy at the end.
  void* selectionCopy = nullptr;

  std::vector<SymbolListendefinition*> symbolCopies;
  for (SymbolListendefinition* source : symbols) {
    SymbolListendefinition* copy = model.NewPlacedSymbol(model.project.get(), sheet, false, source->symbolId);
    if (copy == nullptr) continue;
    // Assigns the stored part of the record alone. Texts, lists and the owner reference are held
    // by pointer and are copied one by one below. This line has to precede the new position, which
    // it would otherwise overwrite, and it also brings over the source's ids, which RenewPastedIds
    // replaces later.
    static_cast<SymbolListendefinitionStored&>(*copy) = static_cast<const SymbolListendefinitionStored&>(*source);
    copy->x = clampToInt(static_cast<std::int64_t>(source->x) + delta.x);
    copy->y = clampToInt(static_cast<std::int64_t>(source->y) + delta.y);
    if (source->title.text != nullptr) SetTextField(&copy->title, source->title.c_str());
    if (source->value.text != nullptr) SetTextField(&copy->value, source->value.c_str());
    model.CopyAlternativtexte(source->altTexts, &copy->altTexts);
    if (source->owner != nullptr) copy->owner = std::make_unique<ObjectRef>(*source->owner);
    copyParameterValues(source->parameterValues, &copy->parameterValues);
    copy->function = copyOptionalText(source->function);
    CopyBauteilIds(source->idLinks, &copy->idLinks);
    copy->selected = 1;
    // The mark passes from source to copy, so the copies are selected afterwards. A source whose
    // copy could not be made is skipped above and keeps its mark.
    source->selected = 0;
    if (source == model.selection.object) selectionCopy = copy;
    symbolCopies.push_back(copy);
  }
  if (!symbols.empty() && model.currentInstallation != nullptr) {
    model.currentInstallation->listFlags |= kListFlagListsStale;
  }

  DrawingState& drawing = model.drawing;
  for (GraphListNode* source : graphics) {
    const std::uint8_t kind = source->element->kind;
    // Kinds in this range are not copied; their sources stay selected.
    if (kind >= ElementKind::Referenz && kind <= ElementKind::Wertposition) continue;
    // New elements go into the empty node at the end of the list. The pointer is kept in `node`
    // because FillEmptyNode is given drawing.node itself, and the mark and the undo entry are
    // meant for the node just filled.
    GraphListNode* node = drawing.node;
    // Without an empty end node the element is left out.
    if (node == nullptr || node->element != nullptr) continue;
    auto element = std::make_unique<GraphElement>(source->element->clone());
    shiftElement(*element, delta.x, delta.y);
    // The two counters run differently: the text takes the present value and then raises it, the
    // pin raises it first. From 7, a text gets 7 and a pin gets 8, and both counters stand at 8.
    // Sharing a number with the source would make the two indistinguishable.
    if (kind == ElementKind::Text) element->text.textNumber = drawing.textCounter++;
    if (kind == ElementKind::Tabelle) element->tableData.reset();
    if (kind == ElementKind::Kontakt) element->contact.pinNumber = ++drawing.pinCounter;
    FillEmptyNode(drawing.node, std::move(element));
    node->selected = 1;
    undo.RecordInsertDelete(node, false);
    source->selected = 0;
    if (source == model.selection.object) selectionCopy = node;
  }

  std::vector<Blattobjekt*> objectCopies;
  for (Blattobjekt* source : objects) {
    Blattobjekt* copy = model.NewBlattobjekt(sheet, source->type, false, nullptr);
    if (copy == nullptr) continue;
    static_cast<BlattobjektStored&>(*copy) = static_cast<const BlattobjektStored&>(*source);
    copy->x = clampToInt(static_cast<std::int64_t>(source->x) + delta.x);
    copy->y = clampToInt(static_cast<std::int64_t>(source->y) + delta.y);
    if (source->label.text != nullptr) SetTextField(&copy->label, source->label.c_str());
    // The link was copied with the stored part. It is cut here, so that the copied marker does not
    // claim the partner that belongs to its source.
    if (copy->type == SheetObjectType::CrossReference) {
      copy->crossReference.targetInstallationId = 0;
      copy->crossReference.targetSheetId = 0;
      copy->crossReference.targetMarkerId = 0;
      copy->crossReference.linked = 0;
    }
    if (copy->type == SheetObjectType::TerminalPoint) {
      copy->function = copyOptionalText(source->function);
      CopyBauteilIds(source->idLinks, &copy->idLinks);
    }
    copy->selected = 1;
    source->selected = 0;
    if (source == model.selection.object) selectionCopy = copy;
    objectCopies.push_back(copy);
  }

  std::vector<Verbindungsdefinition*> connectionCopies;
  for (Verbindungsdefinition* source : connections) {
    Verbindungsdefinition* copy = model.NewVerbindung(&sheet->connections, false, nullptr);
    if (copy == nullptr) continue;
    static_cast<VerbindungsdefinitionStored&>(*copy) = static_cast<const VerbindungsdefinitionStored&>(*source);
    // The route points are shifted while they are copied; y is passed before x.
    CopyPointList(&copy->routePoints, source->routePoints, INT_MAX, delta.y, delta.x);
    if (source->label != nullptr) {
      copy->label = std::make_unique<Bezeichnungsdefinition>();
      static_cast<BezeichnungsdefinitionStored&>(*copy->label) =
          static_cast<const BezeichnungsdefinitionStored&>(*source->label);
      // The label owns its text through a unique pointer, so the copy needs a buffer of its own.
      // The size includes the closing zero, which the copy takes along.
      if (source->label->text != nullptr) {
        const std::size_t size = std::strlen(source->label->text.get()) + 1;
        copy->label->text = std::make_unique<char[]>(size);
        std::memcpy(copy->label->text.get(), source->label->text.get(), size);
      }
    }
    // Routed states are set back because the copied connection lies in a new place: an automatic
    // route is to be worked out anew, a route drawn by hand counts as moved. Other states are
    // taken over unchanged.
    if (copy->routeState == RouteState::RoutedAutomatically) copy->routeState = RouteState::RouteAnew;
    if (copy->routeState == RouteState::RoutedByHand) copy->routeState = RouteState::HandRouteMoved;
    copy->selected = 1;
    source->selected = 0;
    if (source == model.selection.object) selectionCopy = copy;
    connectionCopies.push_back(copy);
  }

  // Runs once the copies of symbols, objects and connections all exist: connections name their
  // ends by object id, so the new ids have to be matched across the three lists.
  RenewPastedIds(model, symbolCopies, connectionCopies, objectCopies);
  if (selectionCopy != nullptr) model.selection.object = selectionCopy;
  // The marks were set directly on the records, past MarkSelection, so the counts are taken anew
  // before anything goes by them.
  model.RecountSelection(sheet);

  if (!symbols.empty() || !objects.empty()) {
    // The target comes from the last preview. A spliced copy is wired by the insertion and does
    // not go through AutoConnect; copies without a target do. If neither symbols nor sheet objects
    // were selected, both are skipped.
    if (m_draft.spliceTarget != nullptr && !symbolCopies.empty()) {
      InsertSymbolIntoConnections(model, m_draft.spliceTarget, symbolCopies.front(), nullptr, m_draft.splicePoint.y,
                                  m_draft.splicePoint.x, kSpliceSymbol);
    } else {
      AutoConnectSwitches switches;
      switches.buttonDown = editor.surface().buttonDown(SurfaceButton::AutoVerb);
      switches.keyAHeld = editor.editorState().KeyAHeld;
      AutoConnect(model, switches, 0, nullptr, true, nullptr, false);
    }
  }
  if (model.updateSelectionBounds) model.updateSelectionBounds();
  editor.clearPreviewLayer();
  editor.surface().repaint();
}

}  // namespace kd
