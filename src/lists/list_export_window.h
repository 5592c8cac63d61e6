// The window "Listen Export" on screen: a choice of the three lists, the
// table of the chosen list and the buttons "Export" and "Beenden". The
// logic (filling, writing) is ListExport's; this only shows it.
//
// Lives only while it is shown: the main window's "Listen Export" command
// makes a new window each time, with the library's manufacturer names, runs
// it modally and destroys it afterwards. Qt widgets; the table is a plain read-only grid of the rows.
#pragma once

#include <QDialog>

#include "lists/list_export.h"

class QComboBox;
class QTableWidget;

namespace kd {

class ListExportWindow : public QDialog {
 public:
  ListExportWindow(EditorState& state, ManufacturerLookup manufacturer, QWidget* parent = nullptr);

  QComboBox* choiceBox() const { return m_choice; }
  QTableWidget* table() const { return m_table; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void choiceChanged(int index);
  void showRows();

  ListExport m_logic;
  QComboBox* m_choice = nullptr;
  QTableWidget* m_table = nullptr;
};

}  // namespace kd
