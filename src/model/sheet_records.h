// The records a sheet holds: placed symbols, connections with their route
// points and labels, sheet objects (terminal points, busbar points,
// cross-reference markers, contact mirrors) with their contact rows, ID links,
// current-path descriptions and the 24-byte object reference. The free
// graphics of a sheet are in graph_data.h.
//
// Layout and ownership as in catalogue_records.h: a packed stored part as
// base class, then the in-memory part. Stored pointer slots (sheet objects at
// 48, 52 and 60, path descriptions at 8) are kept 0 in memory; what they
// pointed to is held beside the bytes. Plain data without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/catalogue_records.h"
#include "model/object_id.h"
#include "model/record_list.h"
#include "model/stored_record.h"
#include "model/text_field.h"

namespace kd {

// Kind of each end of a connection; the target's ID and a number follow it.
struct EndKind {
  enum : std::uint8_t {
    Free = 0,
    Pin = 1,             // number = pin number of a kind-7 element of the symbol's drawing
    BusbarPoint = 2,     // sheet object of type 1; number 1 marks the feeding connection
    Junction = 3,        // onto another connection (second end)
    FreeOther = 4,       // also a free end
    TerminalPoint = 5,   // sheet object of type 0
    CrossReference = 6,  // sheet object of type 2
  };
};

// Type byte of a sheet object. 4 and above 5 do not occur.
struct SheetObjectType {
  enum : std::uint8_t {
    TerminalPoint = 0,   // "Klemme"
    BusbarPoint = 1,     // "Sammelschiene"
    CrossReference = 2,  // "Verweis"
    Reserved = 3,        // kept, stored and copied; never created anew
    ContactMirror = 5,   // "Kontaktspiegel"
  };
};

// Route state of a connection.
struct RouteState {
  enum : std::uint8_t {
    RouteAnew = 0,
    RoutedAutomatically = 1,
    RoutedByHand = 2,
    Fresh = 3,
    EndMissing = 4,
    HandRouteMoved = 5,
    HandRouteDrawn = 6,
  };
};

#pragma pack(push, 1)

// Reference to an object on a sheet of an installation, 24 bytes; all zero
// refers to nothing.
// OFFSET SIZE DESCRIPTION
//      0    8 object ID of the referenced object (a placed symbol)
//      8    8 object ID of its sheet
//     16    8 object ID of its installation
struct ObjectRef {
  ObjectId objectId = 0;
  ObjectId sheetId = 0;
  ObjectId installationId = 0;

