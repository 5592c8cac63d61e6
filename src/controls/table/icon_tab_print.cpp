// The table control's printing: all tables one below the other on as many
// pages as they need, the title above them, the title rows repeated on every
// page, a footer with today's date and the page count. The font starts at 8
// points and grows up to 14 while the widest table still fits the page; a
// table too wide for portrait goes landscape, one too wide even then is
// refused. Lengths are printer pixels.
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <functional>

#include "controls/table/icon_tab.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "render/printing.h"

namespace kd {
namespace {

constexpr int kBasePoints = 8;
constexpr int kLargestPoints = 14;
constexpr int kPagesWithoutAsking = 10;
constexpr int kVectorTitlePoints = 20;

// The system's default printer with the device on it; both owned here.
class SystemPrintDevice final : public PrintDevice {
 public:
  explicit SystemPrintDevice(const QPrinterInfo& info)
      : m_printer(info, QPrinter::HighResolution), m_device(m_printer) {}
  Canvas& canvas() override { return m_device.canvas(); }
  void setTitle(const std::string& title) override { m_device.setTitle(title); }
  void setPortrait(bool portrait) override { m_device.setPortrait(portrait); }
  bool beginDoc() override { return m_device.beginDoc(); }
  void newPage() override { m_device.newPage(); }
  void endDoc() override { m_device.endDoc(); }
  bool endJob() override { return m_device.endJob(); }
  DeviceCaps caps() override { return m_device.caps(); }

 private:
  QPrinter m_printer;
  QtPrintDevice m_device;
};

std::unique_ptr<PrintDevice> systemPrintDevice() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<SystemPrintDevice>(info);
}

std::function<std::unique_ptr<PrintDevice>()>& programPrintDevice() {
  static std::function<std::unique_ptr<PrintDevice>()> factory;
  return factory;
}

}  // namespace

struct TIconTab::PrintJob {
  PrintDevice* device = nullptr;
  Canvas* canvas = nullptr;
  int points = kBasePoints;
  int em = 0;
  int lineH = 1;
  int pageWidth = 0;
  int pageHeight = 0;
  std::string title;
  int titleHeight = 0;  // of the title at points + 4 in bold; 0 without title
  int pages = 1;
  int page = 1;
  int y = 0;
  bool breakDue = false;
  std::vector<Breiten> widths;  // per table, in list order

  void setFont(int size, bool bold) {
    canvas->font().setSize(size);
    canvas->font().setStyle(bold ? kFontBold : 0);
  }
  void line(int x1, int y1, int x2, int y2) {
    canvas->moveTo(x1, y1);
    canvas->lineTo(x2, y2);
  }
};

namespace {

// Rows of a table in printed lines: chart tables print their chart lines.
int linesPerRow(const Tabdefinition& tab) {
  return tab.GrafikMode ? std::max(tab.Chart.LinesPerRow, 1) : 1;
}

}  // namespace

// Measures every table at 8 points, chooses the orientation and lets the
// font grow; false when the widest table fits no orientation.
bool TIconTab::fitPrintFont(PrintJob& job) {
  Canvas& canvas = *job.canvas;
  job.setFont(kBasePoints, false);
  job.em = canvas.textWidth("m");
  job.device->setPortrait(true);
  DeviceCaps caps = job.device->caps();
  int widest = 0;
  job.widths.assign(static_cast<std::size_t>(tableCount()), Breiten{});
  for (int position = 0; position < tableCount(); ++position)
    widest = std::max(widest, GetColBreiten(&canvas, &job.widths[static_cast<std::size_t>(position)], tableAt(position),
                                            caps.horzRes, true));
  const int needed = widest + 4 * job.em;
  if (caps.horzRes < needed) {
    if (caps.vertRes < needed) return false;
    job.device->setPortrait(false);
    caps = job.device->caps();
  }
  job.pageWidth = caps.horzRes;
  job.pageHeight = caps.vertRes;
  const int size = static_cast<int>(static_cast<double>(job.pageWidth) / needed * kBasePoints - 1);
  if (size > kBasePoints) {
    job.points = std::min(size, kLargestPoints);
    job.setFont(job.points, false);
    // Only the widest cell of each column is measured again.
    for (int position = 0; position < tableCount(); ++position)
      GetColBreiten(&canvas, &job.widths[static_cast<std::size_t>(position)], tableAt(position), job.pageWidth, false);
  }
  job.setFont(job.points, false);
  job.em = canvas.textWidth("m");
  job.lineH = std::max(canvas.textHeight("M"), 1);
  return true;
}

