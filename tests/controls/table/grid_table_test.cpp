/*
 * Drives the table control through its public calls and checks what it stores, selects, paints and
 * prints. Most tests need no window: a fixture owns a 300 x 200 table with fixed-width text
 * metrics, texts go in between SetTabelle and FEndUpdate, and mouse and key handlers are called
 * directly. Results come back through getters, callbacks, a fake search panel, a recording canvas
 * and a recording print target. The paint, chart and print fixtures build on the basic one, and
 * the last groups send Qt events to the widget around the table. Cells are written as row, column,
 * but read and located as column, row.
 */
#include "controls/table/grid_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "controls/table/table_glyphs.h"
#include "platform/core/cp1252.h"
#include "platform/qt/recording_canvas.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

// A search panel that compares as the real one does (letters folded) and
// records what the table asked of it.
class FakeSearchPanel final : public SearchContract {
 public:
  // Keeps one client at a time, so a second table binding itself replaces the first. The client
  // pointer serves only as an identity to compare with and is not dereferenced.
  void Set_Suche(const void* client, SearchCallback callback) override {
    client_ = client;
    callback_ = std::move(callback);
    calls.push_back("Set_Suche");
  }
  void Forget(const void* client) override {
    // Only the client that is bound now may unbind. A table that lost the panel to another control
    // must not cut off that control's callback when it goes away.
    if (client_ == client) callback_ = nullptr;
  }
  bool hasClient() const override { return static_cast<bool>(callback_); }
  bool GetVon() const override { return continuing; }
  // Counts the leading characters that agree once folded and adds a flag when the whole search
  // text was used up. With text "kabe", "Kabelbaum" gives 4 with kVergleichBegins and "KABE" gives
  // 4 with kVergleichFull; with text "kax", "Kabel" gives a bare 2. A null candidate counts as
  // empty.
  int Vergleich(const char* candidateText) override {
    const std::string_view candidate = candidateText != nullptr ? candidateText : "";
    std::size_t n = 0;
    while (n < text.size() && n < candidate.size() && foldSearchChar(text[n]) == foldSearchChar(candidate[n])) ++n;
    // The full match is tested first because it also meets the next condition and would otherwise
    // be reported as a mere beginning.
    if (n == text.size() && n == candidate.size()) return static_cast<int>(n | kVergleichFull);
    if (n == text.size()) return static_cast<int>(n | kVergleichBegins);
    return static_cast<int>(n);
  }
  void NotFund(int n) override { calls.push_back("NotFund " + std::to_string(n)); }
  void Set_Spalten_Name(const std::string& name, int n) override {
    calls.push_back("Name " + std::to_string(n) + " " + name);
  }
  void Set_Spalte(int n) override { calls.push_back("Set_Spalte " + std::to_string(n)); }
  void typeCharacter(char character) override { calls.push_back(std::string("type ") + character); }
  // The panel's column menu or search edit calling its client.
  void send(char code) { callback_(code); }

  // The search text that Vergleich compares with. Tests set it before they send code 0, which
  // makes the table search.
  std::string text;
  // Answer of GetVon: true makes the table search on after its current row.
  bool continuing = false;
  // Log of the table's requests in the order they came. Tests compare it exactly, so an additional
  // call or a changed order fails them too.
  std::vector<std::string> calls;
  const void* client_ = nullptr;

 private:
  SearchCallback callback_;
};

// Binds a panel to a table for one test and unbinds it before the panel,
// a local of the test, dies (the table tells its panel when it goes).
class PanelBinding {
 public:
  PanelBinding(TTabelle& table, SearchContract& panel) : m_table(table) { m_table.setSuchelement(&panel); }
  // The table is a fixture member and outlives the test body. Locals die in reverse order, so the
  // binding has to be declared after the panel for this to run while the panel still exists.
  ~PanelBinding() { m_table.setSuchelement(nullptr); }
  // A copy would unbind the panel when it died, in the middle of the test.
  PanelBinding(const PanelBinding&) = delete;
  PanelBinding& operator=(const PanelBinding&) = delete;

 private:
  TTabelle& m_table;
};

class GridTableTest : public ::testing::Test {
 protected:
  // The width of 300 enters the expected numbers of the automatic width and chart tests; another
  // size changes them.
  GridTableTest() : table(metrics) { table.setSize(300, 200); }

  // Cell rows as given (row 0 the titles), ended as owners do.
  void fill(const std::vector<std::vector<std::string>>& rows, std::vector<TColor> colours = {}) {
    // The first row sets the column count for all rows, so there must be at least one row and no
    // row may be shorter than the first. Rows without an entry in colours get 0, which the table
    // treats as no colour of its own.
    const int cols = static_cast<int>(rows.front().size());
    table.SetTabelle(static_cast<int>(rows.size()), cols, static_cast<unsigned>(cols));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int col = 0; col < cols; ++col)
        table.SetCell(row, col, rows[row][col], row < static_cast<int>(colours.size()) ? colours[row] : 0);
    // Without this the table stays in its bulk update, in which it paints nothing.
    table.FEndUpdate(false);
  }

  // Declared before the table because members are constructed in this order and the table's
  // constructor takes the metrics. The 5 pixels a character are the base of the widths expected
  // below.
  FixedTextMetrics metrics{96, 50};  // 8 points: 5 pixels a character
  // Collects the beeps and message boxes that the table causes, for the tests to read back.
  ScriptedUiServices ui;
  TTabelle table;
};

// Each case first fills the table with a coloured cell and a column type, so that leftovers of the
// old contents would show after the second SetTabelle. VisibleCols is -1 when all columns are
// visible and the given number otherwise.
TEST_F(GridTableTest, SetTabelleResetsCellsRowsAndVisibleColumns) {
  struct Case {
    const char* name;
    int rows;
    int cols;
    unsigned visible;
    bool neueZeile;
    int expectedRows;
    int expectedVisible;
  };
  const Case cases[] = {
      {"no rows make two cell rows", 0, 3, 3, false, 2, -1},
      {"the new-record line adds a grid row", 4, 3, 3, true, 5, -1},
      {"hidden columns", 4, 3, 2, false, 4, 2},
  };
  for (const Case& c : cases) {
    table.FNeueZeile(c.neueZeile);
    table.SetTabelle(5, 4, 4);
    table.SetCell(1, 1, "alt", RGB(1, 2, 3));
    table.SetTyp(2);
    table.SetTabelle(c.rows, c.cols, c.visible);
    EXPECT_TRUE(table.Updating()) << c.name;
    EXPECT_EQ(table.RowCount(), c.expectedRows) << c.name;
    EXPECT_EQ(table.ColCount(), c.cols) << c.name;
    EXPECT_EQ(table.RealCols(), c.cols) << c.name;
    EXPECT_EQ(table.VisibleCols(), c.expectedVisible) << c.name;
    EXPECT_TRUE(table.Cells().empty()) << c.name;
    // The new-record line has no colour entry: with 4 cell rows RowCount is 5, but there are still
    // 4 colours.
    EXPECT_EQ(table.RowColors(), std::vector<TColor>(c.rows == 0 ? 2 : c.rows, 0)) << c.name;
    EXPECT_EQ(table.ColTypes(), std::vector<std::uint8_t>(c.cols, 0)) << c.name;
  }
}

