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

#include <QString>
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
  // Ends a document in which no page was drawn. It leaves no output: nothing
  // goes to the printer, and a file gets no page of it.
  virtual void discardDoc() { endDoc(); }
  // Called once when the job is over, whatever its outcome. False when what
  // the job gave the printer did not arrive whole (a file that could not be
  // written to its end); failureReason says why.
  virtual bool endJob() { return true; }
  virtual std::string failureReason() const { return {}; }
  // The copies the job itself has to make: 1 where the printer makes the
  // copies the printer set-up asked for.
  virtual int copies() const { return 1; }
  // True: the job's copies are whole sets, one after the other; false: each
  // page is repeated before the next one.
  virtual bool collateCopies() const { return true; }
  // The printer set-up asked for the last page first.
  virtual bool lastPageFirst() const { return false; }
  // The file the printer writes (a PDF file, UTF-8), empty for a real printer.
  virtual std::string outputFile() const { return {}; }
  // The printer's resolution and printable area; pixelsPerInchX 0 when the
  // printer reports no resolution.
  virtual DeviceCaps caps() = 0;
};

// A PrintDevice on a QPrinter (a real printer or a PDF file). The printer
// must outlive the device. A printer that writes a file keeps one document
// for the whole job, turning the page for a new orientation: a second
// document would overwrite the pages already in the file. The file is
// written beside its place under a temporary name and moved into place when
// the job ends with pages; a job without any leaves no file and an existing
// one as it was.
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
  void discardDoc() override;
  bool endJob() override;
  std::string failureReason() const override { return m_failure; }
  int copies() const override;
  bool collateCopies() const override;
  bool lastPageFirst() const override;
  DeviceCaps caps() override;
  std::string outputFile() const override;

 private:
  bool writesFile() const;
  // Points the printer at a new temporary file beside the file it is to
  // write; false when that file cannot be written.
  bool beginTemporaryFile();
  // Points the printer back at its file; the temporary file becomes that
  // file when `keep` and it was written to its end, else it is removed.
  // False when a kept file was not written whole or not moved into place.
  bool endTemporaryFile(bool keep);

  QPrinter& m_printer;
  bool m_endPending = false;
  // A document with pages was ended in this job.
  bool m_hasPages = false;
  QString m_file;           // the file the job writes, while it writes a temporary one
  QString m_place;          // where that file lies, behind a link
  QString m_temporaryFile;  // where the pages go meanwhile
  std::string m_failure;    // why the last job's file was not written
  std::unique_ptr<class PrinterCanvas> m_canvas;
};

// How a print job ended.
enum class PrintOutcome {
  Printed,  // at least one page; the last-print date was set
  NothingToPrint,
  Refused,       // a condition of the mode failed (no open tab, never printed)
  Cancelled,     // the paper-size question was cancelled
  PrinterError,  // no resolution, the printer could not be opened, or its file not written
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
