// The in-place cell editor of the table control, as the control's mouse and
// key handling sees it: what it asks of the open editor when a click lands
// in an editable cell, when a key goes to the editor, when Enter moves it on
// and when the right button asks for the edit menu.
//
// The control owns at most one editor (made when a table gets an editable
// column) and works through this interface only; the editor's text model,
// caret, drawing and drop-down list live behind it. Edit commands chosen in
// the edit context menu reach the editor as an EditCommandTarget.
//
// Rows and columns are those of the model, points are client pixels of the
// control unless named screen points. User-interface thread only.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/input/edit_context_menu.h"
#include "controls/table/editor_text.h"
#include "platform/core/canvas_types.h"

namespace kd {

struct Tabdefinition;

// Input kinds of an editable cell.
enum InputArt : std::uint8_t {
  InputText = 0,         // free text, several lines
  InputList = 1,         // a choice from a list of strings
  InputChoiceTable = 2,  // a choice from a column of another table control
  InputStringTable = 3,  // a choice from a column of a string table
  InputNone = 255        // no cell loaded yet
};

class CellEditor : public EditCommandTarget {
 public:
  ~CellEditor() override = default;

  // --- The editor record ----------------------------------------------------
  virtual InputArt inputArt() const = 0;
  // The edited column and the table the editor works in.
  virtual int col() const = 0;
  virtual void setCol(int col) = 0;
  virtual Tabdefinition* editTab() const = 0;
  virtual void setEditTab(Tabdefinition* table) = 0;
  // The text differs from the stored cell.
  virtual bool changed() const = 0;
  // Part of the text is selected.
  virtual bool hasSelection() const = 0;
  // The caret has been shown for the loaded cell.
  virtual bool caretShown() const = 0;
  virtual void hideCaret() = 0;
  virtual Cursordef caret() const = 0;

  // --- Loading, committing, showing ------------------------------------------
  // Loads cell (row, col()) of editTab() into the editor.
  virtual void Set_Input(int row) = 0;
  // Offers the text to the owner and stores it in the cell.
  virtual void TextChange() = 0;
  virtual void Input_Show(bool show) = 0;
  // Esc: the stored text again, everything selected, caret to the start
  // (free text: to the end); the editor stays open.
  virtual void revert() = 0;
  // Re-places the caret on its cell after the cell moved (scrolling, width drag).
  virtual void placeCaret() = 0;
  // The row painter hands the editor its cell (client pixels) and has it
  // drawn there (with frame: background and frame too).
  virtual void setCellRect(const DeviceRect& rect) = 0;
  virtual void Draw_Input(bool frame) = 0;
  // The loaded text (lines joined by CR LF), and a new cell text taken in
  // while the editor is open.
  virtual std::string text() const = 0;
  virtual void takeText(std::string_view text) = 0;
  // The editing ends (the tables were cleared): caret and list go, an
  // owned choice source is freed, no table is edited.
  virtual void dropCell() = 0;

  // --- Caret and selection ---------------------------------------------------
  // Caret to the character under a client point (no redraw).
  virtual void SetMouseCursor(int x, int y) = 0;
  // Starts a mouse selection: the free-text editor clears its selection
  // and returns the anchor (the caret); the choice tables select the rest
  // of the text from the caret.
  virtual Cursordef beginMouseSelection() = 0;
  // Selects from the earlier to the later of anchor and the caret; false
  // when the caret did not move since the last call.
  virtual bool extendMouseSelection(const Cursordef& anchor) = 0;
  // The key table's editor column (Home, End, Delete, Left, Right; Left
  // also stands for Backspace in the choice tables). Up and Down return
  // false when the key is the row's instead (no line or choice to go to).
  virtual void keyHome() = 0;
  virtual void keyEnd() = 0;
  virtual void keyDelete() = 0;
  virtual void keyLeft() = 0;
  virtual void keyRight() = 0;
  virtual bool keyUp() = 0;
  virtual bool keyDown() = 0;
  // A typed character (Ctrl+letters as their control codes).
  virtual void keyChar(char character) = 0;
  // Deletes the selection, caret to its start, marks the text changed.
  virtual void DelSelect(bool redraw) = 0;

  // --- The drop-down list (list cells) -----------------------------------------
  // The list window exists (it holds the mouse while it does).
  virtual bool listOpen() const = 0;
  virtual bool listVisible() const = 0;
  // Builds the list under the cell (not shown yet).
  virtual void Draw_Liste() = 0;
  // Shows the built list without activating it and holds the mouse.
  virtual void showList() = 0;
  // Destroys the list window and lets the mouse go.
  virtual void closeList() = 0;
  // Whether a screen point lies strictly inside the list window.
  virtual bool listContains(const QPoint& screen) const = 0;
  // The item under a screen point becomes the current one.
  virtual void hoverList(const QPoint& screen) = 0;
  // step 255 previous, 1 next.
  virtual void SetListIndex(int index, char step) = 0;
  // The current item into the editor (GetListEintrag), marked changed,
  // caret to the start, redrawn.
  virtual void takeListItem() = 0;
};

}  // namespace kd
