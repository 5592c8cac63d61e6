// `TPfadDialog` "Pfadbeschreibungen": the current-path descriptions of a
// sheet in the table `Liste` ("Pfade", "Bezeichnung"; only the second
// column is typed in) and the check mark `Grenze` "Begrenzungslinien".
// "OK" closes with QDialog::Accepted, "Abbruch" with Rejected.
//
// Translates events only: the rows and the write-back are
// dialogs/logic/path_descriptions.*'s, the command the main window's. Made
// on first use and kept by the main window (its child).
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

namespace kd {

class TIconTab;
class TMarker;
class TTaste;
struct Blattdefinition;

class TPfadDialog final : public QDialog {
 public:
  explicit TPfadDialog(QWidget* parent = nullptr);

  TIconTab* Liste = nullptr;
  TMarker* Grenze = nullptr;
  TTaste* Taste1 = nullptr;  // "OK"
  TTaste* Taste2 = nullptr;  // "Abbruch"

  // Fills `Liste` for the sheet (n + 1 rows with the title row); with no
  // sheet the table is emptied. Returns the row count.
  int Fill(const Blattdefinition* sheet, std::int32_t installationPaths, bool pathsFromZero);
  void Taste1Click() { accept(); }
  void Taste2Click() { reject(); }

  // The description cells of rows 1..n as they stand (Windows-1252).
  std::vector<std::string> descriptions();
};

}  // namespace kd
