// Kordala's entry point: the application object, the UI services, and the
// main window. Until the main window exists this shows an empty top-level
// window captioned "Kordala"; closing it ends the program with status 0.
#include <QMainWindow>

#include "platform/qt/application.h"
#include "platform/qt/qt_ui_services.h"

int main(int argc, char** argv) {
  kd::KordalaApplication application(argc, argv);
  kd::QtUiServices services;
  kd::installUiServices(&services);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Kordala"));
  window.resize(1024, 768);
  services.setParentWidget(&window);
  window.show();

  const int status = application.exec();
  kd::installUiServices(nullptr);
  return status;
}
