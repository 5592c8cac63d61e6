// The search panel: the comparison and the not-found mark, the codes it
// sends to its client for typing, F3, Enter, the start button and the
// column menu, binding and rebinding, the history with its shared pop-up
// list, the column label's shortening and the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "platform/core/cp1252.h"
#include "support/scripted_ui_services.h"
#include "test_events.h"

namespace kd::test {
namespace {

// A client that records every code with the panel's continue flag.
struct Client {
  // Equality is defaulted so that a test can compare the whole recorded sequence with one
  // EXPECT_EQ, which checks codes, flags, order and count together.
  struct Call {
    int code;
    bool von;
    bool operator==(const Call&) const = default;
  };
  explicit Client(TSuchfeld& p) : panel(p) {}
  SearchCallback callback() {
    // The flag is read inside the call, because the panel raises it only while the client is being
    // told; read afterwards it is false again. The code passes through unsigned char so that a
    // value above 127 would not be recorded as negative. The lambda holds this, so a Client must
    // stay where it is while it is bound.
    return [this](char code) { calls.push_back({static_cast<unsigned char>(code), panel.GetVon()}); };
  }
  // The object's own address is the key of the binding. Rebinding compares it and Forget() needs
  // the same one.
  void bind() { panel.Set_Suche(this, callback()); }
  TSuchfeld& panel;
  std::vector<Call> calls;
};

class SearchPanel : public ::testing::Test {
 protected:
  // The panel must be visible in an active window before an edit can really hold the focus, so the
  // pending show and activation events are worked off here, before a test body starts.
  SearchPanel() {
    panel.show();
    panel.activateWindow();
    QApplication::processEvents();
  }
  QLineEdit& edit() { return *panel.GetFenster(); }
  void focusEdit() {
    panel.Focus();
    QApplication::processEvents();
  }
  // A character typed into the edit: key down with its text, then key up.
  void typeKey(char c) {
    // Both halves are needed: the press puts the character into the edit, and the release is what
    // makes the panel search. The upper-case code matches Qt's key codes for letters, so 'k' is
    // released as Key_K.
    type(edit(), QChar(c));
    keyUp(edit(), QChar(c).toUpper().unicode());
  }
  // TextExit() stores the text set just before it, so the last text given ends up as the newest
  // entry: {"X1", "Kabel"} yields the history Kabel, X1.
  void historyOf(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      panel.SetText(t);
      panel.TextExit();
    }
  }

