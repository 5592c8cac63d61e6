// The table control's in-place cell editor, driven with QTest's mouse and
// key events on the shown control: loading a cell, typing, committing and
// reverting, lines, choice lists and their drop-down, the clipboard and the
// edit menu, text scrolling, opening from the program and the other
// handlers' editor steps. Client pixels: the title row is 0..18, data row n
// (from 1) 18n..18n+18, three columns 40 wide; a character is 5 pixels
// wide and 13 high.
#include "controls/table/input_fenster.h"

#include <QClipboard>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <chrono>

#include "controls/table/icon_tab_test_support.h"
#include "support/real_input.h"

namespace kd::test {
namespace {

struct Change {
  int row;
  int col;
  std::string text;
  int index;
  friend bool operator==(const Change&, const Change&) = default;
};

class InputFensterTest : public IconTabTest {
 protected:
  InputFensterTest() {
    tab.OnSelectCell = [this](TIconTab&, int row, int col) { selected.emplace_back(row, col); };
    tab.OnCellChange = [this](TIconTab&, int row, int col, std::string& text, int index, bool& enabled) {
      changes.push_back(Change{row, col, text, index});
      enabled = !veto;
    };
    tab.OnGetFilter = [this](TIconTab&, Filter_Struct& filter, int row, int col) {
      filters.emplace_back(row, col);
      if (answer) answer(filter, row, col);
    };
  }

  // Three columns, data rows "r<n>c<m>", columns 1 and 2 editable.
  InputFenster& editable(int rows, int table = 0) {
    fillNumbered(rows, 3, 40, table);
    tab.SetSelectTab(table);
    tab.FSetEditCol(0b110);
    return editor();
  }
  InputFenster& editor() { return static_cast<InputFenster&>(*tab.Editor); }

  static QPoint at(int x, int y) { return QPoint(x + 2, y + 2); }
  void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&tab, button, Qt::NoModifier, at(x, y));
    settle();
  }
  // A click into the middle of cell (row, col).
  void clickCell(int row, int col) { click(col * 40 + 20, row * 18 + 9); }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&tab, k, modifiers);
    settle();
  }
  void type(const char* text) {
    QTest::keyClicks(&tab, text);
    settle();
  }
  // A fixed first column 40 wide, then columns of the given widths, all of
  // them editable.
  void fixedFirstColumnBeside(std::initializer_list<int> widths) {
    tab.SetFixedCols(1, -1);
    tab.SetColWidth(0, 40);
    unsigned editable = 0;
    int col = 1;
    for (const int width : widths) {
      tab.SetColWidth(col, width);
      editable |= 1u << col;
      ++col;
    }
    tab.SetGroesse(-1, -1, -1);
    tab.FSetEditCol(editable);
    settle();
  }
  // Ctrl with a letter, as the keyboard sends it: its control character.
  void ctrl(char letter) {
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter - 'a'));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(letter - 'a' + 1)));
    QApplication::sendEvent(&tab, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(&tab, &release);
    settle();
  }
  // A mouse message at a screen point, sent to the control.
  void mouseAtScreen(QEvent::Type type, const QPoint& screen, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPoint local = tab.mapFromGlobal(screen);
    QMouseEvent event(type, QPointF(local), QPointF(screen), button, held, Qt::NoModifier);
    QApplication::sendEvent(&tab, &event);
    settle();
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (int line = 0; line < editor().Text.lineCount(); ++line) out.push_back(editor().Text.line(line));
    return out;
  }
  const QListWidget* list() { return static_cast<const QListWidget*>(editor().listWindow()); }
  // Red triangles drawn since the recording started: their tips' x.
  std::vector<int> redArrows() {
    std::vector<int> tips;
    for (const CanvasRecord& r : records(CanvasOp::Polygon))
      if (r.brush.color() == clRed && !r.points.empty()) tips.push_back(r.points.front().x);
    return tips;
  }

  std::vector<std::pair<int, int>> selected;
  std::vector<std::pair<int, int>> filters;
  std::vector<Change> changes;
  std::function<void(Filter_Struct&, int, int)> answer;
  bool veto = false;
};

