// The table control's geometry: client area and scroll bars, the layout
// pass that turns row heights and column widths into scroll ranges (with the
// chart column sizing), scrolling by bar and wheel, the first shown row and
// the column widths for printing.
//
// Units: device pixels, except the vertical scroll position of the table
// format (data rows counted across all tables) and the horizontal one
// (whole columns after the fixed ones).
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "controls/table/icon_tab.h"

namespace kd {
namespace {

// The sunken edge around the client area, per side.
constexpr int kFrame = 2;
constexpr int kTableGap = 10;
constexpr int kIconTableGap = 15;
constexpr int kHorizontalPage = 10;

int chartTitleHeightLimit(int heightOfRow0) {
  return heightOfRow0 > 0 ? heightOfRow0 : 20;
}

}  // namespace

// One flag for all instances: a relayout that a handler sets off in another
// control while a pass runs is left to the running pass or the next one.
bool TIconTab::s_layoutBusy = false;

class TIconTab::LayoutGuard {
 public:
  LayoutGuard() { s_layoutBusy = true; }
  ~LayoutGuard() { s_layoutBusy = false; }
  LayoutGuard(const LayoutGuard&) = delete;
  LayoutGuard& operator=(const LayoutGuard&) = delete;
};

int TIconTab::ClientWidth() const {
  const int bar = m_vBar->isVisibleTo(this) ? m_vBar->width() : 0;
  return std::max(0, width() - 2 * kFrame - bar);
}

int TIconTab::ClientHeight() const {
  const int bar = m_hBar->isVisibleTo(this) ? m_hBar->height() : 0;
  return std::max(0, height() - 2 * kFrame - bar);
}

int TIconTab::columnRoom() const {
  // The layout pass wants a horizontal bar once the columns exceed the width
  // less ScrollBarSize beside a vertical bar; what shows is the width less
  // the frame and the bar.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return std::max(0, width() - std::max(ScrollBarSize, 2 * kFrame + extent));
}

int TIconTab::colWidth(const Tabdefinition& tab, int col) const {
  if (col < 0 || col >= static_cast<int>(tab.ColDefs.size())) return 0;
  // -1 is an automatic width that no text has set yet.
  return std::max(0, tab.ColDefs[static_cast<std::size_t>(col)].Width);
}

void TIconTab::placeBars() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const bool h = m_hBar->isVisibleTo(this);
  const bool v = m_vBar->isVisibleTo(this);
  m_vBar->setGeometry(width() - kFrame - extent, kFrame, extent, std::max(0, height() - 2 * kFrame - (h ? extent : 0)));
  m_hBar->setGeometry(kFrame, height() - kFrame - extent, std::max(0, width() - 2 * kFrame - (v ? extent : 0)), extent);
  const QSize client(ClientWidth(), ClientHeight());
  if (client != m_clientImage.size()) {
    m_clientCanvas.flush();
    m_clientImage = client.isEmpty() ? QImage() : QImage(client, QImage::Format_RGB32);
    m_clientCanvas.setImage(&m_clientImage);
    m_dirty = true;
  }
}

// ---------------------------------------------------------------- layout pass

void TIconTab::SetGroesse(int areaWidth, int areaHeight, int areaTop) {
  if (s_layoutBusy) return;
  const LayoutGuard guard;
  const int H = height();
  int r = 0;  // vertical range
  int q = 0;  // horizontal range
  int s = 0;  // running height
  bool rowFlag = true;
  bool colFlag = true;
  for (int position = tableCount() - 1; position >= 0; --position) {
    Tabdefinition& tab = *tableAt(position);
    switch (tab.Anzeige) {
      case A_Tabelle:
        if (tab.Rows > 0) layoutTable(tab, r, q, s, rowFlag, colFlag);
        break;
      case A_Icon:
        if (m_icons != nullptr) layoutIcons(tab, r, s);
        break;
      case A_IconList:
        if (m_icons != nullptr && !ListColWidths.empty()) layoutIconList(tab, r, q);
        break;
      case A_Bitmap:
        if (PictureState && PictureState->Picture) layoutPicture(tab, r, q);
        break;
      case A_Vektor:
        if (PictureState && PictureState->ElementCount > 0) layoutVector(tab, areaWidth, areaHeight, areaTop);
        break;
      default:
        break;
    }
    if (s + kTableGap < H - CaptionHeight) s += tab.Anzeige == A_Icon ? kIconTableGap : kTableGap;
  }
  setBars(r, q);
  placeDateFields();
}

