// The component editor through the real main window offscreen with a real
// library database: "Neues Bauteil", "Bauteil (nur Projekt)" and "Bauteil
// bearbeiten" open component tabs whose panel `SBauteil1` shows the working
// copy, and every change of a panel control is written into the working
// copy through the edit sheet's undo history (the page with a refit of the
// view); the group and maker lists follow the library's groups.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "library/definition_editing.h"
#include "library/library_database.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text.h"
#include "support/real_click.h"
#include "support/real_input.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

constexpr std::uint64_t kSchuetze = 5000;  // component group
constexpr std::uint64_t kRelais = 5001;    // component group
constexpr std::uint64_t kElektra = 6000;   // maker

class ComponentEditorTest : public test::WindowLibraryTest {
 protected:
  void SetUp() override {
    test::WindowLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    libraryGroup(kSchuetze, "Schuetze", kComponentGroup);
    libraryGroup(kRelais, "Relais", kComponentGroup);
    libraryGroup(kElektra, "Elektra", kMakerGroup);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
  }

  EditorState& editor() { return window->editor(); }
  SheetTabs& tabs() { return *editor().Tab; }
  Ansichtsdefinition* shown() { return tabs().TabView(tabs().SelectedTab()); }
  Bauteildefinition* workingCopy() {
    Ansichtsdefinition* view = shown();
    return view != nullptr && view->editing != nullptr ? view->editing->component : nullptr;
  }

  void libraryGroup(std::uint64_t id, const char* name, std::uint8_t art) {
    Gruppendefinition group;
    group.id = id;
    group.name = name;
    group.nameLength = static_cast<std::int32_t>(group.name.size());
    group.art = art;
    ASSERT_EQ(window->library().MapGroupId(&group, &group, nullptr), id);
  }

  // A project symbol whose first page shows a short line and whose second
  // page a long one, so that each page has its own extent.
  Symboldefinition* twoPageSymbol(const char* name) {
    Symboldefinition* symbol = editor().NewSymbol(&editor().project->symbols, name, true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    for (std::int16_t page : {0, 1}) {
      GraphElement line;
      line.kind = ElementKind::Linie;
      line.x2 = page == 0 ? 100 : 1500;
      line.y2 = page == 0 ? 0 : 900;
      line.page = page;
      line.orMask = 0xFFFFFFFFu;
      symbol->drawing->elements.push_back(std::move(line));
    }
    const std::string pages("Ruhe\0Betrieb\0", 13);
    symbol->drawing->pageNames.assign(pages.begin(), pages.end());
    return symbol;
  }

  // "M1" of the project (with its node under "Bauteile"): group Schuetze,
  // maker Elektra, the two-page symbol on its first page.
  Bauteildefinition* projectComponent() {
    Symboldefinition* symbol = twoPageSymbol("Motor");
    Bauteildefinition* component = editor().NewBauteil(&editor().project->components, "M1", true, true, 0, 0);
    component->libraryGroupId = static_cast<std::int64_t>(kSchuetze);
    component->manufacturerId = static_cast<std::int64_t>(kElektra);
    component->width = 45;
    CopyFixedText("DS 400", component->type);
    component->symbolId = symbol->objectId;
    return component;
  }

  QAction* treeItem(const QString& caption, TBaum* tree) {
    QMenu* menu = window->popupMenu(2);
    menu->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(tree));
    for (QAction* item : menu->actions()) {
      if (item->text() == caption) return item;
    }
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
  }
  void trigger(QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    item->trigger();
    QApplication::processEvents();
  }
  // Opens the component through the project tree's "Bauteil bearbeiten".
  void editFromProjectTree(const Bauteildefinition& component) {
    window->PListe->SetMarkiert(window->PListe->GetZweig(component.objectId, nullptr));
    trigger(treeItem(QStringLiteral("Bauteil bearbeiten"), window->PListe));
  }

