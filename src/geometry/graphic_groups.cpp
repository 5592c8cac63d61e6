// Grouping, dissolving and fixing graphic elements, the installation order
// and the case-insensitive comparison (see graphic_groups.h).
#include "geometry/graphic_groups.h"

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/element_transform.h"
#include "geometry/model_point.h"
#include "model/element_points.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr char kDifferentPageOffsets[] =
    "Die Zeichenobjekte können NICHT gruppiert werden,\nda sie einen unterschiedlichen Seitenoffset besitzen!";

// The window is optional: with none attached, the editing functions below still change the lists
// and simply skip the repaint.
void repaint(EditorState& state) {
  if (state.window != nullptr) state.window->RequestRepaint();
}

void enableCommand(EditorState& state, EditorCommand command, bool enabled) {
  if (state.window != nullptr) state.window->SetCommandEnabled(command, enabled);
}

// The flags field as the undo history's 16-bit setter takes it.
std::int16_t* flagsField(GraphElementStored& element) {
  // Only the signedness of the 16-bit field changes, and C++ allows a value to be accessed through
  // its signed counterpart.
  return reinterpret_cast<std::int16_t*>(&element.flags);
}

// Callers pass the complete new value, not a mask, so the other bits must be carried over:
// releasing 0x0003 from the group gives 0x0003 & ~0x0002 = 0x0001. Writing through the history is
// what lets an undo bring the old bits back.
void setFlags(TUndo& undo, GraphElementStored& element, std::uint16_t flags) {
  undo.SetShort(flagsField(element), static_cast<std::int16_t>(flags));
}

// The last unmarked node before the first marked one (null when the first
// node is marked), and whether the marked elements share one page offset.
struct GroupPlan {
  GraphListNode* insertAfter = nullptr;
  bool groupable = false;
};

// Looks ahead without changing anything, so a refusal leaves the list and the history untouched.
// For A, B marked, C, D marked, `insertAfter` is A: C no longer counts because a marked node came
// before it.
GroupPlan planGroup(const Blattdefinition& sheet) {
  GroupPlan plan;
  const GraphElementStored* reference = nullptr;
  bool seenMarked = false;
  for (GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->selected == 0) {
      if (!seenMarked) plan.insertAfter = node;
      continue;
    }
    // Set before the element check, so a marked node without an element also ends the search for
    // `insertAfter`.
    seenMarked = true;
    if (node->element == nullptr) continue;
    if (reference == nullptr) {
      reference = node->element.get();
    } else if (node->element->pageStepX != reference->pageStepX || node->element->pageStepY != reference->pageStepY) {
      return plan;
    }
  }
  // Marked nodes that all lack an element give no reference, and the plan then counts as not
  // groupable.
  plan.groupable = reference != nullptr;
  return plan;
}

// The group box: int32 extremes to start with, so that elements at
// negative coordinates give a negative maximum.
struct GroupBox {
  std::int32_t minX = std::numeric_limits<std::int32_t>::max();
  std::int32_t minY = std::numeric_limits<std::int32_t>::max();
  std::int32_t maxX = std::numeric_limits<std::int32_t>::min();
  std::int32_t maxY = std::numeric_limits<std::int32_t>::min();

  // The tests are independent, not else-if, because the first point has to replace both the
  // minimum and the maximum of each axis.
  void add(const ModelPoint& point) {
    if (point.x < minX) minX = point.x;
    if (point.y < minY) minY = point.y;
    if (point.x > maxX) maxX = point.x;
    if (point.y > maxY) maxY = point.y;
  }
};

void extendGroupBox(const GraphElementStored& element, GroupBox& box) {
  std::array<ModelPoint, 4> points = elementPoints(element);
  // Its own points; a turned text its four turned corners, the title and
  // value positions none.
  int count = isLabelPositionKind(element.kind) ? 0 : elementPointCount(element.kind);
  // The rotation works on the local copy of the points, so the element itself keeps its unturned
  // coordinates.
  if (element.kind == ElementKind::Text && element.text.angle != 0) {
    RotatePoints(ElementKind::Text, points, element.x1, element.y1, element.text.angle);
    count = 4;
  }
  for (int index = 0; index < count; ++index) box.add(points[static_cast<std::size_t>(index)]);
}

