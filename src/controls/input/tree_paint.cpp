// The tree control's painting, hit test, extent walk and scroll bars. The
// node positions of the last painting, kept in the node table, are what the
// hit test and the key and search scrolling work with.
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "controls/input/t_baum.h"
#include "platform/qt/canvas.h"

namespace kd {

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kFrameDark[2] = {RGB(141, 141, 141), RGB(173, 173, 173)};
constexpr COLORREF kFrameLight[2] = {RGB(253, 253, 253), RGB(221, 221, 221)};
// Stands in for a label whose name is null or empty, so that such a node still has text to draw
// and to click on.
constexpr std::string_view kNoName = "[]";

std::string_view labelOf(const TreeElement* element) {
  const char* name = element->name();
  return name == nullptr || *name == '\0' ? kNoName : std::string_view(name);
}

}  // namespace

// Only marks the picture stale; the drawing waits for the next paintEvent, so several calls in a
// row cost one repaint.
void TBaum::invalidate() {
  m_dirty = true;
  update();
}

void TBaum::paintEvent(QPaintEvent* event) {
  if (m_dirty) {
    // Cleared before painting, so that an invalidate() arriving while paintTo runs is kept for the
    // next event.
    m_dirty = false;
    paintTo(canvas());
  }
  BackImageWidget::paintEvent(event);
}

void TBaum::backImageResized() {
  m_dirty = true;
}

void TBaum::resizeEvent(QResizeEvent* event) {
  BackImageWidget::resizeEvent(event);
  layoutBars();
  SetScroller();
}

int TBaum::clientWidth() const {
  // isVisibleTo asks whether the bar would show with the tree, so the width is also right while
  // the tree itself is still hidden.
  return width() - (m_vBar->isVisibleTo(this) ? m_vBar->width() : 0);
}

int TBaum::clientHeight() const {
  return height() - (m_hBar->isVisibleTo(this) ? m_hBar->height() : 0);
}

void TBaum::layoutBars() {
  int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  bool h = m_hBar->isVisibleTo(this);
  bool v = m_vBar->isVisibleTo(this);
  // Each bar stops one bar width short of the corner when the other one shows too, so they never
  // overlap.
  m_hBar->setGeometry(0, height() - extent, width() - (v ? extent : 0), extent);
  m_vBar->setGeometry(width() - extent, 0, extent, height() - (h ? extent : 0));
}

bool TBaum::showsImage(const TreeElement* element) const {
  return (element->firstChild != nullptr && m_statusIcons) || element->icon > 0;
}

int TBaum::rowHeight(const TreeElement* element) const {
  // Icons taller than the text set the row height: text 16 and icons 20 give 20. The text height
  // is the one measured by the last paintTo.
  if (m_icons != nullptr && showsImage(element) && m_icons->height > m_textRowHeight) return m_icons->height;
  return m_textRowHeight;
}

void TBaum::paintTo(Canvas& canvas) {
  canvas.font().assign(m_font);
  // Measured before drawList, because every row height and therefore every stored position depends
  // on it.
  m_textRowHeight = canvas.textHeight("A");
  canvas.pen().setColor(m_color);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.brush().setStyle(BrushStyle::Solid);
  canvas.brush().setColor(m_color);
  canvas.rectangle(0, 0, width(), height());
  // With updating off just the background is drawn, and the node slots keep the positions of the
  // last full painting.
  if (!m_updateOn) return;
  int y = 5 - m_vPos;
  drawList(canvas, m_root, 5 - m_hPos, y, 0);
  drawFrame(canvas);
}

