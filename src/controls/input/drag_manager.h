// DragManager: the program's one in-process drag and drop. Every drag inside
// the program runs through it: tree to sheet, tree to table, table to table,
// table to tree.
//
// A control that starts a drag (after its own 4-pixel threshold) hands
// itself to the manager as the source. From then on the manager follows the
// mouse until the left button is released: it finds the registered drop
// target under the cursor, tells it that the drag enters, moves over or
// leaves it (the target answers whether it would take the drop), shows the
// drag cursor or the no-drop cursor by that answer, and on the release drops
// onto the target whose last answer accepted; the target under the release
// is always asked once more at that point first, so that what it found
// there (the object under the cursor) is what the drop sees, and the buttons
// still held and the modifier keys of that moment are kept for the drop
// handler to read. A release anywhere else, Esc
// and the application losing the focus end the drag without a drop; the
// target the drag was over then hears that it left.
//
// Targets learn the source control itself: nothing travels through MIME
// data and no nested event loop runs. The drag is state of the manager, fed
// by the application's ordinary mouse and key events through an
// application-wide event filter that exists only while a drag runs. The
// source holds the mouse through the grab of the pressed button, which
// lasts until the release that ends the drag; the mouse and button events
// of the drag reach no widget.
//
// One object for the program (instance()). Holds guarded, non-owning
// pointers to the source and the targets: a control that goes away is
// forgotten (controls also tell it in their destructor, forget()). Depends
// on Qt only. Called by TBaum and TIconTab, and by any window that takes
// drops (the sheet view registers its own over and drop handling).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace kd {

// Where a drag stands relative to a target.
enum class DragState : std::uint8_t { Enter, Leave, Move };

// What a drop target does; x and y are in the target widget's coordinates.
struct DropHandlers {
  // Asked on entering, on every move over the target and on leaving it.
  // accept arrives false; a target that would take the drop here sets it.
  std::function<void(QWidget* source, int x, int y, DragState state, bool& accept)> over;
  // The drag was released over the target after it accepted.
  std::function<void(QWidget* source, int x, int y)> drop;
};

class DragManager {
 public:
  // Pixels the mouse must move from the press, along either axis, before a
  // drag starts.
  static constexpr int kThreshold = 4;
  static bool passedThreshold(QPoint press, QPoint now);

  static DragManager& instance();

  DragManager(const DragManager&) = delete;
  DragManager& operator=(const DragManager&) = delete;

  // Targets. Registering a widget again replaces its handlers. A widget
  // that is a target takes the drag for its children (scroll bars, an
  // editor) as well.
  void registerTarget(QWidget& target, DropHandlers handlers);
  void unregisterTarget(QWidget& target);
  bool isTarget(const QWidget& widget) const;
  // The control goes away: no longer a target, and a drag it started ends
  // without a drop and without its ended callback.
  void forget(QWidget& widget);

  // Starts a drag of source with the cursor at screen (global pixels); the
  // target under it hears at once that the drag enters. ended runs once
  // when the drag is over, dropped or not (after the drop). A drag that is
  // still running is cancelled first.
  void beginDrag(QWidget& source, QPoint screen, std::function<void()> ended = {});
  // Ends the running drag without a drop (nothing when none runs).
  void cancelDrag();

  // Whether a drag is under way (the Space key steps a drag's rotation).
  bool dragging() const { return m_running; }
  // The running drag's source, the target it is over (null: none) and that
  // target's last answer.
  QWidget* source() const { return m_source; }
  QWidget* target() const { return m_target; }
  bool accepted() const { return m_accepted; }
  // The buttons still held and the modifier keys at the release that ended
  // the last drag (a drop handler reads them); none before the first.
  Qt::MouseButtons dropButtons() const { return m_dropButtons; }
  Qt::KeyboardModifiers dropModifiers() const { return m_dropModifiers; }

  // The drag's input, as the event filter passes it on.
  void mouseMovedTo(QPoint screen);
  void leftReleasedAt(QPoint screen, Qt::MouseButtons held = Qt::NoButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);

 private:
  struct Target {
    QPointer<QWidget> widget;
    DropHandlers handlers;
  };
  class Filter;

  DragManager() = default;
  const Target* find(const QWidget* widget) const;
  QWidget* targetAt(QPoint screen) const;
  bool ask(QWidget* target, QPoint screen, DragState state);
  void follow(QPoint screen);
  void finish(bool drop);
  void stop();
  void showCursor();

  std::vector<Target> m_targets;
  bool m_running = false;
  bool m_busy = false;            // a target's handler is running
  bool m_releaseWaiting = false;  // the button came up while a handler ran
  bool m_cancelWaiting = false;   // Esc or focus loss while a handler ran
  QPointer<QWidget> m_source;
  QPointer<QWidget> m_target;
  bool m_accepted = false;
  QPoint m_lastScreen;
  Qt::MouseButtons m_dropButtons = Qt::NoButton;
  Qt::KeyboardModifiers m_dropModifiers = Qt::NoModifier;
  std::function<void()> m_ended;
  bool m_cursorShown = false;
  QPointer<QObject> m_filter;  // parented to the application
};

}  // namespace kd