// The new-record line takes grid row 1, so the cells written to row 1 are read at grid row 2.
// SetCell counts without that line and GetCell counts with it. The line's own text belongs to no
// cell, hence the empty result for row 1.
TEST_F(GridTableTest, NewRecordLineShiftsDataRowsDown) {
  table.FNeueZeile(true);
  table.NeueZeileText = "Neuer Eintrag";
  fill({{"Name", "Wert"}, {"Erster", "1"}, {"Zweiter", "2"}});
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.RowHeight(1), 20);
  EXPECT_EQ(table.RowHeight(2), 16);
  EXPECT_EQ(table.GetCell(0, 0), "Name");
  EXPECT_EQ(table.GetCell(0, 1), "");
  EXPECT_EQ(table.GetCell(0, 2), "Erster");
  EXPECT_EQ(table.GetCell(1, 3), "2");
  EXPECT_EQ(table.GetCell(2, 2), "") << "beyond the columns";
}

TEST_F(GridTableTest, CellsOutsideTheTableAreNotStored) {
  table.SetTabelle(2, 2, 2);
  table.SetCell(2, 0, "tief");
  table.SetCell(0, 2, "breit");
  table.SetCell(-1, 0, "negativ");
  EXPECT_TRUE(table.Cells().empty());
  table.SetCell(1, 1, "x", RGB(0, 128, 0));
  // Cells lie in one list, row by row. Row 1, column 1 of two columns is index 1 * 2 + 1 = 3, so
  // the three places before it have to be filled to keep the later indices right.
  EXPECT_EQ(table.Cells().count(), 4u) << "missing cells are filled with empty texts";
  EXPECT_EQ(table.RowColors()[1], RGB(0, 128, 0));
}

// The number comes from the cells stored, not from the rows announced, and the title row is taken
// off. The texts are Windows-1252, where \xE4 is the a umlaut.
TEST_F(GridTableTest, EndUpdateCountsRecordsInTheHint) {
  struct Case {
    std::vector<std::vector<std::string>> rows;
    std::string hint;
  };
  const Case cases[] = {
      {{{"A", "B"}}, "0 Datens\xE4tze in der Tabelle"},
      {{{"A", "B"}, {"1", "2"}}, "1 Datensatz in der Tabelle"},
      {{{"A", "B"}, {"1", "2"}, {"3", ""}}, "2 Datens\xE4tze in der Tabelle"},
  };
  for (const Case& c : cases) {
    fill(c.rows);
    EXPECT_FALSE(table.Updating());
    EXPECT_EQ(table.Hint(), c.hint);
  }
  table.SetTabelle(3, 2, 2);
  table.FEndUpdate(false);
  EXPECT_EQ(table.Hint(), "0 Datens\xE4tze in der Tabelle") << "no cells at all: not minus one";
  table.SetTabelle(3, 2, 2);
  // Row 2, column 0 is index 4, so five cells exist. At two cells a row that is two full rows and
  // one begun, three in all, and two without the titles.
  table.SetCell(2, 0, "x");  // the row begun counts
  table.FEndUpdate(false);
  EXPECT_EQ(table.Hint(), "2 Datens\xE4tze in der Tabelle");
}

TEST_F(GridTableTest, AutoUpdateEndsTheBulkUpdateAtOnce) {
  table.AutoUpdate = true;
  table.SetTabelle(3, 2, 2);
  EXPECT_FALSE(table.Updating());
  EXPECT_EQ(table.Hint(), "0 Datens\xE4tze in der Tabelle");
}

// GetCell with row -1 reads the selected row, while GetRow returning -1 means that the selection
// is hidden. The two uses of -1 meet here: with a hidden selection there is no row to read and the
// text is empty.
TEST_F(GridTableTest, SetRowHidesMarksOrSelects) {
  fill({{"A"}, {"r1"}, {"r2"}, {"r3"}});
  table.SetRow(3);
  EXPECT_EQ(table.GetRow(), 3);
  EXPECT_EQ(table.GetCell(0, -1), "r3");
  table.SetRow(-1);
  EXPECT_EQ(table.GetRow(), -1);
  EXPECT_EQ(table.GetCell(0, -1), "") << "the hidden selection reads nothing";
  EXPECT_EQ(table.GetCell(0, 2), "r2") << "a given row is always read";
  // Zero does not select the titles. GetRow answers with the first data row, and the paint test's
  // case "drawn unselected" shows that this row then keeps its ordinary colours.
  table.SetRow(0);
  EXPECT_EQ(table.GetRow(), 1);
  table.SetRow(9);
  EXPECT_EQ(table.GetRow(), 1) << "rows beyond the table are ignored";
}

// A column starts at -1 and grows to its widest text: 5 pixels a character plus 4 + 2, so six
// characters need 36 and ten need 56. The last column is different, since it is shown with the
// space left over.
TEST_F(GridTableTest, AutoWidthWidensColumnsAndGivesTheRestToTheLast) {
  table.AutoBreite = true;
  table.SetTabelle(3, 3, 3);
  EXPECT_EQ(table.ColWidth(0), -1);
  table.SetCell(0, 0, "Titel");  // titles only count with MitUeberschrift
  EXPECT_EQ(table.ColWidth(0), -1);
  table.SetCell(1, 0, "abcdef");  // 30 + 4 + 2
  EXPECT_EQ(table.ColWidth(0), 36);
  table.SetCell(2, 0, "ab");
  EXPECT_EQ(table.ColWidth(0), 36) << "never narrower";
  table.SetCell(1, 1, "abcdefghij");
  EXPECT_EQ(table.ColWidth(1), 56);
  table.SetCell(1, 2, "x");
  // The last column's wanted width, 5 + 4 + 2, is kept apart from its shown width. ColWidth(2)
  // gives the remainder instead, 300 - 6 - 36 - 56 = 202.
  EXPECT_EQ(table.LastColWidth(), 11);
  // 300 pixels less 2 per column, less the first two columns.
  EXPECT_EQ(table.ColWidth(2), 300 - 6 - 36 - 56);

  table.MitUeberschrift = true;
  table.Sortierung = true;
  table.SetCell(0, 1, "Spaltentitel");  // 60 + 4 + 14 for the sort mark
  EXPECT_EQ(table.ColWidth(1), 78);
}

