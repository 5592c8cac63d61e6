// The designed content of the main window as data: the actions, the tool
// bars, the editing bar, the main menu and the three context menus with
// their captions, hints, shortcuts, Tags, initial states and the name of the
// handler each item calls. The window builds its widgets from these tables
// and binds every item through CommandBindings by handler name.
//
// CommandBindings is the one registry of handlers: a feature registers the
// handlers it builds under their names; an item whose handler is not
// registered is disabled, never a silent no-op. Plain C++ without widgets,
// so that the tables and the registry are tested without a display. Texts
// are UTF-8 (window texts); hints and captions are verbatim.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// Item flags.
inline constexpr unsigned kItemHidden = 1U;
inline constexpr unsigned kItemDisabled = 2U;    // disabled by design, whatever is registered
inline constexpr unsigned kItemCheckable = 4U;
inline constexpr unsigned kItemChecked = 8U;     // down at start
inline constexpr unsigned kItemGrouped = 16U;    // one of the exclusive group of its bar
inline constexpr unsigned kItemSubmenu = 32U;    // a submenu that others fill at run time

// Who triggered a handler: the control's name, its Tag and its caption, as
// the shared handlers (turn and mirror, the tools, the recent files) need.
struct CommandSender {
  std::string_view name;
  int tag = 0;
  std::string_view caption;
  // What a control event carries besides its sender (the node of a tree
  // event); null for commands.
  void* detail = nullptr;
};

class CommandBindings {
 public:
  using Handler = std::function<void(const CommandSender&)>;

  // Registers (or replaces) the handler of that name.
  void bind(std::string name, Handler handler);
  bool isBound(std::string_view name) const;
  // Calls the handler; false (and nothing happens) when none is registered.
  bool invoke(std::string_view name, const CommandSender& sender) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Handler, std::less<>> m_handlers;
};

// An action of `ActionList1`.
struct ActionSpec {
  const char* name;
  const char* caption;   // "" when the action has none
  const char* hint;
  const char* shortcut;  // portable key-sequence text, "" for none
  bool enabled;          // at start
  const char* handler;
  const char* picture = "";  // see tool_images.h
};

// An entry of a menu. `depth` 1 puts it into the submenu of the last entry
// of depth 0 above it. A separator has the caption "-". An entry with
// `action` shows that action (its caption, shortcut, state and handler).
struct MenuEntrySpec {
  int depth;
  const char* name;  // object name, "" when the window needs none
  const char* caption;
  const char* handler;  // "" for none
  unsigned flags = 0;
  int tag = 0;
  const char* hint = "";
  const char* action = "";
};

struct MenuSpec {
  const char* name;
  const char* caption;  // "" for a context menu
  unsigned flags;       // kItemHidden for a hidden menu
  std::span<const MenuEntrySpec> entries;
};

enum class ToolKind { Button, Separator, Action, Label, Choice, Bevel };

// A control of a tool bar or of the editing bar `BLeiste`.
struct ToolSpec {
  ToolKind kind;
  const char* name;
  const char* text;     // hint of a button or choice, caption of a label
  const char* handler;  // OnClick of a button, OnChange of a choice; "" none
  unsigned flags = 0;
  int tag = 0;
  const char* picture = "";  // a button's picture (tool_images.h); an action's button shows the action's
  int width = 0;           // separators with their own width; choices
  const char* action = "";
};

struct ToolBarSpec {
  const char* name;
  std::span<const ToolSpec> tools;
};

std::span<const ActionSpec> mainActions();
// `ToolBar1` (drawing tools), `ToolBar2` (top), `ToolBar3` (objects).
std::span<const ToolBarSpec> mainToolBars();
// The editing bar `BLeiste`; each control's Tag is its bit of the mode masks.
std::span<const ToolSpec> editingBarTools();
// The menus of `MainMenu1`, in order.
std::span<const MenuSpec> mainMenus();
// `PopupMenu1` (sheet view), `PopupMenu2` (trees), `PopupMenu3` (sheet tabs).
std::span<const MenuSpec> contextMenus();

// The pictures of menu items by the handler they call: the commands that
// have a tool button show its picture in the menus too (items of an action
// show the action's). Null when the item has none.
const char* menuPicture(std::string_view handler);

// The grid choices of `Raster` on drawing sheets.
std::span<const char* const> gridChoices();

// Every handler name the tables use (items and their actions), sorted, once.
std::vector<std::string> tableHandlerNames();

}  // namespace kd
