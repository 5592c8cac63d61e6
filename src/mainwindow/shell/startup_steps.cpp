#include "mainwindow/shell/startup_steps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "model/editor_state.h"

namespace kd {

StartupSteps::StartupSteps(StartupServices services) : m_services(std::move(services)) {}

void StartupSteps::Timer1Timer() {
  // A step that shows a message box lets the message loop run: no tick may
  // start another step meanwhile.
  if (m_running || m_finished) return;
  m_running = true;
  if (m_counter == 0) {
    m_counter = 1;
    m_services.readSettings();
  }
  m_services.setTimerEnabled(false);
  if (FormsCreated) {
    if (m_counter == 1) {
      m_counter = 2;
      m_services.setLabelCaptions("Datenbank initialisieren");
      m_services.bindDatabase();
    } else if (m_counter == 2) {
      m_counter = 3;
      m_services.hideLabels();
      m_services.setLabelCaptions("Exportmodul wird geladen");
      m_services.loadExportPlugin();
    } else {
      m_services.openFirstProject();
      m_services.showMainWindow();
      m_services.hideStartupWindow();
      m_finished = true;
    }
  }
  if (!m_finished && m_services.startupWindowVisible()) m_services.setTimerEnabled(true);
  m_running = false;
}

int SplitterStartX(int clientWidth, int toolBar3Left) {
  int panel = clientWidth / 4;
  const int besideBars = clientWidth - toolBar3Left - 630;
  if (besideBars < panel) panel = besideBars;
  panel = std::clamp(panel, 155, 220);
  return clientWidth - panel - 5;
}

std::string FirstProjectPath(const EditorState& state, const std::string& commandLinePath) {
  const StringList& recent = state.settings.recentFiles;
  if (commandLinePath.empty() && recent.count() > 5) return recent[5];
  // A path given relative to the folder the program was started in goes into the recent projects and the title:
  // from another folder it would name another file or none.
  if (commandLinePath.empty()) return commandLinePath;
  std::error_code failed;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(commandLinePath, failed);
  return failed ? commandLinePath : resolved.string();
}

void OpenFirstProject(EditorState& state, const std::string& commandLinePath) {
  const std::string path = FirstProjectPath(state, commandLinePath);
  if (!path.empty()) {
    state.LoadProjectFile(path.c_str(), false, nullptr);
    // The reader has said why; a program without any project would leave
    // every command without its object.
    if (state.project != nullptr) return;
  }
  state.NewProject();
}

}  // namespace kd
