// Double clicks only where both clicks went, as on the desktop the program was
// made for: there the second press of a quick pair is a double click only when
// the first press went to the same window too. Qt pairs two presses by time
// and distance across the whole program, so a button that closes its dialog
// on the first click of a quick pair let the second one fall on the window
// beneath as a double click: the sheet or the tree under the dialog opened
// properties nobody asked for.
//
// A double click whose first press went to another window or control is
// dropped; its second press has already arrived as a press. Installed once on
// the application by the application object. Qt only; no dependency on the
// layers above. User-interface thread only.
#pragma once

class QApplication;

namespace kd {

// Calling it again does nothing.
void installDoubleClicksWhereFirstPressed(QApplication& application);

}  // namespace kd
