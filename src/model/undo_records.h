// The vocabulary of the undo history: the change kinds an entry is recorded
// under, the object kinds the history hands to the object callback, the
// notify codes passed to the field callback after a field was restored, and
// the small records made by the record-only operations (segment shift,
// cross-reference re-target, terminal assignment, ID-link node).
//
// Plain data; the records are owned by their undo entry. Only undo_history
// and the editor state's two undo callbacks use these types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/object_id.h"

namespace kd {

// Memory the model frees outside the undo history: [begin, begin + size).
struct MemoryRange {
  const void* begin = nullptr;
  std::size_t size = 0;
};

struct Blattdefinition;
struct Blattobjekt;
struct GraphListNode;
struct IdListendefinition;
struct Verbindungsdefinition;
struct Verbindungspunkt;

// Kind of one recorded change. The values are fixed: they are what the
// field callback receives and they group the entries for undo and freeing.
struct UndoChangeKind {
  enum : std::uint8_t {
    SheetObjectInserted = 2,
    PlacedSymbolInserted = 3,
    GraphNodeInserted = 4,
    SheetObjectRemoved = 8,
    PlacedSymbolRemoved = 9,
    GraphNodeRemoved = 10,
    Int = 13,  // SetInt, SetUInt, SetIntText
    IdPair = 14,
    Byte15 = 15,
    KeyText = 16,
    Float = 17,
    CString = 18,
    ControlText = 19,
    Point = 20,
    Byte21 = 21,
    Byte22 = 22,  // signed byte
    RouteState = 23,
    ConnectionInserted = 24,
    ConnectionRemoved = 25,
    FixedText = 26,
    Pointer = 27,
    Byte28 = 28,
    Byte29 = 29,
    Shift = 30,
    Byte31 = 31,
    Short = 32,
    Byte34 = 34,
    Byte35 = 35,
    OwnerChange = 36,
    FieldBlock = 37,
    Byte38 = 38,
    Byte39 = 39,
    Byte41 = 41,
    Byte42 = 42,
    Text = 43,
    LinkBlock = 44,
    PathDescriptionInserted = 45,
    PathDescriptionRemoved = 46,
    ContactRowInserted = 47,
    ContactRowRemoved = 48,
    LinkAdded = 49,
    LinkRemoved = 50,
    AltTextsRemoved = 51,  // a placed symbol's own alternative-text list taken out
    AltTextsAdded = 52,    // an alternative-text list put where none was
    GraphOrder = 53,       // a sheet's graphic elements put in another order
  };
};

// First argument of the object callback, and the key of the per-kind
// deleters. What the object pointer points at:
//   PlacedSymbol       SymbolListendefinition*
//   Connection         Verbindungsdefinition*
//   SheetObject        Blattobjekt*
//   GraphNode          GraphListNode*
//   Shift              UndoShiftRecord*
//   LinkTarget         UndoLinkTargetRecord*
//   TerminalAssignment UndoTerminalAssignmentRecord*
//   PathDescription    Pfadbeschreibungsdefinition*
//   ContactRow         Spiegelkontaktdefinition*
//   LinkRecord         UndoLinkRecord* (its deleter frees the ID-link node)
struct UndoObjectKind {
  enum : std::uint8_t {
    PlacedSymbol = 1,
    Connection = 2,
    SheetObject = 4,
    GraphNode = 6,
    Shift = 17,
    LinkTarget = 18,
    TerminalAssignment = 20,
    PathDescription = 25,
    ContactRow = 26,
    LinkRecord = 27,
  };
};

// What the field callback must refresh after an entry was undone or redone.
enum class UndoNotify : std::uint8_t {
  None = 0,
  Connection = 1,       // set by the history for inserted or removed connections
  PlacedSymbolBox = 2,  // a placed-symbol field its box depends on
  BusbarId = 3,         // the busbar ID of a busbar point
};

// One route point a segment drag moved: its place in the route (counted
// from 0) and its coordinates before and after, sheet units (0.1 mm).
struct UndoRoutePointMove {
  std::uint32_t index = 0;
  std::int32_t beforeX = 0;
  std::int32_t beforeY = 0;
  std::int32_t afterX = 0;
  std::int32_t afterY = 0;
};

// One route point as a whole-route record keeps it, sheet units (0.1 mm).
struct UndoRoutePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Frees a route point node that a record holds outside its route.
struct UndoRouteNodeDeleter {
  void operator()(Verbindungspunkt* node) const;
};
using UndoHeldRouteNode = std::unique_ptr<Verbindungspunkt, UndoRouteNodeDeleter>;

// One drag of a route segment (change kind 30). With `moves`, undo and redo
// put those points back and forth; replaying the negated offset cannot
// restore every drag (next to segments of no length the points the offset
// moves depend on the route it meets). Without them the offset is replayed.
//
// The same kind keeps a hand route of one segment whose end is about to
// move (`wholeRoute`, no offset): following the moved end may give the
// segment corners, which undo must take away again. `nodes` and `route`
// hold the route's nodes and their points on the other side of the step;
// undo and redo swap them with the route's own. The nodes keep who they are
// (other entries of the step record changes to them), and those the route
// does not hold meanwhile wait, owned, in `spare`.
struct UndoShiftRecord {
  std::int32_t bendNumber = 0;
  std::int32_t dx = 0;                          // horizontal offset, sheet units (0.1 mm)
  std::int32_t dy = 0;                          // vertical offset
  Verbindungsdefinition* connection = nullptr;  // not owned
  std::vector<UndoRoutePointMove> moves;
  bool wholeRoute = false;
  std::vector<Verbindungspunkt*> nodes;  // in route order, not owned
  std::vector<UndoRoutePoint> route;     // one point per node
  std::vector<UndoHeldRouteNode> spare;
};

// Re-targeting of a cross-reference marker (change kind 36). The marker is
// found again by its own three IDs, so the record survives its removal.
struct UndoLinkTargetRecord {
  ObjectId previousInstallationId = 0;
  ObjectId previousSheetId = 0;
  ObjectId previousObjectId = 0;
  ObjectId installationId = 0;  // the marker's own installation
  ObjectId sheetId = 0;         // the marker's own sheet
  ObjectId objectId = 0;        // the marker itself
  ObjectId newInstallationId = 0;
  ObjectId newSheetId = 0;
  ObjectId newObjectId = 0;
};

// Assignment of a terminal point to a strip (change kind 37): five fields
// before and after.
struct UndoTerminalAssignmentRecord {
  struct Values {
    std::int32_t stripKey = 0;
    std::uint8_t flags = 0;
    std::int32_t number = 0;
    std::int32_t position = 0;
    std::int32_t level = 0;  // a byte in the record
  };
  Blattobjekt* terminal = nullptr;  // not owned
  Values previous;
  Values next;
};

// The order of a sheet's graphic-element nodes before and after a change
// that moved nodes within the list (change kind 53). Nothing is owned.
struct UndoGraphOrderRecord {
  Blattdefinition* sheet = nullptr;
  std::vector<GraphListNode*> before;
  std::vector<GraphListNode*> after;
};

// An ID-link node added to or removed from a list (change kinds 49 and 50).
// The list head is not owned; the node is owned by the entry while it is out
// of the list.
struct UndoLinkRecord {
  IdListendefinition** list = nullptr;
  IdListendefinition* node = nullptr;
};

}  // namespace kd
