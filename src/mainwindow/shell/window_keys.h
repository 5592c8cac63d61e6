// The main window's keys, seen before the focused control sees them: the
// next sheet tab (Ctrl+Tab), back to the tab shown before or, during a
// drag, the next drop orientation (Space), deleting the selection (Del),
// and everything the sheet editor reads from the keyboard wherever the focus
// is (Esc, the arrows, Ctrl+A, the held A, F and S, Ctrl with a digit,
// Shift). Which keys the focused control then still gets is decided here.
//
// Fed by EditorEvent values and where the focus is; the window's key filter
// converts the Qt events (main_window_keys.cpp). Holds references to the
// sheet editor and to the drop orientation of the sheet drop, which outlive
// it (the main window owns all three). No Qt. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "mainwindow/editor/editor_event.h"
#include "mainwindow/editor/sheet_editor.h"

namespace kd {

// Where the main window's keyboard focus is when a key arrives.
enum class KeyFocus : std::uint8_t {
  Other,      // the sheet view, a button, nothing
  Raster,     // the grid choice: the arrows must not change it
  Tree,       // one of the three trees: Del is its own
  TextInput,  // a field that takes text: Space, Del, the arrows and Ctrl+A are its own
};

// What the keys reach beyond the sheet editor. Each may be left empty.
struct WindowKeyServices {
  // `TForm1::SelectSheetTab`: stores the shown tab's view and makes `tab` current.
  std::function<void(int tab)> selectSheetTab;
  // Whether a drag from a tree is running.
  std::function<bool()> treeDragging;
  // `TForm1::PaintBox1DragOver` with a null sender at the cursor, as a
  // move: redraws the drop preview after the orientation changed.
  std::function<void()> redrawDropPreview;
};

class WindowKeys {
 public:
  WindowKeys(SheetEditor& editor, std::uint8_t& dropOrientation)
      : m_editor(editor), m_dropOrientation(dropOrientation) {}

  WindowKeyServices services;

  // `TForm1::FormKeyDown`: true when the key is used up here and the
  // focused control must not see it.
  bool FormKeyDown(const EditorEvent& event, KeyFocus focus);
  // `TForm1::FormKeyUp` (also the variant picker's key releases).
  void FormKeyUp(const EditorEvent& event);

 private:
  void nextTab();
  // True when Space did something.
  bool space();

  SheetEditor& m_editor;
  std::uint8_t& m_dropOrientation;
};

// The drop orientation after `orientation`: 0, 1, 2, 4 and round again.
std::uint8_t NextDropOrientation(std::uint8_t orientation);

}  // namespace kd
