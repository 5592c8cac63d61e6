// The real main window offscreen with the contact-mirror window: a
// reference picked by a click on a placed symbol of another sheet, and a
// component dragged from the component tree into the component list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "controls/input/drag_manager.h"
#include "controls/input/t_baum.h"
#include "controls/table/icon_tab.h"
#include "geometry/geometry_hooks.h"
#include "lists/spiegel_window.h"
#include "mainwindow/commands/sheet_tab_commands.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/graph_elements.h"
#include "sheet_window_support.h"
#include "support/grid_cells.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

class ContactMirrorWindowTest : public ::testing::Test {
 protected:
  ContactMirrorWindowTest() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    definition = state.NewSymbol(&state.project->symbols, "Relais", true, -1, -1, std::move(drawing));
    firstSheet = state.currentSheet;
  }

  void showWindow() { test::showSheetWindow(window); }

  SymbolListendefinition* place(Blattdefinition* sheet, std::int32_t x, std::int32_t y) {
    EditorState& state = window.editor();
    SymbolListendefinition* placed = state.NewPlacedSymbol(state.project.get(), sheet, true, definition->objectId);
    placed->x = x;
    placed->y = y;
    if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(placed);
    return placed;
  }

  void select(SymbolListendefinition* placed) {
    window.editor().selection.kind = 1;
    window.editor().selection.object = placed;
  }

  // A point inside the symbol's box, away from its labels.
  QPoint pixelOf(const SymbolListendefinition* placed) {
    const DevicePoint pixel = window.sheetEditor().toPixel(placed->x + 30, placed->y + 50);
    return QPoint(pixel.x, pixel.y);
  }

  void clickOnSheet(QPoint at) {
    QTest::mouseMove(window.PaintBox1, at);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }

  Form1 window;
  Symboldefinition* definition = nullptr;
  Blattdefinition* firstSheet = nullptr;
};

TEST_F(ContactMirrorWindowTest, PickedSymbolOfAnotherSheetFillsTheRowAndOkWritesTheMirror) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  SymbolListendefinition* device = place(firstSheet, 800, 800);
  const int otherTab = state.AddBlattToAnlage(installation, nullptr);
  ASSERT_GE(otherTab, 0);
  window.sheetTabs().SelectSheetTab(otherTab);
  Blattdefinition* otherSheet = state.currentSheet;
  ASSERT_NE(otherSheet, firstSheet);
  SymbolListendefinition* contact = place(otherSheet, 900, 700);
  contact->owner =
      std::make_unique<ObjectRef>(ObjectRef{device->objectId, firstSheet->objectId, installation->objectId});
  window.sheetTabs().SelectSheetTab(0);
  ASSERT_EQ(state.currentSheet, firstSheet);
  window.PaintBox1Paint(nullptr);

  select(device);
  ASSERT_TRUE(window.bindings().invoke("Kontaktspiegelhinzufgen1Click", CommandSender{}));
  TSSpiegel* mirrorWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(mirrorWindow, nullptr);
  EXPECT_TRUE(mirrorWindow->isVisible());
  EXPECT_EQ(mirrorWindow->windowTitle(), QStringLiteral("Kontaktspiegel"));
  TIconTab& table = *mirrorWindow->Liste;
  table.SetCell(1, 1,
                "Schlie\xDF"
                "er");
  table.SetCell(2, 1, "Wechsler");

  // The sheet ignores clicks while the window shows.
  state.selection.kind = 0;
  state.selection.object = nullptr;
  clickOnSheet(pixelOf(device));
  EXPECT_EQ(state.selection.object, nullptr);

  table.SetRow(2);
  mirrorWindow->ListeSelectCell(2);
  QTest::mouseClick(mirrorWindow->Button4, Qt::LeftButton);
  EXPECT_FALSE(mirrorWindow->isVisible());
  EXPECT_EQ(state.pick.mode, 4);
  EXPECT_EQ(state.pick.mirrorRow, 2);

  window.sheetTabs().SelectSheetTab(otherTab);
  window.PaintBox1Paint(nullptr);
  clickOnSheet(pixelOf(contact));
  EXPECT_TRUE(mirrorWindow->isVisible());
  EXPECT_EQ(state.currentSheet, firstSheet);  // back on the sheet the pick began on
  const SpiegelEintrag* entry = mirrorWindow->FindEntry(2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->reference.objectId, contact->objectId);
  EXPECT_EQ(entry->reference.sheetId, otherSheet->objectId);
  EXPECT_EQ(entry->reference.installationId, installation->objectId);
  EXPECT_FALSE(table.GetCell(kSpiegelColReference, 2).empty());
  EXPECT_EQ(table.GetZeile(2, nullptr)->Color, kSpiegelFound);

  QTest::mouseClick(mirrorWindow->Button1, Qt::LeftButton);
  EXPECT_FALSE(mirrorWindow->isVisible());
  const Blattobjekt* mirror = firstSheet->sheetObjects;
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->type, SheetObjectType::ContactMirror);
  EXPECT_EQ(mirror->mirror.symbolId, device->objectId);
  ASSERT_NE(mirror->contactRows, nullptr);
  ASSERT_NE(mirror->contactRows->next, nullptr);
  EXPECT_EQ(mirror->contactRows->next->kind, 2);
  EXPECT_EQ(mirror->contactRows->next->contact.objectId, contact->objectId);

  // With the window closed the same click selects again.
  window.PaintBox1Paint(nullptr);
  clickOnSheet(pixelOf(device));
  EXPECT_EQ(state.selection.object, device);
}

