// The catalogue records of the project model: what the project, an
// installation or a symbol drawing owns besides sheets and sheet content.
// Symbol definitions, components, terminal strips with their terminal
// entries, busbars, wire types, potentials, pens, pictures, placeholder
// groups, title blocks, alternative texts, options, parameters and parameter
// values.
//
// Each record is its packed stored part (byte-exact, the payload of its file
// chunk; see the OFFSET SIZE DESCRIPTION tables) as base class, followed by
// the in-memory part: owned texts, owned lists (record_list.h: the list owns
// its records, the owner's destructor frees them) and the `next` link.
// Creation defaults are set by the factories, not here: the stored bytes
// start zeroed. Plain data without Qt; used throughout the model, geometry,
// rendering, dialogs and the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/object_id.h"
#include "model/record_list.h"
#include "model/stored_record.h"
#include "model/text_field.h"

namespace kd {

struct GraphDaten;
struct GraphElement;
struct Klemmendefinition;
struct Anlagendefinition;

#pragma pack(push, 1)

// Symbol definition, 116 bytes.
// OFFSET SIZE DESCRIPTION
//      0   40 name, default "Objekt " + number
//     40   12 default title text given to a placed symbol
//     52    4 default x offset of the title label ("Titel", "X")
//     56    4 default y offset of the title label
//     60    2 int16, carried (symbol editor), 0 when created
//     62    1 int8 default title alignment ("Titelausrichtung")
//     63    1 carried, 0
//     64    4 default x offset of the value label ("Wert", "X")
//     68    4 default y offset of the value label
//     72    2 int16, carried, 0
//     74    1 carried, 0
//     75    1 carried, 0
//     76    4 int32, carried, 0
//     80    8 object ID
//     88    8 library group ID, -1 = no group
//     96    1 carried, 0
//     97    7 reserved
//    104    8 double: change date and time
//    112    4 flags: bit 0 no cross-references, bit 1 in the fuse overview
struct SymboldefinitionStored {
  char name[40]{};
  char defaultTitle[12]{};
  std::int32_t titleX = 0;
  std::int32_t titleY = 0;
  std::int16_t field60 = 0;
  std::int8_t titleAlignment = 0;
  std::uint8_t field63 = 0;
  std::int32_t valueX = 0;
  std::int32_t valueY = 0;
  std::int16_t field72 = 0;
  std::uint8_t field74 = 0;
  std::uint8_t field75 = 0;
  std::int32_t field76 = 0;
  ObjectId objectId = 0;
  std::int64_t libraryGroupId = 0;
  std::uint8_t field96 = 0;
  std::uint8_t reserved97[7]{};
  double changeDate = 0.0;
  std::uint32_t flags = 0;
};

// Component, 232 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 object ID
//      8    8 library group ID ("Gruppe"), -1 = no group
//     16    8 manufacturer ID ("Hersteller"), 0 = none
//     24    8 carried, 0
//     32    4 width in millimetres ("Breite")
//     36    4 height in millimetres ("Höhe")
//     40    4 depth in millimetres ("Tiefe")
//     44   40 name ("Name")
//     84   40 type ("Typ")
//    124   40 article number ("Artikel Nr")
//    164   40 internal number ("Intern Nr")
//    204    4 reserved
//    208    8 object ID of the symbol definition showing it, 0 = none
//    216    4 page of that symbol's drawing ("Bild")
//    220    4 carried, 0
//    224    8 double: change date and time
struct BauteildefinitionStored {
  ObjectId objectId = 0;
  std::int64_t libraryGroupId = 0;
  std::int64_t manufacturerId = 0;
  std::int64_t field24 = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;
  char name[40]{};
  char type[40]{};
  char articleNumber[40]{};
  char internalNumber[40]{};
  std::uint8_t reserved204[4]{};
  ObjectId symbolId = 0;
  std::int32_t symbolPage = 0;
  std::int32_t field220 = 0;
  double changeDate = 0.0;
};

// Terminal strip of an installation, 80 bytes.
// OFFSET SIZE DESCRIPTION
//      0   40 name ("Name")
//     40    4 x offset of the strip title ("X")
//     44    4 y offset of the strip title ("Y")
//     48    4 reserved
//     52    4 key (project key counter)
//     56    4 number of terminals ("Anzahl"), -1 when created
//     60    4 number of levels ("Ebenen")
//     64    4 carried, -1 when created
//     68    4 carried, -1 when created
//     72    4 next terminal number for a new terminal point
//     76    4 next terminal position for a new terminal point
struct KlemmendefinitionStored {
  char name[40]{};
  std::int32_t titleX = 0;
  std::int32_t titleY = 0;
  std::uint8_t reserved48[4]{};
  std::int32_t key = 0;
  std::int32_t terminalCount = 0;
  std::int32_t levelCount = 0;
  std::int32_t field64 = 0;
  std::int32_t field68 = 0;
  std::int32_t nextNumber = 0;
  std::int32_t nextPosition = 0;
};

// Terminal entry of a strip (one placed terminal point), 24 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 object ID of the terminal point (sheet object of type 0)
//      8    8 object ID of its sheet
//     16    4 terminal number
//     20    4 terminal position
struct KlemmfolgedefinitionStored {
  ObjectId terminalPointId = 0;
  ObjectId sheetId = 0;
  std::int32_t number = 0;
  std::int32_t position = 0;
};

// Busbar of an installation, 76 bytes.
// OFFSET SIZE DESCRIPTION
//      0   20 name ("Name")
//     20    4 carried, 0
//     24    4 carried, 0
//     28    2 int16 carried, -1 when created
//     30    1 carried, 0
//     31    1 carried, 0
//     32    8 object ID
//     40    1 carried, 0
//     41    3 reserved
//     44    4 key of the potential, 0 = none
//     48    1 cross-references ("Querverweise")
//     49    1 terminals ("Klemmen")
//     50    1 feed byte: 1 when the feeding connection starts at a busbar
//               or terminal point
//     51    1 loop-through ("Durchschleifung")
//     52    1 with arrows ("mit Pfeilen")
//     53    1 automatic end ("Autoende")
//     54    2 0
//     56    8 feed point ("Einspeisung"): ID of the feeding connection's
//               first-end target, 0 = no feed
//     64    8 object ID of the sheet holding the feeding connection
//     72    4 key of the pen, 0 = "Standard"
struct SchienendefinitionStored {
  char name[20]{};
  std::int32_t field20 = 0;
  std::int32_t field24 = 0;
  std::int16_t field28 = 0;
  std::uint8_t field30 = 0;
  std::uint8_t field31 = 0;
  ObjectId objectId = 0;
  std::uint8_t field40 = 0;
  std::uint8_t reserved41[3]{};
  std::int32_t potentialKey = 0;
  std::uint8_t crossReferences = 0;
  std::uint8_t terminals = 0;
  std::uint8_t feedByte = 0;
  std::uint8_t loopThrough = 0;
  std::uint8_t withArrows = 0;
  std::uint8_t autoEnd = 0;
  std::uint8_t field54[2]{};
  ObjectId feedPoint = 0;
  ObjectId feedSheetId = 0;
  std::int32_t penKey = 0;
};

// Wire type, 44 bytes.
// OFFSET SIZE DESCRIPTION
//      0   20 name ("Name")
//     20    4 cross-section in 1/100 mm² ("Querschnitt")
//     24    4 colour of the cores (COLORREF, "Farbe")
//     28    4 number of cores ("Anzahl")
//     32    1 core marking: 0 "Keine", 1 "Zahlen", 2 "Farbig"
//     33    1 0
//     34    2 reserved
//     36    4 key (project key counter)
//     40    4 key of the pen ("Stift")
struct LeitungsdefinitionStored {
  char name[20]{};
  std::int32_t crossSection = 0;
  std::int32_t colour = 0;
  std::int32_t coreCount = 0;
  std::uint8_t coreMarking = 0;
  std::uint8_t field33 = 0;
  std::uint8_t reserved34[2]{};
  std::int32_t key = 0;
  std::int32_t penKey = 0;
};

// Potential, 40 bytes.
// OFFSET SIZE DESCRIPTION
//      0   20 name ("Name")
//     20    4 nominal voltage in mV ("Nennspannung")
//     24    4 nominal current in mA ("Nennstrom")
//     28    4 0
//     32    4 key (project key counter)
//     36    4 0
struct PotentialdefinitionStored {
  char name[20]{};
  std::int32_t voltage = 0;
  std::int32_t current = 0;
  std::int32_t field28 = 0;
  std::int32_t key = 0;
  std::int32_t field36 = 0;
};

// Pen, 40 bytes.
// OFFSET SIZE DESCRIPTION
//      0   20 name ("Name")
//     20    4 line width in 0.1 mm ("Breite in mm")
//     24    4 colour (COLORREF, "Farbe")
//     28    1 line style ("Stiftart"): 0 solid, 1 dashed, 2 dash-dot, 3 dotted
//     29    3 reserved
//     32    4 key: one above the highest key of its list, at least 4
//     36    4 0
struct StiftdefinitionStored {
  char name[20]{};
  std::int32_t width = 0;
  std::int32_t colour = 0;
  std::uint8_t style = 0;
  std::uint8_t reserved29[3]{};
  std::int32_t key = 0;
  std::int32_t field36 = 0;
};

// Picture, 28 bytes; the JPEG data follows as a child chunk.
// OFFSET SIZE DESCRIPTION
//      0   20 name
//     20    4 picture number (project key counter); picture elements name it
//     24    4 0
struct BilddefinitionStored {
  char name[20]{};
  std::int32_t number = 0;
  std::int32_t field24 = 0;
};

// Placeholder group, 12 bytes.
// OFFSET SIZE DESCRIPTION
//      0    8 name, all 8 characters usable, not necessarily NUL-terminated
//      8    4 0
struct PlatzhaltergruppendefinitionStored {
  char name[8]{};
  std::int32_t field8 = 0;
};

// Placeholder entry, 8 bytes; the replacement text follows as a text chunk.
// OFFSET SIZE DESCRIPTION
//      0    8 search text ("Suchtext"), not necessarily NUL-terminated
struct PlatzhalterdefinitionStored {
  char searchText[8]{};
};

// Title block header, 16 bytes; elements and text block follow as chunks.
// OFFSET SIZE DESCRIPTION
//      0    4 height of the title block (built-in: 150)
//      4    4 flags: bit 1 element coordinates are relative (0..10000)
//      8    4 carried
//     12    4 carried
struct SchriftfelddefinitionStored {
  std::int32_t height = 0;
  std::int32_t flags = 0;
  std::int32_t field8 = 0;
  std::int32_t field12 = 0;
};

// Alternative text, 8 bytes; the text follows as a text chunk.
// OFFSET SIZE DESCRIPTION
//      0    4 index (first half of the key)
//      4    4 value (second half of the key)
struct AlternativtextdefinitionStored {
  std::int32_t index = 0;
  std::int32_t value = 0;
};

// Option of a symbol drawing, 8 bytes; the text follows as a text chunk.
// OFFSET SIZE DESCRIPTION
//      0    1 flag byte
//      1    3 reserved
//      4    4 bit mask of the option: exactly one bit
struct OptionsdefinitionStored {
  std::uint8_t flags = 0;
  std::uint8_t reserved1[3]{};
  std::uint32_t mask = 0;
};

// Parameter of a symbol drawing, 4 bytes; its two texts follow as chunks.
// OFFSET SIZE DESCRIPTION
//      0    4 parameter number (1 and up)
struct ParameterdefinitionStored {
  std::int32_t number = 0;
};

// Value of one parameter at a placed symbol, 4 bytes; the text follows.
// OFFSET SIZE DESCRIPTION
//      0    4 parameter number
struct ParameterwertdefinitionStored {
  std::int32_t number = 0;
};

#pragma pack(pop)

KD_STORED_SIZE(SymboldefinitionStored, 116);
KD_STORED_AT(SymboldefinitionStored, name, 0);
KD_STORED_AT(SymboldefinitionStored, defaultTitle, 40);
KD_STORED_AT(SymboldefinitionStored, titleX, 52);
KD_STORED_AT(SymboldefinitionStored, titleY, 56);
KD_STORED_AT(SymboldefinitionStored, field60, 60);
KD_STORED_AT(SymboldefinitionStored, titleAlignment, 62);
KD_STORED_AT(SymboldefinitionStored, field63, 63);
KD_STORED_AT(SymboldefinitionStored, valueX, 64);
KD_STORED_AT(SymboldefinitionStored, valueY, 68);
KD_STORED_AT(SymboldefinitionStored, field72, 72);
KD_STORED_AT(SymboldefinitionStored, field74, 74);
KD_STORED_AT(SymboldefinitionStored, field75, 75);
KD_STORED_AT(SymboldefinitionStored, field76, 76);
KD_STORED_AT(SymboldefinitionStored, objectId, 80);
KD_STORED_AT(SymboldefinitionStored, libraryGroupId, 88);
KD_STORED_AT(SymboldefinitionStored, field96, 96);
KD_STORED_AT(SymboldefinitionStored, reserved97, 97);
KD_STORED_AT(SymboldefinitionStored, changeDate, 104);
KD_STORED_AT(SymboldefinitionStored, flags, 112);

KD_STORED_SIZE(BauteildefinitionStored, 232);
KD_STORED_AT(BauteildefinitionStored, objectId, 0);
KD_STORED_AT(BauteildefinitionStored, libraryGroupId, 8);
KD_STORED_AT(BauteildefinitionStored, manufacturerId, 16);
KD_STORED_AT(BauteildefinitionStored, field24, 24);
KD_STORED_AT(BauteildefinitionStored, width, 32);
KD_STORED_AT(BauteildefinitionStored, height, 36);
KD_STORED_AT(BauteildefinitionStored, depth, 40);
KD_STORED_AT(BauteildefinitionStored, name, 44);
KD_STORED_AT(BauteildefinitionStored, type, 84);
KD_STORED_AT(BauteildefinitionStored, articleNumber, 124);
KD_STORED_AT(BauteildefinitionStored, internalNumber, 164);
KD_STORED_AT(BauteildefinitionStored, reserved204, 204);
KD_STORED_AT(BauteildefinitionStored, symbolId, 208);
KD_STORED_AT(BauteildefinitionStored, symbolPage, 216);
KD_STORED_AT(BauteildefinitionStored, field220, 220);
KD_STORED_AT(BauteildefinitionStored, changeDate, 224);

KD_STORED_SIZE(KlemmendefinitionStored, 80);
KD_STORED_AT(KlemmendefinitionStored, name, 0);
KD_STORED_AT(KlemmendefinitionStored, titleX, 40);
KD_STORED_AT(KlemmendefinitionStored, titleY, 44);
KD_STORED_AT(KlemmendefinitionStored, reserved48, 48);
KD_STORED_AT(KlemmendefinitionStored, key, 52);
KD_STORED_AT(KlemmendefinitionStored, terminalCount, 56);
KD_STORED_AT(KlemmendefinitionStored, levelCount, 60);
KD_STORED_AT(KlemmendefinitionStored, field64, 64);
KD_STORED_AT(KlemmendefinitionStored, field68, 68);
KD_STORED_AT(KlemmendefinitionStored, nextNumber, 72);
KD_STORED_AT(KlemmendefinitionStored, nextPosition, 76);

KD_STORED_SIZE(KlemmfolgedefinitionStored, 24);
KD_STORED_AT(KlemmfolgedefinitionStored, terminalPointId, 0);
KD_STORED_AT(KlemmfolgedefinitionStored, sheetId, 8);
KD_STORED_AT(KlemmfolgedefinitionStored, number, 16);
KD_STORED_AT(KlemmfolgedefinitionStored, position, 20);

KD_STORED_SIZE(SchienendefinitionStored, 76);
KD_STORED_AT(SchienendefinitionStored, name, 0);
KD_STORED_AT(SchienendefinitionStored, field20, 20);
KD_STORED_AT(SchienendefinitionStored, field24, 24);
KD_STORED_AT(SchienendefinitionStored, field28, 28);
KD_STORED_AT(SchienendefinitionStored, field30, 30);
KD_STORED_AT(SchienendefinitionStored, field31, 31);
KD_STORED_AT(SchienendefinitionStored, objectId, 32);
KD_STORED_AT(SchienendefinitionStored, field40, 40);
KD_STORED_AT(SchienendefinitionStored, reserved41, 41);
KD_STORED_AT(SchienendefinitionStored, potentialKey, 44);
KD_STORED_AT(SchienendefinitionStored, crossReferences, 48);
KD_STORED_AT(SchienendefinitionStored, terminals, 49);
KD_STORED_AT(SchienendefinitionStored, feedByte, 50);
KD_STORED_AT(SchienendefinitionStored, loopThrough, 51);
KD_STORED_AT(SchienendefinitionStored, withArrows, 52);
KD_STORED_AT(SchienendefinitionStored, autoEnd, 53);
KD_STORED_AT(SchienendefinitionStored, field54, 54);
KD_STORED_AT(SchienendefinitionStored, feedPoint, 56);
KD_STORED_AT(SchienendefinitionStored, feedSheetId, 64);
KD_STORED_AT(SchienendefinitionStored, penKey, 72);

KD_STORED_SIZE(LeitungsdefinitionStored, 44);
KD_STORED_AT(LeitungsdefinitionStored, name, 0);
KD_STORED_AT(LeitungsdefinitionStored, crossSection, 20);
KD_STORED_AT(LeitungsdefinitionStored, colour, 24);
KD_STORED_AT(LeitungsdefinitionStored, coreCount, 28);
KD_STORED_AT(LeitungsdefinitionStored, coreMarking, 32);
KD_STORED_AT(LeitungsdefinitionStored, field33, 33);
KD_STORED_AT(LeitungsdefinitionStored, reserved34, 34);
KD_STORED_AT(LeitungsdefinitionStored, key, 36);
KD_STORED_AT(LeitungsdefinitionStored, penKey, 40);

KD_STORED_SIZE(PotentialdefinitionStored, 40);
KD_STORED_AT(PotentialdefinitionStored, name, 0);
KD_STORED_AT(PotentialdefinitionStored, voltage, 20);
KD_STORED_AT(PotentialdefinitionStored, current, 24);
KD_STORED_AT(PotentialdefinitionStored, field28, 28);
KD_STORED_AT(PotentialdefinitionStored, key, 32);
KD_STORED_AT(PotentialdefinitionStored, field36, 36);

KD_STORED_SIZE(StiftdefinitionStored, 40);
KD_STORED_AT(StiftdefinitionStored, name, 0);
KD_STORED_AT(StiftdefinitionStored, width, 20);
KD_STORED_AT(StiftdefinitionStored, colour, 24);
KD_STORED_AT(StiftdefinitionStored, style, 28);
KD_STORED_AT(StiftdefinitionStored, reserved29, 29);
KD_STORED_AT(StiftdefinitionStored, key, 32);
KD_STORED_AT(StiftdefinitionStored, field36, 36);

KD_STORED_SIZE(BilddefinitionStored, 28);
KD_STORED_AT(BilddefinitionStored, name, 0);
KD_STORED_AT(BilddefinitionStored, number, 20);
KD_STORED_AT(BilddefinitionStored, field24, 24);

KD_STORED_SIZE(PlatzhaltergruppendefinitionStored, 12);
KD_STORED_AT(PlatzhaltergruppendefinitionStored, name, 0);
KD_STORED_AT(PlatzhaltergruppendefinitionStored, field8, 8);

KD_STORED_SIZE(PlatzhalterdefinitionStored, 8);
KD_STORED_AT(PlatzhalterdefinitionStored, searchText, 0);

KD_STORED_SIZE(SchriftfelddefinitionStored, 16);
KD_STORED_AT(SchriftfelddefinitionStored, height, 0);
KD_STORED_AT(SchriftfelddefinitionStored, flags, 4);
KD_STORED_AT(SchriftfelddefinitionStored, field8, 8);
KD_STORED_AT(SchriftfelddefinitionStored, field12, 12);

KD_STORED_SIZE(AlternativtextdefinitionStored, 8);
KD_STORED_AT(AlternativtextdefinitionStored, index, 0);
KD_STORED_AT(AlternativtextdefinitionStored, value, 4);

KD_STORED_SIZE(OptionsdefinitionStored, 8);
KD_STORED_AT(OptionsdefinitionStored, flags, 0);
KD_STORED_AT(OptionsdefinitionStored, reserved1, 1);
KD_STORED_AT(OptionsdefinitionStored, mask, 4);

KD_STORED_SIZE(ParameterdefinitionStored, 4);
KD_STORED_SIZE(ParameterwertdefinitionStored, 4);

// Keys 0 to 3 are the built-in pens, which are also their line styles.
inline constexpr std::int32_t kFirstPenKey = 4;

// Symbol definition of the project catalogue or of the library. Owned by
// its list (project or library); owns its drawing.
struct Symboldefinition : SymboldefinitionStored {
  using Stored = SymboldefinitionStored;
  Symboldefinition();
  ~Symboldefinition();
  Symboldefinition(const Symboldefinition&) = delete;
  Symboldefinition& operator=(const Symboldefinition&) = delete;