// The press only marks the title and the release sorts; 255 stands for no pressed title. The first
// click on a column reports false and the next click on the same one reports true.
TEST_F(GridTableTest, TitleClicksSortAndChooseTheSearchColumn) {
  table.Sortierung = true;
  fill({{"A", "B", "C"}, {"1", "2", "3"}});
  std::vector<std::pair<int, bool>> sorts;
  table.OnSortCell = [&](TTabelle&, char col, bool down) { sorts.emplace_back(col, down); };
  const int x = table.cellRect(1, 0).left + 5;
  table.mouseDown(GridMouseButton::Left, x, 3);
  EXPECT_EQ(table.PressedTitle(), 1);
  table.mouseUp(GridMouseButton::Left, x, 3);
  EXPECT_EQ(table.PressedTitle(), 255);
  table.mouseDown(GridMouseButton::Left, x, 3);
  table.mouseUp(GridMouseButton::Left, x, 3);
  // The callback counts columns from 1, so the title with index 1 arrives as 2. PressedTitle and
  // SearchCol count from 0.
  EXPECT_EQ(sorts, (std::vector<std::pair<int, bool>>{{2, false}, {2, true}}));
  // The value packs two things: the low bits hold column 1 and the bit 0x80 the downward
  // direction. The cast keeps a signed char from turning it negative in the comparison.
  EXPECT_EQ(static_cast<unsigned char>(table.FSort_Spalte()), 0x81);

  // The right button chooses the search column on the press already; no release follows here.
  table.mouseDown(GridMouseButton::Right, table.cellRect(2, 0).left + 5, 3);
  EXPECT_EQ(table.SearchCol(), 2);
  EXPECT_EQ(sorts.size(), 2u) << "the right button does not sort";

  table.WSort_Spalte(5);
  EXPECT_EQ(table.SortCol(), 0) << "beyond the columns";
  EXPECT_TRUE(table.SortDown()) << "the write sets only the column";
}

// A double click counts only when the last press hit a data row. It is therefore ignored before
// the first press and again after a press on the titles, although row 2 is still selected then.
TEST_F(GridTableTest, ClicksOnRowsSelectAndDoubleClickNeedsADataRow) {
  fill({{"A"}, {"r1"}, {"r2"}, {"r3"}});
  std::vector<int> selected;
  int doubleClicks = 0;
  table.OnSelectCell = [&](TTabelle&, int row) { selected.push_back(row); };
  table.OnDoppelKlick = [&](TTabelle&) { ++doubleClicks; };
  table.doubleClick();
  EXPECT_EQ(doubleClicks, 0) << "no press below the titles yet";
  const DeviceRect row2 = table.cellRect(0, 2);
  table.mouseDown(GridMouseButton::Left, 5, row2.top + 2);
  table.mouseUp(GridMouseButton::Left, 5, row2.top + 2);
  EXPECT_EQ(selected, std::vector<int>{2});
  EXPECT_EQ(table.GetRow(), 2);
  table.doubleClick();
  EXPECT_EQ(doubleClicks, 1);
  table.mouseDown(GridMouseButton::Left, 5, 3);  // the title row
  table.doubleClick();
  EXPECT_EQ(doubleClicks, 1);
}

// A press near a column's edge takes hold of the border instead of the title, so no title is
// marked as pressed. The distance to the edge is kept during the drag: 65 lies one pixel past 64,
// so the pointer at 90 gives width 89.
TEST_F(GridTableTest, DraggingAColumnBorderSizesItAndStopsAutomaticWidths) {
  fill({{"A", "B"}, {"1", "2"}});
  EXPECT_FALSE(table.UserWidths());
  table.mouseDown(GridMouseButton::Left, 65, 3);  // one pixel right of the edge at 64
  EXPECT_TRUE(table.UserWidths());
  EXPECT_EQ(table.PressedTitle(), 255);
  table.mouseMove(90, 3);
  EXPECT_EQ(table.ColWidth(0), 89);
  // The release also applies its own position, 20 - 1 = 19, before it ends the drag.
  table.mouseUp(GridMouseButton::Left, 20, 3);
  EXPECT_EQ(table.ColWidth(0), 19);
  table.mouseMove(200, 3);
  EXPECT_EQ(table.ColWidth(0), 19) << "the drag ended";
}

TEST_F(GridTableTest, ArrowKeysMoveTheRowSidewaysKeysAreIgnored) {
  fill({{"A"}, {"r1"}, {"r2"}, {"r3"}});
  std::vector<int> selected;
  table.OnSelectCell = [&](TTabelle&, int row) { selected.push_back(row); };
  table.keyDown(GridKey::Down);
  table.keyDown(GridKey::Left);
  table.keyDown(GridKey::Right);
  table.keyDown(GridKey::End);
  table.keyDown(GridKey::Down);  // already the last row: no event
  table.keyDown(GridKey::Home);
  // Down goes from row 1 to 2, End to 3 and Home back to 1. Left, Right and the Down on the last
  // row change nothing and so report nothing.
  EXPECT_EQ(selected, (std::vector<int>{2, 3, 1}));
  table.SetRow(-1);
  table.keyDown(GridKey::Down);
  // Hiding does not lose the position. Home had left it on row 1, so Down goes on to row 2 and
  // does not start over at the first row.
  EXPECT_EQ(table.GetRow(), 2) << "a key shows the selection again";
}

// Typed characters collect into one search text: b finds Berta and br finds Bruno. After the
// refused x the text is still br, so u makes it bru and finds Bruno again.
TEST_F(GridTableTest, TypingFindsRowsWithoutRegardToCase) {
  fill({{"Name"}, {"Anton"}, {"Berta"}, {"Bruno"}, {"Cäsar"}});
  std::vector<int> selected;
  table.OnSelectCell = [&](TTabelle&, int row) { selected.push_back(row); };
  table.keyPress('b');
  EXPECT_EQ(table.GetRow(), 2);
  table.keyPress('R');
  EXPECT_EQ(table.GetRow(), 3);
  table.keyPress('x');  // no Brx: beep, the x is dropped
  EXPECT_EQ(table.GetRow(), 3);
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{MB_OK});
  table.keyPress('u');
  EXPECT_EQ(table.GetRow(), 3);
  // A successful search reports its row even when it was selected already, hence 3 twice. The
  // refused x reports nothing.
  EXPECT_EQ(selected, (std::vector<int>{2, 3, 3}));

  // Without the new start the c would be added to bru and find nothing.
  table.SetRow(1);  // another row: the typed text starts anew
  table.keyPress('c');
  EXPECT_EQ(table.GetRow(), 4);
}

