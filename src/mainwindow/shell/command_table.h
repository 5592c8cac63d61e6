// The designed content of the main window as data: the actions, the tool
// bars, the editing bar, the main menu and the three context menus with
// their captions, hints, shortcuts, Tags, initial states and the name of the
// handler each item calls. The window builds its widgets from these tables
// and binds every item through CommandBindings by handler name.
//
// CommandBindings is the one registry of handlers: each feature declares
// the handler names it serves and binds them; an item whose handler is not
// bound (or still waits) is disabled, never a silent no-op. Plain C++
// without widgets, so that the tables and the registry are tested without a
// display. Texts are UTF-8 (window texts); hints and captions are verbatim.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// Item flags.
inline constexpr unsigned kItemHidden = 1U;
inline constexpr unsigned kItemDisabled = 2U;  // disabled by design, whatever is registered
inline constexpr unsigned kItemCheckable = 4U;
inline constexpr unsigned kItemChecked = 8U;   // down at start
inline constexpr unsigned kItemGrouped = 16U;  // one of the exclusive group of its bar
inline constexpr unsigned kItemSubmenu = 32U;  // a submenu that others fill at run time

class TreeControl;

// The commands of items that share one handler. An item names its own in
// the tables (`command`); the handler tells its items apart by it, never by
// a caption or a control's name. An item that names none runs the
// handler's plain command (the first item's, unless said otherwise).
namespace cmd {
// ToolButton17Click: turning is the plain command.
inline constexpr char kMirrorVertical[] = "MirrorVertical";
inline constexpr char kMirrorHorizontal[] = "MirrorHorizontal";
// AuswahlClick: the zoom button rather than a drawing tool.
inline constexpr char kZoomTool[] = "ZoomTool";
// ToolButton7Click: the editing bar's pen button.
inline constexpr char kEditingBarPen[] = "EditingBarPen";
// Projektffnen1Click: "Vorlage öffnen".
inline constexpr char kOpenTemplate[] = "OpenTemplate";
// Zu1Click: "Start" is the plain command.
inline constexpr char kReferenceTarget[] = "ReferenceTarget";
inline constexpr char kReferenceObject[] = "ReferenceObject";
// NachUnten1Click: "Ausblenden".
inline constexpr char kHideBusbar[] = "HideBusbar";
// Links1Click: "Links" is the plain command.
inline constexpr char kAlignCentre[] = "AlignCentre";
inline constexpr char kAlignRight[] = "AlignRight";
inline constexpr char kUpright[] = "Upright";
inline constexpr char kHorizontal[] = "Horizontal";
// Ja1Click: releasing ("Nein") is the plain command.
inline constexpr char kFix[] = "Fix";
// Lschen1Click: the properties are the plain command.
inline constexpr char kDeleteNode[] = "DeleteNode";
// InBibliothek1Click: the user area is the plain command.
inline constexpr char kStandardArea[] = "StandardArea";
// Blattschliessen1Click: closing the installation's sheets is the plain command.
inline constexpr char kCloseMarkedSheet[] = "CloseMarkedSheet";
// Blattschlieen1Click: closing the selected tab is the plain command.
inline constexpr char kCloseAllSheets[] = "CloseAllSheets";
inline constexpr char kCloseInstallationSheets[] = "CloseInstallationSheets";
// ZuFavoriten1Click: adding is the plain command.
inline constexpr char kRemoveFavourite[] = "RemoveFavourite";
// GanznachOben1Click: "Ganz nach Oben" is the plain command.
inline constexpr char kMoveUp[] = "MoveUp";
inline constexpr char kMoveDown[] = "MoveDown";
inline constexpr char kMoveToBottom[] = "MoveToBottom";
// Eigenschaften2Click: the tab menu's, which first selects the sheet.
inline constexpr char kTabProperties[] = "TabProperties";
// Bearbeiten2Click: the sheet menu's, for the selection.
inline constexpr char kEditSelectedSymbol[] = "EditSelectedSymbol";
}  // namespace cmd

// Who triggered a handler: the control's name, its Tag and its caption, the
// command of its item (see cmd) and the tree it acts on.
struct CommandSender {
  std::string_view name;
  int tag = 0;
  std::string_view caption;
  // What a control event carries besides its sender (the node of a tree
  // event); null for commands.
  void* detail = nullptr;
  // The item's own command when its handler serves several ("": the plain one).
  std::string_view command = {};
  // The tree of a tree event, or the tree the tree menu was opened on; null
  // when there is none (a tree command then acts on the project tree).
  TreeControl* tree = nullptr;
};

class CommandFeature;

class CommandBindings {
 public:
  using Handler = std::function<void(const CommandSender&)>;
  // Whether what the handler waits for (a dialog frame, a service) has
  // come. The handler counts as bound from the first time this says yes
  // on; unset: at once.
  using Ready = std::function<bool()>;

  // Registers (or replaces) the handler of that name.
  void bind(std::string name, Handler handler, Ready ready = {});
  // A handler is registered under that name and ready.
  bool isBound(std::string_view name) const;
  // Calls the handler; false (and nothing happens) when none is bound.
  bool invoke(std::string_view name, const CommandSender& sender) const;
  // The names of the bound handlers.
  std::vector<std::string> names() const;

  // Lets `feature` bind the names it declares. A feature serves its names
  // alone: throws std::logic_error when one of them belongs to a feature
  // added before, when the feature binds a name it does not declare, or
  // leaves one it declares without a handler. So no feature depends on the
  // order the features are added in.
  void add(CommandFeature& feature);
  // The feature that serves that name; null when none was added for it.
  const CommandFeature* ownerOf(std::string_view name) const;

 private:
  struct Entry {
    Handler handler;
    Ready ready;
    mutable bool wasReady = false;
    const CommandFeature* owner = nullptr;
  };
  std::map<std::string, Entry, std::less<>> m_handlers;
  // The feature binding in add(), and the names it declared.
  const CommandFeature* m_adding = nullptr;
  std::set<std::string, std::less<>> m_declared;
};

// A part of the program that serves commands of the tables: it declares
// the handler names it serves and binds each of them (see
// CommandBindings::add) when it is made.
class CommandFeature {
 public:
  virtual ~CommandFeature() = default;
  virtual std::vector<std::string_view> commandNames() const = 0;
  virtual void bindCommands(CommandBindings& bindings) = 0;

 protected:
  CommandFeature() = default;
  CommandFeature(const CommandFeature&) = default;
  CommandFeature& operator=(const CommandFeature&) = default;
};

// An action of `ActionList1`.
struct ActionSpec {
  const char* name;
  const char* caption;  // "" when the action has none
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
  const char* command = "";  // see cmd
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
  int width = 0;             // separators with their own width; choices
  const char* action = "";
  const char* command = "";  // see cmd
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
// show the action's). Null when the item has none. `command` tells apart the
// items of a handler that serves more than one.
const char* menuPicture(std::string_view handler, std::string_view command = {});

// The grid choices of `Raster` on drawing sheets.
std::span<const char* const> gridChoices();

// Every handler name the tables use (items and their actions), sorted, once.
std::vector<std::string> tableHandlerNames();

}  // namespace kd
