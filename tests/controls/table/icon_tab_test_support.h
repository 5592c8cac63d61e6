// Shared fixture of the table control tests: a TIconTab on a shown, active
// window beside a second focusable field, fixed text metrics (the control's
// 8-point font measures 5 pixels a character, 6 in bold, 13 pixels high;
// 10-point bold 16, 16-point 26), scripted UI services, helpers that fill
// tables as owners do, send real focus, wheel and key events, paint onto a
// recording canvas and read back-image pixels in client coordinates.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "controls/table/icon_tab.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/recording_canvas.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

// A search panel double that records what the control tells it.
class RecordingSearch final : public SearchContract {
 public:
  void Set_Suche(const void* client, SearchCallback callback) override {
    bound = callback ? client : nullptr;
    calls.push_back("Set_Suche");
  }
  void Forget(const void* client) override {
    if (bound == client) bound = nullptr;
    calls.push_back("Forget");
  }
  bool GetVon() const override { return false; }
  int Vergleich(const char*) override { return 0; }
  void NotFund(int n) override { calls.push_back("NotFund " + std::to_string(n)); }
  void Set_Spalten_Name(const std::string& name, int n) override {
    calls.push_back("Name " + std::to_string(n) + " " + name);
  }
  void Set_Spalte(int n) override { calls.push_back("Spalte " + std::to_string(n)); }
  bool hasClient() const override { return bound != nullptr; }

  const void* bound = nullptr;
  std::vector<std::string> calls;
};

class IconTabTest : public ::testing::Test {
 protected:
  using Rows = std::vector<std::vector<std::string>>;

  IconTabTest()
      : scopedMetrics(metrics),
        tab(&window, metrics),
        other(&window),
        recording(CanvasRole::Other, 96, DeviceSize{800, 600}, metrics) {
    window.resize(820, 620);
    tab.setGeometry(0, 0, 200, 300);
    other.setGeometry(0, 400, 100, 20);
    window.show();
    window.activateWindow();
    // The control starts without the focus; tests give it explicitly.
    other.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }

  // The control as it is (width, height) big.
  void resizeTab(int width, int height) {
    tab.resize(width, height);
    settle();
  }

  // Fills table number `table` (row 0 the titles) and ends the bulk update.
  void fill(const Rows& rows, int table = 0) {
    const unsigned cols = rows.empty() ? 0 : static_cast<unsigned>(rows.front().size());
    tab.SetTabelle(static_cast<unsigned>(rows.size()), cols, -1, table);
    for (unsigned row = 0; row < rows.size(); ++row)
      for (unsigned col = 0; col < rows[row].size(); ++col) tab.SetCell(row, col, rows[row][col]);
    tab.FEndUpdate(false);
    settle();
  }

  // A title row and `dataRows` rows "r<n>" in `cols` columns of `width` pixels.
  void fillNumbered(int dataRows, int cols = 2, int width = 40, int table = 0) {
    Rows rows;
    rows.emplace_back();
    for (int col = 0; col < cols; ++col) rows.back().push_back("T" + std::to_string(col));
    for (int row = 1; row <= dataRows; ++row) {
      rows.emplace_back();
      for (int col = 0; col < cols; ++col) rows.back().push_back("r" + std::to_string(row) + "c" + std::to_string(col));
    }
    fill(rows, table);
    for (int col = 0; col < cols; ++col) tab.SetColWidth(col, width);
    tab.SetGroesse(-1, -1, -1);
    settle();
  }

  // Lets pending paint and focus events run.
  static void settle() { QApplication::processEvents(); }

  void focusTab() {
    tab.setFocus(Qt::OtherFocusReason);
    settle();
  }
  void focusOther() {
    other.setFocus(Qt::OtherFocusReason);
    settle();
  }

  void wheel(int delta) {
    QWheelEvent event(QPointF(10, 10), tab.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tab, &event);
  }

  // The whole paint pass onto the recording canvas.
  void paint() {
    recording.clearRecords();
    tab.Paint(recording);
  }
  // From now on DrawRow and the paint events draw onto the recording canvas.
  void recordDrawing() {
    tab.setDrawTarget(&recording);
    tab.invalidate();
    settle();
    recording.clearRecords();
  }

  std::vector<CanvasRecord> records(CanvasOp op) const { return recording.recordsOf(op); }
  // Texts drawn (clipped or not), in order.
  std::vector<CanvasRecord> textRecords() const {
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : recording.records())
      if (r.op == CanvasOp::TextOut || r.op == CanvasOp::TextRect) out.push_back(r);
    return out;
  }
  const CanvasRecord* text(const std::string& shown) const {
    for (const CanvasRecord& r : recording.records())
      if ((r.op == CanvasOp::TextOut || r.op == CanvasOp::TextRect) && r.text == shown) return &r;
    return nullptr;
  }
  // The cell rectangle (fill and grid) drawn with its top-left at (left, top).
  const CanvasRecord* cellAt(int left, int top) const {
    for (const CanvasRecord& r : recording.records())
      if (r.op == CanvasOp::Rectangle && r.rect.left == left && r.rect.top == top) return &r;
    return nullptr;
  }

  // A pixel of the client area as the screen shows it.
  COLORREF pixel(int x, int y) {
    settle();
    return fromQColor(tab.backImage().pixelColor(x + 2, y + 2));
  }

  ScriptedUiServices ui;
  FixedTextMetrics metrics{96, 50};
  ScopedTextMetrics scopedMetrics;
  QWidget window;
  TIconTab tab;
  QLineEdit other;
  RecordingCanvas recording;
};

}  // namespace kd::test