void TIconTab::layoutTable(Tabdefinition& tab, int& r, int& q, int& s, bool& rowFlag, bool& colFlag) {
  const int W = width();
  const int H = height();
  if (tab.GrafikMode) sizeChartColumns(tab);
  // Horizontal: the columns that fit, from the last one leftwards.
  int f = 0;
  for (int col = tab.VisibleCols - 1; col >= 0; --col) {
    const int w = colWidth(tab, col);
    if (f + w > W - 2) {
      q = std::min(col + 1, std::max(0, tab.VisibleCols - 1));
      break;
    }
    f += w;
  }
  // Vertical: the data rows that fit under the fixed rows, from the bottom
  // up; only until the height is used.
  const int room = H - CaptionHeight;
  if (s < room) {
    s += 1;
    for (int row = 0; row < tab.FixedRows && row < tab.Rows; ++row)
      if (const RowDef* def = GetZeile(row, &tab)) s += def->Height;
    if (NewRowLine) s += NewLineHeight;
    for (int row = tab.Rows - 1; row >= tab.FixedRows; --row) {
      if (const RowDef* def = GetZeile(row, &tab)) s += def->Height;
      if (s > room) {
        r += row - tab.FixedRows + 1;
        break;
      }
    }
  } else {
    // The tables below fill the height: this one scrolls away whole.
    r += std::max(0, tab.Rows - tab.FixedRows);
  }
  if (q > 0 && rowFlag && s > H - ScrollBarSize - CaptionHeight - 2) {
    r += 1;  // the horizontal bar hides a row
    rowFlag = false;
  }
  if (r > 0 && colFlag && f > W - ScrollBarSize) {
    if (rowFlag && s > ClientHeight() - ScrollBarSize - CaptionHeight) {
      r += 1;
      rowFlag = false;
    }
    q = std::min(q + 1, std::max(0, tab.VisibleCols - 1));  // the vertical bar hides a column
    colFlag = false;
  }
  // The position counts the columns after the fixed ones that scroll away:
  // past the one before the last, the table would show its fixed columns
  // alone, with nothing to click or to type into.
  q = std::min(q, std::max(0, tab.VisibleCols - 1 - tab.FixedCols));
}

void TIconTab::layoutIcons(Tabdefinition& tab, int& r, int& s) {
  const int W = width();
  const int H = height();
  const int pitchX = m_icons->width + m_hAbstand;
  const int pitchY = m_icons->height + m_vAbstand;
  const int dataIcons = std::max(0, tab.Rows - tab.FixedRows);
  auto computeHeight = [&](int extra) {
    // An icon no wider than the negative gap would divide by zero or less:
    // then one icon per line.
    IconsPerLine = pitchX > 0 ? std::max(1, (W - extra - 4) / pitchX) : 1;
    int e = 0;
    int placed = 0;
    if (Detailfenster) {
      const int pane = PaneRight - PaneLeft;
      IconsBesidePane = pitchX > 0 ? std::max(1, (W - pane - extra - 2) / pitchX) : 1;
      PaneLeft = IconsBesidePane * std::max(0, pitchX) + 2;
      PaneRight = PaneLeft + pane;
      e = pitchY * PaneLines;
      placed = IconsBesidePane * PaneLines;
    }
    const int remaining = std::max(0, dataIcons - placed);
    const int lines = (remaining + IconsPerLine - 1) / IconsPerLine;
    return lines * pitchY + e + 6;
  };
  int tableHeight = computeHeight(0);
  if (s + tableHeight > H - CaptionHeight - 5) {
    tableHeight = computeHeight(ScrollBarSize);
    tab.RowsHeight = tableHeight;
    r += s + tableHeight + CaptionHeight - H;
    s = H - CaptionHeight;
  } else {
    tab.RowsHeight = tableHeight;
    s += tableHeight;
  }
}

