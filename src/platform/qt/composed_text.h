// Characters composed by the desktop's input method (a dead key and a
// letter: ^ then a gives "â", ^ then Space gives "^"; compose sequences)
// reach a widget as one committed text, and only a widget that accepts input
// methods gets them at all; others get the bare dead key, which types
// nothing, and then the plain letter. The program's own controls read typed
// characters from key presses, so they accept input methods and hand each
// committed character on as the key press that would have typed it.
// Qt only. User-interface thread only.
#pragma once

#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace kd {

// Lets `widget` receive the input method's committed texts.
void acceptComposedText(QWidget& widget);

// Each character of the event's committed text as a key press without a
// key code, handed to `press` in order; a text still being composed is left
// to the input method (the controls show no preedit). Accepts the event.
void pressCommittedText(QInputMethodEvent& event, const std::function<void(QKeyEvent&)>& press);

}  // namespace kd
