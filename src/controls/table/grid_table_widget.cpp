// The grid table's window: Qt events to table input, table to back image.
#include "controls/table/grid_table_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/composed_text.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_text_metrics.h"

namespace kd {
namespace {

// Connects a TTabelle to Qt in both directions. Events become table calls with plain coordinates,
// buttons and GridKey values. The table answers through onInvalidate, which leads to redraw: that
// paints the back image and then brings the tool tip and scroll bars in line with the table. The
// bars in turn move the table's top row and left column, so their signals are blocked while they
// are being updated.
constexpr int kScrollBarWidth = 16;

// Other means that the key is no command, and keyPressEvent then looks at the text it typed.
GridKey gridKeyOf(int key) {
  switch (key) {
    case Qt::Key_F3:
      return GridKey::F3;
    case Qt::Key_Left:
      return GridKey::Left;
    case Qt::Key_Right:
      return GridKey::Right;
    case Qt::Key_Up:
      return GridKey::Up;
    case Qt::Key_Down:
      return GridKey::Down;
    case Qt::Key_PageUp:
      return GridKey::PageUp;
    case Qt::Key_PageDown:
      return GridKey::PageDown;
    case Qt::Key_Home:
      return GridKey::Home;
    case Qt::Key_End:
      return GridKey::End;
    default:
      return GridKey::Other;
  }
}

}  // namespace

GridTableWidget::GridTableWidget(QWidget* parent)
    : BackImageWidget(CanvasRole::Other, parent),
      m_table(currentTextMetrics()),
      m_scrollBar(Qt::Vertical, this),
      m_hScrollBar(Qt::Horizontal, this) {
  setFocusPolicy(Qt::StrongFocus);
  acceptComposedText(*this);
  // Without focus of their own, the bars leave the keyboard with the table when they are clicked.
  for (QScrollBar* bar : {&m_scrollBar, &m_hScrollBar}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
  }
  QObject::connect(&m_scrollBar, &QScrollBar::valueChanged, [this](int value) { m_table.setTopRow(value); });
  QObject::connect(&m_hScrollBar, &QScrollBar::valueChanged, [this](int value) { m_table.setLeftCol(value); });
  m_table.onInvalidate = [this] { redraw(); };
}

// Rows start at 1 because row 0 is the fixed title row. The page step is what remains beyond the
// last top row: 100 rows with a highest top row of 81 give 19. Unblocked, setRange and setValue
// could emit valueChanged and send a scroll back to the table.
void GridTableWidget::updateScrollBar() {
  const int maxTop = m_table.maxTopRow();
  const QSignalBlocker blocker(m_scrollBar);
  m_scrollBar.setRange(1, maxTop);
  m_scrollBar.setPageStep(std::max(1, m_table.RowCount() - maxTop));
  m_scrollBar.setValue(m_table.TopRow());
  m_scrollBar.setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
  m_scrollBar.setVisible(maxTop > 1);

  const int maxLeft = m_table.maxLeftCol();
  const QSignalBlocker hBlocker(m_hScrollBar);
  m_hScrollBar.setRange(0, maxLeft);
  m_hScrollBar.setPageStep(std::max(1, m_table.ColCount() - maxLeft));
  m_hScrollBar.setValue(m_table.LeftCol());
  // Ends short of the vertical bar when that is shown, so the two do not overlap in the corner.
  m_hScrollBar.setGeometry(0, height() - kScrollBarWidth, width() - (maxTop > 1 ? kScrollBarWidth : 0),
                           kScrollBarWidth);
  m_hScrollBar.setVisible(maxLeft > 0);
}

// Text committed by an input method arrives as key events and takes the same path as typed keys.
void GridTableWidget::inputMethodEvent(QInputMethodEvent* event) {
  pressCommittedText(*event, [this](QKeyEvent& key) { keyPressEvent(&key); });
}

void GridTableWidget::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units, and each full one scrolls three rows: a delta of 240 moves
  // the top row up by 6, while 60 does nothing.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) m_table.setTopRow(m_table.TopRow() - 3 * steps);
  event->accept();
}

// A request that comes in while drawing is dropped, not queued.
void GridTableWidget::redraw() {
  if (m_drawing) return;
  m_drawing = true;
  m_table.paint(canvas());
  const QString hint = fromCp1252(m_table.Hint());
  if (hint != toolTip()) setToolTip(hint);
  updateScrollBar();
  m_drawing = false;
}

void GridTableWidget::backImageResized() {
  // The table needs the new size first, since painting clips its rows and columns to it.
  m_table.setSize(width(), height());
  redraw();
}

void GridTableWidget::focusInEvent(QFocusEvent* event) {
  BackImageWidget::focusInEvent(event);
  m_table.setFocused(true);
}

void GridTableWidget::focusOutEvent(QFocusEvent* event) {
  BackImageWidget::focusOutEvent(event);
  m_table.setFocused(false);
}

void GridTableWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    m_table.mouseDown(event->button() == Qt::LeftButton ? GridMouseButton::Left : GridMouseButton::Right, at.x(),
                      at.y());
}

void GridTableWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  m_table.mouseMove(at.x(), at.y());
}

void GridTableWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    m_table.mouseUp(event->button() == Qt::LeftButton ? GridMouseButton::Left : GridMouseButton::Right, at.x(), at.y());
}

// Qt sends this in place of the second press, so the table gets doubleClick without a mouseDown,
// followed by the usual mouseUp.
void GridTableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_table.doubleClick();
}

void GridTableWidget::keyPressEvent(QKeyEvent* event) {
  const GridKey key = gridKeyOf(event->key());
  if (key != GridKey::Other) {
    m_table.keyDown(key);
    return;
  }
  const std::string typed = toCp1252(event->text());
  // The cast matters for umlauts: 0xE4 would be negative as a signed char and fail the test.
  // Control characters such as Return (13) and Escape (27) go on to the base class, as does text
  // that is not exactly one character.
  if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32) {
    m_table.keyPress(typed[0]);
    return;
  }
  BackImageWidget::keyPressEvent(event);
}

}  // namespace kd
