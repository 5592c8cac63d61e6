// The component frame `SBauteil1` (`TSBauteil`, selection kind 21) over a
// component of the project or of the library: its four texts, its
// dimensions, its group and manufacturer among the library's groups and
// the page of its symbol that shows it. The frame is also the component
// editor's panel beside a component edit sheet of the main window, which
// shows the edit's working copy (ShowBauteilInPanel, FillBauteilSymbol and
// the key lists) and writes every change of a control straight into it
// through the edit sheet's undo history (SBauteil1BNameChange).
//
// The group and manufacturer lists are built from the library's groups
// (through the host) and kept while the host's LibraryChangeCounter stays
// what it was when they were built (the frame's Tag); the frame's first
// fill always builds them. The write-back runs with the recorder disabled
// for a library component (the driver then sets the library-changed flag)
// and suspended for a project one (the driver marks the project). No Qt.
#pragma once

#include <functional>
#include <string_view>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

class DialogHost;
class EditorState;
struct Bauteildefinition;
struct Symboldefinition;
struct SymbolListendefinition;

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

// --- the component editor's panel ---

// The edit controls of the panel, each of which writes one field.
inline constexpr const char* kComponentPanelControls[] = {"BName",  "BTyp",   "BArtikel", "BNummer", "BBreite",
                                                          "BHoehe", "BTiefe", "BGruppe",  "BFirma",  "BIndex"};

// The component step of the tab switch: the working copy's four texts and
// three dimensions shown, its group and maker keys remembered in the
// panel's instance (ComponentGroupKey, ComponentMakerKey) and chosen in the
// key lists (built first when the library's groups changed), its symbol
// and pages shown (FillBauteilSymbol, looked up by the edit's origin: 1 the
// project first, else the library).
void ShowBauteilInPanel(FrameContext& context, const Bauteildefinition& component, std::uint8_t origin);

// Fits the component's symbol on the edit sheet into the view of a tab
// (`FitBauteilView`: symbol, the edit sheet's placed symbol, tab index).
using FitBauteilViewFn = std::function<void(Symboldefinition*, SymbolListendefinition*, int)>;

// `TForm1::SBauteil1BNameChange`: only when the current tab's edit record
// holds a working copy, the control that fired writes its field of it
// through the undo history (the edit sheet's, bound by the tab switch):
// the four texts with SetFixedText (40 bytes), the dimensions with
// SetIntText, `BGruppe` and `BFirma` the chosen entry's key with SetIdPair
// ("Keine Zuordnung" 0), `BIndex` the page with SetInt. A page that really
// changed is set on the edit sheet's first placed symbol (the component's
// symbol) and the view refitted through `fit`. True when the field changed.
bool SBauteil1BNameChange(FrameContext& context, std::string_view control, const FitBauteilViewFn& fit);

}  // namespace kd
