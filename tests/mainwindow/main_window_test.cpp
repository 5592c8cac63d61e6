/*
 * Drives a complete main window under googletest and compares its menus, actions, tool bars,
 * splitter, zoom, painting, progress bar and sheet tabs with fixed expectations. The fixture gives
 * a test a fresh window that already holds a new project; tests that measure geometry, focus or
 * pixels show it first. A command travels from a QAction or a mouse event through the window's
 * binding table to a named handler. Some tests put counting lambdas into that table, others let
 * the real handlers run and then read the editor state and the tabs. Dialog answers are scripted
 * before the command that asks for them, and local ports and layers are detached before they go
 * out of scope, because the window outlives them.
 */
#include "mainwindow/shell/main_window.h"
#include "geometry/symbol_geometry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/splitter_bar.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/qt/back_image_widget.h"
#include "render/printing.h"
#include "render/sheet_renderer.h"
#include "support/scripted_object_dialog.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Takes one prepare call as one render of the back image and draws nothing itself, so a test can
// tell a real render from a plain copy to the screen.
class CountingLayers final : public SheetContentLayers {
 public:
  void prepare(RenderContext& /*ctx*/, RenderPass& /*pass*/) override { ++renders; }
  int renders = 0;
};

// googletest builds a new fixture for each test, so changes to bindings, tabs or the project in
// one test do not reach the next.
class MainWindowTest : public ::testing::Test {
 protected:
  // The defaults go in before NewProject, so the project is created under known settings.
  // Afterwards there is one installation with one sheet and one tab, which the tab tests rely on
  // when they expect a count of 1 and then 2.
  MainWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
  }

  // A failed ASSERT in here leaves just this helper; the calling test runs on. The event loop is
  // run once more after the exposure so that pending layout and paint events are done before
  // positions are measured or renders counted.
  void showWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
  }

  // "caption" lines of a menu; submenu entries indented, hidden ones marked.
  static void describe(const QMenu* menu, const std::string& indent, std::vector<std::string>& out) {
    // Walks the menu depth first: an entry's own line comes before those of its submenu, which get
    // two more blanks. "Neu" at indent two is followed by "    Projekt" at indent four.
    for (QAction* item : menu->actions()) {
      // Separators are handled first and become a bare "-"; a hidden separator would therefore not
      // be marked.
      if (item->isSeparator()) {
        out.push_back(indent + "-");
        continue;
      }
      std::string line = indent + item->text().toStdString();
      // Reads the action's own visible flag, which does not depend on the menu being open. Entries
      // below a hidden parent are still listed and carry no mark of their own, as "Anmelden" under
      // "Benutzer (hidden)" shows.
      if (!item->isVisible()) line += " (hidden)";
      out.push_back(line);
      if (item->menu() != nullptr) describe(item->menu(), indent + "  ", out);
    }
  }

  std::vector<std::string> mainMenuLines() {
    std::vector<std::string> out;
    // Each entry of the bar must have a menu, because describe uses the pointer without a check.
    // The colon sets a top entry apart from the lines below it.
    for (QAction* top : window.menuBar()->actions()) {
      out.push_back(top->text().toStdString() + (top->isVisible() ? "" : " (hidden)") + ":");
      describe(top->menu(), "  ", out);
    }
    return out;
  }

  // Declared before the window, so it is constructed first and destroyed after it; the scripted
  // services are there for the window's whole life.
  test::ScriptedUiServices services;
  Form1 window;
};

// Compares the whole bar as one list, so a moved, added or newly hidden entry shows up as a
// difference at its place.
TEST_F(MainWindowTest, MainMenuInOrderWithSeparatorsAndHiddenItems) {
  const std::vector<std::string> expected{
      "Datei:",
      "  Neu",
      "    Projekt",
      "    Blatt",
      "  Öffnen (hidden)",
      "  Speichern (hidden)",
      "  Speichern als (hidden)",
      "  -",
      "  Projekt öffnen",
      "  Projekt hinzufügen",
      "  Speichern",
      "  Projekt Speichern als",
      "  -",
      "  Vorlage öffnen",
      "  Vorlage speichern",
      "  -",
      "  Schriftfeld speichern",
      "  -",
      "  Export (hidden)",
      "  Bitmapexport",
      "  DXF Import",
      "  -",
      "  Frei (hidden)",
      "  Frei (hidden)",
      "  Frei (hidden)",
      "  Frei (hidden)",
      "  Frei (hidden)",
      "  -",
      "  Beenden",
      "Projekt:",
      "  Eigenschaften",
      "  Drucken",
      "  Info",
      "Bearbeiten:",
      "  Ausschneiden",
      "  Kopieren",
      "  Einfügen",
      "  Löschen",
      "  -",
      "Hinzufügen:",
      "  Anlage",
      "  Blatt",
      "  Symbol (nur Projekt)",
      "  Bauteil (nur Projekt)",
      "  -",
      "  Potential",
      "  Leitung",
      "  Klemmleiste",
      "  Sammelschine",
      "  Schriftfeld",
      "  Grafik",
      "  Platzhaltergruppe",
      "Tools:",
      "  Markierung als Symbol",
      "  Strompfadbezeichnung bearbeiten",
      "  Ausrichtung",
      "  Textgenerator",
      "  Schriftfeld bearbeiten",
      "  Sammelschienenassistent",
      "  Blattnummerierung",
      "  Listen Export",
      "Extras:",
      "  Bibliotheksverwaltung",
      "  -",
      "  Option",
      "Benutzer (hidden):",
      "  Anmelden",
      "  Abmelden",
      "Hilfe:",
      "  Info",
  };
  EXPECT_EQ(mainMenuLines(), expected);

  // The positions used below count the direct entries of "Datei", separators included and the two
  // submenu lines of "Neu" left out.
  const QList<QAction*> datei = window.menuBar()->actions().front()->menu()->actions();
  // By that count "Export" is entry 15 and the five "Frei" entries are 19 to 23. They must be
  // named Open1 to Open5 while their tags run from 0 to 4, so name and tag differ by one.
  for (int index = 0; index < 5; ++index) {
    QAction* recent = datei[19 + index];
    EXPECT_EQ(recent->objectName(), QStringLiteral("Open%1").arg(index + 1));
    EXPECT_EQ(recent->property("tag").toInt(), index);
  }
  EXPECT_EQ(datei[15]->objectName(), QStringLiteral("Export1"));
  // The lookup by name must give the very action that sits in the menu, not a second one with the
  // same name.
  EXPECT_EQ(window.action("Export1"), datei[15]);
  ASSERT_NE(datei[15]->menu(), nullptr);  // the plug-in's commands go in there
  EXPECT_TRUE(datei[15]->menu()->isEmpty());
}