  std::unique_ptr<GraphDaten> drawing;  // null until loaded from the library
  std::int32_t favourite = 0;           // 1 while among the library's favourites
  Symboldefinition* next = nullptr;
};

// The flags word `favourite` of a library symbol or component: bit 0 is the
// favourite flag (the row's Favorit column); bit 31 marks a component whose
// data were loaded from the library. Only bit 0 says "favourite".
inline constexpr std::uint32_t kFavouriteFlag = 1u;
inline constexpr std::uint32_t kLibraryDataLoaded = 0x80000000u;
inline bool IsFavourite(std::int32_t flags) {
  return (static_cast<std::uint32_t>(flags) & kFavouriteFlag) != 0;
}

struct Bauteildefinition : BauteildefinitionStored {
  using Stored = BauteildefinitionStored;
  std::int32_t favourite = 0;  // bit 0 favourite, bit 31 data loaded
  Bauteildefinition* next = nullptr;
};

// Reads a library component's data once, through `load` (null when the
// library could not give them): only a load that succeeded marks the
// component, so a failed one is tried again at its next use.
template <typename Load>
void LoadLibraryComponentOnce(Bauteildefinition& component, Load&& load) {
  if ((static_cast<std::uint32_t>(component.favourite) & kLibraryDataLoaded) != 0) return;
  if (load(&component) != nullptr) {
    component.favourite =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(component.favourite) | kLibraryDataLoaded);
  }
}