int TIconTab::estimatePages(PrintJob& job) {
  const int lineH = job.lineH;
  // A page holds at least two lines, so that every page takes rows off.
  const int pageLines = std::max((job.pageHeight - 2 * lineH) / lineH, 2);
  int pages = 1;
  int space = job.pageHeight - lineH - job.titleHeight;
  for (int position = 0; position < tableCount(); ++position) {
    const Tabdefinition& tab = *tableAt(position);
    if (position > 0) {
      space -= 2 * lineH;
      if (space < 2 * lineH) {
        ++pages;
        space = job.pageHeight - 2 * lineH;
      }
    }
    int fit = space / lineH;
    int rows = tab.Rows * linesPerRow(tab);
    while (fit < rows - 1) {
      ++pages;
      rows = rows - fit + 1;
      fit = pageLines;
      space = job.pageHeight - 2 * lineH;
    }
    space -= rows * lineH;
  }
  return pages;
}

std::function<void()>& programPrintFailed() {
  static std::function<void()> failed;
  return failed;
}

void TIconTab::setProgramPrintDevice(std::function<std::unique_ptr<PrintDevice>()> factory,
                                     std::function<void()> failed) {
  programPrintDevice() = std::move(factory);
  programPrintFailed() = std::move(failed);
}

// A job that could not be written is told, as the sheets' print tells it;
// the program's printer then forgets a file it could not write, once the
// device is gone, so that the next job asks for one again.
void TIconTab::printFailed(std::unique_ptr<PrintDevice> device, const std::string& text, const std::string& reason,
                           bool programs) {
  const std::string file = device->outputFile();
  device.reset();
  currentUiServices().messageBox(file.empty() ? text : fileErrorMessage(text, file, reason), "Fehler!", MB_OK);
  if (programs && programPrintFailed()) programPrintFailed()();
}

void TIconTab::Print(const std::string& title) {
  if (tableCount() == 0) return;
  // On the program's printer, as the sheets print: the system's default
  // printer is not the one the user chose, and a machine without one has
  // only the program's PDF target.
  const bool programs = !PrintDeviceFactory && programPrintDevice();
  std::unique_ptr<PrintDevice> device = PrintDeviceFactory     ? PrintDeviceFactory()
                                        : programPrintDevice() ? programPrintDevice()()
                                                               : systemPrintDevice();
  if (!device) return;
  PrintJob job;
  job.device = device.get();
  job.canvas = &device->canvas();
  device->setTitle(title);
  Canvas& canvas = *job.canvas;
  canvas.font().setName(font().name());
  canvas.font().setColor(clBlack);
  if (!fitPrintFont(job)) {
    currentUiServices().messageBox("Tabelle kann nicht gedruckt werden,\nda die Breite zu groß ist!", "nicht möglich",
                                   MB_OK);
    device->endJob();
    return;
  }
  job.title = title;
  if (!title.empty()) {
    job.setFont(job.points + 4, true);
    job.titleHeight = canvas.textHeight("M");
  }
  job.pages = estimatePages(job);
  if (job.pages > kPagesWithoutAsking &&
      currentUiServices().messageBox(
          "Es sollen " + std::to_string(job.pages) + "Seiten gedruckt werden.\n Drucken beginnen?", "Wirklich",
          MB_OKCANCEL) != IDOK) {
    device->endJob();
    return;
  }
  if (!device->beginDoc()) {
    device->endJob();
    const std::string file = device->outputFile();
    printFailed(std::move(device), "Der Drucker konnte nicht geöffnet werden!", unwritableReason(file), programs);
    return;
  }
  canvas.pen().setColor(clBlack);
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.brush().setStyle(BrushStyle::Clear);
  if (!title.empty()) {
    job.setFont(job.points + 4, true);
    canvas.textOut(job.widths[0].Widths[0], job.lineH, title);
    job.y = job.titleHeight + job.lineH;
  } else {
    job.y = job.lineH;
  }
  for (int position = 0; position < tableCount(); ++position) {
    Tabdefinition& tab = *tableAt(position);
    job.widths[static_cast<std::size_t>(position)].Widths.resize(static_cast<std::size_t>(tab.VisibleCols) + 1, 0);
    if (tab.Anzeige == A_Vektor)
      printVector(job, tab);
    else if (tab.Anzeige != A_Bitmap)
      printTable(job, tab, position);
  }
  printFooter(job);
  device->endDoc();
  if (!device->endJob()) {
    // The pages are lost (a full disk).
    const std::string reason = device->failureReason();
    printFailed(std::move(device), "Die PDF-Datei konnte nicht geschrieben werden!", reason, programs);
  }
}

