// Replays the text-expansion fuzz target without libFuzzer, for the
// sanitizer build: every file of the given folders (or the given files),
// each also cut short at every length (the texts are short) and with every
// text byte in turn overwritten by each character that opens, divides or
// closes a section or a code, by a NUL (which splits the text) and by a
// high byte. The five header bytes keep their values. A crash, a failed
// check of the target or a sanitizer report fails the test.
#include <cstddef>
#include <cstdio>

#include "replay_variants.h"

namespace {

// The flag byte and the counter value (text_expansion_fuzz.cpp).
constexpr std::size_t kHeaderSize = 5;

}  // namespace

int main(int argc, char** argv) {
  // Every length and every text position.
  kd::fuzz::VariantPlan plan;
  plan.lengthDivisor = 4096;
  plan.firstLength = kHeaderSize;
  plan.firstPosition = kHeaderSize;
  plan.replacements = {'%', '(', ';', ')', '{', '.', '}', '!', ':', '<', '[', 'C', 'O', 0x00, 0xE4};
  plan.positionStride = [](std::size_t, std::size_t) -> std::size_t { return 1; };
  std::size_t runs = 0;
  if (!kd::fuzz::replayArguments(argc, argv, plan, runs)) return 1;
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
