#include "platform/qt/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace kd {

namespace {

// The visible menu bar of `widget`'s window, or null.
QMenuBar* menuBarOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const QList<QMenuBar*> bars = widget->window()->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly);
  for (QMenuBar* bar : bars) {
    if (bar->isVisible()) return bar;
  }
  return nullptr;
}

// The application's style, asking the menu bars for their Alt navigation.
class MenuBarKeyStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

  // The styles here light a menu title only while its menu is open. The
  // title the keyboard has reached (the bar then holds the focus) is lit
  // the same way, or the user could not see where the arrows are.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 && widget != nullptr &&
        widget->hasFocus()) {
      QStyleOptionMenuItem lit(*item);
      lit.state |= State_Sunken;
      QProxyStyle::drawControl(element, &lit, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// F10 pressed anywhere in a window with a menu bar. Seen at the control the
// key goes to (after the window's own key filter had its look at the
// platform window), before that control: F10 is the menu bar's, not the
// control's, as it is on a desktop.
class F10Filter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QMenuBar* bar = menuBarOf(static_cast<QWidget*>(watched));
    if (bar == nullptr) return false;
    // Qt enters (and leaves) the bar's keyboard mode on a lone Alt: the
    // override a press sends to the window's controls, then the release.
    // Both go to the window, where the bar watches its parents' keys. The
    // bar wants the press to read Alt alone; Qt folds a modifier key's own
    // bit into what its event reads, so the bit given is the one that reads
    // as Alt.
    QWidget* window = bar->window();
    const bool folds = QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier).modifiers() == Qt::AltModifier;
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, folds ? Qt::NoModifier : Qt::AltModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    return true;
  }
};

}  // namespace

void installMenuBarKeys(QApplication& application) {
  if (dynamic_cast<MenuBarKeyStyle*>(QApplication::style()) != nullptr) return;
  // The same style as before (also one chosen on the command line), with
  // the one hint changed; the application owns it, the proxy its base.
  QApplication::setStyle(new MenuBarKeyStyle(QStyleFactory::create(QApplication::style()->name())));
  application.installEventFilter(new F10Filter(&application));
}

}  // namespace kd
