// Shared fixture of the table model tests: fixed text metrics (the control's
// 8-point font measures 5 pixels a character, 6 in bold, 13 pixels high) and
// an observer that records what the model asked of the control.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/table/table_model.h"

namespace kd::test {

class RecordingTableObserver final : public TableModelObserver {
 public:
  void relayout() override { calls.push_back("relayout"); }
  void invalidate() override { calls.push_back("invalidate"); }
  void paintNow() override { calls.push_back("paintNow"); }
  void drawRow(Tabdefinition& table, int row) override {
    calls.push_back("drawRow " + std::to_string(table.Number) + ":" + std::to_string(row));
  }
  void hintChanged(const std::string& hint) override { hints.push_back(hint); }
  void searchColumnName(int col, std::string_view name) override {
    calls.push_back("searchColumnName " + std::to_string(col) + " " + std::string(name));
  }
  std::string editorText() override { return editorCurrentText; }
  void editorTakeText(int row) override { calls.push_back("editorTakeText " + std::to_string(row)); }
  void editorHide() override { calls.push_back("editorHide"); }

  int count(const std::string& call) const {
    int found = 0;
    for (const std::string& made : calls) found += made == call ? 1 : 0;
    return found;
  }

  std::vector<std::string> calls;
  std::vector<std::string> hints;
  std::string editorCurrentText;
};

class TableModelTest : public ::testing::Test {
 protected:
  TableModelTest() : model(metrics) { model.setObserver(&observer); }

  // A current table of the given rows (row 0 the titles), ended as owners do.
  void fill(const std::vector<std::vector<std::string>>& rows, bool endUpdate = true) {
    const unsigned cols = rows.empty() ? 0 : static_cast<unsigned>(rows.front().size());
    model.SetTabelle(static_cast<unsigned>(rows.size()), cols, -1, 0);
    for (unsigned row = 0; row < rows.size(); ++row)
      for (unsigned col = 0; col < rows[row].size(); ++col) model.SetCell(row, col, rows[row][col]);
    if (endUpdate) model.FEndUpdate(false);
  }

  FixedTextMetrics metrics{96, 50};
  RecordingTableObserver observer;
  TableModel model;
};

}  // namespace kd::test
