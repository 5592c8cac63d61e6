// The program's printer object and the system's printers behind one small
// interface (the class library's `Printer()`: the printer list, the index
// of the current printer, the printer set-up dialog), so that the print
// command and its dialog run against a recording fake in tests.
//
// The Qt side keeps one QPrinter for the program's whole run: the printer
// chosen for a job stays the program's printer for later jobs (a program
// cannot make it the system's default printer). Its list always ends with
// the PDF file target, also where the system has no printer: "PDF-Datei",
// followed by the chosen file's name in brackets once one is chosen (by
// the set-up dialog, or by the print command when it asks for one).
// Printer names are Windows-1252 bytes, as the choice lists show them.
//
// Owned by the main window; the QPrinter it hands out lives as long as it
// does. User-interface thread only.
#pragma once

#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kd {

class Printers {
 public:
  virtual ~Printers() = default;
  // The printers' names in the system's order (the Qt side: then the PDF
  // file target).
  virtual std::vector<std::string> names() const = 0;
  // The position of the current printer in names(); -1 when it is none of
  // them.
  virtual int index() const = 0;
  // Makes the printer at `index` of names() the current one; an index
  // outside the list keeps the printer as it was set up.
  virtual void setIndex(int index) = 0;
  // The printer set-up dialog on the current printer; true on OK.
  virtual bool runSetup(QWidget* parent) = 0;
  // The printer object the print job draws on; null when there is none.
  virtual QPrinter* printer() = 0;
  // Forgets the file the PDF target writes (one that could not be written):
  // the next job asks for a file again, on a new printer object with the
  // same set-up. The printer() of before must no longer be in use.
  virtual void forgetOutputFile() {}
};

// The system's printers through Qt PrintSupport.
class QtPrinters final : public Printers {
 public:
  QtPrinters();
  ~QtPrinters() override;

  std::vector<std::string> names() const override;
  int index() const override;
  void setIndex(int index) override;
  bool runSetup(QWidget* parent) override;
  QPrinter* printer() override { return &made(); }
  void forgetOutputFile() override;

  // The entry of the PDF file target (without a file chosen yet).
  static constexpr const char* kPdfTarget = "PDF-Datei";

 private:
  // The file the printer writes when it writes one; kept while a system
  // printer is chosen, so choosing the PDF entry again finds it.
  void noteFile() const;
  // The printer object, made on first use: making it loads the system's
  // print support, which the program's start need not wait for.
  QPrinter& made() const;

  mutable std::unique_ptr<QPrinter> m_printer;
  mutable QString m_pdfFile;
};

}  // namespace kd
