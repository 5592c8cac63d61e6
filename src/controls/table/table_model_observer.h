// What the table model asks of the control that shows it: relayout, repaint,
// the in-place editor, the search panel, the status animation and the chart
// display. The table control implements it; tests use a recording fake. The
// defaults do nothing, so a model without a control stays usable.
//
// Row and column numbers are those of the model; `table` is the model's
// table record, valid for the duration of the call.
#pragma once

#include <string>
#include <string_view>

namespace kd {

struct Tabdefinition;

class TableModelObserver {
 public:
  virtual ~TableModelObserver() = default;

  // Layout pass (scroll ranges and sizes) after heights or widths changed.
  virtual void relayout() {}
  virtual void invalidate() {}
  // Paints at once (not queued).
  virtual void paintNow() {}
  // Redraws one row of a table.
  virtual void drawRow(Tabdefinition& /*table*/, int /*row*/) {}
  // The selection of table moved from row previous to row (-1: none); the
  // new-record line may change its look.
  virtual void selectionMoved(Tabdefinition& /*table*/, int /*previous*/, int /*row*/) {}
  virtual void hintChanged(const std::string& /*hint*/) {}
  // The detail pane of the icon format or the icon list needs a new layout.
  virtual void formatLayout() {}
  // The scroll positions were set by the model.
  virtual void scrollChanged() {}

  // In-place editor: take the cell text of row into the open editor; its
  // current (possibly uncommitted) text; hide it; drop it with its state;
  // commit a changed text.
  virtual void editorTakeText(int /*row*/) {}
  virtual std::string editorText() { return {}; }
  virtual void editorHide() {}
  virtual void editorDrop() {}
  // The selection moves on: a changed editor text is committed first.
  virtual void editorCommit() {}

  // Search panel: bind the table's search and clear the column names; name
  // one column; clear the shown column name; show a column.
  virtual void searchBind() {}
  virtual void searchColumnName(int /*col*/, std::string_view /*name*/) {}
  virtual void searchClearColumn() {}
  virtual void searchShowColumn(int /*col*/) {}

  // Status symbols: prepare the column's resources; stop or start the
  // animation timer.
  virtual void statusPrepare() {}
  virtual void statusTimer(bool /*run*/) {}

  // Chart display: show column col of table as a chart again (the title
  // kept across SetTabelle was found there).
  virtual void chartRestore(Tabdefinition& /*table*/, int /*col*/) {}
  // Picture data of the bitmap and vector formats is dropped.
  virtual void pictureDrop(Tabdefinition& /*table*/) {}
};

}  // namespace kd
