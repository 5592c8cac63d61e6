// The main window's file side: the file commands bound by name, dropped
// files, the save-as dialog the model asks for, the recent items, the error
// list, the closing sequence and the commands of the small windows
// ("Eigenschaften" and "Info" of the project, "Info" of the help menu).
// The decisions are FileCommands' and the forms' (small_windows.h); this
// file translates events and shows results.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/sheet_numbering_dialog.h"
#include "mainwindow/windows/small_windows.h"
#include "model/settings_file.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The local paths of a drag's URLs, in order; empty when any is not local.
std::vector<std::string> localPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

int Form1::SaveProjectAs(bool asTemplate) { return m_fileCommands->SaveProjectAs(asTemplate); }

void Form1::hideCurrentRecentFile() {
  if (QAction* item = action("Open1")) item->setVisible(false);
}

void Form1::showLoadErrors(const StringList& lines) {
  TErrliste* list = m_smallWindows->Errliste;
  if (list == nullptr || !list->load(lines)) return;
  CentreOnWindow(*list, this);
  runDialog(*list);
}

void Form1::setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

int Form1::runDialog(QDialog& dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec(); }

// --- dropped files ---

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!localPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = localPaths(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Only the first file counts.
  m_fileCommands->DropProjectFile(paths.front());
}

// --- closing ---

void Form1::Beenden1Click() { close(); }

bool Form1::FormClose() {
  if (m_closed) return true;
  if (!m_fileCommands->TakeOverEdits()) return false;
  m_editor->FreeProject(&m_editor->project);
  LoadSaveSettings(m_editor->settings, true, *this, settingsPath);
  m_library->FreeLibrary();
  m_closed = true;
  return true;
}

void Form1::closeEvent(QCloseEvent* event) {
  if (!FormClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// --- the small windows' commands ---

void Form1::AusrichtenVertikal1Click() {
  TAusrichtung* form = m_smallWindows->Ausrichtung;
  if (form == nullptr) return;
  form->show();
  form->raise();
}

void Form1::Eigenschaften4Click() {
  TPrjEigen* form = m_smallWindows->PrjEigen;
  if (m_editor->project == nullptr || form == nullptr) return;
  try {
    form->load(*m_editor->project, LatinFontFamilies());
    CentreOnWindow(*form, this);
    if (runDialog(*form) != QDialog::Accepted) return;
    form->apply(*m_editor);
  } catch (const std::exception&) {
    currentUiServices().messageBox("Fehler bei der Dialogbearbeitung!", "Fehler", MB_OK);
  }
}

void Form1::Blattnummerierung1Click() {
  if (m_blattIndex == nullptr) m_blattIndex = new TBlattIndex(*m_editor, this);
  if (m_editor->project == nullptr) return;
  EditorState::FillAnlageAuswahl(&m_blattIndex->anlagen(), m_editor->project->installations, false,
                                 m_editor->currentInstallation);
  m_blattIndex->FormShow();
  CentreOnWindow(*m_blattIndex, this);
  runDialog(*m_blattIndex);
}

void Form1::Info2Click() {
  // Made for this showing and gone afterwards, on every path.
  try {
    TInfo form(this);
    form.load(m_editor->project.get());
    CentreOnWindow(form, this);
    runDialog(form);
  } catch (const std::exception& error) {
    showEscapedException(currentUiServices(), error);
  }
}

void Form1::Info1Click() {
  try {
    TAboutBox form(this);
    LibraryDatabase& library = *m_library;
    form.load(
        library.databaseAvailable(),
        [&library]() -> std::optional<std::string> {
          if (!library.Sql("SHOW Version")) return std::nullopt;
          char** row = library.NextRow();
          if (row == nullptr || row[0] == nullptr) return std::nullopt;
          return std::string(row[0]);
        },
        library.productName());
    CentreOnWindow(form, this);
    runDialog(form);
  } catch (const std::exception& error) {
    showEscapedException(currentUiServices(), error);
  }
}

}  // namespace kd
