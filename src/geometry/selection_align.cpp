// Aligning and spacing the selection, and the alignment and orientation of
// its texts and labels (see selection_transforms.h).
#include <algorithm>
#include <array>
#include <vector>

#include "geometry/connection_routing.h"
#include "geometry/model_point.h"
#include "geometry/selection_transforms.h"
#include "geometry/selection_walk.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// One object taking part in an alignment: its reference point, the stored
// (x, y) pairs it moves (each pointer the x, its y behind it), and what it
// stands for.
struct AlignItem {
  // The point that is compared when aligning. It is computed once at collection and not updated by
  // a move, so all displacements must be worked out from the positions as collected.
  ModelPoint reference;
  std::array<std::int32_t*, 4> fields{};
  int fieldCount = 0;
  // Set only for a group header. It makes moveItem carry the members along, since they get no item
  // of their own.
  GraphListNode* groupHeader = nullptr;
  SymbolListendefinition* placed = nullptr;
  Blattobjekt* object = nullptr;
};

// A reference value other than the two corners yields the centre, so an unknown value falls back
// to it instead of failing.
ModelPoint boxReference(const BoxAccumulator& box, int reference) {
  const BoundingBox bounds = box.box();
  switch (reference) {
    case kReferenceLeftTop:
      return {bounds.x1, bounds.y1};
    case kReferenceRightBottom:
      return {bounds.x2, bounds.y2};
    default:
      // The extent is taken in 64 bits because two far apart coordinates may differ by more than
      // 32 bits hold. Half of it is cut to whole units: from 10 to 15 the centre is 10 + 5 / 2 =
      // 12.
      return {static_cast<std::int32_t>(bounds.x1 + (std::int64_t{bounds.x2} - bounds.x1) / 2),
              static_cast<std::int32_t>(bounds.y1 + (std::int64_t{bounds.y2} - bounds.y1) / 2)};
  }
}

// Only the placing point is stored and moved. The bounds are offsets from it, so they need no
// change when the symbol moves.
AlignItem symbolItem(SymbolListendefinition& placed, int reference) {
  AlignItem item;
  item.placed = &placed;
  item.fields[0] = &placed.x;
  item.fieldCount = 1;
  item.reference = {placed.x, placed.y};
  // For the centre reference the placing point itself stays in use, not the middle of the bounds.
  // With the placing point at x 100 and bounds from -20 to 60, left/top gives 80, right/bottom 160
  // and centre 100.
  if (reference == kReferenceLeftTop) {
    item.reference = {clampToInt32(std::int64_t{placed.x} + placed.bounds[0]),
                      clampToInt32(std::int64_t{placed.y} + placed.bounds[1])};
  } else if (reference == kReferenceRightBottom) {
    item.reference = {clampToInt32(std::int64_t{placed.x} + placed.bounds[2]),
                      clampToInt32(std::int64_t{placed.y} + placed.bounds[3])};
  }
  return item;
}

// The reference comes from the box around the element's aligned points. The caller must pass a
// node that has an element, and a kind with at least one such point, or the box would be empty.
AlignItem elementItem(GraphListNode& node, int reference) {
  AlignItem item;
  GraphElementStored& element = *node.element;
  item.fields = elementPointFields(element);
  item.fieldCount = alignedPointCount(element.kind);
  if (element.kind == ElementKind::Gruppenauswahl) item.groupHeader = &node;
  BoxAccumulator box;
  for (int index = 0; index < item.fieldCount; ++index) box.add(item.fields[index][0], item.fields[index][1]);
  item.reference = boxReference(box, reference);
  return item;
}

