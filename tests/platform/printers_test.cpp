// The system's printers behind the Printers seam, whatever this machine has
// installed: the names in the system's order, and a printer set up to
// write a file is none of them and stays so until a listed one is chosen.
#include "platform/qt/printers.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

TEST(QtPrinters, ListsTheSystemsPrintersAndKeepsAFileSetUpForAnIndexOutsideTheList) {
  QtPrinters printers;
  const std::vector<std::string> names = printers.names();
  const QStringList system = QPrinterInfo::availablePrinterNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(system.size()));
  for (qsizetype index = 0; index < system.size(); ++index) EXPECT_EQ(names[index], toCp1252(system[index]));

  QPrinter* printer = printers.printer();
  ASSERT_NE(printer, nullptr);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QStringLiteral("/tmp/blaetter.pdf"));
  EXPECT_EQ(printers.index(), -1);
  printers.setIndex(-1);
  printers.setIndex(static_cast<int>(names.size()));
  EXPECT_EQ(printer->outputFileName().toStdString(), "/tmp/blaetter.pdf");
  EXPECT_EQ(printers.printer(), printer);

  if (names.empty()) return;
  // Choosing a listed printer leaves the file.
  printers.setIndex(0);
  EXPECT_EQ(printers.index(), 0);
  EXPECT_TRUE(printer->outputFileName().isEmpty());
}

}  // namespace
}  // namespace kd
