// The print dialog `TForm3` ("Drucken", 406 x 349): the printer, the
// installation and which sheets to print, and the options of one print
// job (`Druckdefinition`) that the print command reads from it after
// "Drucken". The dialog only collects choices: the print command fills it
// before each showing (RunPrintDialog) and prints with what it read.
//
// The printers come through the Printers seam (platform/qt/printers.h), so
// tests list fake printers. Made by the print command on its first use, a
// child of the main window, and kept: `Skal`, `Datum` and the printer
// set-up keep their state between jobs. User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "controls/input/auswahl_choice_list.h"
#include "render/printing.h"

class QCheckBox;
class QRadioButton;

namespace kd {

class DialogHost;
class EditorState;
class Printers;
class TAuswahl;
class TIn;
class TTaste;
class TZeit;
struct Anlagendefinition;
struct Projektdefinition;

// The options of one print job as the print command takes them from the
// dialog.
struct Druckdefinition {
  // The position of the `Drucker` selection; -1 keeps the printer as it was set up.
  int printer = -1;
  // The installation (null: every installation), the mode, `Von`/`Bis` as
  // text (the print loop parses and orders them), the date (-1 without
  // one; for mode 6 the project's last-print date) and fit to paper.
  PrintJobOptions job;
};

class TForm3 final : public QDialog {
 public:
  TForm3(Printers& printers, QWidget* parent);

  TAuswahl* Drucker = nullptr;
  TTaste* SpeedButton1 = nullptr;  // hint "Druckereinstellung"
  TAuswahl* Anlage = nullptr;
  QRadioButton* Alle = nullptr;    // mode 1
  QRadioButton* Blatt = nullptr;   // mode 2
  QRadioButton* AlleO = nullptr;   // mode 4
  QRadioButton* VonBis = nullptr;  // mode 3
  QRadioButton* Seit = nullptr;    // mode 5
  QRadioButton* Change = nullptr;  // mode 6
  TIn* Von = nullptr;
  TIn* Bis = nullptr;
  TZeit* Datum = nullptr;
  QCheckBox* Skal = nullptr;
  TTaste* Button1 = nullptr;  // "Drucken"
  TTaste* Button2 = nullptr;  // "Abbruch"

  ChoiceList& anlagen() { return m_anlagen; }

  // Before each showing: "Alle Blätter" checked, every installed printer
  // (the current one selected), and the installations behind "Alle".
  void prepare(Anlagendefinition* firstInstallation);
  // The defaults of the chosen installation, then `Von` and `Bis` emptied.
  void FormShow();
  // An installation's first and last sheet number become the defaults of
  // `Von` and `Bis`; "Alle" checks "Alle Blätter" and empties both.
  void AnlageChange();
  // `Anlage` is enabled unless "Aktuelles Blatt" is checked or it holds
  // fewer than two entries.
  void AlleClick();
  // Typing a sheet number checks "Blätter".
  void VonChange();
  // A date checks "Änderung seit dem:".
  void DatumChange();
  // The printer set-up; on OK `Drucker` lists the printers again (a file
  // chosen there shows in the PDF entry) and selects the current printer.
  void SpeedButton1Click();

  // The job's options as the controls stand.
  Druckdefinition definition(const Projektdefinition& project) const;
  // The file the printer set-up of this showing left the printer writing
  // (its own dialog asked before choosing an existing one); empty when the
  // set-up was not confirmed or writes no file.
  const QString& setupFile() const { return m_setupFile; }

 private:
  // `Drucker`: every printer, the current one selected.
  void fillPrinters();

  Printers& m_printers;
  TAuswahlChoices m_anlagen;
  TAuswahlChoices m_drucker;
  QString m_setupFile;
};

// Fills the dialog for the print command, shows it through the host and
// reads the job's options; nullopt without a project or when the dialog
// was not confirmed.
std::optional<Druckdefinition> RunPrintDialog(EditorState& state, DialogHost& host, TForm3& form);

}  // namespace kd
