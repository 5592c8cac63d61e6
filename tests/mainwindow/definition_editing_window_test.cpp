// The definition edit workspace through the real main window offscreen: edit
// tabs opened from the menus and trees, drawn on with the mouse, the edit
// modes with their edit bar and grid list, tab switches that keep each
// edit's state, cancelling, and "Markierung als Symbol" from a selection on
// a drawing sheet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <set>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "geometry/geometry_hooks.h"
#include "library/definition_editing.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/command_table.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/tool_images.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/stored_record.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "sheet_window_support.h"
#include "support/real_click.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives a real main window through its menus, tool buttons and mouse, then checks the records
// behind it. A menu item or a direct edit call opens a tab whose sheet belongs to the editing
// project; mouse drags on PaintBox1 add elements to the current sheet, and elementsOf() reads them
// back. Current sheet, installation, tool and selection are shared by all tabs and change with
// each switch, so the tests keep a sheet's pointer before they leave its tab. A derived fixture
// adds a ready-made selection for turning sheet objects into a symbol.
class DefinitionEditingWindowTest : public ::testing::Test {
 protected:
  DefinitionEditingWindowTest() {
    editor().settings.applyDefaults();
    editor().NewProject();
    installGeometryHooks(editor(), window.textMetrics(), {});
    // Hands back the result the dialog already carries instead of running it, so no test blocks
    // waiting for input.
    window.setDialogRunner([](QDialog& dialog) { return dialog.result(); });
  }

  EditorState& editor() { return window.editor(); }
  SheetTabs& tabs() { return *editor().Tab; }
  // Looked up afresh on each call, so it follows tab switches; a pointer kept from it stays with
  // the tab that was selected then.
  Ansichtsdefinition* shown() { return tabs().TabView(tabs().SelectedTab()); }

  // The item of a context menu (1 sheet, 2 trees) with that caption; the
  // tree menu as opened on `tree`.
  QAction* menuItem(int menu, const QString& caption, TBaum* tree = nullptr) {
    QMenu* popup = window.popupMenu(menu);
    // The property tells the menu which tree it was opened on. Without a tree argument it is left
    // as an earlier call set it.
    if (tree != nullptr) popup->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(tree));
    for (QAction* item : popup->actions()) {
      if (item->text() == caption) return item;
    }
    // ADD_FAILURE lets the test run on, so the null result has to be caught by the caller;
    // trigger() does that.
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
  }
  QAction* handlerItem(const char* handler) {
    for (QAction* item : window.items()) {
      // Takes the first item with this handler name and passes over entries that merely open a
      // submenu.
      if (item->property("handler").toByteArray() == handler && item->menu() == nullptr) return item;
    }
    ADD_FAILURE() << "no item " << handler;
    return nullptr;
  }
  // The ASSERT macros leave only this helper, not the calling test. The enabled check matters
  // because QAction::trigger() does nothing on a disabled action, which would otherwise surface
  // later as a puzzling difference.
  void trigger(QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    item->trigger();
  }

  // Copies the texts, so a list taken before a mode change stays valid after the control is
  // refilled.
  std::vector<std::string> rasterEntries() {
    std::vector<std::string> entries;
    for (int index = 0; index < window.Raster->getCount(); ++index) entries.push_back(*window.Raster->getString(index));
    return entries;
  }
  std::string rasterChoice() {
    const std::string* text = window.Raster->getIndexString();
    return text != nullptr ? *text : "<none>";
  }
  std::set<std::string> visibleBarChildren() {
    std::set<std::string> names;
    for (QWidget* child : window.BLeiste->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // isHidden() asks for the child's own state. isVisible() would be false for every child as
      // long as the window itself has not been shown, and some tests never show it.
      if (!child->isHidden()) names.insert(child->objectName().toStdString());
    }
    return names;
  }
  static std::set<std::string> barChildrenOfMask(int mask) {
    std::set<std::string> names;
    for (const ToolSpec& tool : editingBarTools()) {
      // One shared bit is enough: a tool tagged 0x2000 belongs to mask 0x6000 but not to 0x00FF.
      if (tool.kind != ToolKind::Separator && (tool.tag & mask) != 0) names.insert(tool.name);
    }
    return names;
  }

  // A project symbol with a drawing: a line, a pin numbered 3, a text
  // numbered 2 and two pages.
  Symboldefinition* projectSymbol(const char* name) {
    // The symbol joins the project's own list, so the returned pointer is only borrowed by the
    // test.
    Symboldefinition* symbol = editor().NewSymbol(&editor().project->symbols, name, true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    GraphDaten& drawing = *symbol->drawing;
    GraphElement line;
    line.kind = ElementKind::Linie;
    line.x2 = 100;
    line.orMask = 0xFFFFFFFFu;
    drawing.elements.push_back(std::move(line));
    GraphElement pin;
    pin.kind = ElementKind::Kontakt;
    pin.x1 = pin.x2 = 100;
    // Gives the numbering something to go on from: the next pin drawn in an edit of this symbol is
    // expected to get 4.
    pin.contact.pinNumber = 3;
    drawing.elements.push_back(std::move(pin));
    // The length is given because the names are separated by zeros: 4 + 1 + 7 + 1 = 13. Without it
    // the string would end after "Ruhe".
    const std::string pages("Ruhe\0Betrieb\0", 13);
    drawing.pageNames.assign(pages.begin(), pages.end());
    auto* pen = new Stiftdefinition;
    CopyFixedText("Eigen", pen->name);
    // The key lets a test recognise the edit's copy of this pen: same key, different address.
    pen->key = 7;
    drawing.pens = pen;
    return symbol;
  }

  // Returns borrowed pointers in list order, skipping nodes without an element. New elements come
  // last, so tests can address them by index or with back(). The pointers must not be used once
  // their elements are deleted.
  std::vector<const GraphElement*> elementsOf(const Blattdefinition* sheet) {
    std::vector<const GraphElement*> found;
    for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) found.push_back(node->element.get());
    }
    return found;
  }

  // Drags with the current tool from one sheet point to another on the view.
  void drag(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Sheet points are turned into pixels at each event, so the drag fits whatever zoom and scroll
    // the view has at that moment.
    QTest::mouseMove(window.PaintBox1, test::sheetPixel(window, x1, y1));
    QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, test::sheetPixel(window, x1, y1));
    QTest::mouseMove(window.PaintBox1, test::sheetPixel(window, x2, y2));
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, test::sheetPixel(window, x2, y2));
    // Lets posted events run before the test reads the sheet.
    QApplication::processEvents();
  }

  // Declared before the window so that it is built first and destroyed last: the services are
  // there for the window's whole life.
  test::ScriptedUiServices ui;
  Form1 window;
};

