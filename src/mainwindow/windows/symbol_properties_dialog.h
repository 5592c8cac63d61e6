// The symbol properties dialog `TSymEigenschaften` ("Symboleigenschaften"):
// name, library group, release flags and the pages "Seiten / Optionen",
// "Stifte / Parameter" and "Alternativtexte" of a symbol edit. It only builds
// the widgets, forwards cell changes and runs the colour dialog; filling and
// writing back are library/symbol_properties' and the alternative-text
// tables'. Made on first use by the main window, which owns it as a child.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/alternative_table.h"
#include "library/symbol_properties.h"

class QTabWidget;

namespace kd {

class TAuswahl;
class TIconTab;
class TIn;
class TMarker;
class TTaste;
struct Gruppendefinition;

class TSymEigenschaften final : public QDialog {
 public:
  explicit TSymEigenschaften(QWidget* parent);
  ~TSymEigenschaften() override;

  TIn* Mat_Name = nullptr;
  TAuswahl* Mat_Gruppe = nullptr;
  TMarker* FRG_Quer = nullptr;
  TMarker* FRG_Fuse = nullptr;
  QTabWidget* PageControl1 = nullptr;
  TIconTab* Seiten = nullptr;
  TIconTab* Optionen = nullptr;
  TIconTab* Stifte = nullptr;
  TIconTab* Parameter = nullptr;
  TIconTab* Alter = nullptr;
  TTaste* Button1 = nullptr;  // OK
  TTaste* Button2 = nullptr;  // Abbruch
  TTaste* Button3 = nullptr;  // "Seite Löschen"
  TTaste* Button4 = nullptr;  // "Option Löschen"
  TTaste* Button5 = nullptr;  // the last choice column of Alter
  TTaste* Button6 = nullptr;  // "Stift Löschen"
  TTaste* Button7 = nullptr;  // "Parameter Löschen"

  // The fields and tables as library/symbol_properties reads them.
  SymbolPropertiesTables& tables() { return *m_tables; }
  // The keys of the alternative-text table while the dialog is shown.
  AltTextKeys keys;

  // Fills fields and tables from the record, the alternative texts against
  // `keys`, then runs FormShow with the library's groups (may be null).
  void load(const Bearbeitungsdefinition& editing, const Gruppendefinition* groups);
  // The group chosen in Mat_Gruppe (0 "Keine Zuordnung") and the other
  // fields into tables(), the change marks from the tables' TabID.
  void collect();

  void FormShow(const Gruppendefinition* groups);
  void Button3Click(TTaste& sender);
  void UpdateWahlButton();
  void Button5Click();

 private:
  // Widens the options table, and the dialog with it, to its title's width.
  void fitOptionsTitle();
  void SeitenCellChange(TIconTab& sender, int row, int col, const std::string& text);

  std::unique_ptr<SymbolPropertiesTables> m_tables;
  std::int64_t m_groupKey = 0;
};

}  // namespace kd
