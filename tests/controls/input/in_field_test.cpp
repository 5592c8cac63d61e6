// The captioned input field: number conversions, default and password
// presentation, typing rules, change notification, clipboard, mouse and
// scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <string>
#include <string_view>

#include "controls/input/in_field.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"
#include "test_events.h"

namespace kd {
namespace {

class TInTest : public ::testing::Test {
 protected:
  TInTest() { QApplication::clipboard()->clear(); }

  void typeText(const char* text) {
    for (const char* p = text; *p; ++p) test::type(field, QChar(*p));
  }
  void ctrl(int key) { test::keyDown(field, key, Qt::ControlModifier); }
  std::vector<CanvasRecord> paintedTexts() {
    RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{field.width(), field.height()}, metrics);
    field.paintOn(canvas);
    return canvas.recordsOf(CanvasOp::TextOut);
  }
  int charWidth() const { return metrics.charWidth(Font()); }
  QString clipboardText() const { return QApplication::clipboard()->text(); }

  FixedTextMetrics metrics;
  ScopedTextMetrics scopedMetrics{metrics};
  test::ScriptedUiServices ui;
  TIn field;
  int changes = 0;
};

TEST_F(TInTest, ZahlInStrWritesFixedPointWithAComma) {
  const struct {
    int places;
    int value;
    const char* text;
  } cases[] = {
      {2, 0, "0,00"},
      {2, 5, "0,05"},
      {2, -1234, "-12,34"},
      {2, 100, "1,00"},
      {2, 34, "0,34"},
      {0, 0, "0"},
      {0, -7, "-7"},
      {0, 2147483647, "2147483647"},
      {0, -2147483647 - 1, "-2147483648"},
      {3, 12345, "12,345"},
  };
  for (const auto& c : cases) {
    field.setKommastellen(c.places);
    EXPECT_EQ(field.zahlInStr(c.value), c.text) << c.places << " " << c.value;
  }
}

TEST_F(TInTest, StrInZahlReadsFixedPointCuttingExtraDecimals) {
  const struct {
    int places;
    const char* text;
    int value;
  } cases[] = {
      {2, "12,5", 1250},
      {2, "1.239", 123},
      {2, "12a3", 12300},
      {2, "-3", -300},
      {0, "12,7", 12},
      {0, "5-", -5},
      {0, "--5", 0},
      {0, "", 0},
      {2, "1,2,3", 120},
      // Only 16 characters are read, in wrapping 32-bit arithmetic.
      {0, "12345678901234567", static_cast<int>(static_cast<uint32_t>(1234567890123456ull))},
  };
  for (const auto& c : cases) {
    field.setKommastellen(c.places);
    EXPECT_EQ(field.strInZahl(c.text), c.value) << c.places << " " << c.text;
  }
}

TEST_F(TInTest, EmptyFieldShowsItsDefaultGreyInBlackBraces) {
  field.setDefault("7");
  EXPECT_EQ(field.value(), "7");
  EXPECT_EQ(field.zahl(), 7);
  std::vector<CanvasRecord> texts = paintedTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "{");
  EXPECT_EQ(texts[0].points[0].x, 4);
  EXPECT_EQ(texts[0].font.color(), kBlack);
  EXPECT_EQ(texts[1].text, "7");
  EXPECT_EQ(texts[1].points[0].x, 4 + charWidth());
  EXPECT_EQ(texts[1].font.color(), RGB(128, 128, 128));
  EXPECT_EQ(texts[2].text, "}");
  EXPECT_EQ(texts[2].font.color(), kBlack);
}

TEST_F(TInTest, EmptyDefaultStillShowsTheBracesAndSetValueSwitchesThem) {
  field.setDefault("");
  std::vector<CanvasRecord> texts = paintedTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text + texts[2].text, "{}");
  field.setValue("abc", false);
  EXPECT_EQ(field.defaultText(), "");
  EXPECT_EQ(paintedTexts().at(0).text, "abc");
  field.setValue("", false);
  EXPECT_TRUE(paintedTexts().empty());
  field.setValue(42, true);
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(field.value(), "42");
}

