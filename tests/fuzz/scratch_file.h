// What the fuzz targets of readers that take a path share: each input is
// written to one file in a folder of the process's own (made by mkdtemp, so
// that parallel fuzzer jobs and replays never share it), which goes with
// everything in it when the process ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "../support/scratch_folder.h"

namespace kd::fuzz {

// Writes the bytes to `name` in the process's scratch folder (replacing the
// previous input of that name) and returns its path. A file that cannot be
// written ends the process: a run over nothing would pass unseen.
inline std::string writeScratchFile(std::span<const std::uint8_t> bytes, const char* name) {
  static const test::ScratchFolder folder("kd-fuzz");
  const std::string path = (folder / name).string();
  std::FILE* file = folder.path().empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (file == nullptr || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())) {
    std::perror(path.c_str());
    std::abort();
  }
  if (std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace kd::fuzz
