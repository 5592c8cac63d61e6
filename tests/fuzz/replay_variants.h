// What the corpus replays share (for the sanitizer build, without libFuzzer): a fuzz target is run over an
// input, its prefixes cut at spread-out lengths and its variants with single bytes overwritten.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kd::fuzz {

inline void runOne(const std::vector<std::uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Runs the input, its prefixes and its one-byte variants; returns the number of runs.
inline std::size_t runVariants(const std::vector<std::uint8_t>& bytes) {
  std::size_t runs = 0;
  runOne(bytes);
  ++runs;
  const std::size_t stride = std::max<std::size_t>(1, bytes.size() / 128);
  for (std::size_t length = 0; length < bytes.size(); length += stride) {
    runOne(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    ++runs;
  }
  const std::uint8_t replacements[] = {0x00, 0x01, 0x02, 0xFF, 0x99};
  const std::size_t positionStride = std::max<std::size_t>(1, bytes.size() / 192);
  for (std::size_t position = 0; position < bytes.size(); position += position < 64 ? 1 : positionStride) {
    std::vector<std::uint8_t> variant = bytes;
    for (const std::uint8_t replacement : replacements) {
      if (bytes[position] == replacement) continue;
      variant[position] = replacement;
      runOne(variant);
      ++runs;
    }
  }
  return runs;
}

}  // namespace kd::fuzz
