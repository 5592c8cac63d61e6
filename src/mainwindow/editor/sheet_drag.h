// Dragging the selection with the select tool: moving it (left button),
// copying it (right button), moving one vertex of a graphic element,
// resizing the selection frame, moving text labels and moving a segment of
// a hand-routed connection. The drag begins once the mouse is more than 2
// pixels from the press; until the release only the preview layer is drawn,
// and only when the snapped delta changes. The release commits inside the
// release's undo group, so one drag is one undo step.
//
// Owned by the SheetEditor (one instance); holds a reference to it. What
// the drag has not committed sits in one Draft struct, dropped by cancel()
// (a second press, Esc, undo). No QtWidgets.
#pragma once

#include <cstdint>

#include "mainwindow/editor/sheet_editor.h"

namespace kd {

class DragMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  // Remembers the button that may start a drag and drops a leftover draft.
  void press(const EditorEvent& event, ModelPoint snapped) override;
  // A move with a button held after the press; does nothing unless
  // applies() (the caller asks first).
  void move(const EditorEvent& event) override;
  // The commit of a drag at its release (inside the release's undo group).
  void release(const EditorEvent& event) override;
  void cancel() override;

  // Whether a move with a button held drags the selection: not when the
  // press hit nothing, hit a connection away from a bend point while no
  // placed symbol or sheet object is selected, or while Ctrl is held (the
  // band or the pan apply then).
  bool applies(const EditorEvent& event) const;
  // Whether a drag has begun since the last press.
  bool active() const { return m_draft.begun; }
  // The view was zoomed under the drag: its preview is drawn anew at the
  // next move, even with the delta unchanged.
  void viewChanged() { m_draft.viewChanged = true; }

  // The drag delta at the mouse pixel, in sheet units.
  ModelPoint deltaAt(const EditorEvent& event) const;

 private:
  bool vertexDrag() const;
  bool segmentDrag() const;
  bool pathAlignment() const;
  void begin(const EditorEvent& event);
  void preview(const EditorEvent& event, ModelPoint delta);
  void previewLabels(const EditorEvent& event, ModelPoint delta);
  void previewVertex(ModelPoint delta);
  void previewResize(ModelPoint delta);
  void previewSelection(ModelPoint delta, bool resize);
  void previewSpliceTarget(const EditorEvent& event, ModelPoint delta);
  void commitLabels(const EditorEvent& event, ModelPoint delta);
  void commitSegment(ModelPoint delta);
  void commitCopy(ModelPoint delta);
  void commitMove(ModelPoint delta);
  void commitVertex(ModelPoint delta);
  void commitResize();
  void computeResizeFactors(ModelPoint delta);

  // Uncommitted: the button of the press, whether the drag has begun, and
  // the connection found under a single symbol being copied (the splice
  // target of the release) with its point and segment.
  struct Draft {
    std::uint8_t button = kNoButton;
    bool begun = false;
    bool viewChanged = false;
    Verbindungsdefinition* spliceTarget = nullptr;
    ModelPoint splicePoint{};
  };
  Draft m_draft;
};

}  // namespace kd