// ---------------------------------------------------------------- text cells

TEST_F(InputFensterTest, ATextCellOpensSelectedTakesTypingAndEnterCommitsAndMovesOn) {
  editable(2);
  int left = 0;
  tab.OnNextWindow = [&left](TIconTab&) { ++left; };
  focusTab();
  clickCell(1, 1);
  EXPECT_EQ(filters, (std::vector<std::pair<int, int>>{{1, 1}}));
  ASSERT_TRUE(tab.EditorOpen);
  EXPECT_EQ(editor().Text.GetTextStr(EditorText::Selection), "r1c1");
  EXPECT_TRUE(editor().caretShown());
  EXPECT_EQ(editor().caret(), (Cursordef{0, 4}));
  type("neu");
  EXPECT_EQ(editor().text(), "neu");
  EXPECT_TRUE(editor().changed());
  key(Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<Change>{{1, 1, "neu", -1}}));
  EXPECT_EQ(tab.GetCell(1, 1, 0), "neu");
  EXPECT_EQ(editor().col(), 2);
  EXPECT_EQ(editor().text(), "r1c2");
  // The owner refuses column 2: Enter goes on to the next row's first
  // editable column.
  tab.OnIsEditCol = [](TIconTab&, int, int col, bool& enabled, int) { enabled = col != 2; };
  clickCell(1, 1);
  key(Qt::Key_Return);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 2);
  EXPECT_EQ(editor().col(), 1);
  EXPECT_EQ(left, 0);
  // The last editable cell of the last table: the focus leaves.
  key(Qt::Key_Return);
  EXPECT_EQ(left, 1);
  // Shift+Enter commits, moves on and leaves.
  tab.OnIsEditCol = nullptr;
  clickCell(1, 1);
  type("x");
  QTest::keyPress(&tab, Qt::Key_Shift);
  key(Qt::Key_Return);
  QTest::keyRelease(&tab, Qt::Key_Shift);
  EXPECT_EQ(tab.GetCell(1, 1, 0), "x");
  EXPECT_EQ(editor().col(), 2);
  EXPECT_EQ(left, 2);
}

TEST_F(InputFensterTest, CharactersComposedWithDeadKeysAreTypedIntoTheCell) {
  editable(1);
  focusTab();
  clickCell(1, 1);
  ASSERT_TRUE(tab.EditorOpen);
  type("M");
  for (const char* composed : {"\u00f4", "^"}) ASSERT_TRUE(composeTo(tab, QString::fromUtf8(composed)));
  key(Qt::Key_Return);
  EXPECT_EQ(tab.GetCell(1, 1, 0), "M\xF4^");
}

TEST_F(InputFensterTest, AVetoedValueStaysOutAndEscRestoresTheStoredText) {
  editable(2);
  focusTab();
  clickCell(1, 1);
  type("neu");
  veto = true;
  key(Qt::Key_Return);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(tab.GetCell(1, 1, 0), "r1c1");
  EXPECT_FALSE(editor().changed());
  // Esc after typing: the stored text, all selected, the editor open.
  clickCell(2, 1);
  type("xy");
  key(Qt::Key_Escape);
  EXPECT_TRUE(tab.EditorOpen);
  EXPECT_EQ(editor().text(), "r2c1");
  EXPECT_EQ(editor().Text.GetTextStr(EditorText::Selection), "r2c1");
  EXPECT_FALSE(editor().changed());
}

