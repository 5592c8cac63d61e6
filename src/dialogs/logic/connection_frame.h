// The connection frame `SVerbindung1` (`TSVerbindung`, selection kind 2):
// routing mode, wire type, the route marks at a junction end, the bridge
// mark and the label (text, upright, marking, underline) of the clicked
// connection, edited together with every other selected connection of the
// current sheet by the multi-selection rule (dialogs/logic/multi_selection.h).
//
// The write-back runs inside the driver's undo group with recording on. It
// requests no routing: "Automatisch" leaves route state 0, which the next
// repaint routes; "Manuell" keeps the present points as a hand route.
//
// The two underline positions are a pair of check marks that exclude each
// other; both unchecked is the mixed state of a multi-selection. No Qt.
#pragma once

#include "dialogs/logic/object_properties_state.h"

namespace kd {

FrameDefinition ConnectionFrameDefinition();

// `SVerbindung1L_ZielaClick` for `L_Ziela` (`fromLeft`) or `L_Zielb`: the
// two route marks exclude each other.
void SVerbindung1L_ZielaClick(FrameState& frame, bool fromLeft);
// `SVerbindung1L_UnterstrichClick`: the underline positions are enabled
// exactly while "Unterstrichen" is checked.
void SVerbindung1L_UnterstrichClick(FrameState& frame);
// A click on an underline position (`through`: "Durch Markierung"): it is
// checked and the other one unchecked.
void SVerbindung1UnderlinePositionClick(FrameState& frame, bool through);

}  // namespace kd
