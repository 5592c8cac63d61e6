// The placeholder-group table import (see step7_import.h).
#include "lists/step7_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "controls/table/table_model.h"
#include "lists/dbf_table.h"
#include "platform/core/file_io.h"
#include "platform/core/string_list.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// The filter entries of kImportFilter.
enum ImportSource : int { Step7Project = 1, Step7SymbolList = 2, TextFile = 3 };

// Columns of a "*.seq" symbol list: 1 the address, 2 the symbol name, 3 the
// comment; blanks are dropped from the address.
constexpr std::uint32_t kSeqSymbolNameColumns = 0b0110;
constexpr std::uint32_t kSeqCommentColumns = 0b1010;
constexpr std::uint32_t kSeqBlankColumns = 0b0010;
// Bit n of a mask selects column n, counted from 0. So 0b0011 takes the first two columns, whereas
// the "*.seq" masks begin at bit 1 and pass over column 0. Each selection mask picks exactly two
// columns, which the import needs for its (address, text) rows.
constexpr std::uint32_t kTextColumns = 0b0011;

// Only A to Z are folded; other bytes, such as those of umlauts, must match exactly. The sizes are
// compared first because std::equal reads `b` over the whole length of `a`.
bool sameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Puts the column named `first` in front, whatever order the file stores
// its two fields in.
void putFirst(TextTableRows& table, const std::vector<std::string>& names, const char* first) {
  // With names {other, first} the two cells of each row trade places. When `first` already leads,
  // or is not the second name, the rows stay as they are.
  if (table.columnCount != 2 || names.size() != 2 || names[1] != first) return;
  for (TextTableRow& row : table.rows) {
    if (row.size() == 2) std::swap(row[0], row[1]);
  }
}

// "Liste speichern" writes the table with its title row; that line, read
// back, is not an entry. Other files keep their first line.
void dropTitleLine(TableModel& table, TextTableRows& rows) {
  if (rows.columnCount != 2 || rows.rows.empty() || rows.rows.front().size() != 2) return;
  const TextTableRow& first = rows.rows.front();
  // Both cells must equal the table's titles in row 0. A missing or differing cell keeps the line,
  // so an entry that matches just one title is not lost.
  for (int column = 0; column < 2; ++column) {
    const std::optional<std::string>& cell = first[static_cast<std::size_t>(column)];
    if (!cell || *cell != table.GetCell(column, 0, -1)) return;
  }
  rows.rows.erase(rows.rows.begin());
  // The count is stored apart from the vector and has to follow the erase.
  rows.rowCount = static_cast<int>(rows.rows.size());
}

}  // namespace

bool IsPlainStep7Id(const std::string& id) {
  // std::all_of is true for an empty string, hence the separate test. As '.' and '/' are not
  // accepted, ids such as ".." or "a/b" fail.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::optional<std::string> FindNameNoCase(const std::string& folder, const std::string& name) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return std::nullopt;
  for (const auto& entry : entries) {
    const std::string entryName = entry.path().filename().string();
    // Returns the spelling found on disk, not the one asked for, so the path also opens where file
    // names are case-sensitive. If two entries differ only in case, the directory's order decides.
    if (sameNoCase(entryName, name)) return folder + entryName;
  }
  return std::nullopt;
}

PlaceholderListImport::PlaceholderListImport(DialogRunner runner) : m_runner(std::move(runner)) {}

const TextTableRow* PlaceholderListImport::PickStep7Station(const TextTableRows* rows) {
  // Stays -1 when the dialog is cancelled; readSymbolList recognises the cancel by it.
  m_columnChoice = -1;
  m_dialog.stations.clear();
  m_dialog.stationRows.clear();
  if (rows != nullptr) {
    for (std::size_t index = 0; index < rows->rows.size(); ++index) {
      const TextTableRow& row = rows->rows[index];
      // Rows without cells get no entry, so list positions and row indexes can drift apart. With
      // row 1 empty, rows 0 and 2 give stationRows {0, 2}, and choosing entry 1 leads to row 2.
      if (row.empty()) continue;
      m_dialog.stations.push_back(row[0].value_or(std::string()));
      m_dialog.stationRows.push_back(static_cast<int>(index));
    }
  }
  if (m_dialog.stations.empty()) {
    m_dialog.stations.emplace_back(kS7NoStation);
    m_dialog.stationRows.push_back(-1);
  }
  m_dialog.stationEnabled = m_dialog.stations.size() >= 2;
  m_dialog.station = 0;
  // A missing runner counts as a cancel.
  if (!m_runner || !m_runner(m_dialog)) {
    m_cancelled = true;
    return nullptr;
  }
  m_columnChoice = m_dialog.column;
  const int entry = m_dialog.station;
  // Null from here on is no cancel: m_cancelled stays false and the import goes on without a
  // chosen row.
  if (rows == nullptr || entry < 0 || entry >= static_cast<int>(m_dialog.stationRows.size())) return nullptr;
  const int rowIndex = m_dialog.stationRows[static_cast<std::size_t>(entry)];
  if (rowIndex < 0 || rowIndex >= static_cast<int>(rows->rows.size())) return nullptr;
  // Points into the caller's rows, so it is valid only while they live unchanged.
  return &rows->rows[static_cast<std::size_t>(rowIndex)];
}

