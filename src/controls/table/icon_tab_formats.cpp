// The table control's display formats besides the table: switching a
// table's format, the detail pane of the icon format, the icon-list column
// widths, the picture view (fitting, zoom clicks, magnifier lens), chart
// mode and copying a table into another control.
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/table/grid_table.h"
#include "controls/table/icon_tab.h"
#include "platform/qt/qt_color.h"

namespace kd {
namespace {

// Switches a table between its display formats and does the measuring, painting and mouse work
// that the formats other than the plain table need. SetA_Format is the entry: it creates or frees
// the picture state, computes pane or list sizes and then has the control laid out again through
// SetGroesse. paintFormat and formatMove afterwards dispatch on the table's Anzeige. PictureState
// exists for the picture formats, and its methods do little or nothing without it. Set_Grafik is a
// mode on top of this: it saves the table's widths, heights and counts, replaces them with chart
// measures and puts them back when switched off.
constexpr int kFrame = 2;
constexpr int kChartPoints = 8;

bool isPicture(TAnzeigeFormat format) {
  return format == A_Bitmap || format == A_Vektor;
}

// The picture pixels a shown pixel stands for never shrink to nothing.
constexpr double kMinScale = 0.00001;

}  // namespace

// ---------------------------------------------------------------- formats

void TIconTab::SetA_Format(TAnzeigeFormat format) {
  // Falls back to the first table when none is current.
  Tabdefinition* tab = CurTab != nullptr ? CurTab : tableAt(0);
  if (tab == nullptr) return;
  const bool wasUpdating = Updating;
  if (isPicture(tab->Anzeige)) {
    if (!isPicture(format)) {
      freePictureState();
      unsetCursor();
      // A_Restore is a request, not a format, so it must be resolved before it can be stored in
      // Anzeige. A remembered value outside the range A_Tabelle to A_IconList falls back to the
      // table.
      if (format == A_Restore)
        format = PrevAnzeige >= A_Tabelle && PrevAnzeige <= A_IconList ? static_cast<TAnzeigeFormat>(PrevAnzeige)
                                                                       : A_Tabelle;
    } else if (PictureState) {
      // Changing between the two picture formats keeps the state object but empties the content
      // the new format will show, so nothing from an earlier use appears.
      if (format == A_Bitmap) {
        if (PictureState->Picture) *PictureState->Picture = QImage();
        PictureState->FitToWindow = true;
      } else {
        if (PictureState->Texts) PictureState->Texts->clear();
        PictureState->TextValues.clear();
        PictureState->ElementCount = 0;
      }
    }
  } else {
    // Outside the picture formats there is nothing to go back to. PrevAnzeige is set only on the
    // way in, so moving between the two picture formats does not overwrite it.
    if (format == A_Restore) return;
    if (isPicture(format)) PrevAnzeige = tab->Anzeige;
  }
  Updating = true;
  tab->Anzeige = format;
  if (format == A_Icon && Detailfenster) Errechne_Fenster(tab);
  if (format == A_IconList && tab->Rows > 0) BerechneListe(tab);
  if (isPicture(format)) {
    // A picture has no rows to select; this also makes scrollSelectionIntoView return at once
    // below.
    tab->SelRow = -1;
    if (!PictureState) PictureState = std::make_unique<BitmapAnzeige>();
    if (format == A_Bitmap) {
      if (!PictureState->Picture) PictureState->Picture = std::make_unique<QImage>();
      PictureState->LensLayer = true;
      setCursor(magnifierCursor());
    } else {
      if (!PictureState->Texts) PictureState->Texts = std::make_unique<StringList>();
      unsetCursor();
    }
  }
  ShowHint = format != A_Bitmap;
  SetGroesse(-1, -1, -1);
  scrollSelectionIntoView(*tab);
  // If the caller was already updating, the flag stays set and the repaint is left to it.
  if (!wasUpdating) {
    Updating = false;
    invalidate();
  }
}

// The lens is cleared first because LensHidden, which tells whether one is on screen, goes away
// with the state. Pointers handed out by GetBild end here as well.
void TIconTab::freePictureState() {
  if (PictureState && !PictureState->LensHidden) clearPreview();
  PictureState.reset();
}

// A cleared picture table keeps its format with an empty picture and no
// drawing.
void TIconTab::pictureDrop(Tabdefinition& /*table*/) {
  if (!PictureState) return;
  BitmapAnzeige& state = *PictureState;
  // Empties the image object in place instead of deleting it, so a pointer from GetBild stays
  // valid.
  if (state.Picture) *state.Picture = QImage();
  if (!state.LensHidden) clearPreview();
  state.LensHidden = true;
  state.Elements.clear();
  state.Bounds.clear();
  state.Marks.clear();
  state.HasDrawing = false;
  state.ElementCount = 0;
  state.MarkedGroup = -1;
  if (state.Texts) state.Texts->clear();
  state.TextValues.clear();
}

// Sets the scroll position directly from the selected row. The unit depends on the format: rows in
// the table, pixels in the icon format. Other formats, a missing selection and a control without
// scroll range are left as they are.
void TIconTab::scrollSelectionIntoView(Tabdefinition& tab) {
  if (tab.SelRow < tab.FixedRows || tab.SelRow >= tab.Rows || VScrollMax <= 0) return;
  int position = VScrollPos;
  if (tab.Anzeige == A_Tabelle) {
    position = tab.SelRow - tab.FixedRows;
  } else if (tab.Anzeige == A_Icon && m_icons != nullptr) {
    const int index = tab.SelRow - tab.FixedRows;
    const int beside = Detailfenster ? IconsBesidePane * PaneLines : 0;
    const int line = index < beside ? index / std::max(1, IconsBesidePane)
                                    : PaneLines + (index - beside) / std::max(1, IconsPerLine);
    position = line * (m_icons->height + m_vAbstand);
  } else {
    return;
  }
  VScrollPos = std::clamp(position, 0, VScrollMax);
  // Keeps the bar from reporting this change as if the user had scrolled; VScrollPos already holds
  // the value.
  const QSignalBlocker block(m_vBar);
  m_vBar->setValue(VScrollPos);
}

// While an update is running only the flag is stored; measuring and repainting are skipped.
void TIconTab::SetDetail(bool on) {
  Detailfenster = on;
  if (Updating) return;
  if (on && CurTab != nullptr) Errechne_Fenster(CurTab);
  SetGroesse(-1, -1, -1);
  invalidate();
}

void TIconTab::formatLayout() {
  if (CurTab == nullptr) return;
  if (CurTab->Anzeige == A_Icon && Detailfenster) Errechne_Fenster(CurTab);
  if (CurTab->Anzeige == A_IconList) BerechneListe(CurTab);
}

// ---------------------------------------------------------------- detail pane

void TIconTab::Errechne_Fenster(Tabdefinition* table) {
  if (table == nullptr || table->FixedCols >= table->VisibleCols || m_icons == nullptr) {
    PaneLeft = 0;
    PaneRight = 0;
    IconsBesidePane = IconsPerLine;
    PaneLines = 0;
    return;
  }
  Tabdefinition& tab = *table;
  const int first = std::max(tab.FixedCols, 1);
  int widest = 0;
  for (int col = first; col < tab.VisibleCols && col < static_cast<int>(tab.ColDefs.size()); ++col)
    widest = std::max(widest, tab.ColDefs[static_cast<std::size_t>(col)].NatWidth);
  tab.DetailWidth = widest;
  Canvas& c = m_clientCanvas;
  c.font().assign(font());
  // The line height is measured in bold, the style of the titles, and the control's own font is
  // put back afterwards.
  c.font().setStyle(c.font().style() | kFontBold);
  const int h = c.textHeight("A");
  c.font().assign(font());
  const int pane = tab.DetailWidth + (tab.DetailWidth != 0 ? 4 : 0) + tab.TitleWidth;
  const int pitchX = m_icons->width + m_hAbstand;
  // At least one icon stays beside the pane, even if the pane then reaches past the edge. With a
  // client width of 600, a pane of 200 and a pitch of 80, (600 - 200 - 2) / 80 gives 4 icons, and
  // PaneLeft becomes 322.
  IconsBesidePane = pitchX > 0 ? std::max(1, (ClientWidth() - pane - 2) / pitchX) : 1;
  PaneLeft = IconsBesidePane * std::max(0, pitchX) + 2;
  PaneRight = PaneLeft + pane + 2;
  PaneTop = CaptionHeight;
  PaneBottom = (tab.VisibleCols - first) * h + CaptionHeight + 6;
  const int pitchY = m_icons->height + m_vAbstand;
  // The text height divided by the icon pitch, plus one: four lines of 15 pixels and a pitch of 50
  // give 60 / 50 + 1 = 2 lines.
  PaneLines = pitchY > 0 ? (PaneBottom - PaneTop - 6) / pitchY + 1 : 1;
}

void TIconTab::PaintInfo(Tabdefinition* table, int offset) {
  if (table == nullptr || table->Rows == 0 || m_icons == nullptr) return;
  Tabdefinition& tab = *table;
  Canvas& c = cv();
  c.pen().setColor(RGB(223, 223, 223));
  c.pen().setStyle(PenStyle::Solid);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(clInfoBk);
  c.rectangle(PaneLeft, PaneTop + offset, ClientWidth(), PaneBottom + offset);
  // The text is drawn without its own background, so it does not paint over the pane; the solid
  // brush is put back at the end.
  c.brush().setStyle(BrushStyle::Clear);
  c.font().assign(font());
  c.font().setColor(clInfoText);
  const unsigned normal = c.font().style() & ~kFontBold;
  const int valueX = PaneLeft + tab.TitleWidth + 2;
  int y = PaneTop + offset + 4;
  for (int col = std::max(tab.FixedCols, 1); col < tab.VisibleCols; ++col) {
    c.font().setStyle(normal | kFontBold);
    const std::string title = cellText(tab, 0, col) + ": ";
    // Titles come from row 0 and end at valueX, so that all values start on one vertical line.
    c.textOut(valueX - c.textWidth(title), y, title);
    c.font().setStyle(normal);
    // With no data row selected each value is empty, and the pane shows the titles with "Keine
    // Angaben" or nothing beside them.
    std::string value = tab.SelRow >= tab.FixedRows ? cellText(tab, tab.SelRow, col) : std::string();
    if (value.empty() && KeineAngaben) value = "Keine Angaben";
    if (!value.empty()) c.textOut(valueX, y, value);
    y += c.textHeight("A");
  }
  c.brush().setStyle(BrushStyle::Solid);
}

// ---------------------------------------------------------------- icon list

void TIconTab::BerechneListe(Tabdefinition* table) {
  if (table == nullptr) return;
  Tabdefinition& tab = *table;
  // At least one entry, because entry 0 is written below even for a table without columns.
  ListColWidths.assign(static_cast<std::size_t>(std::max(tab.TableCols, 1)), 0);
  Canvas& c = m_clientCanvas;
  c.font().assign(font());
  const unsigned normal = c.font().style() & ~kFontBold;
  c.font().setStyle(normal | kFontBold);
  int entry0 = 0;
  if (m_icons != nullptr) {
    ListLineHeight = m_icons->height + 10;
    entry0 = m_icons->width;
  }
  ListLineHeight += c.textHeight("G");
  auto widthRowCell = [&](int col, int cellCol) -> std::string {
    if (col < 0 || col >= static_cast<int>(tab.ColDefs.size())) return {};
    return cellText(tab, tab.ColDefs[static_cast<std::size_t>(col)].WidthRow, cellCol);
  };
  entry0 = std::max(entry0, c.textWidth(widthRowCell(tab.FixedCols, 0)) + c.textWidth(Zusatztext));
  ListColWidths[0] = entry0 + 10;
  const int size = c.font().size();
  // Text beside a tall icon is drawn at double size if two lines of the normal size would fit:
  // size 10 with a line height of 57 gives 10 < 28 and so 20. The widths and TextLineHeight below
  // must be measured at that same size.
  const bool doubled = size < ListLineHeight / 2;
  if (doubled) c.font().setSize(2 * size);
  for (int col = tab.FixedCols + 1; col < tab.TableCols; ++col) {
    const std::string text = widthRowCell(col, col);
    const int row =
        col < static_cast<int>(tab.ColDefs.size()) ? tab.ColDefs[static_cast<std::size_t>(col)].WidthRow : -1;
    // Tells a cell that does not exist from an empty one: the first gives width 0, the second
    // still gets the margin of 10.
    const bool present =
        row >= 0 && row < tab.Rows &&
        static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) + static_cast<std::size_t>(col) <
            tab.Cells.count();
    ListColWidths[static_cast<std::size_t>(col)] = present ? c.textWidth(text) + 10 : 0;
  }
  TextLineHeight = c.textHeight("G");
  if (doubled) c.font().setSize(size);
  c.font().setStyle(normal);
}

