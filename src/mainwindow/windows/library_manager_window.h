// The library manager `TBiblio` ("Bibliotheksverwaltung"): four pages
// ("Symbolgruppen", "Bauteile", "Synchronisierung" shown first, "Backup")
// over "OK" and "Abbruch". The group and maker edits, the write-back and
// the summary are the logic of library/library_manager.h; this window
// builds the controls, hands their events to that logic, and runs the file
// dialogs, the synchronisation and the backup.
//
// Made by the main window on first use and kept (a child of it); every
// opening refills it from the library's lists. Names in the trees and the
// table are Windows-1252 bytes; the file paths keep the system's bytes.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "library/library_backup.h"
#include "library/library_manager.h"

class QLabel;
class QProgressBar;
class QTabWidget;

namespace kd {

class LibraryDatabase;
class LoadErrorSink;
class TAuswahl;
class TBaum;
class TIconTab;
class TIn;
class TMarker;
class TTaste;

// A progress bar following the bytes a synchronisation read; a file longer
// than the bar's range moves it in coarser steps.
class BarSyncProgress final : public SyncProgress {
 public:
  explicit BarSyncProgress(QProgressBar& bar);
  void setMaximum(std::uint64_t maximum) override;
  void setPosition(std::uint64_t position) override;

 private:
  QProgressBar& m_bar;
  int m_shift = 0;
};

class TBiblio final : public QDialog {
 public:
  // `errors` receives a synchronisation's data errors (may be null).
  TBiblio(LibraryDatabase& library, LoadErrorSink* errors, QWidget* parent);
  ~TBiblio() override;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;
  TBaum* Liste = nullptr;
  TTaste* Button2 = nullptr;  // "Hinzufügen" (symbol groups)
  TTaste* Button1 = nullptr;  // "Löschen"
  TTaste* Button4 = nullptr;  // "Umbenennen"
  TIconTab* FListe = nullptr;
  TBaum* BListe = nullptr;
  TTaste* Button8 = nullptr;   // "Hinzufügen" (component groups)
  TTaste* Button9 = nullptr;   // "Löschen"
  TTaste* Button10 = nullptr;  // "Umbenennen"
  TIn* In1 = nullptr;
  TTaste* Button6 = nullptr;  // "Durchsuchen"
  TMarker* Def1 = nullptr;
  TMarker* Def2 = nullptr;
  TMarker* Def3 = nullptr;
  TAuswahl* Kat = nullptr;
  QProgressBar* Fort = nullptr;
  TTaste* Button7 = nullptr;   // "Start"
  TTaste* Button11 = nullptr;  // "Datenbank sichern"
  TTaste* Button3 = nullptr;   // "OK"
  TTaste* Button5 = nullptr;   // "Abbruch"

  // The prompts of the group edits (the main window's text prompt); not
  // owned. Without them the group buttons do nothing.
  LibraryManagerPrompts* prompts = nullptr;

  // Opening, before the dialog is shown: refills the pages, clears `Tag`,
  // checks the three marks and suspends the trees' painting.
  void fill();
  // The dialog closed: writes back after OK with edits; true when the
  // library's change counter is to rise.
  bool finish(bool ok);

  // The handlers.
  void Button2Click(TBaum& tree);
  void Button1Click(TBaum& tree);
  void Button4Click(TBaum& tree);
  void Button6Click();
  void Button7Click();
  void Button11Click();
  void FormShow();

  // The rows of `FListe` as the write-back reads them.
  std::vector<MakerRow> makerRows();
  LibraryManagerState& state() { return m_state; }
  const SyncCounters& counters() const { return m_counters; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Shows a path (the system's bytes) in `In1`.
  void showFile(const std::string& path);
  // The file `In1` names, as the system's bytes.
  std::string filePath() const;

  LibraryDatabase& m_library;
  LoadErrorSink* m_errors;
  LibraryManagerState m_state;
  // The path last put into `In1` and the text it was shown as.
  std::string m_shownPath;
  std::string m_shownText;
  SyncCounters m_counters;
};

}  // namespace kd
