/*
 * Manages one drop-down list window shared by several controls, and works out where it opens.
 * Instances are counted: the first sets up the block, ensureWindow() creates the list on demand,
 * and the last one leaving deletes it. Because the list never takes the focus, an application-wide
 * event filter watches the mouse, turning a press on a line into setListIndex() on the owner and a
 * press elsewhere into closing.
 */
#include "controls/input/popup_list.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

namespace kd {

// Holds the block by reference, so it must not outlive it; removeInstance() deletes it with the
// last instance.
class PopupListFilter final : public QObject {
 public:
  explicit PopupListFilter(PopupListBlock& block) : m_block(block) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  PopupListBlock& m_block;
};

bool PopupListFilter::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::NonClientAreaMouseButtonPress)
    return false;
  auto* widget = qobject_cast<QWidget*>(object);
  QListWidget* list = m_block.list;
  if (!widget || !list || !list->isVisible()) return false;
  if (widget == list || list->isAncestorOf(widget)) {
    // Scroll bar and frame handle their own mouse events; only the viewport holds lines.
    if (widget != list->viewport() || type == QEvent::NonClientAreaMouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    int line = list->indexAt(mouse->position().toPoint()).row();
    // Below the last line indexAt() finds nothing and row() is -1.
    if (line < 0) return false;
    if (list->currentRow() != line) list->setCurrentRow(line);
    if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton) return false;
    // Hidden before the owner hears of the choice, so the client's handler runs with the list
    // already closed. Returning true keeps the press from the list itself.
    list->hide();
    if (auto* client = dynamic_cast<PopupListClient*>(m_block.owner.data())) client->setListIndex(line);
    return true;
  }
  QWidget* owner = m_block.owner.data();
  const bool onOwner = widget == owner || (m_block.ownerChildren && owner && owner->isAncestorOf(widget));
  // A press on the owner is left to the owner, which may want to toggle the list. The event is
  // passed on either way, so the press that closes the list still reaches its target.
  if (type != QEvent::MouseMove && !onOwner && owner) list->hide();
  return false;
}

void PopupListBlock::addInstance() {
  // Without the marker the fields count as not set up and are initialised before the first
  // increment.
  if (marker != kMarker) {
    marker = kMarker;
    hook = nullptr;
    list = nullptr;
    owner = nullptr;
    instances = 0;
  }
  ++instances;
}

void PopupListBlock::removeInstance() {
  if (--instances > 0) return;
  if (hook) qApp->removeEventFilter(hook);
  delete hook;
  delete list.data();
  hook = nullptr;
  list = nullptr;
  owner = nullptr;
  marker = 0;
  instances = 0;
}

QListWidget* PopupListBlock::ensureWindow(const QFont& font, QWidget& opener) {
  QWidget* window = opener.window();
  if (list) {
    if (list->parentWidget() != window) {
      list->hide();
      // The flags are passed along because setParent() without them would turn the list into an
      // ordinary child widget.
      list->setParent(window, list->windowFlags());
    }
    return list;
  }
  list = new QListWidget(window);
  // A tool-tip window is never activated when shown (a tool window is on some
  // platforms): the control that opened the list keeps activation and focus,
  // so its focus loss does not close the list the moment it opens.
  list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  list->setAttribute(Qt::WA_ShowWithoutActivating);
  list->setFocusPolicy(Qt::NoFocus);
  list->setSortingEnabled(false);
  list->setUniformItemSizes(true);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A plain 1-pixel border per side, which the list's height allows for: a
  // sunken box would take two per side and cut off the last line.
  list->setFrameShape(QFrame::Box);
  list->setFrameShadow(QFrame::Plain);
  list->setLineWidth(1);
  list->setMidLineWidth(0);
  list->setFont(font);
  list->setGeometry(0, 0, 1, 1);
  // The filter can outlast a list, so a recreated list must not install a second one.
  if (hook == nullptr) {
    hook = new PopupListFilter(*this);
    qApp->installEventFilter(hook);
  }
  return list;
}

bool PopupListBlock::isVisible() const {
  return list && list->isVisible();
}

void PopupListBlock::hide() {
  if (list) list->hide();
}

int PopupListBlock::lineHeight() const {
  if (!list) return 1;
  // Row 0 speaks for all, as the list uses uniform item sizes.
  int height = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
  return std::max(1, height);
}

QRect popupListGeometry(QPoint bottomLeft, int controlHeight, int controlWidth, int lines, int lineHeight,
                        const QRect& available) {
  // The 2 extra pixels are the top and bottom border.
  int height = std::max(1, lines) * lineHeight + 2;
  int width = std::max(controlWidth, 100);
  int x = bottomLeft.x();
  int y = bottomLeft.y();
  const int areaTop = available.top();
  const int areaEnd = available.top() + available.height();  // one past the last row
  if (y + height > areaEnd) {
    // With 13-pixel lines and an area ending at 768, 8 lines (106 high) at y = 700 leave 68 < 130,
    // so the list opens above a 21-high control, at 573. At y = 600, 20 lines (262) have 168 left
    // and are cut to that.
    if (areaEnd - y < 10 * lineHeight) {
      int top = y - controlHeight - height;
      if (top < areaTop) {
        height = y - controlHeight - areaTop;
        top = areaTop;
      }
      y = top;
    } else {
      height = areaEnd - y;
    }
  }
  return QRect(x, y, width, height);
}

QRect availableScreenArea(const QWidget& widget) {
  if (QScreen* screen = widget.screen()) return screen->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

}  // namespace kd