void TIconTab::layoutIconList(Tabdefinition& tab, int& r, int& q) {
  const int W = width();
  const int H = height();
  const int g = (tab.Rows - 1) * ListLineHeight + 1;
  if (g > H - CaptionHeight) r = g - (H - CaptionHeight);
  int e = ListColWidths[0];
  for (int col = tab.FixedCols + 1; col < tab.TableCols && col < static_cast<int>(ListColWidths.size()); ++col)
    e += ListColWidths[static_cast<std::size_t>(col)];
  if (e > W) q = e - W;
  if (q > 0) r = std::max(r, g - (H - ScrollBarSize - CaptionHeight - 2));
  if (r > 0 && e > W - ScrollBarSize) {
    if (q == 0 && ClientHeight() - ScrollBarSize - CaptionHeight < g) r = g + ScrollBarSize + CaptionHeight - H + 2;
    q = e + ScrollBarSize - W;
  }
}

void TIconTab::setBars(int r, int q) {
  {
    const QSignalBlocker block(m_vBar);
    if (r < 1) {
      m_vBar->setRange(0, 0);
      m_vBar->hide();
      VScrollPos = 0;
      VScrollMax = 0;
    } else {
      VScrollMax = r;
      VScrollPos = std::min(VScrollPos, r);
      m_vBar->setRange(0, r);
      m_vBar->setPageStep(1);
      m_vBar->setValue(VScrollPos);
      m_vBar->show();
    }
  }
  {
    const QSignalBlocker block(m_hBar);
    if (q > 0) {
      m_hBar->setRange(0, q);
      m_hBar->setPageStep(1);
      HScrollMax = q;
      HScrollPos = std::min(HScrollPos, q);
      m_hBar->setValue(HScrollPos);
      m_hBar->show();
    } else {
      m_hBar->setRange(0, 0);
      m_hBar->hide();
      HScrollPos = 0;
      HScrollMax = 0;
    }
  }
  placeBars();
  // The bar thickness as the window measures it now.
  if (r >= 1) ScrollBarSize = width() - ClientWidth();
  if (q > 0) ScrollBarSize = height() - ClientHeight();
}

// ---------------------------------------------------------------- chart columns

void TIconTab::sizeChartColumns(Tabdefinition& tab) {
  ChartState& chart = tab.Chart;
  if (chart.Transposed) {
    sizeTransposedChart(tab);
    return;
  }
  if (tab.ColDefs.size() < 4) return;
  const int W = width();
  int bar;
  if (chart.MaxValue != 0) {
    const int rest = W - colWidth(tab, 0) - colWidth(tab, 1) - colWidth(tab, 3) - 4;
    bar = rest < 1 ? W / 3 : std::max(rest, W / 3);
  } else {
    bar = colWidth(tab, chart.ChartCol);
  }
  tab.ColDefs[2].Width = bar;
  // A bar column of 4 pixels or less has no room for bars: scale 1.
  const double scale = bar - 4 > 0 ? static_cast<double>(chart.MaxValue) / (bar - 4) : 0.0;
  chart.ChartScale = scale > 0.0 ? scale : 1.0;
}

