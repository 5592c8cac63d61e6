// The cell editor's drop-down list: the class-wide pop-up list window
// filled with the choice source's texts, placed under (or above) the cell
// against the screen's available area, shown without taking the activation
// while the control keeps the focus and holds the mouse; hovering, stepping
// and taking the current item.
#include <QListWidget>

#include "controls/table/icon_tab.h"
#include "controls/table/input_fenster.h"
#include "platform/qt/qt_text.h"

namespace kd {

// An item's position is not its row in the source. Table rows start at StdFixedRows, so with 2
// fixed rows item 0 is row 2; a string table skips row 0, so item 0 is row 1. A source that is
// gone gives an empty list.
std::vector<std::string> InputFenster::choiceTexts() const {
  std::vector<std::string> texts;
  switch (m_art) {
    case InputList:
      if (ChoiceStrings != nullptr) texts = ChoiceStrings->lines();
      break;
    case InputChoiceTable:
      if (!ChoiceTable.isNull()) {
        TIconTab& source = *ChoiceTable;
        if (Tabdefinition* table = source.GetTabelle(-1, false))
          for (int row = source.StdFixedRows; row < table->Rows; ++row)
            texts.push_back(source.cellText(*table, row, ChoiceCol));
      }
      break;
    case InputStringTable:
      if (ChoiceStringTab != nullptr)
        for (int row = 1; row < ChoiceStringTab->RowCount(); ++row)
          texts.push_back(ChoiceStringTab->GetCell(static_cast<unsigned>(row), static_cast<unsigned>(ChoiceCol)));
      break;
    default:
      break;
  }
  return texts;
}

// The window is shared by all editors, so m_listBuilt alone proves nothing: another control may
// have taken the window since. True from Draw_Liste on, even while the list is still hidden.
bool InputFenster::listOpen() const {
  return m_listBuilt && s_block.list != nullptr && s_block.owner == &m_control;
}

bool InputFenster::listVisible() const {
  return listOpen() && s_block.list->isVisible();
}

const QWidget* InputFenster::listWindow() const {
  return listOpen() ? s_block.list.data() : nullptr;
}

// Fills and places the window but leaves it hidden; showList makes it visible and does nothing
// unless this ran first.
void InputFenster::Draw_Liste() {
  if (!hasChoiceSource() || EditTab == nullptr) return;
  const Font& controlFont = m_control.TableModel::font();
  QFont font(fromCp1252(controlFont.name()));
  // QFont rejects a pixel size of 0 or less, hence the minimum of 1.
  font.setPixelSize(std::max(1, m_control.clientCanvas().textMetrics().cp1252Extent(controlFont, "A").cy));
  QListWidget* list = s_block.ensureWindow(font, m_control);
  // Hides a list that another control still shows. Once owner changes below, that editor's
  // listOpen turns false without its own flag being touched.
  if (s_block.owner != nullptr && s_block.owner != &m_control) s_block.hide();
  list->hide();
  list->clear();
  for (const std::string& text : choiceTexts()) list->addItem(fromCp1252(text));
  // The first item that begins with the cell's text, ignoring case.
  const QString current = fromCp1252(Text.GetTextStr(EditorText::WholeText));
  // An empty text selects item 0. With the items "Berlin" and "Bern", "ber" selects 0, "bern"
  // selects 1 and "x" leaves -1, no current item.
  int selected = current.isEmpty() && list->count() > 0 ? 0 : -1;
  for (int item = 0; item < list->count() && selected < 0; ++item)
    if (list->item(item)->text().startsWith(current, Qt::CaseInsensitive)) selected = item;
  list->setCurrentRow(selected);
  constexpr int kFrame = 2;
  const QPoint bottomLeft = m_control.mapToGlobal(QPoint(CellRect.left + kFrame, CellRect.bottom + kFrame));
  const QRect area = ScreenArea.isEmpty() ? availableScreenArea(m_control) : ScreenArea;
  const QRect geometry = popupListGeometry(bottomLeft, CellRect.bottom - CellRect.top, CellRect.right - CellRect.left,
                                           list->count(), s_block.lineHeight(), area);
  list->setGeometry(geometry);
  s_block.owner = &m_control;
  m_listBuilt = true;
}

void InputFenster::showList() {
  if (!listOpen()) return;
  QListWidget* list = s_block.list;
  list->show();
  list->raise();
  if (list->currentRow() >= 0) list->scrollToItem(list->currentItem());
  // The control keeps the focus and takes every mouse message while the
  // list is open; it hit-tests the list in screen coordinates.
  m_control.grabMouse();
}

void InputFenster::closeList() {
  // Asked before the flag is cleared, because listOpen depends on it. If another control has the
  // window by now, its list stays untouched.
  const bool mine = listOpen();
  m_listBuilt = false;
  if (!mine) return;
  s_block.hide();
  s_block.owner = nullptr;
  if (QWidget::mouseGrabber() == &m_control) m_control.releaseMouse();
}

bool InputFenster::listContains(const QPoint& screen) const {
  if (!listVisible()) return false;
  const QRect frame = s_block.list->geometry();
  // Strict comparisons leave out the border pixels: with left 100 and width 50, right() is 149 and
  // x counts from 101 to 148.
  return screen.x() > frame.left() && screen.x() < frame.right() && screen.y() > frame.top() &&
         screen.y() < frame.bottom();
}

void InputFenster::hoverList(const QPoint& screen) {
  if (!listContains(screen)) return;
  QListWidget* list = s_block.list;
  const QPoint inside = list->viewport()->mapFromGlobal(screen);
  // The row is -1 where no item lies, and the current item then stays.
  const int item = list->indexAt(inside).row();
  if (item >= 0 && item != list->currentRow()) list->setCurrentRow(item);
}

// A step of 1 moves forward and 255 (a char of -1, whether char is signed or not) moves back, both
// ignoring index; any other step goes to index itself.
void InputFenster::SetListIndex(int index, char step) {
  if (!listOpen()) return;
  QListWidget* list = s_block.list;
  int target = index;
  if (step == 1)
    target = list->currentRow() + 1;
  else if (static_cast<unsigned char>(step) == 255)
    target = list->currentRow() - 1;
  // No wrapping: on the last of 5 items, a step forward gives 5 and is dropped.
  if (target < 0 || target >= list->count() || target == list->currentRow()) return;
  list->setCurrentRow(target);
}

std::string InputFenster::GetListEintrag() {
  ChoiceIndex = -1;
  if (!listOpen()) return {};
  const QListWidget* list = s_block.list;
  ChoiceIndex = list->currentRow();
  if (ChoiceIndex < 0) return {};
  return toCp1252(list->item(ChoiceIndex)->text());
}

// Puts the item into the editor's text only and leaves the list open. Without a current item the
// text taken is empty, and the cell still counts as changed.
void InputFenster::takeListItem() {
  if (!listOpen()) return;
  const std::string text = GetListEintrag();
  Text.SetString(-1, text);
  // The old selection, caret and scroll position belong to the replaced text and could lie beyond
  // the end of the new one.
  Text.SelStart = 0;
  Text.SelLen = 0;
  Text.Caret = Cursordef{};
  Changed = true;
  FirstChar = 0;
  redraw();
}

}  // namespace kd
