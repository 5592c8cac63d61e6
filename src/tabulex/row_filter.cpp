// The compiled WHERE list of a one-table statement (see row_filter.h).
#include "tabulex/row_filter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "tabulex/engine.h"
#include "tabulex/text_number.h"

namespace tabulex {

RowFilter::RowFilter(const std::vector<ClauseNode>& conditions, const std::vector<TableCursor>& cursors) {
  if (cursors.size() != 1 || conditions.empty()) return;
  const TableCursor& cursor = cursors.front();
  // The user table's columns keep to the general evaluation, whatever it decides for them.
  if (cursor.table->name == kUserTableName) return;
  for (const ClauseNode& node : conditions) {
    if (node.orJoined || node.op < kEqual || node.op > kIsNotNullOp) return;
    if (!node.leftIsColumn || node.leftTable != 0 || node.leftColumn < 0) return;
    bool nullTest = node.op == kIsNullOp || node.op == kIsNotNullOp;
    if (!nullTest && (!node.hasSecond || node.rightIsColumn || node.rightTable >= 0)) return;
    auto column = static_cast<std::size_t>(node.leftColumn);
    if (column >= cursor.values.size()) return;
    Test test;
    test.column = column;
    test.op = node.op;
    test.primaryKey = node.op == kEqual && !cursor.left && cursor.table->header.columns[column].record.primaryKey != 0;
    // A text ends at its first end mark, so the literal is cut there once (as compareText cuts it every time).
    test.terminator = cursor.values[column].encrypted ? static_cast<char>(kScrambleKey) : '\0';
    test.text = node.second.substr(0, node.second.find(test.terminator));
    test.value = cursor.values[column].numeric ? node.secondValue : parseInt64(node.second);
    m_tests.push_back(std::move(test));
  }
  m_compiled = true;
  const OpenTable& table = *cursor.table;
  m_skipsRows = !table.header.variableRows() && table.recordSize() > 0 &&
                table.columnOffsets.size() == table.header.columns.size() &&
                std::none_of(m_tests.begin(), m_tests.end(), [](const Test& test) { return test.primaryKey; });
  int32_t keyColumn = table.rowIndex.keyColumn;
  m_keyTestsOnly = m_skipsRows && keyColumn >= 0 && std::all_of(m_tests.begin(), m_tests.end(), [&](const Test& test) {
                     return test.column == static_cast<std::size_t>(keyColumn);
                   });
  m_keyRange = m_keyTestsOnly;
  m_keyLow = INT64_MIN;
  m_keyHigh = INT64_MAX;
  for (const Test& test : m_tests) {
    // Past the ends of the numbers a strict comparison holds for no key.
    bool beyond = (test.op == kGreater && test.value == INT64_MAX) || (test.op == kLess && test.value == INT64_MIN);
    if (beyond) {
      m_keyLow = 1;
      m_keyHigh = 0;
    } else if (test.op == kGreater || test.op == kGreaterEqual) {
      m_keyLow = std::max(m_keyLow, test.op == kGreater ? test.value + 1 : test.value);
    } else if (test.op == kLess || test.op == kLessEqual) {
      m_keyHigh = std::min(m_keyHigh, test.op == kLess ? test.value - 1 : test.value);
    } else {
      m_keyRange = false;
    }
  }
}

namespace {

// Equal bytes; the short texts of a typical condition are compared as two overlapping words, since stored values
// often share a prefix and differ near their end.
bool sameBytes(const char* a, const char* b, std::size_t byteCount) {
  if (byteCount >= 8 && byteCount <= 16) {
    uint64_t headA, headB, tailA, tailB;
    std::memcpy(&headA, a, 8);
    std::memcpy(&headB, b, 8);
    std::memcpy(&tailA, a + byteCount - 8, 8);
    std::memcpy(&tailB, b + byteCount - 8, 8);
    return headA == headB && tailA == tailB;
  }
  return std::memcmp(a, b, byteCount) == 0;
}

// One condition on the decoded column. Inlined into the scan's loop: it runs once per row and condition.
template <typename Test>
inline bool holds(const Test& test, const ColumnValue& value) {
  bool present = value.present && value.data != nullptr;
  if (test.op == kIsNullOp) return !present;
  if (test.op == kIsNotNullOp) return present;
  if (!present) return false;
  // The literal takes the column's numeric flag, so both sides are numbers or both are texts.
  std::string_view stored(reinterpret_cast<const char*>(value.data), value.dataLength);
  if (test.op == kEqual || test.op == kNotEqual) {
    // The stored text (cut at its own end mark) equals the literal when it starts with the literal's bytes and
    // ends right behind them.
    bool equal = value.numeric ? value.value == test.value
                               : stored.size() >= test.text.size() &&
                                     sameBytes(stored.data(), test.text.data(), test.text.size()) &&
                                     (stored.size() == test.text.size() || stored[test.text.size()] == test.terminator);
    return test.op == kEqual ? equal : !equal;
  }
  int64_t left = value.numeric ? value.value : parseInt64(stored);
  switch (test.op) {
    case kGreater:
      return left > test.value;
    case kLess:
      return left < test.value;
    case kGreaterEqual:
      return left >= test.value;
    case kLessEqual:
      return left <= test.value;
    default:
      return false;
  }
}

}  // namespace

bool RowFilter::accepts(int32_t level, std::vector<TableCursor>& cursors, bool& continueScan, bool& evaluated,
                        std::vector<ClauseNode>& conditions) const {
  if (!m_compiled || level != 0) {
    std::size_t index = 0;
    return evaluateWhere(level, cursors, continueScan, evaluated, index, conditions);
  }
  // ANDed from the left: the first condition that fails decides, the ones behind it are not looked at.
  const std::vector<ColumnValue>& values = cursors.front().values;
  for (std::size_t index = 0; index < m_tests.size(); ++index) {
    const Test& test = m_tests[index];
    evaluated = true;
    conditions[index].evaluationLevel = 0;
    if (!holds(test, values[test.column])) return false;
    if (test.primaryKey) continueScan = false;
  }
  return true;
}

int32_t RowFilter::skipRejectedRows(const OpenTable& table, int32_t rowNumber) const {
  if (!m_skipsRows || rowNumber < 1) return rowNumber;
  rowNumber = skipInWindow(table, rowNumber);
  // Rows the window does not hold: a key-only list reads past the rejected ones in the index. Once per window,
  // never per row (locating a row in the index costs a search of its removal log).
  const RowIndex& index = table.rowIndex;
  if (!m_keyTestsOnly || !index.valid || index.keys.rowCount() != index.rows || rowNumber > index.rows) {
    return rowNumber;
  }
  uint64_t offset = static_cast<uint64_t>(rowNumber - 1) * table.recordSize();
  if (table.windowValid && offset >= table.windowStart &&
      offset + table.recordSize() <= table.windowStart + table.windowBytes) {
    return rowNumber;  // held by the window: accepted there, or a row it cannot judge
  }
  if (m_keyRange) {
    return index.keys.firstRowFrom(rowNumber, [low = m_keyLow, high = m_keyHigh](bool keyPresent, int64_t key) {
      return keyPresent && key >= low && key <= high;
    });
  }
  // The key column is numeric: a test looks at nothing but the presence and the value.
  static constexpr uint8_t kNoBytes = 0;
  ColumnValue value;
  value.numeric = true;
  value.dataLength = 0;
  return index.keys.firstRowFrom(rowNumber, [&](bool keyPresent, int64_t key) {
    value.present = keyPresent;
    value.data = keyPresent ? &kNoBytes : nullptr;
    value.value = key;
    return std::all_of(m_tests.begin(), m_tests.end(), [&](const Test& test) { return holds(test, value); });
  });
}

bool RowFilter::acceptsRowBytes(const OpenTable& table, const uint8_t* row) const {
  const std::vector<ColumnDef>& columns = table.header.columns;
  ColumnValue value;
  for (const Test& test : m_tests) {
    const ColumnRecord& record = columns[test.column].record;
    value.numeric = record.numeric != 0;
    decodeFixedField(record, row + table.columnOffsets[test.column], value);
    if (!holds(test, value)) return false;
  }
  return true;
}

int32_t RowFilter::skipInWindow(const OpenTable& table, int32_t rowNumber) const {
  if (!table.windowValid) return rowNumber;
  uint32_t recordSize = table.recordSize();
  uint64_t offset = static_cast<uint64_t>(rowNumber - 1) * recordSize;
  if (offset < table.windowStart) return rowNumber;
  uint64_t windowEnd = table.windowStart + table.windowBytes;
  int32_t lastRow = table.rowIndex.valid ? table.rowIndex.rows : INT32_MAX - 1;
  for (; rowNumber <= lastRow && offset + recordSize <= windowEnd; ++rowNumber, offset += recordSize) {
    const uint8_t* row = table.window + (offset - table.windowStart);
    if (readU32(row) != recordSize || acceptsRowBytes(table, row)) break;
  }
  return rowNumber;
}

}  // namespace tabulex
