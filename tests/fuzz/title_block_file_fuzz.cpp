// Fuzz target of the title-block file decoder: decodes arbitrary bytes as a
// title-block file; a title block that decodes is written again, and what
// was written must decode and write to the same bytes once more (a title
// block given to other projects must read back as it was saved).
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (reader_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "model/catalogue_records.h"
#include "model/title_block_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<kd::Schriftfelddefinition> read;
  if (kd::decodeTitleBlockFile(std::span<const std::uint8_t>(data, size), &read) != kd::TitleBlockFileStatus::Ok) {
    if (read != nullptr) std::abort();  // a refused file gives no title block
    return 0;
  }
  if (read == nullptr) std::abort();
  const std::vector<std::uint8_t> written = kd::encodeTitleBlockFile(*read);
  std::unique_ptr<kd::Schriftfelddefinition> again;
  if (kd::decodeTitleBlockFile(written, &again) != kd::TitleBlockFileStatus::Ok || again == nullptr) std::abort();
  if (kd::encodeTitleBlockFile(*again) != written) std::abort();
  return 0;
}
