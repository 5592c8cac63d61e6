// The project tree of the model: the project root Projektdefinition, the
// installation Anlagendefinition and the sheet Blattdefinition, with the
// sheet kinds and the paper-format index of an installation's paper size.
//
// Layout and ownership as in catalogue_records.h. The project owns its
// catalogue lists and installations; an installation owns its busbars,
// terminal strips and sheets (the one doubly linked list, with a tail
// pointer); a sheet owns its connections, placed symbols, graphic list,
// sheet objects and current-path descriptions. Plain data without Qt.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/object_id.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/stored_record.h"
#include "model/text_field.h"

namespace kd {

// Kind byte of a sheet. Every kind up to 96 is a drawing sheet; 97 to 99 are
// the editing sheets of the editing project (no tree node, no tab number).
struct SheetKind {
  enum : std::uint8_t {
    Deckblatt = 0,
    Inhaltsverzeichnis = 1,
    Querverweise = 2,
    Schaltplan = 3,
    Klemmenplan = 4,
    Sicherungsplan = 5,
    Artikelliste = 6,
    LastDrawingSheet = 96,
    SymbolEditing = 97,
    TitleBlockEditing = 98,
    ComponentEditing = 99,
  };
};

constexpr bool isDrawingSheetKind(std::uint8_t kind) {
  return kind <= SheetKind::LastDrawingSheet;
}

// Bits of a sheet's flag byte (offset 128).
struct SheetFlag {
  enum : std::uint8_t {
    Portrait = 0x01,
    HasTab = 0x02,
    ReferencesCurrent = 0x04,
    MirrorLineFixed = 0x08,
    SeparatorLines = 0x10,  // "Begrenzungslinien"
    AutoContinue = 0x20,    // "Auto+"
  };
};

#pragma pack(push, 1)

// Project root, 152 bytes.
// OFFSET SIZE DESCRIPTION
//      0  100 project name ("Projektname")
//    100    4 busbar row spacing of automatically stacked busbar points
//    104    4 carried, 0 in a new project
//    108    4 carried, 0 in a new project
//    112    4 terminal-plan mode: 1 current plan, 0 older plan
//    116    4 reserved
//    120    8 double: creation date (no time)
//    128    8 double: date of the last change ("Geändert"), 0 when new
//    136    8 double: date of the last print ("Gedruckt"), 0 when new
//    144    1 status: 0 in work, 1 finished, 2 and 3 reserve
//    145    3 reserved
//    148    4 key counter: the next 32-bit key to hand out (starts at 1)
struct ProjektdefinitionStored {
  char name[100]{};
  std::int32_t busbarRowSpacing = 0;
  std::int32_t field104 = 0;
  std::int32_t field108 = 0;
  std::int32_t terminalPlanMode = 0;
  std::uint8_t reserved116[4]{};
  double createdDate = 0.0;
  double changedDate = 0.0;
  double printedDate = 0.0;
  std::uint8_t status = 0;
  std::uint8_t reserved145[3]{};
  std::int32_t keyCounter = 0;
};

// Installation, 204 bytes. Margins are given for portrait orientation.
// OFFSET SIZE DESCRIPTION
//      0   55 name ("Anlagenname")
//     55   11 short form ("Kurzform")
//     66   50 author ("Erstellt von")
//    116   20 drawing number ("Zeichnugs Nr")
//    136    8 object ID
//    144    1 flag byte
//    145    3 reserved
//    148    4 number of sheets in the sheet list
//    152    4 paper width, portrait (short side)
//    156    4 paper height, portrait (long side)
//    160    4 top margin ("Oben")
//    164    4 bottom margin ("Unten")
//    168    4 left margin ("Links")
//    172    4 right margin ("Rechts")
//    176    4 number of current paths ("Strompfade", "Anzahl")
//    180    4 height of the current-path band ("Höhe")
//    184    4 font size of placed-symbol titles, points
//    188    4 font size of placed-symbol values, points
//    192    4 font size of connection labels, points
//    196    1 flags: bit 0 current paths numbered from 0
//    197    3 reserved
//    200    4 font size of current-path descriptions, points
struct AnlagendefinitionStored {
  char name[55]{};
  char shortForm[11]{};
  char author[50]{};
  char drawingNumber[20]{};
  ObjectId objectId = 0;
  std::uint8_t flags = 0;
  std::uint8_t reserved145[3]{};
  std::int32_t sheetCount = 0;
  std::int32_t paperWidth = 0;
  std::int32_t paperHeight = 0;
  std::int32_t marginTop = 0;
  std::int32_t marginBottom = 0;
  std::int32_t marginLeft = 0;
  std::int32_t marginRight = 0;
  std::int32_t currentPathCount = 0;
  std::int32_t currentPathHeight = 0;
  std::int32_t titleFontSize = 0;
  std::int32_t valueFontSize = 0;
  std::int32_t connectionFontSize = 0;
  std::uint8_t pathFlags = 0;
  std::uint8_t reserved197[3]{};
  std::int32_t pathDescriptionFontSize = 0;
};

// Sheet, 140 bytes.
// OFFSET SIZE DESCRIPTION
//      0   51 name ("Bezeichnung")
//     51   20 place ("Ort")
//     71    1 reserved
//     72    8 object ID
//     80    8 object ID of the installation holding the sheet
//     88    1 sheet kind (SheetKind)
//     89    3 reserved
//     92    4 sheet number: main x 256 + sub, compared unsigned
//     96    4 y of the contact-mirror line
//    100    4 number of current paths, -1 = the installation's
//    104    4 text lines of the tallest current-path description
//    108    4 reserved
//    112    8 double: creation date
//    120    8 double: date of the last change, 0 when created
//    128    1 flags (SheetFlag)
//    129    8 kind option ("Zusatz"), unaligned; meaning by kind
//    137    3 reserved
struct BlattdefinitionStored {
  char name[51]{};
  char place[20]{};
  std::uint8_t reserved71 = 0;
  ObjectId objectId = 0;
  ObjectId installationId = 0;
  std::uint8_t kind = 0;
  std::uint8_t reserved89[3]{};
  std::uint32_t number = 0;
  std::int32_t contactMirrorY = 0;
  std::int32_t currentPathCount = 0;
  std::int32_t descriptionLines = 0;
  std::uint8_t reserved108[4]{};
  double createdDate = 0.0;
  double changedDate = 0.0;
  std::uint8_t flags = 0;
  std::int64_t kindOption = 0;  // unaligned: read and assign by value, never take its address

