// The in-process drag: its input from the application's events, the hit
// test, the over/leave/drop calls and the cleanup. See drag_manager.h.
//
// A target's handler may do a lot (the sheet view processes pending events
// on entering, a drop may ask a question in a message box): the drag's own
// state is therefore cleared before the drop or the final leave is called,
// and input that arrives while a handler runs is noted and taken once it
// returns instead of re-entering the manager.
#include "controls/input/drag_manager.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <utility>

namespace kd {

// Sees every event of the application while a drag runs.
class DragManager::Filter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    DragManager& manager = DragManager::instance();
    switch (event->type()) {
      case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
          manager.cancelDrag();
        return false;
      case QEvent::ApplicationDeactivate:
        manager.cancelDrag();
        return false;
      default:
        break;
    }
    // Mouse events reach the window before its widgets; only the widget's
    // delivery is taken, so the window's own bookkeeping (the implicit grab
    // of the pressed button) stays intact.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouse->accept();
        manager.mouseMovedTo(mouse->globalPosition().toPoint());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouse->accept();
        if (mouse->button() == Qt::LeftButton)
          manager.leftReleasedAt(mouse->globalPosition().toPoint(), mouse->buttons(), mouse->modifiers());
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // Other buttons do nothing during a drag (no menus, no selection).
        event->accept();
        return true;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape) return false;
        key->accept();
        // The override only claims Esc from shortcuts; the press cancels.
        if (event->type() == QEvent::KeyPress) manager.cancelDrag();
        return true;
      }
      default:
        return false;
    }
  }
};

