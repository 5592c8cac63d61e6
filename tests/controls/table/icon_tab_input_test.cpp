// The table control's mouse, keys, menus, drag start and type-ahead search,
// driven with QTest's mouse and key events on the shown, focused control.
// Client pixels: the title row is 0..18, data row n (from 1) 18n..18n+18,
// columns 40 wide unless a test says otherwise.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controls/input/t_suchfeld.h"
#include "controls/table/icon_tab_test_support.h"
#include "platform/core/clock.h"
#include "support/real_input.h"

namespace kd::test {
namespace {

using Selection = std::vector<std::pair<int, int>>;

class IconTabInputTest : public IconTabTest {
 protected:
  IconTabInputTest() {
    tab.OnSelectCell = [this](TIconTab&, int row, int col) { selected.emplace_back(row, col); };
    tab.OnClickFixed = [this](TIconTab&, int row, int col) { fixedClicks.emplace_back(row, col); };
    tab.OnSortCell = [this](TIconTab&, char col, bool down) { sorts.emplace_back(static_cast<int>(col), down); };
    tab.OnDoppelKlick = [this](TIconTab&) { ++doubleClicks; };
    // A menu never opens a modal loop here.
    previousRunner = TIconTab::installMenuRunner([this](QMenu&, const QPoint&) { ++menusShown; });
  }
  ~IconTabInputTest() override { TIconTab::installMenuRunner(std::move(previousRunner)); }

  // Client point to widget point (inside the 2-pixel frame).
  static QPoint at(int x, int y) { return QPoint(x + 2, y + 2); }
  void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&tab, button, Qt::NoModifier, at(x, y));
    settle();
  }
  void press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(&tab, button, Qt::NoModifier, at(x, y));
  }
  void release(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(&tab, button, Qt::NoModifier, at(x, y));
    settle();
  }
  // A double click as Qt delivers it, up to the second press: a click, then
  // the second press with its double-click event.
  void doubleClickPressed(QPoint point) {
    QTest::mouseClick(&tab, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, point);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(point), QPointF(tab.mapToGlobal(point)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &doubleClick);
  }
  void move(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at(x, y)), QPointF(tab.mapToGlobal(at(x, y))), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&tab, &event);
  }
  void key(Qt::Key k) {
    QTest::keyClick(&tab, k);
    settle();
  }
  // The control focused with row `row` of the current table selected.
  void selectRow(int row) {
    focusTab();
    tab.SetRow(row);
    selected.clear();
  }

  Selection selected;
  Selection fixedClicks;
  std::vector<std::pair<int, bool>> sorts;
  int doubleClicks = 0;
  int menusShown = 0;
  TIconTab::MenuRunner previousRunner;
};

// ---------------------------------------------------------------- clicks

TEST_F(IconTabInputTest, AClickOnTheNewRecordLineDeselectsOnce) {
  fillNumbered(5);
  tab.SetStrNeu("Neu");
  tab.SetGroesse(-1, -1, -1);
  selectRow(2);
  const int lineY = 18 + tab.NewLineHeight / 2;
  click(20, lineY);
  EXPECT_EQ(selected, (Selection{{-1, 0}}));
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, -1);
  click(20, lineY);
  EXPECT_EQ(selected.size(), 1u);
  // The first data row lies below the line.
  click(20, 18 + tab.NewLineHeight + 9);
  EXPECT_EQ(selected.back(), std::make_pair(1, 0));
}

TEST_F(IconTabInputTest, TitleClicksSortChooseTheSearchColumnAndFireOnClickFixed) {
  fillNumbered(5, 3);
  tab.Sortierung = true;
  RecordingSearch panel;
  tab.SetSuchelement(&panel);
  focusTab();
  tab.Suche(kSearchAttached);
  press(100, 9);
  // Pressed until the release.
  EXPECT_EQ(tab.ClickRow, 0);
  EXPECT_EQ(tab.CurCol, 2);
  release(100, 9);
  EXPECT_EQ(tab.ClickRow, -1);
  EXPECT_EQ(tab.SortCol, 2);
  click(100, 9);
  click(60, 9, Qt::RightButton);
  EXPECT_EQ(sorts, (std::vector<std::pair<int, bool>>{{2, false}, {2, true}}));
  EXPECT_EQ(tab.SearchCol, 1);
  EXPECT_EQ(panel.calls.back(), "Spalte 1");
  EXPECT_EQ(fixedClicks, (Selection{{0, 2}, {0, 2}, {0, 1}}));
  EXPECT_TRUE(selected.empty());
}