// Marks the gathered members as group members, gives them the first
// member's page condition and option masks, and returns their box.
GroupBox bindMembers(EditorState& state, GraphListNode* start, const GraphElementStored*& first) {
  // Expects the members already gathered, with `start` as the first of them, and stops once as
  // many elements were visited as the selection counts. `first` is also a result: it stays null
  // when nothing was bound, which the caller checks before it builds a header.
  TUndo& undo = *state.undoHistory;
  GroupBox box;
  int visited = 0;
  for (GraphListNode* node = start; node != nullptr && visited < state.selection.graphics; node = node->next) {
    if (node->selected == 0 || node->element == nullptr) continue;
    ++visited;
    GraphElementStored& element = *node->element;
    extendGroupBox(element, box);
    if (first == nullptr) {
      first = &element;
    } else {
      // The page offset is not copied because planGroup has already made sure that it is the same
      // for all marked elements.
      undo.SetShort(&element.page, first->page);
      undo.SetShort(&element.pageCondition, first->pageCondition);
      undo.SetUInt(&element.valueMask, first->valueMask);
      undo.SetUInt(&element.orMask, first->orMask);
    }
    // The first member gets the bit too, and so does the header of a group that becomes nested
    // here.
    setFlags(undo, element, element.flags | kElementGrouped);
  }
  return box;
}

// Returns a node that is not linked anywhere yet; linkBehind must put it directly before the first
// member, since membership is nothing but the count of nodes that follow the header.
GraphListNode* makeHeaderNode(const GraphElementStored& first, const GroupBox& box, std::int32_t memberCount) {
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>();
  GraphElement& header = *node->element;
  header.kind = ElementKind::Gruppenauswahl;
  header.group.memberCount = memberCount;
  header.x1 = box.minX;
  header.y1 = box.minY;
  header.x2 = box.maxX;
  header.y2 = box.maxY;
  header.pageStepX = first.pageStepX;
  header.pageStepY = first.pageStepY;
  header.page = first.page;
  header.pageCondition = first.pageCondition;
  header.valueMask = first.valueMask;
  header.orMask = first.orMask;
  node->selected = 1;
  return node;
}

void linkBehind(Blattdefinition& sheet, GraphListNode* after, GraphListNode* node) {
  node->previous = after;
  // The successor has to be read before `after->next` or the list head is overwritten below, or
  // the rest of the list would be lost.
  node->next = after != nullptr ? after->next : sheet.graphics;
  if (node->next != nullptr) node->next->previous = node;
  if (after != nullptr) {
    after->next = node;
  } else {
    sheet.graphics = node;
  }
}

// Removes a dissolved group header through the undo history, which keeps it.
void dissolveHeader(EditorState& state, Blattdefinition& sheet, GraphListNode* node) {
  // Read before the node leaves the list. `selection.graphics` is deliberately not lowered here:
  // the loop in UngroupGraphElements uses it as its limit and corrects it afterwards.
  const std::int32_t memberCount = node->element->group.memberCount;
  node->selected = 0;
  state.selection.groups -= 1;
  state.selection.grouped -= memberCount + 1;
  if (state.DeleteGraphElement(&sheet, node, false) != nullptr) {
    state.undoHistory->RecordInsertDelete(node, true);
  }
}

}  // namespace

// Works in two passes: the marked nodes are unlinked into a private run, then the run is spliced
// in. With A, B marked, C, D marked, E and `after` = A the result is A, B, D, C, E. `after` itself
// is never moved, even when marked, since it is the anchor.
void GatherSelectedGraphics(Blattdefinition* sheet, GraphListNode* after) {
  if (sheet == nullptr) return;
  GraphListNode* runFirst = nullptr;
  GraphListNode* runLast = nullptr;
  for (GraphListNode* node = sheet->graphics; node != nullptr;) {
    // Saved first, because `node->next` is cleared when the node joins the run.
    GraphListNode* next = node->next;
    // The empty last node must stay last: new elements are created into it.
    if (node->selected != 0 && node->element != nullptr && node != after) {
      if (node->previous != nullptr) {
        node->previous->next = next;
      } else {
        sheet->graphics = next;
      }
      if (next != nullptr) next->previous = node->previous;
      node->previous = runLast;
      node->next = nullptr;
      if (runLast != nullptr) {
        runLast->next = node;
      } else {
        runFirst = node;
      }
      runLast = node;
    }
    node = next;
  }
  if (runFirst == nullptr) return;
  // Must be read after the unlinking: in the example A was followed by B before the first pass and
  // is followed by C now.
  GraphListNode* following = after != nullptr ? after->next : sheet->graphics;
  runFirst->previous = after;
  runLast->next = following;
  if (following != nullptr) following->previous = runLast;
  if (after != nullptr) {
    after->next = runFirst;
  } else {
    sheet->graphics = runFirst;
  }
}

