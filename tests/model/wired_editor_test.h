// The fixture of the file-reading suites: an editor state wired to
// recording controls (tree, choice lists, tabs, window), scripted UI
// services, a clock standing at a fixed time, and a temporary folder for the
// files a test writes and reads back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "model/editor_state.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

class WiredEditorTest : public ::testing::Test {
 public:
  WiredEditorTest() {
    char pattern[] = "/tmp/kd_editor_XXXXXX";
    m_folder = ::mkdtemp(pattern);
    editor.PListe = &tree;
    editor.Leitungsliste = &wireList;
    editor.Stiftliste = &penList;
    editor.Klemmliste = &stripList;
    editor.Tab = &tabs;
    editor.window = &window;
  }
  ~WiredEditorTest() override { std::filesystem::remove_all(m_folder); }

  const std::string& folder() const { return m_folder; }
  std::string path(const std::string& name) const { return m_folder + "/" + name; }
  // Writes the bytes to a file of the temporary folder; returns its path.
  std::string file(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const std::string target = path(name);
    FileHandle out;
    EXPECT_TRUE(out.create(target));
    EXPECT_EQ(out.write(bytes.data(), bytes.size()), static_cast<long long>(bytes.size()));
    return target;
  }

  FakeClock clock{46000.5};
  ScopedClock scopedClock{clock};
  ScriptedUiServices ui;
  ElementTree tree;
  ChoiceEntries wireList;
  ChoiceEntries penList;
  ChoiceEntries stripList;
  RecordingTabs tabs;
  RecordingWindow window;
  EditorState editor;

 private:
  std::string m_folder;
};

}  // namespace kd::test
