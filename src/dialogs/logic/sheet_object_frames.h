// The frames of a sheet object (selection kind 4), chosen by its type:
// `SKlemme1` (`TSKlemme`) for a terminal point, edited together with every
// other selected terminal point of the current sheet; `SammelS1`
// (`TSammelS`) for a busbar point; `SVerweis1` (`TSVerweis`) for a
// cross-reference marker. Control tables, fills, handlers and write-backs.
//
// The write-backs run inside the driver's undo group with recording on; the
// terminal frame asks the driver for one renumbering of the current
// installation's terminals. The installation and sheet lists of the marker
// frame are written for the owner frame too: their handlers take the
// choices and the IDs to find (LinkLists). No Qt.
#pragma once

#include <cstdint>
#include <functional>

#include "dialogs/logic/object_properties_state.h"
#include "model/object_id.h"

namespace kd {

struct Blattdefinition;

FrameDefinition TerminalPointFrameDefinition();
FrameDefinition BusbarPointFrameDefinition();
FrameDefinition CrossReferenceFrameDefinition();

// --- terminal point ---

// `SKlemme1Klemm_AutoClick`: with `Klemm_Auto` as the sender "Korrektur"
// beside "Nummer" is enabled exactly while "Automatisch" is checked; always
// "Nummer" is enabled unless automatic without correction, and "Position"
// exactly while its "Korrektur" is checked.
void SKlemme1Klemm_AutoClick(FrameState& frame, bool fromAuto);
// `SKlemme1Klemm_LeisteChange`: the level list cut or grown to the chosen
// strip's level count ("1/A" to "4/D"), disabled at one level.
void SKlemme1Klemm_LeisteChange(FrameContext& context);

// --- busbar point ---

// `SammelS1SAutoClick`: start and length are editable exactly while the
// point is placed by hand ("Auto" unchecked).
void SammelS1SAutoClick(FrameState& frame);
// The new-busbar entry of `SListe` for an installation with `busbarCount`
// busbars: Neue Schiene "L<n+1>".
std::string NewBusbarEntryText(int busbarCount);
// The y offset as `SOffset` shows it: one decimal, eight characters.
std::string BusbarOffsetText(std::int32_t tenths);

// --- installation, sheet and partner lists ---

// What the installation and sheet lists serve: the three choices and the
// IDs to select, and how the list below the sheet is refilled. The marker
// frame binds them with MarkerLinkLists; the owner frame binds its own.
struct LinkLists {
  const char* installation = "VW_Anlage";
  const char* sheet = "VW_Blatt";
  ObjectId sheetId = 0;  // the sheet to select
  // Refills the list below the sheet for the chosen sheet (null: none).
  std::function<void(FrameContext&, Blattdefinition* chosen)> fillPartners;
};
// The marker frame's lists, for the marker in the dialog's `EditedObject`.
LinkLists MarkerLinkLists(const FrameContext& context);
// Empties a link's installation, sheet and partner lists, puts "Keine
// Zuordnung" first in the installation and partner lists, lists the
// project's installations and selects the one with ID `shown` (0: the
// current installation's). Returns the installation list.
ControlState& FillLinkInstallations(FrameContext& context, const char* installation, const char* sheet,
                                    const char* partner, ObjectId shown);
// `SVerweis1VW_AnlageChange`: the sheets of the chosen installation, then
// the list below for the sheet chosen.
void SVerweis1VW_AnlageChange(FrameContext& context, const LinkLists& lists);
// `SVerweis1VW_BlattChange`: the list below for the chosen sheet.
void SVerweis1VW_BlattChange(FrameContext& context, const LinkLists& lists);

}  // namespace kd
