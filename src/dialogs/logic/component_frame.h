// The component frame `SBauteil1` (`TSBauteil`, selection kind 21) over a
// component of the project or of the library: its four texts, its
// dimensions, its group and manufacturer among the library's groups and
// the page of its symbol that shows it. The frame is also the component
// editor's panel, which fills it with FillBauteilSymbol and the key lists.
//
// The group and manufacturer lists are built from the library's groups
// (through the host) and kept while the host's LibraryChangeCounter stays
// what it was when they were built (the frame's Tag); the frame's first
// fill always builds them. The write-back runs with the recorder disabled
// for a library component (the driver then sets the library-changed flag)
// and suspended for a project one (the driver marks the project). No Qt.
#pragma once

#include "dialogs/logic/object_properties_state.h"

namespace kd {

class DialogHost;
class EditorState;
struct Bauteildefinition;

FrameDefinition ComponentFrameDefinition();

// Where FillBauteilSymbol looks for the symbol first: 0 and 2 the library
// (a new or a library component), 1 the project.
inline constexpr int kComponentSymbolFromLibrary = 2;
inline constexpr int kComponentSymbolFromProject = 1;

// `TForm1::FillBauteilSymbol`: `BSymbol` shows the name of the component's
// symbol and `BIndex` its pages (data: the page index), the component's
// page chosen; "Kein Symbol" and no pages when the symbol is not found (or
// no component is given). A library symbol without its drawing gets it
// through the host.
void FillBauteilSymbol(FrameState& panel, EditorState& editor, DialogHost& host, const Bauteildefinition* component,
                       int where);

// The frame's part of `FormShow`: entry 0 chosen in `BGruppe` and `BFirma`;
// then, while the lists are current, the entries of the dialog's
// ComponentGroupKey and ComponentMakerKey chosen, else both lists built
// afresh from the library's groups (Art 1 and Art 2).
void SBauteil1FillKeyLists(FrameContext& context);

}  // namespace kd