// The three popup menus are written out in full, with the same line format as the main menu.
TEST_F(MainWindowTest, ContextMenusInOrder) {
  const std::vector<std::vector<std::string>> expected{
      {"Löschen",
       "-",
       "Objekt einfügen",
       "Verweis einfügen",
       "  Start",
       "  Ziel",
       "  Objekt (hidden)",
       "Sammelschiene",
       "  Nach Unten",
       "  Ausblenden (hidden)",
       "Bildindex",
       "Optionen",
       "Parameter",
       "Alternativtext",
       "Eigentümer",
       "  Eigenschaften",
       "  Setzen",
       "  Suchen",
       "Ziel setzen",
       "Bezeichner setzen",
       "Kontaktspiegel hinzufügen",
       "Bauteilliste",
       "  Bearbeiten",
       "  Loeschen",
       "-",
       "Symbol bearbeiten",
       "-",
       "Ausrichtung",
       "  Links",
       "  Mittig",
       "  Rechts",
       "  -",
       "  Hochkant",
       "  Waagerecht",
       "Eigenschaften",
       "Fixieren",
       "  Ja",
       "  Nein",
       "Pfadbezeichnung"},
      {"Eigenschaften",
       "Löschen",
       "In Bibliothek",
       "  Standardbereich",
       "  Benutzerbereich",
       "Symbol bearbeiten",
       "Blatt schliessen",
       "Alle Blätter dieser Anlage  schließen",
       "Bauteil bearbeiten",
       "Zu den Favoriten hinzufügen",
       "Aus den Favoriten entfernen",
       "Reihenfolge",
       "  Ganz nach Oben",
       "  Eins nach Oben",
       "  Eins nach Unten",
       "  Ganz nach Unten",
       "Neues Symbol",
       "Neue Grafik",
       "Neue Leitung",
       "Neues Potential",
       "Neuer Stift",
       "Neues Bauteil",
       "Neue Platzhaltergruppe"},
      {"Blatt schliessen", "Alle Blätter schließen", "Alle Blätter dieser Anlage schließen", "Eigenschaften"},
  };
  // Popup menus are numbered from 1 but the expected lists from 0, hence the minus one.
  for (int number = 1; number <= 3; ++number) {
    std::vector<std::string> lines;
    describe(window.popupMenu(number), "", lines);
    EXPECT_EQ(lines, expected[static_cast<std::size_t>(number - 1)]) << "PopupMenu" << number;
  }
  // Tags of "Parameter" and "Alternativtext".
  const QList<QAction*> sheetMenu = window.popupMenu(1)->actions();
  // Direct entries count here as well, separator included and submenu lines not: "Löschen" is 0,
  // the separator 1, "Verweis einfügen" 3, so "Parameter" is 7 and "Alternativtext" 8.
  EXPECT_EQ(sheetMenu[7]->property("tag").toInt(), -2);
  EXPECT_EQ(sheetMenu[8]->property("tag").toInt(), -1);
}

// Checks the start state of the commands row by row. Redo is expected enabled even though there is
// nothing to redo yet, unlike the undo action beside it.
TEST_F(MainWindowTest, ActionsWithCaptionsHintsShortcutsAndStates) {
  struct Row {
    const char* name;
    const char* caption;
    const char* hint;
    const char* shortcut;
    bool enabled;
  } rows[] = {
      {"Speichern", "Speichern", "", "", false},
      {"Rueckgaengig", "Rückgängig", "Rückgängig", "Ctrl+Z", false},
      {"Redo", "Forwärts", "Forwärts", "Ctrl+W", true},
      {"Kopieren", "Kopieren", "Kopiert alle markierten Objekte in die Zwischenablage", "Ctrl+C", false},
      {"Paste", "Einfügen", "Fügt alle Objekte der Zwischenablage in das aktive Blatt ein", "Ctrl+V", false},
      {"Cut", "Ausschneiden", "Schneidet alle markierten Objekte aus und fügt sie in die Zwischenablage ein", "Ctrl+X",
       false},
      {"Delete", "Löschen", "", "Del", false},
      {"Group", "", "Markierte Zeichenobjekte gruppieren", "", true},
      {"UnGroup", "", "Markierte Gruppe auflösen", "", true},
  };
  Form1 fresh;  // before any project: the designed start states
  for (const Row& row : rows) {
    QAction* item = fresh.action(row.name);
    ASSERT_NE(item, nullptr) << row.name;
    EXPECT_EQ(item->text().toStdString(), row.caption) << row.name;
    // QAction returns its text as tool tip when none was set, so a row with an empty hint must
    // show its caption: "Delete" has no hint and is expected to answer "Löschen".
    EXPECT_EQ(item->toolTip().toStdString(), row.hint[0] != '\0' ? row.hint : row.caption) << row.name;
    // The portable form keeps the comparison free of translated key names such as "Strg+Z".
    EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText).toStdString(), row.shortcut) << row.name;
    EXPECT_EQ(item->isEnabled(), row.enabled) << row.name;
  }
  // Nothing answers Ctrl+Y.
  for (QAction* item : window.items()) EXPECT_NE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
}

TEST_F(MainWindowTest, CtrlWRedoes) {
  int redone = 0;
  // Binding a name that already has a handler replaces it, so the spy counts and no real redo
  // runs.
  window.bindings().bind("RedoExecute", [&](const CommandSender&) { ++redone; });
  // A disabled action does not react to its shortcut; without this line the result would hang on
  // the state the model left behind.
  window.SetCommandEnabled(EditorCommand::Redo, true);
  showWindow();
  window.activateWindow();
  // Qt matches window shortcuts against the active window, so the keys may not be sent before it
  // is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The key that must do nothing goes first: the count is still 0 after it, and a single Ctrl+W
  // then brings it to exactly 1.
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(redone, 0);
  QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(redone, 1);
}

// Del in a tree is the action's while it is enabled (its shortcut comes
// before any control) and the tree's own delete key otherwise.
TEST_F(MainWindowTest, DelInATreeGoesToTheActionFirst) {
  int actionDeletes = 0;
  int treeDeletes = 0;
  window.bindings().bind("DeleteExecute", [&](const CommandSender&) { ++actionDeletes; });
  // The tree hands the element to delete over in the sender's detail, which must not be null.
  window.bindings().bind("PListeLoeschen", [&](const CommandSender& sender) {
    ++treeDeletes;
    EXPECT_NE(sender.detail, nullptr);
  });
  showWindow();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The tree needs both a marked element for its delete key and the keyboard focus, or the first
  // key press would have no receiver to test.
  window.PListe->SetMarkiert(window.PListe->GetWurzel());
  window.PListe->setFocus();
  window.SetCommandEnabled(EditorCommand::Delete, false);
  // The key goes to the native window instead of the tree. That way it takes the route of a real
  // key: first the shortcut lookup, then the widget with the focus.
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  EXPECT_EQ(treeDeletes, 1);
  EXPECT_EQ(actionDeletes, 0);
  window.SetCommandEnabled(EditorCommand::Delete, true);
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  // The tree's count stays at 1: once the action has taken the key, the tree must not see it as
  // well, or one press would delete twice.
  EXPECT_EQ(treeDeletes, 1);
  EXPECT_EQ(actionDeletes, 1);
}