// The items in the order symbols, sheet objects, graphic elements; a group
// header stands for its members, which count as handled.
std::vector<AlignItem> collectItems(EditorState& state, Blattdefinition& sheet, int reference) {
  std::vector<AlignItem> items;
  forEachSelected(sheet.placedSymbols, state.selection.placedSymbols,
                  [&](SymbolListendefinition& placed) { items.push_back(symbolItem(placed, reference)); });
  forEachSelected(sheet.sheetObjects, state.selection.sheetObjects, [&](Blattobjekt& object) {
    AlignItem item;
    item.object = &object;
    item.fields[0] = &object.x;
    item.fieldCount = 1;
    item.reference = {object.x, object.y};
    items.push_back(item);
  });
  // Counts the selected nodes met so far, so that the walk can end once the selection's count is
  // reached rather than at the end of the list.
  int handled = 0;
  for (GraphListNode* node = sheet.graphics; node != nullptr && handled < state.selection.graphics; node = node->next) {
    if (node->selected == 0) continue;
    // Counted before the checks below, because a selected node without an element or without
    // points to align is still part of the selection's count.
    ++handled;
    if (node->element == nullptr) continue;
    const std::uint8_t kind = node->element->kind;
    if (alignedPointCount(kind) == 0) continue;
    items.push_back(elementItem(*node, reference));
    if (kind != ElementKind::Gruppenauswahl) continue;
    // The members directly follow their header in the list. The inner loop stops on the last
    // member, and the outer loop then steps past it; a header with 3 members adds 4 to the count.
    // Testing node->next keeps node non-null for that outer step when the list ends early.
    const std::int32_t memberCount = node->element->group.memberCount;
    for (std::int32_t member = 0; member < memberCount && node->next != nullptr; ++member) {
      node = node->next;
      ++handled;
    }
  }
  return items;
}

void shiftFields(TUndo& undo, const std::array<std::int32_t*, 4>& fields, int count, bool alongX, std::int32_t delta) {
  for (int index = 0; index < count; ++index) {
    std::int32_t* coordinate = alongX ? fields[index] : fields[index] + 1;
    // The sum is formed in 64 bits and clamped, so a point near the edge of the range stops there
    // instead of wrapping round. Writing through the undo history makes the move reversible.
    undo.SetInt(coordinate, clampToInt32(std::int64_t{*coordinate} + delta));
  }
}

void moveItem(EditorState& state, Blattdefinition& sheet, AlignItem& item, bool alongX, std::int32_t delta) {
  TUndo& undo = *state.undoHistory;
  shiftFields(undo, item.fields, item.fieldCount, alongX, delta);
  // Members shift by the header's displacement, not by one of their own, which keeps the group's
  // inner layout.
  if (item.groupHeader != nullptr) {
    GraphListNode* member = item.groupHeader->next;
    for (std::int32_t index = 0; index < item.groupHeader->element->group.memberCount && member != nullptr;
         ++index, member = member->next) {
      // A member without an element still uses up one place in the member count.
      if (member->element == nullptr) continue;
      shiftFields(undo, elementPointFields(*member->element), alignedPointCount(member->element->kind), alongX, delta);
    }
  }
  if (item.placed != nullptr) MarkForReroute(state, item.placed, nullptr);
  if (item.object != nullptr) {
    const ObjectId id = item.object->objectId;
    // Wires refer to a sheet object by its id, so the whole connection list is searched. The
    // routes are invalidated through the undo history, like the coordinates.
    for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
      if (namesObject(*connection, id)) undo.InvalidateRoute(*connection);
    }
  }
}

std::int32_t along(const ModelPoint& point, bool alongX) {
  return alongX ? point.x : point.y;
}

// The common line is the middle of the box around the reference points, not their average.
// References at 100, 200 and 600 meet at 350, with displacements of 250, 150 and -250.
void alignOnCentre(EditorState& state, Blattdefinition& sheet, std::vector<AlignItem>& items, bool alongX) {
  BoxAccumulator box;
  for (const AlignItem& item : items) box.add(item.reference);
  const ModelPoint centre = boxReference(box, kReferenceCentre);
  for (AlignItem& item : items) {
    moveItem(state, sheet, item, alongX,
             clampToInt32(std::int64_t{along(centre, alongX)} - along(item.reference, alongX)));
  }
}

// Spreads the items between the first and the last evenly; the distances
// are accumulated in single precision, as the stored layouts were made.
void spaceEvenly(EditorState& state, Blattdefinition& sheet, std::vector<AlignItem>& items, bool alongX) {
  // With fewer than three items nothing lies between the ends. The check also keeps the division
  // by size - 1 and the access to front and back valid.
  if (items.size() < 3) return;
  // Items with equal references keep their collection order, so the result does not depend on the
  // sort's internals.
  std::stable_sort(items.begin(), items.end(), [&](const AlignItem& a, const AlignItem& b) {
    return along(a.reference, alongX) < along(b.reference, alongX);
  });
  const std::int32_t first = along(items.front().reference, alongX);
  const std::int32_t last = along(items.back().reference, alongX);
  // For references at 0, 10, 90 and 300 the step is 300 / 3 = 100. The second item then moves by
  // 90 and the third by 110.
  const float step = static_cast<float>(std::int64_t{last} - first) / static_cast<float>(items.size() - 1);
  float distance = step;
  for (std::size_t index = 1; index + 1 < items.size(); ++index) {
    // This is a displacement, not a position. Only this value is turned into an integer; the
    // running distance keeps its fraction, so the rounding of one item does not carry over to the
    // next.
    const float target =
        static_cast<float>(first) + distance - static_cast<float>(along(items[index].reference, alongX));
    moveItem(state, sheet, items[index], alongX, truncToInt32(target));
    distance += step;
  }
}

