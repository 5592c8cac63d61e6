// Replays the fuzz target of one of the lists' and library's readers (DXF,
// dBASE, text table, title-block file, library backup) without libFuzzer,
// for the sanitizer build: every file of the given folders (or the given
// files), each also cut short at spread-out lengths and with single bytes
// overwritten (every byte of the first 64, the headers, then about 192
// positions over the rest). A crash, a failed check of the target or a
// sanitizer report fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "replay_variants.h"

int main(int argc, char** argv) {
  const kd::fuzz::VariantPlan plan{
      128, 0, 0, {0x00, 0x01, 0x0D, 0x20, 0xFF}, [](std::size_t position, std::size_t size) -> std::size_t {
        return position < 64 ? 1 : std::max<std::size_t>(1, size / 192);
      }};
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