// A pick goes back to the tab of the sheet it began on, wherever that tab is
// when it ends: a tab closed in between moved it, and the tab now at its old
// place showed another sheet, whose undo history then took the change.
TEST_F(ContactMirrorWindowTest, AnOwnerPickEndsOnItsSheetAfterATabBeforeItClosed) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  const int sourceTab = state.AddBlattToAnlage(installation, nullptr);
  Blattdefinition* source = state.Tab->TabView(sourceTab)->sheet;
  const int targetTab = state.AddBlattToAnlage(installation, nullptr);
  Blattdefinition* target = state.Tab->TabView(targetTab)->sheet;
  ASSERT_EQ(sourceTab, 1);
  ASSERT_EQ(targetTab, 2);
  SymbolListendefinition* contact = place(source, 900, 700);
  // Away from where the test before clicked last: a click there at once
  // would arrive as a double click.
  SymbolListendefinition* coil = place(target, 1300, 900);
  window.sheetTabs().SelectSheetTab(sourceTab);
  ASSERT_EQ(state.currentSheet, source);
  select(contact);
  ASSERT_TRUE(window.bindings().invoke("Zielsetzen1Click", CommandSender{}));
  ASSERT_NE(state.pick.mode, 0);

  state.CloseTabOfSheet(0);
  ASSERT_EQ(state.FindBlattTab(target->objectId, installation->objectId), 1);
  window.sheetTabs().SelectSheetTab(1);
  ASSERT_EQ(state.currentSheet, target);
  window.PaintBox1Paint(nullptr);
  clickOnSheet(pixelOf(coil));
  ASSERT_NE(contact->owner, nullptr);
  EXPECT_EQ(contact->owner->objectId, coil->objectId);
  EXPECT_EQ(state.currentSheet, source);
  window.action("Rueckgaengig")->trigger();
  EXPECT_TRUE(contact->owner == nullptr || contact->owner->isEmpty());

  // With the tab of its sheet closed, a pick ends without a change: no other
  // sheet's history takes it.
  select(contact);
  ASSERT_TRUE(window.bindings().invoke("Zielsetzen1Click", CommandSender{}));
  const int sourceNow = state.FindBlattTab(source->objectId, installation->objectId);
  ASSERT_GE(sourceNow, 0);
  state.CloseTabOfSheet(sourceNow);
  window.sheetTabs().SelectSheetTab(state.FindBlattTab(target->objectId, installation->objectId));
  const std::uint32_t steps = state.undoHistory->currentStep();
  window.PaintBox1Paint(nullptr);
  QTest::mouseMove(window.PaintBox1, pixelOf(coil) + QPoint(1, 1));
  clickOnSheet(pixelOf(coil));
  EXPECT_TRUE(contact->owner == nullptr || contact->owner->isEmpty());
  EXPECT_EQ(state.currentSheet, target);
  EXPECT_EQ(state.undoHistory->currentStep(), steps);
  EXPECT_EQ(state.pick.mode, 0);
}

