// Kordala's entry point: the application object, the UI services, the main
// window (kept hidden), the start-up window that runs the start-up steps,
// the project path from the command line and the message loop. A failure
// while the main window makes the members everything else relies on ends
// the program with status 1.
#include <exception>
#include <memory>
#include <string>

#include "mainwindow/ladestatus.h"
#include "mainwindow/main_window.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_ui_services.h"

int main(int argc, char** argv) {
  kd::KordalaApplication application(argc, argv);
  kd::QtUiServices services;
  kd::installUiServices(&services);

  int status = 0;
  {
    std::unique_ptr<kd::Form1> window;
    try {
      window = std::make_unique<kd::Form1>();
    } catch (const std::exception&) {
      services.messageBox("Fehler beim Initialisieren des Programms", "Schwerer Fehler!",
                          kd::MB_OK | kd::MB_ICONWARNING);
      kd::installUiServices(nullptr);
      return 1;
    }
    services.setParentWidget(window.get());
    // The factory settings until the first step reads the settings file.
    window->editor().settings.applyDefaults();
    // The shell has removed the quotes around the path.
    const std::string projectPath = argc > 1 ? std::string(argv[1]) : std::string();
    kd::TLadestatus startup(*window, projectPath);
    startup.createDialogForms = [&window] { window->createTextGenerator(); };
    startup.show();
    status = application.exec();
  }
  kd::installUiServices(nullptr);
  return status;
}
