// The class-wide pop-up list that all instances of one control class share
// (the choice field's drop-down, the search panel's history): one frameless
// list window that never takes the focus, created on first use, and an
// application-wide mouse filter that serves it while it is shown, as a
// thread mouse hook would: moving over a line highlights it, a press on a
// line hides the list and hands the line to the control that opened it, and
// a press on any other widget but that control hides it.
//
// Each control class keeps one PopupListBlock as a static; its constructor
// and destructor count their instances, and the last instance to go
// destroys the window and removes the filter, so that a later instance
// starts afresh. User-interface thread only.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QListWidget;
class QObject;
class QWidget;

namespace kd {

class PopupListFilter;

// The control that opened the list receives the picked line.
class PopupListClient {
 public:
  virtual ~PopupListClient() = default;
  virtual void setListIndex(int line) = 0;
};

struct PopupListBlock {
  static constexpr unsigned kMarker = 0x4B44504Cu;

  PopupListFilter* hook = nullptr;
  // A window of the opener's window (see ensureWindow), so it goes when
  // that window goes; the pointer clears itself then.
  QPointer<QListWidget> list;
  // The control that showed the list last; null while the list is placed.
  QPointer<QWidget> owner;
  unsigned marker = 0;
  int instances = 0;
  // A press on a child of the owner counts as one on the owner (a panel
  // whose buttons stand for parts of the panel itself).
  bool ownerChildren = false;

  void addInstance();
  // The last instance destroys the window and removes the filter.
  void removeInstance();
  // Creates the window (with the font of its first user) and the filter,
  // and makes the list a window of the opener's window: a modal dialog
  // blocks the mouse for every window outside its own family, so a list of
  // no window could not be clicked in a dialog.
  QListWidget* ensureWindow(const QFont& font, QWidget& opener);
  bool isVisible() const;
  void hide();
  int lineHeight() const;
};

// Where the list opens below (or, near the bottom of the available area,
// above) a control whose bottom-left corner is at bottomLeft: one line height
// per line (one line when empty) plus a 1-pixel border above and below, at
// least 100 wide, placed and cut against available, the screen's area
// without its panels (a list never hides behind or under a task bar).
QRect popupListGeometry(QPoint bottomLeft, int controlHeight, int controlWidth, int lines, int lineHeight,
                        const QRect& available);
// The available area of the screen that shows widget.
QRect availableScreenArea(const QWidget& widget);

}  // namespace kd
