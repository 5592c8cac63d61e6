/*
 * Watches show and hide events across the application. When a modal window is shown, the other
 * visible stay-on-top windows lose that flag on their platform windows and are listed under the
 * modal one; its hide or destruction looks up that list and gives the flag back. The events
 * themselves always travel on.
 */
#include "platform/qt/modal_above_tool_windows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <map>
#include <vector>

namespace kd {

namespace {

bool staysOnTop(const QWindow& window) {
  return window.flags().testFlag(Qt::WindowStaysOnTopHint);
}

class ModalAboveToolWindows final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    if (event->type() == QEvent::Show) {
      if (widget->isModal()) lowerOthers(widget);
    } else {
      restoreFor(widget);
    }
    return false;
  }

 private:
  void lowerOthers(QWidget* modal) {
    // A second show without a hide between keeps the first list.
    if (m_lowered.count(modal) != 0) return;
    std::vector<QPointer<QWidget>>& lowered = m_lowered[modal];
    // A window freed while shown gets no hide: its windows come back all the same.
    connect(modal, &QObject::destroyed, this, [this, modal] { restoreFor(modal); });
    for (QWidget* other : QApplication::topLevelWidgets()) {
      if (other == modal || !other->isVisible()) continue;
      const Qt::WindowType type = other->windowType();
      if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
      QWindow* window = other->windowHandle();
      // A window already lowered for an earlier modal one fails this test and is not listed again,
      // so closing the inner dialog does not raise it over the outer one.
      if (window == nullptr || !staysOnTop(*window)) continue;
      window->setFlags(window->flags() & ~Qt::WindowStaysOnTopHint);
      lowered.emplace_back(other);
    }
  }

  void restoreFor(QWidget* modal) {
    const auto found = m_lowered.find(modal);
    if (found == m_lowered.end()) return;
    const std::vector<QPointer<QWidget>> lowered = std::move(found->second);
    // Erased before any flag changes, so a destruction that follows the hide finds nothing left to
    // restore.
    m_lowered.erase(found);
    for (const QPointer<QWidget>& other : lowered) {
      // Skips windows freed meanwhile, and those whose widget has itself given up the flag since.
      if (other.isNull() || !other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
      if (QWindow* window = other->windowHandle()) window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
    }
  }

  // Per modal window shown, the windows it took the state from.
  std::map<QWidget*, std::vector<QPointer<QWidget>>> m_lowered;
};

}  // namespace

void installModalAboveToolWindows(QApplication& application) {
  for (QObject* child : application.children()) {
    if (dynamic_cast<ModalAboveToolWindows*>(child) != nullptr) return;
  }
  // As a child of the application the filter is owned by it, and the loop above can find it on a
  // later call.
  application.installEventFilter(new ModalAboveToolWindows(&application));
}

}  // namespace kd
