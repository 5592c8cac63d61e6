#include "platform/qt/printers.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// Keeps a widget of the platform's dialog hidden: the dialog shows its page
// range whatever its options say, once again each time its settings fold out.
class KeepHidden : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) static_cast<QWidget*>(watched)->hide();
    return false;
  }
};

}  // namespace

QtPrinters::QtPrinters() = default;

QPrinter& QtPrinters::made() const {
  if (m_printer == nullptr) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_printer;
}

QtPrinters::~QtPrinters() = default;

std::vector<std::string> QtPrinters::names() const {
  noteFile();
  std::vector<std::string> list;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) list.push_back(toCp1252(name));
  std::string target = kPdfTarget;
  if (!m_pdfFile.isEmpty()) target += " (" + toCp1252(QFileInfo(m_pdfFile).fileName()) + ")";
  list.push_back(target);
  return list;
}

void QtPrinters::noteFile() const {
  if (!made().outputFileName().isEmpty()) m_pdfFile = made().outputFileName();
}

int QtPrinters::index() const {
  const QStringList list = QPrinterInfo::availablePrinterNames();
  // A printer writing a file, or Qt's PDF writer where the system has no
  // printer, is the PDF entry after the system's printers.
  if (made().outputFormat() != QPrinter::NativeFormat || !made().outputFileName().isEmpty())
    return static_cast<int>(list.size());
  return static_cast<int>(list.indexOf(made().printerName()));
}

void QtPrinters::setIndex(int index) {
  const QStringList list = QPrinterInfo::availablePrinterNames();
  if (index < 0 || index > list.size()) return;
  if (index == this->index()) return;  // keeps the set-up of that printer
  noteFile();
  if (index == list.size()) {
    made().setOutputFormat(QPrinter::PdfFormat);
    made().setOutputFileName(m_pdfFile);
    return;
  }
  made().setOutputFileName(QString());
  made().setOutputFormat(QPrinter::NativeFormat);
  made().setPrinterName(list.at(index));
}

void QtPrinters::forgetOutputFile() {
  m_pdfFile.clear();
  const QPrinter& old = made();
  if (old.outputFormat() != QPrinter::PdfFormat) return;
  // Qt's PDF writer keeps a failed write for good: every later file it
  // writes stays empty. The next job gets a new printer, set up as this one.
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(QPrinter::PdfFormat);
  fresh->setResolution(old.resolution());
  fresh->setPageLayout(old.pageLayout());
  fresh->setFullPage(old.fullPage());
  fresh->setCopyCount(old.copyCount());
  fresh->setCollateCopies(old.collateCopies());
  fresh->setPageOrder(old.pageOrder());
  fresh->setColorMode(old.colorMode());
  fresh->setDuplex(old.duplex());
  fresh->setDocName(old.docName());
  fresh->setCreator(old.creator());
  m_printer = std::move(fresh);
}

bool QtPrinters::runSetup(QWidget* parent) {
  QPrintDialog dialog(&made(), parent);
  dialog.setWindowTitle(QStringLiteral("Druckereinstellung"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  // Which sheets are printed is the print dialog's choice ("Blätter" from,
  // to); a page range chosen here would be left unused without a word.
  KeepHidden keepHidden;
  if (auto* range = dialog.findChild<QGroupBox*>(QStringLiteral("gbPrintRange"))) {
    range->hide();
    range->installEventFilter(&keepHidden);
  }
  // The set-up only chooses the printer and its settings; printing starts
  // in the print dialog. Its confirm button is named so ("Drucken" there).
  for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
    if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok)) confirm->setText(QStringLiteral("OK"));
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kd