// --- text layout

void setAlignment(TUndo& undo, void* field, std::uint8_t alignment, bool& changed) {
  // The |= runs the write even when changed is already true; a short-circuiting || would skip
  // every label after the first change.
  changed |= undo.SetByte22(static_cast<std::int8_t*>(field), alignment) != 0;
}

void setUpright(TUndo& undo, std::uint8_t* flags, bool upright, bool& changed) {
  // Only bit 0 holds the orientation; the other bits of the byte are kept.
  const std::uint8_t value = upright ? (*flags | 0x01) : (*flags & ~0x01);
  changed |= undo.SetByte15(flags, static_cast<std::uint8_t>(value)) != 0;
}

// The alignment byte and the flags byte of one label.
struct LabelBytes {
  // Null means there is no label to change. applyToLabel tests this pointer alone, so both
  // pointers must be set together.
  void* alignment = nullptr;
  std::uint8_t* flags = nullptr;
};

LabelBytes symbolLabel(SymbolListendefinition& placed, bool value) {
  if (value) return {&placed.valueAlignment, &placed.valueUpright};
  return {&placed.titleAlignment, &placed.titleUpright};
}

LabelBytes objectLabel(Blattobjekt& object) {
  return {&object.labelAlignment, &object.labelUpright};
}

LabelBytes connectionLabel(Verbindungsdefinition& connection) {
  if (connection.label == nullptr) return {};
  return {&connection.label->alignment, &connection.label->upright};
}

void applyToLabel(TUndo& undo, const LabelBytes& label, TextLayout layout, bool& changed) {
  if (label.alignment == nullptr) return;
  switch (layout) {
    case TextLayout::Upright:
      setUpright(undo, label.flags, true, changed);
      break;
    case TextLayout::Horizontal:
      setUpright(undo, label.flags, false, changed);
      break;
    // The remaining layouts are stored as they are, so their enumerator values are the alignment
    // bytes of the model and must not be renumbered.
    default:
      setAlignment(undo, label.alignment, static_cast<std::uint8_t>(layout), changed);
      break;
  }
}

// The kind decides which type the untyped owner is cast to, so a label's kind and owner must
// always match.
bool ownerSelected(const SelectedLabel& label) {
  switch (label.kind) {
    case SelectedLabel::SymbolTitle:
    case SelectedLabel::SymbolValue:
      return static_cast<const SymbolListendefinition*>(label.owner)->selected != 0;
    case SelectedLabel::SheetObject:
      return static_cast<const Blattobjekt*>(label.owner)->selected != 0;
    case SelectedLabel::Connection:
      return static_cast<const Verbindungsdefinition*>(label.owner)->selected != 0;
  }
  return false;
}

LabelBytes labelOf(const SelectedLabel& label) {
  switch (label.kind) {
    case SelectedLabel::SymbolTitle:
    case SelectedLabel::SymbolValue:
      return symbolLabel(*static_cast<SymbolListendefinition*>(label.owner), label.kind == SelectedLabel::SymbolValue);
    case SelectedLabel::SheetObject:
      return objectLabel(*static_cast<Blattobjekt*>(label.owner));
    case SelectedLabel::Connection:
      return connectionLabel(*static_cast<Verbindungsdefinition*>(label.owner));
  }
  return {};
}

void layoutLabels(EditorState& state, Blattdefinition& sheet, const SelectedLabel& label, TextLayout layout,
                  bool& changed) {
  TUndo& undo = *state.undoHistory;
  // A label whose owner is not selected changes alone. Otherwise the layout goes to the labels of
  // the whole selection.
  if (!ownerSelected(label)) {
    applyToLabel(undo, labelOf(label), layout, changed);
    return;
  }
  // Selected symbols change either their value or their title, never both. When the given label
  // belongs to a sheet object or a connection, this is false and the titles change.
  const bool value = label.kind == SelectedLabel::SymbolValue;
  forEachSelected(sheet.placedSymbols, state.selection.placedSymbols, [&](SymbolListendefinition& placed) {
    applyToLabel(undo, symbolLabel(placed, value), layout, changed);
  });
  forEachSelected(sheet.sheetObjects, state.selection.sheetObjects,
                  [&](Blattobjekt& object) { applyToLabel(undo, objectLabel(object), layout, changed); });
  forEachSelected(sheet.connections, state.selection.connections, [&](Verbindungsdefinition& connection) {
    applyToLabel(undo, connectionLabel(connection), layout, changed);
  });
}

