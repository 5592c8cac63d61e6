// Construction of the main window's widgets from the tables of
// command_table.h: actions, tool bars, the editing bar, menus, the sheet
// view with its bars and tabs, the tree panel and the status bar.
#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "library/definition_editing.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/splitter_bar.h"
#include "mainwindow/shell/tool_images.h"
#include "mainwindow/shell/window_keys.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The table-built buttons in both the tool bars and the editing bar get this fixed size. The bar
// height follows from it: 26 + 4 = 30 pixels, which is also the vertical step between the two
// horizontal tool bars.
constexpr int kButtonWidth = 27;
constexpr int kButtonHeight = 26;
constexpr int kBarHeight = kButtonHeight + 4;

}  // namespace

// Makes one command item and registers it with the window. The handler, command and tag travel as
// dynamic properties, and the triggered signal hands the item itself to triggerItem, so one slot
// serves the whole table. The string arguments must not be null: an empty string means "none".
QAction* Form1::makeItem(const char* name, const QString& text, const char* handler, unsigned flags, int tag,
                         const char* command) {
  auto* item = new QAction(text, this);
  item->setObjectName(QString::fromLatin1(name));
  item->setProperty("handler", QByteArray(handler));
  // Left unset when empty, so reading the property then gives an invalid variant rather than an
  // empty one.
  if (*command != '\0') item->setProperty("command", QByteArray(command));
  item->setProperty("tag", tag);
  // Records only what the table asks for. The enabled state itself is not touched here, so an item
  // with kItemDisabled has wanted == false but keeps the default state of a new QAction until
  // something else sets it.
  item->setProperty("wanted", (flags & kItemDisabled) == 0);
  // Checkable has to come before checked, because only a checkable action can be checked.
  item->setCheckable((flags & kItemCheckable) != 0);
  item->setChecked((flags & kItemChecked) != 0);
  item->setVisible((flags & kItemHidden) == 0);
  connect(item, &QAction::triggered, this, [this, item] { triggerItem(item); });
  m_items.push_back(item);
  // Nameless items stay out of the name index and can be reached only through m_items.
  if (*name != '\0') m_itemsByName.emplace(item->objectName(), item);
  return item;
}

// Connects a choice field to the binding table. A row without a handler gets neither a holder
// action nor an onChange callback, so the field is then just a widget whose value others read or
// fill.
void Form1::bindControl(TAuswahl* field, const ToolSpec& tool) {
  if (*tool.handler == '\0') return;
  // A choice whose OnChange is bound is an item of the binding table: an
  // action that stands for it and carries its enabled state.
  auto* holder = new QAction(this);
  holder->setObjectName(QString::fromLatin1(tool.name));
  holder->setToolTip(QString::fromUtf8(tool.text));
  holder->setProperty("handler", QByteArray(tool.handler));
  holder->setProperty("wanted", true);
  // Leads from the holder back to the field it stands for, since the action itself is shown in no
  // bar or menu here.
  holder->setProperty("control", QVariant::fromValue<QObject*>(field));
  connect(holder, &QAction::triggered, this, [this, holder] { triggerItem(holder); });
  m_items.push_back(holder);
  m_itemsByName.emplace(holder->objectName(), holder);
  // A change by the user calls the handler directly, not through the holder's trigger. Handler and
  // name are copied into strings owned by the callback, which therefore does not depend on the
  // table row. The sender carries the field's name and tag 0.
  field->onChange = [this, handler = std::string(tool.handler), name = std::string(tool.name)](InputControl&) {
    m_bindings.invoke(handler, CommandSender{name, 0, {}});
  };
}

// Creates the named actions that tool bars, editing bar and menus refer to through their action
// columns. It has to run before those builders, which use the action they look up straight away.
void Form1::buildActions() {
  for (const ActionSpec& row : mainActions()) {
    QAction* item =
        makeItem(row.name, QString::fromUtf8(row.caption), row.handler, row.enabled ? 0U : kItemDisabled, 0);
    item->setToolTip(QString::fromUtf8(row.hint));
    item->setIcon(commandPicture(row.picture));
    if (*row.shortcut != '\0') item->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    item->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself keeps its shortcut working even when no visible bar
    // or menu contains it.
    addAction(item);
  }
}