TEST_F(GridTableTest, F3SearchesOnAfterTheCurrentRowAndWraps) {
  fill({{"Name"}, {"Anna"}, {"Bert"}, {"Andreas"}});
  table.keyPress('a');
  EXPECT_EQ(table.GetRow(), 1);
  table.keyDown(GridKey::F3);
  // Bert does not begin with the a typed before, so F3 passes over row 2.
  EXPECT_EQ(table.GetRow(), 3);
  table.keyDown(GridKey::F3);
  EXPECT_EQ(table.GetRow(), 1) << "second pass from the first data row";
}

// Code 0 makes the table compare its rows with the panel's text. A full match wins over rows that
// merely begin with the text, so kab finds KAB in row 3 though two candidates stand above it. With
// kabe both Kabel and Kabelbaum are candidates, and the later one, row 2, is taken.
TEST_F(GridTableTest, SearchPanelExactHitWinsElseTheLastPrefixCandidate) {
  FakeSearchPanel panel;
  const PanelBinding binding(table, panel);
  fill({{"Name", "Ort"}, {"Kabel", "a"}, {"Kabelbaum", "b"}, {"KAB", "c"}, {"Kurt", "d"}});
  ASSERT_TRUE(panel.hasClient()) << "SetTabelle binds the search";
  EXPECT_EQ(panel.calls.front(), "Set_Suche");
  EXPECT_EQ(panel.calls[1], "Set_Spalte -1");

  panel.text = "kab";
  panel.send(0);
  EXPECT_EQ(table.GetRow(), 3) << "exact, in any case";
  panel.text = "kabe";
  panel.send(0);
  EXPECT_EQ(table.GetRow(), 2) << "a later prefix candidate replaces an earlier one";

  panel.calls.clear();
  panel.text = "kax";
  panel.send(0);
  EXPECT_EQ(table.GetRow(), 2);
  // The number is the longest agreement found: kax shares two letters with Kabel. The selection
  // stays where it was.
  EXPECT_EQ(panel.calls, std::vector<std::string>{"NotFund 2"});
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{MB_OK});

  panel.text = "k";
  panel.continuing = true;  // start button: search on after the current row
  panel.send(0);
  // From row 2 on, KAB and Kurt both begin with k, and again the last candidate is taken.
  EXPECT_EQ(table.GetRow(), 4);

  panel.calls.clear();
  table.keyPress('z');
  EXPECT_EQ(panel.calls, std::vector<std::string>{"type z"}) << "typing goes to the panel";
}

// The codes are commands: 1 and 2 switch the search column look off and on, 3 acts as a double
// click, and 4 + n chooses column n, counted from 0.
TEST_F(GridTableTest, SearchPanelCodesSwitchLookColumnAndDoubleClick) {
  FakeSearchPanel panel;
  const PanelBinding binding(table, panel);
  fill({{"Name", "Ort", "Typ"}, {"a", "b", "c"}});
  panel.send(2);
  EXPECT_TRUE(table.SearchColMode());
  EXPECT_EQ(table.FixedColor(), clYellow);
  panel.calls.clear();
  table.SetTabelle(2, 3, 3);
  table.SetCell(0, 0, "Name");
  table.SetCell(0, 2, "Typ");
  table.SetCell(1, 0, "a");  // index 3: not a column name
  table.FEndUpdate(false);
  // Set_Spalte -1 comes before the names and the search column last. Title 1 was not written, so
  // no name is sent for it, and the numbers stay the table's column numbers instead of being
  // closed up.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Set_Spalte -1", "Name 0 Name", "Name 2 Typ", "Set_Spalte 0"}));

  panel.send(4 + 2);  // the third entry of the column menu
  EXPECT_EQ(table.SearchCol(), 2);

  int doubleClicks = 0;
  table.OnDoppelKlick = [&](TTabelle&) { ++doubleClicks; };
  // A double click needs an earlier press on a data row, also when the panel sends it.
  table.mouseDown(GridMouseButton::Left, 5, table.cellRect(0, 1).top + 2);
  panel.send(3);
  EXPECT_EQ(doubleClicks, 1);

  panel.send(1);
  EXPECT_FALSE(table.SearchColMode());
  EXPECT_EQ(table.FixedColor(), clBtnFace);
}

// Regression: a table that went away stayed bound, and the panel's next
// search called into freed memory. Now the table unbinds itself.
TEST(GridTableSearch, ATableThatGoesAwayUnbindsItselfFromItsPanel) {
  FixedTextMetrics metrics{96, 50};
  FakeSearchPanel panel;
  {
    // The inner block ends the table's life while the panel is still there to be asked.
    TTabelle table(metrics);
    table.setSuchelement(&panel);
    table.SetTabelle(2, 1, 1);
    EXPECT_TRUE(panel.hasClient());
  }
  EXPECT_FALSE(panel.hasClient());
}

TEST(GridTableSearch, APanelThatGoesFirstIsNeverCalledAgain) {
  // Regression: a search panel destroyed before the tree and the table that
  // named it left them a dangling pointer, called on the next key or focus.
  // Now the panel tells every control that names it when it goes.
  FixedTextMetrics metrics{96, 50};
  ScriptedUiServices ui;
  // Held by pointers so that the test, not the order of declaration, decides which object goes
  // first.
  auto panel = std::make_unique<TSuchfeld>();
  auto tree = std::make_unique<TBaum>();
  auto table = std::make_unique<TTabelle>(metrics);
  tree->Add(nullptr, "Kabel", nullptr, 1, true);
  tree->setSuchelement(panel.get());
  table->setSuchelement(panel.get());
  // Both controls get the focus in turn, so both have dealt with the panel before it goes, and one
  // of them is its client at that moment.
  tree->show();
  tree->setFocus();
  QApplication::processEvents();
  table->setFocused(true);
  ASSERT_TRUE(panel->hasClient());

  panel.reset();
  EXPECT_EQ(tree->suchelement(), nullptr);
  EXPECT_EQ(table->Suchelement(), nullptr);
  // From here on the test repeats the actions that reach for a search panel: a key to the tree,
  // then a key, a change of focus and a new SetTabelle on the table. With the pointers cleared,
  // both controls must manage without one.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
  QApplication::sendEvent(tree.get(), &key);
  table->keyPress('k');
  table->setFocused(false);
  table->setFocused(true);
  table->SetTabelle(2, 1, 1);
  tree.reset();
  table.reset();
}

