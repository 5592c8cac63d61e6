// Names and conditions (see conditions.h).
#include "tabulex/conditions.h"

#include "tabulex/date_literals.h"
#include "tabulex/engine.h"
#include "tabulex/text_number.h"

namespace tabulex {

// Prepares and evaluates a statement's WHERE conditions over its tables. The tables are opened and
// pinned first; when an opening fails, the earlier cursors stay in the set, which unpins them on
// destruction. resolveConditions must come next: it writes table and column indices and converted
// literals into the clause nodes. pinnedKey, wantOnlyConditionColumns and evaluateWhere rely on
// these results, and evaluateWhere also notes in a node the level at which it was evaluated.
bool openCursors(StatementContext& ctx, const std::vector<ClauseNode>& tables, CursorSet& set) {
  for (const auto& node : tables) {
    OpenTable* table = ctx.engine.tables.open(ctx, node.first);
    if (table == nullptr) return false;
    table->pinned = true;
    TableCursor& cursor = set.cursors.emplace_back();
    cursor.table = table;
    cursor.name = node.first;
    cursor.values = makeValues(table->header);
    cursor.left = node.left;
  }
  return true;
}

// Works backwards, so the column is found first however many parts precede it: "a.b.c" gives c, b,
// a. The parts are views into text and must not outlive it.
int splitQualifiedName(StatementContext& ctx, std::string_view text, std::string_view parts[3]) {
  if (text.empty()) return 0;
  std::size_t end = text.size();
  int count = 0;
  for (std::size_t position = text.size(); position-- > 1;) {
    if (text[position] != '.') continue;
    // Two stored parts plus the remainder already make three. position + 1 == end means an empty
    // part, as in "a..b" or "a.".
    if (count == 2 || position + 1 == end) {
      ctx.fail(kSyntax);
      return 0;
    }
    parts[count++] = text.substr(position + 1, end - position - 1);
    end = position;
  }
  parts[count++] = text.substr(0, end);
  return count;
}

namespace {

enum class NameUse { kItem, kCondition };

bool ambiguous(StatementContext& ctx, std::string_view name) {
  return ctx.fail(kAmbiguousColumn, "Der Spaltenbezeichner: " + std::string(name) + "\nist nicht eindeutig!");
}

// Tables that have a column of that name (at most the first two).
int tablesWithColumn(std::string_view name, const std::vector<TableCursor>& cursors, int32_t& first) {
  int found = 0;
  first = -1;
  for (std::size_t index = 0; index < cursors.size() && found < 2; ++index) {
    int32_t column = findColumn(name, cursors[index].table->header);
    if (column < 0) continue;
    if (found++ == 0) first = static_cast<int32_t>(index);
  }
  return found;
}

// Success does not mean that a column was found: a literal also returns true with column -1, so
// callers test isColumn(). With a preset table, an undotted name is looked up there alone and
// cannot be ambiguous.
bool resolveName(StatementContext& ctx, const std::string& text, const std::vector<TableCursor>& cursors,
                 int32_t presetTable, NameUse use, ResolvedName& resolved) {
  std::string_view parts[3];
  int count = splitQualifiedName(ctx, text, parts);
  // splitQualifiedName sets no error for an empty text, so it is set here.
  if (count == 0) return ctx.fail(kSyntax);
  resolved = ResolvedName{};
  // A preset (USING) table names a cursor by its place in the list: it must be one of this statement's.
  if (presetTable >= static_cast<int32_t>(cursors.size())) return ctx.fail(kSyntax);
  if (count == 1) {
    if (presetTable >= 0) {
      // The table is kept even when the column is missing (-1); resolveConditions then leaves the
      // literal at this table's level.
      resolved.table = presetTable;
      resolved.column = findColumn(parts[0], cursors[static_cast<std::size_t>(presetTable)].table->header);
      return true;
    }
    int32_t first = -1;
    int found = tablesWithColumn(parts[0], cursors, first);
    if (found == 2) return ambiguous(ctx, parts[0]);
    if (found == 1) {
      resolved.table = first;
      resolved.column = findColumn(parts[0], cursors[static_cast<std::size_t>(first)].table->header);
    }
    return true;
  }
  int32_t match = -1;
  for (std::size_t index = 0; index < cursors.size(); ++index) {
    if (cursors[index].name != parts[1]) continue;
    if (match >= 0) return ctx.fail(kAmbiguousTable);
    match = static_cast<int32_t>(index);
  }
  if (match >= 0) {
    resolved.table = match;
    resolved.column = findColumn(parts[0], cursors[static_cast<std::size_t>(match)].table->header);
    return resolved.column >= 0 || ctx.fail(kNoSuchColumn);
  }
  // No table bears the given name. "24.12.2023" splits into column 2023, table 12 and a third part
  // 24; as long as no table has a column 2023, a condition keeps it as a literal. If exactly one
  // table has such a column, the table name counts as wrong.
  int32_t first = -1;
  int found = tablesWithColumn(parts[0], cursors, first);
  if (found == 2) return ambiguous(ctx, parts[0]);
  if (use == NameUse::kCondition && found == 0) return true;  // a literal such as a date
  return ctx.fail(kNoSuchTable);
}

// A condition on the user table's passwords would answer whether a guess is right, row by row and without the
// login's refusal: only the login reads that column.
bool mayCompare(StatementContext& ctx, std::string_view name, const std::vector<TableCursor>& cursors,
                const ResolvedName& resolved) {
  if (!resolved.isColumn() || !isPasswordColumn(cursors[static_cast<std::size_t>(resolved.table)], resolved.column)) {
    return true;
  }
  return refusePasswordColumn(ctx, name);
}

// A right literal compared with a column: dates converted to their decimal form, scrambled for ENCRYPTED.
void prepareRightLiteral(ClauseNode& condition, const ColumnDef* leftColumn) {
  if (leftColumn != nullptr) {
    std::string converted;
    bool valid = false;
    switch (leftColumn->record.type) {
      case kTimestamp:
        valid = parseDateTimeLiteral(converted, condition.second, true);
        break;
      case kDate:
        valid = parseDateLiteral(converted, condition.second);
        break;
      case kTime:
        valid = parseTimeLiteral(converted, condition.second);
        break;
      case kDateTime:
        valid = parseDateTimeLiteral(converted, condition.second, false);
        break;
      default:
        break;
    }
    if (valid) condition.second = converted;
  }
  // Taken after the date conversion, so "24.12.2023" gives 120231224, and before the scrambling,
  // which changes the text. The node is overwritten, so running this twice would scramble the
  // literal twice.
  condition.secondValue = parseInt64(condition.second);
  if (leftColumn != nullptr && leftColumn->record.encrypted != 0) condition.second = scrambleText(condition.second);
}

}  // namespace

bool isPasswordColumn(const TableCursor& cursor, int32_t column) {
  // Columns count from 0, so 1 is the second. The opened table's own name is compared, not the
  // spelling in the statement.
  return column == 1 && cursor.table->name == kUserTableName;
}

bool refusePasswordColumn(StatementContext& ctx, std::string_view name) {
  return ctx.fail(kUnknownColumn, "Die Kennwortspalte " + std::string(name) +
                                      " der Tabelle System darf in keiner Bedingung\nund in keinem ORDER BY stehen");
}

bool resolveItemName(StatementContext& ctx, const std::string& text, const std::vector<TableCursor>& cursors,
                     ResolvedName& resolved) {
  return resolveName(ctx, text, cursors, -1, NameUse::kItem, resolved);
}

bool resolveConditions(StatementContext& ctx, std::vector<ClauseNode>& conditions,
                       const std::vector<TableCursor>& cursors) {
  for (auto& condition : conditions) {
    if (condition.op == kGroupOpen || condition.op == kGroupClose) continue;
    ResolvedName left;
    ResolvedName right;
    if (!condition.hasFirst) return ctx.fail(kSyntax);
    if (!resolveName(ctx, condition.first, cursors, condition.leftTable, NameUse::kCondition, left) ||
        !mayCompare(ctx, condition.first, cursors, left)) {
      return false;
    }
    bool nullTest = condition.op == kIsNullOp || condition.op == kIsNotNullOp;
    if (condition.hasSecond) {
      if (!resolveName(ctx, condition.second, cursors, condition.rightTable, NameUse::kCondition, right) ||
          !mayCompare(ctx, condition.second, cursors, right)) {
        return false;
      }
    } else if (!nullTest) {
      return ctx.fail(kSyntax);
    }
    // A preset (USING) table keeps its level even when the name turned out to be a literal there.
    if (condition.leftTable < 0 || left.isColumn()) condition.leftTable = left.table;
    if (condition.rightTable < 0 || right.isColumn()) condition.rightTable = right.table;
    condition.leftColumn = left.column;
    condition.rightColumn = right.column;
    condition.leftIsColumn = left.isColumn();
    condition.rightIsColumn = right.isColumn();
    if (!condition.leftIsColumn) condition.firstValue = parseInt64(condition.first);
    if (condition.hasSecond && !condition.rightIsColumn) {
      const ColumnDef* leftColumn = nullptr;
      if (condition.leftIsColumn) {
        leftColumn =
            &cursors[static_cast<std::size_t>(left.table)].table->header.columns[static_cast<std::size_t>(left.column)];
      }
      prepareRightLiteral(condition, leftColumn);
    }
  }
  return true;
}

namespace {

// One operand for the current row. text only points into row data, a clause node or a local
// string, so a Side must not outlive them. The defaults suit a literal, which is never NULL.
struct Side {
  bool present = true;
  bool numeric = false;
  std::string_view text;
  int64_t value = 0;
  bool encrypted = false;
};

const ColumnValue* columnValue(const std::vector<TableCursor>& cursors, int32_t table, int32_t column) {
  return &cursors[static_cast<std::size_t>(table)].values[static_cast<std::size_t>(column)];
}

Side columnSide(const ColumnValue& value) {
  Side side;
  side.present = value.present && value.data != nullptr;
  side.numeric = value.numeric;
  if (value.data != nullptr) side.text = std::string_view(reinterpret_cast<const char*>(value.data), value.dataLength);
  side.value = value.value;
  side.encrypted = value.encrypted;
  return side;
}

bool outcome(const ClauseNode& condition, const std::vector<TableCursor>& cursors) {
  if (condition.op == kIsNullOp || condition.op == kIsNotNullOp) {
    bool isNull = condition.leftIsColumn
                      ? !columnSide(*columnValue(cursors, condition.leftTable, condition.leftColumn)).present
                      : !condition.hasFirst;
    return condition.op == kIsNullOp ? isNull : !isNull;
  }
  Side left;
  if (condition.leftIsColumn) {
    left = columnSide(*columnValue(cursors, condition.leftTable, condition.leftColumn));
  } else {
    left.text = condition.first;
    left.value = condition.firstValue;
  }
  Side right;
  if (condition.rightIsColumn) {
    right = columnSide(*columnValue(cursors, condition.rightTable, condition.rightColumn));
    right.encrypted = false;
  } else {
    // A right literal adopts the kind of the left side, so a numeric column is compared with
    // secondValue. A left literal stays a text: 007 against a column value 7 is compared below as
    // "007" with "7".
    right.numeric = left.numeric;
    right.text = condition.second;
    right.value = condition.secondValue;
  }
  // NULL satisfies no comparison, not even kNotEqual; only the null tests above can accept it.
  if (!left.present || !right.present) return false;
  // Declared out here because left.text or right.text may point into them until the comparison is
  // done.
  std::string leftNumber;
  std::string rightNumber;
  bool equalOrNot = condition.op == kEqual || condition.op == kNotEqual;
  if (equalOrNot && left.numeric != right.numeric) {
    // One numeric side: both compared as texts.
    if (left.numeric)
      left.text = leftNumber = formatInt64(left.value);
    else
      right.text = rightNumber = formatInt64(right.value);
    left.numeric = right.numeric = false;
  }
  if (equalOrNot) {
    bool equal = (left.numeric && right.numeric) ? left.value == right.value
                                                 : compareText(left.text, right.text, left.encrypted);
    return condition.op == kEqual ? equal : !equal;
  }
  // Ordering works on integers only, so text columns are ranked by their numbers, not
  // alphabetically.
  int64_t a = left.numeric ? left.value : parseInt64(left.text);
  int64_t b = right.numeric ? right.value : parseInt64(right.text);
  switch (condition.op) {
    case kGreater:
      return a > b;
    case kLess:
      return a < b;
    case kGreaterEqual:
      return a >= b;
    case kLessEqual:
      return a <= b;
    default:
      return false;
  }
}

// A literal's column -1 is turned away before indexing. Cursors flagged left never count, so an
// equality on them neither ends a scan nor pins a key.
bool isPrimaryKeyOf(const std::vector<TableCursor>& cursors, int32_t table, int32_t column, int32_t level) {
  if (table != level || column < 0) return false;
  const TableCursor& cursor = cursors[static_cast<std::size_t>(table)];
  return !cursor.left && cursor.table->header.columns[static_cast<std::size_t>(column)].record.primaryKey != 0;
}

bool anyOr(const std::vector<ClauseNode>& conditions) {
  for (const auto& node : conditions) {
    if (node.orJoined) return true;
  }
  return false;
}

// open must be the index of a kGroupOpen node. In ( a ( b ) c ), nodes 0 to 6, the depth goes 1,
// 2, 1, 0 and the result is 6. Without a closing node the list's size is returned, which ends the
// caller's loop.
std::size_t matchingClose(const std::vector<ClauseNode>& conditions, std::size_t open) {
  int depth = 0;
  for (std::size_t index = open; index < conditions.size(); ++index) {
    if (conditions[index].op == kGroupOpen) ++depth;
    if (conditions[index].op == kGroupClose && --depth == 0) return index;
  }
  return conditions.size();
}

}  // namespace

namespace {

// Folds the list from left to right without giving AND precedence: true OR true AND false becomes
// (true OR true) AND false, which is false. The recursion shares index, so a group consumes its
// own nodes. A condition that does not belong to this level leaves the result as it is.
bool evaluateGroup(int32_t level, std::vector<TableCursor>& cursors, bool& continueScan, bool& evaluated,
                   std::size_t& index, std::vector<ClauseNode>& conditions, bool hasOr) {
  bool result = true;
  while (index < conditions.size()) {
    ClauseNode& node = conditions[index];
    if (node.op == kGroupClose) return result;
    if (node.op == kGroupOpen) {
      // A group is entered only if it can change the result: after AND when the result is true,
      // after OR when it is false. Otherwise it is skipped whole and its nodes keep their
      // evaluationLevel.
      bool evaluate = result != node.orJoined;
      if (evaluate) {
        ++index;
        bool group = evaluateGroup(level, cursors, continueScan, evaluated, index, conditions, hasOr);
        result = node.orJoined ? (result || group) : group;
      } else {
        index = matchingClose(conditions, index);
      }
      // Both branches leave index on the closing node, which is stepped over here.
      ++index;
      continue;
    }
    // A condition waits until the tables of both sides are reached. One comparing tables 0 and 1
    // is passed over at level 0 and evaluated at level 1; evaluationLevel then ties it to level 1,
    // so deeper levels do not repeat it. A literal's -1 causes no delay.
    bool applies = (result || node.orJoined) && (node.evaluationLevel == -1 || node.evaluationLevel == level) &&
                   node.leftTable <= level && node.rightTable <= level;
    if (applies) {
      evaluated = true;
      node.evaluationLevel = level;
      bool holds = outcome(node, cursors);
      result = node.orJoined ? (result || holds) : holds;
      // An equality on a primary key ends the scan, unless another branch could still accept other rows.
      if (holds && node.op == kEqual && !hasOr &&
          (isPrimaryKeyOf(cursors, node.leftTable, node.leftColumn, level) ||
           isPrimaryKeyOf(cursors, node.rightTable, node.rightColumn, level))) {
        continueScan = false;
      }
    }
    ++index;
  }
  return result;
}

}  // namespace

bool evaluateWhere(int32_t level, std::vector<TableCursor>& cursors, bool& continueScan, bool& evaluated,
                   std::size_t& index, std::vector<ClauseNode>& conditions) {
  // Looked at once per evaluation, not per condition: the cost stays linear in the number of conditions.
  return evaluateGroup(level, cursors, continueScan, evaluated, index, conditions, anyOr(conditions));
}

// key may be written even when the result is false, so it counts only after true. It comes from
// the literal's secondValue, which resolveConditions must have filled.
bool pinnedKey(const std::vector<ClauseNode>& conditions, const std::vector<TableCursor>& cursors, int32_t level,
               int64_t& key) {
  const TableCursor& cursor = cursors[static_cast<std::size_t>(level)];
  const RowIndex& index = cursor.table->rowIndex;
  if (cursor.left || !index.valid || index.keyColumn < 0 || anyOr(conditions)) return false;
  // Only the rows holding the key can pass or end the scan, as long as no other equality on a key of this level
  // could end it in a row holding another key.
  bool pinned = false;
  for (const auto& node : conditions) {
    if (node.op != kEqual) continue;
    bool onKey = (node.leftIsColumn && isPrimaryKeyOf(cursors, node.leftTable, node.leftColumn, level)) ||
                 (node.rightIsColumn && isPrimaryKeyOf(cursors, node.rightTable, node.rightColumn, level));
    if (!onKey) continue;
    // With key = 5 AND key = 7 the first condition sets 5 and the second gives up. A key on the
    // right side, a comparison with another column or a condition with a join level gives up as
    // well.
    if (pinned || !node.leftIsColumn || node.leftTable != level || node.leftColumn != index.keyColumn ||
        !node.hasSecond || node.rightIsColumn || node.joinLevel >= 0) {
      return false;
    }
    key = node.secondValue;
    pinned = true;
  }
  return pinned;
}

// Clears the flags first, so columns marked before this call are lost.
void wantOnlyConditionColumns(const std::vector<ClauseNode>& conditions, std::vector<TableCursor>& cursors) {
  for (auto& cursor : cursors) {
    for (auto& value : cursor.values) value.wanted = false;
  }
  auto want = [&cursors](int32_t table, int32_t column) {
    if (table < 0 || column < 0 || static_cast<std::size_t>(table) >= cursors.size()) return;
    auto& values = cursors[static_cast<std::size_t>(table)].values;
    if (static_cast<std::size_t>(column) < values.size()) values[static_cast<std::size_t>(column)].wanted = true;
  };
  for (const auto& node : conditions) {
    if (node.leftIsColumn) want(node.leftTable, node.leftColumn);
    if (node.rightIsColumn) want(node.rightTable, node.rightColumn);
  }
}

}  // namespace tabulex