namespace {

// Sets a flag for the lifetime of the scope, also when a handler throws.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~BusyScope() { m_flag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

bool DragManager::passedThreshold(QPoint press, QPoint now) {
  return std::abs(now.x() - press.x()) >= kThreshold || std::abs(now.y() - press.y()) >= kThreshold;
}

DragManager& DragManager::instance() {
  static DragManager manager;
  return manager;
}

// ---------------------------------------------------------------- targets

const DragManager::Target* DragManager::find(const QWidget* widget) const {
  if (widget == nullptr) return nullptr;
  for (const Target& target : m_targets)
    if (target.widget == widget) return &target;
  return nullptr;
}

void DragManager::registerTarget(QWidget& target, DropHandlers handlers) {
  // Entries of widgets that went away are dropped on the way.
  std::erase_if(m_targets, [](const Target& entry) { return entry.widget.isNull(); });
  for (Target& entry : m_targets) {
    if (entry.widget == &target) {
      entry.handlers = std::move(handlers);
      return;
    }
  }
  m_targets.push_back(Target{&target, std::move(handlers)});
}

void DragManager::unregisterTarget(QWidget& target) {
  std::erase_if(m_targets, [&target](const Target& entry) { return entry.widget == &target || entry.widget.isNull(); });
  if (m_target == &target) {
    m_target = nullptr;
    m_accepted = false;
    if (m_running) showCursor();
  }
}

bool DragManager::isTarget(const QWidget& widget) const {
  return find(&widget) != nullptr;
}

void DragManager::forget(QWidget& widget) {
  unregisterTarget(widget);
  if (m_running && m_source == &widget) {
    // Its ended callback belongs to the object going away.
    m_ended = {};
    if (m_busy)
      m_cancelWaiting = true;
    else
      finish(false);
  }
}

// The registered, enabled target under the cursor: the widget there or
// the nearest of its parents within its window.
QWidget* DragManager::targetAt(QPoint screen) const {
  for (QWidget* widget = QApplication::widgetAt(screen); widget != nullptr; widget = widget->parentWidget()) {
    if (widget->isEnabled() && find(widget) != nullptr) return widget;
    if (widget->isWindow()) break;
  }
  return nullptr;
}

// ---------------------------------------------------------------- the drag

void DragManager::beginDrag(QWidget& source, QPoint screen, std::function<void()> ended) {
  // A handler of the running drag cannot start another one.
  if (m_busy) return;
  if (m_running) finish(false);
  m_running = true;
  m_source = &source;
  m_target = nullptr;
  m_accepted = false;
  m_ended = std::move(ended);
  m_releaseWaiting = false;
  m_cancelWaiting = false;
  if (m_filter.isNull()) m_filter = new Filter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(m_filter);
  QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
  m_cursorShown = true;
  follow(screen);
  if (m_cancelWaiting)
    finish(false);
  else if (m_releaseWaiting)
    finish(true);
}

void DragManager::cancelDrag() {
  if (!m_running) return;
  if (m_busy) {
    m_cancelWaiting = true;
    return;
  }
  finish(false);
}

void DragManager::mouseMovedTo(QPoint screen) {
  // A move while a handler runs is dropped: the next one brings the cursor.
  if (!m_running || m_busy) return;
  follow(screen);
  if (m_cancelWaiting)
    finish(false);
  else if (m_releaseWaiting)
    finish(true);
}

void DragManager::leftReleasedAt(QPoint screen, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  if (!m_running) return;
  m_dropButtons = held;
  m_dropModifiers = modifiers;
  if (m_busy) {
    m_releaseWaiting = true;
    return;
  }
  // The target under the release decides, also when no move got there, and
  // it is asked at the release point right before the drop.
  follow(screen);
  if (!m_running) return;
  finish(!m_cancelWaiting);
}

// Asks target about the drag at screen; true when it would take the drop.
bool DragManager::ask(QWidget* target, QPoint screen, DragState state) {
  const Target* entry = find(target);
  if (entry == nullptr || !entry->handlers.over) return false;
  // A copy: the handler may register the target anew.
  const auto over = entry->handlers.over;
  const QPoint at = target->mapFromGlobal(screen);
  bool accept = false;
  BusyScope busy(m_busy);
  over(m_source.data(), at.x(), at.y(), state, accept);
  return accept;
}

// The cursor moved to screen: leave the old target, enter the new one or
// move over the same one.
void DragManager::follow(QPoint screen) {
  if (m_source.isNull()) {
    // Its ended callback went with it.
    m_ended = {};
    m_cancelWaiting = true;
    return;
  }
  m_lastScreen = screen;
  // Guarded: the leave handler may close the window under the cursor.
  const QPointer<QWidget> now = targetAt(screen);
  if (now != m_target) {
    QPointer<QWidget> left = m_target;
    m_target = nullptr;
    m_accepted = false;
    if (!left.isNull()) ask(left, screen, DragState::Leave);
    m_target = now;
    if (!now.isNull()) {
      const bool accept = ask(now, screen, DragState::Enter);
      m_accepted = accept && m_target == now && !now.isNull();
    }
  } else if (!now.isNull()) {
    const bool accept = ask(now, screen, DragState::Move);
    m_accepted = accept && m_target == now && !now.isNull();
  }
  showCursor();
}

// Ends the drag: drops onto the target when drop is asked and it accepted,
// else tells it the drag left. The manager is idle before either call.
void DragManager::finish(bool drop) {
  const QPointer<QWidget> source = m_source;
  const QPointer<QWidget> target = m_target;
  const bool accepted = m_accepted;
  const QPoint screen = m_lastScreen;
  const std::function<void()> ended = std::move(m_ended);
  stop();
  if (!target.isNull()) {
    const Target* entry = find(target);
    const QPoint at = target->mapFromGlobal(screen);
    if (drop && accepted && !source.isNull()) {
      if (entry != nullptr && entry->handlers.drop) {
        const auto dropHandler = entry->handlers.drop;
        dropHandler(source.data(), at.x(), at.y());
      }
    } else if (entry != nullptr && entry->handlers.over) {
      const auto over = entry->handlers.over;
      bool accept = false;
      over(source.data(), at.x(), at.y(), DragState::Leave, accept);
    }
  }
  if (ended) ended();
}

// Back to idle: no filter, the cursor as before.
void DragManager::stop() {
  m_running = false;
  if (!m_filter.isNull()) QCoreApplication::instance()->removeEventFilter(m_filter);
  if (m_cursorShown) {
    QGuiApplication::restoreOverrideCursor();
    m_cursorShown = false;
  }
  m_source = nullptr;
  m_target = nullptr;
  m_accepted = false;
  m_ended = {};
  m_releaseWaiting = false;
  m_cancelWaiting = false;
}

void DragManager::showCursor() {
  if (m_cursorShown)
    QGuiApplication::changeOverrideCursor(QCursor(m_accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor));
}

}  // namespace kd
