// Placing dialogs: the arithmetic and its Qt wrapper.
#include "mainwindow/shell/place_dialog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>

namespace kd {

ScreenPoint PlaceDialog(int screenWidth, int screenHeight, const ScreenRect& mainWindow, int controlWidth,
                        int controlHeight, int x, int y) {
  // Folding needs a positive size: with 0 the loops would subtract nothing and never end. On a
  // 1920 wide screen x = 2500 becomes 580, while x = 1920 stays as it is.
  if (screenWidth > 0 && screenHeight > 0) {
    while (x > screenWidth) x -= screenWidth;
    while (y > screenHeight) y -= screenHeight;
  }
  // The margin gives way when little room is left: a control 1900 wide on a 1920 screen gets 10 on
  // each side instead of 50, and one as wide as the screen gets 0.
  const int marginX = std::clamp((screenWidth - controlWidth) / 2, 0, 50);
  const int marginY = std::clamp((screenHeight - controlHeight) / 2, 0, 50);
  // A -1 in either coordinate replaces both, so a point with only one of them set is dropped as
  // well.
  if (x == -1 || y == -1) {
    x = mainWindow.left + mainWindow.width / 2 - controlWidth / 2;
    // Unlike x, y stays the centre line here, because half the height is taken off further down
    // for both branches.
    y = mainWindow.top + mainWindow.height / 2;
  } else {
    x -= controlWidth / 2;
  }
  ScreenPoint place;
  if (x < marginX) {
    place.x = marginX;
  } else if (x + controlWidth > screenWidth - marginX) {
    place.x = screenWidth - marginX - controlWidth;
  } else {
    place.x = x;
  }
  y -= controlHeight / 2;
  if (y < marginY) {
    place.y = marginY;
  } else if (y + controlHeight > screenHeight - marginY) {
    place.y = screenHeight - marginY - controlHeight;
  } else {
    place.y = y;
  }
  return place;
}

ScreenPoint CentreOnOwner(const ScreenRect& area, const ScreenRect& owner, int frameWidth, int frameHeight) {
  ScreenPoint place{owner.left + owner.width / 2 - frameWidth / 2, owner.top + owner.height / 2 - frameHeight / 2};
  // The outer max decides last, so a frame larger than the area starts at the area's left and top
  // edge and runs over on the other side.
  place.x = std::max(area.left, std::min(place.x, area.left + area.width - frameWidth));
  place.y = std::max(area.top, std::min(place.y, area.top + area.height - frameHeight));
  return place;
}

QSize FramedSize(const QWidget& window, const QWidget* reference) {
  // A visible window whose frame is no larger than itself has no measurable border, so it falls
  // through to the estimate below.
  if (window.isVisible() && window.frameGeometry().size() != window.size()) return window.frameGeometry().size();
  QSize framed = window.size();
  if (reference != nullptr && reference->isVisible()) {
    framed += reference->frameGeometry().size() - reference->size();
  }
  return framed;
}

void PlaceDialog(QWidget& control, const QWidget* mainWindow, int x, int y) {
  // The first screen, as the arithmetic folds every point onto it.
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QSize screen = screens.isEmpty() ? QSize() : screens.first()->geometry().size();
  // Without a main window this stays all zero, and a request to centre ends at the margins of the
  // top-left corner.
  ScreenRect window;
  if (mainWindow != nullptr) {
    const QRect frame = mainWindow->frameGeometry();
    window = ScreenRect{frame.left(), frame.top(), frame.width(), frame.height()};
  }
  // The framed size is needed because move() places a top-level window by its frame, not by its
  // contents.
  const QSize size = FramedSize(control, mainWindow);
  const ScreenPoint place = PlaceDialog(screen.width(), screen.height(), window, size.width(), size.height(), x, y);
  control.move(place.x, place.y);
}

void PlaceDialogAtCursor(QWidget& control, const QWidget* mainWindow) {
  const QPoint cursor = QCursor::pos();
  PlaceDialog(control, mainWindow, cursor.x(), cursor.y());
}

}  // namespace kd
