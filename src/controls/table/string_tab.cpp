// TStringTab: cells, rows, the current record and the case-folding row search.
#include "controls/table/string_tab.h"

#include <algorithm>
#include <cstddef>

namespace kd {

// Keeps a small table of texts as one flat list plus two counts and a current record. Every cell
// access turns (row, col) into row * m_colCount + col, so a change of the column count needs an
// emptied list, as Set_Tab and Clear(true) leave it. The list may end before the counted rows do:
// writers pad it, readers get "" beyond it. Methods that take a row count the title row;
// m_recordRow does not, so record k is row k + 1.
void TStringTab::Set_Tab(unsigned rows, unsigned cols) {
  m_strings.clear();
  // The bounds are ints; rows beyond int range fall to MaximumRows or stay huge.
  const long long wanted = rows;
  long long bounded = wanted;
  if (wanted < MinimumRows)
    bounded = MinimumRows;
  else if (MaximumRows > 0 && wanted > MaximumRows)
    bounded = MaximumRows;
  m_rowCount = static_cast<int>(std::min<long long>(bounded, 0x7FFFFFFF));
  m_colCount = static_cast<int>(std::min<unsigned>(cols, 0x7FFFFFFF));
  m_recordRow = -1;
}

void TStringTab::SetCell(unsigned row, unsigned col, std::string_view text) {
  if (m_rowCount <= 0 || row >= static_cast<unsigned>(m_rowCount) || col >= static_cast<unsigned>(m_colCount)) return;
  // With 3 columns and 2 stored texts, cell (1, 1) has index 4: two empty texts are padded in and
  // the new one is appended.
  const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_colCount) + col;
  while (m_strings.count() < index) m_strings.add(std::string());
  if (index < m_strings.count())
    m_strings[index] = std::string(text);
  else
    m_strings.add(std::string(text));
  // Any row below the titles will do: a write to row 3 also selects record 0 when none is current.
  if (m_recordRow == -1 && row != 0) m_recordRow = 0;
}

std::string TStringTab::GetCell(unsigned row, unsigned col) const {
  // Without this check column 3 of a 3-column table would read the first cell of the next row.
  if (col >= static_cast<unsigned>(m_colCount)) return {};
  const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_colCount) + col;
  return index < m_strings.count() ? m_strings[index] : std::string();
}

std::string TStringTab::GetRecordCell(unsigned col) const {
  if (m_recordRow < 0) return {};
  return GetCell(static_cast<unsigned>(m_recordRow + 1), col);
}

void TStringTab::Clear(bool all) {
  m_strings.clear();
  if (all) {
    m_rowCount = 0;
    m_colCount = 0;
  } else if (m_rowCount > 0) {
    // The column count stays too, so titles can be written again without Set_Tab.
    m_rowCount = 1;
  }
  m_recordRow = -1;
}

int TStringTab::InsertRow(int row, const StringList* cells, int count) {
  // Positions below -1 would index before the list: refused like a row
  // beyond the end.
  if (row > m_rowCount || row < -1 || count <= 0) return -1;
  const int position = row == -1 ? m_rowCount : row;
  const std::size_t start = static_cast<std::size_t>(position) * static_cast<std::size_t>(m_colCount);
  const bool noCells = cells == nullptr || cells->empty();
  // Nothing is stored from this row on, so nothing has to move and a higher row count is enough.
  if (m_strings.count() < start && noCells) {
    m_rowCount += count;  // the new rows exist as missing cells
    return position;
  }
  while (m_strings.count() < start) m_strings.add(std::string());
  const std::size_t inserted = static_cast<std::size_t>(count) * static_cast<std::size_t>(m_colCount);
  for (std::size_t cell = 0; cell < inserted; ++cell) {
    std::string text = (!noCells && cell < cells->count()) ? (*cells)[cell] : std::string();
    m_strings.insert(start + cell, std::move(text));
  }
  m_rowCount += count;
  return position;
}

void TStringTab::DeleteRow(int row) {
  if (row <= 0 || row >= m_rowCount) return;
  const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_colCount);
  // Each removal pulls the next cell to start, so the index stays put.
  for (int cell = 0; cell < m_colCount && start < m_strings.count(); ++cell) m_strings.remove(start);
  m_rowCount -= 1;
  // The row is record row - 1. With record 2 current, deleting row 2 gives 1, still the same
  // record; deleting row 3 also gives 1, the one before. Deleting current record 0 leaves none.
  if (m_recordRow >= row - 1) m_recordRow -= 1;
}

void TStringTab::SetZeile(int record) {
  m_recordRow = (record >= 0 && record < m_rowCount - 1) ? record : -1;
}

int TStringTab::FindRow(std::string_view text, int col, int startRow, bool exactOnly, SuchResult* result) const {
  int start = 1;
  if (startRow == -1 && m_recordRow > 0)
    start = m_recordRow;
  else if (startRow >= 1 && startRow < m_rowCount)
    start = startRow;

  int foundRow = -1;
  int foundMatched = 0;
  int bestMatched = 0;
  std::size_t foundLength = 0;
  // Returns true only for an exact hit, which ends both loops; a prefix hit is noted and the
  // search goes on.
  auto compareRow = [&](int row) {
    const std::string cell = GetCell(static_cast<unsigned>(row), static_cast<unsigned>(col));
    std::size_t matched = 0;
    while (matched < text.size() && matched < cell.size() &&
           foldSearchChar(text[matched]) == foldSearchChar(cell[matched]))
      ++matched;
    if (matched == text.size() && matched == cell.size()) {
      foundRow = row;
      foundMatched = static_cast<int>(matched);
      foundLength = cell.size();
      return true;
    }
    // Prefix hits all match text.size() characters, so the strict comparison keeps the first. An
    // empty text matches 0 and finds only empty cells.
    if (matched == text.size() && !exactOnly && static_cast<int>(matched) > bestMatched) {
      bestMatched = static_cast<int>(matched);
      foundRow = row;
      foundMatched = bestMatched;
      foundLength = cell.size();
    }
    return false;
  };

  bool exact = false;
  for (int row = start; row < m_rowCount && !exact; ++row) exact = compareRow(row);
  // The wrap: start 3 in 5 rows visits 3, 4, 1, 2.
  for (int row = 1; start > 1 && row < start && !exact; ++row) exact = compareRow(row);

  if (foundRow >= 0 && result != nullptr) {
    result->Row = foundRow;
    result->Matched = foundMatched;
    result->Rest = static_cast<int>(foundLength) - foundMatched;
  }
  return foundRow;
}

}  // namespace kd