TEST_F(TInTest, CaptionIsBoldAtItsSizeAndEndsFourPixelsLeftOfTheBox) {
  field.setCaption("Name");
  EXPECT_EQ(field.captionEdge(), 40);
  std::vector<CanvasRecord> texts = paintedTexts();
  ASSERT_FALSE(texts.empty());
  const CanvasRecord& caption = texts[0];
  EXPECT_EQ(caption.text, "Name");
  EXPECT_TRUE(caption.font.isBold());
  EXPECT_EQ(caption.font.size(), 8);
  Font bold;
  bold.setStyle(kFontBold);
  EXPECT_EQ(caption.points[0].x, 40 - 4 * metrics.charWidth(bold) - 4);
  // A caption wider than the control leaves 4 pixels of box.
  field.setCaptionWidth(500);
  EXPECT_EQ(field.captionEdge(), 96);
  field.setCaptionWidth(-1);
  EXPECT_EQ(field.captionWidth(), 500);
}

TEST_F(TInTest, PasswordShowsAsterisksAndCopiesNothing) {
  field.setPasswort(true);
  test::focusIn(field);
  typeText("abc");
  EXPECT_EQ(field.text(), "abc");
  EXPECT_EQ(paintedTexts().at(0).text, "***");
  QApplication::clipboard()->setText("keep");
  test::keyDown(field, Qt::Key_Home);
  ctrl(Qt::Key_C);
  EXPECT_EQ(clipboardText(), "keep");
}

TEST_F(TInTest, NumericRefusesLettersWithABeepAndTakesSignsAnywhere) {
  field.setNumeric(true);
  test::focusIn(field);
  typeText("12");
  test::type(field, 'x');
  EXPECT_EQ(field.text(), "12");
  EXPECT_EQ(ui.beeps(), (std::vector<unsigned>{0}));
  test::keyDown(field, Qt::Key_Left);
  typeText("-,");
  EXPECT_EQ(field.text(), "1-,2");
}

TEST_F(TInTest, MaxLengthRefusesMoreAndCutsWhenLowered) {
  field.setMaxLength(3);
  test::focusIn(field);
  typeText("abcd");
  EXPECT_EQ(field.text(), "abc");
  EXPECT_EQ(ui.beeps().size(), 1u);
  field.setMaxLength(2);
  EXPECT_EQ(field.text(), "ab");
  EXPECT_LE(field.cursorPos(), 2);
  field.setMaxLength(0);
  EXPECT_EQ(field.text(), "ab");
}

TEST_F(TInTest, PasteBeyondMaxLengthKeepsTheFirstCharactersAndBeeps) {
  field.setMaxLength(4);
  field.setText("ab");
  test::focusIn(field);
  test::keyDown(field, Qt::Key_End);
  QApplication::clipboard()->setText("cdef");
  ctrl(Qt::Key_V);
  EXPECT_EQ(field.text(), "abcd");
  EXPECT_EQ(field.cursorPos(), 4);
  EXPECT_EQ(ui.beeps().size(), 1u);
}

TEST_F(TInTest, TabSelectsAllAndAClickPlacesTheCursorWithoutSelection) {
  field.setText("Hallo");
  test::focusIn(field, Qt::TabFocusReason);
  EXPECT_EQ(field.selectionStart(), 0);
  EXPECT_EQ(field.selectionLength(), 5);
  EXPECT_EQ(field.cursorPos(), 5);
  EXPECT_TRUE(field.caretX().has_value());
  test::focusOut(field);
  EXPECT_EQ(field.selectionLength(), 0);
  EXPECT_FALSE(field.caretX().has_value());

  // A click: the focus comes first (from the mouse), then the press.
  test::focusIn(field, Qt::MouseFocusReason);
  int x = 4 + 2 * charWidth() + 1;  // inside the third character's left half
  test::press(field, x, 10);
  test::release(field, x, 10);
  EXPECT_EQ(field.cursorPos(), 2);
  EXPECT_EQ(field.selectionLength(), 0);
  EXPECT_EQ(field.caretX(), 4 + 2 * charWidth());
}

