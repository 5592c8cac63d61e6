#include "mainwindow/shell/program_start.h"

#include <QApplication>
#include <exception>
#include <memory>

#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/startup_window.h"
#include "platform/core/process_clock.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_ui_services.h"

namespace kd {

int RunProgram(const std::string& projectPath, const ProgramStartOptions& options) {
  QtUiServices services;
  installUiServices(&services);

  int status = 0;
  {
    std::unique_ptr<Form1> window;
    try {
      window = std::make_unique<Form1>();
    } catch (const std::exception&) {
      services.messageBox("Fehler beim Initialisieren des Programms", "Schwerer Fehler!", MB_OK | MB_ICONWARNING);
      installUiServices(nullptr);
      return 1;
    }
    services.setParentWidget(window.get());
    // The factory settings until the first step reads the settings file.
    window->editor().settings.applyDefaults();
    TLadestatus startup(*window, projectPath);
    startup.databaseFolder = options.databaseFolder;
    startup.createDialogForms = [&window] { window->toolCommands().createTextGenerator(); };
    // The export plug-in from the program's folder, with the start-up labels
    // shown once its library is loaded.
    startup.LoadExportPlugin = [&window, &startup] {
      window->LoadExportPlugin(std::string(), [&startup] { startup.showLabels(); });
    };
    // What the first showing and the first render would otherwise wait for
    // is made while the start-up window waits for its next step.
    startup.idleWork = window->startupWarmUp();
    startup.prepareFirstProject = [&window](const std::string& path) { window->drawFirstProjectAhead(path); };
    if (options.started) options.started(*window, startup);
    startup.show();
    // The wait before the first step began when the user started the
    // program: the time the process took to get here is spent inside it.
    startup.countFirstTickFrom(millisSinceProcessStart());
    status = QApplication::exec();
  }
  installUiServices(nullptr);
  return status;
}

}  // namespace kd
