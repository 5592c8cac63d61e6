// The sheet editor's keys and wheel: cancelling with Esc, moving the
// selection by grid steps, selecting everything, the held-key flags, option
// bits and terminal levels with Ctrl and a digit, and the wheel zoom about
// the mouse. Ctrl+Tab, Space and Del are the window's (they reach tabs, the
// tree drag and the delete command).
#include <cmath>

#include "geometry/auto_connect.h"
#include "geometry/selection_transforms.h"
#include "geometry/symbol_geometry.h"
#include "mainwindow/editor/sheet_drag.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/qt/canvas.h"

namespace kd {

namespace {

// One wheel notch in eighths of a degree.
constexpr std::int32_t kWheelStep = 120;

}  // namespace

void SheetEditor::keyDown(const EditorEvent& event) {
  const std::int32_t key = event.key;
  if (key == EditorKeys::Escape) {
    escape();
  } else if (key == EditorKeys::Left || key == EditorKeys::Right || key == EditorKeys::Up || key == EditorKeys::Down) {
    arrowKey(key, event.shift);
  } else if (key == 'A' && event.ctrl) {
    if (hasSheet()) {
      m_state.MarkSelection(0, true, nullptr);
      m_surface.repaint();
    }
  } else if (key == 'A') {
    m_s.KeyAHeld = true;
  } else if (key == 'F' && !event.ctrl) {
    m_s.KeyFHeld = true;
  } else if (key == 'S' && !event.ctrl) {
    m_s.KeySHeld = true;
  } else if (event.ctrl && key >= '1' && key <= '9') {
    ctrlDigit(key - '0');
  }
  m_s.NoSnap = event.shift || key == kKeyShift;
}

void SheetEditor::keyUp(const EditorEvent& event) {
  // The platform's auto-repeat sends releases while the key is still held.
  if (event.autoRepeat) return;
  if (event.key == 'A' && !event.ctrl) m_s.KeyAHeld = false;
  if (event.key == 'F') m_s.KeyFHeld = false;
  if (event.key == 'S') m_s.KeySHeld = false;
  m_s.NoSnap = event.shift && event.key != kKeyShift;
}

void SheetEditor::escape() {
  if (m_s.ConnectState != 0 || m_s.ToolMode > 0 || m_s.Dragging) {
    if (m_s.ToolMode == Tool::Verweis) m_s.ToolMode = Tool::Auswahl;
    cancelTool();
  }
  PickState& pick = m_state.pick;
  if (pick.mode == 0) return;
  if (pick.mode == 4 && m_services.contactMirror != nullptr && m_services.contactMirror->exists() &&
      !m_surface.contactMirrorWindowVisible()) {
    m_services.contactMirror->showAndFocus();
  }
  pick.mode = 0;
  setCursorId(CursorIds::Default);
}

void SheetEditor::arrowKey(std::int32_t key, bool shift) {
  if (!hasSheet()) return;
  const int index = shift ? 0 : m_surface.gridIndex();
  const bool symbolSheet = m_state.currentSheet->kind == SheetKind::SymbolEditing;
  const std::int32_t step = RasterSteps(index + (symbolSheet ? 10 : 0));
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  if (key == EditorKeys::Left) dx = -step;
  if (key == EditorKeys::Right) dx = step;
  if (key == EditorKeys::Up) dy = -step;
  if (key == EditorKeys::Down) dy = step;
  UndoChangeSet changes(m_state.undoHistory.get());
  MoveSelection(m_state, dx, dy);
  AutoConnectSwitches switches;
  switches.buttonDown = m_surface.buttonDown(SurfaceButton::AutoVerb);
  switches.keyAHeld = m_s.KeyAHeld;
  // A move: the connections are made only while A is held.
  AutoConnect(m_state, switches, 0, nullptr, false, nullptr, false);
  changes.commit();
  // The selection may have moved away from the resting mouse, or under it.
  retakeHover();
}

void SheetEditor::ctrlDigit(int digit) {
  if (!hasSheet()) return;
  TUndo* undo = m_state.undoHistory.get();
  if (undo == nullptr) return;
  Blattdefinition* sheet = m_state.currentSheet;
  if (m_state.selection.placedSymbols > 0) {
    const std::uint32_t bit = 1U << (digit - 1);
    {
      UndoChangeSet changes(undo);
      for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        if (placed->selected == 0) continue;
        const std::uint32_t options = SwitchOptionBits(m_state, bit, (placed->options & bit) == 0, placed);
        if (undo->SetUInt(&placed->options, options) != 0) {
          UpdatePlacedSymbolBox(m_state, m_surface.textMetrics(), m_surface.measureCanvas().font(), placed, nullptr);
        }
      }
      changes.commit();
    }
    // A switched option can show or hide parts of the symbols: the frame
    // around the selection follows their boxes.
    if (m_state.updateSelectionBounds) m_state.updateSelectionBounds();
    m_surface.repaint();
    return;
  }
  if (m_state.selection.sheetObjects <= 0) return;
  Anlagendefinition* installation = m_state.currentInstallation;
  bool changed = false;
  {
    UndoChangeSet changes(undo);
    Klemmendefinition* strip = nullptr;
    bool stripLooked = false;
    std::int32_t stripKey = 0;
    for (Blattobjekt* point = sheet->sheetObjects; point != nullptr; point = point->next) {
      if (point->selected == 0 || point->type != SheetObjectType::TerminalPoint) continue;
      if (!stripLooked || point->terminal.stripKey != stripKey) {
        if (strip != nullptr) ++strip->changeCount;
        stripKey = point->terminal.stripKey;
        strip = EditorState::FindKlemme(installation, static_cast<std::uint64_t>(stripKey));
        stripLooked = true;
      }
      const int maximum = strip != nullptr ? strip->levelCount : 4;
      if (digit > maximum || point->terminal.level == digit) continue;
      undo->RecordFieldBlock(point, point->terminal.stripKey, point->terminal.number, point->terminal.position,
                             point->terminal.flags, digit);
      point->terminal.level = static_cast<std::uint8_t>(digit);
      changed = true;
    }
    if (changed) {
      if (strip != nullptr) ++strip->changeCount;
      m_state.RenumberTerminals(installation, nullptr);
    }
    changes.commit();
  }
  m_surface.repaint();
}