TEST_F(IconTabInputTest, TheColumnBorderCursorShowsWithinTwoPixelsSaveForTheLastColumn) {
  fillNumbered(5, 3);
  focusTab();
  struct Case {
    int x;
    int y;
    bool split;
  };
  // Column 1 ends at 80, column 2 (the last) at 120; the title band is 0..18.
  for (const Case c : {Case{80, 5, true}, Case{78, 5, true}, Case{82, 5, true}, Case{83, 5, false}, Case{40, 10, true},
                       Case{120, 5, false}, Case{80, 30, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    move(c.x, c.y);
    EXPECT_EQ(tab.cursor().shape() == Qt::SplitHCursor, c.split);
  }
  tab.Spaltenbreite = false;
  move(80, 5);
  EXPECT_NE(tab.cursor().shape(), Qt::SplitHCursor);
}

TEST_F(IconTabInputTest, AWidthDragKeepsThreePixelsAndTheClientWidth) {
  fillNumbered(5, 3);
  tab.Sortierung = true;
  focusTab();
  Tabdefinition& table = *tab.GetTabelle(0, false);
  move(80, 5);
  press(80, 5);
  EXPECT_EQ(tab.MouseDragKind, 1);
  EXPECT_TRUE(tab.UserWidths);
  move(-20, 5, Qt::LeftButton);
  EXPECT_EQ(table.ColDefs[1].Width, 3);
  move(500, 5, Qt::LeftButton);
  // The border stops 2 pixels inside the client width (positions + 2).
  EXPECT_EQ(table.ColDefs[0].Width + table.ColDefs[1].Width, tab.ClientWidth() - 4);
  release(500, 5);
  EXPECT_EQ(tab.MouseDragKind, 0);
  EXPECT_NE(tab.cursor().shape(), Qt::SplitHCursor);
  EXPECT_TRUE(sorts.empty());
  EXPECT_TRUE(fixedClicks.empty());
}

// Regression: refilling the table (as an owner does after deleting a row)
// once the user had dragged a column border gave every column the default
// 40 pixels, and with the dragged widths no text widened them again: the
// titles and "Keine Angaben" were cut. Dragged widths now outlive a refill
// of the same columns; a refill with other columns fits the columns to
// their texts again.
TEST_F(IconTabInputTest, DraggedWidthsOutliveARefillOfTheSameColumns) {
  tab.AutoBreite = true;
  tab.MitUeberschrift = true;
  const Rows rows{{"Platzhalter", "Wert"}, {"Motor", ""}, {"Schuetz", "400 V"}};
  struct Case {
    const char* name;
    Rows refill;
    std::vector<int> widths;
  };
  const Rows threeColumns{{"Platzhalter", "Wert", "Einheit"}, {"Motor", "", "V"}};
  for (const Case& c : {Case{"one row fewer", Rows(rows.begin(), rows.end() - 1), {100, 73}},
                        Case{"other columns", threeColumns, {63, 73, 43}}}) {
    SCOPED_TRACE(c.name);
    tab.ClearTabs(-1);
    fill(rows);
    Tabdefinition* table = tab.GetTabelle(0, false);
    ASSERT_EQ(table->ColDefs[0].Width, 63);
    ASSERT_EQ(table->ColDefs[1].Width, 73);
    focusTab();
    move(63, 5);
    press(63, 5);
    move(100, 5, Qt::LeftButton);
    release(100, 5);
    ASSERT_TRUE(tab.UserWidths);
    ASSERT_EQ(table->ColDefs[0].Width, 100);
    fill(c.refill);
    table = tab.GetTabelle(0, false);
    std::vector<int> widths;
    for (const ColDef& def : table->ColDefs) widths.push_back(def.Width);
    EXPECT_EQ(widths, c.widths);
  }
}

TEST_F(IconTabInputTest, AClickSelectsAcrossStackedTables) {
  struct Case {
    const char* name;
    bool multi;
    bool hidden;
    bool force;
    int table0Sel;
    bool fires;
  };
  for (const Case c : {Case{"plain", false, false, false, -1, true}, Case{"multi", true, false, false, 1, true},
                       Case{"hidden", false, true, false, -1, false}, Case{"forced", false, true, true, -1, true}}) {
    SCOPED_TRACE(c.name);
    tab.ClearTabs(-1);
    fillNumbered(3, 2, 40, 0);
    fillNumbered(3, 2, 40, 1);
    tab.Multitabselect = c.multi;
    tab.ZwangsMessage = c.force;
    tab.SetSelectTab(0);
    selectRow(1);
    if (c.hidden) tab.SetRow(-2);
    // Table 1 starts after table 0's 72 pixels and the 10-pixel gap.
    click(50, 82 + 18 * 2 + 9);
    Tabdefinition* first = tab.GetTabelle(0, false);
    Tabdefinition* second = tab.GetTabelle(1, false);
    EXPECT_EQ(second->SelRow, 2);
    EXPECT_EQ(first->SelRow, c.table0Sel);
    EXPECT_EQ(tab.ClickTab, second);
    EXPECT_EQ(selected, (c.fires ? Selection{{2, 1}} : Selection{}));
    tab.SetRow(-1);
  }
}

TEST_F(IconTabInputTest, ADoubleClickFiresOnTheRelease) {
  fillNumbered(5);
  focusTab();
  const QPoint point = at(20, 18 * 2 + 9);
  doubleClickPressed(point);
  EXPECT_EQ(doubleClicks, 0);
  QTest::mouseRelease(&tab, Qt::LeftButton, Qt::NoModifier, point);
  settle();
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_FALSE(tab.DoubleClicked);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 2);
}

TEST_F(IconTabInputTest, AClickOutsideEveryRowDoesNothing) {
  fillNumbered(3);
  selectRow(2);
  click(20, 250);
  click(180, 250, Qt::RightButton);
  EXPECT_EQ(menusShown, 0);
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(fixedClicks.empty());
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 2);
}

