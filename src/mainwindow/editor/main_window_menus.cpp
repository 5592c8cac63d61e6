// The main window's side of the context menus: `PopupMenu1` (sheet view)
// and `PopupMenu2` (trees) take the values sheet_menus.h prepares when they
// are about to show, the run-time submenus get their entries, and the
// sheet- and tree-menu handlers are registered.
#include <QAction>
#include <QMenu>

#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/main_window.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The places of the sub-items the window sets.
constexpr int kBusbarDirectionItem = 0;  // "Sammelschiene" / "Nach Unten"
constexpr int kOwnerSearchItem = 2;      // "Eigentümer" / "Suchen"

// Positions count separators too, since they run over the menu's whole action list; adding,
// removing or moving an entry therefore shifts the constants used with it. A position outside the
// list gives null, which callers have to test.
QAction* entryAt(QMenu* menu, int position) {
  const QList<QAction*> entries = menu->actions();
  return position >= 0 && position < entries.size() ? entries[position] : nullptr;
}

// Null covers three cases alike: no entry at that position, an entry without a submenu, and a
// submenu too short for the sub-position.
QAction* subEntryAt(QMenu* menu, int position, int subPosition) {
  QAction* entry = entryAt(menu, position);
  return entry != nullptr && entry->menu() != nullptr ? entryAt(entry->menu(), subPosition) : nullptr;
}

}  // namespace

void Form1::wireContextMenus() {
  // Made before the signals are connected, because the popup handlers read their values through
  // it. The sheet editor must already exist here, as it is dereferenced.
  m_sheetMenus = std::make_unique<SheetMenus>(*m_sheetEditor);
  QMenu* sheetMenu = m_popupMenus[0];
  connect(sheetMenu, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  // "Löschen" is the action `Delete`, which the main menu shows as well:
  // hidden here only while this menu is open.
  connect(sheetMenu, &QMenu::aboutToHide, this, [this] {
    if (QAction* remove = action("Delete")) remove->setVisible(true);
  });
  connect(m_popupMenus[1], &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(); });
  if (QAction* insert = action("Objekteinfgen1"); insert != nullptr && insert->menu() != nullptr) {
    connect(insert->menu(), &QMenu::aboutToShow, this, [this] { openObjectInsertMenu(); });
  }
  // The window owns this menu, and an action does not take ownership of a menu set on it. It can
  // thus be attached and detached repeatedly without being destroyed.
  m_altTextMenu = new QMenu(this);
  m_altTextMenu->setObjectName(QStringLiteral("AlternativtextMenu"));
}

// Builds one entry and appends it to the menu. The handler's name and the tag travel as properties
// on the action, and triggering passes the action itself to triggerItem. The menu is the action's
// parent, so clearing the menu also deletes the entry: keep no pointer to one whose menu gets
// cleared.
QAction* Form1::runtimeItem(QMenu* menu, const MenuItemValues& values, const char* handler, bool checkable) {
  auto* item = new QAction(asCaption(fromCp1252(values.caption)), menu);
  item->setProperty("handler", QByteArray(handler));
  item->setProperty("tag", values.tag);
  item->setCheckable(checkable);
  item->setChecked(values.checked);
  item->setVisible(values.visible);
  // An entry whose handler is not bound stays visible but greyed, whatever the prepared values
  // say.
  item->setEnabled(values.enabled && m_bindings.isBound(handler));
  connect(item, &QAction::triggered, this, [this, item] { triggerItem(item); });
  menu->addAction(item);
  return item;
}