// ---------------------------------------------------------------- picture view

const QCursor& TIconTab::magnifierCursor() {
  // Built once, at the first call, and then shared by all controls. That call needs a running
  // application, since pixmaps cannot be made before it.
  static const QCursor cursor = [] {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The wide white strokes lie under the narrower black ones and leave a light rim, so the
    // cursor shows on dark pictures too.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(3, 3, 16, 16);
    painter.drawLine(18, 18, 27, 27);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(3, 3, 16, 16);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(18, 18, 27, 27);
    // The painter has to be finished before the image is read.
    painter.end();
    // The hot spot 11, 11 is the centre of the glass: 3 + 16 / 2.
    return QCursor(QPixmap::fromImage(image), 11, 11);
  }();
  return cursor;
}

void TIconTab::SetBild(const QImage& picture) {
  if (!PictureState) return;
  if (!PictureState->Picture) PictureState->Picture = std::make_unique<QImage>();
  *PictureState->Picture = picture.copy();
  SetGroesse(-1, -1, -1);
  invalidate();
}

// The image still belongs to the picture state, so the pointer must not be deleted or kept beyond
// a change to a format without a picture. The result is null when no picture state exists.
QImage* TIconTab::GetBild() {
  if (!PictureState) return nullptr;
  if (!PictureState->Picture) PictureState->Picture = std::make_unique<QImage>();
  return PictureState->Picture.get();
}