TEST_F(MainWindowTest, DrawingToolsFormOneExclusiveGroup) {
  std::vector<int> tags;
  for (QAction* tool : window.toolGroup->actions()) tags.push_back(tool->property("tag").toInt());
  // The tags come in the order of the group, not in numeric order, so a tool that moves within the
  // group fails here even if its tag is unchanged.
  EXPECT_EQ(tags, (std::vector<int>{0, 9, 14, 1, 2, 3, 4, 5, 6, 11, 13, 12}));
  EXPECT_TRUE(window.action("Auswahl")->isChecked());
  EXPECT_FALSE(window.action("ToolButton36")->isVisible());
  window.action("Linie")->setChecked(true);
  // Checking "Linie" must release "Auswahl", which shows that the group is exclusive and not just
  // a collection.
  EXPECT_FALSE(window.action("Auswahl")->isChecked());

  QAction* zoom = window.action("ToolButton10");
  // The zoom button is a switch outside the group. Inside an exclusive group the checked button
  // could not be unchecked by itself, and checking it would have released "Linie".
  EXPECT_EQ(zoom->actionGroup(), nullptr);
  EXPECT_TRUE(zoom->isCheckable());
  zoom->setChecked(true);
  zoom->setChecked(false);
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_TRUE(window.action("Linie")->isChecked());

  // These switches start checked, and "Link" does so although it is hidden.
  for (const char* name : {"Gitter", "OB_Fang", "AutoVerb", "SizeRahmen", "ToolButton38", "Link"}) {
    EXPECT_TRUE(window.action(name)->isCheckable()) << name;
    EXPECT_TRUE(window.action(name)->isChecked()) << name;
  }
  EXPECT_FALSE(window.action("Link")->isVisible());
  // The redo action's hint is "Forwärts"; its tool button has a hint of its own.
  EXPECT_EQ(window.action("Redo")->toolTip(), QStringLiteral("Forwärts"));
  // The tool button is an action of its own that names the command it stands for in proxyOf.
  // Sharing the Redo action would force one hint on both.
  EXPECT_EQ(window.action("ToolButtonRedo")->toolTip(), QStringLiteral("Wiederherstellen"));
  EXPECT_EQ(window.action("ToolButtonRedo")->property("proxyOf").toString(), QStringLiteral("Redo"));
  EXPECT_EQ(window.action("ToolButton9")->toolTip(), QStringLiteral("Projekt speichen"));
}

TEST_F(MainWindowTest, SizeLimitsAndStatusPanels) {
  EXPECT_EQ(window.size(), QSize(830, 619));
  window.resize(700, 500);
  // The request for 700 by 500 is raised to the minimum of 830 by 600. The start size of 830 by
  // 619 can thus lose 19 pixels in height and none in width.
  EXPECT_EQ(window.size(), QSize(830, 600));
  const int widths[4] = {130, 350, 200, 50};
  for (int index = 0; index < 4; ++index) EXPECT_EQ(window.statusPanels[index]->width(), widths[index]);
  EXPECT_EQ(window.Suchfeld1->size(), QSize(155, 25));
  EXPECT_EQ(window.Hor->pageStep(), 100);
  EXPECT_EQ(window.Ver->singleStep(), 10);
  EXPECT_EQ(window.Aus->interval(), 1000);
  EXPECT_FALSE(window.Aus->isActive());
  // The window has not been shown in this test, so isVisible would be false for every widget.
  // isHidden tells the explicitly hidden ones from those that merely wait for their parent.
  EXPECT_TRUE(window.SymTab->isHidden());
  EXPECT_TRUE(window.BLeiste->isHidden());
  EXPECT_TRUE(window.SBauteil1->isHidden());
  EXPECT_EQ(window.PageControl1->count(), 3);
}

// Regression: the trees' search field kept the layout with a column
// chooser: its edit ran past the 155-pixel panel, cut at its right edge, and
// the history, case and start buttons lay outside it, unseen. Each part is
// shown whole inside the panel, where the mouse finds it.
TEST_F(MainWindowTest, TheTreeSearchFieldShowsEachOfItsParts) {
  showWindow();
  TSuchfeld& search = *window.Suchfeld1;
  EXPECT_EQ(search.size(), QSize(155, 25));
  EXPECT_TRUE(search.columnLabel()->isHidden());
  EXPECT_TRUE(search.columnButton()->isHidden());
  for (QWidget* part : std::initializer_list<QWidget*>{search.GetFenster(), search.historyButton(), search.caseButton(),
                                                       search.startButton()}) {
    SCOPED_TRACE(part->metaObject()->className());
    EXPECT_TRUE(part->isVisible());
    // A widget's geometry is given in its parent's coordinates, so this comparison holds for parts
    // that are direct children of the field.
    EXPECT_TRUE(search.rect().contains(part->geometry())) << part->x() << "+" << part->width();
    const QPoint middle = part->mapToGlobal(part->rect().center());
    // widgetAt returns the topmost widget at a screen point, so a part covered by a sibling fails
    // although it counts as visible. A hit on a child inside the part is accepted too.
    QWidget* hit = QApplication::widgetAt(middle);
    EXPECT_TRUE(hit == part || part->isAncestorOf(hit));
  }
}

// Regression: at the start size the terminal-strip choice, "Neue
// Klemmleiste" and "Fixierung aktivieren" lay behind the tool bars' "»"
// extension. Every command of the three tool bars is shown, whole, inside
// the window, with the program's fonts.
TEST_F(MainWindowTest, EveryToolBarCommandIsShownAtTheStartSize) {
  showWindow();
  // The widths matter only at this size; a window opened larger would give the bars more room and
  // prove nothing.
  ASSERT_EQ(window.size(), QSize(830, 619));
  for (QToolBar* bar : {window.ToolBar1, window.ToolBar2, window.ToolBar3}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    ASSERT_TRUE(bar->isVisible());
    for (QAction* item : bar->actions()) {
      if (!item->isVisible()) continue;  // hidden commands ("Link", "Neue Aderbeschriftung")
      QWidget* shown = bar->widgetForAction(item);
      ASSERT_NE(shown, nullptr);
      // Separators have neither name nor hint, so they get a word of their own in the failure
      // text.
      const std::string name =
          item->isSeparator() ? "separator" : (item->objectName() + " " + item->toolTip()).toStdString();
      EXPECT_TRUE(shown->isVisible()) << name;
      // Both rectangles are brought into the coordinates of the window, since the three bars have
      // different positions in it.
      const QRect place(shown->mapTo(&window, QPoint(0, 0)), shown->size());
      EXPECT_TRUE(window.rect().contains(place)) << name;
      // Along the bar: nothing cut off at its end.
      const QRect inBar(shown->mapTo(bar, QPoint(0, 0)), shown->size());
      if (bar->orientation() == Qt::Horizontal) {
        // QRect::right is the last pixel inside, x + width - 1, so equality is allowed: a button
        // 30 wide at x 800 ends at 829, just like a bar 830 wide.
        EXPECT_LE(inBar.right(), bar->rect().right()) << name;
      } else {
        EXPECT_LE(inBar.bottom(), bar->rect().bottom()) << name;
      }
    }
    // This is the object name Qt itself gives the extension button. It appears when the entries do
    // not fit, so a hidden one confirms the measurements above by a second route.
    for (auto* extension : bar->findChildren<QWidget*>(QStringLiteral("qt_toolbar_ext_button"))) {
      EXPECT_FALSE(extension->isVisible());
    }
  }
}

// The handlers that exist are registered; everything else waits, disabled.
const std::set<std::string> kUnregistered{};

