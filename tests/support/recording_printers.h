// A printers double: a fixed list of fake printer names, the current
// index, every index the program chose and every set-up dialog run
// recorded, the set-up's answer scripted. Its printer object writes a PDF
// file (set `pdfPath`), so a test counts the pages a job printed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QPrinter>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/printers.h"

namespace kd::test {

// The pages of a PDF file a print job wrote (-1: the file cannot be read).
inline int pdfPageCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  int pages = 0;
  for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
    if (bytes.mid(at, 12) != "/Type /Pages") ++pages;
  }
  return pages;
}

class RecordingPrinters final : public Printers {
 public:
  explicit RecordingPrinters(std::vector<std::string> printerNames, int current = 0)
      : m_names(std::move(printerNames)), m_current(current) {}

  std::vector<std::string> names() const override { return m_names; }
  int index() const override { return m_current; }
  void setIndex(int index) override {
    chosen.push_back(index);
    if (index >= 0 && index < static_cast<int>(m_names.size())) m_current = index;
  }
  bool runSetup(QWidget* /*parent*/) override {
    ++setupRuns;
    if (setupAnswer) m_current = setupIndex;
    if (setupAnswer && !setupNames.empty()) m_names = setupNames;
    return setupAnswer;
  }
  QPrinter* printer() override {
    if (!hasPrinter) return nullptr;
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdfPath);
    return m_printer.get();
  }

  // Every setIndex() call, in order.
  std::vector<int> chosen;
  int setupRuns = 0;
  bool setupAnswer = false;             // the set-up dialog's OK
  int setupIndex = 0;                   // the printer the set-up leaves current on OK
  std::vector<std::string> setupNames;  // the list after the set-up's OK (none: unchanged)
  bool hasPrinter = true;
  QString pdfPath;

 private:
  std::vector<std::string> m_names;
  int m_current;
  std::unique_ptr<QPrinter> m_printer;
};

}  // namespace kd::test
