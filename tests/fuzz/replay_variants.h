// What the corpus replays of the sanitizer build share: running an input with
// its prefixes and its one-byte variants, and walking the folders or files
// given on the command line. Header only and free of our libraries, so the
// engine's replay (which links nothing of the program) can use it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kd::fuzz {

// How many variants an input gets: prefixes every `size / lengthDivisor`
// bytes from `firstLength` on; every replacement byte at the positions
// `positionStride(position, size)` steps through from `firstPosition` on.
struct VariantPlan {
  std::size_t lengthDivisor = 128;
  std::size_t firstLength = 0;
  std::size_t firstPosition = 0;
  std::vector<std::uint8_t> replacements;
  std::size_t (*positionStride)(std::size_t position, std::size_t size) = nullptr;
};

inline void runOne(const std::vector<std::uint8_t>& bytes) {
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// Runs the input, its prefixes and its one-byte variants; returns the number
// of runs.
inline std::size_t runVariants(const std::vector<std::uint8_t>& bytes, const VariantPlan& plan) {
  std::size_t runs = 0;
  runOne(bytes);
  ++runs;
  const std::size_t stride = std::max<std::size_t>(1, bytes.size() / plan.lengthDivisor);
  for (std::size_t length = plan.firstLength; length < bytes.size(); length += stride) {
    runOne(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    ++runs;
  }
  for (std::size_t position = plan.firstPosition; position < bytes.size();
       position += plan.positionStride(position, bytes.size())) {
    std::vector<std::uint8_t> variant = bytes;
    for (const std::uint8_t replacement : plan.replacements) {
      if (bytes[position] == replacement) continue;
      variant[position] = replacement;
      runOne(variant);
      ++runs;
    }
  }
  return runs;
}

// The files named on the command line, a folder standing for its files in
// name order. False (with a message) when a file cannot be read or is empty.
inline bool replayArguments(int argc, char** argv, const VariantPlan& plan, std::size_t& runs) {
  for (int argumentIndex = 1; argumentIndex < argc; ++argumentIndex) {
    const std::filesystem::path path(argv[argumentIndex]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto& item : std::filesystem::directory_iterator(path)) files.push_back(item.path());
    } else {
      files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream stream(file, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
      }
      runs += runVariants(bytes, plan);
    }
  }
  return true;
}

}  // namespace kd::fuzz