void TIconTab::printFooter(PrintJob& job) {
  Canvas& canvas = *job.canvas;
  job.setFont(kBasePoints, false);
  const int y = job.pageHeight - canvas.textHeight("A");
  const std::string today = formatDate(currentClock().now());
  canvas.textOut(job.pageWidth - job.lineH - canvas.textWidth(today), y, today);
  if (job.pages > 1)
    canvas.textOut(job.widths.empty() || job.widths[0].Widths.empty() ? 0 : job.widths[0].Widths[0], y,
                   "Seite " + std::to_string(job.page) + " von " + std::to_string(job.pages) + " Seiten");
}

void TIconTab::printTable(PrintJob& job, Tabdefinition& tab, int position) {
  Canvas& canvas = *job.canvas;
  fetchPendingRows(tab);
  const std::vector<int>& widths = job.widths[static_cast<std::size_t>(position)].Widths;
  const int margin = widths[0];
  std::vector<int> edges{margin};  // the left edge of every column, then the right edge
  for (std::size_t col = 1; col < widths.size(); ++col) edges.push_back(edges.back() + widths[col]);
  const int right = edges.back();
  const int cols = tab.VisibleCols;
  const int rowHeight = job.lineH * linesPerRow(tab);
  if (job.pageHeight - job.y < 3 * job.lineH) job.breakDue = true;

  // Vertical lines of the rows printed so far on this page part: spanning
  // rows only at the outer edges.
  struct Band {
    int top;
    int bottom;
    bool spanning;
  };
  std::vector<Band> bands;
  auto drawRowText = [&](int row, const RowDef* def, bool bold, int inset) {
    const bool spanning = def != nullptr && (def->Art & kRowArtSpanningTitle) != 0;
    const int group = Group && def != nullptr && row >= tab.FixedRows ? def->GroupLevel : 0;
    job.setFont(job.points, bold);
    if (spanning) {
      canvas.textOut(margin + job.em / 2 + inset, job.y, cellText(tab, row, 0));
    } else if (tab.GrafikMode && row >= tab.FixedRows) {
      printChartRow(job, tab, row, edges);
    } else {
      for (int col = group; col < cols; ++col)
        canvas.textOut(edges[static_cast<std::size_t>(col)] + job.em / 2 + inset, job.y, cellText(tab, row, col));
    }
    // Grouped cells stay merged with the one above: the line starts right of them.
    job.line(group > 0 && group <= cols ? edges[static_cast<std::size_t>(group)] : margin, job.y, right, job.y);
    const int height = row >= tab.FixedRows ? rowHeight : job.lineH;
    bands.push_back(Band{job.y, job.y + height, spanning});
    job.y += height;
  };

  int next = tab.FixedRows;
  do {
    if (job.breakDue) {
      printFooter(job);
      job.device->newPage();
      ++job.page;
      job.y = job.lineH;
      job.breakDue = false;
    }
    bands.clear();
    for (int row = 0; row < tab.FixedRows && row < tab.Rows; ++row) drawRowText(row, GetZeile(row, &tab), true, 0);
    while (next < tab.Rows && !job.breakDue) {
      const RowDef* def = GetZeile(next, &tab);
      const bool bold = def != nullptr && ((def->Art & kRowArtSpanningTitle) != 0 || def->Art == kRowArtGreyHeading);
      drawRowText(next, def, bold, 2);
      ++next;
      if (job.y > job.pageHeight - 2 * job.lineH) job.breakDue = true;
    }
    job.line(margin, job.y, right, job.y);
    // Runs of ordinary rows get all column edges, spanning rows the outer ones.
    std::size_t first = 0;
    while (first < bands.size()) {
      std::size_t last = first;
      while (last + 1 < bands.size() && bands[last + 1].spanning == bands[first].spanning) ++last;
      const int top = bands[first].top;
      const int bottom = bands[last].bottom;
      if (bands[first].spanning) {
        job.line(margin, top, margin, bottom);
        job.line(right, top, right, bottom);
      } else {
        for (int edge : edges) job.line(edge, top, edge, bottom);
      }
      first = last + 1;
    }
  } while (next < tab.Rows);
  job.y += job.lineH;
}

