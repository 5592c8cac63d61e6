// Kordala's entry point: the application object, the UI services and the
// main window over a new project, with the geometry the model needs wired
// in once. Closing the window ends the program with status 0.
#include <QTabBar>
#include <algorithm>

#include "geometry/geometry_hooks.h"
#include "mainwindow/main_window.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_ui_services.h"

int main(int argc, char** argv) {
  kd::KordalaApplication application(argc, argv);
  kd::QtUiServices services;
  kd::installUiServices(&services);

  int status = 0;
  {
    kd::Form1 window;
    services.setParentWidget(&window);
    // The factory settings until the start-up reads the settings file.
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    kd::installGeometryHooks(window.editor(), window.textMetrics(),
                             [&window] { return std::max<std::int32_t>(0, window.SymTab->currentIndex()); });
    window.show();
    status = application.exec();
  }
  kd::installUiServices(nullptr);
  return status;
}