// One terminal entry of a strip: the record of one placed terminal point.
struct Klemmfolgedefinition : KlemmfolgedefinitionStored {
  using Stored = KlemmfolgedefinitionStored;
  std::uint8_t freeFlag = 0;  // 1 once its terminal point left its sheet; not written to files
  Klemmfolgedefinition* next = nullptr;
};

// Terminal strip. Owned by its installation's strip list; owns its entries.
struct Klemmendefinition : KlemmendefinitionStored {
  using Stored = KlemmendefinitionStored;
  Klemmendefinition() = default;
  ~Klemmendefinition() { freeList(entries); }
  Klemmendefinition(const Klemmendefinition&) = delete;
  Klemmendefinition& operator=(const Klemmendefinition&) = delete;

  TextField designation;  // "Titel", default "X" + number
  Klemmfolgedefinition* entries = nullptr;
  Anlagendefinition* owner = nullptr;  // not owned
  // Raised whenever one of its terminal points (or a connection to one)
  // leaves or returns to a sheet; renumbering runs while it differs from
  // renumberedCount.
  std::int32_t changeCount = 1;
  std::int32_t renumberedCount = 1;
  Klemmendefinition* next = nullptr;
};

struct Schienendefinition : SchienendefinitionStored {
  using Stored = SchienendefinitionStored;
  TextField abbreviation;  // "Kürzel", default "L" + number
  Schienendefinition* next = nullptr;
};