// First the set of unbound names is compared, then the handlers are replaced by counters and the
// window's items are triggered one after the other.
TEST_F(MainWindowTest, BindingTableCallsEachRegisteredHandlerOnceAndDisablesTheRest) {
  std::set<std::string> unbound;
  for (const std::string& name : tableHandlerNames()) {
    if (!window.bindings().isBound(name)) unbound.insert(name);
  }
  EXPECT_EQ(unbound, kUnregistered);

  // Spies in place of every registered handler.
  std::map<std::string, int> calls;
  for (const std::string& name : window.bindings().names()) {
    // The name is captured by value because the spy is called long after this loop step; the map
    // is captured by reference so that the counts arrive here.
    window.bindings().bind(name, [&calls, name](const CommandSender&) { ++calls[name]; });
  }
  // QAction::trigger does nothing on a disabled action. These commands follow the state of the
  // model, which in a new project leaves some of them off, so they are switched on by hand.
  for (EditorCommand command :
       {EditorCommand::Speichern, EditorCommand::Rueckgaengig, EditorCommand::Redo, EditorCommand::Cut,
        EditorCommand::Kopieren, EditorCommand::Delete, EditorCommand::Group, EditorCommand::UnGroup}) {
    window.SetCommandEnabled(command, true);
  }
  for (QAction* item : window.items()) {
    const std::string handler = item->property("handler").toByteArray().toStdString();
    if (handler.empty()) continue;
    if (!window.bindings().isBound(handler)) {
      EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString() << " " << handler;
      continue;
    }
    if (!item->isEnabled()) continue;  // disabled by design or by the model ("Speichern")
    // Several items may share a handler, so the check is on the step from before to after and not
    // on a total of 1.
    const int before = calls[handler];
    item->trigger();
    EXPECT_EQ(calls[handler], before + 1) << item->objectName().toStdString() << " " << handler;
  }
  // The loop above skips disabled items without a word. This list makes sure that these handlers
  // were reached through at least one enabled item.
  for (const char* handler : {"SpeichernExecute",
                              "RueckgaengigExecute",
                              "RedoExecute",
                              "Gruppieren",
                              "Aufheben",
                              "ToolButton17Click",
                              "DXFImport1Click",
                              "ListenExport1Click",
                              "Bitmapexport1Click",
                              "Schriftfeldspeichern1Click",
                              "Projekthinzufgen1Click",
                              "Drucken1Click",
                              "ToolButton4Click",
                              "NeueAnlage1Click",
                              "Blattschliessen1Click",
                              "Projekt1Click",
                              "Projektffnen1Click",
                              "ToolButton5Click",
                              "ProjektSpeichernals1Click",
                              "Vorlagespeichern1Click",
                              "Beenden1Click",
                              "Eigenschaften4Click",
                              "Info1Click",
                              "Info2Click"}) {
    EXPECT_GE(calls[handler], 1) << handler;
  }
  // Registering a handler later enables its items (while some still wait).
  if (kUnregistered.empty()) return;
  const std::string later = *kUnregistered.begin();
  window.bindings().bind(later, [](const CommandSender&) {});
  // The item states are read after this refresh, which brings them in line with the bindings.
  window.refreshBindings();
  bool laterEnabled = false;
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray().toStdString() == later) laterEnabled = item->isEnabled();
  }
  EXPECT_TRUE(laterEnabled);
}

TEST_F(MainWindowTest, ReadmeNamesEveryDisabledCommand) {
  // The path climbs two folders up from the fixtures to reach the readme, so moving either of them
  // breaks this test at the next line.
  std::ifstream file(std::string(KORDALA_FIXTURES) + "/../../README.md");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::size_t section = readme.find("## What it does not do");
  ASSERT_NE(section, std::string::npos);
  // Takes the text from the heading to the end of the file, so sections that follow it are
  // searched as well. Renaming the heading fails the assertion before this.
  const std::string missing = readme.substr(section);
  for (QAction* item : window.items()) {
    const std::string handler = item->property("handler").toByteArray().toStdString();
    // Items without a handler or with a bound one are passed over. With every handler bound, the
    // loop compares nothing and the test still requires the file and its heading.
    if (handler.empty() || window.bindings().isBound(handler)) continue;
    // Tool buttons can lack a text; their hint then serves as the name to look for.
    const std::string caption = item->text().isEmpty() ? item->toolTip().toStdString() : item->text().toStdString();
    if (!item->isVisible() || caption.empty()) continue;
    // The quotes are part of the search, so "Info" is not found inside a longer word such as
    // "Infotext".
    EXPECT_NE(missing.find("\"" + caption + "\""), std::string::npos) << caption << " (" << handler << ")";
  }
}

TEST_F(MainWindowTest, SplitterLimitsAndProportionalBorder) {
  showWindow();
  const int width = window.centralWidget()->width();
  window.SplitterMoved(-200);
  // A request beyond the left edge stops at 40. The pages start at 45, five pixels further right.
  EXPECT_EQ(window.Splitter->x(), 40);
  EXPECT_EQ(window.PageControl1->x(), 45);
  window.SplitterMoved(5000);
  // The right limit leaves 170 pixels: the 155 of the search field's panel and 15 more. In a
  // central widget 830 wide the border stops at 660.
  EXPECT_EQ(window.Splitter->x(), width - (155 + 15));
  window.SplitterMoved(width / 2);
  EXPECT_EQ(window.Splitter->x(), width / 2);
  // Doubling the width must double the border's position, from width / 2 to width, because the
  // border is kept as a share of the window. One pixel of rounding is allowed.
  window.resize(2 * width, 700);
  QApplication::processEvents();
  ASSERT_EQ(window.centralWidget()->width(), 2 * width);
  EXPECT_NEAR(window.Splitter->x(), width, 1);
  // The paint box and its bars end at the panel; the tabs sit above the status bar.
  EXPECT_EQ(window.PaintBox1->x(), 29);
  // QRect::bottom is the last row inside the rectangle, so the next widget starts one below it.
  EXPECT_EQ(window.Tab->geometry().bottom() + 1, window.StatusBar1->y());
}

