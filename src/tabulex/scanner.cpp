// The SQL scanner (see scanner.h).
#include "tabulex/scanner.h"

#include <array>
#include <cstring>

namespace tabulex {

namespace {

constexpr std::array<CharClass, 256> makeClassTable() {
  std::array<CharClass, 256> table{};
  for (auto& entry : table) entry = CharClass::kOther;
  table[0] = CharClass::kNul;
  table[' '] = CharClass::kBlank;
  table['\r'] = CharClass::kLineEnd;
  table['\n'] = CharClass::kLineEnd;
  table['"'] = CharClass::kQuote;
  table[','] = CharClass::kComma;
  table['('] = CharClass::kOpen;
  table[')'] = CharClass::kClose;
  table['='] = CharClass::kOperator;
  table['<'] = CharClass::kOperator;
  table['>'] = CharClass::kOperator;
  table['!'] = CharClass::kOperator;
  table['\\'] = CharClass::kBackslash;
  return table;
}

constexpr std::array<CharClass, 256> kClassTable = makeClassTable();

bool endsStatementWord(const char* position, const char* end) {
  if (position == end) return true;
  switch (classOf(*position)) {
    case CharClass::kNul:
    case CharClass::kBlank:
    case CharClass::kLineEnd:
    case CharClass::kOpen:
    case CharClass::kComma:
    case CharClass::kClose:
      return true;
    default:
      return false;
  }
}

bool endsTypeWord(const char* position, const char* end) {
  if (position == end) return true;
  switch (classOf(*position)) {
    case CharClass::kNul:
    case CharClass::kBlank:
    case CharClass::kLineEnd:
    case CharClass::kOpen:
      return true;
    default:
      return false;
  }
}

template <std::size_t kCount>
int matchWord(const std::string_view (&words)[kCount], const char*& position, const char* end,
              bool (*endsWord)(const char*, const char*)) {
  for (std::size_t index = 0; index < kCount; ++index) {
    std::string_view word = words[index];
    if (static_cast<std::size_t>(end - position) < word.size()) continue;
    std::size_t matched = 0;
    // Clearing bit 5 folds ASCII lower-case letters onto upper case.
    while (matched < word.size() && (position[matched] & ~0x20) == word[matched]) ++matched;
    if (matched == word.size() && endsWord(position + matched, end)) {
      position += matched;
      return static_cast<int>(index);
    }
  }
  return -1;
}

}  // namespace

CharClass classOf(char character) {
  return kClassTable[static_cast<uint8_t>(character)];
}

int matchKeyword(const char*& position, const char* end) {
  return matchWord(kKeywords, position, end, endsStatementWord);
}

int matchTypeKeyword(const char*& position, const char* end) {
  return matchWord(kTypeWords, position, end, endsTypeWord);
}

const char* statementEnd(const char* text, const char* limit) {
  // Without a known length the text ends at its first NUL, escaped or not: the bytes behind it may not belong
  // to the caller. Escaped NUL bytes inside a quoted value need the length (_SQLSize).
  if (limit == nullptr) return text + std::strlen(text);
  bool quoted = false;
  const char* position = text;
  for (; position != limit; ++position) {
    CharClass kind = classOf(*position);
    // An unescaped NUL ends the text, also inside an open quote; the parser then reports the open quote.
    if (kind == CharClass::kNul) return position;
    if (kind == CharClass::kQuote) quoted = !quoted;
    if (kind == CharClass::kBackslash && quoted) {
      ++position;  // the escaped byte, NUL included
      if (position == limit) return position;
    }
  }
  return position;
}

}  // namespace tabulex
