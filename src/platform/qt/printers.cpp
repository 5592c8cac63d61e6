#include "platform/qt/printers.h"

#include <QPrintDialog>
#include <QPrinterInfo>

#include "platform/qt/qt_text.h"

namespace kd {

QtPrinters::QtPrinters() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinters::~QtPrinters() = default;

std::vector<std::string> QtPrinters::names() const {
  std::vector<std::string> list;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) list.push_back(toCp1252(name));
  return list;
}

int QtPrinters::index() const {
  if (m_printer->outputFormat() != QPrinter::NativeFormat || !m_printer->outputFileName().isEmpty()) return -1;
  const QStringList list = QPrinterInfo::availablePrinterNames();
  return static_cast<int>(list.indexOf(m_printer->printerName()));
}

void QtPrinters::setIndex(int index) {
  const QStringList list = QPrinterInfo::availablePrinterNames();
  if (index < 0 || index >= list.size()) return;
  if (index == this->index()) return;  // keeps the set-up of that printer
  m_printer->setOutputFileName(QString());
  m_printer->setOutputFormat(QPrinter::NativeFormat);
  m_printer->setPrinterName(list.at(index));
}

bool QtPrinters::runSetup(QWidget* parent) {
  QPrintDialog dialog(m_printer.get(), parent);
  dialog.setWindowTitle(QStringLiteral("Druckereinstellung"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kd
