// Print jobs: which sheets, in which order, and the page set-up of each.
// Picture export lives in picture_export.cpp.
#include "render/printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text.h"
#include "render/device_math.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"

namespace kd {

QtPrintDevice::QtPrintDevice(QPrinter& printer)
    : m_printer(printer), m_canvas(std::make_unique<PrinterCanvas>(printer)) {}

QtPrintDevice::~QtPrintDevice() = default;

Canvas& QtPrintDevice::canvas() {
  return *m_canvas;
}

void QtPrintDevice::setTitle(const std::string& title) {
  m_printer.setDocName(fromCp1252(title));
}

void QtPrintDevice::setPortrait(bool portrait) {
  m_canvas->setOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

bool QtPrintDevice::writesFile() const {
  return !m_printer.outputFileName().isEmpty();
}

std::string QtPrintDevice::outputFile() const {
  return (m_file.isEmpty() ? m_printer.outputFileName() : m_file).toStdString();
}

bool QtPrintDevice::beginTemporaryFile() {
  const QString file = m_printer.outputFileName();
  // The file itself must be writable, not only its folder: a folder, a
  // named pipe, a device or a write-protected file in its place fails the
  // job as it would fail there (the rename would have put the PDF file in
  // the pipe's or device's place).
  if (!unwritableReason(file.toStdString()).empty()) return false;
  // A link stays a link: the file it points to is replaced.
  const std::string path = followLinks(file.toStdString());
  const QString place = QString::fromStdString(path);
  std::string temporary = path + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return false;
  // The finished file gets the mode of the file it replaces, or the one a
  // new file would get.
  struct stat existing {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(descriptor, mode);
  ::close(descriptor);
  m_file = file;
  m_place = place;
  m_temporaryFile = QString::fromStdString(temporary);
  m_printer.setOutputFileName(m_temporaryFile);
  return true;
}

namespace {

// Why a PDF file that ought to be complete is not: empty when it ends with
// its end-of-file mark. The PDF writer drops failed writes without telling;
// a byte appended now meets the same refusal and gives its reason.
std::string unfinishedPdfReason(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (descriptor < 0) return lastSystemErrorText();
  struct stat status {};
  std::string tail(64, '\0');
  ssize_t got = 0;
  if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
    const off_t from = std::max<off_t>(0, status.st_size - static_cast<off_t>(tail.size()));
    got = ::pread(descriptor, tail.data(), tail.size(), from);
  }
  tail.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
  std::string reason;
  if (tail.size() < 5 || tail.compare(tail.size() - 5, 5, "%%EOF") != 0) {
    if (::write(descriptor, "\n", 1) == 1) {
      (void)::ftruncate(descriptor, status.st_size);
      reason = systemErrorText(EIO);
    } else {
      reason = lastSystemErrorText();
    }
  }
  ::close(descriptor);
  return reason;
}

}  // namespace

bool QtPrintDevice::endTemporaryFile(bool keep) {
  if (m_temporaryFile.isEmpty()) return true;
  m_printer.setOutputFileName(m_file);
  const std::string temporary = m_temporaryFile.toStdString();
  bool written = true;
  if (keep) {
    m_failure = unfinishedPdfReason(temporary);
    if (m_failure.empty() && ::rename(temporary.c_str(), m_place.toStdString().c_str()) != 0) {
      m_failure = lastSystemErrorText();
    }
    written = m_failure.empty();
  }
  if (!keep || !written) ::unlink(temporary.c_str());
  m_file.clear();
  m_place.clear();
  m_temporaryFile.clear();
  return written;
}

bool QtPrintDevice::beginDoc() {
  if (m_endPending && m_canvas->printing()) {
    m_endPending = false;
    m_canvas->newPageWhenDrawn();  // in the orientation just set
    return true;
  }
  m_endPending = false;
  if (writesFile() && !beginTemporaryFile()) return false;
  if (m_canvas->beginDoc()) return true;
  endTemporaryFile(false);
  return false;
}

void QtPrintDevice::newPage() {
  m_canvas->newPage();
}

void QtPrintDevice::endDoc() {
  m_hasPages = true;
  if (writesFile()) {
    m_endPending = true;
    return;
  }
  m_canvas->endDoc();
}

void QtPrintDevice::discardDoc() {
  if (writesFile()) {
    // A page turned for this document is not drawn, and so not turned; the
    // file is dropped at the job's end unless earlier documents gave it pages.
    m_endPending = true;
    return;
  }
  // The printer is told not to print what it was given so far.
  m_printer.abort();
  m_canvas->endDoc();
}

bool QtPrintDevice::endJob() {
  m_endPending = false;
  m_failure.clear();
  m_canvas->endDoc();
  const bool written = endTemporaryFile(m_hasPages);
  m_hasPages = false;
  return written;
}

int QtPrintDevice::copies() const {
  return m_printer.supportsMultipleCopies() ? 1 : std::max(1, m_printer.copyCount());
}

bool QtPrintDevice::collateCopies() const {
  return m_printer.collateCopies();
}

bool QtPrintDevice::lastPageFirst() const {
  return m_printer.pageOrder() == QPrinter::LastPageFirst;
}

DeviceCaps QtPrintDevice::caps() {
  return m_canvas->deviceCaps();
}

namespace {

constexpr const char* kNotice = "Hinweis!";
constexpr const char* kNothingPrintedText =
    "Es gab keine Blätter die den Vorgaben entsprochen hätten.\nEs wurde nichts gedruckt!";

struct SheetToPrint {
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

// A sheet counts as changed on the date of its last change, or of its
// creation while it was never changed.
double lastChange(const Blattdefinition& sheet) {
  return std::trunc(sheet.changedDate) == 0.0 ? sheet.createdDate : sheet.changedDate;
}

void collectFromInstallation(Anlagendefinition* installation, const PrintJobOptions& options, std::uint32_t von,
                             std::uint32_t bis, double referenceDate, std::vector<SheetToPrint>& out) {
  bool inRun = false;
  for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
    switch (options.selection) {
      case PrintSelection::VonBis:
        // The run starts at the first sheet not below Von and ends at the
        // first sheet above Bis.
        if (!inRun && sheet->number < von) continue;
        inRun = true;
        if (sheet->number > bis) return;
        break;
      case PrintSelection::Seit:
      case PrintSelection::Change:
        if (lastChange(*sheet) < referenceDate) continue;
        break;
      default:
        break;
    }
    out.push_back({installation, sheet});
  }
}

std::vector<SheetToPrint> collectSheets(const EditorState& editor, const PrintJobOptions& options, std::uint32_t von,
                                        std::uint32_t bis, double referenceDate) {
  std::vector<SheetToPrint> sheets;
  switch (options.selection) {
    case PrintSelection::Blatt:
      if (editor.currentSheet != nullptr && editor.currentInstallation != nullptr)
        sheets.push_back({editor.currentInstallation, editor.currentSheet});
      return sheets;
    case PrintSelection::AlleO: {
      // Tab order, once per tab; editing tabs name their editing
      // installation and so only count without a chosen installation.
      const int count = editor.Tab != nullptr ? editor.Tab->TabCount() : 0;
      for (int index = 0; index < count; ++index) {
        const Ansichtsdefinition* view = editor.Tab->TabView(index);
        if (view == nullptr || view->sheet == nullptr || view->installation == nullptr) continue;
        if (options.installation != nullptr && view->installation != options.installation) continue;
        sheets.push_back({view->installation, view->sheet});
      }
      return sheets;
    }
    default:
      break;
  }
  if (options.installation != nullptr) {
    collectFromInstallation(options.installation, options, von, bis, referenceDate, sheets);
  } else {
    for (Anlagendefinition* installation = editor.project->installations; installation != nullptr;
         installation = installation->next) {
      collectFromInstallation(installation, options, von, bis, referenceDate, sheets);
    }
  }
  return sheets;
}

// The pages in the order the printer set-up asks for, with the copies the
// printer does not make itself.
std::vector<SheetToPrint> withCopies(std::vector<SheetToPrint> sheets, const PrintDevice& device) {
  if (device.lastPageFirst()) std::reverse(sheets.begin(), sheets.end());
  const int copies = device.copies();
  if (copies <= 1) return sheets;
  std::vector<SheetToPrint> pages;
  pages.reserve(sheets.size() * static_cast<std::size_t>(copies));
  if (device.collateCopies()) {
    for (int copy = 0; copy < copies; ++copy) pages.insert(pages.end(), sheets.begin(), sheets.end());
  } else {
    for (const SheetToPrint& sheet : sheets) pages.insert(pages.end(), static_cast<std::size_t>(copies), sheet);
  }
  return pages;
}

// One print job from its first document to its end.
class PrintJob {
 public:
  PrintJob(SheetRenderer& renderer, PrintDevice& device, const PrintJobOptions& options, RenderContext& context)
      : m_renderer(renderer), m_device(device), m_options(options), m_context(context) {}

  // Prints one sheet; false stops the job with `outcome` set.
  bool print(const SheetToPrint& item);
  // Ends the current document; one without a page leaves no output.
  void finish() {
    if (m_docOpen) {
      if (m_docHasPage) {
        m_device.endDoc();
      } else {
        m_device.discardDoc();
      }
    }
    m_docOpen = false;
  }
  int pages() const { return m_pages; }
  PrintOutcome outcome() const { return m_outcome; }

 private:
  bool beginDocument(bool portrait);
  bool setUpPage(Anlagendefinition& installation);
  bool fitToPaper();

  SheetRenderer& m_renderer;
  PrintDevice& m_device;
  const PrintJobOptions& m_options;
  RenderContext& m_context;
  PrintOutcome m_outcome = PrintOutcome::Printed;

  bool m_docOpen = false;
  bool m_docHasPage = false;
  bool m_portraitDoc = false;
  bool m_needsSetup = true;
  Anlagendefinition* m_setupFor = nullptr;
  int m_pages = 0;
  int m_fitAnswer = 0;  // the paper-size answer of this job, 0 = not asked yet

  DeviceCaps m_caps;
  int m_printableWidth = 0;  // tenths of a millimetre
  int m_printableHeight = 0;
  double m_scale = 0.0;  // device pixels per tenth of a millimetre
  int m_width = 0, m_height = 0, m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
};

bool PrintJob::beginDocument(bool portrait) {
  finish();
  m_device.setPortrait(portrait);
  if (!m_device.beginDoc()) {
    // A printer that writes a file names it: a wrong folder is the usual cause.
    const std::string text = "Der Drucker konnte nicht geöffnet werden!";
    const std::string file = m_device.outputFile();
    currentUiServices().messageBox(file.empty() ? text : fileErrorMessage(text, file, unwritableReason(file)),
                                   "Fehler!", MB_OK);
    m_outcome = PrintOutcome::PrinterError;
    return false;
  }
  m_docOpen = true;
  m_docHasPage = false;
  m_portraitDoc = portrait;
  m_needsSetup = true;
  m_caps = m_device.caps();
  if (m_caps.pixelsPerInchX == 0) {
    currentUiServices().messageBox("Die Auflösung des Druckers konnte nicht ermittelt werden!", "Fehler!", MB_OK);
    finish();
    m_outcome = PrintOutcome::PrinterError;
    return false;
  }
  const double ppi = m_caps.pixelsPerInchX;
  m_printableHeight = static_cast<int>(std::trunc(m_caps.vertRes / ppi * 254.0));
  m_printableWidth = static_cast<int>(std::trunc(m_caps.horzRes / ppi * 254.0));
  return true;
}

// The paper-size question, asked once per job unless the option answers it.
bool PrintJob::fitToPaper() {
  if (m_options.fitToPaper) return true;
  if (m_fitAnswer == 0) {
    if (m_width > m_printableWidth || m_height > m_printableHeight) {
      m_fitAnswer = currentUiServices().messageBox(
          "Das Papierformat des Druckers ist zu klein für für das zu druckende Format!\n"
          "Soll der Ausdruck auf dieses Format verkleinert werden?",
          "Achtung", MB_YESNOCANCEL | MB_ICONQUESTION);
    } else {
      return false;  // fits: not asked, and not kept for later installations
    }
  }
  return m_fitAnswer == IDYES;
}

bool PrintJob::setUpPage(Anlagendefinition& installation) {
  m_scale = m_caps.pixelsPerInchX * (1.0 / 254.0);
  m_top = installation.marginTop;
  m_bottom = installation.marginBottom;
  m_left = installation.marginLeft;
  m_right = installation.marginRight;
  // Held to the int range: a damaged file's paper sizes and margins may be anything.
  m_width = clampToInt(static_cast<long long>(installation.paperWidth) - m_left - m_right);
  m_height = clampToInt(static_cast<long long>(installation.paperHeight) - m_top - m_bottom);
  if (!m_portraitDoc) {
    const int top = m_top, bottom = m_bottom, left = m_left, right = m_right;
    m_top = left;
    m_left = bottom;
    m_bottom = right;
    m_right = top;
    std::swap(m_width, m_height);
  }
  m_context.anlage = &installation;
  const bool fit = fitToPaper();
  if (m_fitAnswer == IDCANCEL) {
    finish();
    m_outcome = PrintOutcome::Cancelled;
    return false;
  }
  if (fit) {
    const double fullHeight = wide(m_height) + m_top + m_bottom;
    const double fullWidth = wide(m_width) + m_left + m_right;
    if (fullHeight > 0 && fullWidth > 0) {
      m_scale = std::min(m_caps.vertRes / fullHeight, m_caps.horzRes / fullWidth);
    }
  }
  m_setupFor = &installation;
  m_needsSetup = false;
  return true;
}

bool PrintJob::print(const SheetToPrint& item) {
  const bool portrait = item.sheet->isPortrait();
  if (!m_docOpen || portrait != m_portraitDoc) {
    if (!beginDocument(portrait)) return false;
  }
  if (m_needsSetup || item.installation != m_setupFor) {
    if (!setUpPage(*item.installation)) return false;
  }
  // The paper's corner lies on the physical corner of the sheet of paper; a
  // frame that would begin in the unprintable border moves into the
  // printable area.
  const int offTop = static_cast<int>(std::trunc(m_top * m_scale));
  const int offLeft = static_cast<int>(std::trunc(m_left * m_scale));
  m_context.originY = offTop < m_caps.physicalOffsetY ? -offTop : -m_caps.physicalOffsetY;
  m_context.originX = offLeft < m_caps.physicalOffsetX ? -offLeft : -m_caps.physicalOffsetX;
  m_context.scale = static_cast<float>(m_scale);
  if (m_docHasPage) m_device.newPage();
  m_docHasPage = true;
  m_context.sheet = item.sheet;
  m_renderer.RenderSheet(&m_context);
  ++m_pages;
  return true;
}

// The mode's own precondition; false (after its message) refuses the job.
bool modeAllowsPrinting(const EditorState& editor, const PrintJobOptions& options) {
  if (options.selection == PrintSelection::AlleO && (editor.Tab == nullptr || editor.Tab->TabCount() == 0)) {
    currentUiServices().messageBox("Es ist kein Blatt geöffnet!", kNotice, MB_OK);
    return false;
  }
  if (options.selection == PrintSelection::Change && editor.project->printedDate == 0.0) {
    currentUiServices().messageBox(
        "Es wurden noch keine Blätter des Projektes gedruckt\n"
        "oder das Projekt wurde nach dem Drucken NICHT abgespeichert!\n"
        "Diese Funktion ist nicht möglich!",
        kNotice, MB_OK);
    return false;
  }
  return true;
}

}  // namespace

PrintOutcome printSheets(EditorState& editor, SheetRenderer& renderer, PrintDevice& device,
                         const PrintJobOptions& options) {
  Projektdefinition* project = editor.project.get();
  if (project == nullptr) return PrintOutcome::Refused;
  RenderContext context;
  InitRenderContext(&context, &device.canvas(), nullptr, nullptr, project);
  double referenceDate = project->printedDate;
  device.setTitle("Kordala " + std::string(project->name, strnlen(project->name, sizeof project->name)));

  std::uint32_t von = 0;
  std::uint32_t bis = 0;
  if (options.selection == PrintSelection::VonBis) {
    const std::optional<std::uint32_t> first = ParseBlattNummer(options.von.c_str());
    const std::optional<std::uint32_t> last = ParseBlattNummer(options.bis.c_str());
    // A bound that is no sheet number selects no sheet.
    if (!first || !last) {
      currentUiServices().messageBox(kNothingPrintedText, kNotice, MB_OK);
      return PrintOutcome::NothingToPrint;
    }
    von = *first;
    bis = *last;
    if (von > bis) std::swap(von, bis);
  }
  if (options.selection == PrintSelection::Seit) referenceDate = options.date;
  if (!modeAllowsPrinting(editor, options)) return PrintOutcome::Refused;

  PrintJob job(renderer, device, options, context);
  std::vector<SheetToPrint> sheets = collectSheets(editor, options, von, bis, referenceDate);
  const bool walksSheetLists = options.selection != PrintSelection::Blatt && options.selection != PrintSelection::AlleO;
  // Drawing a list sheet makes the follow-on sheets its list needs right
  // behind it: they go into the job next, as the sheet list now has them, so
  // that the job holds the whole list.
  const auto takeSheetsMadeBehind = [&](std::size_t index, const Blattdefinition* followedBy) {
    const SheetToPrint& item = sheets[index];
    std::vector<SheetToPrint> made;
    for (Blattdefinition* sheet = item.sheet->next; sheet != nullptr && sheet != followedBy; sheet = sheet->next) {
      if (options.selection == PrintSelection::VonBis && sheet->number > bis) break;
      const bool bySince = options.selection == PrintSelection::Seit || options.selection == PrintSelection::Change;
      if (bySince && lastChange(*sheet) < referenceDate) continue;
      made.push_back({item.installation, sheet});
    }
    sheets.insert(sheets.begin() + static_cast<std::ptrdiff_t>(index) + 1, made.begin(), made.end());
  };
  // Pages turned round or each repeated at once must all be known before
  // the first is printed: each "Auto+" sheet (only those make sheets) is
  // drawn once where nothing is seen first, so that its list makes its sheets.
  const bool inListOrder = !device.lastPageFirst() && (device.copies() <= 1 || device.collateCopies());
  if (walksSheetLists && !inListOrder) {
    QImage scratch(8, 8, QImage::Format_RGB32);
    QtCanvas canvas(&scratch, CanvasRole::Other, 96);
    for (std::size_t index = 0; index < sheets.size(); ++index) {
      if ((sheets[index].sheet->flags & SheetFlag::AutoContinue) == 0) continue;
      const Blattdefinition* followedBy = sheets[index].sheet->next;
      RenderContext rehearsal;
      InitRenderContext(&rehearsal, &canvas, sheets[index].sheet, sheets[index].installation, project);
      rehearsal.scale = 1.0F;
      renderer.RenderSheet(&rehearsal);
      takeSheetsMadeBehind(index, followedBy);
    }
  }
  if (walksSheetLists && inListOrder) {
    for (std::size_t index = 0; index < sheets.size(); ++index) {
      const Blattdefinition* followedBy = sheets[index].sheet->next;
      if (!job.print(sheets[index])) {
        device.endJob();
        return job.outcome();
      }
      takeSheetsMadeBehind(index, followedBy);
    }
    for (int copy = 1; copy < device.copies(); ++copy) {
      for (const SheetToPrint& item : sheets) {
        if (!job.print(item)) {
          device.endJob();
          return job.outcome();
        }
      }
    }
  } else {
    for (const SheetToPrint& item : withCopies(std::move(sheets), device)) {
      if (!job.print(item)) {
        device.endJob();
        return job.outcome();
      }
    }
  }
  job.finish();
  if (!device.endJob()) {
    // The pages are lost (a full disk): the job did not print, and says so.
    currentUiServices().messageBox(
        fileErrorMessage("Die PDF-Datei konnte nicht geschrieben werden!", device.outputFile(), device.failureReason()),
        "Fehler!", MB_OK);
    return PrintOutcome::PrinterError;
  }
  if (job.pages() == 0) {
    currentUiServices().messageBox(kNothingPrintedText, kNotice, MB_OK);
    return PrintOutcome::NothingToPrint;
  }
  project->printedDate = dateOnly(currentClock().now());
  if (editor.undoHistory != nullptr) editor.undoHistory->MarkModified();
  return PrintOutcome::Printed;
}

}  // namespace kd