void TIconTab::sizeTransposedChart(Tabdefinition& tab) {
  ChartState& chart = tab.Chart;
  const int W = width();
  const int H = height();
  const RowDef* row0 = GetZeile(0, &tab);
  const int row0Height = chartTitleHeightLimit(row0 != nullptr ? row0->Height : 0);
  const int count = tab.VisibleCols - tab.FixedRows;
  int b = count >= 1 ? (W - row0Height - 4) / count : row0Height;
  if (count < 1 || b < row0Height)
    b = row0Height;
  else
    b = std::min(b, tab.TableCols * 20 + 10);
  Canvas& canvas = m_clientCanvas;
  canvas.font().assign(font());
  if (!tab.Cells.empty()) {
    canvas.font().setStyle(kFontBold);
    const int w0 = canvas.textWidth(tab.Cells[0]) + 10;
    canvas.font().setStyle(0);
    if (tab.VisibleCols <= 1)
      b = w0;
    else if ((tab.VisibleCols - 1) * b < w0)
      b = w0 / (tab.VisibleCols - 1);
  }
  if (tab.ColDefs.empty()) return;
  tab.ColDefs[0].Width = tab.FixedRows > 0 && !chart.SavedHeights.empty() ? chart.SavedHeights[0] : b;
  for (int col = 1; col < tab.VisibleCols && col < static_cast<int>(tab.ColDefs.size()); ++col)
    tab.ColDefs[static_cast<std::size_t>(col)].Width = b;
  const int labelWidth = chart.LabelOffsets.empty() ? 0 : chart.LabelOffsets[0];
  const int valueWidth = chart.ValueOffsets.empty() ? 0 : chart.ValueOffsets[0];
  RowDef* labelRow = GetZeile(2, &tab);
  RowDef* barRow = GetZeile(1, &tab);
  const int labelHeight = labelWidth > b ? labelWidth : DefaultRowHeight;
  if (labelRow != nullptr) labelRow->Height = labelHeight;
  canvas.font().setSize(8);
  canvas.font().setStyle(kFontBold);
  TextLineHeight = canvas.textHeight("A");
  const int depth = (b - 4) / 3;
  const int valueBand = valueWidth > b ? valueWidth : TextLineHeight;
  int barHeight = H - CaptionHeight - DefaultRowHeight - depth - valueBand - 1 - labelHeight;
  if (tab.Cells.count() > 1) barHeight = std::max(barHeight, canvas.textWidth(tab.Cells[1]) + 10 - (depth + valueBand));
  barHeight = std::max(barHeight, H / 4);
  canvas.font().assign(font());
  if (barRow != nullptr) barRow->Height = barHeight + depth + valueBand;
  if (barHeight > 6)
    chart.ChartScale = static_cast<double>(chart.MaxValue) / (barHeight - 6);
  else if (barHeight <= 0)
    chart.ChartScale = 1.0;
  if (chart.ChartScale <= 0.0) chart.ChartScale = 1.0;
  int rowsHeight = 0;
  for (int row = 0; row < 3; ++row)
    if (const RowDef* def = GetZeile(row, &tab)) rowsHeight += def->Height;
  tab.RowsHeight = rowsHeight;
}

// ---------------------------------------------------------------- scrolling

void TIconTab::onBarAction(bool vertical, int action) {
  QScrollBar* bar = vertical ? m_vBar : m_hBar;
  int code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderMove:
      code = SB_THUMBTRACK;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = SB_BOTTOM;
      break;
    default:
      return;
  }
  const int track = bar->sliderPosition();
  // A step of the bar's own is undone: the handler decides where it goes.
  // A dragged thumb stays under the mouse, as the bar moves it itself; the
  // release then hands its last place on as the thumb position.
  if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
  if (vertical)
    Ver_Change(code, track);
  else
    Hor_Change(code, track);
  if (code != SB_THUMBTRACK) bar->setSliderPosition(vertical ? VScrollPos : HScrollPos);
}