TEST_F(DefinitionEditingWindowTest, NewSymbolFromTheTreeMenuOpensASymbolTabThatIsDrawnOn) {
  test::showSheetWindow(window);
  Blattdefinition* drawingSheet = editor().currentSheet;
  const int drawingTab = tabs().SelectedTab();
  // Chosen before the edit opens, so that the change of mode has a tool to translate into its
  // counterpart.
  trigger(window.action("Verbg"));
  ASSERT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Klemmstelle);
  ASSERT_EQ(rasterEntries().size(), 8u);

  trigger(menuItem(2, QStringLiteral("Neues Symbol"), window.PListe));
  ASSERT_EQ(tabs().TabCount(), 2);
  EXPECT_EQ(tabs().SelectedTab(), 1);
  EXPECT_EQ(tabs().TabCaption(1), "Projektsymbol 'Neues Symbol' erstellen");
  Blattdefinition* sheet = editor().currentSheet;
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->kind, SheetKind::SymbolEditing);
  EXPECT_TRUE(sheet->isPortrait());
  EXPECT_EQ(editor().currentInstallation->paperWidth, editor().settings.block.editorMaxWidth);
  // The installation is the editing project's, shown in no tree.
  EXPECT_EQ(editor().currentInstallation, editor().editingProject->installations);
  // Looked up by its id, the installation has no branch in the project tree.
  EXPECT_EQ(window.PListe->GetZweig(editor().currentInstallation->objectId, nullptr), nullptr);
  std::vector<const GraphElement*> elements = elementsOf(sheet);
  // A new symbol is not empty: it starts with a title position and a value position below it. The
  // title takes text number 1.
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->kind, ElementKind::Titelposition);
  EXPECT_EQ(elements[0]->x1, 1);
  EXPECT_EQ(elements[0]->y1, 1);
  EXPECT_EQ(elements[0]->text.textNumber, 1);
  EXPECT_EQ(elements[1]->kind, ElementKind::Wertposition);
  EXPECT_EQ(elements[1]->x1, 1);
  EXPECT_EQ(elements[1]->y1, 25);
  Bearbeitungsdefinition& editing = *shown()->editing;
  EXPECT_EQ(std::string(fixedText(editing.name)), "Neues Symbol");
  EXPECT_EQ(editing.releaseFlags, 1u);
  EXPECT_EQ(editing.origin, 1);
  // The edit points at no existing definition yet; compare the edits of existing symbols further
  // down, where this is set.
  EXPECT_EQ(editing.symbol, nullptr);
  EXPECT_EQ(shown()->options, 0xFFFFFFFFu);
  EXPECT_FALSE(window.SymTab->isHidden());
  EXPECT_EQ(window.SymTab->count(), 1);
  EXPECT_EQ(window.SymTab->tabText(0), QStringLiteral("Standard"));

  EXPECT_EQ(window.EditMode, 1);
  EXPECT_EQ(rasterEntries(), (std::vector<std::string>{"Kein", "0,2mm", "0,5mm", "1,0mm", "2,5mm", "3,5mm", "5,0mm",
                                                       "7,0mm", "10,0mm", "14,0mm"}));
  // The terminal-point tool is the pin tool here.
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Kontakt);
  EXPECT_EQ(window.action("Verbg")->toolTip(), QStringLiteral("Neuer Kontakt"));
  // The drawing sheet's pen list is off while a symbol is edited and comes back on with the
  // drawing tab, as checked at the end.
  EXPECT_FALSE(window.Stiftliste->isEnabled());
  // The two switched buttons show the pin and reference-point pictures.
  const auto picture = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
  EXPECT_EQ(picture(window.action("Verbg")->icon()), picture(toolImage(7)));
  EXPECT_EQ(picture(window.action("ToolButton33")->icon()), picture(toolImage(8)));
  // Guards the two checks above: if the pin and terminal-point pictures were alike, a button that
  // never switched would pass too.
  EXPECT_NE(picture(toolImage(7)), picture(toolImage(12)));

  // A pin and a line drawn on the view, then a text: the record's numbers.
  drag(300, 300, 300, 400);
  // The drag before this still used the pin tool set by the mode change; from here on a drag makes
  // a line.
  window.action("Linie")->trigger();
  drag(100, 500, 400, 500);
  elements = elementsOf(sheet);
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[2]->kind, ElementKind::Kontakt);
  // Pins and texts are numbered apart: the pin gets 1 although the title holds text number 1, and
  // the text created below gets 2.
  EXPECT_EQ(elements[2]->contact.pinNumber, 1);
  EXPECT_EQ(elements[3]->kind, ElementKind::Linie);
  GraphElement* text = editor().NewGraphElement(ElementKind::Text, "A", 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text.textNumber, 2);
  // All of this went to the edit's sheet; the drawing sheet is still empty.
  EXPECT_TRUE(elementsOf(drawingSheet).empty());

  // Back on the drawing sheet: mode 0, the short grid list, and the window's
  // own element buffer.
  window.action("Verbg")->trigger();
  // The line tool would stay the same in both modes, so the pin tool is chosen again to see it
  // translated back.
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Kontakt);
  window.sheetTabs().SelectSheetTab(drawingTab);
  EXPECT_EQ(window.EditMode, 0);
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Klemmstelle);
  EXPECT_EQ(picture(window.action("Verbg")->icon()), picture(toolImage(12)));
  EXPECT_EQ(picture(window.action("ToolButton33")->icon()), picture(toolImage(36)));
  EXPECT_EQ(rasterEntries().size(), 8u);
  EXPECT_TRUE(window.SymTab->isHidden());
  EXPECT_TRUE(window.BLeiste->isHidden());
  EXPECT_TRUE(window.Stiftliste->isEnabled());
  GraphElement* own = editor().NewGraphElement(ElementKind::Text, "B", 0);
  ASSERT_NE(own, nullptr);
  // The new text lands on the drawing sheet alone. The symbol's sheet stays at five elements:
  // title, value, pin, line and the text "A".
  EXPECT_EQ(elementsOf(drawingSheet).size(), 1u);
  EXPECT_EQ(elementsOf(sheet).size(), 5u);
}

