#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QObject>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "platform/core/colorref.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_ui_services.h"
#include "support/real_click.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

TEST(ScriptedUiServices, AnswersFromTheScriptAndRecordsEveryCall) {
  test::ScriptedUiServices ui;
  ui.scriptAnswer(IDNO);
  // The double is already the current service once it is constructed, so code under test reaches
  // it without being handed it.
  UiServices& services = currentUiServices();
  EXPECT_EQ(services.messageBox("Projekt speichern?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(services.messageBox("Fertig", "Hinweis!", MB_OK), IDOK);  // no question: no script needed
  services.beep(0);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].caption, "Frage");
  // The flags hold buttons and icon together; the mask leaves the icon alone.
  EXPECT_EQ(ui.messages()[0].flags & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(ui.messages()[1].text, "Fertig");
  EXPECT_EQ(ui.beeps().size(), 1u);

  ui.scriptFileDialog(FileDialogResult{"/tmp/x.kdv", 2});
  const auto chosen = services.openFileDialog({"Öffnen", "/tmp", "Projekte|*.kdr|Vorlagen|*.kdv", 1, "kdr", ""});
  ASSERT_TRUE(chosen);
  // Comes from the scripted result, not from the request, which asked for entry 1.
  EXPECT_EQ(chosen->filterIndex, 2);
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "kdr");
}

TEST(ScriptedUiServices, UnscriptedQuestionFailsTheTestInsteadOfBlocking) {
  test::ScriptedUiServices ui;
  int answer = 0;
  // The macro catches the failure that the double reports and passes only if its text contains the
  // given words. The answer is kept outside so that it can be checked afterwards.
  EXPECT_NONFATAL_FAILURE(answer = currentUiServices().messageBox("Löschen?", "Frage", MB_YESNO),
                          "unscripted question");
  EXPECT_EQ(answer, IDCANCEL);
}

TEST(ScriptedUiServices, CheckListChoiceAnswersFromTheScriptAndFailsUnscripted) {
  test::ScriptedUiServices ui;
  ui.scriptCheckList(std::vector<bool>{false, true});
  // A scripted nullopt stands for a cancelled dialog. It gives the caller the same answer as a
  // missing script, but without a test failure.
  ui.scriptCheckList(std::nullopt);
  const CheckListRequest request{"Auswahl", "Welche?", {"Anlage 1", "Anlage 2"}, {true, true}};
  EXPECT_EQ(currentUiServices().checkListChoice(request), (std::vector<bool>{false, true}));
  EXPECT_EQ(currentUiServices().checkListChoice(request), std::nullopt);
  std::optional<std::vector<bool>> unscripted;
  EXPECT_NONFATAL_FAILURE(unscripted = currentUiServices().checkListChoice(request), "unscripted check-list choice");
  EXPECT_EQ(unscripted, std::nullopt);
  // The unscripted call is recorded as well, which makes three.
  ASSERT_EQ(ui.checkListRequests().size(), 3u);
  EXPECT_EQ(ui.checkListRequests()[0].items[1], "Anlage 2");
}

TEST(QtUiServices, CheckListDialogShowsTheMarksAndTogglesAllOrNone) {
  CheckListDialog dialog({"Auswahl",
                          "Welche Anlagen?",
                          {"Anlage 1",
                           "Stra\xC3\x9f"
                           "e",
                           "Anlage 3"},
                          {true, false}},
                         nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Auswahl");
  ASSERT_EQ(dialog.list()->count(), 3);
  EXPECT_EQ(dialog.list()->item(1)->text(), QString::fromUtf8("Stra\xC3\x9f"
                                                              "e"));
  EXPECT_EQ(dialog.checkedFlags(), (std::vector<bool>{true, false, false}));  // a missing flag is unchecked
  QPushButton* toggle = nullptr;
  QStringList captions;
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    captions << button->text();
    if (button->text() == "Alle/Keine") toggle = button;
  }
  // Sorted so that the check does not depend on the order in which the buttons were created.
  captions.sort();
  EXPECT_EQ(captions, QStringList({"Abbruch", "Alle/Keine", "OK"}));
  ASSERT_NE(toggle, nullptr);
  // Every line takes the opposite of the first line's state (not "all
  // checked or not": a checked first line clears a mixed list).
  toggle->click();
  EXPECT_EQ(dialog.checkedFlags(), (std::vector<bool>{false, false, false}));
  dialog.list()->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(dialog.checkedFlags(), (std::vector<bool>{false, false, true}));
  // The first line is unchecked, so all three become checked, the third one included although it
  // already was.
  toggle->click();
  EXPECT_EQ(dialog.checkedFlags(), (std::vector<bool>{true, true, true}));
}