TEST_F(MainWindowTest, SplitterDragReportsTheNewBorder) {
  showWindow();
  const int start = window.Splitter->x();
  QTest::mousePress(window.Splitter, Qt::LeftButton, {}, QPoint(2, 20));
  // Built by hand so that it looks like a real drag: no button changed in this event, while the
  // left one is held down. The position is relative to the splitter, so 2 - 50 lies left of it.
  QMouseEvent move(QEvent::MouseMove, QPointF(2 - 50, 20), window.Splitter->mapToGlobal(QPointF(2 - 50, 20)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.Splitter, &move);
  QTest::mouseRelease(window.Splitter, Qt::LeftButton, {}, QPoint(2 - 50, 20));
  // The border moves by the distance from the pressed point, 50, and not to the mouse position
  // itself; otherwise the 2 pixels of the grip would be lost.
  EXPECT_EQ(window.Splitter->x(), start - 50);
  EXPECT_FALSE(window.Splitter->dragging());
}

// A slow drag, one pixel a move, both ways. Wrong: the border slipped a
// pixel to the left on about every second move (it went through the float
// ratio and was cut towards zero), so dragged right it stayed put and dragged
// left it ran ahead of the mouse. Right: it follows the mouse exactly.
TEST_F(MainWindowTest, TheSplitterFollowsASlowDragPixelByPixel) {
  showWindow();
  const int start = window.Splitter->x();
  // The grip is kept in screen coordinates because the splitter moves under the mouse, which makes
  // local positions change their meaning from one move to the next.
  const QPoint grip = window.Splitter->mapToGlobal(QPoint(2, 20));
  ASSERT_EQ(QApplication::widgetAt(grip), window.Splitter);
  QTest::mousePress(window.Splitter, Qt::LeftButton, {}, QPoint(2, 20));
  const auto moveBy = [this, grip](int dx) {
    const QPointF global = grip + QPoint(dx, 0);
    // The local position is worked out anew for each move from where the splitter is now, as the
    // window system would do it.
    QMouseEvent move(QEvent::MouseMove, window.Splitter->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.Splitter, &move);
  };
  // Guards the test itself: if the limit lay closer than 30 pixels, the clamp would stop the
  // border and look like a drag error. To the left the start has to be at least 190, as 150 pixels
  // less must not fall below 40.
  ASSERT_LE(start + 30, window.centralWidget()->width() - (155 + 15));  // within the panel's limit
  for (int dx = 1; dx <= 30; ++dx) moveBy(dx);
  EXPECT_EQ(window.Splitter->x(), start + 30);
  // 180 single moves from 29 down to -150, across the starting point. A loss of one pixel on every
  // second move would add up to about 90, far beyond any rounding.
  for (int dx = 29; dx >= -150; --dx) moveBy(dx);
  EXPECT_EQ(window.Splitter->x(), start - 150);
  QTest::mouseRelease(window.Splitter, Qt::LeftButton, {}, window.Splitter->mapFromGlobal(grip - QPoint(150, 0)));
  EXPECT_EQ(window.Splitter->x(), start - 150);
}

TEST_F(MainWindowTest, ZoomRequestsAgainstTheFitZoom) {
  showWindow();
  EditorState& state = window.editor();
  ASSERT_NE(state.currentSheet, nullptr);
  const float fit = state.fitZoom;
  ASSERT_GT(fit, 0.0F);
  // A zoom below the fit zoom is raised to it, so the sheet cannot be made smaller than the view
  // needs, and both bars go away.
  window.SetZoomAndScroll(0, 0, fit / 3, true);
  EXPECT_FLOAT_EQ(window.Zoom, fit);
  EXPECT_TRUE(window.Hor->isHidden());
  EXPECT_TRUE(window.Ver->isHidden());
  const SheetExtent extent = sheetExtentOf(state.currentInstallation, state.currentSheet);
  const int ow = truncToInt(extent.width * static_cast<double>(window.Zoom) - state.paintWidth);
  // ow is the sheet's width on screen minus the view's. A sheet of 700 pixels in a view of 800
  // gives -100 and an origin of 50, which centres the paper.
  EXPECT_EQ(window.OriginX, -ow / 2);

  // At zoom 1 the sheet of 2970 units is 2970 pixels wide, more than the view, so the bars come
  // back.
  window.SetZoomAndScroll(0, 0, 1.0F, true);
  EXPECT_FALSE(window.Hor->isHidden());
  EXPECT_FALSE(window.Ver->isHidden());
  const int anchorX = 200;
  const int anchorY = 150;
  window.SetZoomAndScroll(0, 0, 0.5F, false);
  // Turns a view position into sheet units: add the scroll, take off the origin, divide by the
  // zoom. With scroll and origin 0, pixel 200 at zoom 0.5 is unit 400.
  const double pointX = (anchorX + window.ScrollX - window.OriginX) / 0.5;
  window.SetZoomAndScroll(anchorX, anchorY, 0.75F, false);
  // The unit under the anchor must stay there. Unit 400 lies at pixel 300 at zoom 0.75, so the
  // scroll has to become 100 to keep it at 200. Scroll positions are whole pixels and one pixel is
  // 1.33 units here, hence the tolerance of 2.
  EXPECT_NEAR((anchorX + window.ScrollX - window.OriginX) / 0.75, pointX, 2.0);
  EXPECT_EQ(window.Hor->value(), window.ScrollX);
  EXPECT_LE(window.ScrollX, window.Hor->maximum());
}

TEST_F(MainWindowTest, RepaintRendersOnceAndPaintEventsOnlyCopy) {
  showWindow();
  CountingLayers layers;
  window.useContentLayers(&layers);
  // A null sender asks for a fresh render; the paint box as sender, further down, asks for a copy
  // of the finished image.
  window.PaintBox1Paint(nullptr);
  EXPECT_EQ(layers.renders, 1);
  window.PaintBox1->repaint();
  window.PaintBox1Paint(window.PaintBox1);
  EXPECT_EQ(layers.renders, 1);

  // Bars that change inside a zoom request render nothing on their own.
  window.SetZoomAndScroll(0, 0, 1.0F, true);
  // The request shows and sets both scroll bars on the way. If their change signals were followed,
  // the count would rise by more than one.
  EXPECT_EQ(layers.renders, 2);
  window.SetZoomAndScroll(0, 0, window.editor().fitZoom, true);
  EXPECT_EQ(layers.renders, 3);

  // Requests from the model coalesce into one render on the event loop.
  window.RequestRepaint();
  window.RequestRepaint();
  // Two requests are pending and nothing has been drawn yet; the event loop then serves both with
  // a single render.
  EXPECT_EQ(layers.renders, 3);
  QApplication::processEvents();
  EXPECT_EQ(layers.renders, 4);

  // A user scroll renders once.
  window.SetZoomAndScroll(0, 0, 1.0F, false);
  // The zoom request before this passes false as its last argument and adds no render, so the step
  // from 4 to 5 belongs to the scroll alone.
  window.Hor->setValue(40);
  EXPECT_EQ(layers.renders, 5);
  EXPECT_EQ(window.ScrollX, 40);
  // The window lives in the fixture and outlasts the local counter, so it must let go of the
  // pointer here.
  window.useContentLayers(nullptr);
}

TEST_F(MainWindowTest, PaperLiesWhereZoomAndOriginPutIt) {
  showWindow();
  window.SetZoomAndScroll(0, 0, window.editor().fitZoom, true);
  const QImage image = window.PaintBox1->backImage();
  // One row through the middle of the view is enough, since the paper is centred there and its
  // left and right edges are vertical.
  const int row = image.height() / 2;
  // The view's background is framed by a one-pixel outline: look inside it.
  const QRgb background = image.pixel(1, row);
  // After the scan left holds the first and right the last pixel that differs from the background.
  // Lines drawn on the paper do not disturb this, because gaps in between are ignored.
  int left = -1;
  int right = -1;
  for (int x = 1; x < image.width() - 1; ++x) {
    if (image.pixel(x, row) == background) continue;
    if (left < 0) left = x;
    right = x;
  }
  const SheetExtent extent = sheetExtentOf(window.editor().currentInstallation, window.editor().currentSheet);
  ASSERT_EQ(extent.width, 2970);
  EXPECT_NEAR(left, window.OriginX, 1);
  // The last pixel of the paper is one before its end: with origin 10 and zoom 0.25 the 2970 units
  // take 742.5 pixels and end at about 751.5.
  EXPECT_NEAR(right, window.OriginX + extent.width * window.Zoom - 1, 1);
}

TEST_F(MainWindowTest, HoverOutlineLiesOverTheCopyNotInTheBackImage) {
  showWindow();
  EditorState& state = window.editor();
  SymbolListendefinition* placed = test::addPlaced(*state.currentSheet, 0, 1000, 800);
  // The box is set by hand, 200 units on a side, so that the outline has a size without measuring
  // any drawing.
  placed->bounds[0] = -100;
  placed->bounds[1] = -100;
  placed->bounds[2] = 100;
  placed->bounds[3] = 100;
  state.hover.kind = 1;
  state.hover.object = placed;
  window.sheetEditor().editorState().HoverMarkShown = true;
  // Renders the back image with the mark switched on. The composed image must differ from it,
  // which shows that the outline is laid on during the copy.
  window.PaintBox1Paint(nullptr);
  const QImage back = window.PaintBox1->backImage();
  EXPECT_NE(window.PaintBox1->composedImage(), back);
  window.sheetEditor().editorState().HoverMarkShown = false;
  // With the mark off, a plain copy is enough to remove the outline; no new render is needed when
  // the mouse moves on.
  window.PaintBox1Paint(window.PaintBox1);
  EXPECT_EQ(window.PaintBox1->composedImage(), window.PaintBox1->backImage());
}

TEST_F(MainWindowTest, ProgressBarFollowsTheRunWithAFakeClock) {
  std::uint64_t now = 5000;
  // The clock is read through a reference to now, so the test moves time forward by adding to it
  // and needs no waiting.
  window.setProgressClock([&now] { return now; });
  // Progress 0 starts a run and notes the time. The bar stays hidden until the run has lasted a
  // while: 1500 later it appears, 400 later it does not.
  window.ShowProgress(0);
  EXPECT_TRUE(window.ProgressWindow->isHidden());
  now += 1500;
  window.ShowProgress(5000);
  EXPECT_FALSE(window.ProgressWindow->isHidden());
  EXPECT_EQ(window.ProgressWindow->value(), 5000);
  // The value 10001 ends the run. The bar is capped at 10000 and the timer starts, which keeps the
  // full bar in view for a moment.
  window.ShowProgress(10001);
  EXPECT_EQ(window.ProgressWindow->value(), 10000);
  EXPECT_TRUE(window.Aus->isActive());
  // Calls the timer's handler directly instead of waiting for its interval of 1000 milliseconds.
  window.AusTimer();
  EXPECT_TRUE(window.ProgressWindow->isHidden());
  EXPECT_FALSE(window.Aus->isActive());

  window.ShowProgress(0);
  now += 400;
  window.ShowProgress(10001);
  // A run that ends this early has not shown the bar, so there is nothing to hide and the timer
  // must stay off.
  EXPECT_TRUE(window.ProgressWindow->isHidden());
  EXPECT_FALSE(window.Aus->isActive());
}

// The box is measured as a drop measures it, with the sheet view's font:
// a symbol turned four times or turned and undone has that box again. Wrong:
// undo measured its texts with a font of its own, so a contact's box came back
// two units wider than the drop had made it.
TEST_F(MainWindowTest, TurnAndUndoThroughTheWindowRestoreTheBox) {
  EditorState& state = window.editor();
  Symboldefinition* definition = test::addDefinition(*state.project, 4242);
  definition->drawing->elements.push_back(test::makeElement(ElementKind::Linie, {{0, 0}, {200, 40}}));
  GraphElement number = test::makeElement(ElementKind::Text, {{-300, 0}, {-10, 60}});
  number.text.textNumber = 1;
  number.text.alignment = 2;
  definition->drawing->elements.push_back(std::move(number));
  // The text has 14 characters; the length 15 takes in the closing zero, which belongs to the text
  // block.
  const std::string texts("Schalter 13 14", 15);
  definition->drawing->textBlock.assign(texts.begin(), texts.end());
  SymbolListendefinition* placed = test::addPlaced(*state.currentSheet, 4242, 500, 500);
  placed->objectId = 77;
  // As a drop measures it.
  UpdatePlacedSymbolBox(state, window.textMetrics(), window.PaintBox1->canvas().font(), placed, nullptr);
  // The bounds are overwritten in place by each turn, so they are copied here.
  const std::vector<std::int32_t> before(placed->bounds, placed->bounds + 4);
  // The turn command works on the selection, so the symbol has to be marked before the button is
  // triggered.
  state.MarkSelection(1, true, placed);

  window.action("ToolButton17")->trigger();
  EXPECT_EQ(placed->transform, 1);
  const std::vector<std::int32_t> turned(placed->bounds, placed->bounds + 4);
  // Without this check a turn that forgets to measure the box again would pass the comparisons
  // that follow.
  EXPECT_NE(turned, before);

  ASSERT_TRUE(window.action("Rueckgaengig")->isEnabled());
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(placed->transform, 0);
  EXPECT_EQ(std::vector<std::int32_t>(placed->bounds, placed->bounds + 4), before);

  // Four turns lead back to transform 0. The box is measured after each of them, so a small
  // difference in measuring would show at the end.
  for (int turn = 0; turn < 4; ++turn) window.action("ToolButton17")->trigger();
  EXPECT_EQ(placed->transform, 0);
  EXPECT_EQ(std::vector<std::int32_t>(placed->bounds, placed->bounds + 4), before);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST_F(MainWindowTest, NewSheetButtonAndNewInstallationItemOpenTheirTabs) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* first = state.project->installations;
  ASSERT_EQ(window.Tab->count(), 1);

  // The tool button "Neues Blatt", clicked.
  QAction* newSheet = window.findItem(QStringLiteral("ToolButton2"));
  ASSERT_NE(newSheet, nullptr);
  QWidget* button = nullptr;
  // widgetForAction gives null for a bar that does not hold the action, so the search ends with
  // the bar that does.
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    if (QWidget* widget = bar->widgetForAction(newSheet)) button = widget;
  }
  ASSERT_NE(button, nullptr);
  // Clicks the widget itself, so the path from the button to the action is tested along with the
  // command.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(window.Tab->count(), 2);
  EXPECT_EQ(window.Tab->currentIndex(), 1);
  // The new sheet is appended to the installation's list and becomes the current one; the view
  // context must follow, or the window would go on painting the old sheet.
  EXPECT_EQ(state.currentSheet, first->lastSheet);
  EXPECT_EQ(first->sheetCount, 2);
  EXPECT_EQ(window.ViewContext.sheet, first->lastSheet);

  // "Hinzufügen" / "Anlage".
  QAction* newInstallation = nullptr;
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "NeueAnlage1Click") newInstallation = item;
  }
  ASSERT_NE(newInstallation, nullptr);
  ASSERT_TRUE(newInstallation->isEnabled());
  newInstallation->trigger();
  // Installations form a linked list, and the new one is hung behind the first. Its first sheet
  // gets the third tab at once.
  Anlagendefinition* added = first->next;
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(window.Tab->count(), 3);
  EXPECT_EQ(window.Tab->currentIndex(), 2);
  EXPECT_EQ(state.currentInstallation, added);
  EXPECT_EQ(state.currentSheet, added->sheets);
  EXPECT_TRUE(window.Tab->tabText(2).startsWith(QStringLiteral("[")));
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST_F(MainWindowTest, MiddleClickAndTabMenuCloseDrawingTabs) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* first = state.project->installations;
  state.ToolButton4Click();
  state.ToolButton4Click();
  ASSERT_EQ(window.Tab->count(), 3);
  // Kept before the click, because after it index 1 stands for another sheet.
  Blattdefinition* middle = window.Tab->TabView(1)->sheet;
  const std::uint32_t before = state.undoHistory->GetChangeStamp();

  // The middle button closes the tab under the mouse.
  QTest::mouseClick(window.Tab, Qt::MiddleButton, Qt::NoModifier, window.Tab->tabRect(1).center());
  ASSERT_EQ(window.Tab->count(), 2);
  // Closing removes the tab and its flag but not the sheet, which can still be read through the
  // pointer.
  EXPECT_EQ(middle->flags & SheetFlag::HasTab, 0);
  // The change stamp rises, so closing a tab counts as a change to the project.
  EXPECT_GT(state.undoHistory->GetChangeStamp(), before);
  // The third tab moves up from index 2 to 1.
  EXPECT_EQ(window.Tab->TabView(1)->sheet, first->lastSheet);

  // "Alle Blätter schließen" from the tab menu.
  QAction* closeAll = nullptr;
  for (QAction* item : window.popupMenu(3)->actions()) {
    if (item->text() == QStringLiteral("Alle Blätter schließen")) closeAll = item;
  }
  ASSERT_NE(closeAll, nullptr);
  ASSERT_TRUE(closeAll->isEnabled());
  closeAll->trigger();
  EXPECT_EQ(window.Tab->count(), 0);
  // With the last tab gone there is no current sheet, and commands that need one must be switched
  // off.
  EXPECT_EQ(state.currentSheet, nullptr);
  EXPECT_FALSE(window.action("Delete")->isEnabled());
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST_F(MainWindowTest, ClickedTabsKeepZoomScrollAndUndoHistory) {
  showWindow();
  EditorState& state = window.editor();
  state.ToolButton4Click();
  ASSERT_EQ(window.Tab->count(), 2);
  Blattdefinition* sheetA = window.Tab->TabView(0)->sheet;
  QTest::mouseClick(window.Tab, Qt::LeftButton, Qt::NoModifier, window.Tab->tabRect(0).center());
  ASSERT_EQ(state.currentSheet, sheetA);
  // A zoomed in, scrolled and changed.
  window.SetZoomAndScroll(0, 0, state.fitZoom * 4.0F, true);
  window.Hor->setValue(150);
  window.Ver->setValue(90);
  const float zoomA = window.Zoom;
  ASSERT_EQ(window.ScrollX, 150);
  ASSERT_EQ(window.ScrollY, 90);
  // Records one step in the history of the first sheet, which the counts below depend on.
  state.undoHistory->SetInt(&sheetA->contactMirrorY, 5);

  QTest::mouseClick(window.Tab, Qt::LeftButton, Qt::NoModifier, window.Tab->tabRect(1).center());
  EXPECT_NE(state.currentSheet, sheetA);
  EXPECT_NE(window.Zoom, zoomA);
  // The second sheet has a history of its own, still at step 0. After the way back the first one's
  // step 1 must be there again.
  EXPECT_EQ(state.undoHistory->currentStep(), 0u);

  QTest::mouseClick(window.Tab, Qt::LeftButton, Qt::NoModifier, window.Tab->tabRect(0).center());
  EXPECT_EQ(state.currentSheet, sheetA);
  EXPECT_FLOAT_EQ(window.Zoom, zoomA);
  EXPECT_EQ(window.ScrollX, 150);
  EXPECT_EQ(window.ScrollY, 90);
  EXPECT_EQ(window.Hor->value(), 150);
  EXPECT_EQ(state.undoHistory->currentStep(), 1u);
  EXPECT_EQ(window.ViewContext.sheet, sheetA);
}