TEST_F(TInTest, DraggingSelectsFromTheAnchorAndDoubleClickSelectsAll) {
  field.setText("Hallo");
  test::focusIn(field, Qt::MouseFocusReason);
  test::press(field, 4 + charWidth(), 10);
  test::mouse(field, QEvent::MouseMove, 4 + 4 * charWidth(), 10);
  EXPECT_EQ(field.selectionStart(), 1);
  EXPECT_EQ(field.selectionLength(), 3);
  EXPECT_EQ(field.cursorPos(), 4);
  test::release(field, 4 + 4 * charWidth(), 10);

  test::mouse(field, QEvent::MouseButtonDblClick, 10, 10);
  EXPECT_EQ(field.selectionLength(), 5);

  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  field.paintOn(canvas);
  std::vector<CanvasRecord> fills = canvas.recordsOf(CanvasOp::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1].rect, (DeviceRect{4, 2, 4 + 5 * charWidth(), 19}));
  EXPECT_EQ(fills[1].brush.color(), RGB(0, 0, 255));
  EXPECT_EQ(canvas.recordsOf(CanvasOp::TextOut).at(0).font.color(), kWhite);
}

TEST_F(TInTest, EinzelChangeFiresOncePerEditAndNotOnLeaving) {
  field.setEinzelChange(true);
  field.onChange = [&](InputControl&) { ++changes; };
  field.setText("abcdef");
  test::focusIn(field, Qt::MouseFocusReason);  // cursor at the end, nothing selected
  QApplication::clipboard()->setText("x");
  const std::function<void()> edits[] = {
      [&] { test::type(field, 'z'); },
      [&] { test::keyDown(field, Qt::Key_Backspace); },
      [&] {
        test::keyDown(field, Qt::Key_Home);
        test::keyDown(field, Qt::Key_Delete);
      },
      [&] { ctrl(Qt::Key_V); },
  };
  for (const auto& edit : edits) {
    changes = 0;
    edit();
    EXPECT_EQ(changes, 1);
  }
  test::focusOut(field);
  EXPECT_EQ(changes, 1);
}

TEST_F(TInTest, WithoutEinzelChangeLeavingAfterEditsFiresOnce) {
  field.onChange = [&](InputControl&) { ++changes; };
  test::focusIn(field);
  typeText("abc");
  EXPECT_EQ(changes, 0);
  test::focusOut(field);
  EXPECT_EQ(changes, 1);
  test::focusIn(field);
  test::focusOut(field);
  EXPECT_EQ(changes, 1);
  field.setZahl(12);
  test::focusIn(field);
  test::focusOut(field);
  EXPECT_EQ(changes, 2);
}

TEST_F(TInTest, CtrlXWithoutSelectionCopiesAllAndRemovesTheCharacterBeforeTheCursor) {
  field.setText("Hallo");
  test::focusIn(field, Qt::MouseFocusReason);
  ctrl(Qt::Key_X);
  EXPECT_EQ(clipboardText(), "Hallo");
  EXPECT_EQ(field.text(), "Hall");
}

TEST_F(TInTest, HomeAfterScrollingToTheEndShowsTheStartWithTheCaretAtTheLeftEdge) {
  field.setText(std::string(60, 'x'));
  test::focusIn(field, Qt::MouseFocusReason);
  ASSERT_GT(field.firstVisible(), 0);
  EXPECT_LE(*field.caretX(), 96);
  test::keyDown(field, Qt::Key_Home);
  EXPECT_EQ(field.firstVisible(), 0);
  EXPECT_EQ(field.caretX(), 4);
  EXPECT_EQ(paintedTexts().at(0).text, std::string(60, 'x'));
}