  // The panel has to be declared before the client, whose initializer binds a reference to it.
  TSuchfeld panel;
  Client client{panel};
};

// ---- Comparison and not-found mark --------------------------------------

TEST_F(SearchPanel, ComparesCaseInsensitivelyWithCaseButtonUp) {
  // The expected value joins two things: the number of leading characters that agree, and a flag
  // telling whether the candidate equals the search text or only begins with it.
  struct Case {
    const char* search;
    const char* candidate;
    unsigned expected;
  };
  // In Windows-1252 an umlaut is one byte, so the pair below counts 2 agreeing characters; in
  // UTF-8 it would count 3. The strings are named because the table keeps only their c_str()
  // pointers.
  const std::string umlautSmall("äb"_w1252);
  const std::string umlautCapital("ÄB"_w1252);
  // A flag is due only when the whole search text was matched. "kab" against "ka" agrees in 2
  // characters and gets none, since the candidate ends too early, and "Kurt" stops after 1. An
  // empty search text begins every non-empty candidate with a count of 0, and equals only the
  // empty one.
  const Case cases[] = {
      {"kab", "Kabel", 3 | kVergleichBegins},
      {"kab", "KAB", 3 | kVergleichFull},
      {"kab", "ka", 2},
      {"kab", "Kurt", 1},
      {"kab", nullptr, 0},
      {"kab", "", 0},
      {umlautSmall.c_str(), umlautCapital.c_str(), 2 | kVergleichFull},
      {"", "Kabel", kVergleichBegins},
      {"", "", kVergleichFull},
      // Bit 5 is cleared for every code from 65 to 122: ` (96) meets @ (64),
      // while { (123) stays apart from [ (91).
      {"`", "@", 1 | kVergleichFull},
      {"[", "{", 0},
  };
  for (const Case& c : cases) {
    panel.SetText(c.search);
    EXPECT_EQ(static_cast<unsigned>(panel.Vergleich(c.candidate)), c.expected)
        << c.search << " / " << (c.candidate ? c.candidate : "(null)");
  }
}

TEST_F(SearchPanel, ComparesExactlyWithCaseButtonDown) {
  panel.SetText("kab");
  panel.caseButton()->click();
  ASSERT_TRUE(panel.caseSensitive());
  // K and k now differ at the very first character, so neither a count nor a flag remains.
  EXPECT_EQ(panel.Vergleich("Kabel"), 0);
  EXPECT_EQ(static_cast<unsigned>(panel.Vergleich("kabel")), 3 | kVergleichBegins);
  // The button is a toggle: the second click restores the comparison that ignores case.
  panel.caseButton()->click();
  EXPECT_EQ(static_cast<unsigned>(panel.Vergleich("Kabel")), 3 | kVergleichBegins);
}

TEST_F(SearchPanel, NotFoundSelectsTheUnmatchedRest) {
  struct Case {
    int n;
    const char* selected;
    int start;
  };
  // The argument is the number of characters that did match, and the rest gets selected: 2 on
  // "kabx" leaves "bx" from position 2. A count past the end selects nothing, for which Qt reports
  // the start -1. The argument -1 marks just the last character, and -5, which reaches back
  // further than the text is long, marks all of it.
  const Case cases[] = {{2, "bx", 2}, {10, "", -1}, {-1, "x", 3}, {0, "kabx", 0}, {-5, "kabx", 0}};
  for (const Case& c : cases) {
    panel.SetText("kabx");
    panel.NotFund(c.n);
    EXPECT_EQ(edit().selectedText().toStdString(), c.selected) << c.n;
    EXPECT_EQ(edit().selectionStart(), c.start) << c.n;
  }
  // With an empty text there is no last character for -1 to mark.
  panel.SetText("");
  panel.NotFund(-1);
  EXPECT_FALSE(edit().hasSelectedText());
}

// ---- Codes sent to the client --------------------------------------------

TEST_F(SearchPanel, TypingSearchesFromTheStartAndF3SearchesOn) {
  client.bind();
  focusEdit();
  ASSERT_TRUE(edit().hasFocus());
  // Binding has already sent its own code, so the record is emptied to leave only what the keys
  // cause.
  client.calls.clear();
  typeKey('k');
  typeKey('a');
  EXPECT_EQ(edit().text(), "ka");
  keyDown(edit(), Qt::Key_F3);
  keyUp(edit(), Qt::Key_F3);
  // A key released without a typed character searches nothing.
  keyDown(edit(), Qt::Key_Shift);
  keyUp(edit(), Qt::Key_Shift);
  // Code 0 asks for a search in both cases, and the flag tells them apart: false for a typed
  // character starts from the beginning, true for F3 goes on from the last hit.
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{0, false}, {0, false}, {0, true}}));
  // The flag must not stay up after F3, or the next typed character would search on instead of
  // starting anew.
  EXPECT_FALSE(panel.GetVon());
}

TEST_F(SearchPanel, AutoRepeatedKeysSearchOnceOnTheFinalRelease) {
  client.bind();
  focusEdit();
  client.calls.clear();
  type(edit(), 'k');
  // A held key produces press, repeated release, press, final release. The release marked as
  // auto-repeat must not search, so two characters lead to a single call.
  keyUp(edit(), 'K', true);
  type(edit(), 'k');
  keyUp(edit(), 'K');
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{0, false}}));
}

