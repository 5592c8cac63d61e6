// `TForm1::EditObjectProperties`: the one road of every properties command
// (menus, double clicks, the commands that create a record) to the
// properties dialog. It shows the frame of the selection's kind filled from
// the selected object, placed on the mouse cursor, runs the dialog modally
// and, on OK only, writes the values back as one undo step under the kind's
// recorder policy (properties_write_back.h); a text label (kind 5) is
// edited in the main window's one-line prompt instead.
//
// Works on the editor state, the main window's services (DialogHost) and a
// dialog instance (null: the host's application-wide one). No state of its
// own. User-interface thread only.
#pragma once

#include <cstdint>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

class DialogHost;
class EditorState;
class TObjekt_Eigenschaften;
struct LabelReference;
struct SelectionState;

// True when the dialog was shown, closed with OK and its values written
// back; false in every other case (also for kind 5). `origin` says whether
// a symbol definition (3) or component (21) is the library's or the
// project's; the caller knows it from the tree it acted on.
bool EditObjectProperties(EditorState& state, DialogHost& host, SelectionState& selection,
                          TObjekt_Eigenschaften* dialog, ObjectOrigin origin = ObjectOrigin::Project);

// Kind 5: edits a label's text in the host's text prompt. A title that the
// symbol's owner gives (label kind 2) is refused with a message. On OK a
// changed text becomes one undo entry and the sheet is repainted.
void EditLabelText(EditorState& state, DialogHost& host, const LabelReference& label);

}  // namespace kd