// The target clicked at once after its tab came up, the mouse resting where
// it was: the press takes what lies under it on the sheet now shown (the
// hover of the sheet left was cleared, and no move came to find it anew).
TEST_F(ContactMirrorWindowTest, APickEndsOnTheSymbolUnderTheRestingMouseAfterATabChange) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  SymbolListendefinition* contact = place(firstSheet, 900, 700);
  const int targetTab = state.AddBlattToAnlage(installation, nullptr);
  Blattdefinition* target = state.Tab->TabView(targetTab)->sheet;
  SymbolListendefinition* coil = place(target, 1400, 1000);
  window.sheetTabs().SelectSheetTab(0);
  window.PaintBox1Paint(nullptr);
  select(contact);
  ASSERT_TRUE(window.bindings().invoke("Zielsetzen1Click", CommandSender{}));
  // The mouse comes to rest over empty paper here, then the tab changes.
  QTest::mouseMove(window.PaintBox1, pixelOf(coil));
  QApplication::processEvents();
  window.sheetTabs().SelectSheetTab(targetTab);
  window.PaintBox1Paint(nullptr);
  ASSERT_EQ(state.currentSheet, target);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(coil));
  QApplication::processEvents();
  ASSERT_NE(contact->owner, nullptr);
  EXPECT_EQ(contact->owner->objectId, coil->objectId);
  EXPECT_EQ(state.currentSheet, firstSheet);
}

// Regression: the owner question of a picked reference is modal and takes the
// press's release, where the pick used to end. The pick stayed pending: after
// the window closed, a click on empty sheet brought it back and a click on a
// symbol silently became row 1's reference.
TEST_F(ContactMirrorWindowTest, APickAnsweredInAQuestionEndsWithItsPress) {
  test::ScriptedUiServices ui;
  showWindow();
  EditorState& state = window.editor();
  SymbolListendefinition* device = place(firstSheet, 800, 800);
  SymbolListendefinition* ownerless = place(firstSheet, 1400, 800);
  SymbolListendefinition* other = place(firstSheet, 1400, 1400);
  window.PaintBox1Paint(nullptr);
  select(device);
  ASSERT_TRUE(window.bindings().invoke("Kontaktspiegelhinzufgen1Click", CommandSender{}));
  TSSpiegel* mirrorWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(mirrorWindow, nullptr);
  mirrorWindow->Liste->SetCell(1, 1, "Wechsler");
  mirrorWindow->Liste->SetRow(1);
  mirrorWindow->ListeSelectCell(1);
  QTest::mouseClick(mirrorWindow->Button4, Qt::LeftButton);
  ASSERT_EQ(state.pick.mode, 4);

  ui.scriptAnswer(IDOK);
  const QPoint at = pixelOf(ownerless);
  QTest::mouseMove(window.PaintBox1, at);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, at);
  ASSERT_EQ(ui.messages().size(), 1u);
  QWidget questionBox;  // the release goes to the question
  QTest::mouseRelease(&questionBox, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(mirrorWindow->isVisible());
  EXPECT_EQ(mirrorWindow->FindEntry(1)->reference.objectId, ownerless->objectId);

  QTest::mouseClick(mirrorWindow->Button2, Qt::LeftButton);
  ASSERT_FALSE(mirrorWindow->isVisible());
  clickOnSheet(test::sheetPixel(window, 400, 1400));
  EXPECT_FALSE(mirrorWindow->isVisible());
  clickOnSheet(pixelOf(other));
  EXPECT_FALSE(mirrorWindow->isVisible());
  EXPECT_EQ(state.selection.object, other);
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(firstSheet->sheetObjects, nullptr);
}

