// The list export: the window logic of "Listen Export" (choose one of the
// parts table, the equipment designations and the terminal designations,
// show it in the window's table, then write that table as a text file).
//
// ListExport fills the table it is given (the window's TIconTab, or any
// TableModel in tests) and lives only while its window is shown; the texts
// are Windows-1252 as the model holds them. The file is written by the
// writer the window hands in (the table control's `Export`, which writes
// the visible columns, title row first, with the separator of the save
// dialog's filter index and CR LF). Plain C++ without Qt widgets: the save
// dialog goes through the installed UI services. Called by the main
// window's "Listen Export" command.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lists/parts_table.h"
#include "model/list_rows.h"

namespace kd {

class EditorState;
class TableModel;

// Fills `table` with `rows`: one table row per list row, as many columns as
// the widest row; the first row is the title row.
void ShowListRows(TableModel& table, const ListenZeile* rows);

// The window "Listen Export".
class ListExport {
 public:
  // Writes the table to a file with an export kind (1 tab, 2 ";", 3 "#").
  using Writer = std::function<void(const std::string& path, int kind)>;

  ListExport(EditorState& state, TableModel& table, Writer writer, ManufacturerLookup manufacturer = {});
  ~ListExport();
  ListExport(const ListExport&) = delete;
  ListExport& operator=(const ListExport&) = delete;

  // "Stückliste", "Betriebsmittelkennzeichnung", "Klemmenbezeichnung".
  const std::vector<std::string>& choices() const { return m_choices; }
  int choice() const { return m_choice; }

  // Shows the list of the choice (Auswahl1Change); another index leaves
  // the table without rows.
  void selectChoice(int index);
  // The window appears: the current choice is filled anew.
  void show() { selectChoice(m_choice); }
  // "Export": asks for a file and has the table written; false when the
  // user cancelled.
  bool exportClicked();
  // "Beenden": the modal result (IDOK).
  int closeClicked() const;

 private:
  EditorState& m_state;
  TableModel& m_table;
  Writer m_writer;
  ManufacturerLookup m_manufacturer;
  std::vector<std::string> m_choices;
  int m_choice = 0;
};

}  // namespace kd
