// Where a dialog goes on the screen: centred on a point (the mouse position
// for dialogs opened from inside another dialog) or on the main window, kept
// a margin of up to 50 pixels inside the screen. The arithmetic is a pure
// function of the sizes involved so that it is tested without a display;
// the Qt wrapper measures the first screen, the main window and the cursor
// and moves the dialog. Used by the object commands and the dialog host.
#pragma once

class QSize;
class QWidget;

namespace kd {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The top-left corner (pixels) for a control of `controlWidth` x
// `controlHeight` centred on (x, y) of a screen of `screenWidth` x
// `screenHeight`, or on the main window's centre when x or y is -1. A screen
// size of 0 counts as unknown: then points are not folded and no margin is
// kept. Points beyond the screen (further screens to the right or below)
// fold onto it.
ScreenPoint PlaceDialog(int screenWidth, int screenHeight, const ScreenRect& mainWindow, int controlWidth,
                        int controlHeight, int x, int y);

// The top-left corner of a window whose frame is `frameWidth` x `frameHeight`
// centred on `owner` and kept inside `area` (both frames, screen pixels).
ScreenPoint CentreOnOwner(const ScreenRect& area, const ScreenRect& owner, int frameWidth, int frameHeight);

// The size a top-level window takes on the screen, its frame included. A
// window not shown yet has no frame from the window system: it is given the
// frame `reference` has (the main window, framed by the same system).
QSize FramedSize(const QWidget& window, const QWidget* reference);

// Moves `control` (a top-level dialog) to where PlaceDialog puts it on the
// first screen: centred on the main window when x or y is -1.
void PlaceDialog(QWidget& control, const QWidget* mainWindow, int x, int y);
// The same at the mouse position.
void PlaceDialogAtCursor(QWidget& control, const QWidget* mainWindow);

}  // namespace kd