// ---------------------------------------------------------------- keys

TEST_F(IconTabInputTest, RowKeysMoveTheSelectionOverSelectableRows) {
  fillNumbered(60);
  tab.SetRowArt(3, kRowArtGreyHeading);
  struct Case {
    const char* name;
    int from;
    Qt::Key key;
    int to;
    bool fires;
  };
  for (const Case c :
       {Case{"up at the first", 1, Qt::Key_Up, 1, false}, Case{"down skips a title", 2, Qt::Key_Down, 4, true},
        Case{"up skips a title", 4, Qt::Key_Up, 2, true}, Case{"right", 4, Qt::Key_Right, 5, true},
        Case{"left", 5, Qt::Key_Left, 4, true}, Case{"down at the last", 60, Qt::Key_Down, 60, false},
        Case{"escape", 5, Qt::Key_Escape, 5, false}, Case{"home", 5, Qt::Key_Home, 5, false},
        Case{"end", 5, Qt::Key_End, 5, false}}) {
    SCOPED_TRACE(c.name);
    selectRow(c.from);
    key(c.key);
    EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, c.to);
    EXPECT_EQ(selected, (c.fires ? Selection{{c.to, 0}} : Selection{}));
  }
  // Past the end only the scroll position moves.
  selectRow(60);
  tab.Ver_Change(SB_THUMBPOSITION, 0);
  key(Qt::Key_Down);
  EXPECT_EQ(tab.VScrollPos, tab.VScrollMax);
  selectRow(1);
  key(Qt::Key_Up);
  EXPECT_EQ(tab.VScrollPos, 0);
  key(Qt::Key_PageDown);
  EXPECT_EQ(tab.VScrollPos, tab.ClientHeight() / 18);
  key(Qt::Key_Return);
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(IconTabInputTest, UpFromTheFirstDataRowSelectsTheNewRecordLine) {
  fillNumbered(5);
  tab.SetStrNeu("Neu");
  selectRow(1);
  key(Qt::Key_Up);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, -1);
  EXPECT_EQ(selected, (Selection{{-1, 0}}));
  key(Qt::Key_Up);
  EXPECT_EQ(selected.size(), 1u);
  // Down from the line reaches the first data row.
  key(Qt::Key_Down);
  EXPECT_EQ(selected.back(), std::make_pair(1, 0));
}

TEST_F(IconTabInputTest, EnterAndTabNeverReachTheDialogsDefaultButton) {
  QDialog dialog;
  TIconTab inDialog(&dialog, metrics);
  QPushButton button("OK", &dialog);
  button.setDefault(true);
  QLineEdit after(&dialog);
  inDialog.setGeometry(0, 0, 200, 200);
  button.setGeometry(0, 210, 80, 24);
  after.setGeometry(100, 210, 80, 24);
  int doppel = 0;
  inDialog.OnDoppelKlick = [&doppel](TIconTab&) { ++doppel; };
  QSignalSpy clicked(&button, &QPushButton::clicked);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  inDialog.SetTabelle(3, 1, -1, 0);
  inDialog.FEndUpdate(false);
  inDialog.setFocus(Qt::OtherFocusReason);
  inDialog.SetRow(1);
  QTest::keyClick(&inDialog, Qt::Key_Return);
  QTest::keyClick(&inDialog, Qt::Key_Escape);
  EXPECT_EQ(doppel, 1);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&inDialog, Qt::Key_Tab);
  EXPECT_EQ(clicked.count(), 0);
  // Tab goes to the next tab stop after the control: the button.
  EXPECT_TRUE(button.hasFocus());
}

