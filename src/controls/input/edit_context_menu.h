// The edit context menu of the input field and of the table's in-place
// editor: "Ausschneiden", "Kopieren", "Einfügen", "Löschen" and, on request,
// "Zeilenumbruch STRG+Z", shown at the mouse cursor; the chosen command goes
// to the target synchronously.
//
// The menu is described as data (editContextMenuItems) and shown through a
// replaceable runner, so tests choose an item without a modal menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kd {

enum class EditCommand { Cut, Copy, Paste, Clear };

// What receives the chosen command. lineBreak is set for the paste of item 5
// ("Zeilenumbruch"), the only command that carries an argument.
class EditCommandTarget {
 public:
  virtual ~EditCommandTarget() = default;
  virtual void editCommand(EditCommand command, bool lineBreak) = 0;
};

// Mask bits: 0 cut, 1 copy, 2 paste, 3 clear, 4 line-break item shown.
inline constexpr unsigned kEditMaskSelection = 15;  // an input field with a selection
inline constexpr unsigned kEditMaskPasteOnly = 4;   // an input field without one

struct EditMenuItem {
  int number = 0;       // position + 1, what the menu answers
  std::string caption;  // UTF-8
  bool enabled = false;
  friend bool operator==(const EditMenuItem&, const EditMenuItem&) = default;
};

// The items for mask; paste is available only when the clipboard holds text.
std::vector<EditMenuItem> editContextMenuItems(unsigned mask, bool clipboardHasText);

// Shows the items at the mouse cursor and returns the chosen item's number,
// 0 when the menu was dismissed.
using EditMenuRunner = std::function<int(const std::vector<EditMenuItem>& items)>;

// Installs a runner (empty: the real pop-up menu again); returns the previous one.
EditMenuRunner installEditMenuRunner(EditMenuRunner runner);

// Shows the menu and sends the chosen command to target; nothing when dismissed.
void editContextMenu(EditCommandTarget& target, unsigned mask);

}  // namespace kd
