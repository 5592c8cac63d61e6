// The main window's file side: the file commands bound by name, dropped
// files, the save-as dialog the model asks for, the recent items, the error
// list and the closing sequence. The decisions are FileCommands'; this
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

int Form1::SaveProjectAs(bool asTemplate) {
  return m_fileCommands->SaveProjectAs(asTemplate);
}

void Form1::hideCurrentRecentFile() {
  if (QAction* item = action("Open1")) item->setVisible(false);
}

void Form1::showLoadErrors(const StringList& lines) {
  TErrliste* list = m_smallWindows->Errliste;
  if (list == nullptr || !list->load(lines)) return;
  CentreOnWindow(*list, this);
  runDialog(*list);
}

void Form1::setDialogRunner(DialogRunner runner) {
  m_dialogRunner = std::move(runner);
}

int Form1::runDialog(QDialog& dialog) {
  return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
}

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

}  // namespace kd