TEST_F(InputFensterTest, CtrlZBreaksTheLineAndTheCellGrowsByALine) {
  editable(2);
  tab.SetCell(1, 1, "abcd");
  focusTab();
  clickCell(1, 1);
  key(Qt::Key_Home);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  ctrl('z');
  EXPECT_EQ(lines(), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(editor().caret(), (Cursordef{1, 0}));
  // Backspace at column 0 of the second line joins the lines again.
  key(Qt::Key_Backspace);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcd"}));
  ctrl('z');
  // Delete at the end of the first line joins them too.
  key(Qt::Key_Left);
  key(Qt::Key_Delete);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcd"}));
  ctrl('z');
  const int before = tab.GetZeile(1, tab.GetTabelle(0, false))->Height;
  key(Qt::Key_Return);
  EXPECT_EQ(changes.back().text, "ab\r\ncd");
  EXPECT_EQ(tab.GetCell(1, 1, 0), "ab\r\ncd");
  EXPECT_EQ(tab.GetZeile(1, tab.GetTabelle(0, false))->Height, before + 13);
}

TEST_F(InputFensterTest, TextWiderThanTheCellScrollsWithItsArrows) {
  editable(2);
  tab.SetCell(1, 1, "");
  focusTab();
  clickCell(1, 1);
  recordDrawing();
  type("abcdefghijkl");
  EXPECT_GT(editor().FirstChar, 0);
  const DeviceRect cell = editor().CellRect;
  std::vector<int> arrows = redArrows();
  EXPECT_NE(std::find(arrows.begin(), arrows.end(), cell.left + 2), arrows.end());
  // Home scrolls back; the line now goes on beyond its shown part.
  recording.clearRecords();
  key(Qt::Key_Home);
  EXPECT_EQ(editor().FirstChar, 0);
  arrows = redArrows();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_GT(arrows.front(), cell.left + 20);
  EXPECT_LT(editor().Shown.front(), 12);
}

// A cell holding a long text opens with the caret at its end: the first
// character shown is the first from which the text up to the caret fits,
// found at once (it was searched a character at a time, measuring the rest
// each time, which froze the window for seconds at 20,000 characters).
TEST_F(InputFensterTest, ALongTextOpensAtItsEndAtOnce) {
  editable(2);
  const std::string text(20000, 'w');
  tab.SetCell(1, 1, text);
  const auto start = std::chrono::steady_clock::now();
  clickCell(1, 1);
  key(Qt::Key_End);
  key(Qt::Key_Home);
  key(Qt::Key_End);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(700));
  InputFenster& open = editor();
  ASSERT_EQ(open.Text.Caret.Column, 20000);
  const int first = open.FirstChar;
  ASSERT_GT(first, 0);
  // From `first` the caret's part fits, from the character before it not.
  const int charWidth = metrics.charWidth(tab.TableModel::font());
  const int fits = (20000 - first + 2) * charWidth;
  const int width = open.CellRect.right - open.CellRect.left;
  EXPECT_LE(fits, width);
  EXPECT_GT(fits + charWidth, width - 16);
}

// ---------------------------------------------------------------- clipboard and menu

