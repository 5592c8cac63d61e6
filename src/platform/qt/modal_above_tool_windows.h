// Modal windows above the windows that stay on top, as on the desktop the
// program was made for: there a modal dialog or message box takes the other
// windows of the program out of their "always on top" state while it is
// shown, so that no tool window covers the question it asks. Qt keeps a
// window that stays on top above every other window of the program, modal
// ones too, and the window manager stacks a new modal window under it: the
// text generator or the contact mirror window would cover a dialog's buttons.
//
// While a modal window (a dialog or message box run with exec) is shown, the
// program's other visible stay-on-top windows lose that state on the screen;
// when it closes, the ones it took get it back. The widgets keep their flags;
// only their platform windows change. Popups and tooltips are left alone.
// Installed once on the application by the application object. Qt only; no
// dependency on the layers above. User-interface thread only.
#pragma once

class QApplication;

namespace kd {

// Calling it again does nothing.
void installModalAboveToolWindows(QApplication& application);

}  // namespace kd