TEST_F(MainWindowTest, RightClickOpensTheTabMenuWithItemsByTabKind) {
  showWindow();
  EditorState& state = window.editor();
  // An editing tab beside the drawing tab, selected.
  Blattdefinition editingSheet;
  editingSheet.kind = SheetKind::SymbolEditing;
  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = &editingSheet;
  view->installation = state.project->installations;
  view->editing = std::make_unique<Bearbeitungsdefinition>();
  // InsertTab takes over the view and returns its index, which SelectTab uses. The view itself
  // holds a plain pointer to the local sheet.
  window.Tab->SelectTab(window.Tab->InsertTab(1, "Symbol", std::move(view)));

  auto item = [&](const QString& text) {
    for (QAction* entry : window.popupMenu(3)->actions()) {
      if (entry->text() == text) return entry;
    }
    // The cast gives both returns the type QAction*, which a lambda without a stated return type
    // needs.
    return static_cast<QAction*>(nullptr);
  };
  // The event is sent straight to the tab bar and handled before sendEvent returns, so the menu
  // and its item states can be read right after.
  auto rightClick = [&](int index) {
    const QPoint at = window.Tab->tabRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.Tab->mapToGlobal(at));
    QApplication::sendEvent(window.Tab, &event);
  };
  rightClick(1);
  EXPECT_TRUE(window.popupMenu(3)->isVisible());
  // On an editing tab the two commands for a drawing sheet are off, while closing all sheets
  // remains possible.
  EXPECT_FALSE(item(QStringLiteral("Blatt schliessen"))->isEnabled());
  EXPECT_TRUE(item(QStringLiteral("Alle Blätter schließen"))->isEnabled());
  EXPECT_FALSE(item(QStringLiteral("Alle Blätter dieser Anlage schließen"))->isEnabled());
  window.popupMenu(3)->hide();

  window.Tab->SelectTab(0);
  state.NeueAnlage1Click();
  // The new installation opened and selected its own tab, so the first one has to be selected
  // again before the click.
  window.Tab->SelectTab(0);
  rightClick(0);
  EXPECT_TRUE(item(QStringLiteral("Blatt schliessen"))->isEnabled());
  EXPECT_TRUE(item(QStringLiteral("Alle Blätter dieser Anlage schließen"))->isEnabled());
  window.popupMenu(3)->hide();
  // The editing tab goes before its sheet does.
  window.Tab->CloseSheetTabs(1);
}

