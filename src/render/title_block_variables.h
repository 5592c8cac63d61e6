// Title-block variables and %-sections: turns the text of a title-block
// field, a symbol text or a contact text into the text that is shown.
//
// Variables ("%Seite", "%Projekt", ...) stand for facts of the project,
// installation and sheet of the render context. Sections make a text
// conditional on the placed symbol's options and page ("%(2;ja;nein)",
// "%(\"Licht\";ja)"), fill in parameter values ("%<Strom>"), alternative
// texts ("%[Motor]") and placeholder entries ("%{SPS.E1}"), or keep a part
// only in lists ("%!...!") or only in drawings ("%:...:").
//
// Stateless: reads the context's records, the owning drawing, the undo
// history and the clock, and returns a value. Texts are Windows-1252 bytes.
// Called by graphic-element drawing, the sheet renderer, text codes, the
// sheet view's status texts and the terminal plans.
#pragma once

#include <string>

namespace kd {

struct GraphDaten;
struct RenderContext;
class TUndo;

// The expanded `text` (null gives ""). `owner`: the drawing whose fields,
// options, parameters and alternative texts the sections refer to (may be
// null). `context`: project, installation, sheet, placed symbol and the
// on-screen flag (may be null). `listFlag`: set for list and table texts.
// `undo`: asked whether the sheet was changed (for "%Geändert"; may be null).
std::string GetSymStr(const char* text, const GraphDaten* owner, const RenderContext* context, bool listFlag,
                      const TUndo* undo);

}  // namespace kd
