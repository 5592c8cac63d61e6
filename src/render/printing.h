// Printing and picture export: put sheets onto other media through the sheet
// renderer. Printing draws a range of sheets, one per page, true to scale or
// fitted to the paper; picture export draws the current sheet into a bitmap
// at five times the screen resolution and saves it as BMP or JPEG.
//
// The print options come in as a PrintJobOptions record (the print dialog
// fills it); the printer comes in as a PrintDevice, so that the job logic
// runs against a PDF printer or a recording fake as well as a real one.
// Both commands fill their own render context and call the renderer once per
// sheet. Messages and the save dialog go through currentUiServices().
// Called by the main window's "Drucken" and "Bitmapexport" commands; knows no
// windows. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/canvas.h"

class QPrinter;

namespace kd {

class EditorState;
class SheetRenderer;
struct Anlagendefinition;

// The range mode of a print job (`PrintSelection`).
enum class PrintSelection : std::uint8_t {
  Alle = 1,    // every sheet
  Blatt = 2,   // the current sheet
  VonBis = 3,  // the sheets numbered Von to Bis
  AlleO = 4,   // the sheets of the open tabs
  Seit = 5,    // changed since a given date
  Change = 6,  // changed since the last print
};

// The options of one print job (`Druckdefinition`).
struct PrintJobOptions {
  // The installation whose sheets are considered; null = every installation.
  Anlagendefinition* installation = nullptr;
  PrintSelection selection = PrintSelection::Alle;
  // Sheet numbers as typed (Windows-1252): main number or main.sub.
  std::string von;
  std::string bis;
  // The reference date of PrintSelection::Seit.
  double date = 0.0;
  // "An Papiergröße anpassen": fit every page without asking.
  bool fitToPaper = false;
};

// The printer a job prints on: one document at a time, of one orientation.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual Canvas& canvas() = 0;
  // The job's title (Windows-1252).
  virtual void setTitle(const std::string& title) = 0;
  // The orientation of the next document begun.
  virtual void setPortrait(bool portrait) = 0;
  // False when the printer cannot be opened.
  virtual bool beginDoc() = 0;
  virtual void newPage() = 0;
  virtual void endDoc() = 0;
  // Called once when the job is over, whatever its outcome.
  virtual void endJob() {}
  // The file the printer writes (a PDF file, UTF-8), empty for a real printer.
  virtual std::string outputFile() const { return {}; }
  // The printer's resolution and printable area; pixelsPerInchX 0 when the
  // printer reports no resolution.
  virtual DeviceCaps caps() = 0;
};

// A PrintDevice on a QPrinter (a real printer or a PDF file). The printer
// must outlive the device. A printer that writes a file keeps one document
// for the whole job, turning the page for a new orientation: a second
// document would overwrite the pages already in the file.
class QtPrintDevice final : public PrintDevice {
 public:
  explicit QtPrintDevice(QPrinter& printer);
  ~QtPrintDevice() override;

  Canvas& canvas() override;
  void setTitle(const std::string& title) override;
  void setPortrait(bool portrait) override;
  bool beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void endJob() override;
  DeviceCaps caps() override;
  std::string outputFile() const override;

 private:
  bool writesFile() const;

  QPrinter& m_printer;
  bool m_endPending = false;
  std::unique_ptr<class PrinterCanvas> m_canvas;
};

// How a print job ended.
enum class PrintOutcome {
  Printed,  // at least one page; the last-print date was set
  NothingToPrint,
  Refused,       // a condition of the mode failed (no open tab, never printed)
  Cancelled,     // the paper-size question was cancelled
  PrinterError,  // no resolution, or the printer could not be opened
};

// Prints the sheets `options` choose on `device` (`Drucken1Click` after the
// dialog was confirmed). Nothing without a current project.
PrintOutcome printSheets(EditorState& editor, SheetRenderer& renderer, PrintDevice& device,
                         const PrintJobOptions& options);

// How a picture export ended.
enum class PictureExportOutcome { NoSheet, Cancelled, OutOfMemory, Saved, WriteFailed };

// Draws the current sheet into a bitmap and saves it as BMP or JPEG under a
// name asked through the save dialog (`Bitmapexport1Click`).
// `screenPixelsPerInch` is the screen's resolution (LOGPIXELSX).
PictureExportOutcome exportSheetPicture(EditorState& editor, SheetRenderer& renderer, int screenPixelsPerInch);

// The export bitmap's size for a sheet: the paper at five times the screen
// resolution, turned for landscape sheets.
struct PictureSize {
  int width = 0;
  int height = 0;
  float scale = 1.0F;
};
PictureSize pictureSizeFor(const Anlagendefinition& installation, bool portrait, int screenPixelsPerInch);

}  // namespace kd
