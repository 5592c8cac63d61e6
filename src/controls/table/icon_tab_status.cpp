// The table control's icon items (the icon grid and the icon list), the
// animated status symbols they carry, the date range in the caption strip
// and the status values of the vector drawing's texts.
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "controls/input/date_time_field.h"
#include "controls/table/icon_tab.h"
#include "platform/core/cp1252.h"
#include "platform/qt/qt_color.h"

namespace kd {
namespace {

// Draws the data rows of a table either as cells of an icon grid or as bands of an icon list, and
// lays a status symbol over the icon. paintIcons and paintIconList walk the rows of a full paint
// and hand DrawRow a rectangle, while the two row drawing methods also work without one: they then
// compute the place themselves, scroll the selected row into view and flush what they drew. The
// symbols need a strip from SetSymbole and the work image from statusPrepare before DrawStatus
// shows anything; onTime then advances the frame on the selected item. The rest keeps the two date
// fields in the caption strip and reads or sets status values by element or text name. Scroll
// position, CaptionHeight and the detail pane's bounds are shared by nearly all the drawing.
constexpr int kSymbolWidth = 32;
constexpr int kSymbolHeight = 23;
constexpr int kFrames = 16;
// Lies within frames 4 to 12, in which DrawStatus puts the symbol in front of the icon, so a
// symbol at rest is not covered by it.
constexpr int kRestingFrame = 8;
constexpr int kStatusInterval = 150;
constexpr int kCorner = 10;
constexpr TColor kFocusedSelection = 0xFAF6DE;
constexpr TColor kUnfocusedSelection = 0xFAF6FF;
constexpr TColor kUnfocusedListSelection = 0xFFF6FF;

// Folds byte by byte in code page 1252, so umlauts match in either case; strings of different
// length are unequal without a comparison.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t index = 0; index < a.size(); ++index)
    if (cp1252::upperCase(a[index]) != cp1252::upperCase(b[index])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- icon grid

// The client rectangle of data item index (0 = the first data row) as the
// grid places it: left, top, right = left + icon width, bottom = top + the
// line pitch.
bool TIconTab::iconItemRect(Tabdefinition& /*tab*/, int index, DeviceRect& item) const {
  // The index counts data rows from 0, so callers subtract FixedRows first. On false the item is
  // left unchanged.
  if (m_icons == nullptr || index < 0) return false;
  const int w = m_icons->width;
  const int h = m_icons->height;
  const int perLine = std::max(1, IconsPerLine);
  int line;
  int column;
  const int beside = Detailfenster ? std::max(1, IconsBesidePane) * PaneLines : 0;
  if (index < beside) {
    line = index / std::max(1, IconsBesidePane);
    column = index % std::max(1, IconsBesidePane);
  } else {
    line = (Detailfenster ? PaneLines : 0) + (index - beside) / perLine;
    column = (index - beside) % perLine;
  }
  // The offsets 10 and m_hAbstand / 2 + 2 and the two pitches must stay the same as in paintIcons,
  // or an item drawn alone would land beside its place in the full paint.
  const int top = line * (h + m_vAbstand) + CaptionHeight - VScrollPos + 10;
  const int left = column * (w + m_hAbstand) + m_hAbstand / 2 + 2;
  item = DeviceRect{left, top, left + w, top + h + m_vAbstand};
  return true;
}

// A null rect means that the item is drawn alone, outside a full paint: its place is computed, a
// selected item may scroll the view, and the result is flushed at once. With a rect only the left,
// top and bottom are taken over; the right follows from the icon width.
void TIconTab::drawIconItem(Tabdefinition& tab, int row, RowDef& def, const DeviceRect* rect) {
  if (m_icons == nullptr || row < tab.FixedRows) return;
  const int w = m_icons->width;
  const int h = m_icons->height;
  const int H = m_hAbstand;
  DeviceRect item;
  if (rect != nullptr) {
    item = DeviceRect{rect->left, rect->top, rect->left + w, rect->bottom};
  } else if (!iconItemRect(tab, row - tab.FixedRows, item)) {
    return;
  }
  const bool alone = rect == nullptr;
  // An item that reaches past the pane's left edge counts as visible only below the pane, any
  // other from below the caption strip.
  const int shownFrom = Detailfenster && item.right > PaneLeft ? PaneBottom + 5 : CaptionHeight + 7;
  if (alone) {
    if (row == tab.SelRow) {
      // A negative delta scrolls up, a positive one down, with 4 pixels of tolerance at the
      // bottom. In a client 400 high, an item ending at 430 gives 430 - 400 - 4 = 26 and ends at
      // 404 afterwards.
      int delta = 0;
      if (item.top < shownFrom)
        delta = item.top - shownFrom;
      else if (item.bottom - 4 > ClientHeight())
        delta = item.bottom - ClientHeight() - 4;
      const int target = std::clamp(VScrollPos + delta, 0, std::max(0, VScrollMax));
      // Scrolling moves all items, so the whole client is repainted instead of this one. If the
      // clamping leaves the position as it was, the item is drawn where it stands.
      if (delta != 0 && target != VScrollPos) {
        VScrollPos = target;
        {
          // VScrollPos is already set; without the blocker setValue would emit the bar's signals
          // as if the user had scrolled.
          const QSignalBlocker block(m_vBar);
          m_vBar->setValue(VScrollPos);
        }
        invalidate();
        return;
      }
    }
    if (item.bottom < 0 || item.top > ClientHeight()) return;
    // A full repaint is on its way and will draw the item.
    if (m_dirty && m_active == nullptr) return;
  }
  // The selected row fetches its data when any bit is pending, the others only for bit 0. If the
  // layout is due afterwards, the rectangle computed above may no longer hold, so a repaint takes
  // over.
  if (def.DatenCols != 0 && (row == tab.SelRow || (def.DatenCols & 1) != 0)) {
    GetDaten(row, &tab);
    if (NeedsLayout) {
      invalidate();
      return;
    }
  }
  Canvas& c = cv();
  c.font().assign(font());
  c.font().setStyle(c.font().style() & ~kFontBold);
  TextLineHeight = c.textHeight("A");
  const bool selected = row == tab.SelRow;
  const bool focused = m_focused && &tab == ClickTab;
  // The frames of neighbours touch without overlapping. With icon width 32 and gap 20, an item at
  // left 12 has its frame from 2 to 53, and the next one, at left 64, starts its frame at 54.
  const DeviceRect box{item.left - H / 2, item.top - 5, item.left - H / 2 + H + w - 1, item.bottom - 5};
  if (def.Art == 0 && item.bottom >= 1) {
    c.pen().setStyle(PenStyle::Solid);
    c.pen().setWidth(1);
    c.pen().setColor(selected ? (focused ? clRed : clGray) : m_color);
    c.brush().setStyle(BrushStyle::Solid);
    c.brush().setColor(selected && RowSelected ? (focused ? kFocusedSelection : kUnfocusedSelection) : m_color);
    if (selected) {
      c.roundRect(box, kCorner);
    } else if (alone) {
      // Pen and brush both have the background colour here, which wipes the frame and text of an
      // earlier selection.
      c.rectangle(box);
      // The wiped rectangle can cover the search marking along the caption strip and the bottom
      // edge, so this item's stretch of it is drawn again.
      if (m_search != nullptr && SearchTitleColor == kSearchingTitleColor) {
        c.pen().setColor(kSearchingTitleColor);
        c.pen().setWidth(2);
        if (item.top < CaptionHeight + 7 && !(Detailfenster && item.left > PaneLeft)) {
          c.moveTo(box.left, CaptionHeight + 1);
          c.lineTo(box.right, CaptionHeight + 1);
        }
        if (item.bottom - 2 > ClientHeight()) {
          c.moveTo(box.left, ClientHeight() - 1);
          c.lineTo(box.right, ClientHeight() - 1);
        }
        c.pen().setWidth(1);
      }
    }
  }
  c.font().setColor(def.Color);
  c.brush().setStyle(BrushStyle::Clear);
  if (def.Icon >= 0 && def.Icon < static_cast<int>(m_icons->images.size()))
    c.draw(item.left, item.top, m_icons->images[static_cast<std::size_t>(def.Icon)]);
  // The label under the icon, wrapped by character when it is too wide.
  const std::string label = (tab.Cells.empty() ? std::string() : Zusatztext) + cellText(tab, row, 0);
  const int labelWidth = c.textWidth(label);
  if (labelWidth <= w + H - H / 4) {
    c.textOut(item.left + w / 2 - labelWidth / 2, item.top + h, label);
  } else {
    // The wrapped lines are a little narrower than the limit for a single line: with width 32 and
    // gap 20 a label up to 47 pixels stays on one line, a longer one is broken at 44. A row with
    // Art other than 0 starts its text at the top of the item instead of under the icon.
    const int from = item.left - H / 3;
    const int to = item.right + H / 3;
    int y = def.Art != 0 ? item.top : item.top + h;
    std::size_t start = 0;
    while (start < label.size() && y + TextLineHeight <= item.bottom - 5) {
      // Every line takes at least one character, so the loop ends even when a single character is
      // wider than the room. Text that no longer fits above item.bottom - 5 is dropped.
      std::size_t end = start + 1;
      while (end < label.size() && c.textWidth(std::string_view(label).substr(start, end + 1 - start)) <= to - from)
        ++end;
      c.textOut(from, y, std::string_view(label).substr(start, end - start));
      start = end;
      y += TextLineHeight;
    }
  }
  c.brush().setStyle(BrushStyle::Solid);
  // Comes after the icon and the label because DrawStatus copies an opaque image that contains the
  // icon once more. StatusWork is missing until statusPrepare has run, and then no symbol is
  // drawn.
  if (tab.StatusCol && StatusWork) DrawStatus(item, kRestingFrame, def.Status, def.Icon, selected && RowSelected);
  if (alone) {
    // An item partly scrolled under the caption strip has just painted over it, so the strip is
    // restored.
    if (CaptionHeight != 0 && item.top < CaptionHeight + 5) PaintTitel();
    // The pane shows the selected row: it is drawn again with the item.
    if (Detailfenster) PaintInfo(&tab, 0);
    flushClient(DeviceRect{0, std::max(0, box.top - 1), ClientWidth(), box.bottom + 1});
  }
}

// Here y is the unscrolled start and p the scroll offset. The result is the position below the
// last line laid out, still in scrolled coordinates; without icons y comes back unchanged.
int TIconTab::paintIcons(Canvas& /*c*/, Tabdefinition& tab, int y, int p) {
  if (m_icons == nullptr) return y;
  const int w = m_icons->width;
  const int h = m_icons->height;
  const int H = m_hAbstand;
  y = y + 10 - p;
  int row = tab.FixedRows;
  int line = 0;
  const int clientHeight = ClientHeight();
  while (row < tab.Rows && y <= clientHeight) {
    const int lineBottom = y + h + m_vAbstand;
    // Must be decided per line: beside the pane a line ends at the pane, below it at the client's
    // right edge.
    const bool besidePane = Detailfenster && line < PaneLines;
    const int limit = besidePane ? H / 2 + PaneLeft : ClientWidth() - 1;
    const int perLine = std::max(1, besidePane ? IconsBesidePane : IconsPerLine);
    int x = H / 2 + 2;
    for (int placed = 0; placed < perLine && row < tab.Rows; ++placed) {
      // The first icon of a line is placed however narrow the client is; otherwise row would not
      // advance in a line without room.
      if (placed > 0 && x + w + H / 2 >= limit) break;
      RowDef* def = GetZeile(row, &tab);
      // Lines scrolled out above the top are counted but not drawn, and a row without a definition
      // keeps its empty place.
      if (def != nullptr && lineBottom > 0) {
        const DeviceRect item{x, y, x + w, lineBottom};
        DrawRow(row, def, &item, &tab);
      }
      ++row;
      x += w + H;
    }
    y = lineBottom;
    ++line;
  }
  // After the items, so that the pane lies over anything reaching into it.
  if (Detailfenster) PaintInfo(&tab, 0);
  return y;
}

// ---------------------------------------------------------------- icon list

void TIconTab::drawIconListRow(Tabdefinition& tab, int row, RowDef& def, const DeviceRect* rect) {
  if (row < tab.FixedRows) return;
  const bool alone = rect == nullptr;
  // Of a given rectangle only the top is used; the height is ListLineHeight, and the horizontal
  // extent comes from the scroll state.
  const int top = alone ? (row - tab.FixedRows) * ListLineHeight + CaptionHeight - VScrollPos : rect->top;
  const int bottom = top + ListLineHeight;
  const int left = -HScrollPos;
  // The band spans the whole scrollable width, not just the visible part. With a client 300 wide,
  // HScrollMax 100 and HScrollPos 40 it runs from -40 to 359.
  const int right = ClientWidth() + HScrollMax - HScrollPos - 1;
  const bool selected = row == tab.SelRow;
  if (alone) {
    if (selected) {
      // The same scrolling into view as in the grid, but without tolerance: with a caption strip
      // of 20, a row at top 5 gives delta -15 and then sits directly below the strip.
      int delta = 0;
      if (top < CaptionHeight)
        delta = top - CaptionHeight;
      else if (bottom > ClientHeight())
        delta = bottom - ClientHeight();
      const int target = std::clamp(VScrollPos + delta, 0, std::max(0, VScrollMax));
      if (delta != 0 && target != VScrollPos) {
        VScrollPos = target;
        {
          const QSignalBlocker block(m_vBar);
          m_vBar->setValue(VScrollPos);
        }
        invalidate();
        return;
      }
    }
    if (bottom < 0 || top > ClientHeight()) return;
    if (m_dirty && m_active == nullptr) return;
  }
  // A row wholly behind the caption strip is not drawn. The check on ListColWidths also guards the
  // access to its first entry below.
  if (m_icons == nullptr || ListColWidths.empty() || bottom <= CaptionHeight) return;
  Canvas& c = cv();
  c.font().assign(font());
  const unsigned normal = c.font().style() & ~kFontBold;
  c.font().setStyle(normal | kFontBold);
  const DeviceRect band{left, top, right, bottom};
  c.pen().setStyle(PenStyle::Solid);
  c.pen().setWidth(1);
  c.pen().setColor(selected ? (m_focused ? clRed : clGray) : m_color);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(selected && RowSelected ? (m_focused ? kFocusedSelection : kUnfocusedListSelection) : m_color);
  c.font().setColor(def.Color);
  if (alone && !selected) {
    if (def.Art == 0) c.rectangle(band);
    // Drawing the background band can erase the search frame around the client. The sides are
    // redrawn along this row, the top or bottom line only when the row lies at that edge; sideFrom
    // keeps the sides out of the caption strip.
    if (m_search != nullptr && SearchTitleColor == kSearchingTitleColor && top < ClientHeight()) {
      c.pen().setColor(kSearchingTitleColor);
      c.pen().setWidth(2);
      int sideFrom = top;
      if (top < CaptionHeight + 3) {
        c.moveTo(0, CaptionHeight + 1);
        c.lineTo(ClientWidth() - 1, CaptionHeight + 1);
        sideFrom = CaptionHeight + 1;
      } else if (bottom > ClientHeight() - 1) {
        c.moveTo(0, ClientHeight() - 1);
        c.lineTo(ClientWidth() - 1, ClientHeight() - 1);
      }
      c.moveTo(1, sideFrom);
      c.lineTo(1, bottom);
      c.moveTo(ClientWidth() - 1, sideFrom);
      c.lineTo(ClientWidth() - 1, bottom);
      c.pen().setWidth(1);
    }
  }
  if (selected) c.roundRect(band, kCorner);
  c.brush().setStyle(BrushStyle::Clear);
  const int w = m_icons->width;
  const int h = m_icons->height;
  // Icon and label share the first column and are both centred in it; the other columns follow to
  // its right.
  const int first = ListColWidths[0];
  if (def.Icon >= 0 && def.Icon < static_cast<int>(m_icons->images.size()))
    c.draw(left + first / 2 - w / 2, top + 5, m_icons->images[static_cast<std::size_t>(def.Icon)]);
  const std::string label = (tab.Cells.empty() ? std::string() : Zusatztext) + cellText(tab, row, tab.FixedCols);
  c.textOut(left + first / 2 - c.textWidth(label) / 2, top + h + 5, label);
  // The remaining cells are written at twice the size. The old size has to be put back below, as
  // the canvas font is shared with later drawing.
  const int size = c.font().size();
  c.font().setSize(2 * size);
  int x = left + first;
  const int y = top + ListLineHeight / 2 - TextLineHeight / 2 + 5;
  // Stops at whichever ends first, the table's columns or the measured widths, so that the access
  // to ListColWidths stays in range.
  for (int col = tab.FixedCols + 1; col < tab.TableCols && col < static_cast<int>(ListColWidths.size()); ++col) {
    c.textRect(band, x, y, cellText(tab, row, col));
    x += ListColWidths[static_cast<std::size_t>(col)];
  }
  c.font().setSize(size);
  c.font().setStyle(normal);
  c.brush().setStyle(BrushStyle::Solid);
  if (alone) {
    if (CaptionHeight != 0 && top < CaptionHeight) PaintTitel();
    flushClient(DeviceRect{0, std::max(0, top - 1), ClientWidth(), bottom + 1});
  }
}

int TIconTab::paintIconList(Canvas& /*c*/, Tabdefinition& tab, int y, int p) {
  y -= p;
  const int clientHeight = ClientHeight();
  for (int row = tab.FixedRows; row < tab.Rows && y <= clientHeight; ++row) {
    if (RowDef* def = GetZeile(row, &tab)) {
      // Left and right may stay 0 because drawIconListRow reads only the top.
      const DeviceRect band{0, y, 0, y + ListLineHeight};
      DrawRow(row, def, &band, &tab);
    }
    y += ListLineHeight;
  }
  return y;
}

// ---------------------------------------------------------------- status symbols

QImage& TIconTab::GetSymbole() {
  // An empty image is created on first use, so the caller gets a valid reference even before a
  // strip is set. SetSymbole replaces the object, which ends the life of a reference taken
  // earlier.
  if (!Statussymbole) Statussymbole = std::make_unique<QImage>();
  return *Statussymbole;
}

void TIconTab::SetSymbole(const QImage& strip) {
  Statussymbole = std::make_unique<QImage>(strip);
}

void TIconTab::statusPrepare() {
  // Does its work once, as StatusWork marks it as done. It has to be called after a strip that is
  // not null was set; before that it does nothing and can be called again.
  if (StatusWork || !StdStatus || !Statussymbole || Statussymbole->isNull()) return;
  StatusWork = std::make_unique<QImage>(kSymbolWidth, kSymbolHeight, QImage::Format_RGB32);
  StatusTimer = new QTimer(this);
  StatusTimer->setInterval(kStatusInterval);
  connect(StatusTimer, &QTimer::timeout, this, [this] { onTime(); });
}

void TIconTab::statusTimer(bool run) {
  // The frame is reset even if there is no timer yet, so that an animation begins from the resting
  // picture. Stopping leaves the frame where it was.
  if (run) StatusFrame = kRestingFrame;
  if (StatusTimer == nullptr) return;
  if (run)
    StatusTimer->start();
  else
    StatusTimer->stop();
}

// The symbol and the icon are put together in the work image, white
// standing for transparent, and the work image goes to the canvas whole.
void TIconTab::DrawStatus(const DeviceRect& item, int frame, int status, int icon, bool selected) {
  if (!StatusWork || frame < 0 || frame >= kFrames || status < 0) return;
  // The work image has no alpha channel and is copied as a block, so it starts out in the
  // background colour the item itself has.
  StatusWork->fill(toQColor(selected ? (m_focused ? kFocusedSelection : kUnfocusedSelection) : m_color));
  const int w = m_icons != nullptr ? m_icons->width : kSymbolWidth;
  const int h = m_icons != nullptr ? m_icons->height : kSymbolHeight;
  int x = item.left + w / 2 - kSymbolWidth / 2;
  int y = item.top + h / 2 - 11;
  // A status or frame beyond the strip has no symbol.
  if (!Statussymbole || Statussymbole->isNull() || kSymbolWidth * (frame + 1) > Statussymbole->width() ||
      static_cast<long long>(kSymbolHeight) * (status + 1) > Statussymbole->height())
    return;
  if (Detailfenster && x >= PaneLeft && y + kSymbolHeight <= PaneBottom) return;
  if (y + kSymbolHeight <= CaptionHeight) return;
  // Frames lie side by side in the strip, statuses one below the other. Frame 8 of status 2 is cut
  // out at 256, 46 and needs a strip at least 288 wide and 69 high.
  const QImage symbol = Statussymbole->copy(kSymbolWidth * frame, kSymbolHeight * status, kSymbolWidth, kSymbolHeight);
  {
    // The inner block flushes and ends the canvas on the work image before that image is drawn to
    // the client below.
    QtCanvas work(StatusWork.get(), CanvasRole::Other, 96, m_clientCanvas.textMetrics());
    const QImage* image = m_icons != nullptr && icon >= 0 && icon < static_cast<int>(m_icons->images.size())
                              ? &m_icons->images[static_cast<std::size_t>(icon)]
                              : nullptr;
    // In the middle frames the symbol covers the icon, in the others the icon covers the symbol,
    // so over one cycle the symbol seems to move in front of the icon and behind it.
    const bool iconFirst = frame >= 4 && frame <= 12;
    if (iconFirst && image != nullptr) work.draw(0, -5, *image);
    work.drawTransparent(0, 0, symbol, clWhite);
    if (!iconFirst && image != nullptr) work.draw(0, -5, *image);
    work.flush();
  }
  int sourceTop = 0;
  // The part behind the caption strip is cut off in source and target alike, which avoids scaling:
  // with a strip of 20 and y at 12, the upper 8 rows are left out and 15 are drawn from 20 on.
  if (CaptionHeight != 0 && y < CaptionHeight) {
    sourceTop = CaptionHeight - y;
    y = CaptionHeight;
  }
  // The pane is never drawn over: the symbol ends at its left edge.
  int shownWidth = kSymbolWidth;
  if (Detailfenster && x + kSymbolWidth > PaneLeft && y < PaneBottom) shownWidth = std::max(0, PaneLeft - x);
  if (shownWidth == 0) return;
  const DeviceRect target{x, y, x + shownWidth, y + kSymbolHeight - sourceTop};
  cv().drawImage(target, *StatusWork, DeviceRect{0, sourceTop, shownWidth, kSymbolHeight});
  flushClient(target);
}

// One timer tick: moves the symbol of the selected item in each icon grid on by a frame. With a
// single such item, 16 frames at 150 ms make a cycle of 2.4 seconds. While the control is updating
// or invisible the tick is skipped, but the timer keeps running.
void TIconTab::onTime() {
  if (Updating || !isVisible()) return;
  bool animated = false;
  if (m_icons != nullptr && StatusWork) {
    for (int position = 0; position < tableCount(); ++position) {
      Tabdefinition& tab = *tableAt(position);
      if (tab.Anzeige != A_Icon || !tab.StatusCol || tab.SelRow < tab.FixedRows) continue;
      RowDef* def = GetZeile(tab.SelRow, &tab);
      DeviceRect item;
      if (def == nullptr || !iconItemRect(tab, tab.SelRow - tab.FixedRows, item) || item.bottom <= 0) continue;
      if (item.top > ClientHeight()) continue;
      StatusFrame = (StatusFrame + 1) % kFrames;
      DrawStatus(item, StatusFrame, def->Status, def->Icon, true);
      animated = true;
    }
  }
  // With no selected item in view the timer stops itself; statusTimer(true) starts it again, from
  // the resting frame.
  if (!animated && StatusTimer != nullptr) StatusTimer->stop();
}

// ---------------------------------------------------------------- date range

TZeit* TIconTab::makeDateField(const char* caption) {
  auto* field = new TZeit(this);
  field->SetSize(8);
  field->move(field->x(), 0);
  if (caption != nullptr) field->SetCaption(QString::fromLatin1(caption));
  field->SetTitelColor(m_titelColor);
  // Both fields report through the same handler, which reads the two values itself and so needs
  // neither argument.
  field->OnChange = [this](TZeit&, double) { ZeitEvent(); };
  return field;
}

// The fields are created when a style first needs them and afterwards only shown or hidden, so a
// hidden field keeps its value. The strip grows to the height of a shown field.
void TIconTab::SetBereich(TBereichStyle style) {
  m_zeitbereich = style;
  auto dropStrip = [&] {
    // The strip disappears only if there is neither a caption text nor a date field to show; with
    // a caption its height stays.
    if (m_caption.empty() && style == zaKein) CaptionHeight = 0;
  };
  if (style == zaVon || style == zaVonBis) {
    if (VonZeit == nullptr) {
      VonZeit = makeDateField("Vom");
      VonZeit->setNullZeit(true);
      // Whichever field is created second links the pair, so the order in which the styles are
      // chosen does not matter.
      if (BisZeit != nullptr) {
        VonZeit->SetPartner(BisZeit);
        BisZeit->SetPartner(VonZeit);
        VonZeit->setVon(true);
      }
    }
    VonZeit->show();
    CaptionHeight = std::max(CaptionHeight, VonZeit->height() + 1);
  } else {
    if (VonZeit != nullptr) VonZeit->hide();
    dropStrip();
  }
  if (style == zaBis || style == zaVonBis || style == zaAm) {
    if (BisZeit == nullptr) {
      BisZeit = makeDateField(nullptr);
      BisZeit->move(width() - BisZeit->width() - ScrollBarSize, 0);
      if (VonZeit != nullptr) {
        VonZeit->SetPartner(BisZeit);
        BisZeit->SetPartner(VonZeit);
        VonZeit->setVon(true);
      }
    }
    // One field serves both as the end of a range and as a single day, so its caption is set on
    // each change of style.
    BisZeit->SetCaption(QString::fromLatin1(style == zaAm ? "Am" : "Bis"));
    BisZeit->show();
    CaptionHeight = std::max(CaptionHeight, BisZeit->height() + 1);
  } else {
    if (BisZeit != nullptr) BisZeit->hide();
    dropStrip();
  }
  placeDateFields();
  if (Updating) return;
  SetGroesse(-1, -1, -1);
  invalidate();
}

// "Bis" at the right end of the caption strip, "Vom" 5 pixels left of it.
void TIconTab::placeDateFields() {
  constexpr int kFrame = 2;
  int right = kFrame + ClientWidth();
  // isHidden tells whether the field itself was hidden; isVisible would also be false while the
  // parent is not yet shown, and the field would stay unplaced.
  if (BisZeit != nullptr && !BisZeit->isHidden()) {
    BisZeit->move(right - BisZeit->width(), kFrame);
    right = BisZeit->x() - 5;
  }
  if (VonZeit != nullptr && !VonZeit->isHidden()) VonZeit->move(right - VonZeit->width(), kFrame);
}

// A field not yet created counts as 0.0, while a hidden one still delivers its value. The end
// loses its fraction and the start is passed on as it is.
void TIconTab::ZeitEvent() {
  if (!BereichChange) return;
  const double von = VonZeit != nullptr ? VonZeit->GetValue() : 0.0;
  const double bis = BisZeit != nullptr ? std::trunc(BisZeit->GetValue()) : 0.0;
  BereichChange(*this, von, bis);
}

// ---------------------------------------------------------------- vector status values

unsigned TIconTab::GetStatus(int element) {
  // Elements count from 0, but an element's Text counts from 1, with 0 or less for none: Text 3
  // reads TextValues[2]. The result 0 also stands for a missing picture, element or value.
  if (!PictureState || !PictureState->Texts) return 0;
  const BitmapAnzeige& state = *PictureState;
  if (element < 0 || element >= state.ElementCount || static_cast<std::size_t>(element) >= state.Elements.size())
    return 0;
  const int text = state.Elements[static_cast<std::size_t>(element)].Text;
  if (text <= 0 || static_cast<std::size_t>(text) > state.Texts->count() ||
      static_cast<std::size_t>(text) > state.TextValues.size())
    return 0;
  return static_cast<unsigned>(state.TextValues[static_cast<std::size_t>(text) - 1]);
}

void TIconTab::SetStatus(std::string_view name, int value) {
  if (!PictureState || !PictureState->Texts || name.empty()) return;
  BitmapAnzeige& state = *PictureState;
  // Keeps the values parallel to the texts; entries added here start at 0, and those already set
  // remain.
  state.TextValues.resize(state.Texts->count(), 0);
  for (std::size_t index = 0; index < state.Texts->count(); ++index) {
    // The first text with this name takes the value, later duplicates keep theirs, and an unknown
    // name changes no value. Nothing is repainted here.
    if (sameIgnoringCase((*state.Texts)[index], name)) {
      state.TextValues[index] = value;
      return;
    }
  }
}

}  // namespace kd
