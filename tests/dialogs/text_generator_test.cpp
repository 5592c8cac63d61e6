// The text generator: the formula's parser and composer, the ordering in
// rows and columns, the run over a sheet's selection (targets, one undo
// step, the messages), and the window `TTitel`.
#include "dialogs/logic/text_generator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <new>

#include "controls/input/auswahl.h"
#include "dialog_test_support.h"
#include "dialogs/titel_dialog.h"
#include "geometry/geometry_test_support.h"
#include "model/stored_record.h"
#include "support/real_click.h"

namespace kd {
namespace {

// The texts a formula gives its first objects.
std::vector<std::string> texts(const std::vector<std::string>& formula, int count) {
  TextgenFormula parsed = ParseTextgenFormula(formula);
  std::vector<std::string> result;
  // Composing comes before advancing, so the first object gets the start values. The parsed
  // formula carries the counters from object to object and is parsed once: "K@n(5)-@m" gives K5-0,
  // then K6-1.
  for (int object = 0; object < count; ++object) {
    result.push_back(ComposeTextgenText(parsed));
    AdvanceTextgenVariables(parsed);
  }
  return result;
}

// A variable is "@" and one character, with an optional start value in brackets and 0 without one.
// It advances once per object, not once per use, so "@a@b@a" gives 000 and then 111. The length of
// the expected list sets how many objects are composed.
TEST(TextGeneratorFormula, ComposesVariablesAndLiterals) {
  const struct {
    std::vector<std::string> formula;
    std::vector<std::string> expected;
  } cases[] = {
      {{"S@x"}, {"S0", "S1", "S2"}},
      {{"K@n(5)-@m"}, {"K5-0", "K6-1"}},
      {{"@a@b@a"}, {"000", "111"}},
      {{"Klemme"}, {"Klemme", "Klemme"}},
      {{"@a(10).@b(1)"}, {"10.1", "11.2"}},
      // A line that ends with "@" keeps it as text.
      {{"X@"}, {"X@", "X@"}},
      {{"@a@"}, {"0@", "1@"}},
      // No ")": the characters stay text; a second "(" first: no value.
      {{"@a(5"}, {"0(5", "1(5"}},
      {{"@a((3)"}, {"0((3)", "1((3)"}},
      // Lines join without a break; a variable keeps its value across them.
      {{"A@i(3)", "-@i"}, {"A3-3", "A4-4"}},
      {{""}, {"", ""}},
      // The 32-bit counter goes round after its highest value, without an
      // overflow the language leaves undefined.
      {{"@a(2147483646)"}, {"2147483646", "2147483647", "-2147483648"}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(texts(row.formula, static_cast<int>(row.expected.size())), row.expected) << row.formula[0];
  }
}

// The expected lists hold indices into the points, in the order in which the objects get their
// texts. With a horizontal dir1 the points form rows by y, and dir2 takes the upper row (0) or the
// lower row (1) first. With a vertical dir1 they form columns by x, and dir2 takes the left (0) or
// the right column (1) first. y grows downwards.
TEST(TextGeneratorOrder, RowsAndColumnsWithTheTolerance) {
  using Points = std::vector<TextgenPoint>;
  using Order = std::vector<std::size_t>;
  const struct {
    const char* name;
    Points points;
    int dir1;
    int dir2;
    Order expected;
  } cases[] = {
      {"one row left to right", {{300, 100}, {100, 120}, {200, 130}}, kDirLeftToRight, 0, {1, 2, 0}},
      {"upper row first", {{400, 400}, {300, 100}, {100, 400}, {100, 100}}, kDirLeftToRight, 0, {3, 1, 2, 0}},
      {"lower row first", {{400, 400}, {300, 100}, {100, 400}, {100, 100}}, kDirLeftToRight, 1, {2, 0, 3, 1}},
      {"50 apart is another row", {{200, 100}, {100, 150}}, kDirLeftToRight, 0, {0, 1}},
      {"49 apart is one row", {{200, 100}, {100, 149}}, kDirLeftToRight, 0, {1, 0}},
      {"right to left", {{100, 100}, {300, 110}, {200, 90}}, kDirRightToLeft, 0, {1, 2, 0}},
      {"columns from the bottom up",
       {{300, 100}, {100, 100}, {100, 500}, {300, 500}},
       kDirBottomToTop,
       0,
       {2, 1, 3, 0}},
      {"columns top down, right first",
       {{100, 100}, {100, 500}, {300, 500}, {300, 100}},
       kDirTopToBottom,
       1,
       {3, 2, 0, 1}},
  };
  // The two tolerance rows mark the limit. With y 100 and 149 the points share a row, x decides,
  // and index 1 at x 100 leads. With y 100 and 150 they are two rows, and the upper point leads
  // although it lies further right.
  for (const auto& row : cases) EXPECT_EQ(TextgenOrder(row.points, row.dir1, row.dir2), row.expected) << row.name;
}

// Three marked symbols of one definition stand in a single row within the tolerance, y 100 to 130.
// They are placed in the order x 300, 100, 200, so the run reaches them as placedOnes[1], [2],
// [0]; the expected texts in the tests below follow from this.
class TextGeneratorRunTest : public test::DialogFixture {
 protected:
  TextGeneratorRunTest() {
    symbols = test::addDefinition(*editor.project, 0x700);
    for (auto [x, y] : {std::pair{300, 100}, {100, 120}, {200, 130}}) {
      SymbolListendefinition* placed = test::addPlaced(*sheet, 0x700, x, y);
      placed->selected = 1;
      placedOnes.push_back(placed);
    }
    // The counter has to agree with the number of marks set above, or the run ends with
    // ProgramError.
    editor.selection.placedSymbols = 3;
  }
  // The directions stay at the request's defaults, which give rows from left to right. The formula
  // is parsed anew in each run, so counters do not carry over from one run to the next.
  TextgenResult run(std::vector<std::string> formula, int target = kTargetTitle) {
    TextgenRequest request;
    request.formula = std::move(formula);
    request.target = target;
    return GenerateTexts(editor, request);
  }
  // Listed in the order of placing, not of writing: a run of "S@x" reads here as S2, S0, S1.
  std::vector<std::string> titles() const {
    std::vector<std::string> list;
    for (const SymbolListendefinition* placed : placedOnes) list.emplace_back(placed->title.view());
    return list;
  }

  Symboldefinition* symbols = nullptr;
  std::vector<SymbolListendefinition*> placedOnes;
};

TEST_F(TextGeneratorRunTest, TitlesInRowOrderAsOneUndoStep) {
  const std::uint32_t before = undo().currentStep();
  const int repaints = window.repaints;
  EXPECT_EQ(run({"S@x"}), TextgenResult::Written);
  EXPECT_EQ(titles(), (std::vector<std::string>{"S2", "S0", "S1"}));
  // Three titles are written but the step rises by one, so a single Undo takes them all back. A
  // group depth of 0 shows that the run closed the undo group it wrote in.
  EXPECT_EQ(undo().currentStep(), before + 1);
  EXPECT_EQ(undo().groupDepth(), 0);
  EXPECT_GT(window.repaints, repaints);
  undo().Undo();
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "", ""}));
  // After the undo the same symbols take values instead. The start value 1 goes to x 100 and 3 to
  // x 300, which is placedOnes[0].
  EXPECT_EQ(run({"-M@a(1)"}, kTargetValue), TextgenResult::Written);
  EXPECT_EQ(placedOnes[1]->value.view(), "-M1");
  EXPECT_EQ(placedOnes[0]->value.view(), "-M3");
}

