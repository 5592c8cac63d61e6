/*
 * Draws a fixed set of mouse cursors into one table shared by the whole process and hands them out
 * by number. Registration has to come after the application object exists, since pixmaps need it,
 * and before the first lookup. Entries are not replaced or erased afterwards, so a pointer from a
 * lookup stays valid.
 */
#include "mainwindow/shell/program_resources.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <map>

namespace kd {

namespace {

std::map<int, QCursor>& cursorTable() {
  static std::map<int, QCursor> table;
  return table;
}

// A 32 x 32 picture: an arrow or a cross, with a small mark that tells the
// cursors apart (the mark's shape follows the number).
QCursor drawCursor(int number) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  // Numbers 5 to 16 become crosses; 1 to 4 and 100 become arrows.
  const bool cross = number >= 5 && number != 100;
  QPoint hotSpot(0, 0);
  if (cross) {
    painter.drawLine(15, 4, 15, 26);
    painter.drawLine(4, 15, 26, 15);
    // The hot spot is where the two lines meet; the arrow keeps (0, 0), its tip.
    hotSpot = QPoint(15, 15);
  } else {
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow, 7);
  }
  painter.setBrush(Qt::black);
  const int markX = 20;
  const int markY = 20;
  // The remainder picks the mark: 6 leaves 2 and gets a plus, 7 leaves 3 and gets a diagonal
  // cross.
  switch (number % 4) {
    case 0:
      painter.drawRect(markX, markY, 6, 6);
      break;
    case 1:
      painter.drawEllipse(markX, markY, 6, 6);
      break;
    case 2:
      painter.drawLine(markX, markY + 3, markX + 6, markY + 3);
      painter.drawLine(markX + 3, markY, markX + 3, markY + 6);
      break;
    default:
      painter.drawLine(markX, markY, markX + 6, markY + 6);
      painter.drawLine(markX, markY + 6, markX + 6, markY);
      break;
  }
  // Painting has to end before the picture is handed to the cursor.
  painter.end();
  return QCursor(picture, hotSpot.x(), hotSpot.y());
}

}  // namespace

void RegisterProgramCursors() {
  std::map<int, QCursor>& table = cursorTable();
  if (!table.empty()) return;
  for (int number = 1; number <= 16; ++number) table.emplace(number, drawCursor(number));
  table.emplace(100, drawCursor(100));
}

const QCursor* ProgramCursor(int number) {
  const std::map<int, QCursor>& table = cursorTable();
  const auto found = table.find(number);
  return found != table.end() ? &found->second : nullptr;
}

}  // namespace kd
