// Copies of symbol and component definitions between lists: a library
// definition taken into the project (dropped on a sheet, taken over from an
// editor, synchronised), or a project definition overwritten by a newer one.
//
// Every copy is deep: the copy shares no memory with its source, so the
// source (a library entry, an editing sheet's definition) may change or go
// away afterwards. The copies are not recorded in the undo history.
//
// Plain model functions without Qt. The symbol import needs the editor state
// to free the drawing it replaces (the undo history forgets entries into it,
// hover and selection forget pins of it). Called by the sheet drop, the
// definition editors' take-over and the library synchronisation; every
// placement of a definition takes its label defaults from here.
#pragma once

#include <memory>

#include "model/catalogue_records.h"
#include "model/graph_data.h"

namespace kd {

class EditorState;
struct SymbolListendefinition;

// A deep copy of a drawing: header, elements (with what their pointer slots
// name), text and page-name blocks, pens, alternative texts, options and
// parameters, all in new records. Parameters keep their numbers, options
// their bit masks and flag bytes. When the source has no options but some
// element depends on an option (value mask not 0 or or-mask not all ones),
// every element of the copy is made always visible (0, all ones): nothing
// could switch such an element on.
std::unique_ptr<GraphDaten> CopyGraphDaten(const GraphDaten& source);

// `TForm1::ImportSymbolDefinition`: with `append` a new definition at the
// tail of the list; otherwise the list's entry with the source's object ID,
// whose drawing is freed first (null, and nothing changes, when there is
// none). Either way every field of the source is copied into it (ID, name,
// defaults, group, change date, flags) except the list link, and the drawing
// deeply (none when the source has none). Overwriting a definition with
// itself changes nothing. Null with a null list or source.
Symboldefinition* ImportSymbolDefinition(EditorState& state, Symboldefinition** headCell,
                                         const Symboldefinition* source, bool append);

// `TForm1::ImportComponentDefinition`: the same for components (every field,
// the change date included, except the list link).
Bauteildefinition* ImportComponentDefinition(Bauteildefinition** headCell, const Bauteildefinition* source,
                                             bool append);

// The definition's default title and value placements as the placed
// symbol's: x, y and the word holding the alignment and the upright bit.
void TakeLabelDefaults(SymbolListendefinition& placed, const Symboldefinition& definition);

}  // namespace kd
