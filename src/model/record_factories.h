// The factories of the small records that need nothing of the editor
// state: connection labels, terminal entries, contact rows, current-path
// descriptions, ID links, alternative texts, options, parameters and
// parameter values. Each allocates its record with the creation defaults,
// links it into the list whose head cell it is given (at the tail unless
// stated) and returns it; null when the head cell (or slot) is null. The
// list owns what is linked into it. Nothing is recorded in the undo history.
//
// The factories that keep the window's tree and choice lists in step are
// members of the editor state (editor_state.h). Plain C++ without Qt; used
// by the readers, the clipboard, the dialogs and the editing commands.
#pragma once

#include <cstdint>
#include <memory>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/object_id.h"
#include "model/sheet_records.h"

namespace kd {

// Branch codes of the project tree, kept as the branch nodes' data: the
// seven root branches and the three branches below each installation.
struct ProjectBranch {
  enum : std::uint8_t {
    Potentiale = 1,
    Leitungen = 2,
    Objektkatalog = 3,
    Stifte = 4,
    Grafiken = 5,
    Bauteile = 6,
    Platzhaltergruppen = 7,
    Sammelschienen = 10,
    Klemmleisten = 11,
    Blaetter = 12,
  };
};

// The data a branch node carries: its code as a pointer-sized value.
inline const void* branchData(std::uint8_t code) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(code));
}

// A label with all fields 0 and the shift limits -999999 and 999999, stored
// into the slot (whose previous label is freed).
Bezeichnungsdefinition* NewBezeichnung(std::unique_ptr<Bezeichnungsdefinition>* slot);

// A terminal entry with both IDs; number, position and free flag 0.
Klemmfolgedefinition* AddKlemmfolge(Klemmfolgedefinition** headCell, ObjectId terminalPointId, ObjectId sheetId);

// A contact row of the kind: reference all 0, no texts, held by `headCell`.
Spiegelkontaktdefinition* AddSpiegelkontakt(Spiegelkontaktdefinition** headCell, std::uint8_t kind);

// The description of a current path, kept sorted by path number: an entry
// with exactly `pathNumber` is reused, otherwise one is inserted in order
// (with -1: at the end, numbered by the count of entries before it). A
// non-empty text replaces the entry's text; an empty or null one leaves it.
Pfadbeschreibungsdefinition* SetPfadbeschreibung(Pfadbeschreibungsdefinition** headCell, const char* text,
                                                 std::int32_t pathNumber);

IdListendefinition* AddIdListEntry(IdListendefinition** headCell, ObjectId id);

// Appends every ID of the source list to the target list, in order, behind
// what the target holds; nothing when either is null. (list_copies.cpp)
void CopyBauteilIds(const IdListendefinition* source, IdListendefinition** target);

// An alternative text (index, value) with a copy of the text (none for a
// null or empty one).
Alternativtextdefinition* AddAltText(Alternativtextdefinition** headCell, std::int32_t index, const char* text,
                                     std::int32_t value);

// The mask a new option of the list gets: the bit just above the highest
// one in use, or, when bit 31 is in use, the lowest free bit; 0 when all 32
// bits are used.
std::uint32_t NextOptionBit(const Optionsdefinition* options);
// An option with a copy of the text, flag 0 and NextOptionBit; null (and
// nothing added) when all 32 bits are in use.
Optionsdefinition* AddOption(Optionsdefinition** headCell, const char* text);

// A parameter numbered one above the highest number of the list (1 for the
// first) with copies of both texts.
Parameterdefinition* AddParameter(Parameterdefinition** headCell, const char* firstText, const char* secondText);

Parameterwertdefinition* AddParameterwert(Parameterwertdefinition** headCell, std::int32_t number, const char* text);

// The built-in title block: header {150, 2, 0, 0}, 46 elements in relative
// coordinates (0 to 10000 across its width and height) and a text block of
// 30 texts (225 bytes). (builtin_title_block.cpp)
std::unique_ptr<Schriftfelddefinition> BuildDefaultTitleBlock();

}  // namespace kd
