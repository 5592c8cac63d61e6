// TStringTab: a small non-visual table of strings. Row 0 holds the column
// titles, rows 1 onwards the records; one record is current. It serves as a
// choice table for the table control's in-place editor, which lists its rows
// in the drop-down and searches them with FindRow.
//
// Owns its string list. Depends on nothing but the platform's string list;
// no window, no painting, no events. Texts are Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

#include "controls/table/table_model.h"
#include "platform/core/string_list.h"

namespace kd {

// Owned by whoever creates it (the editor's owner); owns Strings.
class TStringTab {
 public:
  TStringTab() = default;

  // Starts a new table of rows (title row included, bounded by
  // MinimumRows/MaximumRows) and cols columns, without texts.
  void Set_Tab(unsigned rows, unsigned cols);
  // Ignored outside RowCount/ColCount. Writing the first record makes it current.
  void SetCell(unsigned row, unsigned col, std::string_view text);
  // "" outside the columns or beyond the stored texts.
  std::string GetCell(unsigned row, unsigned col) const;
  // The current record's cell; "" without a current record.
  std::string GetRecordCell(unsigned col) const;
  int GetRowCount(bool withTitle) const { return withTitle ? m_rowCount : m_rowCount - 1; }
  // all: back to the empty table; otherwise the title row stays counted
  // (without its texts).
  void Clear(bool all);
  // Inserts count rows before row (-1: at the end) taken from cells (row-major,
  // missing entries empty). Returns the position, or -1 for a bad row or count.
  int InsertRow(int row, const StringList* cells, int count);
  // Removes a record row; the title row and rows out of range are ignored.
  void DeleteRow(int row);
  // The cell list itself (not a copy).
  StringList* GetStrings() { return &m_strings; }
  const StringList* GetStrings() const { return &m_strings; }
  // Makes record the current record, or none (-1) when it does not exist.
  void SetZeile(int record);
  // Case-folding search (foldSearchChar) of column col from
  // startRow (-1: the current record) with one wrap to the first record.
  // An exact hit wins; otherwise, unless exactOnly, the first row whose cell
  // begins with text. Returns the row or -1 and fills result when given.
  int FindRow(std::string_view text, int col, int startRow, bool exactOnly, SuchResult* result) const;

  int RowCount() const { return m_rowCount; }
  int ColCount() const { return m_colCount; }
  // Current record as a record number (record k is row k + 1), -1 none.
  int RecordRow() const { return m_recordRow; }

  // Published; lower bound of Set_Tab's row count (default 0).
  int MinimumRows = 0;
  // Published; upper bound of Set_Tab's row count when positive (default -1).
  int MaximumRows = -1;

 private:
  // Row-major cells: (row, col) at row * ColCount + col; may be shorter.
  StringList m_strings;
  int m_rowCount = 0;
  int m_colCount = 0;
  int m_recordRow = -1;
};

}  // namespace kd