TEST_F(DefinitionEditingWindowTest, EachEditModeShowsItsEditBarAndKeepsTheGridStep) {
  trigger(menuItem(2, QStringLiteral("Neues Symbol"), window.PListe));
  const int symbolTab = tabs().SelectedTab();
  // The expected set comes from the tool table's tags, so a tool added to the table is checked
  // without a change here.
  EXPECT_EQ(visibleBarChildren(), barChildrenOfMask(0x7FFFF));
  EXPECT_EQ(window.action("Button8")->toolTip(), QStringLiteral("Symbol übernehmen"));
  // Entry 4 of the ten-step list: "Kein", 0,2, 0,5, 1,0, 2,5.
  window.Raster->setIndex(4);
  ASSERT_EQ(rasterChoice(), "2,5mm");

  // The project's title block, opened without a question.
  trigger(handlerItem("Schriftfeldbearbeiten1Click"));
  const int titleTab = tabs().SelectedTab();
  EXPECT_EQ(tabs().TabCaption(titleTab), "Schriftfeld bearbeiten");
  EXPECT_EQ(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  EXPECT_EQ(window.EditMode, 2);
  EXPECT_EQ(visibleBarChildren(), barChildrenOfMask(0x68FF));
  EXPECT_EQ(window.action("Button8")->toolTip(), QStringLiteral("Schriftfeld übernehmen"));
  EXPECT_EQ(rasterEntries().size(), 8u);
  // The step is kept, not the index: without 0,2mm and 0,5mm the short list has 2,5mm at entry 2
  // instead of 4.
  EXPECT_EQ(rasterChoice(), "2,5mm");
  EXPECT_TRUE(window.SymTab->isHidden());

  window.sheetTabs().SelectSheetTab(symbolTab);
  EXPECT_EQ(rasterEntries().size(), 10u);
  EXPECT_EQ(rasterChoice(), "2,5mm");
  // A fine step has no place in the short list: the nearest, 1,0mm.
  window.Raster->setIndex(1);
  window.sheetTabs().SelectSheetTab(titleTab);
  EXPECT_EQ(rasterChoice(), "1,0mm");

  // No component is passed, and an edit opens all the same. The result is the index of its tab, so
  // a negative one means no tab.
  const int componentTab = window.definitionEditing().EditBauteil(nullptr, 0);
  ASSERT_GE(componentTab, 0);
  EXPECT_EQ(window.EditMode, 3);
  EXPECT_EQ(visibleBarChildren(), barChildrenOfMask(0x6000));
  EXPECT_EQ(window.action("Button8")->toolTip(), QStringLiteral("Bauteil übernehmen"));
  EXPECT_FALSE(window.SBauteil1->isHidden());
  EXPECT_TRUE(window.ToolBar1->isHidden());
  // Drawing tools have no use in a component edit, so the tool falls back to selecting.
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Auswahl);
}