TEST_F(TextGeneratorRunTest, LabelsTextElementsAndAlternativeTexts) {
  // Only the sheet object and the text element this time.
  for (SymbolListendefinition* placed : placedOnes) placed->selected = 0;
  // Marks and counters are changed together throughout this test, because a run compares them
  // before it writes.
  editor.selection.placedSymbols = 0;
  terminal->selected = 1;
  terminal->x = 500;
  terminal->y = 100;
  editor.selection.sheetObjects = 1;
  GraphListNode* text = test::addGraphic(*sheet, test::makeText({100, 100}, {150, 110}, 0), true);
  // The line is marked and counted but takes no text. It lies above the text element, in a row of
  // its own, yet that element still gets X0: an object without a text uses up no number here.
  GraphListNode* line = test::addGraphic(*sheet, test::makeElement(ElementKind::Linie, {{0, 0}, {9, 9}}), true);
  editor.selection.graphics = 2;
  EXPECT_EQ(run({"X@i"}), TextgenResult::Written);
  EXPECT_STREQ(text->element->ownText.get(), "X0");
  EXPECT_EQ(text->element->text.lineCount, 1);
  EXPECT_EQ(terminal->label.view(), "X1");
  EXPECT_EQ(line->element->ownText, nullptr);

  // Own alternative texts: the symbol whose definition releases no text is
  // passed over, the counter still rises.
  terminal->selected = 0;
  editor.selection.sheetObjects = 0;
  text->selected = 0;
  line->selected = 0;
  editor.selection.graphics = 0;
  Symboldefinition* released = test::addDefinition(*editor.project, 0x800);
  // The definition releases a text under number 3, the number by which the generated entry is
  // looked up below. Symbols that keep definition 0x700 have no such text.
  released->drawing->elements.push_back(test::makeText({0, 0}, {10, 10}, 1, 0, 0, 3));
  placedOnes[0]->symbolId = 0x800;  // x 300: written last
  placedOnes[2]->symbolId = 0x800;  // x 200: second
  // This entry for number 3 is replaced by the run, not kept beside the new one: afterwards (3, 2)
  // is gone and (3, 1) holds "A1".
  test::addAltText(placedOnes[2]->altTexts, 3, 2, "alt");
  // The user's own text for another field of the symbol stays.
  test::addAltText(placedOnes[2]->altTexts, 4, 1, "31");
  for (SymbolListendefinition* placed : placedOnes) placed->selected = 1;
  editor.selection.placedSymbols = 3;
  const std::uint32_t before = undo().currentStep();
  EXPECT_EQ(run({"A@n"}, kTargetAltText), TextgenResult::Written);
  // This symbol at x 100 comes first and would have had A0. It is passed over, but the counter
  // moves on, so the next two get A1 and A2.
  EXPECT_EQ(placedOnes[1]->altTexts, nullptr);
  EXPECT_STREQ(EditorState::FindAltText(placedOnes[2]->altTexts, 3, 1), "A1");
  EXPECT_EQ(EditorState::FindAltText(placedOnes[2]->altTexts, 3, 2), nullptr);
  EXPECT_STREQ(EditorState::FindAltText(placedOnes[2]->altTexts, 4, 1), "31");
  int entries = 0;
  for (const Alternativtextdefinition* entry = placedOnes[2]->altTexts; entry != nullptr; entry = entry->next) {
    ++entries;
  }
  // The two entries are the generated one for number 3 and the user's own for number 4. A third
  // would mean that the replaced entry was still in the chain.
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(placedOnes[0]->altTexts->text.view(), "A2");
  EXPECT_EQ(undo().currentStep(), before + 1);
  // Undo has to restore the whole chain: the replaced entry returns, the generated one goes, and a
  // symbol that had no entries has a null list again.
  undo().Undo();
  EXPECT_STREQ(EditorState::FindAltText(placedOnes[2]->altTexts, 3, 2), "alt");
  EXPECT_STREQ(EditorState::FindAltText(placedOnes[2]->altTexts, 4, 1), "31");
  EXPECT_EQ(EditorState::FindAltText(placedOnes[2]->altTexts, 3, 1), nullptr);
  EXPECT_EQ(placedOnes[0]->altTexts, nullptr);
}

