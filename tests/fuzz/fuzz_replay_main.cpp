// Replays a fuzz target without libFuzzer, for the sanitizer build: every
// file of the given folders (or the given files), each also cut short at
// spread-out lengths and with single bytes overwritten, plus two split-chunk
// streams made with the writer (too large to keep as corpus files). A crash
// or a sanitizer report fails the test; the target's results are not checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "model/chunk_writer.h"
#include "platform/core/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runOne(const std::vector<std::uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

// Runs the input, its prefixes and its one-byte variants; returns the number
// of runs.
std::size_t runVariants(const std::vector<std::uint8_t>& bytes) {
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

std::vector<std::uint8_t> splitStream(std::size_t payloadSize) {
  kd::MemoryChunkOutput output;
  kd::ChunkWriter writer(output);
  writer.start({});
  const std::vector<std::uint8_t> name{'p'};
  writer.writeChunk(kd::ChunkTag::PRJ, name);
  std::vector<std::uint8_t> payload(payloadSize);
  for (std::size_t byteIndex = 0; byteIndex < payloadSize; ++byteIndex)
    payload[byteIndex] = static_cast<std::uint8_t>(byteIndex);
  writer.writeChunk(kd::ChunkTag::GRS, payload);
  writer.writeEnd();
  writer.writeChunk(kd::ChunkTag::LTG, name);
  writer.writeEnd();
  writer.writeEnd();
  writer.flush();
  return output.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t runs = 0;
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
      std::vector<std::uint8_t> bytes;
      if (!kd::readWholeFile(file.string(), bytes)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
      }
      runs += runVariants(bytes);
    }
  }
  runs += runVariants(splitStream(0xFFFF));
  runs += runVariants(splitStream(0x10000));
  std::printf("%zu inputs run\n", runs);
  return 0;
}
