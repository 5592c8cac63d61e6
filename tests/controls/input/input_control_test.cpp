// The Tab/Enter rule, the keys left to the window's shortcuts, the edit
// context menu and the sunken frame that the input controls share.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/edit_context_menu.h"
#include "controls/input/in_field.h"
#include "controls/input/input_control.h"
#include "controls/input/marker.h"
#include "platform/qt/recording_canvas.h"
#include "support/real_click.h"

namespace kd {
namespace {

// A control that only moves on with Tab or Enter.
class PlainControl final : public InputControl {
 public:
  using InputControl::InputControl;
  void paintOn(Canvas&) override {}

 protected:
  // Backtab has no branch here, so for that key the move has to come from the base class and not
  // from this handler.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Return) nextFieldMove();
  }
};

// The event goes straight to the given widget and is handled before sendEvent returns, so a test
// can check the focus on the next line. Window activation and the shortcut lookup play no part on
// this path.
void press(QWidget& w, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

// The host widget owns the fields as its Qt children; the vector holds plain pointers in creation
// order, so fields[0] is the first one made.
struct Form {
  QWidget window;
  std::vector<PlainControl*> fields;
  explicit Form(int count, QWidget* parent = nullptr) {
    QWidget* host = parent ? parent : &window;
    for (int i = 0; i < count; ++i) fields.push_back(new PlainControl(host));
    // The window is shown after its children are made, because a child added to a visible parent
    // stays hidden until it is shown itself.
    window.show();
  }
};

TEST(NextFieldMove, TabWrapsToTheFirstFieldSkippingADisabledOne) {
  Form form(3);
  form.fields[2]->setEnabled(false);
  form.fields[1]->setFocus();
  press(*form.fields[1], Qt::Key_Tab);
  // The window's own focusWidget() also names the chosen child while the window is inactive, which
  // QApplication::focusWidget() does not.
  EXPECT_EQ(form.window.focusWidget(), form.fields[0]);
}

TEST(NextFieldMove, ShiftTabAndEnterMoveForwardAndSkipControlsWithoutTabStop) {
  // Regression: Backtab reached the key handler as a key of its own and the
  // focus stayed. Shift does not change the rule: Backtab moves forward as Tab.
  Form form(3);
  // The field stays visible and enabled; only its tab stop is off. The first move therefore goes 0
  // to 2, and Enter in the last field wraps from 2 to 0.
  form.fields[1]->setTabStop(false);
  form.fields[0]->setFocus();
  press(*form.fields[0], Qt::Key_Backtab);
  EXPECT_EQ(form.window.focusWidget(), form.fields[2]);
  press(*form.fields[2], Qt::Key_Return);
  EXPECT_EQ(form.window.focusWidget(), form.fields[0]);
}

// Which of three fields of one kind has the focus after Shift+Tab in the second.
template <typename Field>
int focusAfterShiftTabInTheSecondOfThree() {
  QWidget window;
  const std::vector<QWidget*> fields{new Field(&window), new Field(&window), new Field(&window)};
  for (QWidget* field : fields) static_cast<Field*>(field)->setTabStop(true);  // TMarker leaves it to the form
  window.show();
  fields[1]->setFocus();
  // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the event is built
  // that way.
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::sendEvent(fields[1], &event);
  // The index tells the outcomes apart: 2 is a move forward, 0 a move back, 1 no move at all, and
  // -1 means that none of the three has the focus.
  auto found = std::find(fields.begin(), fields.end(), window.focusWidget());
  return found == fields.end() ? -1 : static_cast<int>(found - fields.begin());
}

TEST(NextFieldMove, ShiftTabMovesToTheNextFieldInEveryFieldKind) {
  // Regression: Shift+Tab did nothing in TIn, TAuswahl and TMarker; it moves
  // forward as Tab does.
  struct Case {
    const char* kind;
    int (*focusAfterShiftTab)();
  };
  const Case cases[] = {{"TIn", &focusAfterShiftTabInTheSecondOfThree<TIn>},
                        {"TAuswahl", &focusAfterShiftTabInTheSecondOfThree<TAuswahl>},
                        {"TMarker", &focusAfterShiftTabInTheSecondOfThree<TMarker>}};
  for (const Case& c : cases) EXPECT_EQ(c.focusAfterShiftTab(), 2) << c.kind;
}

TEST(NextFieldMove, TheOnlyFocusableControlKeepsTheFocus) {
  Form form(2);
  // With the second field hidden, the search for a next field finds no other candidate and the
  // focus stays where it was.
  form.fields[1]->hide();
  form.fields[0]->setFocus();
  press(*form.fields[0], Qt::Key_Tab);
  EXPECT_EQ(form.window.focusWidget(), form.fields[0]);
}

TEST(NextFieldMove, AssignedEventReplacesTheMove) {
  Form form(2);
  InputControl* sender = nullptr;
  // Field 1 is free to take the focus here. That it stays on field 0 shows that the handler runs
  // instead of the move, not in addition to it.
  form.fields[0]->onNextWindow = [&](InputControl& s) { sender = &s; };
  form.fields[0]->setFocus();
  press(*form.fields[0], Qt::Key_Return);
  EXPECT_EQ(sender, form.fields[0]);
  EXPECT_EQ(form.window.focusWidget(), form.fields[0]);
}

// Being both a widget and a CellEditorHost, it can be the parent of the editors and take over
// their Tab. A null tabbedFrom means the table was not asked.
class TableHost final : public QWidget, public CellEditorHost {
 public:
  QWidget* tabbedFrom = nullptr;
  void cellEditorTab(QWidget& editor) override { tabbedFrom = &editor; }
};

TEST(NextFieldMove, CellEditorAloneInATableHandsTabToTheTable) {
  TableHost table;
  auto* editor = new PlainControl(&table);
  table.show();
  editor->setFocus();
  press(*editor, Qt::Key_Tab);
  EXPECT_EQ(table.tabbedFrom, editor);
}

TEST(NextFieldMove, FirstCellEditorOfATableFocusesTheSecond) {
  TableHost table;
  auto* editor = new PlainControl(&table);
  auto* second = new PlainControl(&table);
  table.show();
  editor->setFocus();
  // A later editor exists, so the focus moves there and the table is not called.
  press(*editor, Qt::Key_Tab);
  EXPECT_EQ(table.tabbedFrom, nullptr);
  EXPECT_EQ(table.focusWidget(), second);
  // From the second one the table takes over.
  press(*second, Qt::Key_Tab);
  // Unlike the fields of a plain form, the last editor does not wrap to the first one: the table
  // receives the editor that was left and decides what follows.
  EXPECT_EQ(table.tabbedFrom, second);
}

// Wrong: a focused control took every key from the window's shortcuts, so
// undo did nothing while a field or a check box had the focus. Right: the
// Ctrl keys a control has no use for stay the shortcuts'; the field keeps
// its clipboard keys, and every control its plain keys.
TEST(ControlKeys, CtrlKeysTheControlDoesNotUseReachTheWindowsShortcuts) {
  QWidget window;
  window.resize(300, 80);
  auto* field = new TIn(&window);
  // The two controls are placed apart so that a click in the centre of one cannot land on the
  // other.
  field->setGeometry(10, 10, 150, 21);
  field->setText("Hallo");
  auto* box = new TMarker(&window);
  box->setGeometry(10, 40, 150, 21);
  int fired = 0;
  QKeySequence firedKeys;
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::Key_Delete)}) {
    auto* action = new QAction(&window);
    action->setShortcut(keys);
    // The key sequence is captured by value because the loop variable is gone when the action
    // fires; the counter and the last keys are shared by reference.
    QObject::connect(action, &QAction::triggered, [&fired, &firedKeys, keys] {
      ++fired;
      firedKeys = keys;
    });
    // Being a child of the window is not enough for a shortcut: an action reacts only after it is
    // added to a widget.
    window.addAction(action);
  }
  window.show();
  // Qt matches these shortcuts only in the active window, so the test stops here if activation
  // fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The last column says who gets the key: true for the window's action, false for the control.
  // Ctrl+C differs between the two, since the field uses it and the box does not.
  const struct {
    InputControl* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool shortcut;
  } cases[] = {
      {field, Qt::Key_Z, Qt::ControlModifier, true},  {field, Qt::Key_C, Qt::ControlModifier, false},
      {field, Qt::Key_Delete, Qt::NoModifier, false}, {box, Qt::Key_Z, Qt::ControlModifier, true},
      {box, Qt::Key_C, Qt::ControlModifier, true},    {box, Qt::Key_Delete, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.control == field ? "field " : "box ") << c.key);
    ASSERT_EQ(test::clickCentre(c.control), c.control);
    ASSERT_EQ(QApplication::focusWidget(), c.control);
    // The clipboard and the counter are reset in each round, so that a copy or a shortcut from an
    // earlier row cannot count for this one.
    QApplication::clipboard()->clear();
    fired = 0;
    // The key is sent to the native window handle, so it passes Qt's shortcut lookup before it
    // reaches the focused control. Sending it to the widget as press() does would skip that
    // lookup.
    QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
    EXPECT_EQ(fired, c.shortcut ? 1 : 0);
    if (c.shortcut) {
      EXPECT_EQ(firedKeys, QKeySequence(c.key | c.modifiers));
    }
    // The field's own Ctrl+C copies its text.
    const bool fieldCopies = c.control == field && c.key == Qt::Key_C;
    EXPECT_EQ(QApplication::clipboard()->text(), fieldCopies ? "Hallo" : "");
  }
}

