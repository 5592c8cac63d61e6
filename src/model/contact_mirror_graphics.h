// The built-in drawings of contact-mirror rows. A contact mirror lists the
// contacts of a coil (or another owner) one row per contact; every row is
// drawn with one of three small contact symbols chosen by the row's contact
// kind. Those symbols never come from the library: they are built here,
// once per project, as three GraphDaten whose text elements take the row's
// terminal texts by field number (1 to 3).
//
// Owns nothing itself: the block it builds belongs to the project
// (Projektdefinition::contactDrawings), is freed with it and is never
// written to project files. Plain C++ without Qt. Called by the sheet
// renderer when it meets a contact mirror, and handed to the export plug-in.
#pragma once

#include <cstdint>

#include "model/graph_data.h"
#include "model/project_records.h"

namespace kd {

// Contact kind of a contact-mirror row (Spiegelkontaktdefinition::kind).
struct ContactKind {
  enum : std::uint8_t {
    NormallyOpen = 0,    // "Schließer"
    NormallyClosed = 1,  // "Öffner"
    Changeover = 2,      // "Wechsler"
  };
};

// Builds the three drawings into a new block and stores it in the project,
// replacing (and freeing) a block the project already had: callers call it
// while the project has none, so that no drawing they hold goes stale. Does
// nothing without a project.
void CreateContactMirrorGraphics(Projektdefinition* project);

// The project's block, built first when the project has none yet; null only
// without a project. This is how the renderer reaches the drawings, so a
// project without contact mirrors never gets a block.
ContactDrawings* ensureContactMirrorGraphics(Projektdefinition* project);

// The drawing of a contact kind in the block; null without a block and for
// any kind other than 0, 1 and 2 (such a row ends the drawing of a mirror's
// rows).
const GraphDaten* contactMirrorDrawing(const ContactDrawings* drawings, std::uint8_t kind);

// The height of a contact mirror with these rows, in tenths of a millimetre,
// as the contact-mirror window writes it when its rows are confirmed: 30 per
// row, 25 more before every changeover row but the first, at least 30. The
// mirror's hit box on the sheet is this high.
std::int32_t ContactMirrorHeight(const Spiegelkontaktdefinition* rows);

}  // namespace kd