TEST_F(InputFensterTest, CopyCutAndPasteTakeTheSelectionOnly) {
  editable(2);
  tab.SetCell(1, 1, "abcd");
  focusTab();
  clickCell(1, 1);
  // Drag over "bc": from the border of a and b to the border of c and d.
  QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, at(47, 27));
  QMouseEvent drag(QEvent::MouseMove, QPointF(at(57, 27)), QPointF(tab.mapToGlobal(at(57, 27))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&tab, &drag);
  QTest::mouseRelease(&tab, Qt::LeftButton, Qt::NoModifier, at(57, 27));
  settle();
  ASSERT_EQ(editor().Text.GetTextStr(EditorText::Selection), "bc");
  ctrl('c');
  EXPECT_EQ(QApplication::clipboard()->text(), "bc");
  EXPECT_EQ(editor().text(), "abcd");
  ctrl('x');
  EXPECT_EQ(editor().text(), "ad");
  EXPECT_EQ(QApplication::clipboard()->text(), "bc");
  ctrl('v');
  EXPECT_EQ(editor().text(), "abcd");
  EXPECT_EQ(editor().caret(), (Cursordef{0, 3}));
  // A clipboard without text changes nothing.
  key(Qt::Key_Return);
  clickCell(1, 1);
  QApplication::clipboard()->clear();
  ctrl('v');
  auto* image = new QMimeData;
  image->setImageData(QImage(2, 2, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(image);
  ctrl('v');
  EXPECT_EQ(editor().text(), "abcd");
  EXPECT_FALSE(editor().changed());
}

TEST_F(InputFensterTest, TheEditMenuOfTheOpenTextEditorWorksOnItsText) {
  editable(2);
  tab.SetCell(1, 1, "abcd");
  std::vector<std::vector<EditMenuItem>> menus;
  int choice = 0;
  const EditMenuRunner before = installEditMenuRunner([&](const std::vector<EditMenuItem>& items) {
    menus.push_back(items);
    return choice;
  });
  focusTab();
  clickCell(1, 1);
  // All selected: mask 31; "Löschen" clears it.
  choice = 4;
  click(60, 27, Qt::RightButton);
  EXPECT_EQ(editor().text(), "");
  // Nothing selected: mask 20; the line-break item breaks the line.
  choice = 5;
  click(60, 27, Qt::RightButton);
  installEditMenuRunner(before);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].size(), 5u);
  EXPECT_TRUE(menus[0][0].enabled);
  EXPECT_FALSE(menus[1][0].enabled);
  EXPECT_EQ(editor().Text.lineCount(), 2);
  EXPECT_TRUE(editor().changed());
}

// ---------------------------------------------------------------- list cells

class InputFensterListTest : public InputFensterTest {
 protected:
  InputFensterListTest() {
    answer = [this](Filter_Struct& filter, int, int) {
      filter.InputArt = InputList;
      filter.OwnedList = std::make_unique<StringList>();
      for (const std::string& item : items) filter.OwnedList->add(item);
      filter.OwnsList = true;
    };
  }
  std::vector<std::string> items{"Alpha", "Beta", "Gamma"};
};