class TInMenuTest : public TInTest {
 protected:
  TInMenuTest() {
    m_previous = installEditMenuRunner([this](const std::vector<EditMenuItem>& items) {
      shown = items;
      return choice;
    });
  }
  ~TInMenuTest() override { installEditMenuRunner(std::move(m_previous)); }
  std::vector<EditMenuItem> shown;
  int choice = 0;

 private:
  EditMenuRunner m_previous;
};

TEST_F(TInMenuTest, RightClickOffersCutCopyDeleteWithASelectionAndPasteWithText) {
  field.setText("Hallo");
  test::focusIn(field, Qt::TabFocusReason);  // all selected
  test::release(field, 20, 10, Qt::RightButton);
  std::vector<EditMenuItem> expected = {
      {1, "Ausschneiden", true}, {2, "Kopieren", true}, {3, "Einfügen", false}, {4, "Löschen", true}};
  EXPECT_EQ(shown, expected);

  QApplication::clipboard()->setText("x");
  field.editCommand(EditCommand::Copy, false);  // copies the selection
  EXPECT_EQ(clipboardText(), "Hallo");
  test::keyDown(field, Qt::Key_End);  // clears the selection
  test::release(field, 20, 10, Qt::RightButton);
  EXPECT_FALSE(shown[0].enabled);
  EXPECT_TRUE(shown[2].enabled);
}

TEST_F(TInMenuTest, MenuCutAndClearActOnTheSelectionOnlyAndCountAsEdits) {
  field.setEinzelChange(true);
  field.onChange = [&](InputControl&) { ++changes; };
  field.setText("Hallo");
  test::focusIn(field, Qt::MouseFocusReason);
  field.editCommand(EditCommand::Clear, false);  // nothing selected: nothing
  EXPECT_EQ(field.text(), "Hallo");
  EXPECT_EQ(changes, 0);
  test::mouse(field, QEvent::MouseButtonDblClick, 10, 10);
  choice = 1;
  test::release(field, 20, 10, Qt::RightButton);
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(clipboardText(), "Hallo");
  EXPECT_EQ(changes, 1);
  choice = 3;
  test::release(field, 20, 10, Qt::RightButton);
  EXPECT_EQ(field.text(), "Hallo");
  EXPECT_EQ(field.cursorPos(), 5);
  EXPECT_EQ(changes, 2);
}

// Regression: a paste put letters into a numeric field that refuses them
// as typed, and a number read from such a text could come out as 0. Pasted
// with Ctrl+V or the menu, the field keeps what typing the characters one
// by one keeps: refused characters beep (once per paste), line ends go
// silently, a text field still takes everything.
TEST_F(TInMenuTest, PasteKeepsWhatTypingTheSameCharactersKeeps) {
  struct Case {
    bool numeric;
    int maxLength;
    const char* before;  // all of it selected when the paste comes
    std::string_view clipboard;
    const char* after;
    std::size_t beeps;
  };
  // The clipboard's text ends at a NUL, as the platform's text format does
  // (the field once showed what followed, and the record lost it unseen).
  const Case cases[] = {
      {true, 0, "", "12ab", "12", 1},    {true, 0, "9", "-3,5", "-3,5", 0}, {true, 0, "", "4\r\n", "4", 0},
      {true, 3, "", "1x2345", "123", 1}, {false, 0, "", "12ab", "12ab", 0}, {false, 0, "", {"T\0U", 3}, "T", 0},
  };
  for (const bool menu : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(menu ? "menu " : "Ctrl+V ") + std::string(c.clipboard));
      TIn pasteField;
      pasteField.setNumeric(c.numeric);
      pasteField.setMaxLength(c.maxLength);
      pasteField.setText(c.before);
      test::focusIn(pasteField, Qt::TabFocusReason);  // all selected
      QApplication::clipboard()->setText(
          QString::fromLatin1(c.clipboard.data(), static_cast<qsizetype>(c.clipboard.size())));
      const std::size_t beeps = ui.beeps().size();
      if (menu) {
        choice = 3;
        test::release(pasteField, 20, 10, Qt::RightButton);
      } else {
        test::keyDown(pasteField, Qt::Key_V, Qt::ControlModifier);
      }
      EXPECT_EQ(pasteField.text(), c.after);
      EXPECT_EQ(pasteField.cursorPos(), static_cast<int>(std::strlen(c.after)));
      EXPECT_EQ(ui.beeps().size() - beeps, c.beeps);
    }
  }
}