TEST_F(SearchPanel, EnterAsksForTheDefaultActionThenSearches) {
  client.bind();
  focusEdit();
  panel.SetText("kab");
  // The cursor stands inside the word with nothing selected, so the full selection found below can
  // only come from Enter.
  edit().setCursorPosition(1);
  client.calls.clear();
  // The key carries "\r" as its text, as a real Return does; the unchanged "kab" shows that it is
  // not typed into the edit.
  keyDown(edit(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{3, false}}));
  EXPECT_EQ(edit().selectedText(), "kab");
  EXPECT_EQ(edit().text(), "kab");
  // The search follows on the release, as with a typed key, so the client hears 3 first and 0
  // second.
  keyUp(edit(), Qt::Key_Return);
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{3, false}, {0, false}}));
}

TEST_F(SearchPanel, StartButtonSearchesOnAndClosesTheHistory) {
  client.bind();
  historyOf({"kab"});
  ASSERT_TRUE(panel.Draw_Liste());
  ASSERT_TRUE(panel.historyListOpen());
  client.calls.clear();
  // The button works like F3: code 0 with the flag up, which is taken down again once the client
  // has been told.
  panel.startButton()->click();
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{0, true}}));
  EXPECT_FALSE(panel.historyListOpen());
  EXPECT_FALSE(panel.GetVon());
}

// The fixture's client exists but is never bound here. Typing must still reach the edit, while
// choosing a column has no effect on the label.
TEST_F(SearchPanel, WithoutClientNothingIsSent) {
  focusEdit();
  typeKey('k');
  keyDown(edit(), Qt::Key_F3);
  keyUp(edit(), Qt::Key_F3);
  keyDown(edit(), Qt::Key_Return, Qt::NoModifier, "\r");
  keyUp(edit(), Qt::Key_Return);
  panel.startButton()->click();
  panel.Set_Spalten_Name("Name", 0);
  panel.FensterClick(0);
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(panel.columnLabelText(), "");
  EXPECT_EQ(edit().text(), "k");
}

TEST(SearchPanelEnter, WithoutClientEnterPressesTheDialogsDefaultButton) {
  // Regression: the panel swallowed Enter even without a client, so the
  // dialog's default button never heard of it. Only a bound client takes it.
  QDialog dialog;
  auto* panel = new TSuchfeld(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  // The panel is 25 pixels high, so the button at 40 lies clear of it.
  ok->move(0, 40);
  ok->setDefault(true);
  int pressed = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
  dialog.show();
  dialog.activateWindow();
  panel->Focus();
  QApplication::processEvents();
  // With no client the key press travels on from the edit to the dialog, and QDialog clicks its
  // default button on Return.
  keyDown(*panel->GetFenster(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(pressed, 1);

  Client client(*panel);
  client.bind();
  client.calls.clear();
  keyDown(*panel->GetFenster(), Qt::Key_Return, Qt::NoModifier, "\r");
  // The count stays at 1: a bound client consumes the key, so it does not reach the dialog a
  // second time.
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{3, false}}));
  // The client is declared after the dialog and so is destroyed first. Without this call the panel
  // would outlive it with a callback into a dead object.
  panel->Forget(&client);
}

// ---- Binding -------------------------------------------------------------

TEST_F(SearchPanel, RebindingDetachesTheOldClientAndKeepsTheTextInTheHistory) {
  Client other(panel);
  client.bind();
  // Code 2 tells a client that it has been bound, and it comes from within Set_Suche().
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{2, false}}));
  panel.SetText("kab");
  other.bind();
  // Code 1 is the notice of losing the panel. The text typed for the old client moves to the
  // history and the edit starts empty for the new one.
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{2, false}, {1, false}}));
  EXPECT_EQ(other.calls, (std::vector<Client::Call>{{2, false}}));
  EXPECT_EQ(edit().text(), "");
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"kab"}));

  other.bind();  // the same client again
  // Binding the same owner again is no change, so it gets neither a 1 nor a second 2.
  EXPECT_EQ(other.calls.size(), 1u);

  // An empty callback counts as no client, even though an owner is named; the old one is told with
  // code 1 as in a rebinding.
  panel.Set_Suche(&other, nullptr);  // none: detach
  EXPECT_EQ(other.calls, (std::vector<Client::Call>{{2, false}, {1, false}}));
  EXPECT_FALSE(panel.hasClient());
}

