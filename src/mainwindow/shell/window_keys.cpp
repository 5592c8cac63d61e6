#include "mainwindow/shell/window_keys.h"

namespace kd {

std::uint8_t NextDropOrientation(std::uint8_t orientation) {
  switch (orientation) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

namespace {

bool isArrow(std::int32_t key) {
  return key == EditorKeys::Left || key == EditorKeys::Right || key == EditorKeys::Up || key == EditorKeys::Down;
}

}  // namespace

bool WindowKeys::FormKeyDown(const EditorEvent& event, KeyFocus focus) {
  const std::int32_t key = event.key;
  bool consumed = false;
  if (key == EditorKeys::Tab && event.ctrl) {
    // Before the focus chain or a page control takes it.
    nextTab();
    consumed = true;
  } else if (key == EditorKeys::Space && focus != KeyFocus::TextInput) {
    consumed = space();
  } else if (key == EditorKeys::Delete && focus != KeyFocus::Tree && focus != KeyFocus::TextInput) {
    // A selection on the sheet enables the action, whose shortcut takes Del
    // before any control, a tree too; a tree sees Del only with nothing
    // selected, and then it is the tree's delete key.
    m_editor.DeleteExecute();
    consumed = true;
  } else if (isArrow(key) && focus == KeyFocus::Raster) {
    // The selection moves; the grid choice stays.
    consumed = true;
  }
  // In a field that takes text these are the field's (its caret, its
  // text): the sheet's selection must not move or grow behind the user's
  // back while they type.
  if (focus == KeyFocus::TextInput && (isArrow(key) || (key == 'A' && event.ctrl))) {
    m_editor.editorState().NoSnap = event.shift;
    return consumed;
  }
  // The editor's own keys, and `NoSnap` after every key.
  m_editor.keyDown(event);
  return consumed;
}

void WindowKeys::FormKeyUp(const EditorEvent& event) {
  m_editor.keyUp(event);
}

void WindowKeys::nextTab() {
  const SheetTabs* tabs = m_editor.model().Tab;
  if (tabs == nullptr || tabs->TabCount() == 0) return;
  const int current = tabs->SelectedTab();
  const int next = current + 1 < tabs->TabCount() ? current + 1 : 0;
  if (next != current && services.selectSheetTab) services.selectSheetTab(next);
}

bool WindowKeys::space() {
  const bool dragging = m_editor.editorState().Dragging;
  if (dragging || (services.treeDragging && services.treeDragging())) {
    m_dropOrientation = NextDropOrientation(m_dropOrientation);
    if (!dragging && services.redrawDropPreview) services.redrawDropPreview();
    return true;
  }
  EditorState& state = m_editor.model();
  const SheetTabs* tabs = state.Tab;
  if (state.PreviousView == nullptr || tabs == nullptr || !services.selectSheetTab) return false;
  // The tab that showed the previous view, or the first when it is gone.
  int target = 0;
  for (int index = 0; index < tabs->TabCount(); ++index) {
    if (tabs->TabView(index) == state.PreviousView) target = index;
  }
  services.selectSheetTab(target);
  return true;
}

}  // namespace kd
