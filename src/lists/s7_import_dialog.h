// The small dialog `TS7Import` ("Importparameter") of the Step7 import: the
// choice of the symbol table (`Station`) and of the text column (`Spalte`),
// with "OK" and "Abbruch". It only shows the values of TS7ImportState
// (step7_import.h) and hands the user's choices back.
//
// Made on first use by the window host that serves the placeholder-group
// frame and kept while that lives. Qt widgets; user-interface thread only.
#pragma once

#include <QDialog>

#include "lists/step7_import.h"

namespace kd {

class TAuswahl;
class TTaste;

class TS7Import final : public QDialog {
 public:
  explicit TS7Import(QWidget* parent = nullptr);

  // Shows the values (the `Spalte` choice only on the first load: it keeps
  // what the user chose last).
  void load(const TS7ImportState& state);
  // The user's choices into the values.
  void apply(TS7ImportState& state) const;

  void Taste1Click() { done(QDialog::Accepted); }
  void Taste2Click() { done(QDialog::Rejected); }

  TAuswahl* Station = nullptr;
  TAuswahl* Spalte = nullptr;
  TTaste* Taste1 = nullptr;
  TTaste* Taste2 = nullptr;
};

}  // namespace kd