  template <typename Widget>
  Widget* panelControl(const char* name) {
    auto* control = window->SBauteil1->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  std::string chosen(const char* name) {
    const std::string* text = panelControl<TAuswahl>(name)->getIndexString();
    return text != nullptr ? *text : "<none>";
  }
  std::vector<std::string> entries(const char* name) {
    TAuswahl* list = panelControl<TAuswahl>(name);
    std::vector<std::string> names;
    for (int index = 0; index < list->getCount(); ++index) names.push_back(*list->getString(index));
    return names;
  }
  std::string symbolLabel() { return toCp1252(panelControl<QLabel>("BSymbol")->text()); }

  // Types into a text field of the panel (its text selected by the tab
  // focus first), then leaves it for the sheet view.
  void typeInto(const char* name, const char* text) {
    TIn* field = panelControl<TIn>(name);
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QString::fromLatin1(text));
    window->PaintBox1->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  // Clicks into a text field of the panel and types `text` over its value;
  // the focus stays there.
  void retype(TIn& field, const char* text) {
    ASSERT_TRUE(test::click(field));
    test::keyTo(field, Qt::Key_End);
    for (std::size_t count = field.text().size(); count > 0; --count) test::keyTo(field, Qt::Key_Backspace);
    test::typeTo(field, text);
  }
  // Steps a choice of the panel with the arrow key, as a user does.
  void step(const char* name, Qt::Key key) {
    TAuswahl* list = panelControl<TAuswahl>(name);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, key);
    QApplication::processEvents();
  }
  void undo() { trigger(window->action("Rueckgaengig")); }
  // "Löschen" in the context menu of the tree's entry `id`, both clicked
  // with the mouse where they show.
  void deleteInTree(TBaum& tree, std::uint64_t id) {
    TreeElement* node = tree.GetZweig(id, nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(test::clickAt(tree, QPoint(tree.posX(node) + 8, tree.posY(node) + 5), Qt::RightButton));
    QMenu* menu = window->popupMenu(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* remove = nullptr;
    for (QAction* item : menu->actions()) {
      if (item->text() == QStringLiteral("Löschen")) remove = item;
    }
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(test::clickAt(*menu, menu->actionGeometry(remove).center()));
    QApplication::processEvents();
  }
};

TEST_F(ComponentEditorTest, TheTreeCommandsOpenComponentTabsWithTheirWorkingCopyInThePanel) {
  // "Neues Bauteil" of the tree menu and "Bauteil (nur Projekt)" of the menu bar.
  EXPECT_TRUE(window->SBauteil1->isHidden());
  const int before = tabs().TabCount();
  trigger(treeItem(QStringLiteral("Neues Bauteil"), window->PListe));
  ASSERT_EQ(tabs().TabCount(), before + 1);
  EXPECT_EQ(tabs().TabCaption(tabs().SelectedTab()), "Bauteil bearbeiten");
  EXPECT_EQ(window->EditMode, 3);
  EXPECT_FALSE(window->SBauteil1->isHidden());
  ASSERT_NE(workingCopy(), nullptr);
  EXPECT_EQ(shown()->editing->origin, 0);
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "Neues Bauteil");
  EXPECT_EQ(symbolLabel(), "Kein Symbol");
  EXPECT_EQ(entries("BGruppe"), (std::vector<std::string>{"Keine Zuordnung", "Schuetze", "Relais"}));
  EXPECT_EQ(entries("BFirma"), (std::vector<std::string>{"Keine Zuordnung", "Elektra"}));
  EXPECT_EQ(chosen("BGruppe"), "Keine Zuordnung");
  // The sheet view starts right of the panel.
  EXPECT_EQ(window->PaintBox1->x(), window->SBauteil1->x() + window->SBauteil1->width());

  QAction* menuBar = nullptr;
  for (QAction* item : window->items()) {
    if (item->text() == QStringLiteral("Bauteil (nur Projekt)")) menuBar = item;
  }
  trigger(menuBar);
  EXPECT_EQ(tabs().TabCount(), before + 2);
  EXPECT_EQ(editor().editingProject->components->next, workingCopy());

  // "Bauteil bearbeiten" on the project tree: the project's component, origin 1.
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  ASSERT_EQ(tabs().TabCount(), before + 3);
  ASSERT_NE(workingCopy(), nullptr);
  EXPECT_NE(workingCopy(), component);
  EXPECT_EQ(shown()->editing->origin, 1);
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "M1");
  EXPECT_EQ(panelControl<TIn>("BTyp")->text(), "DS 400");
  EXPECT_EQ(panelControl<TIn>("BBreite")->text(), "45");
  EXPECT_EQ(chosen("BGruppe"), "Schuetze");
  EXPECT_EQ(chosen("BFirma"), "Elektra");
  EXPECT_EQ(symbolLabel(), "Motor");
  EXPECT_EQ(entries("BIndex"), (std::vector<std::string>{"Ruhe", "Betrieb"}));
  EXPECT_EQ(chosen("BIndex"), "Ruhe");
  const int projectTab = tabs().SelectedTab();

