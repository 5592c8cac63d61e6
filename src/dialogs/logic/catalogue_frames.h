// The frames of the project's catalogue records in the properties dialog:
// `SSchiene1` (`TSSchiene`, busbar, kind 7), `Potential1` (`TPotential`,
// kind 8), `Stift1` (`TStift`, pen, kind 11), `KLeiste1` (`TKLeiste`,
// terminal strip, kind 12) and `Leitung1` (`TLeitung`, wire type, kind 13):
// control tables, fills and write-backs, and the pen choices the busbar and
// wire-type frames share with the main window's pen list.
//
// Every write-back runs with the recorder suspended (the driver's policy).
// A renamed pen, strip or wire type is renamed in the main window's choice
// list too. No Qt; the colour dialog, the strip's usage table and the
// new-pen button are the Qt frame's (dialogs/record_frames.cpp), which calls
// the functions below.
#pragma once

#include <functional>
#include <optional>

#include "dialogs/logic/object_properties_state.h"
#include "platform/core/colorref.h"

namespace kd {

struct Projektdefinition;

FrameDefinition BusbarFrameDefinition();
FrameDefinition PotentialFrameDefinition();
FrameDefinition PenFrameDefinition();
FrameDefinition StripFrameDefinition();
FrameDefinition WireTypeFrameDefinition();

// The fixed entries (line styles, marking kinds, levels), put into a
// frame's controls when the frame is made.
void InitCatalogueFrameState(FrameSlot slot, FrameState& frame);

// The pen choices (`Stiftliste`): "Standard", "Gestrichelt", "Strich/Punkt",
// "Gepunktet" (keys 0 to 3), then the project's pens (data: the key).
void FillPenChoices(ChoiceEntries& list, const Projektdefinition* project);
// The entry that shows a pen key: keys 0 to 3 their own, a larger key 3 +
// the pen's position in the project's list; -1 for a key no pen has.
int PenChoiceIndex(const Projektdefinition* project, std::int32_t key);
// Brings a pen choice in line with the project's pens (they are one shared
// list in the main window), keeping the chosen pen. False when it already was.
bool RefreshPenChoices(ControlState& control, const Projektdefinition* project);

// `Stift1Panel2Click` (also `Leitung1`.`Farbe`): runs the colour dialog,
// which opens on the colour last chosen in it (`lastChosen`, not the
// panel's); on confirmation the panel takes the colour and it is
// remembered. `chooser` answers nullopt for Cancel.
void Stift1Panel2Click(ControlState& panel, COLORREF& lastChosen,
                       const std::function<std::optional<COLORREF>(COLORREF initial)>& chooser);

}  // namespace kd