TEST_F(TInTest, CharactersComposedWithDeadKeysAreTyped) {
  QWidget host;
  host.resize(300, 40);
  auto* shown = new TIn(&host);
  shown->setGeometry(5, 8, 290, 24);
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  ASSERT_TRUE(test::clickAt(*shown, QPoint(280, 12)));
  test::typeTo(host, "Gr");
  // ^ then a, ^ then Space, ´ then e: what a German keyboard types with its dead keys.
  for (const char* composed : {"\u00e2", "^", "\u00e9"})
    ASSERT_TRUE(test::composeTo(*shown, QString::fromUtf8(composed)));
  test::typeTo(host, "x");
  EXPECT_EQ(shown->text(), "Gr\xE2^\xE9x");
  EXPECT_TRUE(shown->changePending());
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Regression: a caption that moved (a wider caption room, a resize that
// redraws) was drawn at its new place while the old drawing stayed, so the
// frames showed two overlapping captions. Left of where the caption now
// begins the field shows only its face colour.
// A captioned field 220 pixels wide on a shown form, with the real text
// metrics the program draws with.
TIn* shownCaptionedField(QWidget& form, const char* caption, int captionWidth) {
  form.resize(300, 40);
  auto* field = new TIn(&form);
  field->setCaption(caption);
  field->setCaptionWidth(captionWidth);
  field->setGeometry(4, 4, 220, 21);
  form.show();
  QApplication::processEvents();
  return field;
}

// Wrong: a long text pasted into a field without a length limit froze the
// program: the first shown character rose one by one, the rest of the line
// measured at each step (10,000 characters 13 s, 70,000 some ten minutes,
// and again at each End). Right: the caret is placed at once, and where the
// one-by-one rule places it: the shown part fits, one more character would
// not. Real text metrics, as the program measures.
TEST(TInLongTextTest, APastedPageOfTextIsShownAtItsEndAtOnce) {
  QWidget form;
  TIn* field = shownCaptionedField(form, "Kürzel", 60);
  std::string text;
  for (int index = 0; index < 20000; ++index) text += index % 9 == 8 ? ' ' : static_cast<char>('a' + index * 7 % 26);
  QApplication::clipboard()->setText(QString::fromLatin1(text.c_str()));
  test::focusIn(*field, Qt::MouseFocusReason);
  QElapsedTimer timer;
  timer.start();
  test::keyDown(*field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_LT(timer.elapsed(), 10000);
  ASSERT_EQ(field->text(), text);
  ASSERT_EQ(field->cursorPos(), 20000);
  const int first = field->firstVisible();
  ASSERT_GT(first, 0);
  const int room = field->width() - 4 - field->captionEdge() - 4;
  EXPECT_LE(field->measure(std::string_view(text).substr(static_cast<std::size_t>(first))), room);
  EXPECT_GT(field->measure(std::string_view(text).substr(static_cast<std::size_t>(first - 1))), room);
  timer.restart();
  test::keyDown(*field, Qt::Key_Home);
  EXPECT_EQ(field->firstVisible(), 0);
  test::keyDown(*field, Qt::Key_End);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(field->firstVisible(), first);
}

TEST(TInCaptionPaintTest, AMovedCaptionIsDrawnOnceAtItsNewPlace) {
  QWidget form;
  TIn* field = shownCaptionedField(form, "Breite", 100);
  const QImage shown = field->grab().toImage();
  const int captionStart = field->captionEdge() - field->captionTextWidth();
  ASSERT_GT(captionStart, 10);
  const QRgb face = shown.pixel(1, 1);
  for (int x = 0; x < captionStart - 1; ++x) {
    for (int y = 0; y < shown.height(); ++y) ASSERT_EQ(shown.pixel(x, y), face) << x << "," << y;
  }
  // The caption itself is there, once.
  bool inked = false;
  for (int x = captionStart; x < field->captionEdge() && !inked; ++x) {
    for (int y = 0; y < shown.height(); ++y) inked = inked || shown.pixel(x, y) != face;
  }
  EXPECT_TRUE(inked);
}

// The right-click menu is a real pop-up: it takes the keyboard while it is
// open and gives it back when it closes. The field took that for leaving it
// and coming back with Tab: the selection went, the whole text was selected
// again, and "Löschen", "Ausschneiden" and "Einfügen" acted on all of it.
TEST_F(TInTest, TheRealMenusCommandsActOnTheSelectionTheUserMade) {
  struct Case {
    const char* item;
    bool dragToTheEnd;  // else a click puts the caret after "Dreh"
    const char* after;
    const char* clipboardAfter;
  };
  const Case cases[] = {
      {"Löschen", true, "Dreh", "X"},
      {"Ausschneiden", true, "Dreh", "strommotor"},
      {"Einfügen", false, "DrehXstrommotor", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    QWidget host;
    host.resize(300, 40);
    auto* shown = new TIn(&host);
    shown->setGeometry(5, 5, 290, 24);
    shown->setText("Drehstrommotor");
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QApplication::clipboard()->setText("X");
    const QPoint afterDreh(shown->captionEdge() + 4 + shown->measure("Dreh"), 12);
    const QPoint end(280, 12);
    QTest::mousePress(shown, Qt::LeftButton, {}, afterDreh);
    if (c.dragToTheEnd) QTest::mouseMove(shown, end);
    QTest::mouseRelease(shown, Qt::LeftButton, {}, c.dragToTheEnd ? end : afterDreh);
    ASSERT_TRUE(shown->hasInputFocus());
    ASSERT_EQ(shown->selectionLength(), c.dragToTheEnd ? 10 : 0);
    bool chosen = false;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || !menu->isVisible()) return;
      picker.stop();
      for (QAction* action : menu->actions()) {
        if (action->text() != QString::fromUtf8(c.item) || !action->isEnabled()) continue;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        chosen = true;
      }
      if (!chosen) menu->close();
    });
    picker.start(10);
    QTest::mouseClick(shown, Qt::RightButton, {}, end);
    picker.stop();
    QApplication::processEvents();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(shown->text(), c.after);
    EXPECT_EQ(clipboardText().toStdString(), c.clipboardAfter);
  }
}

// A menu of the menu bar takes the keyboard from the field as the field's
// own menu does, but the command chosen there may need what was typed
// ("Beenden" asks about unsaved edits): the change is reported before the
// command runs, as leaving the field reports it, and the field keeps its
// focus state.
TEST_F(TInTest, AMenuBarCommandFindsTheTypedChangeReported) {
  QWidget host;
  host.resize(300, 70);
  auto* bar = new QMenuBar(&host);
  bar->setGeometry(0, 0, 300, 24);
  QMenu* menu = bar->addMenu(QStringLiteral("Datei"));
  QAction* quit = menu->addAction(QStringLiteral("Beenden"));
  auto* shown = new TIn(&host);
  shown->setGeometry(5, 35, 290, 24);
  shown->setText("Neues Bauteil");
  int reported = 0;
  int reportedWhenRun = -1;
  shown->onChange = [&](InputControl&) { ++reported; };
  QObject::connect(quit, &QAction::triggered, [&] { reportedWhenRun = reported; });
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(280, 12));
  QTest::keyClick(shown, Qt::Key_X);
  ASSERT_TRUE(shown->changePending());
  ASSERT_EQ(reported, 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(menu->isVisible());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(quit).center());
  EXPECT_EQ(reportedWhenRun, 1);
  EXPECT_TRUE(shown->hasInputFocus());
  EXPECT_EQ(shown->text(), "Neues Bauteilx");
}

}  // namespace
}  // namespace kd
