#include "platform/qt/application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/core/ui_services.h"
#include "platform/qt/double_clicks.h"
#include "platform/qt/menu_bar_keys.h"
#include "platform/qt/modal_above_tool_windows.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd {

namespace {
const char* const kApplicationTitle = "Kordala";
}

std::string escapedExceptionText(const std::string& message) {
  // The class library appends a full stop when the last character sorts after
  // '.', which leaves texts ending in '.', '!', '?' (and other punctuation
  // below '.') alone.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void showEscapedException(UiServices& services, const std::exception& error) {
  services.messageBox(escapedExceptionText(error.what()), kApplicationTitle, MB_OK | MB_ICONSTOP);
}

void showEscapedException(UiServices& services) {
  services.messageBox("Unbekannte Ausnahme.", kApplicationTitle, MB_OK | MB_ICONSTOP);
}

bool installGermanQtTexts(QCoreApplication& application) {
  const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(german);
  // Owned by the application; one is enough however often this runs.
  if (application.findChild<QTranslator*>(QStringLiteral("kordalaQtBaseGerman")) != nullptr) return true;
  auto* translator = new QTranslator(&application);
  translator->setObjectName(QStringLiteral("kordalaQtBaseGerman"));
  if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

KordalaApplication::KordalaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kApplicationTitle);
  installGermanQtTexts(*this);
  // Every window is laid out for the forms' font, "MS Sans Serif" at 8
  // points (11 pixels), as the main window uses it; the dialogs, top-level
  // windows of their own, take it from here rather than from the desktop.
  registerFaceSubstitutes();
  QFont formFont(QStringLiteral("MS Sans Serif"));
  formFont.setPixelSize(11);
  setFont(formFont);
  installMenuBarKeys(*this);
  installModalAboveToolWindows(*this);
  installDoubleClicksWhereFirstPressed(*this);
}

bool KordalaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    showEscapedException(currentUiServices(), error);
  } catch (...) {
    showEscapedException(currentUiServices());
  }
  return false;
}

}  // namespace kd
