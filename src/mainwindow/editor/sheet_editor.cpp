// The sheet editor's state, tools, snapping and event dispatch; see
// sheet_editor.h. The hover test, status texts and cursor are in
// sheet_hover.cpp; the select and construction modes in sheet_modes.cpp.
#include "mainwindow/editor/sheet_editor.h"

#include <cstdlib>

#include "geometry/graph_element_hit_test.h"
#include "mainwindow/editor/sheet_drag.h"
#include "mainwindow/editor/sheet_modes.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/qt/canvas.h"

namespace kd {

namespace {

constexpr std::int32_t kRasterSteps[20] = {1, 10, 25, 35, 50, 70, 100, 140, 1,   1,
                                           1, 2,  5,  10, 25, 35, 50,  70,  100, 140};

// The current-path raster of type 1: step and offset, or step 0 when the
// sheet has no current paths (or the paper leaves no room for them).
struct PathRaster {
  std::int64_t step = 0;
  std::int64_t offset = 0;
};

PathRaster pathRasterOf(const Anlagendefinition* installation, const Blattdefinition* sheet) {
  PathRaster raster;
  if (installation == nullptr || sheet == nullptr) return raster;
  const std::int64_t paths = sheet->currentPathCount == -1 ? installation->currentPathCount : sheet->currentPathCount;
  if (paths <= 0) return raster;
  if (sheet->isPortrait()) {
    raster.step =
        (static_cast<std::int64_t>(installation->paperWidth) - installation->marginLeft - installation->marginRight) /
        paths;
    raster.offset = installation->marginLeft;
  } else {
    raster.step =
        (static_cast<std::int64_t>(installation->paperHeight) - installation->marginBottom - installation->marginTop) /
        paths;
    raster.offset = installation->marginBottom;
  }
  if (raster.step <= 0) raster = PathRaster{};
  return raster;
}

}  // namespace

int ConstructionClicks(std::uint8_t toolMode) {
  switch (toolMode) {
    case Tool::Linie:
    case Tool::Kreis:
    case Tool::Kontakt:
    case Tool::Textbox:
    case Tool::Bild:
    case Tool::Tabelle:
      return 2;
    case Tool::Dreieck:
      return 3;
    case Tool::Kurve:
    case Tool::Rechteck:
      return 4;
    case Tool::Text:
    case Tool::Referenzpunkt:
      return 1;
    default:
      return 0;
  }
}

std::int32_t RasterSteps(int index) {
  if (index < 0 || index >= 20) return 1;
  return kRasterSteps[index];
}

std::int32_t SnapToGrid(const GridSnapContext& context, std::int32_t value, std::uint8_t type) {
  if ((context.gridIndex == 0 && type != kSnapPathX) || context.noSnap) return value;
  std::int64_t step = 0;
  std::int64_t offset = 0;
  if (context.labelDrag) {
    step = 10;
  } else if (type == kSnapPathX) {
    const PathRaster raster = pathRasterOf(context.installation, context.sheet);
    step = raster.step;
    offset = raster.offset;
  }
  const bool symbolSheet = context.sheet != nullptr && context.sheet->kind == SheetKind::SymbolEditing;
  if (step == 0) step = RasterSteps(context.gridIndex + (symbolSheet ? 10 : 0));
  std::int64_t shift = 0;
  if (context.anchorAtPathOrigin) {
    if (type == kSnapX) shift = context.pathOriginX % step;
    if (type == kSnapY) shift = context.pathOriginY % step;
  }
  std::int64_t v = static_cast<std::int64_t>(value) - shift;
  const std::int64_t centre = offset + step / 2;
  if (type == kSnapPathX) v -= centre;
  const std::int64_t remainder = v % step;
  // More than 49 % of a step away from zero, compared in integers.
  if (100 * std::llabs(remainder) > 49 * step) {
    v = remainder >= 0 ? v + step - remainder : v - step - remainder;
  } else {
    v -= remainder;
  }
  if (type == kSnapPathX) v += centre;
  v += shift;
  return static_cast<std::int32_t>(v);
}

void DrawXorTriangle(Canvas* canvas, const DevicePoint* points, int count) {
  if (canvas == nullptr || points == nullptr || count <= 0) return;
  const Brush savedBrush = canvas->brush();
  canvas->brush().setStyle(BrushStyle::Clear);
  canvas->pen().setStyle(PenStyle::Dot);
  canvas->pen().setMode(PenMode::Not);
  canvas->pen().setWidth(1);
  canvas->moveTo(points[0].x, points[0].y);
  for (int index = 1; index < count; ++index) canvas->lineTo(points[index].x, points[index].y);
  canvas->lineTo(points[0].x, points[0].y);
  canvas->pen().setStyle(PenStyle::Solid);
  canvas->pen().setMode(PenMode::Copy);
  canvas->brush() = savedBrush;
}

SheetEditor::SheetEditor(EditorState& state, SheetViewSurface& surface)
    : m_state(state),
      m_surface(surface),
      m_hitTest(HitTestGraphElement),
      m_selectMode(std::make_unique<SelectMode>(*this)),
      m_constructionMode(std::make_unique<ConstructionMode>(*this)),
      m_connectionMode(std::make_unique<ConnectionMode>(*this)),
      m_dragMode(std::make_unique<DragMode>(*this)) {}

SheetEditor::~SheetEditor() = default;

std::vector<std::string_view> SheetEditor::commandNames() const {
  return {"AuswahlClick",    "GitterClick", "RasterChange", "SizeRahmenClick",
          "KopierenExecute", "CutExecute",  "PasteExecute", "DeleteExecute"};
}

void SheetEditor::bindCommands(CommandBindings& bindings) {
  bindings.bind("AuswahlClick",
                [this](const CommandSender& sender) { AuswahlClick(sender.tag, sender.command == cmd::kZoomTool); });
  bindings.bind("GitterClick", [this](const CommandSender&) { GitterClick(); });
  bindings.bind("RasterChange", [this](const CommandSender&) { RasterChange(); });
  bindings.bind("SizeRahmenClick", [this](const CommandSender&) { SizeRahmenClick(); });
  bindings.bind("KopierenExecute", [this](const CommandSender&) { KopierenExecute(); });
  bindings.bind("CutExecute", [this](const CommandSender&) { CutExecute(); });
  bindings.bind("PasteExecute", [this](const CommandSender&) { PasteExecute(); });
  bindings.bind("DeleteExecute", [this](const CommandSender&) { DeleteExecute(); });
}

bool SheetEditor::hasSheet() const {
  return m_state.currentSheet != nullptr;
}

SheetMode& SheetEditor::currentMode() {
  if (m_s.ToolMode != Tool::Auswahl) return *m_constructionMode;
  if (m_s.ConnectState == 10) return *m_connectionMode;
  return *m_selectMode;
}

void SheetEditor::clearPreviewLayer() {
  m_surface.clearPreview(DeviceRect{0, 0, 1 << 20, 1 << 20});
  m_surface.updateView();
}

DevicePoint SheetEditor::toPixel(std::int32_t x, std::int32_t y) const {
  return m_surface.mapping().map(x, y);
}

int SheetEditor::selectedCount() const {
  const SelectionState& selection = m_state.selection;
  return selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects;
}

void SheetEditor::handle(const EditorEvent& event) {
  switch (event.type) {
    case EditorEventType::Press:
      PaintBox1MouseDown(event);
      break;
    case EditorEventType::Move:
      PaintBox1MouseMove(event);
      break;
    case EditorEventType::Release:
      PaintBox1MouseUp(event);
      break;
    case EditorEventType::DoubleClick:
      PaintBox1DblClick(event);
      break;
    case EditorEventType::KeyDown:
      keyDown(event);
      break;
    case EditorEventType::KeyUp:
      keyUp(event);
      break;
    case EditorEventType::Wheel:
      wheel(event);
      break;
  }
}

// --- tool buttons ---

void SheetEditor::AuswahlClick(std::int32_t tag, bool zoomButton) {
  if (!zoomButton) {
    if (m_surface.buttonDown(SurfaceButton::ToolButton10)) m_surface.setButtonDown(SurfaceButton::ToolButton10, false);
    m_s.ToolMode = static_cast<std::uint8_t>(tag & 0xFF);
  }
  if (m_surface.buttonDown(SurfaceButton::ToolButton10)) setCursorId(CursorIds::Zoom);
  // An element half built by clicks is given up with its tool: its draft and
  // the preview of its sides go too (the preview stayed on the sheet until a
  // zoom). A connection being drawn keeps its own handling.
  const bool halfBuilt = m_s.ClickCount != 0 && m_s.DrawnConnection == nullptr;
  m_s.ClickCount = 0;
  if (halfBuilt) {
    m_constructionMode->cancel();
    clearPreviewLayer();
    m_surface.repaint();
  }
  eraseSnapMark();
}

void SheetEditor::GitterClick() {
  m_surface.repaint();
}

void SheetEditor::RasterChange() {
  if (m_surface.buttonDown(SurfaceButton::Gitter)) m_surface.repaint();
}

void SheetEditor::SizeRahmenClick() {
  m_surface.repaint();
}

// --- snapping ---

GridSnapContext SheetEditor::gridContext() const {
  GridSnapContext context;
  context.gridIndex = m_surface.gridIndex();
  context.noSnap = m_s.NoSnap;
  context.labelDrag = m_state.selection.kind == HoverKinds::Label && m_s.Dragging;
  context.installation = m_state.currentInstallation;
  context.sheet = m_state.currentSheet;
  context.anchorAtPathOrigin = m_state.settings.block.marginIsOrigin != 0;
  context.pathOriginX = m_state.PathOriginX;
  context.pathOriginY = m_state.PathOriginY;
  return context;
}

std::int32_t SheetEditor::SnapToGrid(std::int32_t value, std::uint8_t type) const {
  return kd::SnapToGrid(gridContext(), value, type);
}

ModelPoint SheetEditor::modelPosition(std::int32_t x, std::int32_t y) const {
  const ViewMapping view = m_surface.mapping();
  const float zoom = view.zoom > 0.0F ? view.zoom : 1.0F;
  // Made integer by cutting toward zero, as every conversion of the editor.
  const auto toModel = [zoom](std::int64_t pixel, std::int64_t scroll, std::int64_t origin) {
    return static_cast<std::int32_t>(static_cast<double>(pixel + scroll - origin) / zoom);
  };
  return ModelPoint{toModel(x, view.scrollX, view.originX), toModel(y, view.scrollY, view.originY)};
}

ModelPoint SheetEditor::snappedPosition(std::int32_t x, std::int32_t y) const {
  const ModelPoint model = modelPosition(x, y);
  const bool pathAlign =
      m_s.ToolMode == Tool::Klemmstelle && m_surface.buttonDown(SurfaceButton::OB_Fang) != m_s.KeySHeld;
  return ModelPoint{SnapToGrid(model.x, pathAlign ? kSnapPathX : kSnapX), SnapToGrid(model.y, kSnapY)};
}

// --- press, move, release ---

bool SheetEditor::zoomToolPress(const EditorEvent& event) {
  const float zoom = m_surface.mapping().zoom;
  if (event.button == kLeftButton) {
    if (zoom < 10.0F) m_surface.setZoomAndScroll(event.x, event.y, zoom * 1.5F);
  } else {
    m_surface.setZoomAndScroll(event.x, event.y, zoom * 2.0F / 3.0F);
  }
  return true;
}

void SheetEditor::cancelTool() {
  if (m_s.DrawnConnection != nullptr) {
    m_connectionMode->cancel();
  } else {
    m_s.ClickCount = 0;
  }
  m_s.ConnectState = 0;
  m_selectMode->cancel();
  m_constructionMode->cancel();
  m_dragMode->cancel();
  m_s.Dragging = false;
  m_s.IgnoreUntilUp = true;
  // The repaint renders the back image only; what a construction, a rubber
  // band or a drag left on the preview layer goes with the cancel.
  clearPreviewLayer();
  m_surface.repaint();
}

void SheetEditor::leaveSheet() {
  if (hasSheet() && (m_s.ConnectState != 0 || m_s.ClickCount != 0 || m_s.Dragging)) cancelTool();
}

void SheetEditor::forgetHover() {
  clearHover();
  // Where the mouse last moved over the sheet left says nothing about this
  // one: a press before the next move tests what lies under it here.
  m_lastMove.reset();
  m_s.HoverStale = true;
  if (m_s.LastHoverShown != nullptr) m_surface.showStatusText(1, "Kein Objekt");
  m_s.LastHoverShown = nullptr;
  m_s.HoverMarkShown = false;
}

void SheetEditor::retakeHover() {
  if (!m_lastMove || !hasSheet() || m_s.MouseIsDown || &currentMode() != m_selectMode.get()) return;
  EditorEvent at = *m_lastMove;
  at.heldButtons = kNoButton;
  clearHover();
  hoverTest(at);
  // The object hovered before the step may lie there again, moved or brought
  // back (a deletion undone): its outline is drawn afresh.
  if (m_state.hover.object != nullptr && m_state.hover.object == m_s.LastHoverShown) {
    if (m_s.HoverMarkShown) {
      toggleHoverOutline();
      m_s.HoverMarkShown = false;
    }
    m_s.LastHoverShown = nullptr;
  }
  showStatusTexts(false);
}

void SheetEditor::PaintBox1MouseDown(const EditorEvent& event) {
  if (!hasSheet()) return;
  if (m_s.HoverStale) {
    // The view changed under the resting mouse since the last move: the press acts on what lies under it now,
    // as found by a move there before the button went down.
    EditorEvent move = event;
    move.type = EditorEventType::Move;
    move.button = kNoButton;
    move.heldButtons = static_cast<std::uint8_t>(event.heldButtons & ~event.button);
    PaintBox1MouseMove(move);
  }
  m_surface.focusView();
  if (m_s.ConnectState != 10) {
    m_s.DownX = event.x;
    m_s.DownY = event.y;
  }
  const ModelPoint snapped = snappedPosition(event.x, event.y);
  m_s.IgnoreUntilUp = false;
  if (m_surface.contactMirrorWindowVisible()) return;
  // The zoom tool only zooms. The hover it would take is stale (moves are not tested while it is down), and as
  // the selection it made the release start a connection at whatever the mouse had last been over.
  const bool zoomTool = m_surface.buttonDown(SurfaceButton::ToolButton10);
  if (m_state.pick.mode != 4 && !zoomTool) {
    m_state.selection.kind = m_state.hover.kind;
    m_state.selection.object = m_state.hover.object;
    m_state.selection.part = m_state.hover.part;
  }
  const std::int32_t cursorBefore = m_s.CursorId;
  bool cancelled = false;
  if (zoomTool) {
    zoomToolPress(event);
  } else if (event.button == kLeftButton && event.held(kRightButton) &&
             (!m_surface.buttonDown(SurfaceButton::Auswahl) || m_s.ToolMode == Tool::Verweis)) {
    m_surface.setButtonDown(SurfaceButton::Auswahl, true);
    AuswahlClick(Tool::Auswahl, false);
    m_s.IgnoreUntilUp = true;
    m_surface.repaint();
    return;
  } else if ((event.button == kRightButton && (m_s.ClickCount != 0 || m_s.ToolMode > 0)) || m_s.Dragging) {
    cancelTool();
    cancelled = true;
  } else if (m_state.pick.mode != 0 && m_state.hover.object != nullptr && m_state.hover.object != m_state.pick.source) {
    // A completed pick ends the press here.
    m_selectMode->completePick(event);
    return;
  } else {
    currentMode().press(event, snapped);
  }
  m_s.Dragging = false;
  m_dragMode->press(event, snapped);
  m_s.MouseIsDown = true;
  m_s.BandShown = false;
  if (m_s.DoubleClicked) m_selectMode->handleDoubleClick();
  m_s.DoubleClicked = false;
  setCursorId(cancelled ? CursorIds::Default : cursorBefore);
}

void SheetEditor::clearHover() {
  m_state.hover.kind = HoverKinds::None;
  m_state.hover.object = nullptr;
  m_state.hover.part = ObjectPart{};
  m_state.hover.fixedElement = false;
}

void SheetEditor::PaintBox1MouseMove(const EditorEvent& event) {
  if (!hasSheet()) return;
  if (m_surface.buttonDown(SurfaceButton::ToolButton10)) return;
  m_lastMove = event;
  m_s.HoverStale = false;
  clearHover();
  m_surface.focusView();
  const ModelPoint snapped = snappedPosition(event.x, event.y);
  const bool positionChanged = snapped.x != m_s.SnapX || snapped.y != m_s.SnapY;
  m_s.SnapX = snapped.x;
  m_s.SnapY = snapped.y;
  const DevicePoint deltaBefore = m_s.LastDelta;
  // The hover test also runs with any tool while a tree item is dragged.
  SheetMode& mode = m_surface.treeDragActive() ? *m_selectMode : currentMode();
  mode.move(event);
  const bool deltaUnchanged = m_s.Dragging && deltaBefore == m_s.LastDelta;
  showStatusTexts(deltaUnchanged);
  showSnapMark(positionChanged);
  chooseCursor(event);
}

void SheetEditor::PaintBox1MouseUp(const EditorEvent& event) {
  if (!hasSheet() || m_s.IgnoreUntilUp) {
    m_s.MouseIsDown = false;
    return;
  }
  // Whatever the release commits (a drag's move, copy, resize or label
  // shift, a drawn element, a junction) is this one step; the modes'
  // commits open none of their own.
  UndoChangeSet changes(m_state.undoHistory.get());
  const bool dragged = m_s.Dragging;
  const std::uint8_t pickMode = m_state.pick.mode;
  const bool zoomTool = m_surface.buttonDown(SurfaceButton::ToolButton10);
  if (dragged) {
    currentMode().release(event);
  } else if (event.button == kLeftButton && m_s.MouseIsDown && pickMode == 0 && !zoomTool) {
    releaseWithoutDrag(event);
  }
  if (event.button == kRightButton && !dragged && !zoomTool) {
    m_surface.showPopupMenu(event.x, event.y);
    clearHover();
  }
  m_s.MouseIsDown = false;
  changes.commit();
  m_s.Dragging = false;
  if (pickMode == 4 && m_services.contactMirror != nullptr && m_services.contactMirror->exists()) {
    m_services.contactMirror->showAndFocus();
  }
  m_state.pick.mode = 0;
  // After a pan the move handler runs once more: hover, status and cursor.
  if (dragged && event.button == kRightButton) {
    EditorEvent again = event;
    again.type = EditorEventType::Move;
    PaintBox1MouseMove(again);
  }
}

// The one order of a release without a drag: start a connection; or shrink
// a multiple selection, commit a construction and finish the band; or end a
// connection on another connection.
void SheetEditor::releaseWithoutDrag(const EditorEvent& event) {
  if (m_s.ToolMode == Tool::Auswahl && m_s.ConnectState == 0 && !event.ctrl &&
      m_connectionMode->startsAtRelease(event)) {
    m_connectionMode->start(event);
    return;
  }
  if (m_s.ConnectState != 10) {
    m_selectMode->shrinkSelection(event);
    m_constructionMode->commitAtRelease(event);
    m_selectMode->finishBand();
    return;
  }
  if (m_state.selection.kind == HoverKinds::Connection) m_connectionMode->finishJunction(event);
}

void SheetEditor::PaintBox1DblClick(const EditorEvent&) {
  if (!hasSheet()) return;
  m_s.DoubleClicked = true;
  m_s.MouseIsDown = false;
}

void SheetEditor::setCursorId(std::int32_t cursorId) {
  if (cursorId == m_s.CursorId) return;
  m_s.CursorId = cursorId;
  m_surface.setCursorId(cursorId);
}

}  // namespace kd