// One data row of a chart table: the label bold, the value as a silver bar
// framed black whose length the largest value fills, the other columns'
// lines beside it.
void TIconTab::printChartRow(PrintJob& job, Tabdefinition& tab, int row, const std::vector<int>& edges) {
  Canvas& canvas = *job.canvas;
  const ChartState& chart = tab.Chart;
  const int cols = static_cast<int>(edges.size()) - 1;
  auto at = [&](int col) { return edges[static_cast<std::size_t>(col)] + job.em / 2 + 2; };
  job.setFont(job.points, true);
  if (cols > 0) canvas.textOut(at(0), job.y, cellText(tab, row, 0));
  job.setFont(job.points, false);
  const int last = tab.RealCols;
  auto printLines = [&](int chartCol, int from, int to) {
    if (chartCol >= cols) return;
    const bool group = to - from > 1;
    int y = job.y;
    for (int column = from; column < to; ++column) {
      const std::string value = cellText(tab, row, column);
      canvas.textOut(at(chartCol), y, group ? cellText(tab, 0, column) + ": " + value : value);
      y += job.lineH;
    }
  };
  printLines(1, 1, chart.ChartCol);
  printLines(3, chart.ChartCol + 1, last);
  if (cols > 2 && chart.MaxValue > 0) {
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) +
                              static_cast<std::size_t>(std::max(chart.ChartCol, 0));
    const int value = index < chart.Values.size() ? chart.Values[index] : 0;
    const int room = edges[3] - edges[2] - job.em;
    const int length = static_cast<int>(static_cast<long long>(std::max(value, 0)) * room / chart.MaxValue);
    canvas.pen().setColor(clBlack);
    canvas.brush().setStyle(BrushStyle::Solid);
    canvas.brush().setColor(clSilver);
    canvas.rectangle(edges[2], job.y + 2, edges[2] + length, job.y + job.lineH * linesPerRow(tab) - 2);
    canvas.brush().setStyle(BrushStyle::Clear);
  }
}

// A vector table: the title centred at the top, the layout set to the page
// (the title's double height as top offset) and restored afterwards.
void TIconTab::printVector(PrintJob& job, Tabdefinition& /*tab*/) {
  Canvas& canvas = *job.canvas;
  job.setFont(kVectorTitlePoints, true);
  canvas.font().setColor(clBlack);
  const std::string& title = job.title;
  int top = 0;
  if (!title.empty()) {
    canvas.textOut((job.pageWidth - canvas.textWidth(title)) / 2, 10, title);
    top = 2 * canvas.textHeight(title);
  }
  SetGroesse(job.pageWidth, job.pageHeight, top);
  canvas.font().setColor(clBlack);
  Paint_Vektor(true, canvas);
  SetGroesse(-1, -1, -1);
}

}  // namespace kd
