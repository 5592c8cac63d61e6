// The SQL parser: one left-to-right pass of a small state machine over the statement text that collects the
// statement's parts in clause lists (no syntax tree). Owns nothing beyond the ParsedStatement it fills; called
// by the statement runner (dispatch.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulex {

class StatementContext;

enum ClauseOperator : uint8_t {
  kNoOperator = 0,
  kGroupOpen = 1,
  kGroupClose = 2,
  kEqual = 3,
  kNotEqual = 4,
  kGreater = 5,
  kLess = 6,
  kGreaterEqual = 7,
  kLessEqual = 8,
  kIsNullOp = 9,
  kIsNotNullOp = 10,
};

// One element of any clause list: an item, a table, a condition (or group node) or an order column.
struct ClauseNode {
  bool hasFirst = false;
  std::string first;  // item name or value, table name, condition's left operand, order column
  int64_t firstValue = 0;
  int32_t leftTable = -1;
  int32_t leftColumn = -1;
  bool leftIsColumn = false;
  uint8_t op = kNoOperator;
  bool orJoined = false;
  bool left = false;  // table introduced by LEFT JOIN
  bool hasSecond = false;
  std::string second;  // alias, SET value, column definition, condition's right operand
  int64_t secondValue = 0;
  int32_t rightTable = -1;
  int32_t rightColumn = -1;
  bool rightIsColumn = false;
  int32_t joinLevel = -1;
  int32_t evaluationLevel = -1;
};

struct ParsedStatement {
  int verb = -1;  // keyword index
  std::vector<ClauseNode> items;
  std::vector<ClauseNode> tables;
  std::vector<ClauseNode> conditions;
  std::vector<ClauseNode> order;
  int32_t limit = 0;
  bool hasLimit = false;
  std::size_t stopOffset = 0;       // where parsing stopped (for the syntax-error excerpt)
  std::size_t afterFirstTable = 0;  // text offset just behind the first table name (for the log)
};

// Parses [begin, end); false with the context's error (10, 27) at the first fault.
bool parseStatement(StatementContext& ctx, const char* begin, const char* end, ParsedStatement& statement);

// The grammar and the clause lists, for the executors: the 64-bit value of a token.
int64_t tokenValue(const std::string& text);

}  // namespace tabulex
