// The project list of the export command, `TPExport` ("Exporteinstellung"):
// the table `Liste` of the projects to export ("Aktuelles Projekt" and
// project files) with the buttons "Hinzufügen", "Entfernen" and "Start".
// The list's logic is export_plugin_binding.h's; this shows it and forwards
// the clicks.
//
// Made by the first export command and kept by the main window; its list is
// reset at every export. Qt widgets; user-interface thread only.
#pragma once

#include <QDialog>

namespace kd {

class TIconTab;
class TTaste;

class TPExport final : public QDialog {
 public:
  explicit TPExport(QWidget* parent = nullptr);

  // "Hinzufügen", "Entfernen", "Start" (closes with OK; any other way of
  // closing is Cancel).
  void PlusClick();
  void LoeschenClick();
  void StartClick() { done(QDialog::Accepted); }

  TIconTab* Liste = nullptr;
  TTaste* Plus = nullptr;
  TTaste* Loeschen = nullptr;
  TTaste* Start = nullptr;
};

}  // namespace kd
