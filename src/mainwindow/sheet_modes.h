// The sheet editor's modes built so far: the select tool (hover between
// presses; selection clicks, drags, band and pan come with their own modes)
// and the construction tools' click counting (the elements themselves are
// created by the construction code). See SheetMode in sheet_editor.h.
//
// Owned by the SheetEditor; hold a reference to it. No QtWidgets.
#pragma once

#include "mainwindow/sheet_editor.h"

namespace kd {

// `ToolMode` 0: the hover test on every move that no drag takes.
class SelectMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  void press(const EditorEvent& event, ModelPoint snapped) override;
  void move(const EditorEvent& event) override;
  void release(const EditorEvent& event) override;
  void cancel() override {}
};

// The drawing tools: the snapped points of the clicks so far, up to the
// tool's count (then `ClickCount` is 11 and the element waits for the
// release). Tools 9 and 14 create at the press and count nothing.
class ConstructionMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  void press(const EditorEvent& event, ModelPoint snapped) override;
  void move(const EditorEvent& event) override;
  void release(const EditorEvent& event) override;
  void cancel() override;
};

}  // namespace kd
