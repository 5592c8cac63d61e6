// The placeholder-group frame `STextListe1` (`TSTextListe`, selection kind
// 22): the group's name and its table `Liste` of search texts and
// replacement texts, with the empty new-entry row below the entries.
//
// The write-back makes no undo entries: it rebuilds the group's entry list
// in place (reusing the entries it has, appending or freeing the rest), and
// the driver marks the project modified whatever changed. Saving and
// loading the table work on the table control itself (the Qt frame,
// dialogs/placeholder_group_widget.h). No Qt.
#pragma once

#include "dialogs/logic/object_properties_state.h"

namespace kd {

struct Platzhaltergruppendefinition;

FrameDefinition PlaceholderGroupFrameDefinition();

// The group's entries written from a table of a title row and one row per
// entry (column 0 search text, column 1 replacement): the name into its 8
// characters, each search text into its 8 (all usable, zero-filled), the
// replacements as heap texts; entries beyond the rows are freed.
void WritePlaceholderGroup(Platzhaltergruppendefinition& group, const std::string& name, const CellGrid& table);

// `STextListe1LoeschenClick`: the table emptied, its title row kept.
void STextListe1LoeschenClick(FrameState& frame);
// `STextListe1DelZeileClick`: the selected entry row deleted; nothing on
// the title row or the new-entry row.
void STextListe1DelZeileClick(FrameState& frame);

}  // namespace kd