TEST(UiServices, SilentStandInNeverConfirms) {
  ASSERT_EQ(installUiServices(nullptr), nullptr);
  UiServices& silent = currentUiServices();
  // Each answer is the most cautious one the buttons allow: No where there is no Cancel, Cancel
  // where there is one, and OK only where nothing else can be pressed.
  EXPECT_EQ(silent.messageBox("x", "y", MB_YESNO), IDNO);
  EXPECT_EQ(silent.messageBox("x", "y", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(silent.messageBox("x", "y", MB_OK), IDOK);
  EXPECT_FALSE(silent.saveFileDialog({}));
  EXPECT_FALSE(silent.checkListChoice({"Auswahl", "", {"Anlage 1"}, {true}}));
}

TEST(UiServices, FileFiltersParseIntoPairsAndQtNameFilters) {
  const auto entries = parseFileFilter("Projekte|*.kdr|Bilder|*.bmp;*.jpg");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].description, "Bilder");
  EXPECT_EQ(entries[1].patterns, "*.bmp;*.jpg");
  // Qt separates the patterns of one filter with blanks, so the semicolons are replaced.
  EXPECT_EQ(toQtNameFilters("Projekte|*.kdr|Bilder|*.bmp;*.jpg"),
            QStringList({"Projekte (*.kdr)", "Bilder (*.bmp *.jpg)"}));
  EXPECT_TRUE(parseFileFilter("").empty());
}

TEST(UiServices, DefaultExtensionFollowsTheChosenFilterEntry) {
  struct Row {
    const char* filter;
    const char* defaultExtension;
    int filterIndex;
    const char* expected;
  };
  // Entries count from 1, and the first pattern of the chosen entry decides: *.jpeg;*.jpg gives
  // jpeg even though the default is jpg.
  const Row rows[] = {
      {"Windows Bitmap|*.bmp|JPG|*.jpg", "bmp", 1, "bmp"},
      {"Windows Bitmap|*.bmp|JPG|*.jpg", "bmp", 2, "jpg"},
      {"Bilder|*.jpeg;*.jpg|Alle Dateien|*.*", "jpg", 1, "jpeg"},
      {"Bilder|*.jpeg;*.jpg|Alle Dateien|*.*", "jpg", 2, "jpg"},  // no extension named: the default
      {"Tabulator|*.txt|Trennzeichen(;)|*.txt", "txt", 2, "txt"},
      {"Windows Bitmap|*.bmp|JPG|*.jpg", "bmp", 3, "bmp"},  // beyond the entries
      {"Windows Bitmap|*.bmp|JPG|*.jpg", "", 2, ""},        // no default asked for: none
      {"Alles|*", "kdr", 1, "kdr"},
  };
  for (const Row& row : rows) {
    FileDialogRequest request;
    request.filter = row.filter;
    request.defaultExtension = row.defaultExtension;
    EXPECT_EQ(defaultExtensionFor(request, row.filterIndex), row.expected)
        << row.filter << " entry " << row.filterIndex;
  }
}

// Regression: the save dialog appended the request's default extension
// whatever type was chosen, so "bild" typed with the type "JPG" came back as
// bild.bmp. The real dialog, driven by keys as a person would.
TEST(QtUiServices, SaveDialogAppendsTheExtensionOfTheChosenType) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Row {
    int typeSteps;  // presses of Down in the type list
    const char* typed;
    const char* saved;
    int filterIndex;
  };
  // The list starts on entry 1, so one step down gives filter index 2. An extension that was typed
  // is kept even against the chosen type: plan.bmp stays plan.bmp under JPG.
  const Row rows[] = {{1, "bild", "bild.jpg", 2},
                      {0, "bild", "bild.bmp", 1},
                      {0, "bild3.jpg", "bild3.jpg", 1},
                      {1, "plan.bmp", "plan.bmp", 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    QtUiServices services;
    FileDialogRequest request;
    request.initialFolder = folder.path().toStdString();
    request.filter = "Windows Bitmap|*.bmp|JPG|*.jpg";
    request.defaultExtension = "bmp";
    bool driven = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // The timer repeats every 20 ms: it may fire before the dialog is up, and again while the
      // keys below are being handled. The flag keeps the dialog from being worked twice.
      if (dialog == nullptr || driven) return;
      driven = true;
      // These are the object names that Qt gives the fields of its own file dialog; a dialog drawn
      // by the desktop would not have them.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (types == nullptr || name == nullptr) {
        // Closing the dialog lets the blocked call return, so the test fails at the check of the
        // result instead of hanging.
        dialog->reject();
        return;
      }
      // The type is chosen before the name is typed, because Return in the name field accepts the
      // dialog with whatever type is set by then.
      types->setFocus();
      for (int step = 0; step < row.typeSteps; ++step) QTest::keyClick(types, Qt::Key_Down);
      name->setFocus();
      QTest::keyClicks(name, QString::fromLatin1(row.typed));
      QTest::keyClick(name, Qt::Key_Return);
    });
    driver.start(20);
    const std::optional<FileDialogResult> chosen = services.saveFileDialog(request);
    driver.stop();
    ASSERT_TRUE(driven);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, folder.filePath(QString::fromLatin1(row.saved)).toStdString());
    EXPECT_EQ(chosen->filterIndex, row.filterIndex);
  }
}