TEST_F(ContactMirrorWindowTest, AComponentDraggedFromTheComponentTreeJoinsTheListOnOk) {
  showWindow();
  EditorState& state = window.editor();
  SymbolListendefinition* placed = place(firstSheet, 800, 800);
  ASSERT_NE(state.libraryComponents, nullptr);
  auto* component = appendToList(*state.libraryComponents, new Bauteildefinition);
  component->objectId = 0x77770001;
  std::strcpy(component->name, "Schuetz");
  TreeElement* node = window.TeilListe->Add(nullptr, component->name, component, component->objectId, true);
  window.PageControl1->setCurrentIndex(2);
  window.TeilListe->SetScroller();
  QApplication::processEvents();

  auto dragOnto = [&](QWidget* target) {
    const QPoint start(window.TeilListe->posX(node) + 8, window.TeilListe->posY(node) + 5);
    QTest::mousePress(window.TeilListe, Qt::LeftButton, {}, start);
    EXPECT_EQ(window.TeilListe->GetMarkiert(), node);
    QTest::mouseMove(window.TeilListe, start + QPoint(6, 0));
    EXPECT_TRUE(DragManager::instance().dragging());
    const QPoint middle(target->width() / 2, target->height() / 2);
    QTest::mouseMove(target, middle);
    const bool accepted = DragManager::instance().target() == target && DragManager::instance().accepted();
    QTest::mouseRelease(target, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(DragManager::instance().dragging());
    return accepted;
  };

  // The contact mirror takes no components.
  select(placed);
  window.contactMirrorCommands().ShowKontaktspiegel(nullptr);
  TSSpiegel* listWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(listWindow, nullptr);
  listWindow->move(window.geometry().topLeft() + QPoint(20, 80));
  QApplication::processEvents();
  EXPECT_FALSE(dragOnto(listWindow->Liste));
  EXPECT_EQ(listWindow->Liste->GetRowCount(true, -1), 2);
  listWindow->hide();

  ASSERT_TRUE(window.bindings().invoke("Bauteilliste1Click", CommandSender{}));
  EXPECT_TRUE(listWindow->isVisible());
  EXPECT_EQ(listWindow->windowTitle(), QStringLiteral("Bauteilliste"));
  EXPECT_TRUE(listWindow->Button4->isHidden());
  listWindow->move(window.geometry().topLeft() + QPoint(20, 80));
  QApplication::processEvents();
  EXPECT_TRUE(dragOnto(listWindow->Liste));
  EXPECT_EQ(listWindow->Liste->GetCell(1, 1), "Schuetz");
  EXPECT_EQ(state.FindBauteil(state.project->components, -1, component->objectId), nullptr);

  QTest::mouseClick(listWindow->Button1, Qt::LeftButton);
  ASSERT_NE(placed->idLinks, nullptr);
  EXPECT_EQ(placed->idLinks->id, component->objectId);
  EXPECT_NE(state.FindBauteil(state.project->components, -1, component->objectId), nullptr);
}

TEST_F(ContactMirrorWindowTest, PropertiesOfAMirrorAndTheDialogsListButtonOpenTheWindow) {
  showWindow();
  EditorState& state = window.editor();
  SymbolListendefinition* device = place(firstSheet, 800, 800);
  AddIdListEntry(&device->idLinks, 0x4242);
  Blattobjekt* mirror = state.NewBlattobjekt(firstSheet, SheetObjectType::ContactMirror, true, nullptr);
  mirror->mirror.symbolId = device->objectId;
  AddSpiegelkontakt(&mirror->contactRows, 1);

  // "Eigenschaften" on the selected contact mirror.
  state.selection.kind = 4;
  state.selection.object = mirror;
  window.objectCommands().Eigenschaften2Click();
  ASSERT_NE(window.contactMirrorCommands().SSpiegel, nullptr);
  EXPECT_TRUE(window.contactMirrorCommands().SSpiegel->isVisible());
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->mode(), kSpiegelContacts);
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->state().mirror, mirror);
  ASSERT_NE(window.contactMirrorCommands().SSpiegel->state().target, nullptr);
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->state().target->objectId, device->objectId);
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->Liste->GetCell(1, 1),
            "\xD6"
            "ffner");
  QTest::mouseClick(window.contactMirrorCommands().SSpiegel->Button2, Qt::LeftButton);
  EXPECT_FALSE(window.contactMirrorCommands().SSpiegel->isVisible());
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->state().target, nullptr);

  // The placed-symbol frame's list button goes through the dialog host.
  select(device);
  window.dialogHost().showComponentList();
  EXPECT_TRUE(window.contactMirrorCommands().SSpiegel->isVisible());
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->mode(), kSpiegelComponents);
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->GetEntry(1, nullptr), 0x4242u);
  EXPECT_EQ(window.contactMirrorCommands().SSpiegel->Liste->GetCell(0, 1), "Unbekannt");
}

