// The inside of TUndo: one recorded change (UndoEntry) and the step list of
// one document (UndoHistory), with the small facts about change kinds that
// recording, replaying and freeing share. Only undo_history.cpp and
// undo_setters.cpp include this.
//
// Ownership: a history owns its entries. An entry owns its byte and text
// copies and its record; of an inserted or removed object, and of the two
// text buffers of kinds 18 and 43, it owns the one its owner flag says the
// model does not hold. Such objects are freed only by TUndo::freeEntry, so
// an entry is never destroyed without passing through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model/undo_records.h"

namespace kd {

struct Blattdefinition;

// Owner flag of the insertion and removal kinds.
inline constexpr std::int32_t kObjectInModel = 1;  // the model's list holds the object
inline constexpr std::int32_t kObjectInEntry = 0;  // out of every list; the entry owns it
// Owner flag of kinds 18 and 43: which copy's text the field holds.
inline constexpr std::int32_t kFieldHoldsNew = 0;
inline constexpr std::int32_t kFieldHoldsOld = 1;

struct UndoEntry {
  std::uint32_t step = 0;
  std::uint8_t kind = 0;
  void* target = nullptr;
  std::int32_t lengthOrOwner = 0;  // kind 26: field size; see the owner flags
  UndoNotify notify = UndoNotify::None;

  // Value kinds and kind 26: the field's bytes before and after.
  std::vector<std::uint8_t> oldBytes;
  std::vector<std::uint8_t> newBytes;
  // A one-byte flag field whose other bits change outside the history: only
  // these bits are put back (0: the whole value).
  std::uint8_t bitMask = 0;
  // Kind 19: the list's whole text before and after.
  std::string oldString;
  std::string newString;
  // Kinds 18 and 43: the previous buffer and the new one; the field holds
  // one of them (owner flag), the entry the other.
  char* oldText = nullptr;
  std::int32_t oldLength = 0;
  char* newText = nullptr;
  std::int32_t newLength = 0;
  // Insertion and removal kinds: the object (for 49 and 50 the ID-link
  // node).
  void* object = nullptr;
  // Kinds 30, 36, 37, 49, 50 and 53.
  std::variant<std::monostate, UndoShiftRecord, UndoLinkTargetRecord, UndoTerminalAssignmentRecord, UndoLinkRecord,
               UndoGraphOrderRecord>
      record;
};

struct UndoHistory {
  const Blattdefinition* document = nullptr;        // only compared
  std::vector<std::unique_ptr<UndoEntry>> entries;  // oldest first, steps never decrease
  std::uint32_t step = 0;                           // last step in effect; 0 = nothing to undo
  std::uint32_t stepLimit = 0;                      // highest step Redo reaches
  bool groupOpen = false;
  bool notCounted = false;  // steps leave the change stamp and the save command alone
  bool modified = false;    // SetDocumentModified
};

// The object kind an insertion or removal kind stands for; 0 for other kinds.
constexpr std::uint8_t objectKindOfChange(std::uint8_t kind) {
  switch (kind) {
    case UndoChangeKind::PlacedSymbolInserted:
    case UndoChangeKind::PlacedSymbolRemoved:
      return UndoObjectKind::PlacedSymbol;
    case UndoChangeKind::ConnectionInserted:
    case UndoChangeKind::ConnectionRemoved:
      return UndoObjectKind::Connection;
    case UndoChangeKind::SheetObjectInserted:
    case UndoChangeKind::SheetObjectRemoved:
      return UndoObjectKind::SheetObject;
    case UndoChangeKind::GraphNodeInserted:
    case UndoChangeKind::GraphNodeRemoved:
      return UndoObjectKind::GraphNode;
    case UndoChangeKind::PathDescriptionInserted:
    case UndoChangeKind::PathDescriptionRemoved:
      return UndoObjectKind::PathDescription;
    case UndoChangeKind::ContactRowInserted:
    case UndoChangeKind::ContactRowRemoved:
      return UndoObjectKind::ContactRow;
    case UndoChangeKind::LinkAdded:
    case UndoChangeKind::LinkRemoved:
      return UndoObjectKind::LinkRecord;
    default:
      return 0;
  }
}

constexpr bool isRemovalKind(std::uint8_t kind) {
  switch (kind) {
    case UndoChangeKind::SheetObjectRemoved:
    case UndoChangeKind::PlacedSymbolRemoved:
    case UndoChangeKind::GraphNodeRemoved:
    case UndoChangeKind::ConnectionRemoved:
    case UndoChangeKind::PathDescriptionRemoved:
    case UndoChangeKind::ContactRowRemoved:
    case UndoChangeKind::LinkRemoved:
      return true;
    default:
      return false;
  }
}

}  // namespace kd
