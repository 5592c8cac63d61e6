#include "platform/qt/application.h"

#include "platform/core/ui_services.h"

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

KordalaApplication::KordalaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kApplicationTitle);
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