  bool isEmpty() const { return objectId == 0 && sheetId == 0 && installationId == 0; }
};

// Placed symbol, 160 bytes.
// OFFSET SIZE DESCRIPTION
//      0   40 name ("Name"), from the symbol definition
//     40    4 x offset of the title text ("Titel", "X")
//     44    4 y offset of the title text
//     48    2 int16, 0
//     50    1 int8 title alignment (index into the alignment list)
//     51    1 bit 0: title upright
//     52    4 x offset of the value text ("Wert", "X")
//     56    4 y offset of the value text
//     60    2 int16, 0
//     62    1 int8 value alignment
//     63    1 bit 0: value upright
//     64    4 x of the position on the sheet
//     68    4 y of the position
//     72    1 transformation: bits 0-2 rotation code (0, 1, 2, 4), bit 3
//               mirror "Horizontal", bit 4 mirror "Vertikal"
//     73    3 reserved
//     76    4 float scale ("Skalierung"), 1.0
//     80    1 takes part in cross-references ("Querverweise")
//     81    1 index correction ("Korrektur")
//     82    1 labels follow the page
//     83    1 listed in the fuse overview ("Sicherungsübersicht")
//     84    4 alternative text chosen, 0 = none
//     88    4 page of the drawing shown ("Bild"), 0 = the first
//     92    4 option bits switched on
//     96    8 object ID
//    104    8 object ID of the symbol definition
//    112    8 component link of older versions (moved into the ID links on reading)
//    120    8 0
//    128   16 int32[4] bounding box relative to the position: x1, y1, x2, y2
//    144    4 -1
//    148    4 rack position ("Rackposition"), -1 = none
//    152    4 counter ("Index"), -1 = none
//    156    4 0
struct SymbolListendefinitionStored {
  char name[40]{};
  std::int32_t titleX = 0;
  std::int32_t titleY = 0;
  std::int16_t field48 = 0;
  std::int8_t titleAlignment = 0;
  std::uint8_t titleUpright = 0;
  std::int32_t valueX = 0;
  std::int32_t valueY = 0;
  std::int16_t field60 = 0;
  std::int8_t valueAlignment = 0;
  std::uint8_t valueUpright = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t transform = 0;
  std::uint8_t reserved73[3]{};
  float scale = 0.0f;
  std::uint8_t crossReferences = 0;
  std::uint8_t indexCorrection = 0;
  std::uint8_t labelsFollowPage = 0;
  std::uint8_t fuseOverview = 0;
  std::int32_t altText = 0;
  std::int32_t page = 0;
  std::uint32_t options = 0;
  ObjectId objectId = 0;
  ObjectId symbolId = 0;
  std::int64_t legacyComponentId = 0;
  std::int64_t field120 = 0;
  std::int32_t bounds[4]{};
  std::int32_t field144 = 0;
  std::int32_t rackPosition = 0;
  std::int32_t counter = 0;
  std::int32_t field156 = 0;
};

// Connection, 60 bytes.
// OFFSET SIZE DESCRIPTION
//      0    1 kind of the first end (EndKind)
//      1    3 reserved
//      4    4 reserved
//      8    8 object ID of the first end's target
//     16    4 number of the first end at its target, -1
//     20    1 kind of the second end (EndKind)
//     21    3 reserved
//     24    8 object ID of the second end's target
//     32    4 number of the second end at its target, -1
//     36    4 reserved
//     40    8 object ID
//     48    1 route state (RouteState), 3 when created
//     49    3 reserved
//     52    4 key of the wire type
//     56    2 flags: bit 0 start offset step, bit 1 end offset step, bit 2
//               moved by spreading, bit 6 target guide left/up, bit 7 target
//               guide right/down, bit 8 bridge
//     58    1 0
//     59    1 0
struct VerbindungsdefinitionStored {
  std::uint8_t end1Kind = 0;
  std::uint8_t reserved1[3]{};
  std::uint8_t reserved4[4]{};
  ObjectId end1Target = 0;
  std::int32_t end1Number = 0;
  std::uint8_t end2Kind = 0;
  std::uint8_t reserved21[3]{};
  ObjectId end2Target = 0;
  std::int32_t end2Number = 0;
  std::uint8_t reserved36[4]{};
  ObjectId objectId = 0;
  std::uint8_t routeState = 0;
  std::uint8_t reserved49[3]{};
  std::int32_t wireKey = 0;
  std::uint16_t flags = 0;
  std::uint8_t field58 = 0;
  std::uint8_t field59 = 0;
};

// Route point, 8 bytes.
// OFFSET SIZE DESCRIPTION
//      0    4 x
//      4    4 y
struct VerbindungspunktStored {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Label of a connection, 44 bytes; the text follows as a text chunk.
// OFFSET SIZE DESCRIPTION
//      0    4 x displacement of the text from the anchor
//      4    4 y displacement
//      8    2 0
//     10    1 alignment: 0 left, 1 centred, 2 right
//     11    1 bit 0: upright ("Hochkant")
//     12    4 anchor x on the connection's end segment
//     16    4 anchor y
//     20    4 mark x (tick mark on the wire)
//     24    4 mark y
//     28    4 flags: bit 0 tick mark, bit 1 underline, bit 2 underline
//               through the marking, bit 7 sits on a vertical segment
//     32    4 shift minimum, -999999 when created
//     36    4 shift maximum, 999999 when created
//     40    4 length of the label text
struct BezeichnungsdefinitionStored {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::uint8_t field8[2]{};
  std::uint8_t alignment = 0;
  std::uint8_t upright = 0;
  std::int32_t anchorX = 0;
  std::int32_t anchorY = 0;
  std::int32_t markX = 0;
  std::int32_t markY = 0;
  std::uint32_t flags = 0;
  std::int32_t shiftMin = 0;
  std::int32_t shiftMax = 0;
  std::int32_t textLength = 0;
};

// Type-dependent part of a sheet object (bytes 32 to 63), by type.
// Terminal point (type 0).
// OFFSET SIZE DESCRIPTION
//     32    4 key of its terminal strip, 0 = none
//     36    4 terminal number ("Nummer")
//     40    4 terminal position ("Position")
//     44    1 level ("Ebene")
//     45    1 flags: bit 0 automatic numbering, bit 1 number correction,
//               bit 2 position correction, bit 3 target change
//     46    1 group automatic ("Gruppenautomatik")
//     47    1 reserved
//     48    4 pointer slot (ID links), written 0
//     52    4 pointer slot (function text), written 0
//     56    8 reserved
struct TerminalPointPart {
  std::int32_t stripKey;
  std::int32_t number;
  std::int32_t position;
  std::uint8_t level;
  std::uint8_t flags;
  std::uint8_t groupAutomatic;
  std::uint8_t reserved47;
  std::uint32_t idLinksSlot;
  std::uint32_t functionSlot;
  std::uint8_t reserved56[8];
};

// Busbar point (type 1).
// OFFSET SIZE DESCRIPTION
//     32    8 object ID of the busbar, 0 = none
//     40    4 length ("Länge"), -1
//     44    2 int16 y offset added when stacked automatically
//     46    2 int16, 0
//     48    4 sheet number of the previous sheet it continues from, -1
//     52    4 sheet number of the next sheet it continues on, -1
//     56    2 int16 current path on the previous sheet, -1
//     58    2 int16 current path on the next sheet, -1
//     60    1 positioning: bit 0 stack from the bottom, bit 1 fixed position
//     61    3 reserved
struct BusbarPointPart {
  ObjectId busbarId;
  std::int32_t length;
  std::int16_t stackOffset;
  std::int16_t field46;
  std::int32_t previousSheetNumber;
  std::int32_t nextSheetNumber;
  std::int16_t previousPath;
  std::int16_t nextPath;
  std::uint8_t positioning;
  std::uint8_t reserved61[3];
};

// Cross-reference marker (type 2).
// OFFSET SIZE DESCRIPTION
//     32    8 object ID of the target installation
//     40    8 object ID of the target sheet
//     48    8 object ID of the target marker
//     56    4 angle in 0.1 degree
//     60    1 direction: non-zero "Von", zero "Zu"
//     61    1 linked: 1 when the two markers name each other
//     62    2 reserved
struct CrossReferencePart {
  ObjectId targetInstallationId;
  ObjectId targetSheetId;
  ObjectId targetMarkerId;
  std::int32_t angle;
  std::uint8_t direction;
  std::uint8_t linked;
  std::uint8_t reserved62[2];
};

// Contact mirror (type 5).
// OFFSET SIZE DESCRIPTION
//     32    8 object ID of the placed symbol whose contacts it shows
//     40    4 0
//     44    1 flags: bit 0 keeps (and stores) its own contact rows
//     45   11 0
//     56    4 height of the mirror
//     60    4 pointer slot (contact rows), written 0
struct ContactMirrorPart {
  ObjectId symbolId;
  std::int32_t field40;
  std::uint8_t flags;
  std::uint8_t field45[11];
  std::int32_t height;
  std::uint32_t rowsSlot;
};

// Sheet object, 64 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 object ID
//      8    4 x of the label relative to the object
//     12    4 y of the label
//     16    2 int16, -1 when created
//     18    1 label alignment
//     19    1 bit 0: label upright
//     20    1 object type (SheetObjectType)
//     21    3 reserved
//     24    4 x of the position
//     28    4 y of the position
//     32   32 type-dependent part (the *Part structs above)
struct BlattobjektStored {
  ObjectId objectId = 0;
  std::int32_t labelX = 0;
  std::int32_t labelY = 0;
  std::int16_t field16 = 0;
  std::uint8_t labelAlignment = 0;
  std::uint8_t labelUpright = 0;
  std::uint8_t type = 0;
  std::uint8_t reserved21[3]{};
  std::int32_t x = 0;
  std::int32_t y = 0;
  union {
    TerminalPointPart terminal;
    BusbarPointPart busbar;
    CrossReferencePart crossReference;
    ContactMirrorPart mirror;
    std::uint8_t typeBytes[32];
  };

