// The nesting table's structure check as both of its readers see it: where a
// misplaced chunk makes each close down to, at the context boundaries of its
// rules, and the two places where the project reader and the library
// synchronisation differ.
#include "model/chunk_nesting.h"

#include <gtest/gtest.h>

#include <optional>

namespace kd {
namespace {

constexpr std::uint8_t kNoNestingContext = 0;

struct NestingCase {
  const char* name;
  ChunkTag tag;
  std::optional<ChunkTag> innermost;
  std::uint8_t context;
  std::optional<ChunkTag> project;          // where the project reader closes down to
  std::optional<ChunkTag> synchronisation;  // where the library synchronisation does
};

TEST(ChunkNesting, MisplacedChunksCloseDownToTheRecordTheirContextNames) {
  using enum ChunkTag;
  const std::uint8_t prj = chunkContext(PRJ);
  const std::uint8_t sym = chunkContext(SYM);
  const std::uint8_t anl = chunkContext(ANL);
  const std::uint8_t blt = chunkContext(BLT);
  const NestingCase cases[] = {
      {"a wire type in its project", LTG, PRJ, prj, std::nullopt, std::nullopt},
      {"a wire type inside a symbol", LTG, GRD, sym, PRJ, PRJ},
      {"a wire type with no main record open", LTG, GRD, kNoNestingContext, std::nullopt, std::nullopt},
      {"nothing is checked at the top level", LTG, std::nullopt, prj, std::nullopt, std::nullopt},
      {"a pen in a drawing", SIT, GRD, sym, std::nullopt, std::nullopt},
      {"a pen inside a symbol's text", SIT, ALT, sym, SYM, SYM},
      {"a pen inside an installation", SIT, BLT, anl, PRJ, PRJ},
      {"a title block under a pen, no context", FUS, SIT, kNoNestingContext, PRJ, PRJ},
      {"a title block inside a sheet", FUS, VSY, blt, ANL, ANL},
      {"a sheet in a sheet", BLT, BLT, blt, ANL, ANL},
      {"a sheet in a strip: checked only above the installation", BLT, KLM, anl, std::nullopt, std::nullopt},
      {"a strip in a strip", KLM, KLM, anl, ANL, ANL},
      {"a placed symbol in a placed symbol", VSY, VSY, blt, BLT, BLT},
      {"a contact row in a sheet", STB, BLT, blt, BLT, BLT},
      {"a contact row outside any sheet", STB, PRJ, prj, std::nullopt, std::nullopt},
      {"a text alternative in a placed symbol", ALT, VSY, sym, std::nullopt, std::nullopt},
      {"a text alternative in a pen", ALT, SIT, sym, SYM, SYM},
      {"a text alternative in a contact row: the readers differ", ALT, STB, sym, std::nullopt, SYM},
      {"a group inside a symbol: only the synchronisation checks", GRP, SYM, sym, std::nullopt, PRJ},
      {"a group in its project", GRP, PRJ, prj, std::nullopt, std::nullopt},
      {"an unknown chunk has no rule", Unknown, SYM, sym, std::nullopt, std::nullopt},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(misplacedChunkTarget(c.tag, c.innermost, c.context, ChunkFileReader::Project), c.project);
    EXPECT_EQ(misplacedChunkTarget(c.tag, c.innermost, c.context, ChunkFileReader::Synchronisation), c.synchronisation);
  }
}

}  // namespace
}  // namespace kd