// Builds one bar from its table row. The bar is a plain child of the central widget, not docked in
// the main window's tool bar areas, so the caller has to place it by hand. toolGroup must exist
// before the call, as grouped buttons join it here.
QToolBar* Form1::buildToolBar(const ToolBarSpec& row) {
  auto* bar = new QToolBar(centralWidget());
  bar->setObjectName(QString::fromLatin1(row.name));
  bar->setIconSize(QSize(20, 20));
  bar->setMovable(false);
  bar->setFloatable(false);
  for (const ToolSpec& tool : row.tools) {
    switch (tool.kind) {
      case ToolKind::Button: {
        QAction* item =
            makeItem(tool.name, QString::fromUtf8(tool.text), tool.handler, tool.flags, tool.tag, tool.command);
        item->setToolTip(QString::fromUtf8(tool.text));
        item->setIcon(commandPicture(tool.picture));
        // Members of the group exclude each other: checking one button unchecks the one that was
        // down before.
        if ((tool.flags & kItemGrouped) != 0) toolGroup->addAction(item);
        bar->addAction(item);
        // The button exists only once the bar has taken the action, so its size can be fixed only
        // after addAction.
        bar->widgetForAction(item)->setFixedSize(kButtonWidth, kButtonHeight);
        break;
      }
      // A row over an existing action comes in two forms. Without a text the action itself goes
      // into the bar, with its own hint; with a text a proxy is made that can show a different
      // hint.
      case ToolKind::Action: {
        QAction* target = action(tool.action);
        if (*tool.text == '\0') {
          bar->addAction(target);
          bar->widgetForAction(target)->setFixedSize(kButtonWidth, kButtonHeight);
          break;
        }
        // A button with a hint of its own over an action: it follows the
        // action's state and triggers it.
        QAction* proxy = makeItem(tool.name, QString::fromUtf8(tool.text), "", 0, 0);
        proxy->setToolTip(QString::fromUtf8(tool.text));
        proxy->setIcon(target->icon());
        proxy->setProperty("proxyOf", target->objectName());
        // Copies the state once, because the changed signal reports only later changes. After that
        // the enabled state follows the target, while the icon stays as it was copied here.
        proxy->setEnabled(target->isEnabled());
        connect(target, &QAction::changed, proxy, [proxy, target] { proxy->setEnabled(target->isEnabled()); });
        connect(proxy, &QAction::triggered, target, [target] { target->trigger(); });
        bar->addAction(proxy);
        bar->widgetForAction(proxy)->setFixedSize(kButtonWidth, kButtonHeight);
        break;
      }
      case ToolKind::Separator:
        // A width makes the separator an empty gap instead of a line: a width of 8 gives a blank
        // widget of 8 by 26 pixels. Zero gives the usual dividing line.
        if (tool.width > 0) {
          auto* space = new QWidget(bar);
          space->setFixedSize(tool.width, kButtonHeight);
          bar->addWidget(space);
        } else {
          bar->addSeparator();
        }
        break;
      case ToolKind::Label: {
        auto* label = new QLabel(QString::fromUtf8(tool.text), bar);
        label->setObjectName(QString::fromLatin1(tool.name));
        label->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(label);
        break;
      }
      case ToolKind::Choice: {
        auto* field = new TAuswahl(bar);
        field->setObjectName(QString::fromLatin1(tool.name));
        field->setToolTip(QString::fromUtf8(tool.text));
        field->setFixedSize(tool.width, QFontMetrics(font()).height() + 8);
        bar->addWidget(field);
        bindControl(field, tool);
        // Four fields are also kept in members, found by their table name. A choice with another
        // name is built and bound in the same way but gets no member, so renaming a row also means
        // changing this list.
        TAuswahl** slot = nullptr;
        const std::string name = tool.name;
        if (name == "Stiftliste") slot = &Stiftliste;
        if (name == "Leitungsliste") slot = &Leitungsliste;
        if (name == "Klemmliste") slot = &Klemmliste;
        if (name == "Raster") slot = &Raster;
        if (slot != nullptr) *slot = field;
        break;
      }
      // Bevels are drawn only in the editing bar; here the row adds nothing.
      case ToolKind::Bevel:
        break;
    }
  }
  // A separator before nothing but hidden commands ("Link") would take room
  // and part nothing.
  const QList<QAction*> items = bar->actions();
  // Walks back from the end and stops at the first visible item that is no separator. With the
  // items button, separator, hidden command, it passes the command, hides the separator and stops
  // at the button. Gaps made as widgets count as visible items and end the walk too.
  for (auto item = items.rbegin(); item != items.rend() && ((*item)->isSeparator() || !(*item)->isVisible()); ++item) {
    if ((*item)->isSeparator()) (*item)->setVisible(false);
  }
  return bar;
}

