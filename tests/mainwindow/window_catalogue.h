// Every window of the program and every frame of the properties dialog, one
// row each, opened as a person opens them: the main window started on the
// demo project as the program starts it, then the window's menu command
// (its modal run caught by the window's dialog runner), or, for the tool
// windows the program shows without a modal run and for the frames no menu
// reaches, the program's own operation that fills and shows them.
//
// The layout test checks each row's window; the gallery saves a picture of
// each. Offscreen, with the program's fonts, at the designed sizes.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scripted_ui_services.h"

class QWidget;

namespace kd {
class Form1;
class TLadestatus;
}  // namespace kd

namespace kd::test {

// The main window on the demo project, started through the start-up window.
class WindowBench {
 public:
  WindowBench();
  ~WindowBench();
  Form1& window() { return *m_window; }
  ScriptedUiServices& ui() { return m_ui; }
  TLadestatus& startup() { return *m_startup; }

 private:
  ScriptedUiServices m_ui;
  QTemporaryDir m_folder;
  std::unique_ptr<Form1> m_window;
  std::unique_ptr<TLadestatus> m_startup;
};

// Called with the shown window; it is closed (or destroyed) afterwards.
using InspectWindow = std::function<void(QWidget& window)>;

struct WindowRow {
  std::string name;  // the window's title, and the frame's name for the properties dialog
  // Opens the window on the bench, calls inspect once with it shown; false
  // when the window never appeared.
  std::function<bool(WindowBench& bench, const InspectWindow& inspect)> open;
};

const std::vector<WindowRow>& windowRows();

// Shows a window offscreen and lets its events settle.
void showSettled(QWidget& window);

}  // namespace kd::test