TEST_F(IconTabInputTest, TabMovesToTheNextEnabledShownTabStopAndWraps) {
  QWidget form;
  QLineEdit before(&form);
  TIconTab table(&form, metrics);
  QLineEdit disabled(&form);
  QLineEdit hidden(&form);
  disabled.setEnabled(false);
  form.show();
  hidden.hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  table.setFocus(Qt::OtherFocusReason);
  QTest::keyClick(&table, Qt::Key_Tab);
  EXPECT_TRUE(before.hasFocus());
  // Alone on its form the control keeps the focus.
  before.setEnabled(false);
  table.setFocus(Qt::OtherFocusReason);
  QTest::keyClick(&table, Qt::Key_Tab);
  EXPECT_TRUE(table.hasFocus());
}

TEST_F(IconTabInputTest, ShiftIsNotedFromItsPressToItsRelease) {
  fillNumbered(3);
  focusTab();
  QTest::keyPress(&tab, Qt::Key_Shift);
  EXPECT_TRUE(tab.ShiftDown);
  QTest::keyRelease(&tab, Qt::Key_Shift);
  EXPECT_FALSE(tab.ShiftDown);
  QTest::keyPress(&tab, Qt::Key_Shift);
  focusOther();
  focusTab();
  EXPECT_FALSE(tab.ShiftDown);
}

// ---------------------------------------------------------------- search

class IconTabSearchTest : public IconTabInputTest {
 protected:
  IconTabSearchTest() : panel(&window) { panel.setGeometry(300, 0, 235, 25); }

  void fillWords(const std::vector<std::string>& words) {
    Rows rows{{"Name", "Zweite", "Dritte"}};
    for (const std::string& word : words) rows.push_back({word, "", ""});
    fill(rows);
  }
  int selectedRow() { return tab.GetTabelle(0, false)->SelRow; }

  TSuchfeld panel;
};

TEST_F(IconTabSearchTest, TypingSearchesThroughTheBoundPanel) {
  fillWords({"abc", "x", "ab", "abd"});
  tab.SetSuchelement(&panel);
  focusTab();
  EXPECT_EQ(tab.SearchTitleColor, RGB(192, 246, 174));
  QTest::keyClicks(&tab, "a");
  EXPECT_EQ(selectedRow(), 1);  // the first that begins with it
  QTest::keyClicks(&tab, "b");
  EXPECT_EQ(panel.GetText(), "ab");
  EXPECT_EQ(selectedRow(), 3);  // the one that equals it
  EXPECT_EQ(selected, (Selection{{1, 0}, {3, 0}}));
  EXPECT_TRUE(ui.beeps().empty());
  QTest::keyClicks(&tab, "q");
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{MB_OK});
  EXPECT_EQ(panel.GetFenster()->selectionStart(), 2);
  EXPECT_EQ(selectedRow(), 3);
}

TEST_F(IconTabSearchTest, F3SearchesOnAfterTheSelectionAndWraps) {
  fillWords({"ab", "x", "abc", "ab"});
  tab.SetSuchelement(&panel);
  focusTab();
  QTest::keyClicks(&tab, "ab");
  ASSERT_EQ(selectedRow(), 1);
  key(Qt::Key_F3);
  EXPECT_EQ(selectedRow(), 4);
  key(Qt::Key_F3);
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_FALSE(tab.SearchContinue);
}

TEST_F(IconTabSearchTest, ALazyRowIsFetchedBeforeItIsCompared) {
  // The lazy row lies below the shown rows, so no painting fetched it.
  std::vector<std::string> words{"abc"};
  words.resize(21, "x");
  words.push_back("");
  fillWords(words);
  tab.SetDatenCols(22, 1, 0);
  std::vector<int> fetched;
  tab.OnGetDaten = [&fetched](int row, StringList& texts, std::uint32_t, int) {
    fetched.push_back(row);
    texts[0] = "lazy";
  };
  tab.SetSuchelement(&panel);
  focusTab();
  ASSERT_TRUE(fetched.empty());
  QTest::keyClicks(&tab, "la");
  EXPECT_EQ(selectedRow(), 22);
  EXPECT_EQ(fetched, std::vector<int>{22});
}

