/*
 * Edits the symbol and component groups and the makers of a library, synchronises it with another
 * library file and writes its backup. The two trees and the maker table work on m_state: fill
 * loads them, the clicks change the trees through m_state, and finish hands everything back
 * together with the dialog's outcome. fill has to run before the dialog is shown, because it stops
 * the trees' updating and FormShow starts it again. Synchronising and backup work on m_library as
 * soon as their button is clicked and do not wait for finish.
 */
#include "mainwindow/windows/library_manager_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/t_baum.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "library/library_database.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

BarSyncProgress::BarSyncProgress(QProgressBar& bar) : m_bar(bar) {}

// QProgressBar counts in int, so a larger 64-bit maximum is halved until it fits. For
// 5,000,000,000 one shift leaves 2,500,000,000, still above INT_MAX; the second gives
// 1,250,000,000, so m_shift is 2.
void BarSyncProgress::setMaximum(std::uint64_t maximum) {
  m_shift = 0;
  while ((maximum >> m_shift) > static_cast<std::uint64_t>(INT_MAX)) ++m_shift;
  m_bar.setMaximum(static_cast<int>(maximum >> m_shift));
}

// Uses the shift that setMaximum chose, so setMaximum must come first or the bar's scale is wrong.
// With a shift of 2, position 2,500,000,000 becomes 625,000,000, half of the maximum above. The
// cap keeps the cast to int in range even for a position far beyond the maximum.
void BarSyncProgress::setPosition(std::uint64_t position) {
  m_bar.setValue(static_cast<int>(std::min<std::uint64_t>(position >> m_shift, INT_MAX)));
}