TEST_F(TextGeneratorRunTest, NoSelectionAndFailuresWriteNothing) {
  // The marks on the three symbols stay set; the counter at 0 is enough for the run to report that
  // nothing is selected.
  editor.selection.placedSymbols = 0;
  EXPECT_EQ(run({"S@x"}), TextgenResult::NoObjects);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Es sind keine Objekte zur Bearbeitung\nmit dem Textgenerator ausgewählt!!");
  EXPECT_EQ(ui.messages()[0].caption, "Kein Objekt");

  editor.selection.placedSymbols = 3;
  TextgenRequest request;
  request.formula = {"S@x"};
  // The hook stands in for running out of memory while the working records are made. The exception
  // must not leave GenerateTexts: it becomes a result and a message, with the titles untouched,
  // the undo group closed and no step used up.
  request.workingRecordsMade = [] { throw std::bad_alloc(); };
  const std::uint32_t before = undo().currentStep();
  EXPECT_EQ(GenerateTexts(editor, request), TextgenResult::OutOfMemory);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[1].text, "Nicht genug Speicher für diese Operation");
  EXPECT_EQ(ui.messages()[1].caption, "Fehler!");
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(undo().groupDepth(), 0);
  EXPECT_EQ(undo().currentStep(), before);

  // Counters that disagree with the marks: nothing is written.
  editor.selection.placedSymbols = 4;
  EXPECT_EQ(run({"S@x"}), TextgenResult::ProgramError);
  EXPECT_EQ(ui.messages().back().text, "Programmfehler!");
  EXPECT_EQ(titles(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(undo().groupDepth(), 0);
}

TEST_F(TextGeneratorRunTest, WindowIsAToolOnTopWithItsControls) {
  TTitel form(editor);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Titelgenerator"));
  EXPECT_EQ(form.windowFlags() & (Qt::Tool | Qt::WindowStaysOnTopHint), Qt::Tool | Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(form.size(), QSize(278, 216));
  EXPECT_EQ(form.Formel->toPlainText(), QStringLiteral("S@x"));
  EXPECT_TRUE(form.WTitel->isChecked());
  EXPECT_EQ(form.Textauswahl->title(), QStringLiteral("Textauswahl bei Symbolen"));
  EXPECT_EQ(form.Button3->text(), QStringLiteral("Übernehmen"));
  EXPECT_TRUE(form.Panel1->isHidden());
  ASSERT_EQ(form.Dir1->getCount(), 4);
  EXPECT_EQ(*form.Dir2->getString(0), "Oben -> Unten");
  // The choices of Dir2 depend on Dir1: rows are ordered from top or bottom, columns from left or
  // right. After the change to columns, entry 1 reads "Rechts -> Links" and the first entry is
  // selected.
  form.Dir1->setIndex(kDirBottomToTop);
  form.Dir1Change();
  EXPECT_EQ(*form.Dir2->getString(1), "Rechts -> Links");
  EXPECT_EQ(form.Dir2->getIndex(), 0);

  // Enter gives no line break; other keys type.
  form.Formel->moveCursor(QTextCursor::End);
  // Both Enter keys carry "\r" as their text, as a real key press does, so the field must swallow
  // them by key. The letter shows that other input still reaches it.
  for (auto [key, text] : {std::pair{Qt::Key_Return, QStringLiteral("\r")},
                           {Qt::Key_Enter, QStringLiteral("\r")},
                           {Qt::Key_A, QStringLiteral("a")}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(form.Formel, &press);
  }
  EXPECT_EQ(form.Formel->toPlainText(), QStringLiteral("S@xa"));

  form.Button1Click();
  EXPECT_FALSE(form.Panel1->isHidden());
  form.Button2Click();
  EXPECT_TRUE(form.Panel1->isHidden());

  form.Formel->setPlainText(QStringLiteral("Ü@k"));
  form.WWert->setChecked(true);
  const TextgenRequest request = form.request();
  // The request carries single-byte text: the "Ü" of the field becomes the one byte DC, not the
  // two bytes of UTF-8.
  EXPECT_EQ(request.formula, (std::vector<std::string>{"\xDC@k"}));
  EXPECT_EQ(request.dir1, kDirBottomToTop);
  EXPECT_EQ(request.target, kTargetValue);
  // Back to rows from left to right, so that the symbol at x 100, placedOnes[1], is written first
  // and gets the start value 0.
  form.Dir1->setIndex(kDirLeftToRight);
  form.Dir1Change();
  EXPECT_EQ(form.Button3Click(), TextgenResult::Written);
  // The literal is split because a hex escape takes in all hex digits that follow it; written in
  // one piece, the "0" would become part of the escape.
  EXPECT_EQ(placedOnes[1]->value.view(),
            "\xDC"
            "0");
}

// Wrong: a formula longer than the one-line field brought up a horizontal
// scroll bar that covered the lower half of the text, and Tab was typed
// into the formula instead of moving on. Right: no scroll bar, the whole
// line height shows text, the field scrolls to the caret; Tab and Shift+Tab
// leave the field and type nothing.
TEST_F(TextGeneratorRunTest, LongFormulaStaysReadableAndTabLeavesTheField) {
  TTitel form(editor);
  form.show();
  form.activateWindow();
  // Focus and key delivery depend on the active window, so the test stops here if the window does
  // not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Formel->setFocus(Qt::MouseFocusReason);
  form.Formel->moveCursor(QTextCursor::End);
  const QString typed = QStringLiteral("-Klemme@k(1)-Verteiler@v(10)-Strompfad@p(100)-Zusatzklemme");
  QTest::keyClicks(form.Formel, typed);
  const QString formula = QStringLiteral("S@x") + typed;
  ASSERT_EQ(form.Formel->toPlainText(), formula);
  QCoreApplication::processEvents();
  const QFontMetrics metrics(form.Formel->font());
  // Without a formula wider than the field, the scroll bar and caret checks below would pass
  // without showing anything.
  ASSERT_GT(metrics.horizontalAdvance(formula), form.Formel->viewport()->width());
  EXPECT_FALSE(form.Formel->horizontalScrollBar()->isVisible());
  // A visible horizontal scroll bar would take its height from the viewport; equal heights mean
  // that the whole inside of the field is left for text.
  EXPECT_EQ(form.Formel->viewport()->height(), form.Formel->contentsRect().height());
  EXPECT_GE(form.Formel->viewport()->height(), metrics.height());
  EXPECT_TRUE(form.Formel->viewport()->rect().contains(form.Formel->cursorRect()));

  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    form.Formel->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form.Formel);
    // The key goes to the window, not to the field, so that it takes the usual way through the
    // focus widget. Qt reports Shift+Tab as Key_Backtab, hence the different key.
    QTest::keyClick(form.windowHandle(), modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
    EXPECT_NE(QApplication::focusWidget(), form.Formel);
    EXPECT_EQ(form.Formel->toPlainText(), formula);
  }
  form.Formel->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.Dir1);
}

// "Hilfe" shows the help in paragraphs of whole sentences that the memo
// wraps: no shown line stops short of its width in mid-sentence (as it did
// when each of the fixed lines, wider than the memo, wrapped again and left
// "zugewiesen." on a line of its own).
TEST_F(TextGeneratorRunTest, HelpShowsSentencesWrappedOnlyWhereTheLineIsFull) {
  TTitel form(editor);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(test::clickCentre(form.Button1), form.Button1);
  ASSERT_TRUE(form.Panel1->isVisible());
  // Lets pending layout work finish, since the line breaks read below depend on the memo's final
  // width.
  QCoreApplication::processEvents();

  const QString text = form.Memo1->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Der eingegebne Text wird jedem gefundenem Objekt zugewiesen.\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("durch das Zeichen'@' eingeleitet und besteht aus genau einem Zeichen.\n")));
  EXPECT_EQ(text.count(QLatin1Char('\n')), 5);  // six paragraphs

  const QFontMetrics metrics(form.Memo1->font());
  std::vector<std::pair<QString, qreal>> shown;  // each shown line and the width it may take
  for (QTextBlock block = form.Memo1->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    ASSERT_NE(layout, nullptr);
    ASSERT_GT(layout->lineCount(), 0);
    for (int index = 0; index < layout->lineCount(); ++index) {
      const QTextLine line = layout->lineAt(index);
      // Trimmed because a wrapped line keeps the space at its break, which would distort the width
      // measured below.
      shown.emplace_back(block.text().mid(line.textStart(), line.textLength()).trimmed(), line.width());
    }
  }
  // Stops one short of the end, as each line is measured together with the first word of the line
  // after it.
  for (std::size_t index = 0; index + 1 < shown.size(); ++index) {
    const auto& [line, room] = shown[index];
    // A line that ends with a full stop may stop short, because a sentence or paragraph can end
    // there.
    if (line.endsWith(QLatin1Char('.'))) continue;
    const QString nextWord = shown[index + 1].first.section(QLatin1Char(' '), 0, 0);
    // The break is justified only if the line, a space and the next word together are wider than
    // the room. If they would have fitted, the text was broken by a fixed line end and not by
    // wrapping.
    EXPECT_GT(metrics.horizontalAdvance(line + QLatin1Char(' ') + nextWord), room)
        << "\"" << line.toStdString() << "\" breaks before \"" << nextWord.toStdString() << "\" with room left";
  }
}

}  // namespace
}  // namespace kd
