// The SQL scanner: a 256-entry character-class table over an explicit [begin, end) range, keyword matching
// for the statement words and the column-definition words, and the end of a statement text (the first NUL
// outside a quoted value; quoted values may carry escaped NUL bytes). Used by the parser and CREATE TABLE.
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulex {

enum class CharClass : uint8_t { kOther, kNul, kBlank, kLineEnd, kQuote, kComma, kOpen, kClose, kOperator, kBackslash };

CharClass classOf(char character);

enum Keyword : int {
  kSelect,
  kInsert,
  kDelete,
  kShow,
  kCreate,
  kUpdate,
  kDrop,
  kLoad,
  kHelp,
  kFrom,
  kWhere,
  kOrder,
  kBy,
  kTable,
  kValues,
  kLeft,
  kJoin,
  kAs,
  kNull,
  kSet,
  kData,
  kLocal,
  kInfile,
  kInto,
  kAnd,
  kOr,
  kUsing,
  kIsNull,
  kTables,
  kVersion,
  kNot,
  kLimit,
  kKeywordCount
};
inline constexpr std::string_view kKeywords[kKeywordCount] = {
    "SELECT", "INSERT", "DELETE", "SHOW",   "CREATE", "UPDATE", "DROP",   "LOAD",    "HELP", "FROM", "WHERE",
    "ORDER",  "BY",     "TABLE",  "VALUES", "LEFT",   "JOIN",   "AS",     "NULL",    "SET",  "DATA", "LOCAL",
    "INFILE", "INTO",   "AND",    "OR",     "USING",  "ISNULL", "TABLES", "VERSION", "NOT",  "LIMIT"};

enum TypeWord : int { kAutoIncrementWord = 14, kUnsignedWord, kPrimaryWord, kKeyWord, kEncryptedWord, kTypeWordCount };
inline constexpr std::string_view kTypeWords[kTypeWordCount] = {
    "TINYINT",        "SMALLINT", "MEDIUMINT", "INT",      "BIGINT",   "FLOAT", "DFLOAT",
    "TIMESTAMP",      "DATE",     "TIME",      "DATETIME", "BLOB",     "CHAR",  "ENUM",
    "AUTO_INCREMENT", "UNSIGNED", "PRIMARY",   "KEY",      "ENCRYPTED"};

// The index of the statement word at position (letters in either case), moving position past it; -1 if none.
int matchKeyword(const char*& position, const char* end);
// The same for the words of a column definition, which end only at NUL, blank, CR, LF or "(".
int matchTypeKeyword(const char*& position, const char* end);
// The end of a statement. With limit (a caller that knows the statement's byte length): the first NUL outside a
// backslash escape inside a double-quoted value, never beyond limit. Without limit: the first NUL.
const char* statementEnd(const char* text, const char* limit = nullptr);

}  // namespace tabulex