namespace {

// The text must be UTF-8, unlike the captions of buttons, which carry umlauts as single bytes.
// Plain text keeps Qt from reading a caption as rich text.
QLabel* label(QWidget* parent, const char* text) {
  auto* made = new QLabel(QString::fromUtf8(text), parent);
  made->setTextFormat(Qt::PlainText);
  return made;
}

TTaste* button(QWidget* parent, const char* name, const char* caption) {
  return makeButton(parent, name, caption, 0, 0, 90);
}

TMarker* marker(QWidget* parent, const char* name, const char* caption) {
  auto* made = new TMarker(parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setCaption(caption);
  made->setMinimumHeight(21);
  return made;
}

// A page with a group tree and its three buttons beside it.
QHBoxLayout* treeWithButtons(TBaum* tree, TTaste* add, TTaste* remove, TTaste* rename) {
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addWidget(rename);
  // The stretch takes the spare height, so the buttons stay together at the top beside the tree.
  buttons->addStretch();
  // Neither layout has a parent yet: `row` takes over `buttons`, and the caller has to add `row`
  // to a page's layout, which then owns both.
  auto* row = new QHBoxLayout;
  row->addWidget(tree, 1);
  row->addLayout(buttons);
  return row;
}

}  // namespace

TBiblio::TBiblio(LibraryDatabase& library, LoadErrorSink* errors, QWidget* parent)
    : QDialog(parent), m_library(library), m_errors(errors), m_state(library) {
  setObjectName(QStringLiteral("Biblio"));
  setWindowTitle(QStringLiteral("Bibliotheksverwaltung"));
  setWindowFlag(Qt::Tool);
  resize(460, 360);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  // The pages are made without a parent; addTab further down passes them to PageControl1, which
  // deletes them with the dialog.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  Liste = new TBaum(TabSheet1);
  Liste->setObjectName(QStringLiteral("Liste"));
  Button2 = button(TabSheet1, "Button2", "Hinzuf\xFCgen");
  Button1 = button(TabSheet1, "Button1", "L\xF6schen");
  Button4 = button(TabSheet1, "Button4", "Umbenennen");
  auto* page1 = new QVBoxLayout(TabSheet1);
  page1->addLayout(treeWithButtons(Liste, Button2, Button1, Button4));

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  FListe = new TIconTab(TabSheet2);
  FListe->setObjectName(QStringLiteral("FListe"));
  FListe->SetCaption("Firmenliste");
  // The makers from the first row on: no title row over them.
  FListe->StdFixedRows = 0;
  FListe->NeuerDatensatz = true;
  FListe->AutoBreite = true;
  BListe = new TBaum(TabSheet2);
  BListe->setObjectName(QStringLiteral("BListe"));
  Button8 = button(TabSheet2, "Button8", "Hinzuf\xFCgen");
  Button9 = button(TabSheet2, "Button9", "L\xF6schen");
  Button10 = button(TabSheet2, "Button10", "Umbenennen");
  auto* page2 = new QHBoxLayout(TabSheet2);
  page2->addWidget(FListe, 1);
  auto* groups = new QVBoxLayout;
  groups->addWidget(label(TabSheet2, "Bauteilgruppen"));
  groups->addLayout(treeWithButtons(BListe, Button8, Button9, Button10), 1);
  page2->addLayout(groups, 1);

  TabSheet3 = new QWidget;
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  In1 = new TIn(TabSheet3);
  In1->setObjectName(QStringLiteral("In1"));
  In1->setMinimumHeight(21);
  // The shipped standard library is offered, so that its symbols can be
  // taken into the library again.
  if (const std::string shipped = programFolder() + kStandardLibraryFileName; fileExists(shipped)) {
    // In1 must exist by now, since showFile writes into it.
    showFile(shipped);
  }
  Button6 = button(TabSheet3, "Button6", "Durchsuchen");
  Def1 = marker(TabSheet3, "Def1", "Gruppen synchronisieren");
  // Hidden but still in use: fill checks it, and Button7Click then sets flag bit 0 from it.
  Def1->hide();
  Def2 = marker(TabSheet3, "Def2", "Frage bei neuerer Symbolversion");
  Def3 = marker(TabSheet3, "Def3", "Frage bei neuen Symbolen");
  Kat = new TAuswahl(TabSheet3);
  Kat->setObjectName(QStringLiteral("Kat"));
  Kat->setMinimumHeight(21);
  // The pointer slot of an entry carries its key as a number, not an address. Button7Click casts
  // it back, so it must not be dereferenced.
  Kat->addDaten("Standarddatenbank", reinterpret_cast<void*>(static_cast<std::intptr_t>(kStandardEntriesKey)), false);
  Kat->addDaten("Benutzerdatenbank", reinterpret_cast<void*>(static_cast<std::intptr_t>(kUserEntriesKey)), false);
  Fort = new QProgressBar(TabSheet3);
  Fort->setObjectName(QStringLiteral("Fort"));
  Fort->setRange(0, 100);
  Fort->setValue(0);
  Button7 = button(TabSheet3, "Button7", "Start");
  auto* page3 = new QVBoxLayout(TabSheet3);
  page3->addWidget(label(TabSheet3, "Bibliothek mit der synchronisiert werden soll"));
  auto* file = new QHBoxLayout;
  file->addWidget(In1, 1);
  file->addWidget(Button6);
  page3->addLayout(file);
  page3->addWidget(Def1);
  page3->addWidget(Def2);
  page3->addWidget(Def3);
  // The umlaut is two bytes here because label decodes UTF-8; a single \xFC, as in the button
  // captions, would not decode.
  page3->addWidget(label(TabSheet3, "Neue Symbole einf\xC3\xBCgen in"));
  page3->addWidget(Kat);
  page3->addWidget(Fort);
  page3->addWidget(Button7, 0, Qt::AlignRight);
  page3->addStretch();

  TabSheet4 = new QWidget;
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  Button11 = button(TabSheet4, "Button11", "Datenbank sichern");
  Button11->setMinimumWidth(140);
  auto* page4 = new QVBoxLayout(TabSheet4);
  page4->addWidget(Button11, 0, Qt::AlignLeft);
  page4->addStretch();

  PageControl1->addTab(TabSheet1, QStringLiteral("Symbolgruppen"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Bauteile"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Synchronisierung"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Backup"));
  // The dialog opens on the synchronising page although it is third in the tab order.
  PageControl1->setCurrentWidget(TabSheet3);

  Button3 = button(this, "Button3", "OK");
  Button5 = button(this, "Button5", "Abbruch");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button3);
  bottom->addWidget(Button5);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(bottom);

  // Both group pages share the same three click methods; the tree passed in decides which groups
  // are changed.
  Button2->onClick = [this](InputControl&) { Button2Click(*Liste); };
  Button8->onClick = [this](InputControl&) { Button2Click(*BListe); };
  Button1->onClick = [this](InputControl&) { Button1Click(*Liste); };
  Button9->onClick = [this](InputControl&) { Button1Click(*BListe); };
  Button4->onClick = [this](InputControl&) { Button4Click(*Liste); };
  Button10->onClick = [this](InputControl&) { Button4Click(*BListe); };
  Button6->onClick = [this](InputControl&) { Button6Click(); };
  Button7->onClick = [this](InputControl&) { Button7Click(); };
  Button11->onClick = [this](InputControl&) { Button11Click(); };
  Button3->onClick = [this](InputControl&) { accept(); };
  Button5->onClick = [this](InputControl&) { reject(); };
  FListe->OnCellChange = [this](TIconTab&, int, int, std::string& text, int, bool&) { m_state.makerCellChanged(text); };
}

TBiblio::~TBiblio() = default;

// Leaves both trees with updating off until FormShow. It also checks all three synchronising
// options again, whatever the user had chosen before.
void TBiblio::fill() {
  Liste->SetUpdate(false);
  BListe->SetUpdate(false);
  const std::vector<MakerRow> makers = m_state.fill(*Liste, *BListe);
  // One table of two columns, the second (the maker's ID) hidden.
  FListe->Clear(true, -1);
  FListe->SetTabelle(static_cast<unsigned>(makers.size()), 2, 1, 0);
  for (std::size_t row = 0; row < makers.size(); ++row) {
    // SetCell takes the row before the column, while GetCell in makerRows takes the column first;
    // mixing them up would swap names and references.
    FListe->SetCell(static_cast<unsigned>(row), 0, makers[row].name);
    FListe->SetCell(static_cast<unsigned>(row), 1, makers[row].reference);
  }
  FListe->FEndUpdate(false);
  FListe->SetEditCol(1u, -1);
  Def1->setChecked(true);
  Def2->setChecked(true);
  Def3->setChecked(true);
}

// After a cancel the maker table is not read and an empty list goes to m_state. An accepted table
// without rows gives an empty list too, so only `ok` tells the two apart.
bool TBiblio::finish(bool ok) {
  const std::vector<MakerRow> makers = ok ? makerRows() : std::vector<MakerRow>();
  return m_state.finish(ok, *Liste, *BListe, makers);
}

// Reads the rows back in table order, with the reference from the hidden column 1, which ties an
// edited name to its maker.
std::vector<MakerRow> TBiblio::makerRows() {
  std::vector<MakerRow> rows;
  const int count = FListe->GetRowCount(true, -1);
  for (int row = 0; row < count; ++row) rows.push_back(MakerRow{FListe->GetCell(0, row), FListe->GetCell(1, row)});
  return rows;
}

void TBiblio::Button2Click(TBaum& tree) {
  // Without prompts there is no way to ask for a name, so adding and renaming do nothing; deleting
  // needs none.
  if (prompts != nullptr) m_state.addGroup(tree, *prompts);
}

void TBiblio::Button1Click(TBaum& tree) {
  m_state.deleteGroup(tree);
}

void TBiblio::Button4Click(TBaum& tree) {
  if (prompts != nullptr) m_state.renameGroup(tree, *prompts);
}

void TBiblio::Button6Click() {
  FileDialogRequest request;
  request.filter = "Datenbank Backup|*.dbs|Projektdatei|*.kdr";
  request.filterIndex = 1;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  // A cancelled dialog leaves the field and the remembered path as they were; the bar goes back to
  // 0 either way.
  if (chosen) showFile(chosen->path);
  Fort->setValue(0);
}

// Remembers the path as chosen and the text put into the field as a pair. filePath compares the
// field with that text, so code that sets a new path should go through here.
void TBiblio::showFile(const std::string& path) {
  m_shownPath = path;
  m_shownText = cp1252::fromUtf8(path);
  In1->setValue(m_shownText, false);
}

std::string TBiblio::filePath() const {
  // The field holds Windows-1252 text, the file system wants its own bytes.
  // A shown path that 1252 cannot spell stays as chosen until the user
  // types over it.
  return In1->text() == m_shownText ? m_shownPath : cp1252::toUtf8(In1->text());
}

void TBiblio::Button7Click() {
  std::uint8_t flags = 0;
  if (Def1->isChecked()) flags |= 1;
  if (Def2->isChecked()) flags |= kSyncAskNewerVersions;
  if (Def3->isChecked()) flags |= kSyncAskNewSymbols;
  // Disabled before the events are processed, so that a second click already waiting cannot start
  // another run inside this one. Processing them also lets the button repaint before the long work
  // blocks the thread.
  Button7->setEnabled(false);
  QCoreApplication::processEvents();
  Fort->setValue(0);
  if (In1->text().empty()) {
    currentUiServices().messageBox("Sie haben keine Vergleichsbibliothek angegeben!", "Achtung",
                                   MB_OK | MB_ICONWARNING);
  } else {
    // Cleared for each run, or the summary would add up the figures of earlier runs.
    m_counters = SyncCounters{};
    // Reads the key stored by addDaten as a number again. A key of 0 falls back to the standard
    // entries in the call below.
    const auto mainId = static_cast<std::uint64_t>(reinterpret_cast<std::intptr_t>(Kat->getIndexZeiger()));
    BarSyncProgress progress(*Fort);
    SynchronizeLibrary(m_library, m_errors, filePath(), &progress, flags, mainId != 0 ? mainId : kStandardEntriesKey,
                       m_counters);
    currentUiServices().messageBox(SyncSummary(m_counters), "Summe", MB_OK);
  }
  // Both branches end here, so the button also comes back after the message about the empty field.
  Button7->setEnabled(true);
}

// The chosen path goes to the backup as the dialog gave it, without the detour through
// Windows-1252 that a typed path takes.
void TBiblio::Button11Click() {
  FileDialogRequest request;
  request.defaultExtension = "dbs";
  request.filter = "Datenbank Backup|*.dbs";
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen) return;
  WriteLibraryBackup(m_library, chosen->path);
}

// Runs at each show event, so the target choice returns to its first entry, the standard database,
// and the bar to 0.
void TBiblio::FormShow() {
  Kat->setIndex(0);
  Fort->setValue(0);
  Liste->SetUpdate(true);
  BListe->SetUpdate(true);
}

void TBiblio::showEvent(QShowEvent* event) {
  // Comes before the base class handles the event, so the controls are set up by then.
  FormShow();
  QDialog::showEvent(event);
}

}  // namespace kd
