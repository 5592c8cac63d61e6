// The application object. Its one job beyond QApplication is the single place
// where an exception that escapes an event handler is caught: it is shown as
// a message box, as the class library's application object shows it, and the
// program goes on.
#pragma once

#include <QApplication>
#include <exception>
#include <string>

namespace kd {

class UiServices;

// The text the class library shows for an escaped exception: its message,
// with a full stop appended unless it already ends in punctuation.
std::string escapedExceptionText(const std::string& message);

// Shows an escaped exception through the UI services (caption "Kordala",
// stop icon, OK button).
void showEscapedException(UiServices& services, const std::exception& error);
void showEscapedException(UiServices& services);  // for exceptions of unknown type

// Makes Qt's own texts German whatever the desktop's language: Qt's German
// translation of its base module (from the Debian package qt6-translations-l10n)
// and German as the default locale (month and day names of the calendars,
// the standard buttons, the file, print, font and colour dialogs, the text
// fields' context menus). False when the translation file is missing; the
// locale is set all the same.
bool installGermanQtTexts(QCoreApplication& application);

class KordalaApplication final : public QApplication {
 public:
  // Also installs the German texts (installGermanQtTexts), the menu bars'
  // keys (installMenuBarKeys) and the modal windows' place above the tool
  // windows (installModalAboveToolWindows).
  KordalaApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kd