void TIconTab::Grafik_Einpassen() {
  if (!PictureState) return;
  PictureState->FitToWindow = true;
  SetGroesse(-1, -1, -1);
  invalidate();
}

// Scale, lens size and the scaled picture's overhang (r, q in pixels).
void TIconTab::layoutPicture(Tabdefinition& tab, int& r, int& q) {
  BitmapAnzeige& state = *PictureState;
  const int W = width();
  const int H = height();
  tab.RowsHeight = H - CaptionHeight;
  const QImage* picture = state.Picture.get();
  const bool empty = picture == nullptr || picture->isNull() || picture->width() == 0 || picture->height() == 0;
  if (state.FitToWindow) {
    if (empty) {
      state.Scale = 1.0;
    } else {
      // The smaller ratio wins so that the whole picture fits: 800 x 600 in an area of 400 x 400
      // gives min(0.5, 0.67) = 0.5.
      state.Scale = std::min(static_cast<double>(W) / picture->width(),
                             static_cast<double>(H - CaptionHeight) / picture->height());
      if (state.Scale <= 0.0) state.Scale = kMinScale;
    }
  }
  state.LensSize = DeviceRect{0, 0, W / 3, H / 3};
  if (empty) return;
  const int shownW = static_cast<int>(std::lround(picture->width() * state.Scale));
  const int shownH = static_cast<int>(std::lround(picture->height() * state.Scale));
  // Each scroll bar takes room from the other direction. In an area of 400 x 300 with bars of 16,
  // a shown size of 410 x 290 gives q = 10, then r = 290 - 284 = 6, and with the vertical bar q
  // grows to 410 - 384 = 26.
  q = std::max(0, shownW - W);
  r = std::max(0, shownH - (H - CaptionHeight - (q > 0 ? ScrollBarSize : 0)));
  if (r > 0) q = std::max(0, shownW - (W - ScrollBarSize));
}