  // From the component library tree: the library's component, origin 2,
  // loaded when the tree selected it.
  Bauteildefinition part;
  part.objectId = 424242;
  CopyFixedText("Schuetz K3", part.name);
  part.libraryGroupId = static_cast<std::int64_t>(kRelais);
  ASSERT_EQ(window->library().ImportToLibrary(&part, nullptr, nullptr, 7, true, 200), 2);
  TreeElement* node = window->TeilListe->GetZweig(part.objectId, nullptr);
  ASSERT_NE(node, nullptr);
  window->TeilListe->SetMarkiert(node);
  trigger(treeItem(QStringLiteral("Bauteil bearbeiten"), window->TeilListe));
  ASSERT_EQ(tabs().TabCount(), before + 4);
  ASSERT_NE(workingCopy(), nullptr);
  EXPECT_EQ(shown()->editing->origin, 2);
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "Schuetz K3");
  EXPECT_EQ(chosen("BGruppe"), "Relais");
  EXPECT_EQ(chosen("BFirma"), "Keine Zuordnung");

  // Back to the project's component: each tab shows its own working copy,
  // its group and maker chosen again although the edit mode stays.
  window->sheetTabs().SelectSheetTab(projectTab);
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "M1");
  EXPECT_EQ(chosen("BGruppe"), "Schuetze");
  EXPECT_EQ(chosen("BFirma"), "Elektra");

  // A drawing tab hides the panel.
  window->sheetTabs().SelectSheetTab(0);
  EXPECT_EQ(window->EditMode, 0);
  EXPECT_TRUE(window->SBauteil1->isHidden());
}

TEST_F(ComponentEditorTest, TypedTextsAreWrittenThroughTheEditSheetsUndoHistory) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);
  const Blattdefinition* editSheet = editor().currentSheet;
  ASSERT_FALSE(editor().undoHistory->IsModified(editSheet));

  typeInto("BName", "Motor 2");
  EXPECT_STREQ(copy->name, "Motor 2");
  EXPECT_TRUE(editor().undoHistory->IsModified(editSheet));
  typeInto("BHoehe", "120");
  EXPECT_EQ(copy->height, 120);
  // The component of the project waits for the take-over.
  EXPECT_STREQ(component->name, "M1");
  EXPECT_NE(component->height, 120);

  undo();
  EXPECT_EQ(copy->height, component->height);
  EXPECT_EQ(panelControl<TIn>("BHoehe")->text(), std::to_string(component->height));
  undo();
  EXPECT_STREQ(copy->name, "M1");
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "M1");
  trigger(window->action("Redo"));
  EXPECT_STREQ(copy->name, "Motor 2");
  EXPECT_EQ(panelControl<TIn>("BName")->text(), "Motor 2");
}

// A value being typed into the panel when another sheet tab comes up, by a click on it or by Ctrl+Tab. Wrong: the
// tab bar took no focus, so the field was left only after the component's tab was gone and its change was thrown
// away (and the focus went on to the grid choice, where the next digit typed chose another grid); Ctrl+Tab turned the
// tab with the field still focused. Right: the field is left first, its change goes into the working copy, and the
// keys go to the sheet.
TEST_F(ComponentEditorTest, AValueBeingTypedIsKeptWhenAnotherSheetTabComesUp) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(tabs().TabCount(), 2);
  const int componentTab = tabs().SelectedTab();
  const int otherTab = 1 - componentTab;
  QTabBar* bar = window->Tab;
  const auto turnTo = [&](int tab, bool byKey, QWidget& focused) {
    if (byKey) {
      test::keyTo(focused, Qt::Key_Tab, Qt::ControlModifier);
    } else {
      ASSERT_EQ(test::clickAt(bar, bar->tabRect(tab).center()), bar);
    }
    QApplication::processEvents();
  };
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Ctrl+Tab" : "a click on the tab");
    const std::string value = byKey ? "67" : "66";
    TIn* height = panelControl<TIn>("BHoehe");
    retype(*height, value.c_str());
    ASSERT_TRUE(height->hasFocus());
    turnTo(otherTab, byKey, *height);
    EXPECT_EQ(tabs().SelectedTab(), otherTab);
    EXPECT_EQ(copy->height, std::stoi(value));
    EXPECT_EQ(QApplication::focusWidget(), window->PaintBox1);
    turnTo(componentTab, byKey, *window->PaintBox1);
    ASSERT_EQ(tabs().SelectedTab(), componentTab);
    EXPECT_EQ(workingCopy(), copy);
    EXPECT_EQ(panelControl<TIn>("BHoehe")->text(), value);
  }
}