void GroupGraphElements(EditorState& state) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || state.selection.graphics <= 0) return;
  const GroupPlan plan = planGroup(*sheet);
  if (!plan.groupable) {
    currentUiServices().messageBox(kDifferentPageOffsets, "Achtung", MB_OK | MB_ICONQUESTION);
    return;
  }
  TUndo& undo = *state.undoHistory;
  // Collects the order change, the flag changes and the new header into one undo step, closed by
  // `commit` below.
  UndoChangeSet changes(undo);
  // The members are moved together through the history: an undo must find
  // the elements in their old order, or a group header put back by a later
  // undo would take other elements for its members.
  std::vector<GraphListNode*> order = ElementNodes(sheet->graphics);
  GatherSelectedGraphics(sheet, plan.insertAfter);
  undo.RecordGraphOrder(sheet, std::move(order));
  // Looked up only after the gathering, when the node behind `insertAfter` is the first member.
  GraphListNode* start = plan.insertAfter != nullptr ? plan.insertAfter->next : sheet->graphics;
  const GraphElementStored* first = nullptr;
  const GroupBox box = bindMembers(state, start, first);
  if (first == nullptr) return;  // the counts were out of step with the marks: nothing bound
  // The count is taken before the header itself is added to the selection, so three selected
  // elements give a member count of 3 and a selection of 4.
  GraphListNode* header = makeHeaderNode(*first, box, state.selection.graphics);
  linkBehind(*sheet, plan.insertAfter, header);
  // False records an insertion; dissolveHeader passes true for a removal.
  undo.RecordInsertDelete(header, false);
  state.selection.graphics += 1;
  state.selection.groups += 1;
  state.selection.grouped += 1;
  enableCommand(state, EditorCommand::Group, false);
  enableCommand(state, EditorCommand::UnGroup, true);
  changes.commit();
  repaint(state);
}

// One pass with two states: outside a group it looks for marked headers, and inside one it counts
// `remaining` down over the members. The marks of the members are not consulted, only their
// position behind the header.
void UngroupGraphElements(EditorState& state) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || state.selection.graphics <= 0) return;
  TUndo& undo = *state.undoHistory;
  UndoChangeSet changes(undo);
  int handled = 0;
  int dissolved = 0;
  std::int32_t remaining = 0;  // members of the group being dissolved still to come
  for (GraphListNode* node = sheet->graphics; node != nullptr && handled < state.selection.graphics;) {
    // Fetched before dissolveHeader can take the node out of the list.
    GraphListNode* next = node->next;
    if (remaining > 0) {
      ++handled;
      --remaining;
      if (node->element != nullptr) {
        GraphElementStored& element = *node->element;
        setFlags(undo, element, element.flags & ~kElementGrouped);
        // A nested group stays whole: its own members keep their bit.
        if (element.kind == ElementKind::Gruppenauswahl) {
          // Take a group of 4: A, a nested header with count 2, its members X and Y, and B. The
          // nested header leaves `remaining` at 3, skipping X and Y leaves 1, and B brings it to
          // 0. Without the skip X and Y would lose the bit that ties them to the nested group.
          for (std::int32_t skip = 0; skip < element.group.memberCount && next != nullptr; ++skip) {
            next = next->next;
            ++handled;
            --remaining;
          }
        }
      }
    } else if (node->selected != 0 && node->element != nullptr) {
      ++handled;
      if (node->element->kind == ElementKind::Gruppenauswahl) {
        remaining = node->element->group.memberCount;
        dissolveHeader(state, *sheet, node);
        ++dissolved;
      }
    }
    node = next;
  }
  // Only the headers leave the selection: one header with three members goes from 4 to 3.
  state.selection.graphics -= dissolved;
  enableCommand(state, EditorCommand::Group, true);
  enableCommand(state, EditorCommand::UnGroup, false);
  changes.commit();
  repaint(state);
}