void TIconTab::paintPicture(Canvas& c, int y) {
  const int W = ClientWidth();
  const int H = ClientHeight();
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(clWhite);
  c.fillRect(DeviceRect{0, y, W, H});
  const QImage* picture = PictureState ? PictureState->Picture.get() : nullptr;
  if (picture == nullptr || picture->isNull()) {
    c.font().assign(font());
    c.font().setSize(14);
    c.font().setColor(clBlack);
    c.brush().setStyle(BrushStyle::Clear);
    const char* none = "Kein Bild";
    c.textOut((W - c.textWidth(none)) / 2, y + (H - y - c.textHeight(none)) / 2, none);
    c.brush().setStyle(BrushStyle::Solid);
    c.font().assign(font());
    return;
  }
  BitmapAnzeige& state = *PictureState;
  const double scale = state.Scale > 0.0 ? state.Scale : kMinScale;
  const int shownW = static_cast<int>(std::lround(picture->width() * scale));
  const int shownH = static_cast<int>(std::lround(picture->height() * scale));
  // The visible part: from the scroll positions on, as much as the area holds.
  const int areaW = std::min(W, shownW - HScrollPos);
  const int areaH = std::min(H - y, shownH - VScrollPos);
  if (areaW > 0 && areaH > 0) {
    // Screen positions are turned back into picture pixels: at scale 0.5, a scroll position of 100
    // and an area 300 wide show the picture columns 200 to 800.
    const DeviceRect source{static_cast<int>(HScrollPos / scale), static_cast<int>(VScrollPos / scale),
                            static_cast<int>(std::lround((HScrollPos + areaW) / scale)),
                            static_cast<int>(std::lround((VScrollPos + areaH) / scale))};
    // A picture narrower than the area is centred sideways; vertically it starts at y.
    const int left = shownW < W ? (W - shownW) / 2 : 0;
    const bool smooth = c.stretchHalftone();
    c.setStretchHalftone(false);  // nearest neighbour, as colour-on-colour stretching
    c.drawImage(DeviceRect{left, y, left + areaW, y + areaH}, *picture, source);
    c.setStretchHalftone(smooth);
  }
  if (!state.LensHidden && m_active != nullptr && m_target == nullptr) clearPreview();
  // Painting marks the lens as gone; the next mouse move draws it afresh.
  state.LensHidden = true;
}

void TIconTab::pictureClick(bool left) {
  if (!PictureState) return;
  BitmapAnzeige& state = *PictureState;
  // The two factors undo each other: 0.5 becomes 0.75 with a left click and 0.5 again with the
  // other.
  state.Scale = left ? state.Scale * 1.5 : state.Scale * 2.0 / 3.0;
  if (state.Scale <= 0.0 || !std::isfinite(state.Scale)) state.Scale = left ? 1.0 : kMinScale;
  state.Scale = std::max(state.Scale, kMinScale);
  // Otherwise layoutPicture would replace the new scale with the fitted one.
  state.FitToWindow = false;
  SetGroesse(-1, -1, -1);
  invalidate();
}

void TIconTab::hideLens() {
  if (!PictureState || PictureState->LensHidden) return;
  clearPreview();
  PictureState->LensHidden = true;
}