TEST_F(GridTableTest, FocusBindsTheSearchPanel) {
  FakeSearchPanel panel;
  const PanelBinding binding(table, panel);
  table.setFocused(true);
  // Focus alone sends a single Set_Suche. The column is not reset as it is by SetTabelle.
  EXPECT_EQ(panel.calls, std::vector<std::string>{"Set_Suche"});
  EXPECT_TRUE(panel.hasClient());
}

TEST(GridTableNumbers, StrInZahlReadsHundredths) {
  // Comma and point both start the decimals, and a second one ends the number. Letters and the
  // minus sign are skipped, so a1b2 reads as 12. Decimals past the second are cut off, not
  // rounded: 12,345 gives 1234. The last case is the largest int; numbers beyond that give 0.
  const std::pair<const char*, int> cases[] = {
      {"12,5", 1250},
      {"3", 300},
      {"7.25", 725},
      {"1.2.3", 120},
      {"12,345", 1234},
      {"a1b2", 1200},
      {"", 0},
      {"-4", 400},
      {"0,07", 7},
      {"9999999999999999", 0},
      {"12345678901234567", 0},
      {"21474836,47", 2147483647},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(TTabelle::Str_in_Zahl(text), expected) << text;
}

// SetTyp marks a column as numeric and ignores column 0 and columns beyond the table, here 4. Only
// numeric columns are offered, and those before the given column are left out.
TEST_F(GridTableTest, NumericColumnsOfferTheirTitles) {
  fill({{"Name", "", "Menge", "Preis"}, {"a", "1", "2", "3"}});
  table.SetTyp(0);  // column 0 is never numeric
  table.SetTyp(1);
  table.SetTyp(3);
  table.SetTyp(4);
  EXPECT_EQ(table.ColTypes(), (std::vector<std::uint8_t>{0, 1, 0, 1}));
  std::vector<ColumnChoice> list;
  table.Get_Spalten(list, 0);
  // An untitled column gets a name counted from 1, while the index beside it counts from 0:
  // "Spalte 2" is column 1.
  EXPECT_EQ(list, (std::vector<ColumnChoice>{{"Spalte 2", 1}, {"Preis", 3}}));
  list.clear();
  table.Get_Spalten(list, 2);
  EXPECT_EQ(list, (std::vector<ColumnChoice>{{"Preis", 3}}));
  EXPECT_EQ(table.Get_GrafSpalte(), 1);
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Adds a canvas that uses the same metrics as the table, so that measured and drawn text widths
// agree.
class GridTablePaint : public GridTableTest {
 protected:
  // Keeps the order of drawing, so in a table with one column the index is the grid row.
  std::vector<CanvasRecord> cellTexts() const {
    std::vector<CanvasRecord> texts;
    for (const CanvasRecord& record : canvas.records())
      if (record.op == CanvasOp::TextRect) texts.push_back(record);
    return texts;
  }
  // Returns the first fill with exactly this rectangle, or null if there is none. The pointer
  // leads into the canvas's records, so use it before they are cleared or added to.
  const CanvasRecord* fillAt(DeviceRect rect) const {
    for (const CanvasRecord& record : canvas.records())
      if (record.op == CanvasOp::FillRect && record.rect == rect) return &record;
    return nullptr;
  }

  RecordingCanvas canvas{CanvasRole::Other, 96, DeviceSize{300, 200}, metrics};
};

// A row's own colour has two roles: it is the text colour while the row is drawn unselected and
// the background when it is selected. A colour of 0 falls back to the selection colour, which
// depends on the focus, and selected text is white in each case.
TEST_F(GridTablePaint, SelectedRowShowsItsColourOrTheSelectionColour) {
  struct Case {
    const char* name;
    bool focused;
    TColor rowColour;
    int setRow;
    TColor background;
    TColor text;
  };
  const Case cases[] = {
      {"focused", true, 0, 1, clHighlight, kWhite},
      {"without focus", false, 0, 1, clInactiveCaption, kWhite},
      {"row colour", true, kBlue, 1, kBlue, kWhite},
      {"drawn unselected", true, kBlue, 0, clWindow, kBlue},
  };
  for (const Case& c : cases) {
    fill({{"A"}, {"eins"}, {"zwei"}}, {0, c.rowColour, 0});
    table.setFocused(c.focused);
    table.SetRow(c.setRow);
    // All cases share one canvas; without this, fillAt would find the fills of the case before.
    canvas.clearRecords();
    table.paint(canvas);
    const DeviceRect rect = table.cellRect(0, 1);
    const CanvasRecord* fill = fillAt(rect);
    ASSERT_NE(fill, nullptr) << c.name;
    EXPECT_EQ(fill->brush.color(), c.background) << c.name;
    const auto texts = cellTexts();
    ASSERT_EQ(texts.size(), 3u) << c.name;
    EXPECT_EQ(texts[1].text, "eins") << c.name;
    EXPECT_EQ(texts[1].points.front(), (DevicePoint{rect.left + 2, rect.top + 2})) << c.name;
    EXPECT_EQ(texts[1].font.color(), c.text) << c.name;
    EXPECT_EQ(texts[2].font.color(), kBlack) << c.name;
  }
}

TEST_F(GridTablePaint, NothingIsPaintedDuringABulkUpdate) {
  table.SetTabelle(3, 2, 2);
  table.SetCell(1, 0, "x");
  table.paint(canvas);
  EXPECT_TRUE(canvas.records().empty());
}

TEST_F(GridTablePaint, NewRecordLineIsRedTwelvePointText) {
  table.FNeueZeile(true);
  table.NeueZeileText = "<neu>";
  fill({{"A"}, {"eins"}});
  // The new-record line is grid row 1, where the selection stands after filling. Moving it to row
  // 2 lets the line be drawn unselected, in its own red.
  table.SetRow(2);
  table.paint(canvas);
  const auto texts = cellTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].text, "<neu>");
  EXPECT_EQ(texts[1].font.color(), kRed);
  EXPECT_EQ(texts[1].font.size(), 12);
  EXPECT_EQ(texts[2].text, "eins");
}