// The shown columns of the window's table against the placeholder its empty
// cells show: each must give "Keine Angaben" its room, as a heading gets it.
std::vector<std::string> columnsCuttingThePlaceholder(TSSpiegel& listWindow) {
  std::vector<std::string> cut;
  const Tabdefinition* tab = listWindow.Liste->GetTabelle(-1, false);
  if (tab == nullptr) return {"no table"};
  Font font(listWindow.Liste->font());
  font.setSize(tab->FontSize);
  const int needed = currentTextMetrics().cp1252Extent(font, "Keine Angaben").cx + 4;
  for (int column = 0; column < tab->TableCols; ++column) {
    const int width = tab->ColDefs[static_cast<std::size_t>(column)].Width;
    if (width < needed) cut.push_back(listWindow.Liste->GetCell(column, 0) + " " + std::to_string(width));
  }
  return cut;
}

// Regression: the empty new-record row's placeholder "Keine Angaben" was cut
// off ("Kei", "Keine Angabe") in both modes of the window: the columns only
// fitted their headings. Opened from the sheet menu as a person opens them.
TEST_F(ContactMirrorWindowTest, TheNewRecordRowShowsItsPlaceholderWhole) {
  showWindow();
  struct Row {
    const char* item;
    const char* subItem;
    std::uint8_t mode;
    SymbolListendefinition* device;
  };
  const Row rows[] = {{"Kontaktspiegel hinzufügen", nullptr, kSpiegelContacts, place(firstSheet, 800, 800)},
                      {"Bauteilliste", "Bearbeiten", kSpiegelComponents, place(firstSheet, 1400, 800)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // The menu offers both items for a selected placed symbol.
    window.PaintBox1Paint(nullptr);
    const QPoint at = pixelOf(row.device);
    QTest::mouseMove(window.PaintBox1, at - QPoint(40, 40));
    clickOnSheet(at);
    ASSERT_EQ(window.editor().selection.object, row.device);
    QTest::mouseClick(window.PaintBox1, Qt::RightButton, {}, at);
    QMenu* menu = window.popupMenu(1);
    ASSERT_TRUE(menu->isVisible());
    for (const char* caption : {row.item, row.subItem}) {
      if (caption == nullptr) break;
      QAction* item = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->text() == QString::fromUtf8(caption)) item = action;
      }
      ASSERT_NE(item, nullptr);
      const QPoint atItem = menu->actionGeometry(item).center();
      ASSERT_EQ(QApplication::widgetAt(menu->mapToGlobal(atItem)), menu);
      QTest::mouseClick(menu, Qt::LeftButton, {}, atItem);
      if (item->menu() == nullptr) break;
      menu = item->menu();
      QTRY_VERIFY(menu->isVisible());
    }
    TSSpiegel* listWindow = window.contactMirrorCommands().SSpiegel;
    ASSERT_NE(listWindow, nullptr);
    ASSERT_TRUE(listWindow->isVisible());
    EXPECT_EQ(listWindow->mode(), row.mode);
    EXPECT_EQ(listWindow->Liste->GetRowCount(true, -1), 2);  // the heading and the new-record row
    EXPECT_EQ(columnsCuttingThePlaceholder(*listWindow), std::vector<std::string>{});
    QTest::mouseClick(listWindow->Button2, Qt::LeftButton);
    EXPECT_FALSE(listWindow->isVisible());
  }
}