TEST_F(DefinitionEditingWindowTest, TheTitleBlockFillsItsEditSheetBetweenTheMargins) {
  Schriftfelddefinition* titleBlock = editor().project->titleBlock.get();
  ASSERT_NE(titleBlock, nullptr);
  titleBlock->flags = 2;
  // Emptied so that the single line below is the only element to measure.
  titleBlock->elements.clear();
  GraphElement line;
  line.kind = ElementKind::Linie;
  // The line runs across the block's whole width in its own coordinates, from 0 to 10000, so its
  // ends on the sheet show where the block begins and ends.
  line.x2 = 10000;
  line.y2 = 10000;
  titleBlock->elements.push_back(std::move(line));
  window.EditSchriftfeld(titleBlock);
  const Anlagendefinition* installation = editor().currentInstallation;
  // The edit sheet's width is the paperHeight of the project's first installation, not its
  // paperWidth.
  const std::int32_t width = editor().project->installations->paperHeight;
  EXPECT_EQ(installation->paperWidth, width);
  EXPECT_EQ(installation->paperHeight, titleBlock->height + 50);
  const std::vector<const GraphElement*> elements = elementsOf(editor().currentSheet);
  ASSERT_EQ(elements.size(), 1u);
  // Start 0 arrives at 50 and end 10000 at width - 50: the block leaves 50 free on either side.
  EXPECT_EQ(elements[0]->x1, 50);
  EXPECT_EQ(elements[0]->x2, width - 50);
  EXPECT_EQ(shown()->editing->titleBlock, titleBlock);
  EXPECT_EQ(window.ScrollX, 0);
  EXPECT_EQ(window.ScrollY, 0);
  // The edit opens unscrolled at the zoom that fits the sheet.
  EXPECT_FLOAT_EQ(window.Zoom, editor().fitZoom);
}

TEST_F(DefinitionEditingWindowTest, WithoutATitleBlockNothingIsCreated) {
  const int before = tabs().TabCount();
  window.EditSchriftfeld(nullptr);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Das Projekt enthält kein Schriftfeld zum Bearbeiten!");
  EXPECT_EQ(ui.messages()[0].caption, "Geht nicht!");
  EXPECT_EQ(tabs().TabCount(), before);
  // No installation was left behind in the editing project, so the refusal came before anything
  // was created.
  EXPECT_EQ(editor().editingProject->installations, nullptr);
}

TEST_F(DefinitionEditingWindowTest, SwitchingTabsKeepsEachEditsViewPageAndPen) {
  test::showSheetWindow(window);
  Symboldefinition* symbol = projectSymbol("Relais");
  // The menu item works on the tree's marked branch, so the symbol has to be marked before the
  // menu is used.
  window.PListe->SetMarkiert(window.PListe->GetZweig(symbol->objectId, nullptr));
  trigger(menuItem(2, QStringLiteral("Symbol bearbeiten"), window.PListe));
  const int editTab = tabs().SelectedTab();
  EXPECT_EQ(tabs().TabCaption(editTab), "Projektsymbol 'Relais' bearbeiten");
  EXPECT_EQ(shown()->editing->symbol, symbol);
  // Opened from the tree, so there is no placed symbol to remember.
  EXPECT_EQ(shown()->editing->startedFrom, nullptr);
  EXPECT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Betrieb"));
  // The built-in pens, then the symbol's own.
  ASSERT_EQ(window.SymStifte->getCount(), 5);
  EXPECT_EQ(*window.SymStifte->getString(4), "Eigen");
  EXPECT_EQ(shown()->editing->pens->key, 7);
  // The edit works on its own copy of the pen list, so changes to it do not reach the symbol's
  // record directly.
  EXPECT_NE(shown()->editing->pens, symbol->drawing->pens);

  // Zoomed in well past the fitting size, because a sheet that fits the view leaves nothing to
  // scroll.
  window.SetZoomAndScroll(0, 0, editor().fitZoom * 4.0F, false);
  window.setViewScroll(120, 80);
  window.SetZoomAndScroll(0, 0, window.Zoom, false);
  const float zoom = window.Zoom;
  const int scrollX = window.ScrollX;
  const int scrollY = window.ScrollY;
  // With a scroll position of 0 the later comparison could pass without anything having been
  // restored.
  ASSERT_GT(scrollX, 0);
  window.SymTab->setCurrentIndex(1);
  window.SymStifte->setIndex(4);

  window.sheetTabs().SelectSheetTab(0);
  // Shows that the drawing tab really brought its own zoom, so the values found after switching
  // back were restored and not just left standing.
  EXPECT_NE(window.Zoom, zoom);
  window.sheetTabs().SelectSheetTab(editTab);
  EXPECT_FLOAT_EQ(window.Zoom, zoom);
  EXPECT_EQ(window.ScrollX, scrollX);
  EXPECT_EQ(window.ScrollY, scrollY);
  EXPECT_EQ(window.SymTab->currentIndex(), 1);
  EXPECT_EQ(window.SymStifte->getIndex(), 4);

  // Another page clears every selection mark.
  GraphListNode* first = editor().currentSheet->graphics;
  // Marks a single element first; both its own mark and the selection's count have to be gone
  // after the page change.
  editor().MarkSelection(6, true, first);
  ASSERT_EQ(first->selected, 1);
  window.SymTab->setCurrentIndex(0);
  EXPECT_EQ(first->selected, 0);
  EXPECT_EQ(editor().selection.graphics, 0);
}

