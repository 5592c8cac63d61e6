// The select and construction modes; see sheet_modes.h.
#include "mainwindow/sheet_modes.h"

namespace kd {

// --- select ---

void SelectMode::press(const EditorEvent&, ModelPoint) {
  // The hover fields were copied into the selection by the press handler;
  // what a click on them does is the selection-click code's.
}

// Hovering goes on while no press is in progress. With MouseIsDown set and a button held, only
// ConnectState 10 or the label case below still reaches hoverTest.
void SelectMode::move(const EditorEvent& event) {
  SheetEditor& editor = m_editor;
  const SheetEditorState& s = editor.editorState();
  const EditorState& model = editor.model();
  if (model.currentSheet->kind == SheetKind::ComponentEditing) return;
  // An equality test, not a mask test: a second button held along with the right one makes this
  // false.
  const bool rightOnlyWithLabel = event.heldButtons == kRightButton && model.selection.kind == HoverKinds::Label;
  if (event.heldButtons == kNoButton || rightOnlyWithLabel || s.ConnectState == 10 || !s.MouseIsDown) {
    editor.hoverTest(event);
  }
}

void SelectMode::release(const EditorEvent&) {}

// --- construction ---

void ConstructionMode::press(const EditorEvent& event, ModelPoint snapped) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  const int clicks = ConstructionClicks(s.ToolMode);
  // The last test also stops presses after completion, because ClickCount is then kElementComplete
  // (11), above the tool's own count.
  if (event.button != kLeftButton || clicks == 0 || s.ClickCount >= clicks) return;
  const SelectionState& selection = model.selection;
  if (selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects > 0) {
    model.MarkSelection(0, false, nullptr);
  }
  // With a two-click tool the first press fills index 0, the second fills index 1 and turns the
  // count from 2 into 11.
  const int index = s.ClickCount;
  model.drawing.points[index][0] = snapped.x;
  model.drawing.points[index][1] = snapped.y;
  s.PreviewPoints[index] = m_editor.surface().mapping().map(snapped.x, snapped.y);
  ++s.ClickCount;
  if (s.ClickCount >= clicks) s.ClickCount = kElementComplete;
}

void ConstructionMode::move(const EditorEvent& event) {
  if (m_editor.editorState().ToolMode == Tool::Klemmstelle) m_editor.snapTerminalOntoConnection(event);
}

void ConstructionMode::release(const EditorEvent&) {}

void ConstructionMode::cancel() {
  SheetEditorState& s = m_editor.editorState();
  // Only the preview is reset here; ClickCount and the points in model.drawing keep their values.
  s.PreviewPoints = {};
  s.PreviewAngle = 0;
}

}  // namespace kd