TEST_F(InputFensterListTest, ListCellsTakeTheirValueFromTheDropDownOnly) {
  editable(3);
  tab.SetCell(1, 1, "beta");
  focusTab();
  clickCell(1, 1);
  ASSERT_EQ(editor().inputArt(), InputList);
  EXPECT_FALSE(editor().caretShown());
  type("xyz");
  EXPECT_EQ(editor().text(), "beta");
  EXPECT_FALSE(editor().changed());
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  EXPECT_TRUE(list()->isVisible());
  EXPECT_TRUE(tab.hasFocus());
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_EQ(list()->currentRow(), 1);
  // Below the cell.
  EXPECT_EQ(list()->geometry().top(), tab.mapToGlobal(at(0, 36)).y());
  key(Qt::Key_Down);
  EXPECT_EQ(list()->currentRow(), 2);
  key(Qt::Key_Escape);
  EXPECT_EQ(list(), nullptr);
  EXPECT_TRUE(tab.EditorOpen);
  // Hovering the second item and releasing there takes it and commits.
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  const QRect item = list()->visualItemRect(list()->item(1));
  const QPoint screen = list()->viewport()->mapToGlobal(item.center());
  mouseAtScreen(QEvent::MouseMove, screen, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(list()->currentRow(), 1);
  mouseAtScreen(QEvent::MouseButtonRelease, screen, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list(), nullptr);
  EXPECT_EQ(changes, (std::vector<Change>{{1, 1, "Beta", 1}}));
  EXPECT_EQ(tab.GetCell(1, 1, 0), "Beta");
  // Where the list itself gets the press (no mouse held by the control),
  // the pressed line is taken and committed the same way.
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  const QRect third = list()->visualItemRect(list()->item(2));
  QTest::mousePress(const_cast<QWidget*>(list()->viewport()), Qt::LeftButton, Qt::NoModifier, third.center());
  settle();
  EXPECT_EQ(list(), nullptr);
  EXPECT_EQ(changes.back(), (Change{1, 1, "Gamma", 2}));
  // Focus loss closes an open list.
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  focusOther();
  EXPECT_EQ(list(), nullptr);
  EXPECT_FALSE(tab.EditorOpen);
}

TEST_F(InputFensterListTest, AListCellShowsItsWholeValueAfterAShorterOne) {
  // Regression: a list cell kept the count of characters shown from the cell
  // edited before ("Be" after "ab"), cut with the red arrow although it had
  // room for its value.
  editable(3);
  tab.SetCell(1, 1, "ab");
  tab.SetCell(2, 1, "Beta");
  focusTab();
  clickCell(1, 1);
  ASSERT_EQ(editor().inputArt(), InputList);
  ASSERT_EQ(editor().Shown, std::vector<int>{2});
  recordDrawing();
  clickCell(2, 1);
  ASSERT_EQ(editor().text(), "Beta");
  EXPECT_EQ(editor().Shown, std::vector<int>{4});
  EXPECT_TRUE(redArrows().empty());
}

TEST_F(InputFensterListTest, ALaterOwnedListReplacesAndFreesTheFirst) {
  editable(3);
  focusTab();
  clickCell(1, 1);
  const StringList* first = editor().ChoiceStrings;
  ASSERT_NE(first, nullptr);
  items = {"Eins", "Zwei"};
  clickCell(2, 1);
  ASSERT_NE(editor().ChoiceStrings, nullptr);
  EXPECT_EQ(editor().ChoiceStrings->count(), 2u);
  EXPECT_TRUE(editor().OwnsList);
  // A free-text answer keeps the list referenced and owned.
  answer = nullptr;
  clickCell(3, 1);
  EXPECT_EQ(editor().inputArt(), InputText);
  EXPECT_EQ(editor().ChoiceStrings->count(), 2u);
  // Clearing all tables frees it; so does the end of editing (SetEditCol(0)).
  tab.Clear(true, 0);
  EXPECT_EQ(editor().ChoiceStrings, nullptr);
  EXPECT_FALSE(editor().OwnsList);
  tab.FSetEditCol(0);
  EXPECT_EQ(tab.Editor, nullptr);
}

TEST_F(InputFensterListTest, TheListOpensAboveOrCutAgainstTheAvailableArea) {
  items.clear();
  for (int item = 0; item < 14; ++item) items.push_back("Eintrag " + std::to_string(item));
  editable(3);
  focusTab();
  clickCell(2, 1);
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  const int lineHeight = list()->visualItemRect(list()->item(0)).height();
  const int cellTop = tab.mapToGlobal(at(0, 36)).y();
  const int cellBottom = cellTop + 18;
  const int left = tab.mapToGlobal(at(40, 0)).x();
  key(Qt::Key_Space);
  struct Case {
    const char* name;
    QRect area;
    QRect expected;
  };
  const std::vector<Case> cases = {
      {"room below", QRect(0, 0, 2000, cellBottom + 20 * lineHeight),
       QRect(left, cellBottom, 100, 14 * lineHeight + 2)},
      {"fewer than 10 items below: above",
       QRect(0, cellTop - 20 * lineHeight, 2000, 20 * lineHeight + 18 + 5 * lineHeight),
       QRect(left, cellTop - 14 * lineHeight - 2, 100, 14 * lineHeight + 2)},
      {"taller than above: from the top, cut",
       QRect(0, cellTop - 4 * lineHeight, 2000, 4 * lineHeight + 18 + 5 * lineHeight),
       QRect(left, cellTop - 4 * lineHeight, 100, 4 * lineHeight)},
  };
  for (const Case& c : cases) {
    editor().ScreenArea = c.area;
    key(Qt::Key_Space);
    ASSERT_NE(list(), nullptr) << c.name;
    EXPECT_EQ(list()->geometry(), c.expected) << c.name;
    key(Qt::Key_Escape);
  }
  // When it fits, every item shows without a scroll bar.
  editor().ScreenArea = cases.front().area;
  key(Qt::Key_Space);
  ASSERT_NE(list(), nullptr);
  EXPECT_LE(list()->visualItemRect(list()->item(13)).bottom(), list()->viewport()->height());
  EXPECT_EQ(list()->verticalScrollBar()->maximum(), 0);
}

// ---------------------------------------------------------------- choice tables

TEST_F(InputFensterTest, AStringTableChoiceFillsTheRestOfAPrefixAndBeepsAtAMiss) {
  TStringTab choices;
  choices.Set_Tab(4, 1);
  choices.SetCell(0, 0, "Name");
  choices.SetCell(1, 0, "Kupfer");
  choices.SetCell(2, 0, "Aluminium");
  choices.SetCell(3, 0, "Eisen");
  answer = [&choices](Filter_Struct& filter, int, int) {
    filter.InputArt = InputStringTable;
    filter.StringTable = &choices;
  };
  editable(2);
  tab.SetCell(1, 1, "");
  focusTab();
  clickCell(1, 1);
  type("a");
  EXPECT_EQ(editor().text(), "Aluminium");
  EXPECT_EQ(editor().Text.GetTextStr(EditorText::Selection), "luminium");
  EXPECT_EQ(editor().ChoiceIndex, 2);
  type("q");
  EXPECT_EQ(editor().text(), "Aluminium");
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{MB_OK});
  // Down steps to the next choice row, all of it selected.
  key(Qt::Key_Down);
  EXPECT_EQ(editor().text(), "Eisen");
  EXPECT_EQ(editor().ChoiceIndex, 3);
  key(Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<Change>{{1, 1, "Eisen", 3}}));
}

