// The sheet editor's modes: the select tool (selection clicks, picks, the
// double click, the band and the pan; sheet_selection.cpp), the drawing
// tools (construction clicks, previews and the commit at the release, the
// terminal and marker tools; sheet_construction.cpp) and the connection
// drawn by hand (sheet_connection.cpp). See SheetMode in sheet_editor.h.
//
// Each mode keeps what it has not committed in one draft struct, dropped by
// cancel(). The program's own names (`ClickCount`, `DrawnConnection`,
// `BandShown`, ...) stay in SheetEditorState, which the other handlers read.
// Owned by the SheetEditor; hold a reference to it. No QtWidgets.
#pragma once

#include <memory>
#include <string>

#include "mainwindow/editor/sheet_editor.h"
#include "model/graph_data.h"

namespace kd {

// `ToolMode` 0: hover between presses, selection clicks, picks, the double
// click, the band and the pan.
class SelectMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  void press(const EditorEvent& event, ModelPoint snapped) override;
  void move(const EditorEvent& event) override;
  void release(const EditorEvent& event) override;
  void cancel() override;

  // The pick at a press; true when it applied (the press ends).
  bool completePick(const EditorEvent& event);
  // The double click, at the end of the press that follows it.
  void handleDoubleClick();
  // Release step 1: a click on one of several marked objects keeps it alone.
  void shrinkSelection(const EditorEvent& event);
  // Release step 2: the band marks or connects what lies inside it.
  void finishBand();

 private:
  void selectionClick(const EditorEvent& event);
  void prepareVertexDrag(GraphListNode* node);
  void markObject(std::uint8_t kind, void* object, bool ctrl);
  bool isMarked(std::uint8_t kind, const void* object) const;
  void moveBand(const EditorEvent& event);
  void movePan(const EditorEvent& event);
  void jumpToTarget(Blattobjekt* marker);

  // Uncommitted: the pan in progress.
  struct Draft {
    bool panning = false;
  };
  Draft m_draft;
};

// The drawing tools 1 to 8 and 11 to 13 (clicks, previews, commit at the
// release), and the tools 9 and 14 that create at the press.
class ConstructionMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  void press(const EditorEvent& event, ModelPoint snapped) override;
  void move(const EditorEvent& event) override;
  void release(const EditorEvent& event) override;
  void cancel() override;

  // The creation commit of the release (with any tool; the select tool
  // only resets a stray click count).
  void commitAtRelease(const EditorEvent& event);

 private:
  void constructionClick(const EditorEvent& event, ModelPoint snapped);
  void drawClickFeedback(ModelPoint snapped, DevicePoint pixel);
  void drawPreview(const EditorEvent& event);
  void placeTerminal();
  void placeMarker(ModelPoint snapped);
  bool elementComplete(const EditorEvent& event) const;
  // Tools 11 to 13: the properties frame before the element exists; false
  // when it was not confirmed.
  bool runPropertiesFrame();
  ObjectDialogFrame* prepareFrame(ObjectDialog& dialog);
  void drawTemporary();
  void writeFrameValues(GraphElement& element);
  void commitElement();

  // Uncommitted: the working copy the properties frame edits while a text
  // box, picture or table is created (selected through its own list node,
  // as any graphic element); the frame that shows it.
  struct Draft {
    std::unique_ptr<GraphListNode> temporary;
    ObjectDialogFrame* frame = nullptr;
    bool movedSincePress = false;  // the mouse moved since the last press
  };
  Draft m_draft;
};

// The cells of a table as its data record holds them: the list's lines,
// each ended by a NUL (line feeds become NULs, carriage returns are
// dropped; a last line without a line feed is ended too), the length
// leaving out the final NUL.
void AttachTableData(GraphElement& element, const std::string& listText);

// A connection drawn by hand: started at the release on a pin or sheet
// object, bend points and the end at presses, a junction at the release.
// The connection lies in the sheet's list from the start, but enters the
// undo history only when it is finished.
class ConnectionMode final : public SheetMode {
 public:
  using SheetMode::SheetMode;
  void press(const EditorEvent& event, ModelPoint snapped) override;
  void move(const EditorEvent& event) override;
  void release(const EditorEvent& event) override;
  // Removes the connection being drawn (nothing was recorded).
  void cancel() override;

  // Whether the release after this press starts a connection: a pin of a
  // placed symbol or a sheet object other than a contact mirror.
  bool startsAtRelease(const EditorEvent& event) const;
  void start(const EditorEvent& event);
  // The junction onto another connection at the release.
  void finishJunction(const EditorEvent& event);

 private:
  void finish(std::uint8_t kind, ObjectId target, std::int32_t number, Blattobjekt* busbarPoint);
  void addBendPoint(ModelPoint snapped);
  void drawRubberBand(const EditorEvent& event);

  // Uncommitted: the rubber band drawn last (view pixels).
  struct Draft {
    bool rubberShown = false;
    DevicePoint rubberEnd{};
  };
  Draft m_draft;
};

}  // namespace kd
