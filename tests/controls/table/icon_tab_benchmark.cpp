// Times the table control on a large table: 100,000 rows of 6 columns
// (widths from the texts) in an 800 x 600 control on the offscreen platform
// with the display's real text metrics. Prints the median and the worst of
// 200 runs of a full repaint at the top, middle and end, a line scroll, a
// page down, a wheel step and a selection change, and of a few fills.
// Built on demand (target icon_tab_benchmark), never run by the tests.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "controls/table/icon_tab.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 100000;
constexpr int kCols = 6;
constexpr int kRuns = 200;
constexpr int kFills = 5;

// The steady clock can't be set back while work runs, so a change of the system time can't spoil a
// result. The duration keeps its fractions of a millisecond.
double milliseconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Only work is timed; prepare runs before the clock starts, so resetting the position costs
// nothing in the figures. The median is the element at size / 2 after sorting: index 2 of 5 fills,
// index 100 of 200 runs. runs must be at least 1, because back() needs an entry.
void report(const char* name, int runs, const std::function<void(int run)>& prepare,
            const std::function<void(int run)>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    prepare(run);
    times.push_back(milliseconds([&] { work(run); }));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-28s median %8.3f ms   worst %8.3f ms   (%d runs)\n", name, times[times.size() / 2], times.back(),
              runs);
}

void fill(kd::TIconTab& tab) {
  // Row 0 holds the titles, hence one row more than kRows; the data rows count from 1.
  tab.SetTabelle(kRows + 1, kCols, -1, 0);
  const char* titles[kCols] = {"Nummer", "Bezeichnung", "Gruppe", "Hersteller", "Bestellnummer", "Bemerkung"};
  for (int col = 0; col < kCols; ++col) tab.SetCell(0, static_cast<unsigned>(col), titles[col]);
  for (int row = 1; row <= kRows; ++row) {
    // Row 15, for example, becomes "15", "Teil 15", "15", "Klemmenbau", "B-15-1" and an empty last
    // cell.
    const std::string number = std::to_string(row);
    tab.SetCell(static_cast<unsigned>(row), 0, number);
    tab.SetCell(static_cast<unsigned>(row), 1, "Teil " + number);
    tab.SetCell(static_cast<unsigned>(row), 2, std::to_string(row % 100));
    tab.SetCell(static_cast<unsigned>(row), 3, row % 3 == 0 ? "Klemmenbau" : "Relaiswerk");
    tab.SetCell(static_cast<unsigned>(row), 4, "B-" + number + "-" + std::to_string(row % 7));
    tab.SetCell(static_cast<unsigned>(row), 5, row % 5 == 0 ? "" : "ab Lager");
  }
  tab.FEndUpdate(false);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is built, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QWidget window;
  window.resize(820, 620);
  // Declared after window, so it is destroyed first and has left its parent by the time the window
  // goes.
  kd::TIconTab tab(&window);
  tab.setGeometry(0, 0, 800, 600);
  tab.AutoBreite = true;
  window.show();
  window.activateWindow();
  tab.setFocus();
  QApplication::processEvents();

  report(
      "fill 100000 x 6", kFills, [&](int) {},
      [&](int) {
        fill(tab);
        // Inside the timed part, so work the fill leaves in the event queue counts as well.
        QApplication::processEvents();
      });
  std::printf("vertical range %d, horizontal range %d\n", tab.VScrollMax, tab.HScrollMax);

  // Builds a prepare step that scrolls to a fixed position and works off the pending events, so
  // that their cost stays out of the timed part. The position is captured by value when the report
  // is set up, which is after the fills have set VScrollMax.
  auto repaintAt = [&](int position) {
    return [&tab, position](int) {
      tab.Ver_Change(kd::SB_THUMBPOSITION, position);
      QApplication::processEvents();
    };
  };
  auto fullRepaint = [&](int) {
    tab.invalidate();
    // repaint() paints before it returns, where update() would only queue the work and leave it
    // untimed.
    tab.repaint();
  };
  report("full repaint, top", kRuns, repaintAt(0), fullRepaint);
  report("full repaint, middle", kRuns, repaintAt(tab.VScrollMax / 2), fullRepaint);
  report("full repaint, end", kRuns, repaintAt(tab.VScrollMax), fullRepaint);

  // Each run starts from the middle again, so the 200 steps cover the same stretch and can't run
  // into the end.
  report("line scroll", kRuns, repaintAt(tab.VScrollMax / 2), [&](int) {
    tab.verticalBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    tab.repaint();
  });
  report("page down", kRuns, repaintAt(tab.VScrollMax / 2), [&](int) {
    tab.verticalBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    tab.repaint();
  });
  report("wheel step", kRuns, repaintAt(tab.VScrollMax / 2), [&](int) {
    // An angle delta of -120 is one notch of an ordinary wheel, turned down.
    QWheelEvent event(QPointF(10, 10), tab.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tab, &event);
    tab.repaint();
  });
  report("SetRow (row in view)", kRuns, repaintAt(tab.VScrollMax / 2), [&](int run) {
    // Cycles through 20 neighbouring rows: run 0 and run 20 both select the first of them.
    tab.SetRow(tab.VScrollMax / 2 + 1 + run % 20);
    tab.repaint();
  });
  report("SetRow (row far away)", kRuns, repaintAt(0), [&](int run) {
    // The targets run from row 50,000 to 50,000 + 199 * 97 = 69,303, which stays inside the table.
    tab.SetRow(kRows / 2 + run * 97);
    tab.repaint();
  });
  return 0;
}