  BlattobjektStored() : typeBytes{} {}
};

// Contact row of a contact mirror, 28 bytes.
// OFFSET SIZE DESCRIPTION
//      0   24 ObjectRef of the contact (placed symbol) shown
//     24    1 contact kind: 0 normally open, 1 normally closed, 2 changeover
//     25    3 reserved
struct SpiegelkontaktdefinitionStored {
  ObjectRef contact;
  std::uint8_t kind = 0;
  std::uint8_t reserved25[3]{};
};

// ID link node, 8 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 object ID of the linked object (component or other)
struct IdListendefinitionStored {
  ObjectId id = 0;
};

// Current-path description, 12 bytes; the text follows as a text chunk.
// OFFSET SIZE DESCRIPTION
//      0    4 path number
//      4    4 length of the text
//      8    4 pointer slot (the text), written 0
struct PfadbeschreibungsdefinitionStored {
  std::int32_t pathNumber = 0;
  std::int32_t textLength = 0;
  std::uint32_t textSlot = 0;
};

#pragma pack(pop)

KD_STORED_SIZE(ObjectRef, 24);
KD_STORED_AT(ObjectRef, objectId, 0);
KD_STORED_AT(ObjectRef, sheetId, 8);
KD_STORED_AT(ObjectRef, installationId, 16);

KD_STORED_SIZE(SymbolListendefinitionStored, 160);
KD_STORED_AT(SymbolListendefinitionStored, name, 0);
KD_STORED_AT(SymbolListendefinitionStored, titleX, 40);
KD_STORED_AT(SymbolListendefinitionStored, titleY, 44);
KD_STORED_AT(SymbolListendefinitionStored, field48, 48);
KD_STORED_AT(SymbolListendefinitionStored, titleAlignment, 50);
KD_STORED_AT(SymbolListendefinitionStored, titleUpright, 51);
KD_STORED_AT(SymbolListendefinitionStored, valueX, 52);
KD_STORED_AT(SymbolListendefinitionStored, valueY, 56);
KD_STORED_AT(SymbolListendefinitionStored, field60, 60);
KD_STORED_AT(SymbolListendefinitionStored, valueAlignment, 62);
KD_STORED_AT(SymbolListendefinitionStored, valueUpright, 63);
KD_STORED_AT(SymbolListendefinitionStored, x, 64);
KD_STORED_AT(SymbolListendefinitionStored, y, 68);
KD_STORED_AT(SymbolListendefinitionStored, transform, 72);
KD_STORED_AT(SymbolListendefinitionStored, reserved73, 73);
KD_STORED_AT(SymbolListendefinitionStored, scale, 76);
KD_STORED_AT(SymbolListendefinitionStored, crossReferences, 80);
KD_STORED_AT(SymbolListendefinitionStored, indexCorrection, 81);
KD_STORED_AT(SymbolListendefinitionStored, labelsFollowPage, 82);
KD_STORED_AT(SymbolListendefinitionStored, fuseOverview, 83);
KD_STORED_AT(SymbolListendefinitionStored, altText, 84);
KD_STORED_AT(SymbolListendefinitionStored, page, 88);
KD_STORED_AT(SymbolListendefinitionStored, options, 92);
KD_STORED_AT(SymbolListendefinitionStored, objectId, 96);
KD_STORED_AT(SymbolListendefinitionStored, symbolId, 104);
KD_STORED_AT(SymbolListendefinitionStored, legacyComponentId, 112);
KD_STORED_AT(SymbolListendefinitionStored, field120, 120);
KD_STORED_AT(SymbolListendefinitionStored, bounds, 128);
KD_STORED_AT(SymbolListendefinitionStored, field144, 144);
KD_STORED_AT(SymbolListendefinitionStored, rackPosition, 148);
KD_STORED_AT(SymbolListendefinitionStored, counter, 152);
KD_STORED_AT(SymbolListendefinitionStored, field156, 156);

KD_STORED_SIZE(VerbindungsdefinitionStored, 60);
KD_STORED_AT(VerbindungsdefinitionStored, end1Kind, 0);
KD_STORED_AT(VerbindungsdefinitionStored, reserved1, 1);
KD_STORED_AT(VerbindungsdefinitionStored, reserved4, 4);
KD_STORED_AT(VerbindungsdefinitionStored, end1Target, 8);
KD_STORED_AT(VerbindungsdefinitionStored, end1Number, 16);
KD_STORED_AT(VerbindungsdefinitionStored, end2Kind, 20);
KD_STORED_AT(VerbindungsdefinitionStored, reserved21, 21);
KD_STORED_AT(VerbindungsdefinitionStored, end2Target, 24);
KD_STORED_AT(VerbindungsdefinitionStored, end2Number, 32);
KD_STORED_AT(VerbindungsdefinitionStored, reserved36, 36);
KD_STORED_AT(VerbindungsdefinitionStored, objectId, 40);
KD_STORED_AT(VerbindungsdefinitionStored, routeState, 48);
KD_STORED_AT(VerbindungsdefinitionStored, reserved49, 49);
KD_STORED_AT(VerbindungsdefinitionStored, wireKey, 52);
KD_STORED_AT(VerbindungsdefinitionStored, flags, 56);
KD_STORED_AT(VerbindungsdefinitionStored, field58, 58);
KD_STORED_AT(VerbindungsdefinitionStored, field59, 59);

KD_STORED_SIZE(VerbindungspunktStored, 8);
KD_STORED_AT(VerbindungspunktStored, x, 0);
KD_STORED_AT(VerbindungspunktStored, y, 4);

KD_STORED_SIZE(BezeichnungsdefinitionStored, 44);
KD_STORED_AT(BezeichnungsdefinitionStored, dx, 0);
KD_STORED_AT(BezeichnungsdefinitionStored, dy, 4);
KD_STORED_AT(BezeichnungsdefinitionStored, field8, 8);
KD_STORED_AT(BezeichnungsdefinitionStored, alignment, 10);
KD_STORED_AT(BezeichnungsdefinitionStored, upright, 11);
KD_STORED_AT(BezeichnungsdefinitionStored, anchorX, 12);
KD_STORED_AT(BezeichnungsdefinitionStored, anchorY, 16);
KD_STORED_AT(BezeichnungsdefinitionStored, markX, 20);
KD_STORED_AT(BezeichnungsdefinitionStored, markY, 24);
KD_STORED_AT(BezeichnungsdefinitionStored, flags, 28);
KD_STORED_AT(BezeichnungsdefinitionStored, shiftMin, 32);
KD_STORED_AT(BezeichnungsdefinitionStored, shiftMax, 36);
KD_STORED_AT(BezeichnungsdefinitionStored, textLength, 40);

KD_STORED_SIZE(TerminalPointPart, 32);
KD_STORED_SIZE(BusbarPointPart, 32);
KD_STORED_SIZE(CrossReferencePart, 32);
KD_STORED_SIZE(ContactMirrorPart, 32);
KD_STORED_SIZE(BlattobjektStored, 64);
KD_STORED_AT(BlattobjektStored, objectId, 0);
KD_STORED_AT(BlattobjektStored, labelX, 8);
KD_STORED_AT(BlattobjektStored, labelY, 12);
KD_STORED_AT(BlattobjektStored, field16, 16);
KD_STORED_AT(BlattobjektStored, labelAlignment, 18);
KD_STORED_AT(BlattobjektStored, labelUpright, 19);
KD_STORED_AT(BlattobjektStored, type, 20);
KD_STORED_AT(BlattobjektStored, reserved21, 21);
KD_STORED_AT(BlattobjektStored, x, 24);
KD_STORED_AT(BlattobjektStored, y, 28);
KD_STORED_AT(BlattobjektStored, typeBytes, 32);
KD_STORED_AT(BlattobjektStored, terminal.stripKey, 32);
KD_STORED_AT(BlattobjektStored, terminal.number, 36);
KD_STORED_AT(BlattobjektStored, terminal.position, 40);
KD_STORED_AT(BlattobjektStored, terminal.level, 44);
KD_STORED_AT(BlattobjektStored, terminal.flags, 45);
KD_STORED_AT(BlattobjektStored, terminal.groupAutomatic, 46);
KD_STORED_AT(BlattobjektStored, terminal.idLinksSlot, 48);
KD_STORED_AT(BlattobjektStored, terminal.functionSlot, 52);
KD_STORED_AT(BlattobjektStored, terminal.reserved56, 56);
KD_STORED_AT(BlattobjektStored, busbar.busbarId, 32);
KD_STORED_AT(BlattobjektStored, busbar.length, 40);
KD_STORED_AT(BlattobjektStored, busbar.stackOffset, 44);
KD_STORED_AT(BlattobjektStored, busbar.field46, 46);
KD_STORED_AT(BlattobjektStored, busbar.previousSheetNumber, 48);
KD_STORED_AT(BlattobjektStored, busbar.nextSheetNumber, 52);
KD_STORED_AT(BlattobjektStored, busbar.previousPath, 56);
KD_STORED_AT(BlattobjektStored, busbar.nextPath, 58);
KD_STORED_AT(BlattobjektStored, busbar.positioning, 60);
KD_STORED_AT(BlattobjektStored, crossReference.targetInstallationId, 32);
KD_STORED_AT(BlattobjektStored, crossReference.targetSheetId, 40);
KD_STORED_AT(BlattobjektStored, crossReference.targetMarkerId, 48);
KD_STORED_AT(BlattobjektStored, crossReference.angle, 56);
KD_STORED_AT(BlattobjektStored, crossReference.direction, 60);
KD_STORED_AT(BlattobjektStored, crossReference.linked, 61);
KD_STORED_AT(BlattobjektStored, mirror.symbolId, 32);
KD_STORED_AT(BlattobjektStored, mirror.field40, 40);
KD_STORED_AT(BlattobjektStored, mirror.flags, 44);
KD_STORED_AT(BlattobjektStored, mirror.field45, 45);
KD_STORED_AT(BlattobjektStored, mirror.height, 56);
KD_STORED_AT(BlattobjektStored, mirror.rowsSlot, 60);

KD_STORED_SIZE(SpiegelkontaktdefinitionStored, 28);
KD_STORED_AT(SpiegelkontaktdefinitionStored, contact, 0);
KD_STORED_AT(SpiegelkontaktdefinitionStored, kind, 24);
KD_STORED_AT(SpiegelkontaktdefinitionStored, reserved25, 25);

KD_STORED_SIZE(IdListendefinitionStored, 8);

KD_STORED_SIZE(PfadbeschreibungsdefinitionStored, 12);
KD_STORED_AT(PfadbeschreibungsdefinitionStored, pathNumber, 0);
KD_STORED_AT(PfadbeschreibungsdefinitionStored, textLength, 4);
KD_STORED_AT(PfadbeschreibungsdefinitionStored, textSlot, 8);

// The pointer slots of the stored layouts: written as 0, never followed.
void clearPointerSlots(BlattobjektStored& stored);
void clearPointerSlots(PfadbeschreibungsdefinitionStored& stored);

// ID link of a placed symbol or terminal point.
struct IdListendefinition : IdListendefinitionStored {
  using Stored = IdListendefinitionStored;
  IdListendefinition* next = nullptr;
};

// Symbol placed on a sheet. Owned by the sheet's placed-symbol list (or, once
// removed by a recorded deletion, by its undo entry); owns its texts and lists.
struct SymbolListendefinition : SymbolListendefinitionStored {
  using Stored = SymbolListendefinitionStored;
  SymbolListendefinition() = default;
  ~SymbolListendefinition();
  SymbolListendefinition(const SymbolListendefinition&) = delete;
  SymbolListendefinition& operator=(const SymbolListendefinition&) = delete;