TEST_F(SearchPanel, ForgetDropsOnlyTheOwnBindingSilently) {
  Client other(panel);
  client.bind();
  // Forget() compares owners, so a client that has already lost the panel cannot take it from the
  // present one.
  panel.Forget(&other);
  EXPECT_TRUE(panel.hasClient());
  panel.Forget(&client);
  EXPECT_FALSE(panel.hasClient());
  // No code 1 is sent, unlike a detachment through Set_Suche(), so an owner can call this while it
  // is being destroyed.
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{2, false}}));
  other.bind();
  // Had Forget() left anything behind, this binding would have sent the first client its code 1.
  EXPECT_EQ(client.calls.size(), 1u);
  EXPECT_EQ(other.calls, (std::vector<Client::Call>{{2, false}}));
}

TEST_F(SearchPanel, TreesTakeThePanelWhenTheyGetTheFocus) {
  ScriptedUiServices ui;
  QWidget form;
  form.resize(400, 200);
  TBaum* first = new TBaum(&form);
  TBaum* second = new TBaum(&form);
  // Made last, so that the form destroys it after the trees, which it must outlive.
  TSuchfeld* shared = new TSuchfeld(&form);
  first->setGeometry(0, 30, 200, 100);
  second->setGeometry(200, 30, 200, 100);
  first->Add(nullptr, "Anlage", nullptr, 1, true);
  TreeElement* cable = second->Add(nullptr, "Kabel", nullptr, 2, true);
  // Both trees only learn of the panel here; which of them is its client is decided by the focus.
  first->setSuchelement(shared);
  second->setSuchelement(shared);
  form.show();
  form.activateWindow();
  first->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(shared->hasClient());
  shared->SetText("kab");
  // The change of focus is a rebinding, so the text left by the first tree goes into the history.
  second->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(shared->GetText(), "");
  EXPECT_EQ(shared->history(), (std::vector<std::string>{"kab"}));
  shared->SetText("kab");
  shared->StartClick();
  // Only the second tree holds "Kabel", so the selection proves that the search went to the tree
  // focused last.
  EXPECT_EQ(second->GetMarkiert(), cable);
  delete second;  // the tree lets go of the panel
  EXPECT_FALSE(shared->hasClient());
}

// ---- History -------------------------------------------------------------

TEST_F(SearchPanel, HistoryKeepsSixNewestWithoutDuplicates) {
  historyOf({"a1", "a2", "a3", "a4", "a5", "a6", "a7"});
  // Six entries are kept, newest first, so the seventh text pushes out a1.
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"a7", "a6", "a5", "a4", "a3", "a2"}));
  historyOf({"a5"});
  // A text already present moves to the front instead of being added, so nothing drops out at the
  // other end.
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"a5", "a7", "a6", "a4", "a3", "a2"}));
  // Storing the newest entry again leaves the order alone, and an empty text is not stored.
  historyOf({"a5", ""});
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"a5", "a7", "a6", "a4", "a3", "a2"}));
}

TEST_F(SearchPanel, LeavingTheEditStoresAndSelectsTheText) {
  QLineEdit elsewhere;
  elsewhere.show();
  focusEdit();
  typeKey('k');
  elsewhere.setFocus();
  // The event is sent by hand so that the test does not depend on the window system moving the
  // focus between two windows.
  focusOut(edit());
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"k"}));
  EXPECT_EQ(edit().selectedText(), "k");

  // A menu popping up over the edit is no leaving.
  panel.SetText("ka");
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(&edit(), &popup);
  EXPECT_EQ(panel.history(), (std::vector<std::string>{"k"}));
}

