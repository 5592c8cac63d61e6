// Replays the engine's fuzz target without libFuzzer, for the sanitizer build: every file of the given folders,
// each also cut short at spread-out lengths and with bytes overwritten at spread-out positions (damaged
// statements and damaged table files). Every run sets up a database on disk, so the variants are fewer than
// for the in-memory readers. A crash or a sanitizer report fails the test; the target's results are not
// checked.
#include <algorithm>
#include <cstdio>

#include "replay_variants.h"

int main(int argc, char** argv) {
  // Position 0 picks the kind of input: the variants keep it. A prime stride meets every field of a record; a
  // large input (a table of many rows) is overwritten at about 256 spread-out positions, not at every seventh.
  const kd::fuzz::VariantPlan plan{24, 1, 1, {0x00, 0xFF, 0x7F}, [](std::size_t, std::size_t size) -> std::size_t {
                                     return std::max<std::size_t>(7, size / 256);
                                   }};
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