TEST_F(MainWindowTest, TreeDoubleClickAndTreeMenuOpenAndCloseSheetTabs) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.project->installations;
  // This sheet is in the project and in the tree but has no tab yet, so the double click has
  // something to open.
  Blattdefinition* closed = state.NewBlatt(state.project.get(), installation, false, true, SheetKind::Schaltplan);
  TreeElement* node = window.PListe->GetZweig(closed->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  // Calls the handler as the tree would, with the element in the sender's detail, and so needs no
  // visible node to click on.
  window.bindings().invoke("PListeDoppel", CommandSender{"PListe", 0, {}, node});
  ASSERT_EQ(window.Tab->count(), 2);
  EXPECT_EQ(state.currentSheet, closed);
  EXPECT_EQ(window.Tab->currentIndex(), 1);
  EXPECT_EQ(window.ViewContext.sheet, closed);

  // The tree menu's "Blatt schliessen" on the marked sheet.
  window.PListe->SetMarkiert(node);
  QAction* close = nullptr;
  for (QAction* entry : window.popupMenu(2)->actions()) {
    if (entry->text() == QStringLiteral("Blatt schliessen")) close = entry;
  }
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->isEnabled());
  close->trigger();
  EXPECT_EQ(window.Tab->count(), 1);
  EXPECT_EQ(closed->flags & SheetFlag::HasTab, 0);
  // The view falls back to the sheet whose tab is left.
  EXPECT_EQ(state.currentSheet, installation->sheets);
}

