// The properties dialog's OK as one undo step: the shown frame writes its
// values back with the recorder in the state the edited kind asks for
// (RecorderPolicyOf: recording, suspended, disabled, or direct changes that
// mark the project modified), the recorder returns to the state it was
// found in however the write-back ends, and what the kind leaves behind
// follows in the same step: the library's or the installation's mark of a
// changed definition, the project's modified mark, the generated lists
// that show a record changed without an undo step marked out of date, the
// renumbering of the current installation's terminals, the repaint.
//
// Plain C++ without widgets: the dialog driver (dialogs/
// object_properties_driver.cpp) hands over the frame's write-back; tests
// call it with any write-back. Works on the editor state and the host; no
// state of its own.
#pragma once

#include <cstdint>
#include <functional>

#include "dialogs/logic/object_properties_state.h"

namespace kd {

class DialogHost;
class EditorState;

// `writeBack` may be empty (a frame without values to write); `object` is
// the edited record (null when not known).
void CommitPropertiesWriteBack(EditorState& state, DialogHost& host, std::uint8_t kind, ObjectOrigin origin,
                               const std::function<void(WriteBackResult&)>& writeBack, void* object = nullptr);

}  // namespace kd