// Draws a sibling list and the shown children; `parentBottom` is the bottom
// of the parent's row (unused for the roots).
void TBaum::drawList(Canvas& canvas, TreeElement* first, int x, int& y, int parentBottom) {
  int previousBottom = 0;
  for (TreeElement* e = first; e != nullptr; e = e->nextSibling) {
    int h = rowHeight(e);
    int cy = y + h / 2;
    // The connecting line starts at the bottom of the previous sibling's own row, not of its
    // subtree, and so runs down past that sibling's open children. A first child starts 2 pixels
    // inside its parent's row, the first root at its own centre with nothing above it.
    int lineStart = e != first ? previousBottom : (e->parent != nullptr ? parentBottom - 2 : cy);
    canvas.pen().setColor(kGrey);
    canvas.moveTo(x, lineStart);
    canvas.lineTo(x, e->nextSibling != nullptr ? y + h : cy);
    canvas.moveTo(x, cy);
    canvas.lineTo(x + 10, cy);
    // A row out of view is not drawn, but its slot is still written below, since hit test and
    // scrolling need positions for those rows too.
    if (x < width() && y < height() && y + h / 2 > 0) drawRow(canvas, e, x, y, h);
    NodeSlot& slot = m_nodes.at(e);
    slot.posX = x + 10;
    slot.posY = y;
    previousBottom = y + h;
    y += h;
    // y goes by reference and comes back below the whole subtree, where the next sibling starts.
    // The 15 pixel indent must match the one in extentWalk.
    if (e->open && e->firstChild != nullptr) drawList(canvas, e->firstChild, x + 15, y, previousBottom);
  }
}

void TBaum::drawRow(Canvas& canvas, TreeElement* e, int x, int y, int h) {
  int cy = y + h / 2;
  int offset = 10;
  if (e->firstChild != nullptr && m_statusIcons && m_icons != nullptr) {
    // The first two images of the icon list serve as the closed (0) and open (1) state.
    int index = e->open ? 1 : 0;
    if (index < static_cast<int>(m_icons->images.size())) canvas.draw(x + 10, y, m_icons->images[index]);
    offset = m_icons->width + 11;
    if (e->parent != nullptr && e->parent->firstChild == e) offset += 2;
  } else if (e->firstChild != nullptr) {
    canvas.pen().setColor(kGrey);
    canvas.brush().setStyle(BrushStyle::Clear);
    canvas.rectangle(x + 10, cy - 5, x + 21, cy + 6);
    canvas.pen().setColor(kBlack);
    canvas.moveTo(x + 12, cy);
    canvas.lineTo(x + 19, cy);
    // The horizontal stroke alone is a minus for an open node; a closed one gets the vertical
    // stroke as well, making a plus.
    if (!e->open) {
      canvas.moveTo(x + 15, cy - 3);
      canvas.lineTo(x + 15, cy + 4);
    }
    offset = 22;
  }
  if (e->icon > 0 && m_icons != nullptr) {
    // Icon numbers count from 1, with 0 for none: icon 3 draws images[2]. A number beyond the list
    // draws nothing but still takes up its width.
    if (e->icon - 1 < static_cast<int>(m_icons->images.size())) {
      canvas.draw(x + offset, y, m_icons->images[e->icon - 1]);
    }
    offset += m_icons->width;
  }
  // Centres the text in a row made taller by icons: a row of 20 with text of 16 lowers it by 2.
  int lowering = h > m_textRowHeight ? (h - m_textRowHeight) / 2 : 0;
  canvas.font().setStyle(e->region ? kFontBold : m_font.style());
  if (e == m_marked) {
    canvas.font().setColor(kWhite);
    canvas.brush().setColor(m_hasFocus ? kBlue : kGrey);
    canvas.brush().setStyle(BrushStyle::Solid);
  } else {
    canvas.font().setColor(kBlack);
    canvas.brush().setStyle(BrushStyle::Clear);
  }
  canvas.textOut(x + offset, y + lowering, labelOf(e));
}

// Draws two nested rings, k = 0 outermost, each dark on the left and top and light on the right
// and bottom. The light strokes go on from the pen position the dark ones left. It runs after the
// rows, so the frame covers what reaches the edge.
void TBaum::drawFrame(Canvas& canvas) {
  int w = width();
  int h = height();
  for (int k = 0; k < 2; ++k) {
    canvas.pen().setColor(kFrameDark[k]);
    canvas.moveTo(k, h - k);
    canvas.lineTo(k, k);
    canvas.lineTo(w - k - 1, k);
    canvas.pen().setColor(kFrameLight[k]);
    canvas.lineTo(w - k - 1, h - k - 1);
    canvas.lineTo(k - 1, h - k - 1);
  }
}