// Fixing also takes the marks away, while releasing keeps them, so released elements can be worked
// on at once.
void FixGraphElements(EditorState& state, bool fix) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || state.selection.graphics <= 0) return;
  TUndo& undo = *state.undoHistory;
  UndoChangeSet changes(undo);
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->selected == 0 || node->element == nullptr) continue;
    GraphElementStored& element = *node->element;
    setFlags(undo, element, fix ? (element.flags | kElementFixed) : (element.flags & ~kElementFixed));
    if (fix) {
      node->selected = 0;
      state.selection.graphics -= 1;
    }
  }
  // Evaluated after the loop, so that elements just unselected by fixing no longer keep Cut,
  // Kopieren and Delete enabled.
  const SelectionState& selection = state.selection;
  const bool anySelected = selection.placedSymbols != 0 || selection.graphics != 0 || selection.connections != 0 ||
                           selection.sheetObjects != 0;
  enableCommand(state, EditorCommand::Cut, anySelected);
  enableCommand(state, EditorCommand::Kopieren, anySelected);
  enableCommand(state, EditorCommand::Delete, anySelected);
  enableCommand(state, EditorCommand::Group, false);
  enableCommand(state, EditorCommand::UnGroup, false);
  changes.commit();
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  repaint(state);
}

void MoveInstallation(EditorState& state, InstallationMove move) {
  Projektdefinition* project = state.project.get();
  if (project == nullptr || state.PListe == nullptr) return;
  TreeElement* marked = state.PListe->GetMarkiert();
  if (marked == nullptr) return;
  Anlagendefinition* installation = EditorState::FindAnlageById(project, marked->id);
  if (installation == nullptr) return;
  // After the loop `position` is the zero-based place of the installation and `last` that of the
  // final entry: the second of three gives 1 and 2.
  int position = 0;
  int last = -1;
  for (Anlagendefinition* entry = project->installations; entry != nullptr; entry = entry->next) {
    if (entry == installation) position = last + 1;
    ++last;
  }
  int target = position;
  switch (move) {
    case InstallationMove::ToTop:
      target = 0;
      break;
    case InstallationMove::Up:
      target = position > 0 ? position - 1 : 0;
      break;
    case InstallationMove::Down:
      target = position < last ? position + 1 : position;
      break;
    case InstallationMove::ToBottom:
      target = last;
      break;
  }
  // Leaves before MarkModified, so moving the first entry up or the last one down does not make
  // the project count as changed.
  if (target == position) return;
  // Unlink, then link in so that it stands at `target`.
  Anlagendefinition** cell = &project->installations;
  while (*cell != installation) cell = &(*cell)->next;
  *cell = installation->next;
  // Counting starts again on the shortened list, so `target` is the final place. Moving B down in
  // A, B, C, D gives target 2: the list is A, C, D after unlinking, two steps reach the link to D,
  // and the result is A, C, B, D. Since `cell` points at a link, the head and the terminating null
  // need no special case.
  cell = &project->installations;
  for (int index = 0; index < target; ++index) cell = &(*cell)->next;
  installation->next = *cell;
  *cell = installation;
  // The tree index is the list index plus 7, so the node moves in step with the list entry.
  state.PListe->MoveZweig(marked, target + 7, nullptr);
  state.undoHistory->MarkModified();
}

// A null text counts as equal to an empty one and sorts before a text with characters.
std::int8_t CompareTextNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) {
    if (a != nullptr && a[0] != '\0') return 1;
    if (b != nullptr && b[0] != '\0') return -1;
    return 0;
  }
  // Read as unsigned bytes, so that characters above 127 sort after the ASCII letters and not
  // before them.
  const auto* left = reinterpret_cast<const unsigned char*>(a);
  const auto* right = reinterpret_cast<const unsigned char*>(b);
  while (*left != 0 && *right != 0 && (*left & 0xDF) == (*right & 0xDF)) {
    ++left;
    ++right;
  }
  // The loop has stopped at the first difference or at an end. "abc" against "ABD" compares 0x43
  // with 0x44 and gives -1; "AB " against "AB" compares a masked blank, 0, with the end, 0, and
  // gives 0.
  const unsigned leftValue = *left & 0xDFu;
  const unsigned rightValue = *right & 0xDFu;
  if (rightValue > leftValue) return -1;
  if (leftValue > rightValue) return 1;
  return 0;
}

}  // namespace kd
