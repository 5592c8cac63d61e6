// Building DXF texts for the reader and import tests: groups as code and
// value lines ending in CR LF, written to a temporary file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/file_io.h"
#include "support/scratch_folder.h"

namespace kd::test {

using DxfGroups = std::vector<std::pair<int, std::string>>;

// Codes right-aligned in three columns, as drawing programs write them.
inline std::string dxfText(const DxfGroups& groups) {
  std::string text;
  for (const auto& [code, value] : groups) {
    char codeLine[16];
    std::snprintf(codeLine, sizeof(codeLine), "%3d", code);
    text += codeLine;
    text += "\r\n";
    text += value;
    text += "\r\n";
  }
  return text;
}

// An ENTITIES section holding the given groups, closed with EOF.
inline std::string dxfEntities(const DxfGroups& entities) {
  DxfGroups groups{{0, "SECTION"}, {2, "ENTITIES"}};
  groups.insert(groups.end(), entities.begin(), entities.end());
  groups.push_back({0, "ENDSEC"});
  groups.push_back({0, "EOF"});
  return dxfText(groups);
}

// A temporary file that is removed with the object.
class TempDxfFile {
 public:
  explicit TempDxfFile(const std::string& content) {
    m_path = (m_scratch / "zeichnung.dxf").string();
    EXPECT_TRUE(writeFileThroughTemp(m_path, content.data(), content.size(), 0644));
  }
  ~TempDxfFile() { std::remove(m_path.c_str()); }
  TempDxfFile(const TempDxfFile&) = delete;
  TempDxfFile& operator=(const TempDxfFile&) = delete;
  const std::string& path() const { return m_path; }

 private:
  test::ScratchFolder m_scratch{"kd_dxf"};
  std::string m_path;
};

}  // namespace kd::test