// Keeps the commands in call order. The flag is stored too, because items 3 and 5 both send Paste
// and differ only in lineBreak.
struct RecordingTarget final : EditCommandTarget {
  std::vector<std::pair<EditCommand, bool>> commands;
  void editCommand(EditCommand command, bool lineBreak) override { commands.emplace_back(command, lineBreak); }
};

class EditContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = installEditMenuRunner([this](const std::vector<EditMenuItem>& items) {
      shown = items;
      return choice;
    });
  }
  // The installed lambda captures this fixture, so the former runner must be back before the
  // fixture is destroyed.
  void TearDown() override { installEditMenuRunner(std::move(m_previous)); }

  std::vector<EditMenuItem> shown;
  // Items are numbered from 1, so the initial 0 stands for a menu closed without a pick.
  int choice = 0;
  RecordingTarget target;

 private:
  EditMenuRunner m_previous;
};

TEST_F(EditContextMenuTest, PasteOnlyMaskWithEmptyClipboardShowsFourGreyItemsAndSendsNothing) {
  QApplication::clipboard()->clear();
  editContextMenu(target, kEditMaskPasteOnly);
  std::vector<EditMenuItem> expected = {
      {1, "Ausschneiden", false}, {2, "Kopieren", false}, {3, "Einfügen", false}, {4, "Löschen", false}};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(target.commands.empty());
}

