// The window "Listen Export" on screen: a choice of the three lists, the
// table `Liste` (the program's table control) of the chosen list and the
// buttons "Export" and "Beenden". The logic (filling, asking for the file)
// is ListExport's; "Export" writes through the table control's `Export`.
//
// Lives only while it is shown: the main window's "Listen Export" command
// makes a new window each time, with the library's manufacturer names, runs
// it modally and destroys it afterwards. Qt widgets.
#pragma once

#include <QDialog>
#include <memory>

#include "lists/list_export.h"

class QComboBox;

namespace kd {

class TIconTab;
class TTaste;

class ListExportWindow : public QDialog {
 public:
  ListExportWindow(EditorState& state, ManufacturerLookup manufacturer, QWidget* parent = nullptr);
  ~ListExportWindow() override;

  QComboBox* choiceBox() const { return m_choice; }
  TIconTab* table() const { return m_table; }
  // "Export" (`Taste1Click`) and "Beenden" (`Taste2Click`).
  void Taste1Click() { m_logic->exportClicked(); }
  void Taste2Click() { done(m_logic->closeClicked()); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QComboBox* m_choice = nullptr;
  TIconTab* m_table = nullptr;
  std::unique_ptr<ListExport> m_logic;
};

}  // namespace kd