TEST_F(SearchPanel, HistoryListIsSharedAndPickingPutsTheText) {
  TSuchfeld second;
  second.show();
  // Only the first panel gets a history: the entries belong to each panel, while the window that
  // lists them is shared.
  historyOf({"X1", "Kabel"});
  panel.historyButton()->click();
  ASSERT_TRUE(panel.historyListOpen());
  QListWidget* list = TSuchfeld::sharedHistoryList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Kabel");
  EXPECT_EQ(list->item(1)->text(), "X1");
  EXPECT_GE(list->width(), 100);

  second.AuswahlClick();  // the same window, now empty for the second panel
  EXPECT_EQ(TSuchfeld::sharedHistoryList(), list);
  EXPECT_EQ(list->count(), 0);
  // The list window is now open for the second panel, so the first must no longer regard it as its
  // own.
  EXPECT_FALSE(panel.historyListOpen());
  // A second click on the same panel's button closes the list again.
  second.AuswahlClick();
  EXPECT_FALSE(list->isVisible());

  client.bind();
  client.calls.clear();
  panel.setListIndex(1);
  EXPECT_EQ(edit().text(), "X1");
  // With two entries the valid indexes are 0 and 1. Both 2 and -1 are ignored and leave the text
  // as it was.
  panel.setListIndex(2);
  panel.setListIndex(-1);
  EXPECT_EQ(edit().text(), "X1");
  // Picking only fills the edit; the client hears nothing until a search is started.
  EXPECT_TRUE(client.calls.empty());
}

TEST_F(SearchPanel, ClickOnAHistoryLineHidesTheListAndTakesTheLine) {
  historyOf({"X1", "Kabel"});
  ASSERT_TRUE(panel.Draw_Liste());
  QListWidget* list = TSuchfeld::sharedHistoryList();
  const QRect line = list->visualItemRect(list->item(1));
  // An item view receives its mouse events in the viewport, and visualItemRect() gives viewport
  // coordinates, so the press goes there. The press alone is enough, no release follows.
  press(*list->viewport(), line.center().x(), line.center().y());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(edit().text(), "X1");
}

TEST_F(SearchPanel, PressOnTheEditOrElsewhereClosesTheListButNotOnTheButtons) {
  QWidget elsewhere;
  elsewhere.show();
  historyOf({"X1"});
  ASSERT_TRUE(panel.Draw_Liste());
  press(*panel.caseButton(), 3, 3);
  release(*panel.caseButton(), 3, 3);
  // Using the case button leaves the list open, whereas a press on the edit, though it belongs to
  // the same panel, closes it.
  EXPECT_TRUE(panel.historyListOpen());
  press(edit(), 3, 3);
  EXPECT_FALSE(panel.historyListOpen());
  ASSERT_TRUE(panel.Draw_Liste());
  press(elsewhere, 3, 3);
  EXPECT_FALSE(panel.historyListOpen());
}

// ---- Columns -------------------------------------------------------------

TEST_F(SearchPanel, ColumnNamesFillGapsAndTheMenuSendsTheColumnCode) {
  client.bind();
  client.calls.clear();
  // Index 3 in an empty list creates 0 to 2 as empty names first, so that a column's index stays
  // its position in the list.
  panel.Set_Spalten_Name("Name", 3);
  EXPECT_EQ(panel.columnNames(), (std::vector<std::string>{"", "", "", "Name"}));
  panel.Set_Spalten_Name("Typ", 4);
  panel.Set_Spalten_Name("Nr", 0);
  EXPECT_EQ(panel.columnNames(), (std::vector<std::string>{"Nr", "", "", "Name", "Typ"}));

  panel.SpalteClick();
  const QList<QAction*> items = panel.columnMenu()->actions();
  // The unnamed columns get menu items too, which keeps an item's position equal to its column.
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[3]->text(), "Name");
  items[3]->trigger();
  // Triggering the action from code does not close the menu that SpalteClick() opened, so it is
  // hidden by hand.
  panel.columnMenu()->hide();
  EXPECT_EQ(panel.columnLabelText(), "Name");
  // The code of a column is its index plus 4: column 3 arrives as 7, clear of the codes 0 to 3
  // used for searching, binding and Enter.
  EXPECT_EQ(client.calls, (std::vector<Client::Call>{{7, false}}));
}