// Wrong: a value typed into the panel and the window closed with its close
// button (or a tool button that replaces the project): the field kept the
// focus, its change was never reported, and the edit went without the
// question. Right: the change is reported first, and the question comes.
TEST_F(ComponentEditorTest, ClosingTheWindowWhileTypingAsksAboutTheEdit) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);
  TIn* height = panelControl<TIn>("BHoehe");
  retype(*height, "77");
  ASSERT_TRUE(height->hasFocus());
  const std::size_t messages = ui.messages().size();

  ui.scriptAnswer(IDCANCEL);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().caption, "Achtung, ge\xC3\xA4nderte Daten!");
  EXPECT_EQ(copy->height, 77);
}

// Wrong: a project component renamed in its editor and taken over kept its
// old name in the project tree until something else made the tree paint
// (its entry shows the record's name). Right: the take-over repaints it.
TEST_F(ComponentEditorTest, ARenameTakenOverIsDrawnInTheProjectTreeAtOnce) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  typeInto("BName", "Motor 2");
  QApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  window->PListe->installEventFilter(&counter);
  trigger(window->action("Button8"));
  QApplication::processEvents();
  window->PListe->removeEventFilter(&counter);
  EXPECT_STREQ(component->name, "Motor 2");
  EXPECT_GT(counter.paints, 0);
}

// Wrong: "Löschen" on the tree took a component away while a tab edited it
// (the guard compared the tab's working copy with the record), and taking
// the edit over then closed the tab without a word, the edit lost. Right:
// the deletion is refused, for the project's and the library's component,
// and the edit is taken over into the record.
TEST_F(ComponentEditorTest, AComponentBeingEditedIsKeptByTheTreesDelete) {
  Bauteildefinition* component = projectComponent();
  Bauteildefinition part;
  part.objectId = 424242;
  CopyFixedText("Schuetz K3", part.name);
  ASSERT_EQ(window->library().ImportToLibrary(&part, nullptr, nullptr, 7, true, 200), 2);
  struct Case {
    const char* name;
    int page;
    TBaum* tree;
    std::uint64_t id;
  };
  for (const Case& each : {Case{"project", 0, window->PListe, component->objectId},
                           Case{"library", 2, window->TeilListe, part.objectId}}) {
    SCOPED_TRACE(each.name);
    QTabBar* pages = window->PageControl1->tabBar();
    ASSERT_TRUE(test::clickAt(*pages, pages->tabRect(each.page).center()));
    ASSERT_TRUE(each.tree->isVisible());
    TreeElement* node = each.tree->GetZweig(each.id, nullptr);
    ASSERT_NE(node, nullptr);
    each.tree->SetMarkiert(node);
    trigger(treeItem(QStringLiteral("Bauteil bearbeiten"), each.tree));
    ASSERT_NE(workingCopy(), nullptr);
    TIn& name = *panelControl<TIn>("BName");
    ASSERT_TRUE(test::click(name));
    test::keyTo(name, Qt::Key_End);
    test::typeTo(name, " neu");

    const std::size_t messages = ui.messages().size();
    deleteInTree(*each.tree, each.id);
    ASSERT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().text,
              "Das Bauteil wird gerade bearbeitet und kann deshalb nicht gel\xC3\xB6scht werden");
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_NE(each.tree->GetZweig(each.id, nullptr), nullptr);

    trigger(window->action("Button8"));
    EXPECT_EQ(workingCopy(), nullptr);
  }
  EXPECT_STREQ(component->name, "M1 neu");
  const Bauteildefinition* stored = nullptr;
  for (const Bauteildefinition* entry = *editor().libraryComponents; entry != nullptr; entry = entry->next) {
    if (entry->objectId == part.objectId) stored = entry;
  }
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->name, "Schuetz K3 neu");
}