TEST_F(GridTablePaint, TitleRowMarksSortAndSearchColumnAndPressedCell) {
  // Regression: the marks were drawn as shapes at the right of the title,
  // over its text. Now the 8 x 12 glyphs are copied transparently at
  // (left + 4, top + (height - 12) / 2) and the title moves right to left + 14.
  FakeSearchPanel panel;
  const PanelBinding binding(table, panel);
  table.Sortierung = true;
  fill({{"A", "B", "C"}, {"1", "2", "3"}});
  table.WSort_Spalte(1);
  // Both marks fall on column 1 here, yet one glyph is expected, not two on top of each other.
  panel.send(4 + 1);  // search column = sort column: purple title
  table.paint(canvas);
  const DeviceRect sorted = table.cellRect(1, 0);
  auto glyphs = canvas.recordsOf(CanvasOp::DrawImage);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].rect.left, sorted.left + 4);
  EXPECT_EQ(glyphs[0].rect.top, sorted.top + (sorted.height() - 12) / 2);
  EXPECT_EQ(glyphs[0].imageSize, (DeviceSize{8, 12}));
  EXPECT_EQ(glyphs[0].transparentColor, std::optional<COLORREF>(kWhite));
  EXPECT_EQ(cellTexts()[1].text, "B");
  EXPECT_EQ(cellTexts()[1].points.front().x, sorted.left + 14);
  EXPECT_EQ(cellTexts()[1].font.color(), clPurple);
  EXPECT_EQ(cellTexts()[0].points.front().x, table.cellRect(0, 0).left + 2) << "no mark, no shift";

  panel.send(4 + 2);
  // The right press moves the search column from 2 to 0 and, with no release after it, leaves that
  // title pressed. Column 0 therefore shows the search glyph and the black frame, and column 1
  // keeps the sort glyph.
  table.mouseDown(GridMouseButton::Right, table.cellRect(0, 0).left + 3, 3);
  canvas.clearRecords();
  table.paint(canvas);
  glyphs = canvas.recordsOf(CanvasOp::DrawImage);
  ASSERT_EQ(glyphs.size(), 2u) << "the sort glyph and the search column's glyph";
  EXPECT_EQ(glyphs[0].rect.left, table.cellRect(0, 0).left + 4);
  EXPECT_EQ(cellTexts()[0].points.front().x, table.cellRect(0, 0).left + 14);
  const auto frames = canvas.recordsOf(CanvasOp::FrameRect);
  ASSERT_EQ(frames.size(), 1u);
  const DeviceRect title = table.cellRect(0, 0);
  EXPECT_EQ(frames[0].rect, (DeviceRect{title.left + 1, title.top + 1, title.right - 1, title.bottom - 1}));
  EXPECT_EQ(frames[0].brush.color(), kBlack);
}

TEST(TableGlyphs, ArrowsPointDownForAscendingAndUpForDescendingTheDotIsRound) {
  const QImage& down = tableGlyph(TableGlyph::SortAscending);
  const QImage& up = tableGlyph(TableGlyph::SortDescending);
  const QImage& dot = tableGlyph(TableGlyph::SearchColumn);
  for (const QImage* image : {&down, &up, &dot}) {
    EXPECT_EQ(image->size(), QSize(8, 12));
    EXPECT_EQ(image->pixelColor(0, 0), QColor(255, 255, 255)) << "white background, left out when drawn";
  }
  // The tip is one pair of pixels; the wide end of the head is the full width.
  EXPECT_EQ(down.pixelColor(3, 9), QColor(255, 0, 0));
  EXPECT_EQ(down.pixelColor(0, 9), QColor(255, 255, 255));
  EXPECT_EQ(down.pixelColor(0, 6), QColor(255, 0, 0));
  // The up arrow is the down arrow mirrored over the 12 rows, row y becoming 11 - y: the tip moves
  // from row 9 to row 2 and the wide end from 6 to 5.
  EXPECT_EQ(up.pixelColor(3, 2), QColor(255, 0, 0));
  EXPECT_EQ(up.pixelColor(0, 5), QColor(255, 0, 0));
  EXPECT_EQ(dot.pixelColor(3, 5), QColor(255, 0, 0));
  EXPECT_EQ(dot.pixelColor(0, 0), QColor(255, 255, 255));
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

class GridTableChart : public GridTablePaint {
 protected:
  void fillNumbers() {
    fill({{"Name", "Ort", "Wert", "Typ", "Farbe"},
          {"Eins", "Bonn", "12,5", "A", "rot"},
          {"Zwei", "Kiel", "3", "B", "blau"},
          {"Drei", "Ulm", "7.25", "C", "gelb"}});
    // Marks "Wert" as numeric. Its texts use both decimal signs, to show that the chart reads them
    // alike.
    table.SetTyp(2);
  }
};

// The chart folds five columns into four: the first column, the label lines before the chart
// column, the bars, and the label lines after it. Switching off has to bring back the column
// count, row height and widths.
TEST_F(GridTableChart, SwitchingOnScalesTheValuesIntoTheBarColumn) {
  fillNumbers();
  std::vector<bool> modes;
  table.OnModeChange = [&](TTabelle&, bool on) { modes.push_back(on); };
  table.Set_Grafik(true, 2);
  ASSERT_TRUE(table.GrafikMode());
  EXPECT_EQ(table.ColCount(), 4);
  EXPECT_EQ(table.ChartCol(), 2);
  EXPECT_EQ(table.ChartLines(), 2) << "Typ and Farbe after the chart column";
  EXPECT_EQ(table.DefaultRowHeight, 26) << "two lines of 13 pixels";
  EXPECT_EQ(table.RowHeight(0), 16) << "the title row keeps its height";
  // "Ort: Kiel" is the widest line before the chart column: 9 characters.
  EXPECT_EQ(table.ColWidth(1), 45 + 4);
  // "Farbe: gelb" after it: 11 characters.
  EXPECT_EQ(table.ColWidth(3), 55 + 4);
  const int barRoom = table.ColWidth(2) - 4;
  EXPECT_EQ(table.ColWidth(2), std::max(300 - table.ColWidth(0) - 49 - 59 - 25, 100));
  // The largest value, 1250 hundredths, fills the bar room and the others are scaled to it in
  // whole pixels. With a bar room of 99, 300 gives 23 and 725 gives 57. Entry 0 belongs to the
  // title row, so data row n is found at index n.
  EXPECT_EQ(table.ChartValues(), (std::vector<int>{barRoom, barRoom, 300 * barRoom / 1250, 725 * barRoom / 1250}));
  EXPECT_EQ(table.Get_GrafSpalte(), 2);

  table.Set_Grafik(true, -1);  // the search column (0): at least column 1
  EXPECT_EQ(table.ChartCol(), 1);
  EXPECT_EQ(modes, std::vector<bool>{true}) << "only the first switch reports";
  table.Set_Grafik(false, 0);
  EXPECT_EQ(table.ColCount(), 5);
  EXPECT_EQ(table.DefaultRowHeight, 16);
  EXPECT_EQ(table.ColWidth(0), 64);
  EXPECT_EQ(modes, (std::vector<bool>{true, false}));
}

TEST_F(GridTableChart, ChartRowsDrawSilverBarsAndLabelLines) {
  fillNumbers();
  table.Set_Grafik(true, 2);
  // Hides the selection, so that no row is painted in selection colours.
  table.SetRow(-1);
  table.paint(canvas);
  std::vector<CanvasRecord> bars;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::FillRect))
    if (record.brush.color() == clSilver) bars.push_back(record);
  ASSERT_EQ(bars.size(), 3u);
  const DeviceRect cell = table.cellRect(2, 1);
  EXPECT_EQ(bars[0].rect, (DeviceRect{cell.left, cell.top + 3, cell.left + table.ChartValues()[1], cell.bottom - 3}));
  std::vector<std::string> texts;
  for (const CanvasRecord& record : cellTexts())
    if (record.rect == table.cellRect(3, 1) || record.rect == table.cellRect(2, 1)) texts.push_back(record.text);
  // The bar cell shows the number as it was entered, not the hundredths. Each label and its value
  // are separate texts, drawn line by line.
  EXPECT_EQ(texts, (std::vector<std::string>{"12,5", "Typ: ", "A", "Farbe: ", "rot"}));
}

