// The table control's in-place cell editor: loads a cell of the selected
// row, takes typing (free text over several lines, or a prefix searched in
// a choice table), draws itself inside the row with its caret, selection
// and scroll arrows, offers the value to the owner (OnCellChange) and stores
// it, and shows the drop-down list of a choice cell. The control's mouse and
// key handlers work it through CellEditor; the row painter has it drawn.
//
// Choice sources come from the owner's OnGetFilter answer: a string list
// (kind 1), a column of another table control (kind 2, held by a guarded
// pointer: a source that goes turns the cell into free text) or a column of
// a string table (kind 3). An owned source belongs to the editor until a
// later answer replaces it or the editor goes.
//
// Owned by its TIconTab (one per control, shared by all its tables); holds
// a reference to it. Owns its text, its caret and its owned choice source;
// the drop-down window is the class-wide PopupListBlock. User-interface
// thread only.
#pragma once

#include <QPointer>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/blinking_caret.h"
#include "controls/input/popup_list.h"
#include "controls/table/cell_editor.h"
#include "controls/table/editor_text.h"

namespace kd {

class StringList;
class TIconTab;
class TStringTab;
struct Filter_Struct;

class InputFenster final : public CellEditor {
 public:
  explicit InputFenster(TIconTab& control);
  ~InputFenster() override;
  InputFenster(const InputFenster&) = delete;
  InputFenster& operator=(const InputFenster&) = delete;

  // --- CellEditor --------------------------------------------------------
  InputArt inputArt() const override { return static_cast<kd::InputArt>(m_art); }
  int col() const override { return Col; }
  void setCol(int col) override { Col = col; }
  Tabdefinition* editTab() const override { return EditTab; }
  void setEditTab(Tabdefinition* table) override { EditTab = table; }
  bool changed() const override { return Changed; }
  bool hasSelection() const override { return Text.hasSelection(); }
  bool caretShown() const override { return CaretShown; }
  void hideCaret() override;
  Cursordef caret() const override { return Text.Caret; }
  void Set_Input(int row) override;
  void TextChange() override;
  void Input_Show(bool show) override;
  void revert() override;
  void placeCaret() override;
  void setCellRect(const DeviceRect& rect) override;
  void Draw_Input(bool frame) override;
  std::string text() const override { return Text.GetTextStr(EditorText::WholeText); }
  void takeText(std::string_view text) override;
  void dropCell() override;
  void SetMouseCursor(int x, int y) override;
  Cursordef beginMouseSelection() override;
  bool extendMouseSelection(const Cursordef& anchor) override;
  void keyHome() override;
  void keyEnd() override;
  void keyDelete() override;
  void keyLeft() override;
  void keyRight() override;
  bool keyUp() override;
  bool keyDown() override;
  void keyChar(char character) override;
  void DelSelect(bool redraw) override;
  bool listOpen() const override;
  bool listVisible() const override;
  void Draw_Liste() override;
  void showList() override;
  void closeList() override;
  bool listContains(const QPoint& screen) const override;
  void hoverList(const QPoint& screen) override;
  void SetListIndex(int index, char step) override;
  void takeListItem() override;
  // Cut, copy, paste (lineBreak: a line break instead of the clipboard)
  // and clear, from the edit menu or other senders.
  void editCommand(EditCommand command, bool lineBreak) override { EvPopUp(command, lineBreak); }

  // --- The editor's own operations -------------------------------------
  void EvPopUp(EditCommand command, bool lineBreak);
  // Inserts the clipboard text at the caret (a selection is replaced).
  void TextPaste(bool redraw);
  // Moves the caret by move characters (a line break counts 2 in longer
  // moves), scrolls the text and places the caret; row is the edited row.
  void SetCursor(Cursordef* caret, int row, int move, bool redraw);
  // The current list item's text ("" when none or empty); ChoiceIndex
  // becomes the item's index (-1 none).
  std::string GetListEintrag();
  // Frees an owned choice source.
  void DelListe();
  // Takes the owner's choice answer (kind other than 0).
  void takeFilter(Filter_Struct& filter);
  // The texts a choice list shows.
  std::vector<std::string> choiceTexts() const;
  // The available screen area the list is placed against (empty: the
  // screen's own).
  QRect ScreenArea;
  // The drop-down window, while the list exists.
  const QWidget* listWindow() const;

  // --- The editor record --------------------------------------------------
  EditorText Text;
  bool Changed = false;
  bool CaretShown = false;
  int Col = -1;
  int LineCount = 1;
  DeviceRect CellRect;
  int FirstChar = 0;
  int ChoiceIndex = -1;
  int ChoiceCol = 0;
  int FilterValue = -1;
  bool SelectInChoice = false;
  bool OwnsList = false;
  bool Drawn = false;
  Tabdefinition* EditTab = nullptr;
  // Characters of each line shown from FirstChar on.
  std::vector<int> Shown;
  // The choice source (the one of the kind counts).
  const StringList* ChoiceStrings = nullptr;
  QPointer<TIconTab> ChoiceTable;
  const TStringTab* ChoiceStringTab = nullptr;

 private:
  bool textKind() const { return m_art == InputText; }
  bool choiceTableKind() const { return m_art == InputChoiceTable || m_art == InputStringTable; }
  bool hasChoiceSource() const;
  int charHeight() const;
  int measure(std::string_view text) const;
  int availableWidth() const;
  int lineTop(int line) const;
  int textLeft() const { return CellRect.left + (FirstChar > 0 ? 8 : 4); }
  void scrollText(int width);
  void placeCaretBar();
  void redraw();
  void edited(bool redraw);
  std::string storedText(int row) const;
  void loadChoice();
  bool stepChoice(int step);
  void typeChoice(char character);
  void typeText(char character);
  void scrollToColumn();
  void drawLines();
  void drawArrow(int x, int y, bool right);
  void drawDropButton();

  TIconTab& m_control;
  std::uint8_t m_art = InputNone;
  std::unique_ptr<StringList> m_ownedStrings;
  std::unique_ptr<TStringTab> m_ownedStringTab;
  BlinkingCaret m_caret;
  bool m_listBuilt = false;
  Cursordef m_dragCaret;

  static PopupListBlock s_block;
};

}  // namespace kd
