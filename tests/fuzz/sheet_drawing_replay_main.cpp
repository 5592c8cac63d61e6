// Replays the drawing fuzz target without libFuzzer, for the sanitizer build:
// every file of the given folders, each also cut short at a few lengths and
// with bytes overwritten at a few spread-out positions. Every run draws the
// sheets it read twice, so the variants are far fewer than for the readers
// alone. A crash or a sanitizer report fails the test; what is drawn is not
// checked.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "replay_variants.h"

int main(int argc, char** argv) {
  // The four header bytes (the file's version) are kept in every variant.
  const kd::fuzz::VariantPlan plan{
      4, 4, 4, {0xFF}, [](std::size_t, std::size_t size) -> std::size_t { return std::max<std::size_t>(1, size / 8); }};
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