// The chart is tied to the column's title, not to its number. Three columns instead of five end
// chart mode, and once "Wert" turns up as column 1 the chart is back by the end of the update.
TEST_F(GridTableChart, ANewTableOfAnotherShapeLeavesTheChartUntilItsTitleReturns) {
  fillNumbers();
  table.Set_Grafik(true, 2);
  table.SetTabelle(2, 3, 3);
  EXPECT_FALSE(table.GrafikMode());
  table.SetCell(0, 0, "Name");
  table.SetCell(0, 1, "Wert");
  table.SetCell(1, 1, "4");
  table.FEndUpdate(false);
  EXPECT_TRUE(table.GrafikMode());
  EXPECT_EQ(table.ChartCol(), 1);
  // ChartCol names the source column, now 1, but the bars still stand in grid column 2. The only
  // value is also the largest and fills the bar room.
  EXPECT_EQ(table.ChartValues().back(), table.ColWidth(2) - 4);
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Pages of 800 x 1100 pixels at 96 pixels per inch, turned for landscape.
class RecordingPrintTarget final : public GridPrintTarget {
 public:
  explicit RecordingPrintTarget(const TextMetrics& metrics)
      : portrait(CanvasRole::Printer, 96, DeviceSize{800, 1100}, metrics),
        landscapeCanvas(CanvasRole::Printer, 96, DeviceSize{1100, 800}, metrics) {}
  void setJobTitle(const std::string& title) override { jobTitle = title; }
  void setLandscape(bool on) override {
    // Each orientation has its own canvas. A font chosen on the upright one would be lost in the
    // change without this copy, and later widths would be measured with the wrong size.
    if (on) landscapeCanvas.font().assign(portrait.font());
    landscape = on;
  }
  Canvas& canvas() override { return landscape ? static_cast<Canvas&>(landscapeCanvas) : portrait; }
  bool beginDoc() override {
    events.push_back("begin");
    return true;
  }
  void newPage() override { events.push_back("page"); }
  void endDoc() override { events.push_back("end"); }
  // Reads only the canvas of the present orientation, so texts drawn before a change of
  // orientation are not included.
  std::vector<CanvasRecord> texts() { return (landscape ? landscapeCanvas : portrait).recordsOf(CanvasOp::TextOut); }

  RecordingCanvas portrait;
  RecordingCanvas landscapeCanvas;
  bool landscape = false;
  std::string jobTitle;
  std::vector<std::string> events;
};

class GridTablePrint : public GridTableTest {
 protected:
  // cols columns of texts `width` characters wide and `rows` data rows.
  void fillWide(int cols, int width, int rows) {
    table.SetTabelle(rows + 1, cols, static_cast<unsigned>(cols));
    for (int row = 0; row <= rows; ++row)
      for (int col = 0; col < cols; ++col) table.SetCell(row, col, std::string(row == 1 ? width : 3, 'x'));
    table.FEndUpdate(false);
  }
  RecordingPrintTarget target{metrics};
};

// At 17 points a character takes 11 pixels, so the 46 characters need 506 of the page's 800. The
// size stops at 17 because of its upper limit, not for lack of room.
TEST_F(GridTablePrint, ANarrowTableGrowsTheFontUpToSeventeenPoints) {
  fillWide(2, 20, 3);  // 46 characters: 506 pixels at 17 points
  table.Print("Liste", target);
  EXPECT_EQ(target.jobTitle, "Liste");
  EXPECT_FALSE(target.landscape);
  EXPECT_EQ(target.events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(ui.messages().empty());
  const auto texts = target.texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "Liste");
  EXPECT_EQ(texts[0].font.size(), 23) << "6 points above the table's 17";
  EXPECT_TRUE(texts[0].font.isBold());
  EXPECT_EQ(texts[0].points.front().y, 28) << "one line down";
  EXPECT_TRUE(texts[1].font.isBold()) << "the title row";
  EXPECT_EQ(texts[1].points.front().y, 3 * 28);
  EXPECT_EQ(texts[1].font.size(), 17);
  EXPECT_FALSE(texts[3].font.isBold());
  // One heading, then the title row and three data rows with two texts each. The texts at 1 and 2
  // are therefore titles, and 3 is the first data text.
  EXPECT_EQ(texts.size(), 1u + 2 * 4) << "no page numbers on a single page";
}

// The 935 pixels exceed the 800 of the upright page but fit the 1100 of the turned one. At 9
// points the same 187 characters would need 1122, so the font cannot grow.
TEST_F(GridTablePrint, ATableTooWideForPortraitPrintsInLandscape) {
  fillWide(3, 60, 2);  // 187 characters: 935 pixels at 8 points
  table.Print("Breit", target);
  EXPECT_TRUE(target.landscape);
  EXPECT_TRUE(ui.messages().empty());
  ASSERT_FALSE(target.texts().empty());
  EXPECT_EQ(target.texts()[1].font.size(), 8) << "9 points would need 1122 pixels";
}

TEST_F(GridTablePrint, ATableTooWideEvenInLandscapeIsRefused) {
  table.font().setSize(12);  // reduced to 8 before landscape is tried
  fillWide(4, 60, 2);
  table.Print("Zu breit", target);
  ASSERT_EQ(ui.messages().size(), 1u);
  // Message texts arrive as UTF-8, unlike the table's hint, which holds Windows-1252 bytes.
  EXPECT_EQ(ui.messages()[0].text, "Tabelle kann nicht gedruckt werden,\nda die Breite zu gro\xC3\x9F ist!");
  EXPECT_EQ(ui.messages()[0].caption, "nicht m\xC3\xB6glich");
  EXPECT_TRUE(target.events.empty()) << "nothing printed";
}

// The first page takes 34 of the 40 rows and the second the remaining 6. The first footer already
// names the total, so the number of pages must be known before the first page is finished.
TEST_F(GridTablePrint, LongTablesArePagedWithPageNumbers) {
  fillWide(2, 20, 40);  // 28-pixel lines: 34 rows on the first page
  table.Print("Lang", target);
  EXPECT_EQ(target.events, (std::vector<std::string>{"begin", "page", "end"}));
  std::vector<std::string> footers;
  int dataTexts = 0;
  for (const CanvasRecord& record : target.texts()) {
    if (record.text.rfind("Seite", 0) == 0) footers.push_back(record.text);
    if (!record.font.isBold()) ++dataTexts;
  }
  EXPECT_EQ(footers, (std::vector<std::string>{"Seite 1 von 2 Seiten", "Seite 2 von 2 Seiten"}));
  // Page footers are not bold either, so the two of them are counted along with the 80 cell texts.
  EXPECT_EQ(dataTexts, 2 * 40 + 2);
}

}  // namespace
}  // namespace kd::test