// Wrong: with the same component open in two tabs, closing one of them
// ("Abbruch" or "Übernehmen") freed the first working copy with that ID,
// the other tab's: that tab went on with freed memory, showed no group, lost
// its edit on its take-over, and the trees' "Löschen" took the component. Right: each tab
// frees its own copy, and the other tab's edit is taken over.
TEST_F(ComponentEditorTest, ClosingOneOfTwoTabsOfAComponentLeavesTheOthersEdit) {
  Bauteildefinition* component = projectComponent();
  for (const char* closing : {"Button9", "Button8"}) {
    SCOPED_TRACE(closing);
    editFromProjectTree(*component);
    const int first = tabs().SelectedTab();
    Bauteildefinition* firstCopy = workingCopy();
    editFromProjectTree(*component);
    ASSERT_NE(workingCopy(), firstCopy);
    // The second tab, unchanged, is closed by its tool button.
    QToolButton* tool = nullptr;
    for (QToolButton* button : window->BLeiste->findChildren<QToolButton*>()) {
      if (button->defaultAction() == window->action(closing)) tool = button;
    }
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(test::click(*tool));
    window->sheetTabs().SelectSheetTab(first);
    ASSERT_EQ(workingCopy(), firstCopy);
    EXPECT_EQ(editor().editingProject->components, firstCopy);
    EXPECT_EQ(firstCopy->next, nullptr);
    EXPECT_EQ(chosen("BGruppe"), "Schuetze");

    TIn& type = *panelControl<TIn>("BTyp");
    ASSERT_TRUE(test::click(type));
    test::keyTo(type, Qt::Key_End);
    test::typeTo(type, closing[6] == '9' ? " a" : " b");
    window->PaintBox1->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const std::size_t messages = ui.messages().size();
    deleteInTree(*window->PListe, component->objectId);
    ASSERT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    trigger(window->action("Button8"));
    EXPECT_EQ(editor().editingProject->components, nullptr);
  }
  EXPECT_STREQ(component->type, "DS 400 a b");
}

TEST_F(ComponentEditorTest, KeineZuordnungStoresZeroAndAGroupStoresItsKey) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);

  step("BGruppe", Qt::Key_Up);
  EXPECT_EQ(chosen("BGruppe"), "Keine Zuordnung");
  EXPECT_EQ(copy->libraryGroupId, 0);
  step("BFirma", Qt::Key_Up);
  EXPECT_EQ(copy->manufacturerId, 0);
  step("BGruppe", Qt::Key_Down);
  step("BGruppe", Qt::Key_Down);
  EXPECT_EQ(chosen("BGruppe"), "Relais");
  EXPECT_EQ(copy->libraryGroupId, static_cast<std::int64_t>(kRelais));
  EXPECT_EQ(component->libraryGroupId, static_cast<std::int64_t>(kSchuetze));

  // Each choice is one undo step of the edit sheet.
  undo();
  EXPECT_EQ(copy->libraryGroupId, static_cast<std::int64_t>(kSchuetze));
  EXPECT_EQ(chosen("BGruppe"), "Schuetze");
  undo();
  undo();
  EXPECT_EQ(copy->manufacturerId, static_cast<std::int64_t>(kElektra));
  EXPECT_EQ(chosen("BFirma"), "Elektra");
}

TEST_F(ComponentEditorTest, APageChangeSetsThePlacedSymbolsPageAndRefitsTheView) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);
  SymbolListendefinition* placed = editor().currentSheet->placedSymbols;
  ASSERT_NE(placed, nullptr);
  const std::int32_t widthBefore = placed->bounds[2] - placed->bounds[0];
  const float zoomBefore = window->Zoom;
  const int tab = tabs().SelectedTab();

  step("BIndex", Qt::Key_Down);
  EXPECT_EQ(copy->symbolPage, 1);
  EXPECT_EQ(placed->page, 1);
  EXPECT_GT(placed->bounds[2] - placed->bounds[0], widthBefore);
  EXPECT_LT(window->Zoom, zoomBefore);
  EXPECT_EQ(tabs().SelectedTab(), tab);
  EXPECT_EQ(component->symbolPage, 0);

  // The same page again changes nothing; an undo shows the first page again.
  const float zoomAfter = window->Zoom;
  step("BIndex", Qt::Key_Down);
  EXPECT_EQ(copy->symbolPage, 1);
  undo();
  EXPECT_EQ(copy->symbolPage, 0);
  EXPECT_EQ(placed->page, 0);
  EXPECT_EQ(chosen("BIndex"), "Ruhe");
  EXPECT_GT(window->Zoom, zoomAfter);
}