// The motor starter example shown in the window; the contact mirror on its
// first sheet (null when it is missing).
Blattobjekt* showExampleMirror(Form1& window) {
  EditorState& state = window.editor();
  state.settings.applyDefaults();
  installGeometryHooks(state, window.textMetrics(), {});
  if (!state.LoadProjectFile(KORDALA_EXAMPLES "/Motorstarter.kdr", false, nullptr)) return nullptr;
  test::showSheetWindow(window);
  if (state.currentSheet == nullptr) return nullptr;
  Blattobjekt* mirror = state.currentSheet->sheetObjects;
  while (mirror != nullptr && mirror->type != SheetObjectType::ContactMirror) mirror = mirror->next;
  return mirror;
}

// Regression: the example project's contact mirror was stored 0 high, so
// hovering its rows said "Kein Objekt" and a double click on them opened
// nothing. Hovered, it names itself; a double click opens its five rows.
TEST(ContactMirrorExample, TheMotorStartersMirrorIsHoveredAndOpensOnADoubleClick) {
  test::ScriptedUiServices ui;
  Form1 window;
  Blattobjekt* mirror = showExampleMirror(window);
  ASSERT_NE(mirror, nullptr);
  EditorState& state = window.editor();
  Blattdefinition* sheet = state.currentSheet;
  // The third of its five rows, 30 apart from the contact-mirror line down.
  const QPoint at = test::sheetPixel(window, mirror->x, sheet->contactMirrorY + 60);
  QTest::mouseMove(window.PaintBox1, at);
  QApplication::processEvents();
  EXPECT_EQ(window.statusPanels[1]->text().toStdString(), "Kontaktspiegel");
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, at);
  TSSpiegel* listWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(listWindow, nullptr);
  EXPECT_TRUE(listWindow->isVisible());
  EXPECT_EQ(listWindow->state().mirror, mirror);
  EXPECT_EQ(listWindow->Liste->GetRowCount(true, -1), 7);  // heading, five rows, new-record row
  EXPECT_EQ(listWindow->Liste->GetCell(1, 5),
            "Schlie\xDF"
            "er");
}

