// Replays the engine's fuzz target without libFuzzer, for the sanitizer build: every file of the given folders,
// each also cut short at spread-out lengths and with single bytes overwritten (damaged statements and damaged
// table files). A crash or a sanitizer report fails the test; the target's results are not checked.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "replay_variants.h"

int main(int argc, char** argv) {
  std::size_t runs = 0;
  for (int argumentIndex = 1; argumentIndex < argc; ++argumentIndex) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(argv[argumentIndex])) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream stream(file, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      if (!stream.good() && !stream.eof()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
      }
      runs += kd::fuzz::runVariants(bytes);
    }
  }
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
