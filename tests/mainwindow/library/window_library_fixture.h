// A main window with a real library database: a temporary working folder
// with the engine copied into it, a new project, and the library's tables
// created on the first load.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

class WindowLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_engineFolder.enter(KORDALA_ENGINE_PATH));
    window = std::make_unique<Form1>();
    EditorState& editor = window->editor();
    editor.settings.applyDefaults();
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.NewProject();
    ui.scriptAnswer(IDYES);  // the library's tables are created
    window->library().libraryCreated = [this] { libraryCreated(); };
    window->library().LoadDatabaseLibrary(m_engineFolder.path());
    window->library().libraryCreated = nullptr;
    ASSERT_TRUE(window->library().databaseAvailable());
  }
  // Right after the tables were created, before the trees are filled (as
  // the start-up fills the standard area there).
  virtual void libraryCreated() {}
  void TearDown() override {
    window.reset();
    m_engineFolder.leave();
  }

  ScriptedUiServices ui;
  std::unique_ptr<Form1> window;

 private:
  EngineFolder m_engineFolder;
};

}  // namespace kd::test