// The darkness the text adds to a picture of it on `background`.
double inkOf(const QImage& picture, QColor background) {
  double ink = 0;
  const QImage grey = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < grey.height(); ++y) {
    // Only pixels darker than the background count, each by its difference: on a grey of 240 a
    // black pixel adds 240, and one of 250 adds 0 instead of taking ink away.
    for (int x = 0; x < grey.width(); ++x) ink += std::max(0, qGray(background.rgb()) - qGray(grey.pixel(x, y)));
  }
  return ink;
}

// Wrong: a word without blanks wider than the box (a long file name, a path
// without separators) ran past the box's right edge and was cut off. Right:
// the box stays within the screen and shows the whole text, breaking such a
// word where the line ends. Also wrong: a name holding what reads as markup
// ("<b>", "&amp;") was shown formatted, its tags gone. Seen in the real box:
// the ink of its text is the ink of the same text painted on one line
// without limit.
TEST(QtUiServices, MessageBoxShowsItsWholeTextAsWrittenWithinTheScreen) {
  const std::string longName(300, 'k');
  std::string umlautName;
  for (int count = 0; count < 140; ++count) umlautName += "\xC3\xBC";  // "ü", 280 bytes
  // The three texts cover a long unbroken word, a line break with two-byte letters, and text that
  // would read as markup.
  const std::string texts[] = {
      "Die Datei /home/benutzer/Projekte/" + longName + ".kdr wurde nicht gefunden!",
      "Fehler beim Speichern von\n/tmp/" + umlautName + "_plan.kdr",
      "Die Datei <b>Plan</b> &amp; <i>Lager</i>.kdr wurde nicht gefunden!",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    QtUiServices services;
    bool checked = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The box can be the active modal widget before it is on screen, and its size and place mean
      // something only once it is visible.
      if (box == nullptr || checked || !box->isVisible()) return;
      checked = true;
      const QRect screen = box->screen()->availableGeometry();
      EXPECT_LE(box->frameGeometry().width(), screen.width());
      EXPECT_TRUE(screen.contains(box->frameGeometry().topLeft()));
      QLabel* label = nullptr;
      for (QLabel* candidate : box->findChildren<QLabel*>()) {
        // The label that carries the icon has no text and is passed over.
        if (!candidate->text().isEmpty()) label = candidate;
      }
      if (label != nullptr) {
        const QColor background = label->palette().color(QPalette::Window);
        // The reference is painted on a single line, so the line break becomes a blank, which adds
        // no ink.
        const QString whole = QString::fromUtf8(text.c_str()).replace('\n', ' ');
        const QFontMetrics metrics(label->font());
        QImage line(metrics.horizontalAdvance(whole) + 20, metrics.height() + 10, QImage::Format_RGB32);
        line.fill(background);
        QPainter painter(&line);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(QPalette::WindowText));
        // drawText takes the baseline, so the ascent is added to the margin of 5 to keep the tops
        // of the letters in the picture.
        painter.drawText(10, 5 + metrics.ascent(), whole);
        painter.end();
        const double shown = inkOf(label->grab().toImage(), background);
        // Text that is cut off, or tags swallowed as formatting, would leave less ink than the
        // reference. The 5 percent allows for small differences in how the glyphs are drawn.
        EXPECT_NEAR(shown / inkOf(line, background), 1.0, 0.05);
      } else {
        ADD_FAILURE() << "no text in the box";
      }
      QPushButton* ok = box->findChild<QPushButton*>();
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(test::clickCentre(ok), ok);
    });
    driver.start(20);
    EXPECT_EQ(services.messageBox(text, "Fehler", MB_OK | MB_ICONERROR), IDOK);
    driver.stop();
    EXPECT_TRUE(checked);
  }
}

// Throws from event() itself, so the exception leaves the receiver directly into Qt's delivery of
// the event.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent*) override { throw std::runtime_error("Zugriffsverletzung"); }
};

TEST(KordalaApplication, ShowsAnExceptionEscapingAnEventHandlerAndGoesOn) {
  test::ScriptedUiServices ui;
  ThrowingObject target;
  QEvent event(QEvent::User);
  // sendEvent passes through the application object's notify. The exception must be stopped on
  // that way: the call returns, and false says that the event was not handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
  ASSERT_EQ(ui.messages().size(), 1u);
  // The exception's text has no full stop; one is added for display. The cases at the end show
  // that text already closed by a mark, and empty text, stay as they are.
  EXPECT_EQ(ui.messages()[0].text, "Zugriffsverletzung.");
  EXPECT_EQ(ui.messages()[0].caption, "Kordala");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONSTOP);

  EXPECT_EQ(escapedExceptionText("Fehler!"), "Fehler!");
  EXPECT_EQ(escapedExceptionText("Fehler."), "Fehler.");
  EXPECT_EQ(escapedExceptionText(""), "");
}

TEST(Colour, WindowsValuesKeepRedInTheLowByte) {
  // Red fills bits 0 to 7, green 8 to 15 and blue 16 to 23, so 0x12, 0x34, 0x56 read backwards in
  // the number.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
  // Qt's own QRgb has red in the high byte, so passing the number on unconverted would swap red
  // and blue.
  EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(fromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

}  // namespace
}  // namespace kd