TEST_F(IconTabSearchTest, ThePanelsCodesChangeTheLookTheColumnAndFireTheDefaultAction) {
  fillWords({"abc", "x"});
  tab.Suche(kSearchAttached);
  EXPECT_EQ(tab.SearchTitleColor, RGB(192, 246, 174));
  EXPECT_TRUE(tab.SearchColMode);
  tab.Suche(kSearchDetached);
  EXPECT_EQ(tab.SearchTitleColor, clBtnFace);
  EXPECT_FALSE(tab.SearchColMode);
  tab.Suche(6);
  EXPECT_EQ(tab.SearchCol, 2);
  tab.Suche(kSearchDefaultAction);
  EXPECT_EQ(doubleClicks, 0);
  tab.SetRow(2);
  tab.Suche(kSearchDefaultAction);
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(IconTabSearchTest, WithoutAPanelTypingSearchesTheTypeAheadText) {
  FakeClock clock(46000.0);
  const ScopedClock scoped(clock);
  fillWords({"Birne", "Apfel", "Aprikose", "\xC4pfelchen"});
  focusTab();
  QTest::keyClicks(&tab, "ap");
  EXPECT_EQ(tab.TypeAhead, "AP");
  EXPECT_EQ(selectedRow(), 2);
  QTest::keyClicks(&tab, "r");
  EXPECT_EQ(selectedRow(), 3);
  QTest::keyClicks(&tab, "z");
  EXPECT_EQ(tab.TypeAhead, "APR");
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{MB_OK});
  key(Qt::Key_Backspace);
  EXPECT_EQ(tab.TypeAhead, "AP");
  // A pause starts a new text; umlauts match either case.
  clock.advanceSeconds(2);
  QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ä"));
  QApplication::sendEvent(&tab, &umlaut);
  EXPECT_EQ(selectedRow(), 4);
  // A row key forgets the text.
  key(Qt::Key_Up);
  EXPECT_TRUE(tab.TypeAhead.empty());
}

// ---------------------------------------------------------------- menus

class IconTabMenuTest : public IconTabInputTest {
 protected:
  IconTabMenuTest() {
    previous = TIconTab::installMenuRunner([this](QMenu& menu, const QPoint&) {
      shown.emplace_back();
      component = menu.property(TIconTab::kPopupComponent).value<QObject*>();
      for (QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        shown.back().push_back(action->isSeparator() ? "-" : action->text().toStdString());
        if (action->text() == choose) action->trigger();
      }
    });
  }
  ~IconTabMenuTest() override { TIconTab::installMenuRunner(std::move(previous)); }

  TIconTab::MenuRunner previous;
  std::vector<std::vector<std::string>> shown;
  QObject* component = nullptr;
  QString choose;
};

TEST_F(IconTabMenuTest, ARightReleaseOnADataRowShowsTheOwnersMenuWithTheBuiltInItems) {
  fillNumbered(3);
  QMenu owner;
  int ran = 0;
  QObject::connect(owner.addAction("Eins"), &QAction::triggered, [&ran] { ++ran; });
  owner.addAction("Zwei");
  tab.PopupMenu = &owner;
  focusTab();
  choose = "Eins";
  click(20, 27, Qt::RightButton);
  const std::vector<std::string> expected{"Eins",
                                          "Zwei",
                                          "-",
                                          "Tabelle Drucken",
                                          "Zelle Kopieren",
                                          "Tabelle Kopieren",
                                          "Tabelle Exportieren",
                                          "Tabelle Senden (E-Mail)"};
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], expected);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(component, &tab);
  EXPECT_EQ(owner.actions().size(), 2);
  EXPECT_EQ(tab.builtInMenu()->actions().size(), 5);
  // Without an owner menu the built-in one shows alone.
  tab.PopupMenu = nullptr;
  click(20, 27, Qt::RightButton);
  EXPECT_EQ(shown.back(), std::vector<std::string>(expected.begin() + 3, expected.end()));
  // A title row shows no menu.
  click(20, 9, Qt::RightButton);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(IconTabMenuTest, ARightPressInTheCaptionShowsTheCaptionMenu) {
  fillNumbered(3);
  tab.SetCaption("Titel");
  QMenu caption;
  caption.addAction("Kopf");
  tab.CaptionPopup = &caption;
  focusTab();
  press(20, 3, Qt::RightButton);
  release(20, 3, Qt::RightButton);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::vector<std::string>{"Kopf"});
  EXPECT_EQ(component, &tab);
}

