// The import of a placeholder group's table ("Liste laden" of the frame
// `STextListe1`): from the symbol table of a Step7 project (dBASE files in
// the project's "YDBs" folder), from an exported Step7 symbol list ("*.seq",
// tab-separated) or from a plain tab-separated text file. Step7 sources
// give only inputs and outputs (addresses beginning "A" or "E"), each as
// (address, symbol comment) or (address, symbol name) by the user's choice
// in the small dialog `TS7Import`.
//
// Plain logic without widgets: the open dialog goes through the UI services
// and `TS7Import` through a runner the window supplies (tests script it), so
// that the whole import is tested without a display. The table filled is the
// frame's TableModel; nothing of the model is changed here.
//
// Step7 files are outside input. The symbol-table id read from
// "SYMLISTS.DBF" becomes a path part only when it is a plain name (letters,
// digits, "_" and "-"); folder and file names are looked up without regard
// to case inside the project's "YDBs" folder.
//
// Owned by the window host that serves the frame; it keeps the dialog's
// values (the column choice stays as the user left it) between imports.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/text_table.h"

namespace kd {

class TableModel;

// The values of the dialog `TS7Import` ("Importparameter").
struct TS7ImportState {
  // The choice `Station`: its entries' texts and, per entry, the index of
  // the symbol-table row it stands for (-1: "Keine Angaben").
  std::vector<std::string> stations;
  std::vector<int> stationRows;
  bool stationEnabled = false;
  int station = 0;
  // The choice `Spalte`: 0 "Symbolkommentar", 1 "Symbolbezeichnung".
  int column = 0;
};

inline constexpr const char* kS7ColumnTexts[2] = {"Symbolkommentar", "Symbolbezeichnung"};
inline constexpr const char* kS7NoStation = "Keine Angaben";
inline constexpr const char* kImportFilter = "Step7 Projekt|*.s7p|Step7 Symbolliste|*.seq|Textdatei|*.txt";

// The folder and file names of a Step7 project's symbol tables.
inline constexpr const char* kStep7DatabaseFolder = "YDBs";
inline constexpr const char* kStep7TableList = "SYMLISTS.DBF";
inline constexpr const char* kStep7SymbolTable = "SYMLIST.DBF";
inline constexpr const char* kStep7SymbolTableName = "Symbole";

// Whether a symbol-table id may name a folder: not empty, only letters,
// digits, "_" and "-".
bool IsPlainStep7Id(const std::string& id);

// The entry of `folder` whose name equals `name` without regard to case
// (ASCII letters); nullopt when there is none. `folder` ends with '/'.
std::optional<std::string> FindNameNoCase(const std::string& folder, const std::string& name);

class PlaceholderListImport {
 public:
  // Shows `TS7Import` modally over the values; true for OK (the runner
  // leaves the user's choices in the values).
  using DialogRunner = std::function<bool(TS7ImportState& dialog)>;

  explicit PlaceholderListImport(DialogRunner runner);

  // `TObjekt_Eigenschaften::PickStep7Station`: fills the dialog from the
  // symbol-table rows (null: none), shows it and stores the column choice.
  // The chosen row, or null (cancelled, or "Keine Angaben").
  const TextTableRow* PickStep7Station(const TextTableRows* rows);
  // `TObjekt_Eigenschaften::STextListe1LadenClick` on the frame's table:
  // asks for a file, reads it, then empties the table (its title row kept)
  // and fills it from what was read. False, the table untouched, when the
  // user cancelled the file choice or `TS7Import`.
  bool STextListe1LadenClick(TableModel& table);

  // The column choice of the running import (-1: none).
  int columnChoice() const { return m_columnChoice; }
  const TS7ImportState& dialog() const { return m_dialog; }

 private:
  TextTableRows readStep7Project(const std::string& projectPath);
  TextTableRows readSymbolList(const std::string& path);

  DialogRunner m_runner;
  TS7ImportState m_dialog;
  int m_columnChoice = -1;
  // `TS7Import` was shown and cancelled during the running import.
  bool m_cancelled = false;
};

// Appends the rows of an import to `table` below its title rows (before
// its new-record row): two cells, column 0 the search text. `step7Only`
// takes only rows whose first cell begins with "A" or "E".
void AppendImportRows(TableModel& table, const TextTableRows& rows, bool step7Only);

}  // namespace kd