  TextField title;  // "Titel"
  TextField value;  // "Wert"
  Alternativtextdefinition* altTexts = nullptr;
  std::unique_ptr<ObjectRef> owner;  // the placed symbol this one belongs to; null = none
  Parameterwertdefinition* parameterValues = nullptr;
  IdListendefinition* idLinks = nullptr;
  std::unique_ptr<TextField> function;  // "Funktion"; null = none
  std::uint8_t selected = 0;
  SymbolListendefinition* next = nullptr;
};

struct Verbindungspunkt : VerbindungspunktStored {
  using Stored = VerbindungspunktStored;
  Verbindungspunkt* next = nullptr;
};

// Label of a connection; its text's length is the stored textLength.
struct Bezeichnungsdefinition : BezeichnungsdefinitionStored {
  using Stored = BezeichnungsdefinitionStored;
  std::unique_ptr<char[]> text;  // "%O" stands for the wire
};

// Connection between two ends. Owns its label and its route points.
struct Verbindungsdefinition : VerbindungsdefinitionStored {
  using Stored = VerbindungsdefinitionStored;
  Verbindungsdefinition() = default;
  ~Verbindungsdefinition() { freeList(routePoints); }
  Verbindungsdefinition(const Verbindungsdefinition&) = delete;
  Verbindungsdefinition& operator=(const Verbindungsdefinition&) = delete;