TEST_F(MainWindowTest, NewSheetItemWorksOnceADialogIsThere) {
  showWindow();
  QAction* newSheet = nullptr;
  for (QAction* entry : window.items()) {
    if (entry->property("handler").toByteArray() == "Blatteinfgen1Click") newSheet = entry;
  }
  ASSERT_NE(newSheet, nullptr);
  // The window's own port has the sheet frame.
  EXPECT_TRUE(newSheet->isEnabled());
  test::ScriptedObjectDialogPort port;
  // Plays the user inside the dialog: fills in the number field of the sheet frame and closes with
  // OK.
  port.scriptRun([](test::ScriptedDialog& dialog) {
    dialog.scriptedFrame(kFrameBlatt).setText("Blatt_Nummer", "7");
    return kDialogOk;
  });
  window.setObjectDialogPort(&port);
  ASSERT_TRUE(newSheet->isEnabled());
  newSheet->trigger();
  Anlagendefinition* installation = window.editor().project->installations;
  ASSERT_EQ(installation->sheetCount, 2);
  // The sheet number is stored times 256, so the entered 7 becomes 1792 and the low byte stays
  // zero.
  EXPECT_EQ(installation->lastSheet->number, 7u * 256u);
  EXPECT_EQ(window.Tab->currentIndex(), 1);
  EXPECT_EQ(window.editor().currentSheet, installation->lastSheet);
  // The port is a local object and the window lives longer, so it is detached before the test
  // ends.
  window.setObjectDialogPort(nullptr);
}

}  // namespace
}  // namespace kd

#include "controls/input/auswahl.h"
#include "platform/core/file_io.h"
#include "platform/core/jpeg_codec.h"
#include "support/scripted_object_dialog.h"

namespace kd {
namespace {

// Menu entries and tool buttons can share a handler, so the caption has to match as well. The
// result is null when nothing fits, and callers check it.
QAction* itemWithCaption(Form1& window, const char* handler, const QString& caption) {
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == handler && item->text() == caption) return item;
  }
  return nullptr;
}

TEST_F(MainWindowTest, NewPictureFromTheMenuOrTheDecodersReason) {
  showWindow();
  EditorState& state = window.editor();
  QTemporaryDir folder;
  RgbImage image;
  image.width = 4;
  image.height = 4;
  image.pixels.assign(image.rowBytes() * 4, 0xC0);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(encodeJpeg(image, 75, bytes));
  const std::string good = folder.filePath(QStringLiteral("Plan.Logo.jpg")).toStdString();
  const std::string bad = folder.filePath(QStringLiteral("kaputt.jpg")).toStdString();
  // The second file gets just the first half of the encoded bytes: it starts like a JPEG but
  // breaks off, so the decoder has to report an error.
  for (const auto& [path, size] : {std::pair{good, bytes.size()}, std::pair{bad, bytes.size() / 2}}) {
    FileHandle out;
    ASSERT_TRUE(out.create(path));
    ASSERT_EQ(out.write(bytes.data(), size), static_cast<long long>(size));
  }
  QAction* grafik = itemWithCaption(window, "NeueGrafik1Click", QStringLiteral("Grafik"));
  ASSERT_NE(grafik, nullptr);
  ASSERT_TRUE(grafik->isEnabled());

  // The file dialog's answer must be queued before the trigger, because the command asks for it
  // while it runs.
  services.scriptFileDialog(FileDialogResult{bad, 1});
  grafik->trigger();
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_EQ(services.messages()[0].caption, "Kordala");
  EXPECT_EQ(services.messages()[0].flags, MB_OK | MB_ICONSTOP);
  EXPECT_FALSE(services.messages()[0].text.empty());
  // A picture that cannot be decoded leaves no entry behind in the project.
  EXPECT_EQ(state.project->pictures, nullptr);

  services.scriptFileDialog(FileDialogResult{good, 1});
  grafik->trigger();
  ASSERT_NE(state.project->pictures, nullptr);
  // Only the last extension is cut off: "Plan.Logo.jpg" becomes "Plan.Logo", not "Plan".
  EXPECT_EQ(fixedText(state.project->pictures->name), "Plan.Logo");
}

// The commands that need the properties dialog wait for its port; with one
// their items work.
TEST_F(MainWindowTest, DialogCommandsAreEnabledByThePort) {
  showWindow();
  EditorState& state = window.editor();
  QAction* newWire = window.findItem(QStringLiteral("ToolButton31"));
  ASSERT_NE(newWire, nullptr);
  // The window's own port has the wire-type frame.
  EXPECT_TRUE(newWire->isEnabled());

  test::ScriptedObjectDialogPort port;
  window.setObjectDialogPort(&port);
  ASSERT_TRUE(newWire->isEnabled());
  port.scriptEditResult(kDialogOk);
  newWire->trigger();
  ASSERT_EQ(port.editCalls.size(), 1u);
  EXPECT_EQ(port.editCalls[0].kind, 13);
  // The new project already has one wire type, so one confirmed dialog makes two, in the project
  // and in the list on the window alike.
  EXPECT_EQ(listLength(state.project->wireTypes), 2);
  EXPECT_EQ(window.Leitungsliste->getCount(), 2);

  // The tab menu's "Eigenschaften" shows the current sheet's.
  QAction* properties = window.findItem(QStringLiteral("Eigenschaften5"));
  ASSERT_NE(properties, nullptr);
  // Pretends that an object is selected. The command must still pass kind 0 and the current sheet,
  // since the tab menu speaks of the sheet and not of the selection.
  state.selection.kind = 1;
  port.scriptEditResult(kDialogCancel);
  properties->trigger();
  ASSERT_EQ(port.editCalls.size(), 2u);
  EXPECT_EQ(port.editCalls[1].kind, 0);
  EXPECT_EQ(port.editCalls[1].object, state.currentSheet);
  window.setObjectDialogPort(nullptr);

  // A hook replaced later takes over on rebinding.
  QAction* generator = itemWithCaption(window, "Titelgenerator1Click", QStringLiteral("Textgenerator"));
  ASSERT_NE(generator, nullptr);
  ASSERT_TRUE(generator->isEnabled());
  int shown = 0;
  // The counter replaces the real text generator window, so no dialog opens during the test.
  window.objectCommands().hooks.showTextGenerator = [&shown] { ++shown; };
  window.rebindObjectCommands();
  ASSERT_TRUE(generator->isEnabled());
  generator->trigger();
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace kd
