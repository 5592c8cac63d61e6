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
#include "mainwindow/main_window.h"
#include "model/editor_state.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

class WindowLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-winlib-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    std::filesystem::create_directory(m_folder + "Datenbank");
    std::filesystem::copy_file(KORDALA_ENGINE_PATH, m_folder + "libtabulex.so");
    window = std::make_unique<Form1>();
    EditorState& editor = window->editor();
    editor.settings.applyDefaults();
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.NewProject();
    ui.scriptAnswer(IDYES);  // the library's tables are created
    window->library().LoadDatabaseLibrary(m_folder);
    ASSERT_TRUE(window->library().databaseAvailable());
  }
  void TearDown() override {
    window.reset();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
  }

  ScriptedUiServices ui;
  std::unique_ptr<Form1> window;

 private:
  std::string m_folder;
  std::filesystem::path m_previous;
};

}  // namespace kd::test
