#include "platform/qt/double_clicks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <vector>

namespace kd {

namespace {

class DoubleClicksWhereFirstPressed final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // One press reaches the window, then its control, then the control's parents while they pass it on:
        // all of them are its receivers. The next press starts after some other mouse event.
        m_doubleDecided = 0;
        if (!m_inPress) {
          m_previous = std::move(m_current);
          m_current = Press{mouse->timestamp(), mouse->button(), {}};
          m_inPress = true;
        }
        m_current.receivers.push_back(watched);
        break;
      }
      case QEvent::MouseButtonDblClick: {
        m_inPress = false;
        // Judged where it arrives: at its window, then at the control under the pointer. The parents that control
        // passes an unwanted double click on to are left alone (no press of the pair reached them either).
        if (watched->isWindowType())
          m_doubleDecided = 1;
        else if (m_doubleDecided == 1)
          m_doubleDecided = 2;
        else
          break;
        const auto* doubleClick = static_cast<const QMouseEvent*>(event);
        if (pairedAt(watched, *doubleClick)) break;
        // The platform holds the second press back from the controls when it makes a double click of it: it
        // arrives as the press it was.
        QMouseEvent press(QEvent::MouseButtonPress, doubleClick->position(), doubleClick->scenePosition(),
                          doubleClick->globalPosition(), doubleClick->button(), doubleClick->buttons(),
                          doubleClick->modifiers(), doubleClick->pointingDevice());
        press.setTimestamp(doubleClick->timestamp());
        QCoreApplication::sendEvent(watched, &press);
        m_inPress = false;
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        m_inPress = false;
        m_doubleDecided = 0;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Press {
    quint64 timestamp = 0;
    Qt::MouseButton button = Qt::NoButton;
    std::vector<QObject*> receivers;  // compared only, never used
    bool reached(const QObject* receiver) const {
      return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
    }
  };

  // False only for a double click the platform made of the press just made and a first press, within the
  // double-click time, that went somewhere else. A double click sent on its own (not after its press) is left
  // alone.
  bool pairedAt(const QObject* receiver, const QMouseEvent& doubleClick) const {
    if (m_current.timestamp != doubleClick.timestamp()) return true;
    if (m_previous.button != doubleClick.button() || m_previous.timestamp > doubleClick.timestamp()) return true;
    const auto interval = static_cast<quint64>(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    if (doubleClick.timestamp() - m_previous.timestamp > interval) return true;
    return m_previous.reached(receiver);
  }

  Press m_previous;
  Press m_current;
  bool m_inPress = false;
  int m_doubleDecided = 0;  // deliveries of the current double click decided on: its window's, then its control's
};

}  // namespace

void installDoubleClicksWhereFirstPressed(QApplication& application) {
  for (QObject* child : application.children()) {
    if (dynamic_cast<DoubleClicksWhereFirstPressed*>(child) != nullptr) return;
  }
  application.installEventFilter(new DoubleClicksWhereFirstPressed(&application));
}

}  // namespace kd
