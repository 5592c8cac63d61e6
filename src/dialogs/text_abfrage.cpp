/*
 * Runs the query table for alternative texts or parameter values, and computes a centred dialog
 * position that stays on the screen. Cell edits and emptied rows meet in one flag, `changed`:
 * showing the dialog clears it, and "OK" turns it into the result code. Rows must keep their
 * positions, so deleting one only blanks it.
 */
#include "dialogs/text_abfrage.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"

namespace kd {

DialogOrigin CentredOnMainWindow(int mainLeft, int mainTop, int mainWidth, int mainHeight, int width, int height,
                                 int screenWidth, int screenHeight) {
  // For a dialog 376 wide on a screen 1920 wide: a main window at 100, 800 wide, gives 100 + 400 -
  // 188 = 312. One at 1700, 400 wide, gives 1712, whose right edge 2088 passes the screen, so the
  // result is 1920 - 376 = 1544.
  auto place = [](int start, int extent, int own, int screen) {
    int at = start + extent / 2 - own / 2;
    if (at < 0) at = 0;
    if (at + own > screen) at = screen - own;
    return at;
  };
  return {place(mainLeft, mainWidth, width, screenWidth), place(mainTop, mainHeight, height, screenHeight)};
}

TTextAbfrage::TTextAbfrage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextAbfrage"));
  setWindowFlag(Qt::Tool);
  setFixedSize(376, 266);
  Tab = new TIconTab(this);
  Tab->setObjectName(QStringLiteral("Tab"));
  Tab->AutoBreite = true;
  Tab->MitUeberschrift = true;
  Tab->DefaultRowHeight = 21;
  Tab->setGeometry(8, 8, 360, 212);
  Tab->OnCellChange = [this](TIconTab&, int, int, std::string&, int, bool&) { TabCellChange(); };
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  ZeileLschen1 = PopupMenu1->addAction(QStringLiteral("Zeile Löschen"));
  ZeileLschen1->setObjectName(QStringLiteral("ZeileLschen1"));
  Tab->PopupMenu = PopupMenu1;
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(ZeileLschen1, &QAction::triggered, this, [this] { ZeileLschen1Click(); });
  Button1 = makeButton(this, "Button1", "OK", 212, 232, 75);
  Button2 = makeButton(this, "Button2", "Abbruch", 293, 232, 75);
  Button1->onClick = [this](InputControl&) { Button1Click(); };
  Button2->onClick = [this](InputControl&) { reject(); };
}

void TTextAbfrage::FormActivate() {
  Tab->Set_Eingabefocus(0, -1, -1);
}

// Row 0 and the last row are excluded: with 5 rows, rows 1 to 3 qualify, with 2 or fewer none
// does. A negative row fails as well, which keeps the casts to unsigned in ZeileLschen1Click
// valid.
bool TTextAbfrage::selectedRowDeletable() const {
  const int row = Tab->GetRow();
  const int rows = Tab->GetRowCount(true, -1);
  return row > 0 && row < rows - 1;
}

void TTextAbfrage::PopupMenu1Popup() {
  ZeileLschen1->setEnabled(selectedRowDeletable());
}

void TTextAbfrage::ZeileLschen1Click() {
  if (!selectedRowDeletable()) return;
  // The rows are read back by the position of their key, so the row stays
  // and only its texts go; taking it out would hand the texts of every row
  // below it to the key above.
  const int row = Tab->GetRow();
  const int columns = Tab->GetColCount();
  for (int column = 1; column < columns; ++column) {
    Tab->SetCell(static_cast<unsigned>(row), static_cast<unsigned>(column), "");
  }
  changed = true;
}

void TTextAbfrage::Button1Click() {
  done(changed ? QDialog::Accepted : QDialog::Rejected);
}

// The same object can be shown again, and "Abbruch" leaves the flag as it was, so each showing has
// to start by clearing it.
void TTextAbfrage::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

bool TTextAbfrage::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

}  // namespace kd