// ---------------------------------------------------------------- drag and cells

TEST_F(IconTabInputTest, AFourPixelMoveOfALeftPressStartsARowDrag) {
  fillNumbered(3);
  tab.DragDrop = true;
  int started = 0;
  tab.OnStartDrag = [&started](TIconTab&) { ++started; };
  focusTab();
  press(20, 27);
  move(23, 27, Qt::LeftButton);
  EXPECT_EQ(started, 0);
  move(20, 31, Qt::LeftButton);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(DragManager::instance().source(), &tab);
  move(20, 40, Qt::LeftButton);
  release(20, 40);
  EXPECT_FALSE(DragManager::instance().dragging());
  EXPECT_FALSE(tab.PressPending);
  // Without DragDrop no drag starts.
  tab.DragDrop = false;
  press(20, 27);
  move(20, 40, Qt::LeftButton);
  EXPECT_FALSE(DragManager::instance().dragging());
  release(20, 40);
  EXPECT_EQ(started, 1);
}

TEST_F(IconTabInputTest, GetZellRectGivesTheClientRectangleOfAShownCell) {
  fillNumbered(20, 2, 40, 0);
  fillNumbered(20, 3, 50, 1);
  // Five rows of table 0 scrolled away: its 15 remaining rows end at 288.
  tab.Ver_Change(SB_THUMBPOSITION, 5);
  DeviceRect rect;
  Tabdefinition* first = tab.GetTabelle(0, false);
  ASSERT_TRUE(tab.GetZellRect(rect, 1, 6, first));
  EXPECT_EQ(rect, (DeviceRect{40, 18, 80, 36}));
  EXPECT_FALSE(tab.GetZellRect(rect, 0, 3, first));  // scrolled away
  tab.Ver_Change(SB_THUMBPOSITION, 19);
  Tabdefinition* second = tab.GetTabelle(1, false);
  // Table 0 shows its title and row 20 (0..36), then the gap.
  ASSERT_TRUE(tab.GetZellRect(rect, 2, 2, second));
  EXPECT_EQ(rect, (DeviceRect{100, 46 + 36, 150, 46 + 54}));
  EXPECT_FALSE(tab.GetZellRect(rect, 0, 20, second));  // below the client area
}

// ---------------------------------------------------------------- the editor's steps

// An editor that records what the control asks of it. Opening and closing
// set EditorOpen, as the real editor does.
class RecordingEditor final : public CellEditor {
 public:
  explicit RecordingEditor(TIconTab& control) : m_control(control) {}

  InputArt inputArt() const override { return art; }
  int col() const override { return m_col; }
  void setCol(int col) override { m_col = col; }
  Tabdefinition* editTab() const override { return m_tab; }
  void setEditTab(Tabdefinition* table) override { m_tab = table; }
  bool changed() const override { return isChanged; }
  bool hasSelection() const override { return selection; }
  bool caretShown() const override { return m_control.EditorOpen; }
  void hideCaret() override { log("hideCaret"); }
  Cursordef caret() const override { return {}; }
  void Set_Input(int row) override {
    log("Set_Input " + std::to_string(row) + " " + std::to_string(m_col));
    isChanged = false;
  }
  void TextChange() override {
    log("TextChange");
    isChanged = false;
  }
  void Input_Show(bool show) override {
    m_control.EditorOpen = show;
    log(show ? "show" : "hide");
  }
  void revert() override { log("revert"); }
  void placeCaret() override {}
  void setCellRect(const DeviceRect&) override {}
  void Draw_Input(bool) override {}
  std::string text() const override { return {}; }
  void takeText(std::string_view) override {}
  void dropCell() override {}
  void SetMouseCursor(int, int) override { log("SetMouseCursor"); }
  Cursordef beginMouseSelection() override { return Cursordef{0, 3}; }
  bool extendMouseSelection(const Cursordef&) override { return true; }
  void keyHome() override { log("keyHome"); }
  void keyEnd() override { log("keyEnd"); }
  void keyDelete() override { log("keyDelete"); }
  void keyLeft() override { log("keyLeft"); }
  void keyRight() override { log("keyRight"); }
  bool keyUp() override {
    log("keyUp");
    return lineAbove;
  }
  bool keyDown() override {
    log("keyDown");
    return false;
  }
  // Control characters (Enter's, Esc's) come too; the real editor ignores them.
  void keyChar(char character) override {
    if (static_cast<unsigned char>(character) >= 32) log(std::string("char ") + character);
  }
  void DelSelect(bool) override { log("DelSelect"); }
  bool listOpen() const override { return listIsOpen; }
  bool listVisible() const override { return false; }
  void Draw_Liste() override { log("Draw_Liste"); }
  void showList() override {}
  void closeList() override {}
  bool listContains(const QPoint&) const override { return false; }
  void hoverList(const QPoint&) override {}
  void SetListIndex(int, char) override {}
  void takeListItem() override {}
  void editCommand(EditCommand, bool) override { log("editCommand"); }