#include <QCoreApplication>
#include <QKeyEvent>

#include <QTest>

#include "controls/table/grid_table_widget.h"
#include "support/real_input.h"

namespace kd::test {
namespace {

TEST(GridTableWidget, ForwardsSizeKeysAndTypedCharactersToTheTable) {
  GridTableWidget widget;
  widget.resize(240, 120);
  // Qt holds back the resize event of a hidden widget until it is shown, so the table learns its
  // size only here.
  widget.show();
  TTabelle& table = widget.table();
  EXPECT_EQ(table.ColWidth(4), 64) << "no wanted width: the last column keeps its own";
  table.AutoBreite = true;
  table.SetTabelle(4, 1, 1);
  table.SetCell(1, 0, "Anton");
  table.SetCell(2, 0, "Berta");
  table.SetCell(3, 0, "\xC4gypten");
  table.FEndUpdate(false);
  EXPECT_EQ(widget.toolTip(), QString::fromUtf8("3 Datensätze in der Tabelle"));
  EXPECT_EQ(table.ColWidth(0), 240 - 2) << "the size reached the table: the only column fills it";

  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &down);
  EXPECT_EQ(table.GetRow(), 2);
  // The key code tells nothing, so the character has to come from the event's text. The table then
  // compares it as a single Windows-1252 byte.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ä"));
  QCoreApplication::sendEvent(&widget, &typed);
  EXPECT_EQ(table.GetRow(), 3) << "typed as a Windows-1252 byte, folded onto \xC4";
}

TEST(GridTableWidget, ACharacterComposedWithADeadKeySearchesAsATypedOne) {
  GridTableWidget widget;
  widget.resize(240, 120);
  widget.show();
  widget.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  TTabelle& table = widget.table();
  table.SetTabelle(4, 1, 1);
  table.SetCell(1, 0, "Anton");
  table.SetCell(2, 0, "\xE9mile");
  table.SetCell(3, 0, "Berta");
  table.FEndUpdate(false);
  // The window must be active and the widget focused first, because composed input goes to the
  // widget that has the focus.
  widget.setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(composeTo(widget, QString::fromUtf8("\u00e9")));
  EXPECT_EQ(table.GetRow(), 2);
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

TEST(GridTableWidget, ScrollBarAppearsWhenRowsDoNotFitAndScrollsThem) {
  GridTableWidget widget;
  widget.resize(200, 120);  // title and six 17-pixel rows
  widget.show();
  TTabelle& table = widget.table();
  table.SetTabelle(4, 1, 1);
  table.FEndUpdate(false);
  EXPECT_FALSE(widget.verticalScrollBar().isVisibleTo(&widget));
  table.SetTabelle(11, 1, 1);  // ten data rows
  table.FEndUpdate(false);
  ASSERT_TRUE(widget.verticalScrollBar().isVisibleTo(&widget));
  // A row takes 16 pixels and a line of 1, so 120 pixels hold the titles and six rows (7 * 17 =
  // 119). Of ten data rows the last six start at row 5. Rows are counted from 1 here, which is why
  // Home sets the bar to 1.
  EXPECT_EQ(table.maxTopRow(), 5);
  EXPECT_EQ(widget.verticalScrollBar().maximum(), 5);
  widget.verticalScrollBar().setValue(3);
  EXPECT_EQ(table.TopRow(), 3);
  table.keyDown(GridKey::Home);
  EXPECT_EQ(widget.verticalScrollBar().value(), 1) << "the bar follows the table";
}

TEST(GridTableWidget, ColumnsWiderThanTheControlScrollWholeColumns) {
  // Regression: the grid had no horizontal scrolling, so columns beyond the
  // right edge could not be reached. A bar appears, and its maximum shows
  // the last column at the right edge.
  GridTableWidget widget;
  widget.resize(300, 200);
  widget.show();
  TTabelle& table = widget.table();
  table.SetTabelle(3, 10, 10);
  for (int col = 0; col < 10; ++col) table.setColWidth(col, 60);
  table.FEndUpdate(false);
  ASSERT_TRUE(widget.horizontalScrollBar().isVisibleTo(&widget));
  // Four columns need 4 * 61 = 244 pixels and a fifth would need 305. The last four of ten columns
  // start at index 6, and scrolling any further would only show empty space.
  EXPECT_EQ(table.maxLeftCol(), 6);  // four 61-pixel columns fit in 300
  EXPECT_EQ(widget.horizontalScrollBar().maximum(), 6);
  widget.horizontalScrollBar().setValue(6);
  EXPECT_EQ(table.LeftCol(), 6);
  // A column scrolled out to the left has an empty rectangle rather than one with negative
  // coordinates.
  EXPECT_TRUE(table.cellRect(5, 1).isEmpty());
  EXPECT_EQ(table.cellRect(6, 1).left, 0);
  EXPECT_LE(table.cellRect(9, 1).right, 300);

  // The old left column 6 does not exist in a table of two columns, so the scroll position has to
  // be taken back along with the bar.
  table.SetTabelle(3, 2, 2);  // two columns fit: no bar, back at the first
  table.FEndUpdate(false);
  EXPECT_EQ(table.LeftCol(), 0);
  EXPECT_FALSE(widget.horizontalScrollBar().isVisibleTo(&widget));
}

}  // namespace
}  // namespace kd::test
