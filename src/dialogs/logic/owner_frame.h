// The owner frame `SOwner1` (`TSOwner`, selection kind 19): the owner of a
// placed symbol chosen as installation, sheet and a placed symbol of that
// sheet. The installation and sheet lists are the marker frame's
// (SVerweis1VW_AnlageChange, SVerweis1VW_BlattChange with the owner's
// LinkLists); the candidates are every other placed symbol of the chosen
// sheet, shown by their title with the text codes expanded and their name.
//
// The write-back runs inside the driver's undo group with recording on:
// SetSymbolZiel makes the owner link on first use and records each ID. No
// Qt: the title expansion is the renderer's and comes in as a function.
#pragma once

#include <functional>
#include <string>

#include "dialogs/logic/object_properties_state.h"
#include "dialogs/logic/sheet_object_frames.h"

namespace kd {

struct Anlagendefinition;
struct SymbolListendefinition;

// A candidate's title with its text codes expanded, as it stands on `sheet`
// of `installation`.
using OwnerTitleText = std::function<std::string(const FrameContext& context, const SymbolListendefinition& candidate,
                                                 const Anlagendefinition* installation, const Blattdefinition* sheet)>;

FrameDefinition OwnerFrameDefinition(OwnerTitleText title);

// The owner frame's lists: `O_Anlage`, `O_Blatt` and the candidates
// `O_Symbol` for the placed symbol in the dialog's `EditedObject`.
LinkLists OwnerLinkLists(const FrameContext& context, OwnerTitleText title);

}  // namespace kd