// The lens shows the picture at its own resolution around the mouse; it
// lies on the preview layer, so the picture under it stays as it is.
void TIconTab::pictureMove(int x, int y) {
  if (y < CaptionHeight)
    unsetCursor();
  else
    setCursor(magnifierCursor());
  if (!PictureState || !PictureState->Picture || !PictureState->LensLayer) return;
  BitmapAnzeige& state = *PictureState;
  const QImage& picture = *state.Picture;
  // At scale 1 or more the picture already shows at least its own resolution, so a lens would add
  // nothing.
  if (state.Scale >= 1.0 || picture.isNull()) return;
  if (x < 0 || x > ClientWidth() + 4 || y < CaptionHeight || y > ClientHeight() + 4) {
    hideLens();
    return;
  }
  const int lw = state.LensSize.width();
  const int lh = state.LensSize.height();
  if (lw <= 0 || lh <= 0) return;
  DeviceRect lens{x - lw / 2, y - lh / 2, x - lw / 2 + lw, y - lh / 2 + lh};
  const bool clipped = lens.top < CaptionHeight;
  // The lens must not cover the caption. Only its upper edge moves, so it gets shorter instead of
  // shifting down.
  if (clipped) lens.top = CaptionHeight;
  if (lens.bottom <= lens.top) return;
  // The source: the lens size around the picture point under the mouse;
  // what lies beyond the picture stays white.
  const int cx = static_cast<int>((x + HScrollPos) / state.Scale);
  const int cy = static_cast<int>((y + VScrollPos - CaptionHeight) / state.Scale);
  QImage shown(lens.width(), lens.height(), QImage::Format_RGB32);
  shown.fill(Qt::white);
  {
    // The painter has its own block so that it is finished before the image goes to the preview
    // canvas.
    QPainter painter(&shown);
    const int sourceLeft = cx - lw / 2;
    // The last term skips the rows cut off at the caption: if the lens lost 20 rows at the top,
    // the source starts 20 rows lower and the rest keeps its place.
    const int sourceTop = cy - lh / 2 + (lens.top - (y - lh / 2));
    painter.drawImage(QPoint(0, 0), picture, QRect(sourceLeft, sourceTop, lens.width(), lens.height()));
    // Parts of the source outside the picture are left white by drawImage's
    // clipping only when they lie right or below; those left or above shift
    // the copy, so they are drawn at their offset.
    if (sourceLeft < 0 || sourceTop < 0) {
      // Wipes out the copy drawn above, which sits in the wrong place in this case.
      shown.fill(Qt::white);
      painter.drawImage(QPoint(std::max(0, -sourceLeft), std::max(0, -sourceTop)), picture,
                        QRect(std::max(0, sourceLeft), std::max(0, sourceTop), lens.width(), lens.height()));
    }
    painter.setPen(Qt::black);
    const int r = lens.width() - 1;
    const int b = lens.height() - 1;
    painter.drawLine(0, 0, 0, b);
    painter.drawLine(r, 0, r, b);
    painter.drawLine(0, b, r, b);
    if (!clipped) painter.drawLine(0, 0, r, 0);
  }
  // The old lens goes first, otherwise each mouse move would leave one behind.
  clearPreview();
  previewCanvas().draw(lens.left + kFrame, lens.top + kFrame, shown);
  state.LensRect = lens;
  state.LensHidden = false;
}

// ---------------------------------------------------------------- painting and moves

int TIconTab::paintFormat(Canvas& c, Tabdefinition& tab, int y, int& p) {
  switch (tab.Anzeige) {
    case A_Icon:
      if (m_icons == nullptr) return y;
      // The icon table is scrolled out of view as a whole: with p 500 and a height of 300 nothing
      // is painted and 200 remains.
      if (p >= tab.RowsHeight) {
        p -= tab.RowsHeight;
        return y;
      }
      y = paintIcons(c, tab, y, p);
      p = 0;
      return y;
    case A_IconList:
      if (m_icons == nullptr || ListColWidths.empty()) return y;
      y = paintIconList(c, tab, y, p);
      p = 0;
      return y;
    case A_Bitmap:
      paintPicture(c, y);
      p = 0;
      return y + tab.RowsHeight;
    case A_Vektor:
      Paint_Vektor(true, c);
      p = 0;
      return y + tab.RowsHeight;
    default:
      return y;
  }
}

void TIconTab::formatMove(Tabdefinition& tab, int x, int y) {
  switch (tab.Anzeige) {
    case A_Bitmap:
      pictureMove(x, y);
      break;
    case A_Vektor:
      vectorMove(x, y);
      break;
    default:
      hideLens();
      break;
  }
}

// ---------------------------------------------------------------- chart mode

int TIconTab::Str_in_Zahl(std::string_view text) {
  return TTabelle::Str_in_Zahl(text);
}