TEST_F(InputFensterTest, AGoneChoiceTableLeavesAFreeTextCell) {
  auto source = std::make_unique<TIconTab>(&window, metrics);
  source->SetTabelle(3, 1, -1, 0);
  source->SetCell(0, 0, "T");
  source->SetCell(1, 0, "Rot");
  source->SetCell(2, 0, "Gruen");
  source->FEndUpdate(false);
  answer = [&source](Filter_Struct& filter, int, int) {
    filter.InputArt = InputChoiceTable;
    filter.Table = source.get();
  };
  editable(2);
  tab.SetCell(1, 1, "Gruen");
  focusTab();
  clickCell(1, 1);
  EXPECT_EQ(editor().inputArt(), InputChoiceTable);
  EXPECT_EQ(editor().ChoiceIndex, 2);
  key(Qt::Key_Escape);
  source.reset();
  answer = nullptr;
  clickCell(2, 1);
  type("ok");
  EXPECT_EQ(editor().inputArt(), InputText);
  EXPECT_EQ(editor().text(), "ok");
}

// ---------------------------------------------------------------- from the program and the other handlers

TEST_F(InputFensterTest, SetEingabefocusOpensTheFirstEditableCellAndTakesTheFocus) {
  editable(3);
  ASSERT_FALSE(tab.hasFocus());
  tab.Set_Eingabefocus(0, -1, -1);
  settle();
  EXPECT_TRUE(tab.hasFocus());
  EXPECT_TRUE(tab.EditorOpen);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 1);
  EXPECT_EQ(editor().col(), 1);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_TRUE(editor().caretShown());
  tab.SetEditCol(0, -1);
  EXPECT_FALSE(tab.EditorOpen);
  EXPECT_EQ(tab.Editor, nullptr);
}

