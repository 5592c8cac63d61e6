// The window's own dialogs: printing, the options, the project's and the
// program's small windows ("Eigenschaften" and "Info" of the project, "Info"
// of the help menu, the alignment window, the renumbering dialog) and the
// closing command. The forms decide (small_windows.h, dialogs/); this shows
// them through the window's dialog runner and hands their answers on.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <exception>

#include "controls/table/icon_tab.h"
#include "dialogs/options_dialog.h"
#include "dialogs/print_dialog.h"
#include "library/library_database.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/sheet_numbering_dialog.h"
#include "mainwindow/windows/small_windows.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"
#include "platform/qt/printers.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"

namespace kd {

namespace {

// The file a job on the PDF target writes. Without one chosen yet, it is
// asked for. An existing one, kept from an earlier job, is not written over
// without the question the save dialogs ask; "Nein" asks for another file.
// A file the printer set-up of this job confirmed was asked about there.
// False: nothing is to be printed.
bool choosePdfFile(QPrinter& printer, const QString& confirmedInSetup) {
  const QString kept = printer.outputFileName();
  if (!kept.isEmpty()) {
    if (kept == confirmedInSetup || !QFileInfo::exists(kept)) return true;
    const std::string question =
        "Die Datei " + toUtf8(QDir::toNativeSeparators(kept)) + " existiert bereits.\nSoll sie überschrieben werden?";
    if (currentUiServices().messageBox(question, "Achtung", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
      return true;
  }
  FileDialogRequest request;
  request.filter = "PDF Dateien|*.pdf";
  request.defaultExtension = "pdf";
  request.fileName = toUtf8(kept);
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen || chosen->path.empty()) return false;
  printer.setOutputFileName(QString::fromUtf8(chosen->path.c_str()));
  return true;
}

}  // namespace

WindowCommands::WindowCommands(Form1& window) : WindowFeature(window) {
  // A PDF file a table could not write is not kept for the next job, as
  // after the sheets' print.
  TIconTab::setProgramPrintDevice([this] { return tablePrintDevice(); },
                                  [this] {
                                    QPrinter* printer = m_window.printers().printer();
                                    if (printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat)
                                      m_window.printers().forgetOutputFile();
                                  });
}

WindowCommands::~WindowCommands() {
  TIconTab::setProgramPrintDevice(nullptr);
}

std::unique_ptr<PrintDevice> WindowCommands::tablePrintDevice() {
  QPrinter* printer = m_window.printers().printer();
  if (printer == nullptr) return nullptr;
  if (printer->outputFormat() == QPrinter::PdfFormat && !choosePdfFile(*printer, QString())) return nullptr;
  return std::make_unique<QtPrintDevice>(*printer);
}

void WindowCommands::Drucken1Click() {
  if (m_printForm == nullptr) m_printForm = new TForm3(m_window.printers(), &m_window);
  const std::optional<Druckdefinition> definition =
      RunPrintDialog(m_window.editor(), m_window.dialogHost(), *m_printForm);
  QPrinter* printer = m_window.printers().printer();
  if (!definition || printer == nullptr) return;
  // The chosen printer stays the program's printer for later jobs.
  m_window.printers().setIndex(definition->printer);
  if (printer->outputFormat() == QPrinter::PdfFormat && !choosePdfFile(*printer, m_printForm->setupFile())) return;
  const bool pdf = printer->outputFormat() == QPrinter::PdfFormat;
  PrintOutcome outcome = PrintOutcome::Printed;
  {
    QtPrintDevice device(*printer);
    outcome = printSheets(m_window.editor(), m_window.renderer(), device, definition->job);
  }
  // A PDF file that could not be written (a missing or read-only folder, a full disk) is not kept for the next
  // job, which would otherwise fail at the same file without asking.
  if (outcome == PrintOutcome::PrinterError && pdf) m_window.printers().forgetOutputFile();
}

void WindowCommands::Option1Click() {
  TForm4* form = m_window.smallWindows().Form4;
  if (form == nullptr) return;
  kd::Option1Click(m_window.editor(), m_window.dialogHost(), *form, installedFontFaceNames());
}

void WindowCommands::Beenden1Click() {
  m_window.close();
}

// --- the small windows' commands ---

void WindowCommands::AusrichtenVertikal1Click() {
  TAusrichtung* form = m_window.smallWindows().Ausrichtung;
  if (form == nullptr) return;
  form->show();
  form->raise();
  form->activateWindow();
}

void WindowCommands::Eigenschaften4Click() {
  TPrjEigen* form = m_window.smallWindows().PrjEigen;
  if (m_window.editor().project == nullptr || form == nullptr) return;
  try {
    form->load(*m_window.editor().project, installedFontFaceNames());
    CentreOnWindow(*form, &m_window);
    if (m_window.runDialog(*form) != QDialog::Accepted) return;
    form->apply(m_window.editor());
  } catch (const std::exception&) {
    currentUiServices().messageBox("Fehler bei der Dialogbearbeitung!", "Fehler", MB_OK);
  }
}

void WindowCommands::Blattnummerierung1Click() {
  if (m_blattIndex == nullptr) m_blattIndex = new TBlattIndex(m_window.editor(), &m_window);
  if (m_window.editor().project == nullptr) return;
  EditorState::FillAnlageAuswahl(&m_blattIndex->anlagen(), m_window.editor().project->installations, false,
                                 m_window.editor().currentInstallation);
  m_blattIndex->FormShow();
  CentreOnWindow(*m_blattIndex, &m_window);
  m_window.runDialog(*m_blattIndex);
}

void WindowCommands::Info2Click() {
  // Made for this showing and gone afterwards, on every path.
  try {
    TInfo form(&m_window);
    form.load(m_window.editor().project.get());
    CentreOnWindow(form, &m_window);
    m_window.runDialog(form);
  } catch (const std::exception& error) {
    showEscapedException(currentUiServices(), error);
  }
}

void WindowCommands::Info1Click() {
  try {
    TAboutBox form(&m_window);
    LibraryDatabase& library = m_window.library();
    form.load(
        library.databaseAvailable(),
        [&library]() -> std::optional<std::string> {
          if (!library.Sql("SHOW Version")) return std::nullopt;
          char** row = library.NextRow();
          if (row == nullptr || row[0] == nullptr) return std::nullopt;
          return std::string(row[0]);
        },
        library.productName());
    CentreOnWindow(form, &m_window);
    m_window.runDialog(form);
  } catch (const std::exception& error) {
    showEscapedException(currentUiServices(), error);
  }
}

}  // namespace kd
