// The system's printers behind the Printers seam, whatever this machine has
// installed: the names in the system's order, then always the PDF file
// target; a printer set up to write a file is that entry, which shows the
// file and keeps it while a system printer is chosen.
#include "platform/qt/printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// Wrong: the list held the system's printers only, empty where there is
// none, and a file chosen in the set-up was no entry (index -1). Right: the
// PDF file target is always the last entry and shows the chosen file.
TEST(QtPrinters, ListsTheSystemsPrintersThenThePdfFileTarget) {
  QtPrinters printers;
  const std::vector<std::string> names = printers.names();
  const QStringList system = QPrinterInfo::availablePrinterNames();
  const std::size_t pdf = static_cast<std::size_t>(system.size());
  ASSERT_EQ(names.size(), pdf + 1);
  for (qsizetype index = 0; index < system.size(); ++index) EXPECT_EQ(names[index], toCp1252(system[index]));
  EXPECT_EQ(names[pdf], "PDF-Datei");

  QPrinter* printer = printers.printer();
  ASSERT_NE(printer, nullptr);
  // As the set-up dialog leaves a printer that writes a file.
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QStringLiteral("/tmp/blaetter.pdf"));
  EXPECT_EQ(printers.index(), static_cast<int>(pdf));
  EXPECT_EQ(printers.names()[pdf], "PDF-Datei (blaetter.pdf)");
  printers.setIndex(-1);
  printers.setIndex(static_cast<int>(pdf) + 1);
  printers.setIndex(static_cast<int>(pdf));
  EXPECT_EQ(printer->outputFileName().toStdString(), "/tmp/blaetter.pdf");
  EXPECT_EQ(printers.printer(), printer);

  if (system.isEmpty()) return;
  // Choosing a listed printer leaves the file; the PDF entry finds it again.
  printers.setIndex(0);
  EXPECT_EQ(printers.index(), 0);
  EXPECT_TRUE(printer->outputFileName().isEmpty());
  EXPECT_EQ(printers.names()[pdf], "PDF-Datei (blaetter.pdf)");
  printers.setIndex(static_cast<int>(pdf));
  EXPECT_EQ(printers.index(), static_cast<int>(pdf));
  EXPECT_EQ(printer->outputFileName().toStdString(), "/tmp/blaetter.pdf");
}

// Wrong: the printer set-up's confirm button read "Drucken" although it only
// keeps the choice (printing starts in the print dialog), so a user pressed
// it to print and nothing came out. Right: it reads "OK", and cancelling
// the set-up reports no choice.
TEST(QtPrinters, TheSetUpIsConfirmedWithOk) {
  QtPrinters printers;
  std::string title;
  std::string confirm;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    title = shown->windowTitle().toStdString();
    for (QDialogButtonBox* buttons : shown->findChildren<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) confirm = ok->text().toStdString();
    }
    shown->reject();
  });
  EXPECT_FALSE(printers.runSetup(nullptr));
  EXPECT_EQ(title, "Druckereinstellung");
  EXPECT_EQ(confirm, "OK");
}

}  // namespace
}  // namespace kd