  std::uint8_t reserved137[3]{};
};

#pragma pack(pop)

KD_STORED_SIZE(ProjektdefinitionStored, 152);
KD_STORED_AT(ProjektdefinitionStored, name, 0);
KD_STORED_AT(ProjektdefinitionStored, busbarRowSpacing, 100);
KD_STORED_AT(ProjektdefinitionStored, field104, 104);
KD_STORED_AT(ProjektdefinitionStored, field108, 108);
KD_STORED_AT(ProjektdefinitionStored, terminalPlanMode, 112);
KD_STORED_AT(ProjektdefinitionStored, reserved116, 116);
KD_STORED_AT(ProjektdefinitionStored, createdDate, 120);
KD_STORED_AT(ProjektdefinitionStored, changedDate, 128);
KD_STORED_AT(ProjektdefinitionStored, printedDate, 136);
KD_STORED_AT(ProjektdefinitionStored, status, 144);
KD_STORED_AT(ProjektdefinitionStored, reserved145, 145);
KD_STORED_AT(ProjektdefinitionStored, keyCounter, 148);

KD_STORED_SIZE(AnlagendefinitionStored, 204);
KD_STORED_AT(AnlagendefinitionStored, name, 0);
KD_STORED_AT(AnlagendefinitionStored, shortForm, 55);
KD_STORED_AT(AnlagendefinitionStored, author, 66);
KD_STORED_AT(AnlagendefinitionStored, drawingNumber, 116);
KD_STORED_AT(AnlagendefinitionStored, objectId, 136);
KD_STORED_AT(AnlagendefinitionStored, flags, 144);
KD_STORED_AT(AnlagendefinitionStored, reserved145, 145);
KD_STORED_AT(AnlagendefinitionStored, sheetCount, 148);
KD_STORED_AT(AnlagendefinitionStored, paperWidth, 152);
KD_STORED_AT(AnlagendefinitionStored, paperHeight, 156);
KD_STORED_AT(AnlagendefinitionStored, marginTop, 160);
KD_STORED_AT(AnlagendefinitionStored, marginBottom, 164);
KD_STORED_AT(AnlagendefinitionStored, marginLeft, 168);
KD_STORED_AT(AnlagendefinitionStored, marginRight, 172);
KD_STORED_AT(AnlagendefinitionStored, currentPathCount, 176);
KD_STORED_AT(AnlagendefinitionStored, currentPathHeight, 180);
KD_STORED_AT(AnlagendefinitionStored, titleFontSize, 184);
KD_STORED_AT(AnlagendefinitionStored, valueFontSize, 188);
KD_STORED_AT(AnlagendefinitionStored, connectionFontSize, 192);
KD_STORED_AT(AnlagendefinitionStored, pathFlags, 196);
KD_STORED_AT(AnlagendefinitionStored, reserved197, 197);
KD_STORED_AT(AnlagendefinitionStored, pathDescriptionFontSize, 200);

KD_STORED_SIZE(BlattdefinitionStored, 140);
KD_STORED_AT(BlattdefinitionStored, name, 0);
KD_STORED_AT(BlattdefinitionStored, place, 51);
KD_STORED_AT(BlattdefinitionStored, reserved71, 71);
KD_STORED_AT(BlattdefinitionStored, objectId, 72);
KD_STORED_AT(BlattdefinitionStored, installationId, 80);
KD_STORED_AT(BlattdefinitionStored, kind, 88);
KD_STORED_AT(BlattdefinitionStored, reserved89, 89);
KD_STORED_AT(BlattdefinitionStored, number, 92);
KD_STORED_AT(BlattdefinitionStored, contactMirrorY, 96);
KD_STORED_AT(BlattdefinitionStored, currentPathCount, 100);
KD_STORED_AT(BlattdefinitionStored, descriptionLines, 104);
KD_STORED_AT(BlattdefinitionStored, reserved108, 108);
KD_STORED_AT(BlattdefinitionStored, createdDate, 112);
KD_STORED_AT(BlattdefinitionStored, changedDate, 120);
KD_STORED_AT(BlattdefinitionStored, flags, 128);
KD_STORED_AT(BlattdefinitionStored, kindOption, 129);
KD_STORED_AT(BlattdefinitionStored, reserved137, 137);

// Sheet. Owned by its installation's sheet list; owns its content. The
// graphic list always exists: a new sheet has its one empty node.
struct Blattdefinition : BlattdefinitionStored {
  using Stored = BlattdefinitionStored;
  Blattdefinition();
  ~Blattdefinition();
  Blattdefinition(const Blattdefinition&) = delete;
  Blattdefinition& operator=(const Blattdefinition&) = delete;