TEST_F(InputFensterTest, FocusLossCommitsAndScrollingKeepsTheEditorOnItsCell) {
  editable(30);
  focusTab();
  clickCell(2, 1);
  type("neu");
  tab.Ver_Change(SB_LINEDOWN, 0);
  DeviceRect cell;
  ASSERT_TRUE(tab.GetZellRect(cell, 1, 2, tab.GetTabelle(0, false)));
  EXPECT_EQ(editor().CellRect, cell);
  focusOther();
  EXPECT_FALSE(tab.EditorOpen);
  EXPECT_FALSE(editor().caretShown());
  EXPECT_EQ(changes, (std::vector<Change>{{2, 1, "neu", -1}}));
  EXPECT_EQ(tab.GetCell(1, 2, 0), "neu");
  // The program moving the selection commits a changed text first.
  focusTab();
  tab.Ver_Change(SB_THUMBPOSITION, 0);
  clickCell(3, 1);
  type("zwei");
  tab.SetRow(5);
  EXPECT_EQ(changes.back(), (Change{3, 1, "zwei", -1}));
  EXPECT_EQ(tab.GetCell(1, 3, 0), "zwei");
}

// Regression: the wheel scrolled the edited row away but left the editor's
// cell and caret where the row had been, so the caret stayed drawn there and
// the next key drew the editor over the row now shown in that place while
// the text went into the hidden row. Now the caret leaves with its row, and
// a key for the editor brings the row back into view before it acts.
// A table without a title row (the library manager's maker list) lost the
// row the same way when it went out of sight above.
TEST_F(InputFensterTest, TheWheelTakesTheCaretAlongAndAKeyBringsTheEditedRowBack) {
  for (const int titleRows : {1, 0}) {
    tab.StdFixedRows = titleRows;
    editable(30);
    Tabdefinition& table = *tab.GetTabelle(0, false);
    ASSERT_EQ(table.FixedRows, titleRows);
    for (const Qt::Key bringsBack : {Qt::Key_unknown, Qt::Key_End}) {
      SCOPED_TRACE(std::to_string(titleRows) + " title rows, " +
                   (bringsBack == Qt::Key_End ? "End" : "a typed character"));
      focusTab();
      tab.Ver_Change(SB_THUMBPOSITION, 0);
      clickCell(2, 1);
      type("a");
      for (int notch = 0; notch < 4; ++notch) wheel(-120);
      settle();
      ASSERT_EQ(tab.VScrollPos, 4);
      // Nothing of the caret is left on the screen.
      EXPECT_EQ(tab.composedImage(), tab.backImage());
      recordDrawing();
      if (bringsBack == Qt::Key_End) key(Qt::Key_End);
      type("b");
      // Row 2 is the first row shown, right below the title row if any.
      const int top = 18 * titleRows;
      EXPECT_EQ(tab.VScrollPos, 2 - titleRows);
      DeviceRect cell;
      ASSERT_TRUE(tab.GetZellRect(cell, 1, 2, &table));
      EXPECT_EQ(cell.top, top);
      EXPECT_EQ(editor().CellRect, cell);
      const CanvasRecord* typed = text("ab");
      ASSERT_NE(typed, nullptr);
      ASSERT_FALSE(typed->points.empty());
      EXPECT_GE(typed->points.front().y, top);
      EXPECT_LT(typed->points.front().y, top + 18);
      tab.setDrawTarget(nullptr);
      key(Qt::Key_Return);
      EXPECT_EQ(tab.GetCell(1, 2, 0), "ab");
    }
  }
}