// Wrong: a line drawn while the symbol's second page was shown belonged to
// that page but was never drawn on the view (only its selection box showed).
// Right: the view shows the elements of the page its tab shows.
TEST_F(DefinitionEditingWindowTest, ALineDrawnOnTheSecondPageIsShown) {
  test::showSheetWindow(window);
  Symboldefinition* symbol = projectSymbol("Relais");
  window.PListe->SetMarkiert(window.PListe->GetZweig(symbol->objectId, nullptr));
  trigger(menuItem(2, QStringLiteral("Symbol bearbeiten"), window.PListe));
  ASSERT_EQ(window.SymTab->count(), 2);
  // A real click instead of setCurrentIndex(), compared with the tab bar to make sure that it
  // received the click.
  ASSERT_EQ(test::clickAt(window.SymTab, window.SymTab->tabRect(1).center()), window.SymTab);
  ASSERT_EQ(window.SymTab->currentIndex(), 1);
  test::clickToolButton(window, "Linie");
  const auto shownView = [this] {
    // Pending paint work is done before the grab, and both pictures get the same pixel format so
    // that their pixels can be compared.
    QApplication::processEvents();
    return window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = shownView();
  // A line across the middle of the view, then unselected by a click below it.
  const int w = window.PaintBox1->width();
  const int h = window.PaintBox1->height();
  const QPoint from(w / 4, h / 2);
  const QPoint to(3 * w / 4, h / 2);
  test::dragOnView(window, from, to);
  ASSERT_EQ(elementsOf(editor().currentSheet).back()->page, 1);
  test::clickToolButton(window, "Auswahl");
  // Unselecting matters: a selection box left on the line would change the same pixels and hide a
  // line that is not drawn.
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, QPoint(w / 2, h * 7 / 8));
  const QImage after = shownView();
  // Along the line's middle third the view changed: the line is drawn there.
  int drawn = 0;
  // The line runs from w/4 to 3w/4, so its middle third is 5w/12 to 7w/12. For a width of 600 that
  // is 250 to 350 in steps of 4, or 26 columns.
  for (int x = 5 * w / 12; x <= 7 * w / 12; x += 4) {
    bool changed = false;
    // Three pixels above and below are searched too, since the line may land slightly off the
    // pointer's height.
    for (int y = h / 2 - 3; y <= h / 2 + 3; ++y) changed = changed || after.pixel(x, y) != before.pixel(x, y);
    drawn += changed ? 1 : 0;
  }
  EXPECT_GT(drawn, 0);
  // Each probed column has to have changed, so a broken or partly drawn line fails as well.
  EXPECT_EQ(drawn, (7 * w / 12 - 5 * w / 12) / 4 + 1);
}

TEST_F(DefinitionEditingWindowTest, OneDefinitionTwiceGivesTwoEditsWithTheirOwnNumbers) {
  test::showSheetWindow(window);
  Symboldefinition* symbol = projectSymbol("Schalter");
  window.PListe->SetMarkiert(window.PListe->GetZweig(symbol->objectId, nullptr));
  trigger(menuItem(2, QStringLiteral("Symbol bearbeiten"), window.PListe));
  Blattdefinition* first = editor().currentSheet;
  // The symbol is still marked in the tree, so the same item opens it again: a new tab, not the
  // one already open.
  trigger(menuItem(2, QStringLiteral("Symbol bearbeiten"), window.PListe));
  Blattdefinition* second = editor().currentSheet;
  ASSERT_EQ(tabs().TabCount(), 3);
  ASSERT_NE(first, second);
  EXPECT_EQ(elementsOf(first).size(), 2u);
  trigger(window.action("Verbg"));
  // The second edit is the one shown, so the drag must add to its sheet only.
  drag(300, 300, 300, 400);
  const std::vector<const GraphElement*> drawn = elementsOf(second);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[2]->contact.pinNumber, 4);  // after the drawing's 3
  EXPECT_EQ(elementsOf(first).size(), 2u);
}