struct Leitungsdefinition : LeitungsdefinitionStored {
  using Stored = LeitungsdefinitionStored;
  Leitungsdefinition* next = nullptr;
};

struct Potentialdefinition : PotentialdefinitionStored {
  using Stored = PotentialdefinitionStored;
  Potentialdefinition* next = nullptr;
};

struct Stiftdefinition : StiftdefinitionStored {
  using Stored = StiftdefinitionStored;
  Stiftdefinition* next = nullptr;
};

// The key for a new pen of a list: one above the highest key in it, at
// least 4 (keys 0 to 3 are the built-in pens).
std::int32_t nextPenKey(const Stiftdefinition* pens);

// The decoded picture of a picture record. The model only owns it; the
// layers that load, draw and encode pictures derive from it.
class PictureObject {
 public:
  virtual ~PictureObject() = default;
};

struct Bilddefinition : BilddefinitionStored {
  using Stored = BilddefinitionStored;
  std::unique_ptr<PictureObject> picture;  // null until loaded or assigned
  Bilddefinition* next = nullptr;
};

struct Platzhalterdefinition : PlatzhalterdefinitionStored {
  using Stored = PlatzhalterdefinitionStored;
  TextField replacement;  // "Ersetzungstext"
  Platzhalterdefinition* next = nullptr;
};