// Clicks the item with the text in the menu once the menu shows; its submenu, if any.
QMenu* clickIn(QMenu* menu, const QString& text) {
  for (int wait = 0; wait < 200 && !menu->isVisible(); ++wait) QTest::qWait(10);
  EXPECT_TRUE(menu->isVisible()) << text.toStdString();
  for (QAction* item : menu->actions()) {
    if (item->text() != text) continue;
    const QPoint at = menu->actionGeometry(item).center();
    EXPECT_EQ(QApplication::widgetAt(menu->mapToGlobal(at)), menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    return item->menu();
  }
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

// Wrong: the window came up without the keys, which stayed with the main
// window; when what it showed went (the placed symbol deleted with Entf in
// the main window, the mirror freed with a new project) it went on showing
// the old rows, and its OK did nothing without a word. Right: it opens
// active and closes as with "Abbruch" when its object goes; an undo brings
// the symbol back with its list.
TEST(ContactMirrorExample, TheWindowOpensActiveAndClosesWhenWhatItShowsGoes) {
  test::ScriptedUiServices ui;
  Form1 window;
  Blattobjekt* mirror = showExampleMirror(window);
  ASSERT_NE(mirror, nullptr);
  EditorState& state = window.editor();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // A placed symbol's component list, from the sheet's menu.
  SymbolListendefinition* placed = state.currentSheet->placedSymbols;
  ASSERT_NE(placed, nullptr);
  AddIdListEntry(&placed->idLinks, 0x4242);
  const QPoint atSymbol = test::sheetPixel(window, placed->x + (placed->bounds[0] + placed->bounds[2]) / 2,
                                           placed->y + (placed->bounds[1] + placed->bounds[3]) / 2);
  QTest::mouseMove(window.PaintBox1, atSymbol);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, atSymbol);
  ASSERT_EQ(state.selection.object, placed);
  QTest::mouseClick(window.PaintBox1, Qt::RightButton, {}, atSymbol);
  QMenu* lists = clickIn(window.popupMenu(1), QStringLiteral("Bauteilliste"));
  ASSERT_NE(lists, nullptr);
  clickIn(lists, QStringLiteral("Bearbeiten"));
  TSSpiegel* listWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(listWindow, nullptr);
  ASSERT_TRUE(listWindow->isVisible());
  EXPECT_EQ(listWindow->mode(), kSpiegelComponents);
  EXPECT_TRUE(QTest::qWaitForWindowActive(listWindow));

  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  QApplication::processEvents();
  ASSERT_NE(state.currentSheet->placedSymbols, placed);
  EXPECT_FALSE(listWindow->isVisible());
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  bool back = false;
  for (const SymbolListendefinition* symbol = state.currentSheet->placedSymbols; symbol != nullptr;
       symbol = symbol->next) {
    back = back || symbol == placed;
  }
  ASSERT_TRUE(back);
  ASSERT_NE(placed->idLinks, nullptr);
  EXPECT_EQ(placed->idLinks->id, 0x4242);

  // A new contact mirror for the symbol: the symbol deleted.
  QTest::mouseMove(window.PaintBox1, atSymbol - QPoint(40, 40));  // the cursor rests there already
  QTest::mouseMove(window.PaintBox1, atSymbol);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, atSymbol);
  ASSERT_EQ(state.selection.object, placed);
  QTest::mouseClick(window.PaintBox1, Qt::RightButton, {}, atSymbol);
  clickIn(window.popupMenu(1), QStringLiteral("Kontaktspiegel hinzufügen"));
  ASSERT_TRUE(listWindow->isVisible());
  EXPECT_EQ(listWindow->mode(), kSpiegelContacts);
  EXPECT_EQ(listWindow->state().mirror, nullptr);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_FALSE(listWindow->isVisible());
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();

  // The contact mirror: it stays through a visit to another sheet, with
  // its edit (a row deleted), which OK writes; then a new project.
  Blattdefinition* sheet = state.currentSheet;
  const QPoint atMirror = test::sheetPixel(window, mirror->x, sheet->contactMirrorY + 60);
  QTest::mouseMove(window.PaintBox1, atMirror - QPoint(40, 40));
  QTest::mouseMove(window.PaintBox1, atMirror);
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  ASSERT_TRUE(listWindow->isVisible());
  EXPECT_EQ(listWindow->state().mirror, mirror);
  EXPECT_TRUE(QTest::qWaitForWindowActive(listWindow));
  TIconTab& table = *listWindow->Liste;
  ASSERT_TRUE(test::clickAt(table, test::cellPoint(table, 2, kSpiegelColNumber)));
  ASSERT_TRUE(test::click(*listWindow->Button3));  // "Zeile löschen"
  ASSERT_EQ(window.Tab->TabCount(), 2);
  for (const int tab : {1, 0}) {
    ASSERT_TRUE(test::clickAt(*window.Tab, window.Tab->tabRect(tab).center()));
    QApplication::processEvents();
    EXPECT_TRUE(listWindow->isVisible()) << tab;
  }
  ASSERT_EQ(state.currentSheet, sheet);
  ASSERT_TRUE(test::click(*listWindow->Button1));
  int kept = 0;
  for (const Spiegelkontaktdefinition* row = mirror->contactRows; row != nullptr; row = row->next) ++kept;
  EXPECT_EQ(kept, 4);

  QTest::mouseMove(window.PaintBox1, atMirror - QPoint(40, 40));
  QTest::mouseMove(window.PaintBox1, atMirror);
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  ASSERT_TRUE(listWindow->isVisible());
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ui.scriptAnswer(IDNO);  // the changed project is not saved
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Neu"), QStringLiteral("Projekt"));
  QApplication::processEvents();
  EXPECT_EQ(ui.unusedAnswers(), 0u);
  EXPECT_FALSE(listWindow->isVisible());
}