TEST_F(EditContextMenuTest, FullMaskWithTextOnTheClipboardEnablesAllFiveItems) {
  QApplication::clipboard()->setText("abc");
  choice = 5;
  // 31 sets the five low bits, 1 + 2 + 4 + 8 + 16, one for each item.
  editContextMenu(target, 31);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[4], (EditMenuItem{5, "Zeilenumbruch STRG+Z", true}));
  for (const EditMenuItem& item : shown) EXPECT_TRUE(item.enabled) << item.caption;
  ASSERT_EQ(target.commands.size(), 1u);
  EXPECT_EQ(target.commands[0], std::make_pair(EditCommand::Paste, true));
}

TEST_F(EditContextMenuTest, EachItemSendsItsCommand) {
  QApplication::clipboard()->setText("abc");
  const std::pair<EditCommand, bool> expected[] = {
      {EditCommand::Cut, false}, {EditCommand::Copy, false}, {EditCommand::Paste, false}, {EditCommand::Clear, false}};
  // The target is not emptied between rounds, so the size check also proves that each pick sends
  // exactly one command. Without text on the clipboard, item 3 would be grey.
  for (int item = 1; item <= 4; ++item) {
    choice = item;
    editContextMenu(target, kEditMaskSelection);
    ASSERT_EQ(target.commands.size(), static_cast<size_t>(item));
    EXPECT_EQ(target.commands.back(), expected[item - 1]);
  }
}

TEST(EditContextMenuItems, MaskBitsGreyTheirItemsAndPasteNeedsText) {
  // 20 is 4 + 16, the bits of items 3 and 5. The second argument tells whether there is text to
  // paste; item 3 needs it as well as its bit, while item 5 is enabled by its bit alone.
  std::vector<EditMenuItem> items = editContextMenuItems(20, false);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_FALSE(items[2].enabled);  // bit set, but no text to paste
  EXPECT_TRUE(items[4].enabled);
  EXPECT_FALSE(items[0].enabled);
  EXPECT_TRUE(editContextMenuItems(20, true)[2].enabled);
}

TEST(SunkenFrame, DrawsTwoRingsDarkUpAndAcrossThenLightDownAndBack) {
  FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  drawSunkenFrame(canvas, 40, 0, 99, 21);
  std::vector<CanvasRecord> lines = canvas.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 8u);
  struct Expected {
    DevicePoint from, to;
    COLORREF color;
  };
  // Each ring starts at the bottom left and goes up, right, down and back. The outer one uses the
  // given edges 40, 0, 99, 21; the inner one lies one pixel further in, at 41, 1, 98, 20.
  const Expected expected[8] = {
      {{40, 21}, {40, 0}, RGB(141, 141, 141)}, {{40, 0}, {99, 0}, RGB(141, 141, 141)},
      {{99, 0}, {99, 21}, RGB(253, 253, 253)}, {{99, 21}, {40, 21}, RGB(253, 253, 253)},
      {{41, 20}, {41, 1}, RGB(173, 173, 173)}, {{41, 1}, {98, 1}, RGB(173, 173, 173)},
      {{98, 1}, {98, 20}, RGB(221, 221, 221)}, {{98, 20}, {41, 20}, RGB(221, 221, 221)},
  };
  // A LineTo record holds both ends of its line, the start in points[0] and the end in points[1].
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i].points[0], expected[i].from) << i;
    EXPECT_EQ(lines[i].points[1], expected[i].to) << i;
    EXPECT_EQ(lines[i].pen.color(), expected[i].color) << i;
  }
}

}  // namespace
}  // namespace kd
