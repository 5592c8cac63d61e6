// The table control's painting in the table format: the paint pass over the
// stacked tables, one row with its cells (colours, grid, 3-D title cells,
// group blanking, sort and search marks, multi-line texts, spanning title
// rows, chart rows), the selection's redraw, the caption strip and the
// new-record line.
//
// All coordinates are client pixels. A full repaint happens once per paint
// event (invalidate() only marks it); DrawRow draws at once, so that a
// selection change costs two rows. Rows below the client area are never
// visited.
#include <QPaintEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/input/input_control.h"
#include "controls/table/icon_tab.h"
#include "controls/table/table_glyphs.h"

namespace kd {
namespace {

// Width of the sunken border: composeBackImage() pastes the client image this far in, and
// flushClient() shifts by the same amount, so a client pixel (0, 0) is (2, 2) on the back image.
constexpr int kFrame = 2;
constexpr int kTableGap = 10;
constexpr int kTextInset = 4;
constexpr TColor kInactiveSelection = 0xFFF6FF;
constexpr TColor kNewLineBackground = 0xFAFAD2;  // RGB(210, 250, 250)
constexpr TColor kNewLineText = 0xDB2D2D;
constexpr TColor kDefaultBarColor = 0xFF0000;  // blue
constexpr const char* kKeineAngaben = "Keine Angaben";

// Each colour byte halfway to 255.
TColor lightenHalf(TColor colour) {
  // Integer division rounds the step down: 0 becomes 127, 100 becomes 177, and 255 stays, so the
  // result cannot leave the byte range.
  auto up = [](int b) { return b + (255 - b) / 2; };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

// Each colour byte a third of the way to 255, or down by a third.
TColor lightenThird(TColor colour) {
  // A byte of 0 becomes 85, and a second call gives 141. drawBars() relies on this to make each
  // further bar paler.
  auto up = [](int b) { return b + (255 - b) / 3; };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

TColor darkenThird(TColor colour) {
  // 255 becomes 170 and 100 becomes 67; 0 stays 0.
  auto down = [](int b) { return b - b / 3; };
  return RGB(down(GetRValue(colour)), down(GetGValue(colour)), down(GetBValue(colour)));
}

// The lines of a multi-line cell: split at CR (a CR LF pair counts once),
// as the model counts them.
std::vector<std::string> splitLines(const std::string& text) {
  // Starting with one empty line means an empty text still yields one line, and a text ending in
  // CR yields an empty last line. A lone LF does not split; it stays in the line as an ordinary
  // character.
  std::vector<std::string> lines(1);
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char ch = text[index];
    if (ch == '\r') {
      if (index + 1 < text.size() && text[index + 1] == '\n') ++index;
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

}  // namespace

// Picks the canvas for the current drawing: the one of a running Paint() first, then a target set
// from outside, then the client image. Drawing helpers go through here, so the same code serves
// the pass and a single row.
Canvas& TIconTab::cv() {
  return m_active != nullptr ? *m_active : m_target != nullptr ? *m_target : m_clientCanvas;
}

// Several calls before the next paint event cost one repaint, since they set the same flag.
// DrawRow() also reads the flag and skips a single row that the coming pass will draw anyway.
void TIconTab::invalidate() {
  m_dirty = true;
  update();
}

// A null canvas returns drawing to the client image. The table is marked dirty but no paint event
// is requested here, so the repaint waits for the next one.
void TIconTab::setDrawTarget(Canvas* canvas) {
  m_target = canvas;
  m_dirty = true;
}

void TIconTab::paintEvent(QPaintEvent* event) {
  // While Updating is set the flag stays up, so the repaint is postponed to a later event and not
  // lost.
  if (m_dirty && !Updating) {
    // Cleared before Paint(), not after: DrawRow() may call invalidate() during the pass when a
    // row needs a new layout, and that request must survive.
    m_dirty = false;
    Paint(m_target != nullptr ? *m_target : m_clientCanvas);
    composeBackImage();
  }
  BackImageWidget::paintEvent(event);
}

void TIconTab::composeBackImage() {
  // Pending drawing has to reach the client image before it is copied below.
  m_clientCanvas.flush();
  Canvas& back = canvas();
  // With both scroll bars present neither covers the corner where they meet, so it is filled here
  // in the button colour.
  if (m_hBar->isVisibleTo(this) && m_vBar->isVisibleTo(this)) {
    back.brush().setStyle(BrushStyle::Solid);
    back.brush().setColor(clBtnFace);
    back.fillRect(DeviceRect{m_vBar->x(), m_hBar->y(), width() - kFrame, height() - kFrame});
  }
  drawSunkenFrame(back, 0, 0, width() - 1, height() - 1);
  if (!m_clientImage.isNull()) back.draw(kFrame, kFrame, m_clientImage);
}

// Brings a piece of the client image to the screen after drawing outside a paint pass. During a
// pass it does nothing, because composeBackImage() copies the whole image afterwards; with an
// outside target the client image was not drawn on.
void TIconTab::flushClient(const DeviceRect& rect) {
  if (m_active != nullptr || m_target != nullptr || m_clientImage.isNull()) return;
  // Clipping first lets callers pass bands that stick out by a pixel or run past the bottom.
  const DeviceRect part = rect.intersected(DeviceRect{0, 0, m_clientImage.width(), m_clientImage.height()});
  if (part.isEmpty()) return;
  m_clientCanvas.flush();
  // A band from y 40 to 61 in client pixels lands at 42 to 63 on the back image.
  const DeviceRect onBack{part.left + kFrame, part.top + kFrame, part.right + kFrame, part.bottom + kFrame};
  canvas().drawImage(onBack, m_clientImage, part);
  update(onBack.left, onBack.top, part.width(), part.height());
}

// Cells holds the rows one after another, RealCols entries each: with RealCols 5, row 2 column 1
// is entry 11. Positions outside the table, or past the end of a Cells list that is still too
// short, give an empty text.
std::string TIconTab::cellText(const Tabdefinition& tab, int row, int col) const {
  if (row < 0 || col < 0 || row >= tab.Rows || col >= tab.RealCols) return {};
  const std::size_t index =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) + static_cast<std::size_t>(col);
  return index < tab.Cells.count() ? tab.Cells[index] : std::string();
}

// ---------------------------------------------------------------- paint pass

void TIconTab::Paint(Canvas& c) {
  if (Updating) return;
  // The timer rests during the pass and is started again at the end if the control is visible.
  if (StatusTimer != nullptr) StatusTimer->stop();
  // The previous canvas is kept and put back at the end, so a pass started inside another one does
  // not leave cv() on the wrong canvas.
  Canvas* outer = m_active;
  m_active = &c;
  const int clientHeight = ClientHeight();
  c.font().assign(font());
  c.pen().setColor(clBlack);
  c.pen().setWidth(1);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(m_color);
  c.fillRect(DeviceRect{0, 0, ClientWidth(), clientHeight});
  // In the table format the search colour shows in the title cells (see cellLook). The formats let
  // through here get a 3-pixel frame round the client area instead; the first table's format
  // decides for the whole control.
  if (m_search != nullptr && SearchTitleColor == kSearchingTitleColor && tableCount() > 0) {
    const TAnzeigeFormat format = tableAt(0)->Anzeige;
    if (format != A_Tabelle && format != A_Bitmap && format != A_Vektor) {
      c.pen().setColor(kSearchingTitleColor);
      c.pen().setWidth(3);
      c.brush().setStyle(BrushStyle::Clear);
      c.rectangle(0, CaptionHeight, ClientWidth(), clientHeight);
      c.pen().setWidth(1);
      c.pen().setColor(clBlack);
      c.brush().setStyle(BrushStyle::Solid);
    }
  }
  // p counts what is still to be scrolled away and is used up table by table from the top.
  // firstShownData() and findBand() repeat this arithmetic, so a change here must be made there
  // too, or single rows land in the wrong place.
  int p = VScrollPos;
  int y = CaptionHeight;
  bool first = true;
  bool stop = false;
  for (int position = 0; position < tableCount() && !stop; ++position) {
    Tabdefinition& tab = *tableAt(position);
    tab.TopRow = p;
    if (tab.Anzeige == A_Tabelle && tab.Rows > 0) {
      const int dataRows = tab.Rows - tab.FixedRows;
      // With p at 12 and 10 data rows the table is skipped and 2 are left for the next one. The
      // test for p != 0 keeps a table that has title rows but no data rows from being skipped when
      // nothing is scrolled.
      if (p != 0 && p >= dataRows) {
        p -= dataRows;  // scrolled away whole
      } else {
        if (tab.FixedRows == 0 && NewRowLine) {
          PaintMitNeu(y);
          y += NewLineHeight;
        }
        // Without title rows the loop can start at the first shown row. Otherwise it starts at 0,
        // draws the title rows, which never scroll, and jumps below.
        int row = tab.FixedRows == 0 ? p : 0;
        bool jumped = tab.FixedRows == 0;
        while (row < tab.Rows) {
          if (!jumped && row >= tab.FixedRows) {
            // After the title rows: the scrolled rows are left out.
            jumped = true;
            if (first) {
              // With one title row and p at 4, row 0 is followed by row 5. Tables after the first
              // shown one are reached with p already 0, so they need no jump.
              row = tab.FixedRows + p;
              if (NewRowLine) {
                PaintMitNeu(y);
                y += NewLineHeight;
              }
              if (row >= tab.Rows) break;
            }
          }
          RowDef* def = GetZeile(row, &tab);
          if (def == nullptr) break;
          // The table format reads just top and bottom of this band. Passing it tells DrawRow()
          // that the place is known, so it neither searches for the row nor copies it to the
          // screen by itself.
          const DeviceRect band{0, y, 0, y + def->Height};
          DrawRow(row, def, &band, &tab);
          y += def->Height;
          ++row;
          // The row that crosses the bottom edge is still drawn, then both loops end, which keeps
          // the cost independent of the number of rows below.
          if (y > clientHeight) {
            stop = true;
            break;
          }
        }
        p = 0;
      }
    } else if (tab.Anzeige != A_Tabelle) {
      y = paintFormat(c, tab, y, p);
    }
    // A table scrolled away whole leaves y at the caption, so it adds no gap. Once something has
    // been drawn, later tables no longer count as first and get no new-record line below their
    // title rows.
    if (p == 0 && y > CaptionHeight) {
      y += kTableGap;
      first = false;
    }
  }
  // Painted last so that it covers anything that reached up into the strip.
  if (CaptionHeight != 0) PaintTitel();
  m_active = outer;
  if (StatusTimer != nullptr && isVisible() && !StatusTimer->isActive()) StatusTimer->start();
}

// The first shown data row of tab: what the scroll position leaves after
// the tables above it.
int TIconTab::firstShownData(const Tabdefinition& tab) const {
  // For example, a scroll position of 12 below a table of 10 data rows gives 2. If the table above
  // is itself partly shown, it uses up the rest and the result is 0.
  int p = VScrollPos;
  for (int position = 0; position < tableCount(); ++position) {
    const Tabdefinition* above = tableAt(position);
    if (above == &tab) break;
    if (above->Anzeige != A_Tabelle || above->Rows == 0) continue;
    const int dataRows = above->Rows - above->FixedRows;
    if (p != 0 && p >= dataRows)
      p -= dataRows;
    else
      p = 0;
  }
  return p;
}

// Finds the band of row as the paint pass would draw it, walking only the
// rows above it that are shown.
bool TIconTab::findBand(Tabdefinition& tab, int row, int t, RowBand& band) {
  const int clientHeight = ClientHeight();
  int p = VScrollPos;
  int y = CaptionHeight;
  bool first = true;
  for (int position = 0; position < tableCount(); ++position) {
    Tabdefinition& above = *tableAt(position);
    if (&above == &tab) break;
    if (above.Anzeige == A_Tabelle) {
      if (above.Rows > 0) {
        const int dataRows = above.Rows - above.FixedRows;
        if (p != 0 && p >= dataRows) {
          p -= dataRows;
        } else {
          // From here the heights are added up in the order Paint() draws them: new-record line,
          // title rows, new-record line, then the data rows left by p.
          if (above.FixedRows == 0 && NewRowLine) y += NewLineHeight;
          for (int r = 0; r < above.FixedRows; ++r)
            if (const RowDef* def = GetZeile(r, &above)) y += def->Height;
          if (above.FixedRows > 0 && first && NewRowLine) y += NewLineHeight;
          for (int r = above.FixedRows + p; r < above.Rows && y <= clientHeight; ++r)
            if (const RowDef* def = GetZeile(r, &above)) y += def->Height;
          p = 0;
        }
      }
    } else {
      // In these formats p is taken off the height directly: p 30 with RowsHeight 200 adds 170 to
      // y and leaves 0, while p 250 adds nothing of that height and leaves 50 for the next table.
      const int hidden = std::min(p, above.RowsHeight);
      y += above.RowsHeight + (above.Anzeige == A_Icon ? 5 : 0) - hidden;
      p -= hidden;
    }
    if (p == 0 && y > CaptionHeight) {
      y += kTableGap;
      first = false;
    }
    // The table starts below the client area. band keeps the state the caller gave it, so that
    // state must mean "not shown".
    if (y > clientHeight) return false;
  }
  if (tab.FixedRows == 0 && NewRowLine) y += NewLineHeight;
  for (int r = 0; r < tab.FixedRows && r < tab.Rows; ++r) {
    const RowDef* def = GetZeile(r, &tab);
    if (def == nullptr) return false;
    if (r == row) {
      band.top = y;
      band.bottom = y + def->Height;
      band.shown = y <= clientHeight;
      return band.shown;
    }
    y += def->Height;
  }
  if (tab.FixedRows > 0 && first && NewRowLine) y += NewLineHeight;
  const int start = tab.FixedRows + t;
  // start - 1 stands for "no data row fits"; keepSelectionVisible() tests for it.
  band.lastFit = start - 1;
  if (row < start) {
    band.before = true;
    return false;
  }
  // A row cut off by the bottom edge counts as shown but not as fitting. With a client height of
  // 100 and rows of 20 starting at y 30, the third ends at 90 and is lastFit; the fourth begins at
  // 90, ends at 110 and is merely shown.
  for (int r = start; r < tab.Rows && y <= clientHeight; ++r) {
    const RowDef* def = GetZeile(r, &tab);
    if (def == nullptr) return false;
    if (y + def->Height <= clientHeight) band.lastFit = r;
    if (r == row) {
      band.top = y;
      band.bottom = y + def->Height;
      band.shown = true;
      return true;
    }
    y += def->Height;
  }
  return false;
}

// Scrolls instead of drawing when the selected row lies outside the rows
// that fit; true when it did. `above` brings back a row of a table without
// title rows scrolled away above too, which a mere repaint leaves there.
bool TIconTab::keepSelectionVisible(Tabdefinition& tab, int row, int t, const RowBand& band, bool above) {
  // Scrolling follows the selected data row of the clicked table; other rows and the title rows,
  // which do not scroll, never trigger it.
  if (row != tab.SelRow || row < tab.FixedRows || &tab != ClickTab) return false;
  const int start = tab.FixedRows + t;
  int delta = 0;
  if (band.before) {
    if (tab.FixedRows == 0 && !above) return false;
    // Negative: row 5 with start 8 gives -3, which makes the row the first one shown.
    delta = row - start;
  } else if (!band.shown || row > band.lastFit) {
    // Scrolls just far enough to make the row the last that fits: row 20 with lastFit 14 gives 6.
    // If no row fits at all, the row goes to the top instead.
    delta = band.lastFit >= start ? row - band.lastFit : row - start;
  }
  // VScrollMax may be negative, and std::clamp needs a lower bound that is not above the upper
  // one.
  const int target = std::clamp(VScrollPos + delta, 0, std::max(0, VScrollMax));
  // At the end of the scroll range nothing can move, so the caller goes on and draws the row where
  // it is.
  if (target == VScrollPos) return false;
  VScrollPos = target;
  {
    // Without the blocker setValue() would emit valueChanged and run the scroll bar's handlers for
    // a position that is already set.
    const QSignalBlocker block(m_vBar);
    m_vBar->setValue(VScrollPos);
  }
  if (EditorOpen && Editor) Editor->placeCaret();
  invalidate();
  return true;
}

// ---------------------------------------------------------------- one row

void TIconTab::DrawRow(int row, RowDef* def, const DeviceRect* rect, Tabdefinition* table) {
  // A null table means CurTab and a null def is looked up. A null rect means a single redraw: the
  // row then finds its own band and copies itself to the screen at the end.
  Tabdefinition* tab = table != nullptr ? table : CurTab;
  if (tab == nullptr || Updating || row < 0 || row >= tab->Rows) return;
  if (def == nullptr) def = GetZeile(row, tab);
  if (def == nullptr) return;
  if (tab->Anzeige == A_Icon) {
    drawIconItem(*tab, row, *def, rect);
    return;
  }
  if (tab->Anzeige == A_IconList) {
    drawIconListRow(*tab, row, *def, rect);
    return;
  }
  if (tab->Anzeige != A_Tabelle) return;
  const int t = firstShownData(*tab);
  RowBand band;
  const bool located = rect == nullptr;
  if (located) {
    findBand(*tab, row, t, band);
    // Either the table was scrolled and a full repaint is requested, or the row is out of sight;
    // both leave nothing to draw here.
    if (keepSelectionVisible(*tab, row, t, band) || !band.shown) return;
    // A full repaint is on its way and will draw the row.
    if (m_dirty && m_active == nullptr) return;
  } else {
    band.top = rect->top;
    band.bottom = rect->bottom;
  }
  Canvas& c = cv();
  c.font().assign(font());
  // Measured again for each row because cells with a larger or smaller font overwrite the shared
  // TextLineHeight, which centres the texts of the following cells.
  TextLineHeight = c.textHeight("A");
  if (def->DatenCols != 0 && row >= tab->FixedRows) {
    // Must come before the cells are drawn, since it can set NeedsLayout. The band was worked out
    // before this call, so in that case the row is dropped and a full repaint requested.
    GetDaten(row, tab);
    if (NeedsLayout) {
      invalidate();
      return;
    }
  }
  drawCells(*tab, row, *def, band.top, band.bottom, t, located);
  c.font().setStyle(0);
  if (located) {
    if (band.top < CaptionHeight && CaptionHeight != 0) PaintTitel();
    // One pixel more above and below, because a cell's border lines lie on the edges it shares
    // with the neighbouring rows.
    flushClient(DeviceRect{0, std::max(0, band.top - 1), ClientWidth(), band.bottom + 1});
  }
}

// Walks the columns from left to right and stops at the first one that crosses the right edge.
// Fixed columns are drawn first and stay in place; the scrolled ones after them are left out.
void TIconTab::drawCells(Tabdefinition& tab, int row, RowDef& def, int top, int bottom, int t, bool located) {
  Canvas& c = cv();
  const int clientWidth = ClientWidth();
  const bool chart = tab.GrafikMode;
  const bool spanning = (def.Art & kRowArtSpanningTitle) != 0;
  int band = def.Height;
  // band is the height in which a one-line text is centred. A chart row 60 high with 4 lines gives
  // 30, so the text sits in the upper half, level with the first two lines.
  if (chart && row >= tab.FixedRows && tab.Chart.LinesPerRow >= 3) band = 2 * (def.Height / tab.Chart.LinesPerRow);
  // As an unsigned number a negative EditCol becomes huge and sets no limit, while an EditCol of 3
  // ends the row after columns 0 to 2.
  const unsigned editLimit = static_cast<unsigned>(def.EditCol);
  int col = tab.FixedCols == 0 ? HScrollPos : 0;
  int x = 0;
  int lastRight = 0;
  while (col < tab.VisibleCols && static_cast<unsigned>(col) < editLimit) {
    DeviceRect cell{x, top, x + colWidth(tab, col), bottom};
    bool last = false;
    if (spanning) {
      // A spanning title is one cell over the full width. Its left edge is moved out by the width
      // of the hidden columns, so the text scrolls along with them.
      int scrolled = 0;
      for (int k = tab.FixedCols; k < tab.FixedCols + HScrollPos; ++k) scrolled += colWidth(tab, k);
      cell = DeviceRect{-scrolled, top, clientWidth - 1, bottom};
      col = 0;
      last = true;
    } else if (cell.right > clientWidth) {
      last = true;
    } else if (col == tab.VisibleCols - 1 && editLimit > static_cast<unsigned>(tab.VisibleCols) &&
               cell.right < clientWidth - 1) {
      // Widens the last column to fill the rest of the client width, unless EditCol ends the row
      // at or before the last column.
      cell.right = clientWidth - 1;
    }
    drawCell(tab, row, def, col, cell, band, t, located);
    lastRight = cell.right;
    x = cell.right;
    if (last) break;
    ++col;
    // With one fixed column and HScrollPos 2 the columns drawn are 0, 3, 4 and so on.
    if (col == tab.FixedCols && tab.FixedCols > 0) col += HScrollPos;
  }
  // The dotted frame marks the selected row where the full highlight does not: row selection off,
  // no focus, or an open editor.
  if (row == tab.SelRow && (!RowSelected || !m_focused || EditorOpen)) {
    c.drawFocusRect(DeviceRect{HScrollPos != 0 ? 0 : 1, top + 1, lastRight, bottom});
  }
}

// Background and text colour of a cell: fixed and grey cells, then the
// selected row, then the normal look; a per-cell colour colours the text.
TIconTab::CellLook TIconTab::cellLook(const Tabdefinition& tab, int row, const RowDef& def, int col) const {
  const bool fixedCell = row < tab.FixedRows || col < tab.FixedCols;
  const bool grey = def.Art == kRowArtGreyHeading ||
                    (col < static_cast<int>(tab.ColDefs.size()) && tab.ColDefs[static_cast<std::size_t>(col)].Art == 2);
  CellLook look{m_color, def.Color};
  if (fixedCell || grey) {
    // Fixed cells take SearchTitleColor, so changing that one colour recolours the titles. It wins
    // over grey when both apply.
    look.background = fixedCell ? SearchTitleColor : clBtnFace;
  } else if (row == tab.SelRow && RowSelected) {
    if (m_focused && &tab == ClickTab) {
      if (EditorOpen && EditorTab == &tab) {
        look.background = clWhite;
      } else {
        // A row with its own colour uses it as the selection background under white text; colour 0
        // means none and falls back to the system highlight.
        look.background = def.Color == 0 ? clHighlight : def.Color;
        look.text = clWhite;
        // The current column is paler than the rest of the selected row, which shows where the
        // cursor stands.
        if (col == CurCol) look.background = lightenHalf(look.background);
      }
    } else {
      look.background = kInactiveSelection;
    }
  }
  if (&tab == CurTab) {
    const std::vector<TColor>& colours = cellColors();
    // These colours are stored with VisibleCols entries per row, unlike Cells with RealCols: with
    // 4 visible columns, row 2 column 1 is entry 9. They belong to CurTab and override even the
    // white text of a selection.
    const std::size_t index = static_cast<std::size_t>(col) +
                              static_cast<std::size_t>(row) * static_cast<std::size_t>(std::max(0, tab.VisibleCols));
    if (!colours.empty() && index < colours.size()) look.text = colours[index];
  }
  return look;
}

void TIconTab::drawCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell, int band, int t,
                        bool located) {
  if (tab.GrafikMode && tab.Chart.Transposed) {
    drawTransposedCell(tab, row, def, col, cell);
    return;
  }
  Canvas& c = cv();
  const bool chart = tab.GrafikMode;
  const bool dataRow = row >= tab.FixedRows;
  if (dataRow && row == tab.SelRow && RowSelected && EditorOpen && Editor && EditorTab == &tab && col == EditorCol &&
      Editor->editTab() == &tab) {
    // The editor draws its own cell.
    DeviceRect rect = cell;
    // The editor gets no more than the visible part of the cell; the lower bound keeps the width
    // from going negative.
    rect.right = std::max(rect.left, std::min(rect.right, ClientWidth()));
    Editor->setCellRect(rect);
    Editor->Draw_Input(true);
    return;
  }
  const CellLook look = cellLook(tab, row, def, col);
  const TColor background = look.background;
  TColor text = look.text;
  // Fill and grid; the neighbours share their border lines.
  if (def.Art != kRowArtSpanningTitle) {
    c.pen().setColor(clGray);
    c.brush().setStyle(BrushStyle::Solid);
    c.brush().setColor(background);
    // A cell from 0 to 80 is drawn up to 81 while the next begins at 80, so both put their border
    // on the same line. A single redraw therefore touches the lines of the neighbours.
    c.rectangle(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
  }
  c.pen().setColor(m_color);
  // Group borders: a cell that repeats the one above loses the line between them.
  if (Group && (!chart || col == 0) && col >= tab.FixedCols) {
    // Drawing in the background colour wipes out the grid line. With GroupLevel 2 this affects
    // columns 0 and 1. The first shown data row keeps its line, since the row it repeats is
    // scrolled out of sight.
    if (col < def.GroupLevel && row != tab.FixedRows + t) {
      c.moveTo(cell.left + 1, cell.top);
      c.lineTo(cell.right, cell.top);
    }
    // Needed for a single redraw alone: the fill above has just drawn the lower line again. In a
    // full pass the next row removes it as its own upper line.
    const RowDef* next = located ? GetZeile(row + 1, &tab) : nullptr;
    if (next != nullptr && next->GroupLevel > col) {
      c.moveTo(cell.left + 1, cell.bottom);
      c.lineTo(cell.right, cell.bottom);
    }
  }
  // Sort and search marks in the last title row.
  int inset = kTextInset;
  if (row == tab.FixedRows - 1 && def.Art == 0) {
    const int glyphY = cell.top + (def.Height - kTableGlyphHeight) / 2;
    // A chart shows table column 0 in display column 0 and ChartCol in display column 2. Sorting
    // by another column gives -1, which matches no cell, so no mark appears.
    const int sortShown = chart ? (SortCol == 0 ? 0 : SortCol == tab.Chart.ChartCol ? 2 : -1) : SortCol;
    if (Sortierung && col == sortShown) {
      drawTableGlyph(c, SortDown ? TableGlyph::SortDescending : TableGlyph::SortAscending, cell.left + kTextInset,
                     glyphY);
      inset += kTableGlyphTextShift;
      // The sort mark takes the place of the search mark, so a column that is both shows the
      // search by its text colour.
      if (col == SearchCol) text = clPurple;
    } else if (!chart && col == SearchCol && m_search != nullptr) {
      drawTableGlyph(c, TableGlyph::SearchColumn, cell.left + kTextInset, glyphY);
      inset += kTableGlyphTextShift;
    }
  }
  c.font().setColor(text == 0 ? clBlack : text);
  if (chart && dataRow && col >= 1) {
    drawChartCell(tab, row, def, col, cell, band);
  } else {
    std::string shown = cellText(tab, row, chart && col == 2 ? tab.Chart.ChartCol : col);
    if (def.Art & kRowArtSpanningTitle) shown = cellText(tab, row, 0);
    // The prefix goes in before the test for empty cells, so the placeholder below appears in this
    // column only if the prefix is empty as well.
    if (dataRow && col == tab.FixedCols && def.Art == 0) shown = Zusatztext + shown;
    if (KeineAngaben && dataRow && def.Art == 0 && shown.empty()) shown = kKeineAngaben;
    // Comes after the placeholder on purpose: a repeated group value must stay blank and not read
    // as missing. The first shown row keeps its text for the same reason as its line.
    if (Group && dataRow && col >= tab.FixedCols && col < def.GroupLevel && row != tab.FixedRows + t) shown.clear();
    c.font().setStyle(0);
    if (def.Art & kRowArtSpanningTitle) {
      c.font().setSize(16);
      c.font().setStyle(kFontBold);
      TextLineHeight = c.textHeight("A");
    } else if (chart && dataRow && col == 0) {
      c.font().setStyle(kFontBold);
      if (tab.Chart.LinesPerRow >= 2) c.font().setSize(16);
    }
    drawCellText(tab, def, cell, inset, band, shown);
    // Called after the text, so the handler draws on top. It runs for blank cells too and receives
    // the text as shown, with prefix, placeholder and blanking applied.
    if (OnUserDraw) {
      c.brush().setStyle(BrushStyle::Clear);
      OnUserDraw(*this, row, col, c, cell, shown, tab.Anzeige, def.Art, tab.Number);
    }
  }
  c.brush().setStyle(BrushStyle::Solid);
  // Undoes the sizes and styles set above, so they do not carry over into the next cell.
  c.font().assign(font());
  if ((row < tab.FixedRows && def.Art == 0) || col < tab.FixedCols) {
    // A title cell looks pressed while it is the clicked one; a fixed column cell also while its
    // row is selected.
    const bool pressed = &tab == ClickTab && ((ClickRow == row && CurCol == col) || row == tab.SelRow);
    drawFrame3D(DeviceRect{cell.left + 1, cell.top + 1, cell.right, cell.bottom}, pressed);
  }
}

void TIconTab::drawCellText(Tabdefinition& /*tab*/, const RowDef& def, const DeviceRect& cell, int inset, int band,
                            const std::string& text) {
  Canvas& c = cv();
  // Set before the test for empty text, so callers find a clear brush afterwards in either case.
  c.brush().setStyle(BrushStyle::Clear);
  if (text.empty()) return;
  if (def.Lines >= 2) {
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t line = 0; line < lines.size(); ++line) {
      // The first line is centred in a row of default height and the others follow below. With
      // DefaultRowHeight 20 and TextLineHeight 14 the lines start 3, 17 and 31 pixels below the
      // top.
      const int y = cell.top + static_cast<int>(line) * TextLineHeight + DefaultRowHeight / 2 - TextLineHeight / 2;
      c.textRect(cell, cell.left + inset, y, lines[line]);
    }
    return;
  }
  c.textRect(cell, cell.left + inset, cell.top + band / 2 - TextLineHeight / 2, text);
}

// The two-pixel 3-D edge: light over dark (raised) or the reverse (pressed).
void TIconTab::drawFrame3D(const DeviceRect& rect, bool pressed) {
  Canvas& c = cv();
  const TColor topLeft = pressed ? cl3DDkShadow : cl3DLight;
  const TColor bottomRight = pressed ? cl3DLight : cl3DDkShadow;
  // The lines run through the pixels themselves, so right and bottom move in by one to stay inside
  // the cell.
  DeviceRect ring{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  for (int width = 0; width < 2; ++width) {
    const DevicePoint upper[3] = {{ring.left, ring.bottom}, {ring.left, ring.top}, {ring.right, ring.top}};
    const DevicePoint lower[3] = {{ring.right, ring.top}, {ring.right, ring.bottom}, {ring.left - 1, ring.bottom}};
    c.pen().setColor(topLeft);
    c.polyline(upper);
    c.pen().setColor(bottomRight);
    // Drawn second, so the lower right colour takes the two corners that both lines share.
    c.polyline(lower);
    ring = DeviceRect{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
  }
}

// ---------------------------------------------------------------- chart rows

void TIconTab::drawChartCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell, int band) {
  Canvas& c = cv();
  const ChartState& chart = tab.Chart;
  // When several values share a cell, each is preceded by its column title from row 0, as in
  // "title: value"; a single value stands alone.
  auto valueLine = [&](int column, bool group) {
    return group ? cellText(tab, 0, column) + ": " + cellText(tab, row, column) : cellText(tab, row, column);
  };
  if (col == 2) {
    c.font().setSize(8);
    c.font().setStyle(kFontBold);
    TextLineHeight = c.textHeight("A");
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) +
                              static_cast<std::size_t>(std::max(0, chart.ChartCol));
    const int value = index < chart.Values.size() ? chart.Values[index] : 0;
    // ChartScale is the value per pixel; a scale that is not positive is replaced by 1 to avoid
    // dividing by zero. A value of 300 at scale 2.5 gives a bar of 120 pixels.
    const double scale = chart.ChartScale > 0.0 ? chart.ChartScale : 1.0;
    const int length = static_cast<int>(std::lround(value / scale));
    c.pen().setColor(clSilver);
    c.brush().setStyle(BrushStyle::Solid);
    c.brush().setColor(clSilver);
    c.fillRect(DeviceRect{cell.left + 2, cell.top + 3, cell.left + 2 + length, cell.bottom - 3});
    c.pen().setColor(clBlack);
    c.brush().setStyle(BrushStyle::Clear);
    // The outline spans the whole column and so shows the full range next to the filled part. It
    // follows the fill, which would otherwise cover it.
    c.rectangle(cell.left + 2, cell.top + 3, cell.left + colWidth(tab, 2) - 3, cell.bottom - 3);
    c.textRect(cell, cell.left + 5, cell.top + def.Height / 2 - TextLineHeight / 2, cellText(tab, row, chart.ChartCol));
    return;
  }
  const bool labels = col == 1;
  // Labels are the table columns between 0 and ChartCol, values those after it: with ChartCol 3
  // the labels are columns 1 and 2 and the values start at column 4.
  const int count = labels ? chart.ChartCol - 1 : chart.ValueLines;
  const int firstColumn = labels ? 1 : chart.ChartCol + 1;
  if (chart.LinesPerRow >= 2) {
    c.font().setSize(8);
    c.font().setStyle(kFontBold);
    TextLineHeight = c.textHeight("A");
    c.brush().setStyle(BrushStyle::Clear);
    const std::vector<int>& offsets = labels ? chart.LabelOffsets : chart.ValueOffsets;
    for (int k = 0; k < count; ++k) {
      const int offset = k < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(k)] : 0;
      c.textRect(cell, cell.left + 2 + offset, cell.top + 3 + k * TextLineHeight,
                 valueLine(firstColumn + k, count > 1));
    }
    return;
  }
  // One value: drawn as an ordinary cell.
  const bool single = labels ? chart.ChartCol == 2 : chart.ValueLines == 1;
  const std::string shown = single ? cellText(tab, row, firstColumn) : std::string();
  c.font().setStyle(0);
  drawCellText(tab, def, cell, kTextInset, band, shown);
  if (OnUserDraw) OnUserDraw(*this, row, col, c, cell, shown, tab.Anzeige, def.Art, tab.Number);
}

// The transposed chart: row 1 holds one 3-D bar per data column, row 2 the
// bar labels; all text black.
void TIconTab::drawTransposedCell(Tabdefinition& tab, int row, RowDef& def, int col, const DeviceRect& cell) {
  Canvas& c = cv();
  const bool fixedLook = row == 0 || (col == 0 && row <= 2);
  c.pen().setColor(clGray);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(fixedLook ? SearchTitleColor : m_color);
  c.rectangle(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
  c.font().setColor(clBlack);
  c.brush().setStyle(BrushStyle::Clear);
  // Table column 0 holds the names, so the remaining columns each give one bar.
  const int bars = std::max(0, tab.TableCols - 1);
  // Display column col shows table row col; bar k its value of column ChartCol + k.
  if (col == 0 || row == 0 || bars == 0) {
    c.font().setStyle(row == 0 ? kFontBold : 0);
    // Rows and columns change places: the title row shows the name from column 0 of table row col.
    // The other cells that reach this branch are left blank.
    drawCellText(tab, def, cell, kTextInset, def.Height, row == 0 ? cellText(tab, col, 0) : std::string());
    c.font().setStyle(0);
    return;
  }
  drawBars(tab, row, def, col, cell, bars);
}

// The bars of display column col (table row col) in the bar row and their
// titles in the label row.
void TIconTab::drawBars(Tabdefinition& tab, int row, const RowDef& def, int col, const DeviceRect& cell, int bars) {
  Canvas& c = cv();
  const ChartState& chart = tab.Chart;
  // Each bar has a front 2w wide, and one more w is kept for the depth of the last. A cell 74 wide
  // with 3 bars gives w 10: the bars start at 2, 22 and 42, and the last side ends at 72.
  const int w = (cell.right - cell.left - 4) / (2 * bars + 1);
  const double scale = chart.ChartScale > 0.0 ? chart.ChartScale : 1.0;
  const int labelWidth = chart.LabelOffsets.empty() ? 0 : chart.LabelOffsets[0];
  const int valueWidth = chart.ValueOffsets.empty() ? 0 : chart.ValueOffsets[0];
  // All text of the transposed chart is black.
  Font bold(font());
  bold.setStyle(kFontBold);
  bold.setColor(clBlack);
  Font turned(bold);
  // The angle is in tenths of a degree, so this text runs upwards.
  turned.setEscapement(900);
  TColor colour = def.Color == 0 ? kDefaultBarColor : def.Color;
  for (int k = 0; k < bars; ++k) {
    const int x0 = cell.left + 2 + 2 * k * w;
    const int column = std::max(0, chart.ChartCol) + k;
    const std::string title = cellText(tab, 0, column);
    if (row == 1) {
      const std::size_t index =
          static_cast<std::size_t>(col) * static_cast<std::size_t>(tab.RealCols) + static_cast<std::size_t>(column);
      const bool hasValue = index < chart.Values.size();
      const int value = hasValue ? chart.Values[index] : 0;
      // Upper edge of the front: with the cell bottom at 200, value 150 and scale 2 it is 200 - 75
      // - 3 = 122.
      const int yt = hasValue ? cell.bottom - static_cast<int>(std::lround(value / scale)) - 3 : cell.bottom;
      c.pen().setColor(colour);
      c.brush().setStyle(BrushStyle::Solid);
      c.brush().setColor(colour);
      // The depth is a shift by w to the right and w up, used for the top face here and the side
      // face below.
      const DevicePoint topFace[4] = {{x0 + 2 * w, yt}, {x0 + 3 * w, yt - w}, {x0 + w, yt - w}, {x0, yt}};
      c.polygon(topFace);
      // A value of 0 puts yt exactly at bottom - 3, so just the flat top face is drawn and front
      // and side are left out.
      if (yt < cell.bottom - 3) {
        c.brush().setColor(darkenThird(colour));
        const DevicePoint side[4] = {
            {x0 + 2 * w, yt}, {x0 + 3 * w, yt - w}, {x0 + 3 * w, cell.bottom - w - 3}, {x0 + 2 * w, cell.bottom - 3}};
        c.polygon(side);
        c.brush().setColor(lightenThird(colour));
        const DevicePoint front[4] = {{x0 + 2 * w, yt}, {x0, yt}, {x0, cell.bottom - 3}, {x0 + 2 * w, cell.bottom - 3}};
        c.polygon(front);
      }
      // Changes the colour for the next bar; the faces of this one are already drawn.
      colour = lightenThird(colour);
      c.brush().setStyle(BrushStyle::Clear);
      const std::string valueText = cellText(tab, col, column);
      // If the widest value does not fit across the cell, title and value run upwards as one line.
      // Otherwise they are stacked above the bar, the title on top. A single bar needs no title,
      // hence the test for more than two columns.
      if (cell.right - cell.left < valueWidth) {
        c.font().assign(turned);
        const std::string label = (tab.TableCols > 2 ? title + ": " : std::string()) + valueText;
        c.textOut(x0, yt - w - 2, label);
      } else {
        c.font().assign(bold);
        c.textOut(x0, yt - TextLineHeight - w, valueText);
        if (tab.TableCols > 2) c.textOut(x0, yt - 2 * TextLineHeight - w, title);
      }
    } else if (row == 2) {
      // A label row exactly as high as labelWidth is taken as the sign for upright labels; with
      // another height they are written level and centred.
      if (cell.bottom - cell.top == labelWidth) {
        c.font().assign(turned);
        c.textOut(x0, cell.bottom - 2, title);
      } else {
        c.font().assign(bold);
        c.textOut(x0, cell.top + (cell.bottom - cell.top) / 2 - TextLineHeight / 2, title);
      }
    }
  }
  c.font().assign(font());
}

// ---------------------------------------------------------------- selection, caption, new-record line

void TIconTab::selectionMoved(Tabdefinition& table, int previous, int row) {
  if (Updating || !NewRowLine || table.Anzeige != A_Tabelle) return;
  // The line shows whether a row is selected: redraw it when that changed.
  if (previous >= 0 && row >= 0) return;
  if (m_dirty && m_active == nullptr) return;
  // The line sits directly below the title rows, so their heights give its place without a search.
  int y = CaptionHeight;
  for (int r = 0; r < table.FixedRows; ++r)
    if (const RowDef* def = GetZeile(r, &table)) y += def->Height;
  PaintMitNeu(y);
  flushClient(DeviceRect{0, y, ClientWidth(), y + NewLineHeight + 1});
}

void TIconTab::PaintTitel() {
  Canvas& c = cv();
  const Font saved = c.font();
  const DeviceRect strip{0, 0, ClientWidth(), CaptionHeight};
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(m_titelColor);
  c.fillRect(strip);
  // A black strip gets white text, any other colour black text.
  c.font().setColor(m_titelColor == 0 ? clWhite : clBlack);
  c.font().setSize(10);
  c.font().setStyle(saved.style() | kFontBold);
  c.brush().setStyle(BrushStyle::Clear);
  c.textRect(strip, 4, 2, m_caption);
  c.brush().setStyle(BrushStyle::Solid);
  c.pen().setWidth(1);
  c.pen().setColor(cl3DDkShadow);
  // A dark line at the very bottom and a light one above it set the strip off from the table
  // below.
  c.moveTo(0, CaptionHeight - 1);
  c.lineTo(strip.right, CaptionHeight - 1);
  c.pen().setColor(cl3DLight);
  c.moveTo(0, CaptionHeight - 2);
  c.lineTo(strip.right, CaptionHeight - 2);
  c.font() = saved;
  // Inside a paint pass the whole image is copied later, but a caption painted alone must reach
  // the screen itself.
  if (m_active == nullptr) flushClient(strip);
}

void TIconTab::PaintMitNeu(int y) {
  Canvas& c = cv();
  DeviceRect line{0, y, ClientWidth(), y + NewLineHeight};
  // If more columns can be scrolled in on a side, the border there is pushed one pixel out of the
  // client area, so the line looks as if it goes on.
  if (HScrollMax != 0 && HScrollPos != HScrollMax) line.right += 1;
  if (HScrollPos > 0) line.left -= 1;
  // Follows the selection of CurTab, whichever table the line is drawn in.
  const bool noSelection = CurTab == nullptr || CurTab->SelRow < 0;
  TColor background = m_color;
  TColor text = kNewLineText;
  if (noSelection) {
    // Focused without a selection the line takes the highlight colour.
    background = m_focused ? clHighlight : kNewLineBackground;
    if (m_focused) text = clWhite;
  }
  const Font saved = c.font();
  c.pen().setColor(clGray);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(background);
  c.rectangle(line);
  c.brush().setStyle(BrushStyle::Clear);
  c.font().assign(font());
  // One and a half times the normal size, in whole numbers: 10 becomes 15.
  c.font().setSize(font().size() * 3 / 2);
  c.font().setStyle(kFontBold);
  c.font().setColor(text);
  c.textOut(2, y, NeueZeileText());
  c.brush().setStyle(BrushStyle::Solid);
  // Puts the font back for the rows drawn after the line. Copying to the screen is left to the
  // caller, as selectionMoved() does it.
  c.font() = saved;
}

}  // namespace kd
