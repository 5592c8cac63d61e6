// The system's printers behind the Printers seam, whatever this machine has
// installed: the names in the system's order, then always the PDF file
// target; a printer set up to write a file is that entry, which shows the
// file and keeps it while a system printer is chosen.
#include "platform/qt/printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <string>

#include <sys/resource.h>

#include "platform/qt/qt_text.h"
#include "support/scratch_folder.h"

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

// Pages of text enough to pass the PDF writer's buffers; the bytes written.
QByteArray writePages(QPrinter& printer, const std::string& path) {
  printer.setOutputFileName(QString::fromStdString(path));
  QPainter painter;
  if (!painter.begin(&printer)) return {};
  for (int page = 0; page < 10; ++page) {
    for (int line = 0; line < 300; ++line)
      painter.drawText(40 + line, 40 + 3 * line, QStringLiteral("Zeile %1").arg(line));
    if (page < 9) printer.newPage();
  }
  painter.end();
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wrong: after a PDF file ran out of room (a full disk), every later PDF the
// program printed came out empty, also with room again (Qt's PDF writer
// keeps a failed write). Right: forgetting the file gives the next job a new
// printer set up as the old one, which writes whole files.
TEST(QtPrinters, AfterAFileThatRanOutOfRoomTheNextPdfIsWhole) {
  const test::ScratchFolder folder;
  QtPrinters printers;
  printers.setIndex(static_cast<int>(printers.names().size()) - 1);
  QPrinter* printer = printers.printer();
  ASSERT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
  printer->setPageOrientation(QPageLayout::Landscape);
  printer->setCopyCount(2);
  {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 20000;  // a full disk for this process
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QByteArray cut = writePages(*printer, (folder.path() / "voll.pdf").string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedSignal);
    ASSERT_FALSE(cut.trimmed().endsWith("%%EOF"));
  }
  printers.forgetOutputFile();
  QPrinter* next = printers.printer();
  EXPECT_TRUE(next->outputFileName().isEmpty());
  EXPECT_EQ(next->outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(next->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(next->copyCount(), 2);
  const QByteArray whole = writePages(*next, (folder.path() / "platz.pdf").string());
  EXPECT_TRUE(whole.startsWith("%PDF"));
  EXPECT_TRUE(whole.trimmed().endsWith("%%EOF"));
}

// Wrong: the printer set-up's confirm button read "Drucken" although it only
// keeps the choice (printing starts in the print dialog), so a user pressed
// it to print and nothing came out. Right: it reads "OK", and cancelling
// the set-up reports no choice.
//
// Wrong: its folded-out settings offered a page range ("Seiten von", "bis"),
// which the print left unused without a word. Right: the range is not shown;
// the sheets are chosen in the print dialog.
TEST(QtPrinters, TheSetUpIsConfirmedWithOkAndOffersNoPageRange) {
  QtPrinters printers;
  std::string title;
  std::string confirm;
  bool foldedOut = false;
  std::vector<std::string> rangeShown;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    title = shown->windowTitle().toStdString();
    for (QDialogButtonBox* buttons : shown->findChildren<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) confirm = ok->text().toStdString();
      // The button that folds out the settings.
      for (QAbstractButton* button : buttons->buttons()) {
        if (button == buttons->button(QDialogButtonBox::Ok) || button == buttons->button(QDialogButtonBox::Cancel))
          continue;
        QTest::mouseClick(button, Qt::LeftButton);
        foldedOut = true;
      }
    }
    QApplication::processEvents();
    for (QWidget* range : {shown->findChild<QWidget*>(QStringLiteral("printRange")),
                           shown->findChild<QWidget*>(QStringLiteral("from"))}) {
      if (range != nullptr && range->isVisibleTo(shown)) rangeShown.push_back(range->objectName().toStdString());
    }
    shown->reject();
  });
  EXPECT_FALSE(printers.runSetup(nullptr));
  EXPECT_EQ(title, "Druckereinstellung");
  EXPECT_EQ(confirm, "OK");
  EXPECT_TRUE(foldedOut);
  EXPECT_TRUE(rangeShown.empty()) << rangeShown.front();
}

}  // namespace
}  // namespace kd