TEST_F(ComponentEditorTest, TheKeyListsFollowTheLibrarysGroups) {
  Bauteildefinition* component = projectComponent();
  editFromProjectTree(*component);
  const int componentTab = tabs().SelectedTab();
  // A group added without the counter moving: the lists stay as built.
  libraryGroup(5002, "Motoren", kComponentGroup);
  window->sheetTabs().SelectSheetTab(0);
  window->sheetTabs().SelectSheetTab(componentTab);
  EXPECT_EQ(entries("BGruppe"), (std::vector<std::string>{"Keine Zuordnung", "Schuetze", "Relais"}));

  // The library manager's change count moved while the panel shows: built again.
  window->raiseLibraryChangeCounter();
  EXPECT_EQ(entries("BGruppe"), (std::vector<std::string>{"Keine Zuordnung", "Schuetze", "Relais", "Motoren"}));
  EXPECT_EQ(chosen("BGruppe"), "Schuetze");

  // Moved while a drawing tab shows: built again when the component tab returns.
  window->sheetTabs().SelectSheetTab(0);
  libraryGroup(6001, "Voltix", kMakerGroup);
  window->raiseLibraryChangeCounter();
  window->sheetTabs().SelectSheetTab(componentTab);
  EXPECT_EQ(entries("BFirma"), (std::vector<std::string>{"Keine Zuordnung", "Elektra", "Voltix"}));
  EXPECT_EQ(chosen("BFirma"), "Elektra");
}

// Wrong: a symbol dragged onto a component's edit sheet, with nothing else
// changed, was shown in the panel, but the take-over dropped it without a
// word (the drop makes no undo step, and an unchanged edit takes nothing
// over). Right: the drop counts as a change of the edit.
TEST_F(ComponentEditorTest, ASymbolDroppedAloneIsTakenOver) {
  Bauteildefinition* component = projectComponent();
  Symboldefinition* other = twoPageSymbol("Luefter");
  editFromProjectTree(*component);
  ASSERT_NE(workingCopy(), nullptr);
  TreeElement* node = window->PListe->GetZweig(other->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  window->PageControl1->setCurrentIndex(0);
  for (TreeElement* parent = node->parent; parent != nullptr; parent = parent->parent) parent->open = true;
  window->PListe->SetScroller();
  QApplication::processEvents();
  const QPoint nodeAt(window->PListe->posX(node) + 8, window->PListe->posY(node) + 5);
  ASSERT_EQ(QApplication::widgetAt(window->PListe->mapToGlobal(nodeAt)), window->PListe);
  const QPoint onSheet = window->PaintBox1->rect().center();
  QTest::mousePress(window->PListe, Qt::LeftButton, {}, nodeAt);
  QTest::mouseMove(window->PListe, nodeAt + QPoint(6, 0));
  QTest::mouseMove(window->PaintBox1, onSheet);
  QTest::mouseRelease(window->PaintBox1, Qt::LeftButton, {}, onSheet);
  QApplication::processEvents();
  ASSERT_EQ(symbolLabel(), "Luefter");
  trigger(window->action("Button8"));
  EXPECT_EQ(component->symbolId, other->objectId);
}

TEST_F(ComponentEditorTest, ADroppedSymbolIsShownWithItsPages) {
  trigger(treeItem(QStringLiteral("Neues Bauteil"), window->PListe));
  Bauteildefinition* copy = workingCopy();
  ASSERT_NE(copy, nullptr);
  Symboldefinition* symbol = twoPageSymbol("Luefter");
  copy->symbolId = symbol->objectId;
  // The drop hook of a symbol dropped on the edit sheet of a new component.
  ASSERT_TRUE(window->sheetDrop().FillBauteilSymbol);
  window->sheetDrop().FillBauteilSymbol(copy, 0);
  EXPECT_EQ(symbolLabel(), "Luefter");
  EXPECT_EQ(entries("BIndex"), (std::vector<std::string>{"Ruhe", "Betrieb"}));
}

}  // namespace
}  // namespace kd