// Label text in the node's style plus the icons in front of it.
int TBaum::labelWidth(const Canvas& canvas, const TreeElement* element) const {
  // Measures with a font of its own, leaving the canvas font alone; region nodes are measured in
  // bold, as drawRow draws them.
  Font font(canvas.pixelsPerInch());
  font.assign(m_font);
  font.setStyle(element->region ? kFontBold : m_font.style());
  int w = canvas.textMetrics().cp1252Extent(font, labelOf(element)).cx;
  if (element->icon != 0 && m_icons != nullptr) w += m_icons->width;
  if (element->firstChild != nullptr) w += m_statusIcons && m_icons != nullptr ? m_icons->width : 14;
  return w;
}

TreeElement* TBaum::FindZweig(TreeElement* start, int x, int y) const {
  for (TreeElement* e = start; e != nullptr; e = e->nextSibling) {
    const NodeSlot* slot = slotOf(e);
    if (slot == nullptr) return nullptr;
    int px = slot->posX;
    int py = slot->posY;
    // The width comes last in the test, so text is measured only for a row that already matches in
    // height and left edge.
    if (px <= x && py <= y && y < py + rowHeight(e) && x < px + labelWidth(const_cast<TBaum*>(this)->canvas(), e)) {
      return e;
    }
    // Children of a closed node are skipped, so positions left over from when it was open cannot
    // be hit.
    if (e->open && e->firstChild != nullptr) {
      if (TreeElement* hit = FindZweig(e->firstChild, x, y)) return hit;
    }
  }
  return nullptr;
}

// Walks the same nodes as drawList without drawing: right grows to the widest row, bottom by each
// row height. A leaf at x = 20 with 50 pixels of text and no icon ends at 80.
void TBaum::extentWalk(TreeElement* first, int x, int& right, int& bottom) const {
  const Canvas& measure = const_cast<TBaum*>(this)->canvas();
  for (TreeElement* e = first; e != nullptr; e = e->nextSibling) {
    const char* name = e->name();
    int edge = x + (name != nullptr ? measure.textMetrics().cp1252Extent(m_font, name).cx : 0);
    if (e->icon > 0 && m_icons != nullptr) edge += m_icons->width + 2;
    if (e->firstChild != nullptr) {
      edge += m_statusIcons && m_icons != nullptr ? m_icons->width + 12 : 22;
    } else {
      edge += 10;
    }
    right = std::max(right, edge);
    bottom += rowHeight(e);
    if (e->open && e->firstChild != nullptr) extentWalk(e->firstChild, x + 15, right, bottom);
  }
}

void TBaum::setBar(QScrollBar* bar, bool needed, int range, int& pos, int& max) {
  if (needed) {
    bar->show();
    max = range;
    pos = std::clamp(pos, 0, range);
    // The range is set before the value, because the scroll bar would cut a value outside its old
    // range. A needed bar must come with a range of at least 0, which std::clamp relies on.
    bar->setRange(0, range);
    bar->setValue(pos);
  } else {
    bar->hide();
    max = 0;
    pos = 0;
    bar->setRange(0, 0);
    bar->setValue(0);
  }
}

void TBaum::SetScroller() {
  int right = 0;
  int bottom = 5;
  extentWalk(m_root, 5, right, bottom);
  bottom += 5;
  int w = width();
  int h = height();
  // A vertical bar takes width away, so it can make the horizontal one necessary: with w = 200 and
  // bars of 16, a right edge of 190 fits until bottom exceeds h.
  bool horizontal = right > w || (bottom > h && right > w - m_barSize);
  int s = horizontal ? m_barSize : 0;
  bool vertical = bottom > h - s;
  setBar(m_hBar, horizontal, right - w + 5 + m_barSize, m_hPos, m_hMax);
  setBar(m_vBar, vertical, bottom - h + s, m_vPos, m_vMax);
  m_vBar->setSingleStep(std::max(1, m_textRowHeight));
  m_vBar->setPageStep(std::max(1, h - 10));
  layoutBars();
  // Takes the real bar thickness from the geometry just laid out, hence after layoutBars; the next
  // call calculates with it.
  if (horizontal) m_barSize = h - clientHeight();
  if (vertical) m_barSize = w - clientWidth();
  invalidate();
}

}  // namespace kd