void Form1::PopupMenu1Popup() {
  const SheetMenuValues values = m_sheetMenus->PopupMenu1Popup();
  QMenu* menu = m_popupMenus[0];
  const QList<QAction*> entries = menu->actions();
  for (int position = 0; position < SheetMenuItem::Count && position < entries.size(); ++position) {
    // Separators are skipped but still use up a position, so the index stays in step with the
    // prepared values.
    if (!entries[position]->isSeparator()) entries[position]->setVisible(values.items[position].visible);
  }

  // "Objekt einfügen": the first definition; the rest when it is opened.
  if (QAction* insert = entryAt(menu, SheetMenuItem::ObjektEinfuegen); insert != nullptr && insert->menu()) {
    insert->setEnabled(values.items[SheetMenuItem::ObjektEinfuegen].enabled);
    insert->menu()->clear();
    // Zero means that only the first definition is listed; openObjectInsertMenu adds the others
    // once and then sets 1. Clearing the submenu and resetting this belong together, or entries
    // would be missing or doubled.
    m_objectInsertTag = 0;
    if (values.items[SheetMenuItem::ObjektEinfuegen].enabled) {
      runtimeItem(insert->menu(), MenuItemValues{true, true, false, values.firstDefinition, 0}, "Objekteinfgen1Click",
                  false);
    }
  }
  // An empty direction text leaves the caption from the previous showing in place.
  if (QAction* direction = subEntryAt(menu, SheetMenuItem::Sammelschiene, kBusbarDirectionItem);
      direction != nullptr && !values.busbarDirection.empty()) {
    direction->setText(fromCp1252(values.busbarDirection));
  }
  // "Bildindex": its entries are made once and reused.
  if (QAction* pages = entryAt(menu, SheetMenuItem::Bildindex); pages != nullptr && pages->menu()) {
    // The entries are pooled in m_pageItems. With 3 pages first and 2 at the next showing, the
    // first two are refilled and the third is hidden; with 4 after that, three are refilled and
    // one is made. This submenu must not be cleared, since the pool keeps pointers to its actions.
    for (std::size_t index = 0; index < values.pages.size(); ++index) {
      if (index >= m_pageItems.size()) {
        m_pageItems.push_back(runtimeItem(pages->menu(), values.pages[index], "SelectPageItem", true));
        continue;
      }
      QAction* item = m_pageItems[index];
      item->setText(asCaption(fromCp1252(values.pages[index].caption)));
      item->setProperty("tag", values.pages[index].tag);
      item->setChecked(values.pages[index].checked);
      // Undoes the hiding done when an earlier showing had fewer pages.
      item->setVisible(true);
      item->setEnabled(m_bindings.isBound("SelectPageItem"));
    }
    for (std::size_t index = values.pages.size(); index < m_pageItems.size(); ++index) {
      m_pageItems[index]->setVisible(false);
    }
  }
  if (QAction* options = entryAt(menu, SheetMenuItem::Optionen); options != nullptr && options->menu()) {
    options->menu()->clear();
    for (const MenuItemValues& option : values.options) runtimeItem(options->menu(), option, "ToggleOptionItem", true);
  }
  applyAltTextMenu(values);
  if (QAction* search = subEntryAt(menu, SheetMenuItem::Eigentuemer, kOwnerSearchItem)) {
    search->setEnabled(values.ownerSearchEnabled && m_bindings.isBound("Suchen2Click"));
  }
  if (QAction* layout = entryAt(menu, SheetMenuItem::Ausrichtung); layout != nullptr && layout->menu()) {
    // Counts only real entries: with two entries, a separator and a third entry, the third takes
    // tick 2. The test against 5 comes before the array access, so further entries are merely
    // unchecked.
    int tick = 0;
    for (QAction* item : layout->menu()->actions()) {
      if (item->isSeparator()) continue;
      item->setCheckable(true);
      item->setChecked(tick < 5 && values.layoutTicks[static_cast<std::size_t>(tick)]);
      ++tick;
    }
  }
  if (QAction* fix = entryAt(menu, SheetMenuItem::Fixieren); fix != nullptr && fix->menu()) {
    const QList<QAction*> both = fix->menu()->actions();
    // Here the position counts directly, so the two entries must come first in the submenu with no
    // separator before or between them.
    for (int index = 0; index < 2 && index < both.size(); ++index) {
      both[index]->setCheckable(true);
      both[index]->setChecked(values.fixTicks[static_cast<std::size_t>(index)]);
    }
  }
  if (QAction* properties = entryAt(menu, SheetMenuItem::Eigenschaften)) {
    properties->setEnabled(values.items[SheetMenuItem::Eigenschaften].enabled &&
                           m_bindings.isBound("Eigenschaften2Click"));
  }
}

void Form1::applyAltTextMenu(const SheetMenuValues& values) {
  QAction* item = entryAt(m_popupMenus[0], SheetMenuItem::Alternativtext);
  if (item == nullptr) return;
  switch (values.altTextMenu) {
    case AltTextMenu::Keep:
      return;
    case AltTextMenu::Plain:
      // Only detaches the submenu; it lives on for a later showing, and the item acts as an
      // ordinary entry again.
      item->setMenu(nullptr);
      return;
    case AltTextMenu::Submenu:
      m_altTextMenu->clear();
      for (const MenuItemValues& choice : values.altTexts) {
        runtimeItem(m_altTextMenu, choice, "Alternativtext1Click", true);
      }
      // The item now opens its submenu instead of calling its handler.
      item->setMenu(m_altTextMenu);
      return;
  }
}

void Form1::openObjectInsertMenu() {
  QAction* insert = action("Objekteinfgen1");
  // A tag other than 0 means the list is already complete, so reopening the submenu while the same
  // context menu is up appends nothing.
  if (insert == nullptr || insert->menu() == nullptr || m_objectInsertTag != 0) return;
  const std::vector<std::string> names = m_sheetMenus->definitionNames();
  // Starts at 1 because PopupMenu1Popup has already entered the first definition with tag 0. With
  // three names this adds positions 1 and 2, each tag being the index into the name list.
  for (std::size_t position = 1; position < names.size(); ++position) {
    runtimeItem(insert->menu(), MenuItemValues{true, true, false, names[position], static_cast<int>(position)},
                "Objekteinfgen1Click", false);
  }
  m_objectInsertTag = 1;
}

void Form1::PopupMenu2Popup() {
  TreeControl* tree = menuTree();
  const MenuTree which = tree == PListe      ? MenuTree::PListe
                         : tree == BListe    ? MenuTree::BListe
                         : tree == TeilListe ? MenuTree::TeilListe
                                             : MenuTree::Other;
  // Stays 0 without a project; otherwise the linked list is walked to count its installations.
  int installations = 0;
  if (m_editor->project != nullptr) {
    for (const Anlagendefinition* installation = m_editor->project->installations; installation != nullptr;
         installation = installation->next) {
      ++installations;
    }
  }
  // The qualifier is needed: inside this method the plain name would find the member function, not
  // the free function that works out the visibility.
  const auto shown = kd::PopupMenu2Popup(which, tree != nullptr ? tree->GetMarkiert() : nullptr, installations);
  const QList<QAction*> entries = m_popupMenus[1]->actions();
  for (int position = 0; position < TreeMenuItem::Count && position < entries.size(); ++position) {
    // Unlike in the sheet menu, separators are shown or hidden here as well, each by the value at
    // its own position.
    entries[position]->setVisible(shown[static_cast<std::size_t>(position)]);
  }
}

}  // namespace kd