struct Platzhaltergruppendefinition : PlatzhaltergruppendefinitionStored {
  using Stored = PlatzhaltergruppendefinitionStored;
  Platzhaltergruppendefinition() = default;
  ~Platzhaltergruppendefinition() { freeList(entries); }
  Platzhaltergruppendefinition(const Platzhaltergruppendefinition&) = delete;
  Platzhaltergruppendefinition& operator=(const Platzhaltergruppendefinition&) = delete;

  Platzhalterdefinition* entries = nullptr;
  Platzhaltergruppendefinition* next = nullptr;
};

// Title block of the project or of an installation. Owns its elements and
// its text block (the texts of its text elements, NUL-separated).
struct Schriftfelddefinition : SchriftfelddefinitionStored {
  using Stored = SchriftfelddefinitionStored;
  Schriftfelddefinition();
  ~Schriftfelddefinition();
  Schriftfelddefinition(const Schriftfelddefinition&) = delete;
  Schriftfelddefinition& operator=(const Schriftfelddefinition&) = delete;

  std::uint32_t elementCount() const;
  std::int32_t textBlockLength() const { return static_cast<std::int32_t>(textBlock.size()); }

  std::vector<GraphElement> elements;
  std::vector<char> textBlock;
};

struct Alternativtextdefinition : AlternativtextdefinitionStored {
  using Stored = AlternativtextdefinitionStored;
  TextField text;
  Alternativtextdefinition* next = nullptr;
};

struct Optionsdefinition : OptionsdefinitionStored {
  using Stored = OptionsdefinitionStored;
  TextField text;  // an option without text is not stored
  Optionsdefinition* next = nullptr;
};

struct Parameterdefinition : ParameterdefinitionStored {
  using Stored = ParameterdefinitionStored;
  TextField firstText;
  TextField secondText;
  Parameterdefinition* next = nullptr;
};

struct Parameterwertdefinition : ParameterwertdefinitionStored {
  using Stored = ParameterwertdefinitionStored;
  TextField value;
  Parameterwertdefinition* next = nullptr;
};

}  // namespace kd