  std::unique_ptr<Bezeichnungsdefinition> label;  // null = no label
  Verbindungspunkt* routePoints = nullptr;        // built and reused by routing
  std::uint8_t selected = 0;
  Verbindungsdefinition* next = nullptr;
};

// One contact row of a contact mirror; owns its texts.
struct Spiegelkontaktdefinition : SpiegelkontaktdefinitionStored {
  using Stored = SpiegelkontaktdefinitionStored;
  Spiegelkontaktdefinition() = default;
  ~Spiegelkontaktdefinition() { freeList(texts); }
  Spiegelkontaktdefinition(const Spiegelkontaktdefinition&) = delete;
  Spiegelkontaktdefinition& operator=(const Spiegelkontaktdefinition&) = delete;

  Alternativtextdefinition* texts = nullptr;
  Spiegelkontaktdefinition** holder = nullptr;  // the row list head that holds it; not owned
  Spiegelkontaktdefinition* next = nullptr;
};

// Sheet object. The ID links and function text exist only for terminal
// points, the contact rows only for contact mirrors.
struct Blattobjekt : BlattobjektStored {
  using Stored = BlattobjektStored;
  Blattobjekt() = default;
  ~Blattobjekt();
  Blattobjekt(const Blattobjekt&) = delete;
  Blattobjekt& operator=(const Blattobjekt&) = delete;

  TextField label;                                  // format text with text codes
  IdListendefinition* idLinks = nullptr;            // terminal point
  std::unique_ptr<TextField> function;              // terminal point, "Funktion"; null = none
  Spiegelkontaktdefinition* contactRows = nullptr;  // contact mirror
  std::uint8_t selected = 0;                        // contact mirrors are never marked
  Blattobjekt* next = nullptr;
};

// Description of one current path; the list stays sorted by path number.
// The text's length is the stored textLength.
struct Pfadbeschreibungsdefinition : PfadbeschreibungsdefinitionStored {
  using Stored = PfadbeschreibungsdefinitionStored;
  std::unique_ptr<char[]> text;
  Pfadbeschreibungsdefinition* next = nullptr;
};

}  // namespace kd
