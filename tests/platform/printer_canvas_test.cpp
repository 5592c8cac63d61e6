// The printer canvas writing PDF files: documents, pages of their own
// orientation, and the device capabilities the print loop reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/core/cp1252.h"
#include "platform/qt/qt_canvas.h"

namespace kd {
namespace {

// Members are built in the order they are declared, before the constructor body runs: the folder
// first, then the path inside it, then the printer. The folder is deleted with this object, so the
// PDF has to be read while it lives.
struct PdfPrinter {
  PdfPrinter() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
  }
  QByteArray written() const {
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so the caller's check for the %PDF- header
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir folder;
  QString path = folder.filePath("blatt.pdf");
  QPrinter printer{QPrinter::HighResolution};
};

void drawSomething(Canvas& canvas) {
  canvas.brush().setColor(RGB(200, 200, 255));
  canvas.rectangle(100, 100, 900, 600);
  canvas.font().setName("Arial");
  canvas.font().setSize(12);
  canvas.textOut(120, 120, "Schaltplan Blatt 1 - Öffner"_w1252);
}

TEST(PrinterCanvas, WritesTwoPagesOfDifferentOrientation) {
  PdfPrinter pdf;
  {
    PrinterCanvas canvas(pdf.printer);
    EXPECT_EQ(canvas.role(), CanvasRole::Printer);
    EXPECT_EQ(canvas.pixelsPerInch(), 300);
    // Set before beginDoc it shapes page one; for the second page it has to come before newPage in
    // the same way.
    canvas.setOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(canvas.beginDoc());
    const DeviceCaps portrait = canvas.deviceCaps();
    drawSomething(canvas);
    canvas.setOrientation(QPageLayout::Landscape);
    canvas.newPage();
    const DeviceCaps landscape = canvas.deviceCaps();
    drawSomething(canvas);
    canvas.endDoc();
    EXPECT_FALSE(canvas.printing());
    // A4 at 300 dpi: 2480 x 3508 pixels, turned for the second page.
    EXPECT_EQ(portrait.physicalWidth, 2480);
    EXPECT_EQ(portrait.physicalHeight, 3508);
    EXPECT_EQ(landscape.physicalWidth, 3508);
    EXPECT_EQ(landscape.physicalHeight, 2480);
    EXPECT_EQ(portrait.pixelsPerInchX, 300);
  }
  // Read only after endDoc, because a PDF writer puts the %%EOF trailer at the very end.
  const QByteArray pdfBytes = pdf.written();
  ASSERT_TRUE(pdfBytes.startsWith("%PDF-"));
  EXPECT_TRUE(pdfBytes.trimmed().endsWith("%%EOF"));
  const QString text = QString::fromLatin1(pdfBytes);
  // The [^s] keeps out the /Type /Pages node, which would otherwise be counted as a third page.
  EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
  EXPECT_TRUE(text.contains(QRegularExpression("/Count\\s+2")));
  const QRegularExpression mediaBox("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]");
  std::vector<std::pair<double, double>> boxes;
  for (auto match = mediaBox.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    boxes.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
  }
  ASSERT_EQ(boxes.size(), 2u);
  // A box gives width, then height, in points: A4 upright is about 595 by 842, so the first page
  // is narrower than high.
  EXPECT_LT(boxes[0].first, boxes[0].second);
  EXPECT_GT(boxes[1].first, boxes[1].second);
}

TEST(PrinterCanvas, PrintableAreaLiesInsideThePageAtItsOffset) {
  PdfPrinter pdf;
  pdf.printer.setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
  PrinterCanvas canvas(pdf.printer);
  const DeviceCaps caps = canvas.deviceCaps();
  // 10 mm and 20 mm at 300 dpi.
  EXPECT_EQ(caps.physicalOffsetX, 118);
  // 20 / 25.4 * 300 = 236.2 and 10 / 25.4 * 300 = 118.1, in whole pixels 236 and 118.
  EXPECT_EQ(caps.physicalOffsetY, 236);
  EXPECT_EQ(caps.horzRes, caps.physicalWidth - 2 * 118);
  EXPECT_EQ(caps.vertRes, caps.physicalHeight - 2 * 236);
  // The canvas counts from the corner of the printable area, not of the paper, so the clip starts
  // at 0, 0.
  EXPECT_EQ(canvas.clipRect(), (DeviceRect{0, 0, caps.horzRes, caps.vertRes}));
}

TEST(PrinterCanvas, DrawingOutsideADocumentIsIgnored) {
  PdfPrinter pdf;
  PrinterCanvas canvas(pdf.printer);
  drawSomething(canvas);
  canvas.newPage();
  canvas.endDoc();
  // QPrinter creates its output file only when painting begins, so a missing file shows that none
  // of the three calls started a job.
  EXPECT_FALSE(QFile::exists(pdf.path));
}

}  // namespace
}  // namespace kd
