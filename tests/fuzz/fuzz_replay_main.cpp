// Replays a fuzz target without libFuzzer, for the sanitizer build: every
// file of the given folders (or the given files), each also cut short at
// spread-out lengths and with single bytes overwritten, plus two split-chunk
// streams made with the writer (too large to keep as corpus files). A crash
// or a sanitizer report fails the test; the target's results are not checked.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/chunk_writer.h"
#include "replay_variants.h"

namespace {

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
  // Every byte of the first 64 (headers), then about 192 positions spread over the rest.
  const kd::fuzz::VariantPlan plan{
      128, 0, 0, {0x00, 0x01, 0x02, 0xFF, 0x99}, [](std::size_t position, std::size_t size) -> std::size_t {
        return position < 64 ? 1 : std::max<std::size_t>(1, size / 192);
      }};
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  runs += kd::fuzz::runVariants(splitStream(0xFFFF), plan);
  runs += kd::fuzz::runVariants(splitStream(0x10000), plan);
  std::printf("%zu inputs run\n", runs);
  return 0;
}
