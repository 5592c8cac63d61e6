// The nesting table of the chunk formats; see chunk_nesting.h.
#include "model/chunk_nesting.h"

#include <array>

namespace kd {

namespace {

using enum ChunkTag;

// How a structure rule tests the context (a tag number, 0 for none).
enum class ContextTest : std::uint8_t {
  Any,      // with a chunk open, whatever the context
  AtLeast,  // the context's tag number is the rule's or higher
  Above,    // higher than the rule's
  Exactly,  // the rule's
};

// One row of the structure check. The rows of a tag are tried in order; the
// first whose context test holds names the record to close down to.
struct StructureRule {
  ChunkTagSet tags;
  ContextTest test;
  ChunkTag context;
  ChunkTag closeTo;
};

// clang-format off
constexpr std::array kStructureRules = {
    StructureRule{{SYM, LTG, POT, ERS, BTL, ANL, GRP}, ContextTest::AtLeast, PRJ, PRJ},
    StructureRule{{SIT},                               ContextTest::Exactly, SYM, SYM},
    StructureRule{{SIT},                               ContextTest::AtLeast, PRJ, PRJ},
    StructureRule{{FUS},                               ContextTest::AtLeast, ANL, ANL},
    StructureRule{{FUS},                               ContextTest::Any,     PRJ, PRJ},
    StructureRule{{BLT},                               ContextTest::Above,   ANL, ANL},
    StructureRule{{KLM},                               ContextTest::AtLeast, ANL, ANL},
    StructureRule{{ZCN, VSY, VBG, OBJ, PFB},           ContextTest::AtLeast, BLT, BLT},
    StructureRule{{ALT},                               ContextTest::Exactly, SYM, SYM},
    StructureRule{{STB},                               ContextTest::Exactly, BLT, BLT},
};
// clang-format on

bool contextPasses(const StructureRule& rule, std::uint8_t context) {
  const std::uint8_t ruleContext = chunkContext(rule.context);
  switch (rule.test) {
    case ContextTest::Any:
      return true;
    case ContextTest::AtLeast:
      return context >= ruleContext;
    case ContextTest::Above:
      return context > ruleContext;
    case ContextTest::Exactly:
      return context == ruleContext;
  }
  return false;
}

// The parents the structure check of `reader` accepts for `tag`.
ChunkTagSet checkedParents(ChunkTag tag, ChunkFileReader reader) {
  if (reader == ChunkFileReader::Synchronisation && tag == ALT) return chunkParents(tag).without(STB);
  return chunkParents(tag);
}

}  // namespace

ChunkTagSet chunkParents(ChunkTag tag) {
  switch (tag) {
    case SYM:
    case LTG:
    case POT:
    case ERS:
    case BTL:
    case ANL:
    case BLD:
    case GRP:
      return {PRJ};
    case SIT:
      return {PRJ, GRD};
    case FUS:
      return {PRJ, ANL};
    case GRD:
      return {SYM};
    case GRS:
      return {GRD, FUS};
    case SEI:
    case PRA:
    case OPT:
      return {GRD};
    case ALT:
      return {GRD, VSY, STB};
    case TLI:
      return {ERS};
    case JPG:
      return {BLD};
    case SMS:
    case KLM:
    case BLT:
      return {ANL};
    case KFO:
      return {KLM};
    case ZCN:
    case VSY:
    case VBG:
    case OBJ:
    case PFB:
      return {BLT};
    case STL:
      return {ZCN};
    case VBP:
    case BZD:
      return {VBG};
    case OWR:
    case SPA:
      return {VSY};
    case IDL:
      return {VSY, OBJ};
    case STB:
      return {OBJ};
    default:
      return {};
  }
}

std::optional<ChunkTag> misplacedChunkTarget(ChunkTag tag, std::optional<ChunkTag> innermost, std::uint8_t context,
                                             ChunkFileReader reader) {
  if (!innermost) return std::nullopt;
  // No project writer makes a GRP: the project reader leaves its place unchecked.
  if (reader == ChunkFileReader::Project && tag == GRP) return std::nullopt;
  if (checkedParents(tag, reader).contains(*innermost)) return std::nullopt;
  for (const StructureRule& rule : kStructureRules) {
    if (rule.tags.contains(tag) && contextPasses(rule, context)) return rule.closeTo;
  }
  return std::nullopt;
}

}  // namespace kd