// Builds the three bars and places them. The order is fixed: the group comes first because
// buildToolBar adds to it, and the grid choices come last because Raster is set only while its bar
// is built. The table must supply at least three rows, in the order vertical bar, upper bar, lower
// bar.
void Form1::buildToolBars() {
  toolGroup = new QActionGroup(this);
  toolGroup->setExclusive(true);
  const auto bars = mainToolBars();
  ToolBar1 = buildToolBar(bars[0]);
  ToolBar2 = buildToolBar(bars[1]);
  ToolBar3 = buildToolBar(bars[2]);
  ToolBar1->setOrientation(Qt::Vertical);
  // The horizontal bars take the strips from 0 to 30 and 30 to 60, so the vertical bar starts at y
  // = 60. It is 27 + 2 = 29 pixels wide and 12 * 26 = 312 high, room for twelve buttons without
  // gaps.
  ToolBar1->setGeometry(0, 2 * kBarHeight, kButtonWidth + 2, 12 * kButtonHeight);
  ToolBar2->setGeometry(0, 0, 830, kBarHeight);
  ToolBar3->setGeometry(0, kBarHeight, 600, kBarHeight);
  for (const char* choice : gridChoices()) Raster->addDaten(choice, nullptr, false);
  Raster->setIndex(0);
}

// Builds the bar as a plain widget with a row layout instead of a QToolBar, so that each child is
// a widget that can be shown or hidden on its own. The bar starts hidden.
void Form1::buildEditingBar() {
  BLeiste = new QWidget(centralWidget());
  BLeiste->setObjectName(QStringLiteral("BLeiste"));
  auto* row = new QHBoxLayout(BLeiste);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  for (const ToolSpec& tool : editingBarTools()) {
    QWidget* child = nullptr;
    switch (tool.kind) {
      case ToolKind::Button:
      case ToolKind::Action: {
        // A row that names an action shares that very object, with its text, icon and state;
        // otherwise a new item is made from the row and gets its hint and picture below.
        QAction* item = *tool.action != '\0' ? action(tool.action)
                                             : makeItem(tool.name, QString::fromUtf8(tool.text), tool.handler,
                                                        tool.flags, tool.tag, tool.command);
        if (*tool.action == '\0') {
          item->setToolTip(QString::fromUtf8(tool.text));
          item->setIcon(commandPicture(tool.picture));
        }
        auto* button = new QToolButton(BLeiste);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        // The button takes icon, hint, enabled and checked state from the item and follows later
        // changes, so code that sets the item also updates the button.
        button->setDefaultAction(item);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        child = button;
        break;
      }
      case ToolKind::Bevel: {
        auto* bevel = new QFrame(BLeiste);
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        child = bevel;
        break;
      }
      case ToolKind::Label:
        child = new QLabel(QString::fromUtf8(tool.text), BLeiste);
        break;
      case ToolKind::Choice: {
        auto* field = new TAuswahl(BLeiste);
        field->setToolTip(QString::fromUtf8(tool.text));
        field->setFixedSize(tool.width, QFontMetrics(font()).height() + 8);
        // These members are set only when the table has a row of that name. wireCommandServices
        // therefore tests SymOption for null before using it.
        if (std::string(tool.name) == "SymStifte") SymStifte = field;
        if (std::string(tool.name) == "SymOption") SymOption = field;
        bindControl(field, tool);
        child = field;
        break;
      }
      case ToolKind::Separator:
        break;
    }
    // Separator rows create no widget and are passed over, together with their name and tag.
    if (child == nullptr) continue;
    child->setObjectName(QString::fromLatin1(tool.name));
    // The mode masks show or hide each child by this bit.
    child->setProperty("tag", tool.tag);
    row->addWidget(child);
  }
  // The stretch takes up the spare width, so the visible children stay packed at the left when
  // others are hidden.
  row->addStretch(1);
  BLeiste->hide();
}

