// Replays the engine's fuzz target without libFuzzer, for the sanitizer build: every file of the given folders,
// each also cut short at spread-out lengths and with bytes overwritten at spread-out positions (damaged
// statements and damaged table files). Every run sets up a database on disk, so the variants are fewer than
// for the in-memory readers. A crash or a sanitizer report fails the test; the target's results are not
// checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runOne(const std::vector<std::uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

std::size_t runVariants(const std::vector<std::uint8_t>& bytes) {
  std::size_t runs = 0;
  runOne(bytes);
  ++runs;
  const std::size_t stride = std::max<std::size_t>(1, bytes.size() / 24);
  for (std::size_t length = 1; length < bytes.size(); length += stride) {
    runOne(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    ++runs;
  }
  // Position 0 picks the kind of input: the variants keep it. A prime stride meets every field of a record.
  const std::uint8_t replacements[] = {0x00, 0xFF, 0x7F};
  for (std::size_t position = 1; position < bytes.size(); position += 7) {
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

}  // namespace

int main(int argc, char** argv) {
  std::size_t runs = 0;
  for (int argumentIndex = 1; argumentIndex < argc; ++argumentIndex) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(argv[argumentIndex])) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream stream(file, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
      }
      runs += runVariants(bytes);
    }
  }
  std::printf("%zu inputs run\n", runs);
  return runs > 0 ? 0 : 1;
}