// Wrong: with a fixed first column, the editor opened on a cell of a column
// wider than the view scrolled that very column away: the view showed the
// fixed column alone, the editor's text nowhere. Right: the column stays the
// first one shown beside the fixed one, and the typed text lands in it.
TEST_F(InputFensterTest, AColumnWiderThanTheViewStaysShownBesideTheFixedOne) {
  fill({{"original Text", "alternativ Text", "noch"}, {"A1", "kurz", "x"}, {"A2", std::string(120, 'y'), "z"}});
  fixedFirstColumnBeside({600, 40});
  ASSERT_GT(tab.HScrollMax, 0);
  focusTab();
  for (const int row : {1, 2}) {
    SCOPED_TRACE(row);
    click(60, row * 18 + 9);
    ASSERT_TRUE(tab.EditorOpen);
    EXPECT_EQ(editor().col(), 1);
    EXPECT_EQ(tab.HScrollPos, 0);
    DeviceRect cell;
    ASSERT_TRUE(tab.GetZellRect(cell, 1, row, tab.GetTabelle(0, false)));
    EXPECT_EQ(cell.left, 40);
    EXPECT_EQ(editor().CellRect.left, 40);  // the editor is cut to the view on the right
  }
  type("neu");
  key(Qt::Key_Return);
  EXPECT_EQ(tab.GetCell(1, 2, 0), "neu");
}

// Wrong: with a fixed first column and one column wider than the view, the
// horizontal bar scrolled that column away: the view showed the fixed column
// alone, a click where the column had been opened nothing, and typed text
// went into a cell nobody saw. Right: scrolling by whole columns cannot show
// more of it, so there is no bar, and the column stays beside the fixed one.
TEST_F(InputFensterTest, TheBarNeverScrollsTheLastColumnAway) {
  fill({{"original Text", "alternativ Text"}, {"A1", std::string(130, 'y')}, {"A2", ""}});
  fixedFirstColumnBeside({900});
  EXPECT_EQ(tab.HScrollMax, 0);
  for (QScrollBar* bar : tab.findChildren<QScrollBar*>()) {
    if (bar->orientation() != Qt::Horizontal || !bar->isVisible()) continue;
    // Its right arrow, as a person clicks it.
    for (int step = 0; step < 3; ++step)
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
  }
  EXPECT_EQ(tab.HScrollPos, 0);
  focusTab();
  click(60, 2 * 18 + 9);
  ASSERT_TRUE(tab.EditorOpen);
  EXPECT_EQ(editor().col(), 1);
  EXPECT_EQ(editor().CellRect.left, 40);
  type("Q");
  key(Qt::Key_Return);
  EXPECT_EQ(tab.GetCell(1, 2, 0), "Q");
}

// Regression: removing the edited table left the open editor pointing into
// the freed table, and the next key read it. The editor now lets go first.
TEST_F(InputFensterTest, RemovingTheEditedTableClosesTheEditor) {
  editable(2, 0);
  editable(2, 1);
  focusTab();
  DeviceRect cell;
  ASSERT_TRUE(tab.GetZellRect(cell, 1, 1, tab.GetTabelle(1, false)));
  click(cell.left + 20, cell.top + 9);
  ASSERT_EQ(editor().editTab(), tab.GetTabelle(1, false));
  tab.ClearTabs(1);
  EXPECT_FALSE(tab.EditorOpen);
  EXPECT_EQ(editor().editTab(), nullptr);
  type("x");
  key(Qt::Key_Return);
  EXPECT_TRUE(changes.empty());
}

TEST_F(InputFensterTest, TypingIntoTheNewRecordRowAppendsOneRow) {
  tab.NeuerDatensatz = true;
  int asked = 0;
  tab.OnNewRow = [&asked](int, bool&, int) { ++asked; };
  editable(1);
  Tabdefinition& table = *tab.GetTabelle(0, false);
  const int rows = table.Rows;
  focusTab();
  clickCell(rows - 1, 1);
  ASSERT_TRUE(tab.EditorOpen);
  type("neu");
  key(Qt::Key_Return);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(table.Rows, rows + 1);
  EXPECT_EQ(tab.GetCell(1, rows - 1, 0), "neu");
  EXPECT_EQ(tab.GetCell(1, rows, 0), "");
}

}  // namespace
}  // namespace kd::test