  bool isPortrait() const { return (flags & SheetFlag::Portrait) != 0; }

  Verbindungsdefinition* connections = nullptr;
  SymbolListendefinition* placedSymbols = nullptr;
  GraphListNode* graphics = nullptr;  // first node of the graphic list
  Blattobjekt* sheetObjects = nullptr;
  Pfadbeschreibungsdefinition* pathDescriptions = nullptr;  // sorted by path number
  Blattdefinition* previous = nullptr;
  Blattdefinition* next = nullptr;
};

// Bits of Anlagendefinition::listFlags.
// The sheet index must be rebuilt.
inline constexpr std::uint8_t kListFlagSheetIndexStale = 0x01;
// The installation's generated lists are out of date: a label was moved or
// objects were copied on one of its sheets.
inline constexpr std::uint8_t kListFlagListsStale = 0x04;

// Installation. Owned by the project's installation list.
struct Anlagendefinition : AnlagendefinitionStored {
  using Stored = AnlagendefinitionStored;
  Anlagendefinition() = default;
  ~Anlagendefinition();
  Anlagendefinition(const Anlagendefinition&) = delete;
  Anlagendefinition& operator=(const Anlagendefinition&) = delete;

  Schienendefinition* busbars = nullptr;
  Klemmendefinition* terminalStrips = nullptr;
  Blattdefinition* sheets = nullptr;
  std::unique_ptr<Schriftfelddefinition> titleBlock;  // null = the project's applies
  Blattdefinition* lastSheet = nullptr;               // tail of the sheet list
  std::int32_t lastTerminalStripKey = 0;              // strip last chosen for new terminal points
  std::uint8_t listFlags = 0;                         // kListFlag... bits
  Anlagendefinition* next = nullptr;