TEST_F(DefinitionEditingWindowTest, TheSheetMenuEditsThePlacedSymbolsDefinition) {
  Symboldefinition* symbol = projectSymbol("Lampe");
  SymbolListendefinition* placed =
      editor().NewPlacedSymbol(editor().project.get(), editor().currentSheet, true, symbol->objectId);
  // The mark alone is not enough: the single selected object is named by the selection's kind and
  // object, which are set by hand here.
  editor().MarkSelection(1, true, placed);
  editor().selection.kind = 1;
  editor().selection.object = placed;
  trigger(menuItem(1, QStringLiteral("Symbol bearbeiten")));
  ASSERT_NE(shown()->editing, nullptr);
  EXPECT_EQ(tabs().TabCaption(tabs().SelectedTab()), "Projektsymbol 'Lampe' bearbeiten");
  EXPECT_EQ(shown()->editing->origin, 0);
  EXPECT_EQ(shown()->editing->symbol, symbol);
  // An edit started from the sheet remembers the placed symbol it came from; one started from the
  // tree has null here.
  EXPECT_EQ(shown()->editing->startedFrom, placed);
}

// Regression: a symbol drawn around its origin (as "Schuetz" of the demo
// project: a body from -40,-60 to 40,60 and pins up to -100 and 100) opened
// with its left and upper parts at negative sheet coordinates, cut off at the
// top left of the edit view, which cannot scroll there. The edit view now
// shows every point of the drawing, and the drawing keeps its shape and grid.
TEST_F(DefinitionEditingWindowTest, ASymbolDrawnAroundItsOriginOpensWhole) {
  Symboldefinition* symbol = editor().NewSymbol(&editor().project->symbols, "Schuetz", true, 0, 0, nullptr);
  symbol->drawing = std::make_unique<GraphDaten>();
  // Each row is one line as x1, y1, x2, y2. The body is represented by its diagonal, which has the
  // same extent as its outline.
  const std::int32_t points[3][4] = {{-40, -60, 40, 60}, {0, -100, 0, -60}, {0, 100, 0, 60}};
  for (const auto& point : points) {
    GraphElement line;
    line.kind = ElementKind::Linie;
    line.x1 = point[0];
    line.y1 = point[1];
    line.x2 = point[2];
    line.y2 = point[3];
    line.orMask = 0xFFFFFFFFu;
    symbol->drawing->elements.push_back(std::move(line));
  }
  SymbolListendefinition* placed =
      editor().NewPlacedSymbol(editor().project.get(), editor().currentSheet, true, symbol->objectId);
  editor().MarkSelection(1, true, placed);
  editor().selection.kind = 1;
  editor().selection.object = placed;
  // A fixed, fairly small window, so the result does not hang on the default size.
  window.resize(830, 619);
  window.show();
  QApplication::processEvents();
  trigger(menuItem(1, QStringLiteral("Symbol bearbeiten")));
  QApplication::processEvents();
  ASSERT_NE(shown()->editing, nullptr);
  const std::vector<const GraphElement*> copied = elementsOf(shown()->sheet);
  ASSERT_EQ(copied.size(), 3u);
  const QRect view = window.PaintBox1->rect();
  // Both ends inside the view are enough, as a straight line between two points of a rectangle
  // cannot leave it.
  for (const GraphElement* line : copied) {
    for (const QPoint end :
         {test::sheetPixel(window, line->x1, line->y1), test::sheetPixel(window, line->x2, line->y2)})
      EXPECT_TRUE(view.contains(end)) << end.x() << "," << end.y() << " outside " << view.width() << "x"
                                      << view.height();
  }
  // The same shape: the pins 40 above and below the body, the body 80 x 120.
  EXPECT_EQ(copied[0]->x2 - copied[0]->x1, 80);
  EXPECT_EQ(copied[0]->y2 - copied[0]->y1, 120);
  EXPECT_EQ(copied[1]->y1, copied[0]->y1 - 40);
  EXPECT_EQ(copied[2]->y1, copied[0]->y2 + 40);
  // Moved by whole 10 mm: what was drawn on the grid stays on it.
  EXPECT_EQ((copied[0]->x1 + 40) % 100, 0) << copied[0]->x1;
  // Adding the original start back leaves just the shift. Moved by 200, for example, y1 is 140 and
  // (140 + 60) % 100 is 0.
  EXPECT_EQ((copied[0]->y1 + 60) % 100, 0) << copied[0]->y1;
}

TEST_F(DefinitionEditingWindowTest, ALibraryEditDoesNotMakeTheProjectModified) {
  test::showSheetWindow(window);
  QAction* save = window.action("Speichern");
  ASSERT_FALSE(save->isEnabled());
  // Lives on the test's stack and in no project list, so the edit has no project symbol behind it.
  Symboldefinition library;
  CopyFixedText("Relais", library.name);
  library.objectId = 77;
  library.drawing = std::make_unique<GraphDaten>();
  // The 2 makes it a library edit, as the caption shows; the project symbol further down is opened
  // with 1.
  window.EditSymbol(&library, 2, nullptr);
  EXPECT_EQ(tabs().TabCaption(tabs().SelectedTab()), "Bibliothekssymbol 'Relais' bearbeiten");
  trigger(window.action("Linie"));
  drag(100, 100, 300, 100);
  // Makes sure that something was drawn; otherwise the save button staying off would prove
  // nothing.
  ASSERT_EQ(elementsOf(editor().currentSheet).size(), 1u);
  EXPECT_FALSE(save->isEnabled());
  // The same on a project symbol's edit does.
  window.EditSymbol(projectSymbol("Eigen"), 1, nullptr);
  drag(100, 100, 300, 100);
  EXPECT_TRUE(save->isEnabled());
  // The library definition must not outlive its tab in this test.
  window.sheetTabs().SelectSheetTab(1);
  // Tab 1 is the library edit, the first one opened after the drawing sheet. It is closed here
  // while `library` still exists.
  trigger(window.action("Button9"));
}

