// The context menus of the sheet view (`PopupMenu1`) and of the trees
// (`PopupMenu2`): which items they show, enable and tick for what is
// selected or marked, the captions and Tags of their run-time submenus
// ("Objekt einfügen", "Bildindex", "Optionen", "Alternativtext"), and the
// sheet-menu handlers whose work is the geometry layer's: inserting a
// definition at the right-press point, the cross-reference tool and pick,
// text alignment, fixing, the installation order, and the option and page
// items.
//
// The window's core, without widgets: the preparation returns plain values
// that the Qt menus apply (main_window_menus.cpp), and the handlers work on
// the sheet editor and its editor state. Holds a non-owning reference to the
// sheet editor, which must outlive it. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/graphic_groups.h"
#include "geometry/selection_transforms.h"
#include "mainwindow/shell/command_table.h"

namespace kd {

class SheetEditor;

// One item of a context menu as the window shows it.
struct MenuItemValues {
  bool visible = false;
  bool enabled = true;
  bool checked = false;
  std::string caption;  // Windows-1252; empty keeps the designed caption
  int tag = 0;
};

// The items of `PopupMenu1`, by their place in the menu.
struct SheetMenuItem {
  enum : int {
    Loeschen = 0,
    ObjektEinfuegen = 2,
    VerweisEinfuegen = 3,
    Sammelschiene = 4,
    Bildindex = 5,
    Optionen = 6,
    Parameter = 7,
    Alternativtext = 8,
    Eigentuemer = 9,
    ZielSetzen = 10,
    BezeichnerSetzen = 11,
    Kontaktspiegel = 12,
    Bauteilliste = 13,
    SymbolBearbeiten = 15,
    Ausrichtung = 17,
    Eigenschaften = 18,
    Fixieren = 19,
    Pfadbezeichnung = 20,
    Count = 21,
  };
};

// What "Alternativtext" does when it is shown.
enum class AltTextMenu : std::uint8_t {
  Keep,     // the definition is missing: submenu and handler stay as they were
  Plain,    // no alternative texts: the item itself calls its handler
  Submenu,  // the rebuilt submenu `altTexts`
};

// `TForm1::PopupMenu1Popup` as values. Separators (1, 14, 16) are always
// shown and carry nothing.
struct SheetMenuValues {
  std::array<MenuItemValues, SheetMenuItem::Count> items{};
  // "Objekt einfügen" starts with one entry: the first definition's name.
  std::string firstDefinition;
  // "Sammelschiene": the first sub-item's caption, "Nach Oben" or "Nach Unten".
  std::string busbarDirection;
  // "Eigentümer" / "Suchen".
  bool ownerSearchEnabled = false;
  // "Bildindex": one entry per page name (Tag the page), ticked at the
  // symbol's page.
  std::vector<MenuItemValues> pages;
  // "Optionen": one entry per option (Tag its mask), ticked when the mask
  // meets the symbol's option bits.
  std::vector<MenuItemValues> options;
  AltTextMenu altTextMenu = AltTextMenu::Keep;
  // "Standard" (Tag 0), the numbered choices, "Benutzerdefiniert" (Tag -1).
  std::vector<MenuItemValues> altTexts;
  // "Ausrichtung": "Links", "Mittig", "Rechts", "Hochkant", "Waagerecht".
  std::array<bool, 5> layoutTicks{};
  // "Fixieren": "Ja", "Nein".
  std::array<bool, 2> fixTicks{};
};

// The highest alternative-text choice the menu lists: a damaged file may
// carry any number, and every number below the highest gets an entry.
inline constexpr std::int32_t kMaxAltTextChoice = 999;

// The items of `PopupMenu2`, by their place in the menu.
struct TreeMenuItem {
  enum : int {
    Eigenschaften = 0,
    Loeschen = 1,
    InBibliothek = 2,
    SymbolBearbeiten = 3,
    BlattSchliessen = 4,
    AlleBlaetterSchliessen = 5,
    BauteilBearbeiten = 6,
    ZuFavoriten = 7,
    AusFavoriten = 8,
    Reihenfolge = 9,
    NeuesSymbol = 10,
    NeueGrafik = 11,
    NeueLeitung = 12,
    NeuesPotential = 13,
    NeuerStift = 14,
    NeuesBauteil = 15,
    NeuePlatzhaltergruppe = 16,
    Count = 17,
  };
};

// The tree a `PopupMenu2` was opened on.
enum class MenuTree : std::uint8_t { PListe, BListe, TeilListe, Other };

// `TForm1::PopupMenu2Popup`: which items are shown for the marked element
// (null: none). `installationCount` is the project's.
std::array<bool, TreeMenuItem::Count> PopupMenu2Popup(MenuTree tree, const TreeElement* marked, int installationCount);

class SheetMenus final : public CommandFeature {
 public:
  explicit SheetMenus(SheetEditor& editor) : m_editor(editor) {}

  // The sheet and tree menus' own commands; the page and option entries
  // wait for applySymbolChoice.
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // `TForm1::ApplySymbolChoice` (placed symbol, value, mode 1 page / 2
  // option bits) -> changed. The properties dialogs bring it; without it the
  // page and option entries do nothing and the window disables them.
  std::function<bool(SymbolListendefinition* placed, std::int32_t value, int mode)> applySymbolChoice;

  // `TForm1::PopupMenu1Popup` for the current selection.
  SheetMenuValues PopupMenu1Popup() const;

  // The names under "Objekt einfügen" once it is opened: every definition of
  // the project in list order (Windows-1252).
  std::vector<std::string> definitionNames() const;
  // `TForm1::Objekteinfgen1Click` on the entry at `position` (0-based): the
  // definition is placed at the right-press point, snapped, page 0, as one
  // recorded insertion; the selection stays.
  void Objekteinfgen1Click(int position);

  // `TForm1::ToggleOptionItem` and `TForm1::SelectPageItem` with the
  // entry's Tag: one undo group around ApplySymbolChoice; the selection
  // bounds and a repaint follow a change.
  void ToggleOptionItem(int tag);
  void SelectPageItem(int tag);

  // "Verweis einfügen": "Start" and "Ziel" choose the cross-reference tool
  // (14) with that direction, "Objekt" tool 15.
  enum class ReferenceItem : std::uint8_t { Start, Ziel, Objekt };
  void Zu1Click(ReferenceItem item);
  // "Ziel setzen", "Bezeichner setzen", "Eigentümer" / "Setzen": begins a
  // pick from the selection and the sheet tab shown.
  void Zielsetzen1Click();
  // "Links", "Mittig", "Rechts", "Hochkant", "Waagerecht".
  void Links1Click(TextLayout layout);
  // "Ja" (fix) and "Nein" (release).
  void Ja1Click(bool fix);
  // The tree menu's "Reihenfolge" items.
  void GanznachOben1Click(InstallationMove move);

 private:
  void applyChoice(int tag, int mode);

  SheetEditor& m_editor;
};

// The label a selection of kind 5 stands for, found from the label handle
// among the current sheet's placed symbols, sheet objects and connections;
// an empty owner when the label's owner is not on the sheet.
SelectedLabel SelectedLabelOf(const EditorState& state);

}  // namespace kd
