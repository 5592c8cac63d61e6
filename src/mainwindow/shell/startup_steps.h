// The start-up steps that the start-up window's timer runs one per tick:
// read the settings; bind the database ("Datenbank initialisieren"); load
// the export plug-in ("Exportmodul wird geladen"); open the first project,
// show the main window and hide the start-up window.
//
// A plain class over injected services, so that tests call Timer1Timer
// directly with spies and no real timer. Owned by the start-up window;
// holds nothing of the model. User-interface thread only.
#pragma once

#include <functional>
#include <string>

namespace kd {

class EditorState;

// What the steps do; every service must be set.
struct StartupServices {
  std::function<void()> readSettings;
  // The captions of the two labels `Export1` and `Export2`.
  std::function<void(const char* caption)> setLabelCaptions;
  std::function<void()> hideLabels;
  std::function<void()> bindDatabase;
  std::function<void()> loadExportPlugin;
  std::function<void()> openFirstProject;
  std::function<void()> showMainWindow;
  std::function<void()> hideStartupWindow;
  std::function<bool()> startupWindowVisible;
  // Arms (true) or stops (false) the one-shot timer of the next tick.
  std::function<void(bool)> setTimerEnabled;
};

class StartupSteps {
 public:
  explicit StartupSteps(StartupServices services);

  // Set once the long-lived forms exist; until then a tick only reads the
  // settings (once) and waits.
  bool FormsCreated = false;

  // One tick of `Timer1`.
  void Timer1Timer();
  // 0 nothing done, 1 settings read, 2 database bound, 3 plug-in loaded.
  int stepCounter() const { return m_counter; }
  bool finished() const { return m_finished; }
  // A tick is running (its step may have opened a message box).
  bool running() const { return m_running; }

 private:
  StartupServices m_services;
  int m_counter = 0;
  bool m_running = false;
  bool m_finished = false;
};

// The splitter's first x in a client `clientWidth` pixels wide: the right
// panel takes a quarter, less where the tool bars need 630 pixels beside
// it, and 155 to 220 pixels; the splitter (5 wide) lies left of it.
int SplitterStartX(int clientWidth, int toolBar3Left);

// The first project: the command-line path, else the start project (entry
// 5 of the recent files), else a new project. A path that cannot be opened
// into an empty program leaves a new project instead of none.
void OpenFirstProject(EditorState& state, const std::string& commandLinePath);
// The path OpenFirstProject opens: the command-line path, else entry 5 of
// the recent files; empty for a new project.
std::string FirstProjectPath(const EditorState& state, const std::string& commandLinePath);

}  // namespace kd