TEST_F(DefinitionEditingWindowTest, CancellingAComponentEditRemovesCopyTabAndInstallation) {
  Symboldefinition* symbol = projectSymbol("Motor");
  Bauteildefinition* component = editor().NewBauteil(&editor().project->components, "M1", false, true, 0, 0);
  component->symbolId = symbol->objectId;
  component->symbolPage = 1;
  symbol->drawing->elements[0].pageCondition = 3;  // the line shows on every page
  // The stored bytes cover the whole record, so one comparison at the end finds any stored field
  // that cancelling failed to leave alone.
  const auto before = encodeStored(*component);
  const int tabsBefore = tabs().TabCount();

  const int tab = window.definitionEditing().EditBauteil(component, 1);
  ASSERT_GE(tab, 0);
  EXPECT_EQ(tabs().TabCaption(tab), "Bauteil bearbeiten");
  Ansichtsdefinition* view = shown();
  ASSERT_NE(view->editing, nullptr);
  EXPECT_EQ(view->editing->symbol, symbol);
  Bauteildefinition* copy = view->editing->component;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, component);
  // The copy hangs in the editing project's list, apart from the project's own components.
  EXPECT_EQ(editor().editingProject->components, copy);
  const SymbolListendefinition* placed = editor().currentSheet->placedSymbols;
  // The edit sheet shows the component through one placed symbol, on the page the component names.
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->next, nullptr);
  EXPECT_EQ(placed->x, 500);
  EXPECT_EQ(placed->y, 800);
  EXPECT_EQ(placed->page, 1);
  EXPECT_EQ(placed->symbolId, symbol->objectId);
  EXPECT_GT(placed->bounds[2], placed->bounds[0]);

  // Something to undo on the edit sheet, then "Abbruch".
  editor().undoHistory->Group(true);
  editor().undoHistory->SetInt(&copy->width, 40);
  editor().undoHistory->Group(false);
  const Blattdefinition* editSheet = editor().currentSheet;
  trigger(window.action("Button9"));
  EXPECT_EQ(tabs().TabCount(), tabsBefore);
  EXPECT_EQ(editor().editingProject->installations, nullptr);
  EXPECT_EQ(editor().editingProject->components, nullptr);
  EXPECT_NE(editor().currentSheet, editSheet);
  // By now editSheet serves only as an address: the installation that held the sheet is gone, so
  // the test passes it on and compares it but does not read through it.
  EXPECT_FALSE(editor().undoHistory->IsModified(editSheet));
  // The width was changed on the copy, so the original must still give the same bytes.
  EXPECT_EQ(encodeStored(*component), before);
  EXPECT_EQ(window.EditMode, 0);
}

// Two lines and a terminal point of a drawing sheet, selected.
class MarkierungAlsSymbolTest : public DefinitionEditingWindowTest {
 protected:
  MarkierungAlsSymbolTest() {
    EditorState& state = editor();
    sheet = state.currentSheet;
    line(100, 200, 300, 200);
    line(100, 300, 300, 400);
    point =
        state.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, state.currentInstallation->terminalStrips);
    point->x = 500;
    point->y = 250;
    SetTextField(&point->label, "");
    // A null object marks all elements of that kind, here both lines. The next call adds the point
    // without dropping them, as the symbol made from the selection holds all three.
    state.MarkSelection(6, true, nullptr);
    state.MarkSelection(4, true, point);
  }
  // Kept out of the constructor because ASSERT macros need a function returning void. The end
  // points go into the editor's element buffer first, since NewGraphElement takes its coordinates
  // from there.
  void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    EditorState& state = editor();
    state.drawing.points[0][0] = x1;
    state.drawing.points[0][1] = y1;
    state.drawing.points[1][0] = x2;
    state.drawing.points[1][1] = y2;
    ASSERT_NE(state.NewGraphElement(ElementKind::Linie, nullptr, 0), nullptr);
  }
  // The sheet's content as its stored bytes, list by list (selection marks
  // are the view's, and an undo clears them).
  Bytes sheetBytes() {
    // Lists are added in a fixed order, so a changed, lost or rearranged record shows up as a
    // difference.
    Bytes all;
    auto add = [&all](const auto& stored) { all.insert(all.end(), stored.begin(), stored.end()); };
    for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) add(encodeStored(*node->element));
    }
    for (const Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
      add(encodeStored(*object));
    }
    for (const SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      add(encodeStored(*placed));
    }
    return all;
  }
  // A new symbol is appended at the end of the list, so the last one is the one just made. An
  // empty list gives null.
  Symboldefinition* lastSymbol() {
    Symboldefinition* symbol = editor().project->symbols;
    while (symbol != nullptr && symbol->next != nullptr) symbol = symbol->next;
    return symbol;
  }

  Blattdefinition* sheet = nullptr;
  Blattobjekt* point = nullptr;
};

