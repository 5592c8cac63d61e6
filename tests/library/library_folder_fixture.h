// A library in a fresh temporary folder, opened through the real engine
// (copied beside it, as the program keeps it), made current for the test
// and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "library/library_database.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

class LibraryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare();
    if (HasFatalFailure()) return;
    createLibrary();
  }
  // The folder with the engine and the client, nothing loaded yet.
  void prepare() {
    ASSERT_TRUE(m_engineFolder.enter(KORDALA_ENGINE_PATH));
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.BListe = &symbols;
    editor.TeilListe = &components;
    database = std::make_unique<LibraryDatabase>(editor);
  }
  // The first load, which creates the missing library.
  void createLibrary() {
    ui.scriptAnswer(IDYES);
    database->LoadDatabaseLibrary(m_engineFolder.path());
  }
  void TearDown() override {
    database.reset();
    m_engineFolder.leave();
  }
  // The program ended and started again on the same library; `meanwhile` runs while no engine holds its tables.
  void restart(const std::function<void()>& meanwhile = {}) {
    database.reset();
    symbols.Delete(nullptr);
    components.Delete(nullptr);
    if (meanwhile) meanwhile();
    const std::string engine = m_engineFolder.path() + "libtabulex.so";
    std::filesystem::remove(engine);
    std::filesystem::copy_file(KORDALA_ENGINE_PATH, engine);
    database = std::make_unique<LibraryDatabase>(editor);
    database->LoadDatabaseLibrary(m_engineFolder.path());
  }
  // The first column of the statement's first row; "none" without a row.
  std::string single(const std::string& statement) {
    if (!database->Sql(statement)) return "failed";
    char** row = database->NextRow();
    return row != nullptr && row[0] != nullptr ? row[0] : "none";
  }

  ScriptedUiServices ui;
  EditorState editor;
  ElementTree symbols;
  ElementTree components;
  std::unique_ptr<LibraryDatabase> database;

 private:
  EngineFolder m_engineFolder;
};

}  // namespace kd::test