// Regression: the contacts of the standard library preset no kind when they
// were picked, so a row made by a pick was dropped at OK; a row made in the
// new-record row showed "Keine Angaben" as its number, and after "Zeile
// löschen" the numbers read 1, 3, 4, ... Picked into the demo's mirror, its
// holding contact (a "Schließer" of the contactor) gives a numbered row.
TEST(ContactMirrorExample, APickedStandardContactPresetsItsKindAndTheRowsStayNumbered) {
  test::ScriptedUiServices ui;
  Form1 window;
  Blattobjekt* mirror = showExampleMirror(window);
  ASSERT_NE(mirror, nullptr);
  EditorState& state = window.editor();
  Blattdefinition* sheet = state.currentSheet;
  const QPoint atMirror = test::sheetPixel(window, mirror->x, sheet->contactMirrorY + 60);
  QTest::mouseMove(window.PaintBox1, atMirror - QPoint(40, 40));  // the cursor may rest there already
  QTest::mouseMove(window.PaintBox1, atMirror);
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, atMirror);
  TSSpiegel* mirrorWindow = window.contactMirrorCommands().SSpiegel;
  ASSERT_NE(mirrorWindow, nullptr);
  ASSERT_TRUE(mirrorWindow->isVisible());
  TIconTab& table = *mirrorWindow->Liste;
  ASSERT_EQ(table.GetRowCount(true, -1), 7);

  ASSERT_TRUE(test::clickAt(table, test::cellPoint(table, 6, kSpiegelColNumber)));  // the new-record row
  ASSERT_TRUE(test::click(*mirrorWindow->Button4));
  ASSERT_FALSE(mirrorWindow->isVisible());
  const SymbolListendefinition* holding = sheet->placedSymbols;
  while (holding != nullptr && !(holding->x == 1750 && holding->y == 1100)) holding = holding->next;
  ASSERT_NE(holding, nullptr);
  window.PaintBox1Paint(nullptr);
  const QPoint atHolding = test::sheetPixel(window, holding->x, holding->y);
  QTest::mouseMove(window.PaintBox1, atHolding);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, atHolding);
  ASSERT_TRUE(mirrorWindow->isVisible());
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(table.GetCell(kSpiegelColKind, 6),
            "Schlie\xDF"
            "er");
  ASSERT_EQ(table.GetRowCount(true, -1), 8);

  ASSERT_TRUE(test::clickAt(table, test::cellPoint(table, 2, kSpiegelColNumber)));
  ASSERT_TRUE(test::click(*mirrorWindow->Button3));
  std::vector<std::string> numbers;
  for (int row = 1; row + 1 < table.GetRowCount(true, -1); ++row) {
    numbers.push_back(table.GetCell(kSpiegelColNumber, row));
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  QTest::mouseClick(mirrorWindow->Button1, Qt::LeftButton);
  int rows = 0;
  for (const Spiegelkontaktdefinition* row = mirror->contactRows; row != nullptr; row = row->next) ++rows;
  EXPECT_EQ(rows, 5);
}

}  // namespace
}  // namespace kd