// Fills a menu from a flat list in which depth marks nesting. Only the submenu opened last is
// remembered: an entry of depth 0 goes to the menu itself, a deeper one to that submenu. With the
// depths 0, 1, 1, 0, the first entry opens a submenu, the next two land in it and the fourth is
// back in the menu.
void Form1::fillMenu(QMenu* menu, const MenuSpec& row) {
  QMenu* submenu = nullptr;
  const auto entries = row.entries;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const MenuEntrySpec& entry = entries[index];
    QMenu* target = entry.depth > 0 && submenu != nullptr ? submenu : menu;
    if (std::string_view(entry.caption) == "-") {
      target->addSeparator();
      continue;
    }
    if (*entry.action != '\0') {
      // The menu shows the same object as the tool bars, so text, shortcut, enabled and checked
      // state need no copying between them.
      target->addAction(action(entry.action));
      continue;
    }
    // An entry is a submenu when the next one lies deeper. The flag covers a submenu that has no
    // entries of its own in the table and would otherwise become an ordinary command.
    const bool hasChildren = index + 1 < entries.size() && entries[index + 1].depth > entry.depth;
    if (hasChildren || (entry.flags & kItemSubmenu) != 0) {
      submenu = target->addMenu(QString::fromUtf8(entry.caption));
      // The title of a submenu is registered like an item so that it can be found by name, but it
      // does not pass through makeItem: it has no handler property and no connection to
      // triggerItem.
      QAction* parentItem = submenu->menuAction();
      parentItem->setVisible((entry.flags & kItemHidden) == 0);
      parentItem->setObjectName(QString::fromLatin1(entry.name));
      parentItem->setProperty("wanted", true);
      m_items.push_back(parentItem);
      if (*entry.name != '\0') m_itemsByName.emplace(parentItem->objectName(), parentItem);
      continue;
    }
    QAction* item =
        makeItem(entry.name, QString::fromUtf8(entry.caption), entry.handler, entry.flags, entry.tag, entry.command);
    item->setStatusTip(QString::fromUtf8(entry.hint));
    item->setToolTip(QString::fromUtf8(entry.hint));
    if (const char* picture = menuPicture(entry.handler, entry.command)) item->setIcon(commandPicture(picture));
    // A command without any handler (filled at run time, or not yet
    // designed) is never a silent no-op: it stays disabled.
    if (*entry.handler == '\0') item->setProperty("noHandler", true);
    target->addAction(item);
  }
}

// Fills the menu bar and the context menus. It has to run before buildCentralArea, which hands
// m_popupMenus[1] to the trees while building them.
void Form1::buildMenus() {
  for (const MenuSpec& row : mainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(row.caption));
    menu->setObjectName(QString::fromLatin1(row.name));
    menu->menuAction()->setVisible((row.flags & kItemHidden) == 0);
    fillMenu(menu, row);
  }
  int number = 0;
  for (const MenuSpec& row : contextMenus()) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(row.name));
    fillMenu(menu, row);
    // The position in the table is the index by which the rest of the window picks a menu: 1
    // belongs to the trees and 2 to the sheet tabs. Reordering the table would swap them.
    m_popupMenus[number++] = menu;
  }
  connect(m_popupMenus[2], &QMenu::aboutToShow, this, [this] { PopupMenu3Popup(); });
}