bool SheetEditor::wheel(const EditorEvent& event) {
  const DeviceSize size = m_surface.viewSize();
  if (event.x <= 0 || event.y <= 0 || event.x >= size.cx || event.y >= size.cy) return false;
  if (!hasSheet()) return false;
  // Touchpads send small deltas: they add up to whole notches.
  m_wheelRest += event.wheelDelta;
  bool handled = false;
  while (std::abs(m_wheelRest) >= kWheelStep) {
    const bool up = m_wheelRest > 0;
    m_wheelRest += up ? -kWheelStep : kWheelStep;
    wheelStep(event, up);
    handled = true;
  }
  return handled;
}

void SheetEditor::wheelStep(const EditorEvent& event, bool up) {
  // What lay under the resting mouse need not lie there after the zoom (zooming out past the scroll range moves
  // the sheet away from the mouse): the hover and its outline go before the view is drawn anew, and a press takes
  // the hover again where it lands. Working it out here at every notch would cost each zoom a hover test and the
  // outline's drawing.
  const ViewMapping before = m_surface.mapping();
  const bool reversed = m_state.settings.block.reverseMouseWheel == 1;
  const bool zoomIn = (!up && !reversed) || (up && reversed);
  // At the highest zoom a notch in changes nothing, and nothing is drawn
  // anew: the hover and its outline stay as they are.
  const bool zooms = !zoomIn || before.zoom < 10.0F;
  // A wire being drawn shows its band to the resting mouse: it follows the
  // zoom as the previews of a held button do, or it stays behind, pointing
  // at nothing, until the mouse moves.
  const bool previews = m_s.ClickCount != 0 || event.held(kLeftButton | kRightButton) || m_s.DrawnConnection != nullptr;
  if (!previews && zooms) {
    clearHover();
    // The next move shows the hover afresh, also over the same object.
    if (m_s.LastHoverShown != nullptr) m_surface.showStatusText(1, "Kein Objekt");
    m_s.LastHoverShown = nullptr;
    m_s.HoverMarkShown = false;
    m_s.HoverStale = true;
  }
  const ModelPoint anchor = modelPosition(m_s.DownX, m_s.DownY);
  if (zoomIn) {
    if (before.zoom < 10.0F) m_surface.setZoomAndScroll(event.x, event.y, before.zoom * 1.5F);
  } else {
    m_surface.setZoomAndScroll(event.x, event.y, before.zoom * 2.0F / 3.0F);
  }
  const ViewMapping after = m_surface.mapping();
  const auto toPixel = [&after](std::int32_t model, std::int32_t origin, std::int32_t scroll) {
    return static_cast<std::int32_t>(static_cast<double>(model) * after.zoom + origin - scroll);
  };
  m_s.DownX = toPixel(anchor.x, after.originX, after.scrollX);
  m_s.DownY = toPixel(anchor.y, after.originY, after.scrollY);
  // The previews of a click pending, a button held or a wire drawn follow the zoom.
  if (previews) {
    if (m_s.Dragging) m_dragMode->viewChanged();
    EditorEvent move = event;
    move.type = EditorEventType::Move;
    PaintBox1MouseMove(move);
  }
}

}  // namespace kd