void layoutTexts(EditorState& state, Blattdefinition& sheet, TextLayout layout, bool& changed) {
  TUndo& undo = *state.undoHistory;
  const bool orientation = layout == TextLayout::Upright || layout == TextLayout::Horizontal;
  const bool upright = layout == TextLayout::Upright;
  forEachSelected(sheet.graphics, state.selection.graphics, [&](GraphListNode& node) {
    if (node.element == nullptr) return;
    GraphElementStored& element = *node.element;
    if (element.kind == ElementKind::Text) {
      if (orientation) {
        // Upright is stored as 900 for a text but as 90 for a text box, so the two branches cannot
        // share one value.
        changed |= undo.SetInt(&element.text.angle, upright ? 900 : 0) != 0;
      } else {
        setAlignment(undo, &element.text.alignment, static_cast<std::uint8_t>(layout), changed);
      }
    } else if (element.kind == ElementKind::Textbox) {
      if (orientation) {
        changed |= undo.SetInt(&element.textBox.angle, upright ? 90 : 0) != 0;
      } else {
        setAlignment(undo, &element.textBox.alignment, static_cast<std::uint8_t>(layout), changed);
      }
    }
  });
}

// Selection kinds of the main window that this command serves.
constexpr std::uint8_t kSelectionLabel = 5;
constexpr std::uint8_t kSelectionGraphics = 6;

}  // namespace

void AlignSelection(EditorState& state, std::uint8_t operation, int reference) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return;
  // Opened before the first write, so that all moves of one command belong to the same change set.
  UndoChangeSet changes(state.undoHistory.get());
  std::vector<AlignItem> items = collectItems(state, *sheet, reference);
  switch (operation) {
    case kAlignHorizontal:
      // Aligning horizontally puts the items on one horizontal line, which means moving them in y;
      // hence false for alongX here and true for the vertical case.
      alignOnCentre(state, *sheet, items, false);
      break;
    case kAlignVertical:
      alignOnCentre(state, *sheet, items, true);
      break;
    case kSpaceHorizontally:
      spaceEvenly(state, *sheet, items, true);
      break;
    case kSpaceVertically:
      spaceEvenly(state, *sheet, items, false);
      break;
    default:
      break;
  }
  changes.commit();
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  if (state.window != nullptr) state.window->RequestRepaint();
}

void FillAlignmentReferences(ChoiceList& list) {
  list.AddDaten("   Mitte", kReferenceCentre, false);
  list.AddDaten("Links/Oben", kReferenceLeftTop, false);
  list.AddDaten("Rechts/Unten", kReferenceRightBottom, false);
  list.SetIndex(-1);
}

void AlignFromChoice(EditorState& state, std::uint8_t tag, const ChoiceList* reference) {
  // The list index is read as a reference value, matching the values given in
  // FillAlignmentReferences. Without a list the centre is used.
  const int chosen = reference != nullptr ? static_cast<int>(reference->GetIndexZeiger()) : kReferenceCentre;
  AlignSelection(state, tag, chosen);
}

void ApplyTextLayout(EditorState& state, TextLayout layout, const SelectedLabel* label) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || state.selection.object == nullptr) return;
  const std::uint8_t kind = state.selection.kind;
  // A label command needs an owner, since ownerSelected and labelOf dereference it without a
  // further check.
  if (kind == kSelectionLabel && (label == nullptr || label->owner == nullptr)) return;
  bool changed = false;
  UndoChangeSet changes(state.undoHistory.get());
  if (kind == kSelectionLabel) {
    layoutLabels(state, *sheet, *label, layout, changed);
  } else if (kind == kSelectionGraphics) {
    layoutTexts(state, *sheet, layout, changed);
  }
  changes.commit();
  const bool orientation = layout == TextLayout::Upright || layout == TextLayout::Horizontal;
  // Turning a text changes the area it covers, so the bounds are refreshed for orientations only.
  // The repaint below depends on an actual change, unlike in AlignSelection.
  if (orientation && state.updateSelectionBounds) state.updateSelectionBounds();
  if (changed && state.window != nullptr) state.window->RequestRepaint();
}

}  // namespace kd