// Gives a usable chart column whatever is stored: a value must lie after FixedCols and before
// TableCols, otherwise the column after FixedCols + 0 is skipped and FixedCols + 1 is returned.
int TIconTab::Get_GrafSpalte() {
  if (CurTab == nullptr) return -1;
  const Tabdefinition& tab = *CurTab;
  const int col = tab.Chart.ChartCol;
  return tab.FixedCols < col && col < tab.TableCols ? col : tab.FixedCols + 1;
}

// Set_Grafik takes a position, so the table is looked up by its address; a table that is not in
// this control changes nothing.
void TIconTab::chartRestore(Tabdefinition& table, int col) {
  for (int position = 0; position < tableCount(); ++position)
    if (tableAt(position) == &table) Set_Grafik(true, col, false, 0, position);
}

// Switches chart mode on or off, and when it is already on, recalculates it for another column.
// The chart uses fixed columns: 0 for the title, 1 for the labels and 3 for the values. The cells
// stay untouched; only column and row records and counts change. In the transposed form the
// table's rows become columns.
void TIconTab::Set_Grafik(bool on, int column, bool transpose, unsigned maxValue, int table) {
  Tabdefinition* found = table < 0 ? CurTab : tableAt(table);
  if (found == nullptr) return;
  Tabdefinition& tab = *found;
  ChartState& chart = tab.Chart;
  const bool wasUpdating = Updating;
  Updating = true;
  Canvas& c = m_clientCanvas;
  auto widthOf = [&](const std::string& text) { return c.textWidth(text); };
  const std::size_t cols = static_cast<std::size_t>(std::max(tab.RealCols, 0));
  auto cellIndex = [&](int row, int col) {
    return static_cast<std::size_t>(row) * cols + static_cast<std::size_t>(col);
  };
  if (on) {
    // The originals are saved only on entry. A second call with on would otherwise store the
    // chart's own widths and heights as the ones to restore.
    if (!tab.GrafikMode) {
      // VisibleCols is about to be replaced by the chart's column count, so the table's real
      // number is kept in TableCols until the mode ends.
      tab.TableCols = tab.VisibleCols;
      chart.SavedWidths.clear();
      for (const ColDef& def : tab.ColDefs) chart.SavedWidths.push_back(def.Width);
      chart.SavedHeights.clear();
      for (const auto& def : tab.RowDefs) chart.SavedHeights.push_back(def ? def->Height : 0);
      chart.Transposed = column == 1 && tab.Rows < 30 && transpose;
      // The transposed form needs a column record for each former row and three row records.
      if (chart.Transposed) {
        const std::size_t wanted =
            std::max<std::size_t>(static_cast<std::size_t>(std::max(tab.Rows, 4)), tab.ColDefs.size());
        tab.ColDefs.resize(wanted, ColDef{0, 0, 0, 0});
        while (static_cast<int>(tab.RowDefs.size()) < 3) {
          auto def = newRowRecord();
          if (!def) break;
          def->Height = DefaultRowHeight;
          tab.RowDefs.push_back(std::move(def));
        }
      } else if (tab.ColDefs.size() < 4) {
        // Columns 0 to 3 are accessed below without a range check, so their records must exist
        // even in a narrower table.
        tab.ColDefs.resize(4, ColDef{0, 0, 0, 0});
      }
      chart.SavedRows = tab.Rows;
      chart.SavedFontSize = tab.FontSize;
      tab.FontSize = kChartPoints;
      font().setSize(kChartPoints);
      chart.made = true;
      if (OnModeChange) OnModeChange(*this, true);
    }
    c.font().assign(font());
    const unsigned normal = c.font().style() & ~kFontBold;
    chart.MaxValue = 0;
    // With FixedCols 1 and TableCols 5, column 3 is kept, while 1 or 7 gives 2.
    chart.ChartCol = tab.FixedCols < column && column < tab.TableCols && column >= 1 ? column : tab.FixedCols + 1;
    // Values, kept with their cells.
    chart.Values.assign(tab.Cells.count(), 0);
    // Uses the saved row count, since Rows is 3 once the transposed form is active.
    for (int row = tab.FixedRows; row < chart.SavedRows; ++row) {
      const int last = chart.Transposed ? tab.TableCols - 1 : chart.ChartCol;
      for (int col = chart.ChartCol; col <= last; ++col) {
        const std::size_t index = cellIndex(row, col);
        if (index >= tab.Cells.count()) continue;
        const int value = Str_in_Zahl(tab.Cells[index]);
        chart.Values[index] = value;
        chart.MaxValue = std::max(chart.MaxValue, value);
      }
    }
    // A given maximum replaces the one found. It is multiplied by 100 in 64 bits and capped: 250
    // gives 25000, while 30000000 would give 3000000000 and becomes INT_MAX.
    if (maxValue != 0)
      chart.MaxValue = static_cast<int>(std::min<long long>(static_cast<long long>(maxValue) * 100, INT_MAX));
    if (!chart.Transposed) {
      chart.ValueLines = std::max(0, tab.TableCols - chart.ChartCol - 1);
      // The larger of the label count and the value count, as both are stacked line by line in the
      // same row. ChartCol 3 with 5 columns has 2 labels and 1 value, so 2 lines; the minimum is
      // 1.
      chart.LinesPerRow =
          tab.TableCols - chart.ChartCol < chart.ChartCol ? chart.ChartCol - 1 : tab.TableCols - chart.ChartCol - 1;
      if (chart.LinesPerRow <= 0) chart.LinesPerRow = 1;
    }
    // Text height.
    if (chart.LinesPerRow == 1 || chart.Transposed) {
      c.font().setSize(kChartPoints);
      c.font().setStyle(normal | kFontBold);
      TextLineHeight = std::max(c.textHeight("A"), DefaultRowHeight);
      if (!chart.Transposed) c.font().setStyle(normal);
    } else {
      TextLineHeight = c.textHeight("A");
    }
    auto colDef = [&](int col) -> ColDef& { return tab.ColDefs[static_cast<std::size_t>(col)]; };
    auto saved = [&](int col) {
      return col >= 0 && static_cast<std::size_t>(col) < chart.SavedWidths.size()
                 ? chart.SavedWidths[static_cast<std::size_t>(col)]
                 : 0;
    };
    // Label column (1).
    int labelWidth = 0;
    chart.LabelOffsets.clear();
    if (chart.Transposed) {
      int widest = 0;
      for (int row = tab.FixedRows; row < tab.Rows; ++row) widest = std::max(widest, widthOf(cellText(tab, row, 0)));
      chart.LabelOffsets.push_back(widest + 10);
    } else if (chart.LinesPerRow < 2 || chart.ChartCol < 3) {
      if (chart.ChartCol > 1) labelWidth = saved(1);
      chart.LabelOffsets.push_back(0);
    } else {
      // Several labels are written as "title: text" lines. The offsets move the shorter titles
      // right so that the colons line up: titles 30 and 50 pixels wide get offsets 20 and 0. Rows
      // with an Art other than 0 are left out of the measuring.
      int w0 = 0;
      std::vector<int> titles;
      for (int col = 1; col < chart.ChartCol; ++col) {
        titles.push_back(widthOf(cellText(tab, 0, col)));
        w0 = std::max(w0, titles.back());
      }
      for (int row = tab.FixedRows; row < tab.Rows; ++row) {
        const RowDef* def = GetZeile(row, &tab);
        if (def == nullptr || def->Art != 0) continue;
        for (int col = 1; col < chart.ChartCol; ++col)
          labelWidth = std::max(labelWidth, w0 + widthOf(cellText(tab, row, col)));
      }
      for (int title : titles) chart.LabelOffsets.push_back(w0 - title);
      labelWidth += widthOf(": ");
    }
    if (!chart.Transposed) colDef(1).Width = labelWidth != 0 ? labelWidth + 6 : 0;
    // Value column (3).
    int valueWidth = 0;
    chart.ValueOffsets.clear();
    if (chart.Transposed) {
      int widest = 0;
      for (int col = chart.ChartCol; col < tab.TableCols; ++col) {
        if (tab.VisibleCols > 2) widest = std::max(widest, widthOf(cellText(tab, 0, col)));
        for (int row = tab.FixedRows; row < tab.Rows; ++row)
          widest = std::max(widest, widthOf(cellText(tab, row, col)));
      }
      chart.ValueOffsets.push_back(widest + 5);
    } else if (chart.ValueLines < 2) {
      if (chart.ValueLines == 1) valueWidth = saved(tab.VisibleCols - 1);
      chart.ValueOffsets.push_back(0);
    } else {
      // Same layout as for the labels, here for the columns after the chart column.
      int w0 = 0;
      std::vector<int> titles;
      for (int col = chart.ChartCol + 1; col < tab.TableCols; ++col) {
        titles.push_back(widthOf(cellText(tab, 0, col)));
        w0 = std::max(w0, titles.back());
      }
      for (int row = tab.FixedRows; row < tab.Rows; ++row) {
        const RowDef* def = GetZeile(row, &tab);
        if (def == nullptr || def->Art != 0) continue;
        for (int col = chart.ChartCol + 1; col < tab.TableCols; ++col)
          valueWidth = std::max(valueWidth, w0 + widthOf(cellText(tab, row, col)));
      }
      for (int title : titles) chart.ValueOffsets.push_back(w0 - title);
      valueWidth += widthOf(": ") + 4;
    }
    if (!chart.Transposed) colDef(3).Width = chart.ValueLines > 0 ? valueWidth : 0;
    // Title column (0).
    if (!chart.Transposed) {
      int titleWidth = 0;
      c.font().setSize(chart.LinesPerRow > 1 ? 16 : kChartPoints);
      c.font().setStyle(normal | kFontBold);
      // Only the first 1000 bytes are measured, which bounds the work for a very long text.
      const std::string text = cellText(tab, colDef(0).WidthRow, 0).substr(0, 1000);
      std::size_t start = 0;
      for (;;) {
        // The title may have several lines, ended by CR or CR LF, and the widest one counts.
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        titleWidth = std::max(titleWidth, widthOf(text.substr(start, end - start)));
        if (end >= text.size()) break;
        start = end + 1;
        if (start < text.size() && text[start] == '\n') ++start;
      }
      titleWidth += widthOf(Zusatztext) + 4;
      if (!tab.Cells.empty()) {
        c.font().setSize(kChartPoints);
        c.font().setStyle(normal | kFontBold);
        titleWidth = std::max(titleWidth, widthOf(tab.Cells[0]) + (HasSuchelement || Sortierung ? 14 : 0));
      }
      colDef(0).Width = titleWidth + 4;
    }
    c.font().assign(font());
    // Rows.
    if (chart.Transposed) {
      // A table of 12 rows now shows as 12 columns in 3 rows. The selection is dropped because its
      // row number no longer applies.
      tab.VisibleCols = chart.SavedRows;
      tab.SelRow = -1;
      tab.Rows = 3;
    } else {
      // Without values the fourth column is left out.
      tab.VisibleCols = colDef(3).Width != 0 ? 4 : 3;
      int sum = 0;
      for (int row = 0; row < tab.Rows; ++row) {
        RowDef* def = GetZeile(row, &tab);
        if (def == nullptr) continue;
        if (def->Art != 0)
          def->Height = std::max(DefaultRowHeight, TextLineHeight + 6);
        else
          def->Height = TextLineHeight * (chart.LinesPerRow >= def->Lines ? chart.LinesPerRow : def->Lines) + 6;
        sum += def->Height;
      }
      tab.RowsHeight = sum;
    }
    tab.GrafikMode = true;
  } else if (tab.GrafikMode) {
    tab.GrafikMode = false;
    if (chart.Transposed) {
      chart.Transposed = false;
      // Restored before the row records are trimmed below, because the trimming goes by Rows.
      tab.Rows = chart.SavedRows;
    }
    tab.FontSize = chart.SavedFontSize;
    font().setSize(chart.SavedFontSize);
    if (tab.TableCols != 0) {
      for (std::size_t row = 0; row < chart.SavedHeights.size() && row < tab.RowDefs.size(); ++row)
        if (tab.RowDefs[row]) tab.RowDefs[row]->Height = chart.SavedHeights[row];
      if (tab.RowDefs.size() > static_cast<std::size_t>(std::max(tab.Rows, 0)))
        tab.RowDefs.resize(static_cast<std::size_t>(std::max(tab.Rows, 0)));
      // First made long enough to take each saved width, then cut back to RealCols, which removes
      // the records added for the chart.
      tab.ColDefs.resize(std::max<std::size_t>(chart.SavedWidths.size(), static_cast<std::size_t>(tab.RealCols)));
      for (std::size_t col = 0; col < chart.SavedWidths.size(); ++col) tab.ColDefs[col].Width = chart.SavedWidths[col];
      if (tab.ColDefs.size() > static_cast<std::size_t>(tab.RealCols) && tab.RealCols >= 0)
        tab.ColDefs.resize(static_cast<std::size_t>(tab.RealCols));
    }
    const int tableCols = tab.TableCols;
    // Only now may the saved values go; everything above still reads them.
    chart = ChartState{};
    if (OnModeChange) OnModeChange(*this, false);
    tab.VisibleCols = tableCols;
    tab.TableCols = tableCols;
    int sum = 0;
    for (const auto& def : tab.RowDefs)
      if (def) sum += def->Height;
    tab.RowsHeight = sum;
  }
  if (!wasUpdating) {
    Updating = false;
    SetGroesse(-1, -1, -1);
    invalidate();
  }
}

// ---------------------------------------------------------------- copy

void TIconTab::Tab_Kopie(TIconTab* target) {
  if (target == nullptr || tableCount() == 0) return;
  const Tabdefinition& source = *tableAt(0);
  // The size is set before the cells and widths, which need the new table to exist.
  target->SetTabelle(static_cast<unsigned>(std::max(source.Rows, 0)),
                     static_cast<unsigned>(std::max(source.RealCols, 0)), source.VisibleCols, 0);
  if (Tabdefinition* copy = target->tableAt(0)) copy->Cells = source.Cells;
  for (int col = 0; col < source.VisibleCols && col < static_cast<int>(source.ColDefs.size()); ++col)
    target->SetColWidth(col, source.ColDefs[static_cast<std::size_t>(col)].Width);
  target->FEndUpdate(false);
}

}  // namespace kd