// The project's "YDBs" folder: its list of symbol tables, the user's
// choice of one named "Symbole", then that table's symbols.
TextTableRows PlaceholderListImport::readStep7Project(const std::string& projectPath) {
  // Each early return below gives an empty result without setting m_cancelled, so the caller still
  // empties the table. Only a cancelled dialog keeps the user's rows.
  const std::optional<std::string> databases = FindNameNoCase(folderOf(projectPath), kStep7DatabaseFolder);
  if (!databases) return {};
  const std::string folder = *databases + "/";
  const std::optional<std::string> listPath = FindNameNoCase(folder, kStep7TableList);
  if (!listPath) return {};
  std::vector<std::string> names;
  TextTableRows tables = ReadDbfTable(*listPath, kDbfSymbolTables, &names);
  if (tables.rowCount == 0 || tables.columnCount != 2) return {};
  putFirst(tables, names, "_ID");
  const TextTableRow* chosen = PickStep7Station(&tables);
  if (chosen == nullptr || chosen->size() != 2 || !(*chosen)[1] || *(*chosen)[1] != kStep7SymbolTableName) return {};
  const std::string id = (*chosen)[0].value_or(std::string());
  // Must precede the lookup below, which turns the id into part of a path.
  if (!IsPlainStep7Id(id)) return {};
  const std::optional<std::string> tableFolder = FindNameNoCase(folder, id);
  if (!tableFolder) return {};
  const std::optional<std::string> symbols = FindNameNoCase(*tableFolder + "/", kStep7SymbolTable);
  if (!symbols) return {};
  const bool symbolNames = m_columnChoice == 1;
  TextTableRows rows = ReadDbfTable(*symbols, symbolNames ? kDbfSymbolName : kDbfSymbolComment, &names);
  // AppendImportRows takes the first cell as the address, so this column has to lead.
  putFirst(rows, names, "_OPHIST");
  return rows;
}

TextTableRows PlaceholderListImport::readSymbolList(const std::string& path) {
  // Without rows the call returns null for OK and cancel alike; the column choice, still -1 after
  // a cancel, tells them apart.
  if (PickStep7Station(nullptr) != nullptr || m_columnChoice < 0) return {};
  const std::uint32_t columns = m_columnChoice == 1 ? kSeqSymbolNameColumns : kSeqCommentColumns;
  return ReadTextTable(path, columns, kSeqBlankColumns);
}

bool PlaceholderListImport::STextListe1LadenClick(TableModel& table) {
  FileDialogRequest request;
  request.filter = kImportFilter;
  request.filterIndex = 1;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen || chosen->path.empty()) return false;

  // The table is emptied only once the source is read: "Abbruch" in
  // `TS7Import` must leave the user's rows as they were.
  m_cancelled = false;
  TextTableRows rows;
  bool step7 = true;
  switch (chosen->filterIndex) {
    case Step7Project:
      rows = readStep7Project(chosen->path);
      break;
    case Step7SymbolList:
      rows = readSymbolList(chosen->path);
      break;
    case TextFile:
      step7 = false;
      rows = ReadTextTable(chosen->path, kTextColumns, 0);
      dropTitleLine(table, rows);
      break;
    default:
      break;
  }
  if (m_cancelled) {
    FreeTableRows(rows);
    return false;
  }
  // Kept so that FEndUpdate receives the state from before the import.
  const bool wasUpdating = table.Updating;
  table.Updating = true;
  table.Clear(false, -1);
  if (rows.columnCount == 2) AppendImportRows(table, rows, step7);
  FreeTableRows(rows);
  table.FEndUpdate(wasUpdating);
  return true;
}

void AppendImportRows(TableModel& table, const TextTableRows& rows, bool step7Only) {
  for (const TextTableRow& row : rows.rows) {
    if (row.size() != 2) continue;
    if (step7Only) {
      const std::optional<std::string>& address = row[0];
      // A case-sensitive test of the first character alone: "E 0.0" and "AW 4" pass, "M 1.0" and
      // "e 0.0" do not.
      if (!address || address->empty() || ((*address)[0] != 'A' && (*address)[0] != 'E')) continue;
    }
    // Fetched anew for each row because inserting changes the row count. With 5 rows, the last
    // being the new-record row, the first entry goes to position 4 and the next to 5, which keeps
    // the source's order.
    const Tabdefinition* tab = table.GetTabelle(-1, false);
    if (tab == nullptr) return;
    // A table that keeps a new-record row keeps it last.
    const int position = table.NeuerDatensatz && tab->Rows > tab->FixedRows ? tab->Rows - 1 : -1;
    StringList cells;
    cells.add(row[0].value_or(std::string()));
    cells.add(row[1].value_or(std::string()));
    table.InsertRow(position, &cells, 1, -1, -1);
  }
}

}  // namespace kd
