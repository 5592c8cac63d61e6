// The sheet frame `Blatt1` (`TSBlatt`) and the installation frame `Anlage1`
// (`TSAnlage`) of the properties dialog: their control tables, fills,
// start-up, field handlers and write-backs.
//
// `Blatt1` edits one sheet (kinds 0 and 10, filled by the driver with `Tag`
// 1) and serves the main window's new-sheet command, which fills it itself
// and sets `Tag` 2: then the sheet kind and installation stay selectable and
// the start-up and the kind's change set the default texts of a new sheet.
// `Anlage1` edits one installation (kind 15); a user-defined paper size is
// asked for in `TUserdat` by the Qt frame, which hands it to
// ApplyUserPaperSize.
//
// Every write-back runs with the recorder suspended (the driver's policy):
// changes mark the project modified and make no undo entry. Every
// "changed := A or B" calls both setters. No Qt; messages go through the
// UI services. Used by the frame catalogue (dialogs/record_frames.cpp).
#pragma once

#include <cstdint>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

struct Anlagendefinition;

FrameDefinition SheetFrameDefinition();
FrameDefinition InstallationFrameDefinition();

// The choice entries that never change (sheet kinds, orientations, paper
// formats), put into a frame's controls when the frame is made.
void InitSheetFrameState(FrameState& frame);
void InitInstallationFrameState(FrameState& frame);

// `Blatt1Blatt_AnlageChange`: with `Tag` 1 it clears the default texts of
// name and number; with `Tag` 2 it sets the defaults of a new sheet of the
// chosen kind in the chosen installation. Nothing without an installation.
void Blatt1Blatt_AnlageChange(FrameContext& context);
// The number fields' range rules (message "Achtung").
void Blatt1Blatt_NummerChange(FrameContext& context);
void Blatt1SubindexChange(FrameContext& context);

// The first subindex of a further table-of-contents sheet of number 0: one
// behind the table-of-contents sheets in front; -1, after a message naming
// the page, when another kind of sheet holds that page.
int NextContentsSubindex(const Anlagendefinition& installation);

// `Anlage1EditClick` after `TUserdat` was confirmed: the size for
// "Benutzerdefiniert" (0.1 mm, not checked) and that entry chosen.
void ApplyUserPaperSize(FrameContext& context, std::int32_t width, std::int32_t height);

// Entry positions of `Anlage1`.`Format`.
inline constexpr int kUserPaperFormat = 3;

}  // namespace kd
