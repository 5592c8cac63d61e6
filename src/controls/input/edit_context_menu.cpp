/*
 * Offers the edit commands as a list of items, lets a runner show it, and turns the number that
 * comes back into one synchronous call on the target. That number, the position plus one, is the
 * only link between menu and command, so the item order, the action data and the switch must stay
 * in step. With no runner installed, a modal QMenu at the cursor does the showing.
 */
#include "controls/input/edit_context_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

EditMenuRunner& installedRunner() {
  static EditMenuRunner runner;
  return runner;
}

int runQtMenu(const std::vector<EditMenuItem>& items) {
  QMenu menu;
  for (const EditMenuItem& item : items) {
    QAction* action = menu.addAction(fromUtf8(item.caption));
    action->setEnabled(item.enabled);
    action->setData(item.number);
  }
  QAction* chosen = menu.exec(QCursor::pos());
  // exec() gives null for a dismissed menu; 0 is free to report that because the item numbers
  // start at 1.
  return chosen ? chosen->data().toInt() : 0;
}

bool clipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

std::vector<EditMenuItem> editContextMenuItems(unsigned mask, bool hasText) {
  static const char* const kCaptions[5] = {"Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Zeilenumbruch STRG+Z"};
  std::vector<EditMenuItem> items;
  int count = (mask & 16) ? 5 : 4;
  for (int i = 0; i < count; ++i) {
    // Only the paste item asks the clipboard. Mask 4 yields four items of which just number 3 is
    // enabled, and that only with text on the clipboard.
    bool available = i != 2 || hasText;
    items.push_back(EditMenuItem{i + 1, kCaptions[i], ((mask >> i) & 1) != 0 && available});
  }
  return items;
}

EditMenuRunner installEditMenuRunner(EditMenuRunner runner) {
  EditMenuRunner previous = std::move(installedRunner());
  installedRunner() = std::move(runner);
  return previous;
}

void editContextMenu(EditCommandTarget& target, unsigned mask) {
  std::vector<EditMenuItem> items = editContextMenuItems(mask, clipboardHasText());
  const EditMenuRunner& runner = installedRunner();
  int chosen = runner ? runner(items) : runQtMenu(items);
  // A greyed item cannot be chosen.
  if (chosen < 1 || chosen > static_cast<int>(items.size()) || !items[chosen - 1].enabled) return;
  switch (chosen) {
    case 1:
      target.editCommand(EditCommand::Cut, false);
      break;
    case 2:
      target.editCommand(EditCommand::Copy, false);
      break;
    case 3:
      target.editCommand(EditCommand::Paste, false);
      break;
    case 4:
      target.editCommand(EditCommand::Clear, false);
      break;
    case 5:
      target.editCommand(EditCommand::Paste, true);
      break;
    default:
      break;
  }
}

}  // namespace kd
