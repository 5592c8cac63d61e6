// The cell editor drawn inside the selected row: background and frame, the
// shown part of every line with the selection, the red arrows for text
// beyond the cell's edges, the lines between text lines, the cell growing
// with its lines and the drop-down button of a list cell. Drawn on the
// control's canvas in client pixels.
#include <algorithm>
#include <array>

#include "controls/table/icon_tab.h"
#include "controls/table/input_fenster.h"

namespace kd {
namespace {

constexpr int kListButton = 12;
constexpr int kArrowHalf = 3;  // half the height of a scroll arrow

}  // namespace

void InputFenster::Draw_Input(bool frame) {
  if (EditTab == nullptr) return;
  Canvas& c = m_control.cv();
  const bool focused = m_control.focused();
  const TColor background = !focused ? clHighlight : choiceTableKind() ? clInfoBk : clWhite;
  if (frame) {
    c.pen().setColor(clGray);
    c.brush().setStyle(BrushStyle::Solid);
    c.brush().setColor(background);
    c.rectangle(CellRect);
    c.brush().setStyle(BrushStyle::Clear);
    c.rectangle(DeviceRect{CellRect.left + 2, CellRect.top + 2, CellRect.right - 1, CellRect.bottom - 1});
  }
  // A text of more lines than drawn last time makes the cell taller.
  if (Text.lineCount() > 1 && Text.lineCount() > LineCount) {
    LineCount = Text.lineCount();
    CellRect.bottom = CellRect.top + LineCount * charHeight() + 8;
    Draw_Input(frame);
    return;
  }
  LineCount = std::max(LineCount, Text.lineCount());
  if (static_cast<int>(Shown.size()) != Text.lineCount()) scrollText(availableWidth());
  drawLines();
  if (m_art == InputList) drawDropButton();
  Drawn = true;
  m_control.flushClient(CellRect);
  if (m_control.EditorOpen && m_art != InputList) CaretShown = true;
  placeCaretBar();
}

void InputFenster::drawLines() {
  Canvas& c = m_control.cv();
  const bool focused = m_control.focused();
  const TColor background = !focused ? clHighlight : choiceTableKind() ? clInfoBk : clWhite;
  c.font().assign(m_control.TableModel::font());
  const int height = charHeight();
  const int selStart = Text.SelLen > 0 ? Text.SelStart : 0;
  const int selEnd = Text.SelLen > 0 ? Text.SelStart + Text.SelLen : 0;
  // The client width leaves out a shown scroll bar already.
  const int rightEdge =
      std::min(CellRect.right - 3 - (m_art == InputList ? kListButton : 0), m_control.ClientWidth() - 3);
  for (int line = 0; line < Text.lineCount(); ++line) {
    const int y = lineTop(line);
    if (line > 0) {
      c.pen().setColor(clGray);
      c.moveTo(CellRect.left + 3, y);
      c.lineTo(CellRect.right - 2, y);
    }
    const std::string& text = Text.line(line);
    const int first = std::min(FirstChar, static_cast<int>(text.size()));
    const int count = line < static_cast<int>(Shown.size()) ? Shown[static_cast<std::size_t>(line)] : 0;
    const int lineStart = Text.flatPos(line, 0);
    int x = textLeft();
    // Runs of selected and unselected characters.
    int column = first;
    while (column < first + count) {
      const bool selected = lineStart + column >= selStart && lineStart + column < selEnd;
      int end = column;
      while (end < first + count && (lineStart + end >= selStart && lineStart + end < selEnd) == selected) ++end;
      const std::string_view run =
          std::string_view(text).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(end - column));
      const int width = measure(run);
      if (selected) {
        c.brush().setStyle(BrushStyle::Solid);
        c.brush().setColor(clHighlight);
        c.fillRect(DeviceRect{x, y, x + width, y + height});
      }
      c.brush().setStyle(BrushStyle::Clear);
      c.font().setColor(selected || !focused ? clWhite : clBlack);
      c.textOut(x, y, run);
      x += width;
      column = end;
    }
    if (first + count < static_cast<int>(text.size())) drawArrow(rightEdge, y + height / 2, true);
    if (FirstChar > 0) drawArrow(CellRect.left + 2, y + height / 2, false);
  }
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(background);
}

// A small red triangle pointing right or left, its point at x.
void InputFenster::drawArrow(int x, int y, bool right) {
  Canvas& c = m_control.cv();
  const int back = right ? x - kArrowHalf : x + kArrowHalf;
  const std::array<DevicePoint, 3> points{DevicePoint{x, y}, DevicePoint{back, y - kArrowHalf},
                                          DevicePoint{back, y + kArrowHalf}};
  c.pen().setColor(clRed);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(clRed);
  c.polygon(points);
}

// The list cell's button: a box with a black triangle, 12 pixels wide or
// what the cell leaves.
void InputFenster::drawDropButton() {
  Canvas& c = m_control.cv();
  const int width = std::min(kListButton, CellRect.right - CellRect.left);
  if (width < 4) return;
  const DeviceRect box{CellRect.right - width, CellRect.top + 1, CellRect.right, CellRect.bottom};
  c.pen().setColor(clGray);
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(clBtnFace);
  c.rectangle(box);
  const int middle = (box.left + box.right) / 2;
  const int y = (box.top + box.bottom) / 2 - 1;
  const int half = std::max(1, (width - 6) / 2);
  const std::array<DevicePoint, 3> points{DevicePoint{middle - half, y}, DevicePoint{middle + half, y},
                                          DevicePoint{middle, y + half}};
  c.pen().setColor(clBlack);
  c.brush().setColor(clBlack);
  c.polygon(points);
}

}  // namespace kd