void TIconTab::Hor_Change(int code, int position) {
  int p = m_hBar->value();
  switch (code) {
    case SB_LINEUP:
      p = std::max(0, p - 1);
      break;
    case SB_LINEDOWN:
      p = std::min(HScrollMax, p + 1);
      break;
    case SB_PAGEUP:
      p = std::max(0, p - kHorizontalPage);
      break;
    case SB_PAGEDOWN:
      p = std::min(HScrollMax, p + kHorizontalPage);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      p = std::clamp(position, 0, std::max(0, HScrollMax));
      break;
    case SB_ENDSCROLL:
      break;
    default:
      return;
  }
  if (code <= SB_THUMBPOSITION || code == SB_ENDSCROLL) {
    const QSignalBlocker block(m_hBar);
    m_hBar->setValue(p);
  }
  if (p == HScrollPos) return;
  HScrollPos = p;
  if (EditorOpen && Editor) Editor->placeCaret();
  invalidate();
}

void TIconTab::Ver_Change(int code, int position) {
  const TAnzeigeFormat format = CurTab != nullptr ? CurTab->Anzeige : A_Tabelle;
  const bool icons = format == A_Icon && m_icons != nullptr;
  const int line = icons ? m_icons->height + m_vAbstand - 1 : 1;
  int page;
  if (format == A_Icon || format == A_Bitmap)
    page = ClientHeight() - CaptionHeight - 1;
  else  // a row height of 0 or less pages by one row
    page = DefaultRowHeight > 0 ? (ClientHeight() - CaptionHeight) / DefaultRowHeight : 1;
  int p = m_vBar->value();
  switch (code) {
    case SB_LINEUP:
      p = std::max(0, p - line);
      break;
    case SB_LINEDOWN:
      p = std::min(VScrollMax, p + line);
      break;
    case SB_PAGEUP:
      p = std::max(0, p - page);
      break;
    case SB_PAGEDOWN:
      p = std::min(VScrollMax, p + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      p = std::clamp(position, 0, std::max(0, VScrollMax));
      break;
    case SB_ENDSCROLL:
      break;
    default:
      return;
  }
  if (code < SB_THUMBTRACK || code == SB_ENDSCROLL) {
    const QSignalBlocker block(m_vBar);
    m_vBar->setValue(p);
  }
  if (p == VScrollPos) return;
  VScrollPos = p;
  if (EditorOpen && Editor) Editor->placeCaret();
  invalidate();
}

void TIconTab::MouseRad(int wheelDelta) {
  if (!m_focused || VScrollMax == 0) return;
  int step = 1;
  if (CurTab != nullptr && CurTab->Anzeige == A_Icon) step = m_icons != nullptr ? m_icons->height : 0;
  if (CurTab != nullptr && CurTab->Anzeige == A_IconList) step = ListLineHeight;
  const int p = std::clamp(wheelDelta > 0 ? VScrollPos - step : VScrollPos + step, 0, VScrollMax);
  if (p == VScrollPos) return;
  VScrollPos = p;
  {
    const QSignalBlocker block(m_vBar);
    m_vBar->setValue(p);
  }
  // The editor's cell moves with its row, or leaves the view with the caret.
  if (EditorOpen && Editor) Editor->placeCaret();
  invalidate();
}

void TIconTab::EvGroesse() {
  SetGroesse(-1, -1, -1);
  if (EditorOpen && Editor) Editor->placeCaret();
}

// ---------------------------------------------------------------- queries

int TIconTab::GetTopRow(int table) {
  Tabdefinition* tab = table < 0 ? CurTab : tableAt(table);
  if (tab == nullptr) return 0;
  const int top = tab->TopRow + tab->FixedRows;
  if (tab->Anzeige != A_Icon || m_icons == nullptr || top >= tab->RowsHeight) return top;
  // In the icon format TopRow counts pixels: find the first icon whose line
  // reaches below the top edge.
  const int pitchY = m_icons->height + m_vAbstand;
  int y = 10 + CaptionHeight - top;
  int row = tab->FixedRows;
  int line = 0;
  while (row < tab->Rows) {
    const int perLine = Detailfenster && line < PaneLines ? IconsBesidePane : IconsPerLine;
    if (y + pitchY > 0) return row;
    row += std::max(1, perLine);
    y += pitchY;
    ++line;
  }
  return top;
}

int TIconTab::measureChartColumn(Canvas& canvas, Tabdefinition& tab, int col) {
  const ChartState& chart = tab.Chart;
  const unsigned normal = canvas.font().style() & ~kFontBold;
  const int baseSize = canvas.font().size();
  auto cell = [&](int row, int column) { return cellText(tab, row, column); };
  auto lineText = [&](int row, int column, bool group) {
    return group ? cell(0, column) + ": " + cell(row, column) : cell(row, column);
  };
  int widest = 0;
  for (int row = 0; row < tab.Rows; ++row) {
    if (col == 0) {
      canvas.font().setStyle(normal | kFontBold);
      canvas.font().setSize(row >= 1 && chart.LinesPerRow > 1 ? 2 * baseSize : baseSize);
      widest = std::max(widest, canvas.textWidth(cell(row, 0)));
    } else if (col == 2) {
      canvas.font().setStyle(normal | kFontBold);
      canvas.font().setSize(baseSize);
      widest = std::max(widest, canvas.textWidth(cell(row, chart.ChartCol)));
    } else {
      canvas.font().setStyle(normal);
      canvas.font().setSize(baseSize);
      const int from = col == 1 ? 1 : chart.ChartCol + 1;
      const int to = col == 1 ? chart.ChartCol : tab.TableCols > 0 ? tab.TableCols : tab.RealCols;
      const bool group = to - from > 1;
      for (int column = from; column < to; ++column)
        widest = std::max(widest, canvas.textWidth(lineText(row, column, group)));
    }
  }
  canvas.font().setStyle(normal);
  canvas.font().setSize(baseSize);
  return widest;
}

int TIconTab::GetColBreiten(Canvas* canvas, Breiten* widths, Tabdefinition* table, int pageWidth, bool measure) {
  if (canvas == nullptr || widths == nullptr || table == nullptr) return 0;
  Tabdefinition& tab = *table;
  const int columns = tab.VisibleCols;
  widths->Widths.resize(static_cast<std::size_t>(columns) + 1, 0);
  widths->Widest.resize(static_cast<std::size_t>(std::max(columns, 0)), -1);
  const int m = canvas->textWidth("m");
  widths->Widths[0] = 2 * m;
  const unsigned normal = canvas->font().style() & ~kFontBold;
  int total = 0;
  for (int col = 0; col < columns; ++col) {
    int width = 0;
    int& widest = widths->Widest[static_cast<std::size_t>(col)];
    if (tab.GrafikMode) {
      // A chart column that measured nothing stays 0 wide.
      width = measureChartColumn(*canvas, tab, col);
      if (col == 2) width = std::max(width, pageWidth / 3);
    } else {
      if (measure) {
        widest = -1;
        const std::size_t cols = static_cast<std::size_t>(tab.RealCols);
        for (int row = 0; row < tab.Rows; ++row) {
          const std::size_t index = static_cast<std::size_t>(row) * cols + static_cast<std::size_t>(col);
          if (index >= tab.Cells.count()) break;
          if (row == 0) canvas->font().setStyle(normal | kFontBold);
          if (row == tab.FixedRows) canvas->font().setStyle(normal);
          const int w = canvas->textWidth(tab.Cells[index]);
          if (w > width) {
            width = w;
            widest = static_cast<int>(index);
          }
        }
        canvas->font().setStyle(normal);
      } else if (widest >= 0 && static_cast<std::size_t>(widest) < tab.Cells.count()) {
        const bool fixedRow = tab.RealCols > 0 && widest / tab.RealCols < tab.FixedRows;
        canvas->font().setStyle(fixedRow ? (normal | kFontBold) : normal);
        width = canvas->textWidth(tab.Cells[static_cast<std::size_t>(widest)]);
        canvas->font().setStyle(normal);
      }
      width = std::max(width, 10) + m;
    }
    widths->Widths[static_cast<std::size_t>(col) + 1] = width;
    total += width;
  }
  return total;
}

}  // namespace kd