  InputArt art = InputText;
  bool listIsOpen = false;
  bool isChanged = false;
  bool selection = false;
  bool lineAbove = false;
  std::vector<std::string> calls;

 private:
  void log(const std::string& call) { calls.push_back(call); }
  TIconTab& m_control;
  int m_col = -1;
  Tabdefinition* m_tab = nullptr;
};

class IconTabEditorStepsTest : public IconTabInputTest {
 protected:
  // Table `table` with rows data rows in three columns, columns 1 and 2 editable.
  void editable(int rows, int table = 0) {
    fillNumbered(rows, 3, 40, table);
    tab.GetTabelle(table, false)->EditMask = 0b110;
  }
  RecordingEditor& install() {
    auto owned = std::make_unique<RecordingEditor>(tab);
    RecordingEditor& editor = *owned;
    tab.Editor = std::move(owned);
    return editor;
  }
};

// Wrong: a double click that went to an open drop-down list left its mark,
// and a single click on a row later fired the table's double-click event
// (in the contact mirror: the window hid and waited for a symbol to pick).
// Right: the release of the double click ends it, there as anywhere.
TEST_F(IconTabEditorStepsTest, ADoubleClickOnAnOpenDropDownListIsNotFiredByALaterClick) {
  editable(3);
  RecordingEditor& editor = install();
  focusTab();
  editor.listIsOpen = true;
  const QPoint point = at(60, 18 * 2 + 9);
  doubleClickPressed(point);
  QTest::mouseRelease(&tab, Qt::LeftButton, Qt::NoModifier, point);
  settle();
  editor.listIsOpen = false;
  click(20, 18 * 3 + 9);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 3);
  EXPECT_EQ(doubleClicks, 0);
}

TEST_F(IconTabEditorStepsTest, AClickOpensTheEditorInAnEditableCellAndClosesItElsewhere) {
  editable(3);
  RecordingEditor& editor = install();
  focusTab();
  click(60, 18 * 2 + 9);
  EXPECT_TRUE(tab.EditorOpen);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"Set_Input 2 1", "show"}));
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 2);
  // A press into the open editor's own cell places the caret and starts a
  // text selection.
  editor.calls.clear();
  press(65, 18 * 2 + 9);
  EXPECT_EQ(tab.MouseDragKind, 2);
  EXPECT_EQ(tab.DragPos, 3);
  release(65, 18 * 2 + 9);
  EXPECT_EQ(editor.calls, std::vector<std::string>{"SetMouseCursor"});
  // Column 0 is not editable: a changed value is committed, the editor closes.
  editor.isChanged = true;
  editor.calls.clear();
  click(20, 18 * 2 + 9);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"TextChange", "hide"}));
  EXPECT_FALSE(tab.EditorOpen);
}

// Wrong: a click on the last row, shown only in part, scrolled it into view on the press, and the release hit the
// row that had moved under the pointer: the editor opened there, and a choice made went into the wrong row.
// Right: press and release belong to the row pressed.
TEST_F(IconTabEditorStepsTest, AClickOnARowShownInPartEditsThatRow) {
  editable(30);
  RecordingEditor& editor = install();
  focusTab();
  // Rows of 18 pixels in 296: row 16 shows its top 8 pixels only.
  click(60, 18 * 16 + 3);
  const Tabdefinition* table = tab.GetTabelle(0, false);
  EXPECT_GT(tab.VScrollPos, 0);
  EXPECT_EQ(table->SelRow, 16);
  ASSERT_FALSE(editor.calls.empty());
  EXPECT_EQ(editor.calls.front(), "Set_Input 16 1");
  EXPECT_EQ(std::count(editor.calls.begin(), editor.calls.end(), "show"), 1);
}

