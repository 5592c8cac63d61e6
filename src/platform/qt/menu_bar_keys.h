// The keyboard's way into a window's menu bar, as a desktop program has it:
// pressing and releasing Alt alone, or pressing F10, highlights the first
// menu title; Left and Right move along the titles, Down or Enter opens the
// highlighted menu, Esc (or Alt or F10 again) leaves the bar and gives the
// focus back to the control that had it. The menu captions carry no
// mnemonic letters, so this is the only keyboard path to the menus.
//
// Qt has the navigation itself (QMenuBar's keyboard mode); the styles it
// draws with on this platform just do not ask for it. Installed once on the
// application by the application object, for every window with a menu bar.
// A control that claims every key from the shortcuts (the program's own input
// fields) also keeps a lone Alt; F10 reaches the bar from anywhere in its
// window. Qt only; no dependency on the layers above. User-interface thread
// only.
#pragma once

class QApplication;

namespace kd {

// Makes the application's style ask for the menu bars' Alt navigation and
// lets F10 switch a window's menu bar into its keyboard mode (and out again).
// Owned by the application afterwards; calling it again does nothing.
void installMenuBarKeys(QApplication& application);

}  // namespace kd
