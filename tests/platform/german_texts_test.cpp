// Qt's own texts in German, and German characters in every message box, whatever the desktop's language
// and whichever encoding the caller's text came in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt/application.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui_services.h"

namespace kd {
namespace {

// What a message box of the real UI services showed while it was open.
struct ShownBox {
  QString text;
  QString caption;
  QStringList buttons;  // without the mnemonic marks
  int answer = 0;
};

// Shows the box, reads it once it is open and clicks the button labelled `click` where it shows on screen.
ShownBox showMessageBox(const std::string& text, const std::string& caption, unsigned flags, const QString& click) {
  ShownBox shown;
  QTimer::singleShot(0, [&shown, click] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown.text = box->text();
    shown.caption = box->windowTitle();
    QAbstractButton* target = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      const QString label = button->text().remove(QLatin1Char('&'));
      shown.buttons << label;
      if (label == click) target = button;
    }
    ASSERT_NE(target, nullptr) << click.toStdString();
    const QPoint centre = target->rect().center();
    ASSERT_EQ(QApplication::widgetAt(target->mapToGlobal(centre)), target);
    QTest::mouseClick(target, Qt::LeftButton, {}, centre);
  });
  QtUiServices services;
  shown.answer = services.messageBox(text, caption, flags);
  return shown;
}

TEST(GermanQtTexts, QuestionsShowGermanButtonsAndAnswerThroughThem) {
  // The test program's application object is the program's own; it installed the German texts at start.
  EXPECT_EQ(QLocale().language(), QLocale::German);
  ShownBox shown = showMessageBox("Projekt speichern?", "Frage", MB_YESNO | MB_ICONQUESTION, "Nein");
  shown.buttons.sort();
  EXPECT_EQ(shown.buttons, QStringList({"Ja", "Nein"}));
  EXPECT_EQ(shown.answer, IDNO);
  shown = showMessageBox("Projekt speichern?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION, "Ja");
  shown.buttons.sort();
  EXPECT_EQ(shown.buttons, QStringList({"Abbrechen", "Ja", "Nein"}));
  EXPECT_EQ(shown.answer, IDYES);
  shown = showMessageBox("Fertig", "Hinweis!", MB_OK, "OK");
  EXPECT_EQ(shown.buttons, QStringList({"OK"}));
  // Installing again keeps one translator and German.
  EXPECT_TRUE(installGermanQtTexts(*QCoreApplication::instance()));
}

TEST(GermanQtTexts, CalendarNamesTheDaysInGerman) {
  QCalendarWidget calendar;
  EXPECT_EQ(calendar.locale().dayName(1), "Montag");
  EXPECT_EQ(calendar.locale().monthName(3), QString::fromUtf8("M\xC3\xA4rz"));
}

TEST(GermanQtTexts, MessageTextsShowTheirGermanCharactersInEitherEncoding) {
  // A message box once showed a Windows-1252 text as broken characters ("Eigent\xFCmer" read as UTF-8);
  // UTF-8 texts and Windows-1252 texts that reach it both show "Eigentümer".
  struct Case {
    const char* text;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      {"Der Eigent\xC3\xBCmer wird neu gesetzt!", "Der Eigent\xC3\xBCmer wird neu gesetzt!"},
      {"Der Eigent\xFCmer wird neu gesetzt!", "Der Eigent\xC3\xBCmer wird neu gesetzt!"},
      {"Gr\xF6\xDF"
       "e \x80 5",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC 5"},
      {"Stra\xC3\x9F"
       "e",
       "Stra\xC3\x9F"
       "e"},
      {"", ""},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(fromUtf8OrCp1252(testCase.text), QString::fromUtf8(testCase.shown)) << testCase.text;
  }
  const ShownBox shown = showMessageBox("Der Eigent\xFCmer wird neu gesetzt!", "Achtung!", MB_OK, "OK");
  EXPECT_EQ(shown.text, QString::fromUtf8("Der Eigent\xC3\xBCmer wird neu gesetzt!"));
  EXPECT_EQ(shown.caption, "Achtung!");
}

}  // namespace
}  // namespace kd