TEST_F(IconTabEditorStepsTest, EnterWalksTheEditableColumnsRowsAndTablesThenLeaves) {
  editable(2, 0);
  editable(1, 1);
  RecordingEditor& editor = install();
  int left = 0;
  tab.OnNextWindow = [&left](TIconTab&) { ++left; };
  tab.SetSelectTab(0);
  focusTab();
  click(60, 27);
  editor.calls.clear();
  selected.clear();
  key(Qt::Key_Return);  // column 1 -> 2
  key(Qt::Key_Return);  // row 1 -> 2, column 1
  key(Qt::Key_Return);  // column 2
  key(Qt::Key_Return);  // last row of table 0 -> table 1
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"Set_Input 1 2", "Set_Input 2 1", "Set_Input 2 2", "hideCaret",
                                                    "Set_Input 1 1"}));
  EXPECT_EQ(selected, (Selection{{1, 2}, {2, 1}, {2, 2}, {1, 1}}));
  EXPECT_EQ(tab.ClickTab, tab.GetTabelle(1, false));
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, -1);
  key(Qt::Key_Return);
  EXPECT_EQ(left, 0);
  key(Qt::Key_Return);  // nothing follows the last cell of the last table
  EXPECT_EQ(left, 1);
}

TEST_F(IconTabEditorStepsTest, EnterAsksTheOwnerAndShiftEnterLeavesAfterMoving) {
  editable(3);
  RecordingEditor& editor = install();
  tab.OnIsEditCol = [](TIconTab&, int, int col, bool& enabled, int) { enabled = col != 2; };
  int left = 0;
  tab.OnNextWindow = [&left](TIconTab&) { ++left; };
  focusTab();
  click(60, 27);
  editor.isChanged = true;
  editor.calls.clear();
  key(Qt::Key_Return);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"TextChange", "Set_Input 2 1"}));
  QTest::keyPress(&tab, Qt::Key_Shift);
  key(Qt::Key_Return);
  QTest::keyRelease(&tab, Qt::Key_Shift);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 3);
  EXPECT_EQ(left, 1);
}

TEST_F(IconTabEditorStepsTest, KeysGoToTheOpenEditorFirst) {
  editable(5);
  RecordingEditor& editor = install();
  focusTab();
  click(60, 18 * 2 + 9);
  editor.calls.clear();
  key(Qt::Key_Escape);
  key(Qt::Key_Left);
  key(Qt::Key_Home);
  key(Qt::Key_Delete);
  QTest::keyClicks(&tab, "x");
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 2);
  // Up without a line above moves the row, and the editor with it.
  key(Qt::Key_Up);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 1);
  editor.lineAbove = true;
  key(Qt::Key_Up);
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 1);
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"revert", "keyLeft", "keyHome", "keyDelete", "char x", "keyUp",
                                                    "Set_Input 1 1", "keyUp"}));
}

TEST_F(IconTabEditorStepsTest, ARightReleaseInTheTextEditorShowsTheEditMenu) {
  editable(3);
  RecordingEditor& editor = install();
  std::vector<std::vector<EditMenuItem>> menus;
  const EditMenuRunner before = installEditMenuRunner([&menus](const std::vector<EditMenuItem>& items) {
    menus.push_back(items);
    return 2;
  });
  focusTab();
  click(60, 27);
  click(60, 27, Qt::RightButton);
  editor.selection = true;
  click(60, 27, Qt::RightButton);
  installEditMenuRunner(before);
  ASSERT_EQ(menus.size(), 2u);
  // Mask 20 without a selection (paste and the line break), 31 with one.
  EXPECT_FALSE(menus[0][1].enabled);
  EXPECT_EQ(menus[0].size(), 5u);
  EXPECT_TRUE(menus[1][1].enabled);
  EXPECT_EQ(menusShown, 0);
  EXPECT_EQ(editor.calls.back(), "editCommand");
}

// The edit menu as the program shows it, a real pop-up menu, its item chosen with the mouse. Wrong: the menu took
// the focus from the table, which closed the editor, so the chosen command acted on nothing. Right: the editor stays
// open behind its menu and the command reaches it; afterwards the editor stays open while the table has the focus
// (on this test platform the menu's window took the activation away when it closed).
TEST_F(IconTabEditorStepsTest, TheEditMenuKeepsTheEditorOpenForItsCommand) {
  editable(3);
  RecordingEditor& editor = install();
  focusTab();
  click(60, 27);
  ASSERT_TRUE(tab.EditorOpen);
  editor.selection = true;
  editor.calls.clear();
  bool chosen = false;
  test::chooseInNextMenu(QStringLiteral("Kopieren"), chosen);
  click(60, 27, Qt::RightButton);
  ASSERT_TRUE(chosen);
  ASSERT_FALSE(editor.calls.empty());
  EXPECT_EQ(editor.calls.front(), "editCommand");
  EXPECT_EQ(tab.EditorOpen, tab.hasFocus());
}

}  // namespace
}  // namespace kd::test
