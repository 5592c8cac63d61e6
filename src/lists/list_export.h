// The list export: the window logic of "Listen Export" (choose one of the
// parts table, the equipment designations and the terminal designations,
// then write it as a text file) and the text writer of a list's rows.
//
// ListExport owns the rows it shows and lives only while its window is
// shown; the texts of the rows are Windows-1252 as the model holds them and
// are written unchanged. Plain C++ without Qt: the save dialog and the
// messages go through the installed UI services. Called by the main
// window's "Listen Export" command.
#pragma once

#include <string>
#include <vector>

#include "lists/parts_table.h"
#include "model/list_rows.h"

namespace kd {

class EditorState;

// Separators of ExportListRows: 1 tab, 2 ";", 3 "#" (the save dialog's
// filter index).
struct ListExportKind {
  enum : int { Tab = 1, Semicolon = 2, Hash = 3 };
};

// Writes every row of `rows` as one line of its cells joined by the kind's
// separator, ended by CR LF, through a temporary file renamed over `path`.
// On failure shows "Datei konnte nicht gespeichert werden!" ("Fehler") and
// returns false; the target stays as it was.
bool ExportListRows(const ListenZeile* rows, const std::string& path, int kind);

// The window "Listen Export".
class ListExport {
 public:
  explicit ListExport(EditorState& state, ManufacturerLookup manufacturer = {});
  ~ListExport();
  ListExport(const ListExport&) = delete;
  ListExport& operator=(const ListExport&) = delete;

  // "Stückliste", "Betriebsmittelkennzeichnung", "Klemmenbezeichnung".
  const std::vector<std::string>& choices() const { return m_choices; }
  int choice() const { return m_choice; }

  // Shows the list of the choice (Auswahl1Change); another index shows an
  // empty table.
  void selectChoice(int index);
  // The window appears: the current choice is filled anew.
  void show() { selectChoice(m_choice); }
  // "Export": asks for a file and writes the table; false when the user
  // cancelled or the writing failed.
  bool exportClicked();
  // "Beenden": the modal result (IDOK).
  int closeClicked() const;

  const ListenZeile* rows() const { return m_rows; }

 private:
  EditorState& m_state;
  ManufacturerLookup m_manufacturer;
  std::vector<std::string> m_choices;
  int m_choice = 0;
  ListenZeile* m_rows = nullptr;
};

}  // namespace kd