TEST_F(SearchPanel, ChosenColumnShowsOrClears) {
  panel.Set_Spalten_Name("Name", 0);
  panel.Set_Spalten_Name("Typ", 1);
  panel.Set_Spalte(1);
  EXPECT_EQ(panel.columnLabelText(), "Typ");
  // There are two names, so index 2 is out of range and the label stays.
  panel.Set_Spalte(2);
  EXPECT_EQ(panel.columnLabelText(), "Typ");
  // The value -1 does more than clear the choice: it drops the names as well.
  panel.Set_Spalte(-1);
  EXPECT_EQ(panel.columnLabelText(), "");
  EXPECT_TRUE(panel.columnNames().empty());
}

TEST(SearchPanelLabel, ShortensStepByStepToTheLabelWidth) {
  // A made-up width of ten pixels per character makes the results independent of the installed
  // fonts.
  auto tenPerCharacter = [](const QString& t) { return static_cast<int>(t.size()) * 10; };
  // 18 characters -> 17 ("...") -> ... -> 6 characters, 60 pixels.
  EXPECT_EQ(shortenColumnName("Klemmenbezeichnung", 68, tenPerCharacter), "Kle...");
  EXPECT_EQ(shortenColumnName("Klemme", 68, tenPerCharacter), "Klemme");
  EXPECT_EQ(shortenColumnName("Klemmen", 68, tenPerCharacter), "Kle...");
  // No shorter than 4 characters, however narrow the label.
  EXPECT_EQ(shortenColumnName("Klemmen", 5, tenPerCharacter), "K...");
}

TEST_F(SearchPanel, LongColumnNameShowsItsBeginningAndDots) {
  const QString name = "Klemmenbezeichnung der Leiste";
  panel.Text_Ausgabe(name);
  const QString shown = panel.columnLabelText();
  ASSERT_TRUE(shown.endsWith("..."));
  const QString kept = shown.left(shown.size() - 3);
  EXPECT_TRUE(name.startsWith(kept));
  const QFontMetrics metrics(panel.columnLabel()->font());
  EXPECT_TRUE(panel.columnLabel()->font().bold());
  EXPECT_LE(metrics.horizontalAdvance(shown), TSuchfeld::kLabelWidth);
  // One more character before the dots would no longer fit, so the name is cut no further than
  // needed.
  EXPECT_GT(metrics.horizontalAdvance(name.left(kept.size() + 1) + "..."), TSuchfeld::kLabelWidth);
}

// ---- Layout --------------------------------------------------------------

TEST_F(SearchPanel, LayoutWithAndWithoutColumnChooser) {
  EXPECT_EQ(panel.size(), QSize(235, 25));
  EXPECT_EQ(panel.columnLabel()->geometry(), QRect(2, 2, 68, 20));
  EXPECT_EQ(panel.columnButton()->geometry(), QRect(71, 2, 9, 20));
  EXPECT_EQ(edit().geometry(), QRect(82, 2, 90, 20));
  EXPECT_EQ(panel.historyButton()->geometry(), QRect(174, 2, 9, 20));
  EXPECT_EQ(panel.caseButton()->geometry(), QRect(185, 2, 22, 20));
  EXPECT_EQ(panel.startButton()->geometry(), QRect(210, 2, 22, 20));
  // Without the column label and its button everything after them moves left by 80 pixels, for
  // example the edit from 82 to 2, and the panel shrinks by the same 80, from 235 to 155.
  panel.SetFormA(true);
  EXPECT_TRUE(panel.noSpalte());
  EXPECT_EQ(panel.size(), QSize(155, 25));
  EXPECT_FALSE(panel.columnLabel()->isVisible());
  EXPECT_FALSE(panel.columnButton()->isVisible());
  EXPECT_EQ(edit().geometry(), QRect(2, 2, 90, 20));
  EXPECT_EQ(panel.historyButton()->geometry(), QRect(94, 2, 9, 20));
  EXPECT_EQ(panel.caseButton()->geometry(), QRect(105, 2, 22, 20));
  EXPECT_EQ(panel.startButton()->geometry(), QRect(130, 2, 22, 20));
}

}  // namespace
}  // namespace kd::test
