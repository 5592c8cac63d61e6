// Replays the clipboard block's fuzz target without libFuzzer, for the
// sanitizer build: every stored block, cut short at spread-out lengths and
// with single bytes overwritten (counts, lengths, tags and end offsets). A
// crash or a sanitizer report fails the test.
#include <cstdio>

#include "replay_variants.h"

int main(int argc, char** argv) {
  // Blocks are small and every byte is a count, a length, a tag or record
  // data: every prefix and every position.
  const kd::fuzz::VariantPlan plan{
      std::size_t{1} << 20, 0, 0, {0x00, 0x01, 0x7F, 0x80, 0xFF}, [](std::size_t, std::size_t) -> std::size_t {
        return 1;
      }};
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