  // Where a new sheet's contact-mirror line lies: 200 inside the lower frame
  // edge of the paper in the given orientation. Counted wide and held to the
  // stored range, since a damaged file's paper sizes may be anything.
  std::int32_t contactMirrorLine(bool portrait) const {
    const std::int64_t line =
        portrait ? std::int64_t{paperHeight} - marginBottom - 200 : std::int64_t{paperWidth} - marginRight - 200;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(line, INT32_MIN, INT32_MAX));
  }
};

// The kinds of the generated lists.
struct ListenArt {
  enum : std::uint8_t {
    SheetIndex = 1,
    ObjectList = 2,
    TerminalPlan = 3,
    FuseList = 4,
    PartsList = 5,
  };
};

// The generated lists a project caches per installation. The list generator
// derives from it; the model only owns it.
class GeneratedListCache {
 public:
  virtual ~GeneratedListCache() = default;
  // Frees the cached lists of one installation, or all with null.
  virtual void clear(const Anlagendefinition* /*installation*/) {}
  // Marks every cached list of `kind` (2 to 5, the lists that follow the
  // undo history) out of date, so that its next use builds it anew. For
  // changes that make no undo step; the lists stay where they are.
  virtual void outdate(std::uint8_t /*kind*/) {}
};

// The drawings of the three contact kinds in the contact mirror, built on
// first use.
struct ContactDrawings {
  std::unique_ptr<GraphDaten> normallyOpen;
  std::unique_ptr<GraphDaten> normallyClosed;
  std::unique_ptr<GraphDaten> changeover;
};

// Project root. Owns everything of the project.
struct Projektdefinition : ProjektdefinitionStored {
  using Stored = ProjektdefinitionStored;
  Projektdefinition() = default;
  ~Projektdefinition();
  Projektdefinition(const Projektdefinition&) = delete;
  Projektdefinition& operator=(const Projektdefinition&) = delete;

  std::unique_ptr<TextField> standardFont;  // "Standardschrift"; null = "Times New Roman"
  std::unique_ptr<TextField> ownerText;     // "Eigentümer"
  std::unique_ptr<TextField> customerText;  // "Kunde"
  Platzhaltergruppendefinition* placeholderGroups = nullptr;
  Leitungsdefinition* wireTypes = nullptr;
  Potentialdefinition* potentials = nullptr;
  std::unique_ptr<Schriftfelddefinition> titleBlock;
  Stiftdefinition* pens = nullptr;
  Symboldefinition* symbols = nullptr;
  Anlagendefinition* installations = nullptr;
  Bilddefinition* pictures = nullptr;
  Bauteildefinition* components = nullptr;
  std::unique_ptr<GeneratedListCache> listCache;
  std::unique_ptr<ContactDrawings> contactDrawings;
};

// Hands out the project's next 32-bit key (wire types, potentials, pictures,
// terminal strips): the counter is read, then incremented.
std::int32_t takeProjectKey(Projektdefinition& project);

// The entry of the paper-format list ("A3", "A4", "A5", "Benutzerdefiniert")
// for an installation's portrait paper size: 0 for 2970 x 4200, 1 for
// 2100 x 2970, 2 for 1480 x 2100, 3 for anything else (the swapped pair too).
int PaperFormatIndex(int width, int height);

}  // namespace kd