TEST_F(MarkierungAlsSymbolTest, NoKeepsTheSheetAndTheNewCentredSymbol) {
  const Bytes before = sheetBytes();
  // The answer has to be waiting before the trigger, because the question is asked while the
  // handler runs.
  ui.scriptAnswer(IDNO);
  trigger(handlerItem("MarkierungzuSymbol1Click"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Soll das neue Symbol für die markierten Objekte eingesetzt werden?");
  EXPECT_EQ(ui.messages()[0].caption, "Soll ich?");
  // "No" concerns only the replacement: the sheet stays as it was, but the new symbol is kept in
  // the project.
  EXPECT_EQ(sheetBytes(), before);
  Symboldefinition* symbol = lastSymbol();
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(std::string(fixedText(symbol->name)), "Neues Symbol");
  ASSERT_NE(symbol->drawing, nullptr);
  const GraphDaten& drawing = *symbol->drawing;
  ASSERT_EQ(drawing.elements.size(), 5u);
  std::vector<int> kinds;
  for (const GraphElement& element : drawing.elements) kinds.push_back(element.kind);
  // The title and value positions come first, as in any new symbol, then the two lines, and the
  // terminal point has become a pin.
  EXPECT_EQ(kinds, (std::vector<int>{ElementKind::Titelposition, ElementKind::Wertposition, ElementKind::Linie,
                                     ElementKind::Linie, ElementKind::Kontakt}));
  // Box 95..505 x 195..405: centre (300, 300).
  EXPECT_EQ(drawing.elements[1].y1, 25);
  EXPECT_EQ(drawing.elements[1].pageCondition, 1);
  EXPECT_EQ(drawing.elements[0].orMask, 0xFFFFFFFFu);
  // Coordinates are relative to the centre: the first line began at (100, 200), which gives 100 -
  // 300 = -200 and 200 - 300 = -100.
  EXPECT_EQ(drawing.elements[2].x1, -200);
  EXPECT_EQ(drawing.elements[2].y1, -100);
  EXPECT_EQ(drawing.elements[3].y2, 100);
  EXPECT_EQ(drawing.elements[4].x1, 200);
  // The terminal point at (500, 250) becomes a pin at 500 - 300 = 200 and 250 - 300 = -50.
  EXPECT_EQ(drawing.elements[4].y2, -50);
  EXPECT_EQ(drawing.elements[4].contact.pinNumber, 1);
  // The distance from the centre to the box's edge plus 10: 215 across and, in the next check, 115
  // down.
  EXPECT_EQ(drawing.field0, 300 - 95 + 10);
  EXPECT_EQ(drawing.field4, 300 - 195 + 10);
  // Just the closing zero: the selection brought no text along.
  EXPECT_EQ(drawing.textBlock, std::vector<char>(1, '\0'));
}

TEST_F(MarkierungAlsSymbolTest, YesReplacesTheObjectsInOneUndoStep) {
  const Bytes before = sheetBytes();
  ui.scriptAnswer(IDYES);
  trigger(handlerItem("MarkierungzuSymbol1Click"));
  Symboldefinition* symbol = lastSymbol();
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(elementsOf(sheet).size(), 0u);
  EXPECT_EQ(sheet->sheetObjects, nullptr);
  SymbolListendefinition* placed = sheet->placedSymbols;
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->symbolId, symbol->objectId);
  // Placed at the box's centre, so the drawing falls where the objects were: the first line starts
  // at 300 - 200 = 100 again.
  EXPECT_EQ(placed->x, 300);
  EXPECT_EQ(placed->y, 300);
  EXPECT_EQ(placed->selected, 1);
  // The selection moves from the replaced objects to the new symbol, and their counts drop to 0.
  EXPECT_EQ(editor().selection.placedSymbols, 1);
  EXPECT_EQ(editor().selection.graphics, 0);
  EXPECT_EQ(editor().selection.sheetObjects, 0);
  const Bytes after = sheetBytes();

  editor().Undo();
  // A single Undo brings back both lines and the point and removes the placed symbol. Split over
  // several steps, the bytes would still differ here.
  EXPECT_EQ(sheetBytes(), before);
  editor().Redo();
  EXPECT_EQ(sheetBytes(), after);
}

TEST_F(MarkierungAlsSymbolTest, WithoutCandidatesOnlyTheMessage) {
  // Drops the selection that the fixture made, leaving nothing to convert.
  editor().MarkSelection(0, false, nullptr);
  const Bytes before = sheetBytes();
  Symboldefinition* last = lastSymbol();
  trigger(handlerItem("MarkierungzuSymbol1Click"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Es sind keine Objekte markiert die in ein Symbol umgewandelt werden können!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(sheetBytes(), before);
  // The same last symbol as before means that none was appended; this also holds if the list was
  // empty and both are null.
  EXPECT_EQ(lastSymbol(), last);
}

}  // namespace
}  // namespace kd