// Creates the sheet view, scroll bars, tabs, trees, search field and progress bar as children of
// the central widget and connects their events to the window. Sizes set here are starting values
// or fixed thicknesses; positions are not set.
void Form1::buildCentralArea() {
  QWidget* client = centralWidget();
  // The sheet is rendered into the back image as the off-screen sheet
  // (black wires, red selection); only the previews over it use the view's
  // own colours.
  PaintBox1 = new BackImageWidget(CanvasRole::OffscreenSheet, CanvasRole::SheetView, client);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->canvas().font().setName("Times New Roman");
  // A resize keeps pixels rendered for the old size (also the resize Qt
  // delivers when the view, laid out while hidden, is first shown): the
  // sheet is rendered again once the resizes of one pass are over. The
  // window's own layout ends with a render, which makes this one needless.
  m_resizeRender = new QTimer(this);
  m_resizeRender->setSingleShot(true);
  m_resizeRender->setInterval(0);
  connect(m_resizeRender, &QTimer::timeout, this, [this] { PaintBox1Paint(nullptr); });
  // Starting a timer that already runs restarts it, so several resizes in a row end in a single
  // render once control is back in the event loop.
  PaintBox1->setResizeHandler([this] { m_resizeRender->start(); });
  m_fontPreparation = new QTimer(this);
  // Fires once per start, so each further slice of font preparation needs a new start. Nothing
  // starts it here.
  m_fontPreparation->setSingleShot(true);
  connect(m_fontPreparation, &QTimer::timeout, this, [this] { prepareFontsSlice(); });

  Hor = new QScrollBar(Qt::Horizontal, client);
  Ver = new QScrollBar(Qt::Vertical, client);
  for (QScrollBar* bar : {Hor, Ver}) {
    bar->setPageStep(100);
    bar->setSingleStep(10);
    // With a maximum of 0 the bars have nothing to scroll; they stay hidden until a range is set
    // and they are shown.
    bar->setMaximum(0);
    bar->hide();
  }
  Hor->setObjectName(QStringLiteral("Hor"));
  Ver->setObjectName(QStringLiteral("Ver"));
  const int barExtent = Hor->sizeHint().height();
  Hor->resize(100, barExtent);
  Ver->resize(Ver->sizeHint().width(), 100);
  connect(Hor, &QScrollBar::valueChanged, this, [this] { HorChange(); });
  connect(Ver, &QScrollBar::valueChanged, this, [this] { VerChange(); });

  const int textHeight = QFontMetrics(font()).height();
  Tab = new SheetTabBar(client);
  // Never lower than the text height plus 10, so with a text height of 15 the tabs are at least 25
  // pixels high, whatever the style suggests.
  Tab->setFixedHeight(std::max(Tab->sizeHint().height(), textHeight + 10));
  Tab->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives the point in the tab bar's coordinates, while popup expects screen
  // coordinates.
  connect(Tab, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { m_popupMenus[2]->popup(Tab->mapToGlobal(at)); });
  Tab->onChange = [this] { TabChange(); };
  Tab->onMiddleClick = [this](int index) { definitionEditing().CloseTab(index); };
  // Pressing a tab takes the focus out of a text field first and gives it to the sheet, if that is
  // visible. When no text field has the focus, leaveTextInput changes nothing.
  Tab->onPress = [this] { leaveTextInput(); };
  SymTab = new QTabBar(client);
  SymTab->setObjectName(QStringLiteral("SymTab"));
  SymTab->setDocumentMode(true);
  SymTab->setFixedHeight(textHeight + 10);
  SymTab->hide();

  PageControl1 = new QTabWidget(client);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // One search field serves all three trees, so it has to exist before the loop that passes it to
  // each of them.
  Suchfeld1 = new TSuchfeld(client);
  Suchfeld1->setObjectName(QStringLiteral("Suchfeld1"));
  // Without the column chooser: the narrow layout, the edit and its buttons
  // moved into the 155 pixels.
  Suchfeld1->SetFormA(true);
  Suchfeld1->setToolTip(QStringLiteral("Suchtext für die Aktuelle Tabelle in der markierten (roter Punkt) Spalte"));
  const char* pages[3] = {"Projekt", "Symbole", "Bauteile"};
  const char* names[3] = {"PListe", "BListe", "TeilListe"};
  TBaum* trees[3] = {};
  for (int index = 0; index < 3; ++index) {
    auto* page = new QWidget(PageControl1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    trees[index] = new TBaum(page);
    trees[index]->setObjectName(QString::fromLatin1(names[index]));
    trees[index]->setPopupMenu(m_popupMenus[1]);
    trees[index]->setDragDrop(true);
    trees[index]->setSuchelement(Suchfeld1);
    // Sends the events of each tree through the window's own event filter first.
    trees[index]->installEventFilter(this);
    const std::string name = names[index];
    // The three trees share one handler each for selecting and double-clicking. The sender's name
    // and tree pointer tell it which tree was used, and the node is passed along.
    trees[index]->setOnSelect([this, name](TBaum& tree, TreeElement* node) {
      m_bindings.invoke("PListeSelect", CommandSender{name, 0, {}, node, {}, &tree});
    });
    trees[index]->setOnDoppel([this, name](TBaum& tree, TreeElement* node) {
      m_bindings.invoke("PListeDoppel", CommandSender{name, 0, {}, node, {}, &tree});
    });
    column->addWidget(trees[index]);
    PageControl1->addTab(page, QString::fromUtf8(pages[index]));
  }
  PListe = trees[0];
  BListe = trees[1];
  TeilListe = trees[2];
  PListe->setDefaultOffen(false);
  // Only the project tree gets a delete handler; the other two are left without one here.
  PListe->setOnLoeschen([this](TBaum& tree, TreeElement* node) {
    m_bindings.invoke("PListeLoeschen", CommandSender{"PListe", 0, {}, node, {}, &tree});
  });
  BListe->SetStatus(true);
  TeilListe->SetStatus(true);
  TeilListe->setDefaultOffen(true);
  // Connected after the pages are in place, because adding the first page already changes the
  // current index and would call PageControl1Change in the middle of the construction.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  buildComponentPanel(client);
  Splitter = new SplitterBar(client, [this](int x) { SplitterMoved(x); });

  ProgressWindow = new QProgressBar(client);
  ProgressWindow->setObjectName(QStringLiteral("ProgressWindow"));
  // The fine range lets progress move in steps of a hundredth of a percent: a value of 2500 fills
  // a quarter of the bar.
  ProgressWindow->setRange(0, 10000);
  ProgressWindow->setTextVisible(false);
  ProgressWindow->resize(830, 20);
  ProgressWindow->hide();

  Aus = new QTimer(this);
  Aus->setObjectName(QStringLiteral("Aus"));
  // Fires every second while running, as it is not single-shot. It is only set up here, not
  // started.
  Aus->setInterval(1000);
  connect(Aus, &QTimer::timeout, this, [this] { AusTimer(); });
}

// Builds the status bar as four sunken labels placed side by side by hand, kept in statusPanels
// for writing to by index.
void Form1::buildStatusBar() {
  StatusBar1 = new QWidget(centralWidget());
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  const int height = QFontMetrics(font()).height() + 8;
  StatusBar1->resize(830, height);
  const int widths[4] = {130, 350, 200, 50};
  int left = 0;
  for (int index = 0; index < 4; ++index) {
    auto* panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("Panel%1").arg(index));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(left, 0, widths[index], height);
    // The running sum puts the panels at 0, 130, 480 and 680. They end at 730, which leaves the
    // last 100 of the initial 830 pixels empty.
    left += widths[index];
    statusPanels[index] = panel;
  }
}

}  // namespace kd
