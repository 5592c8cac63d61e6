// The real main window offscreen: a right click on the sheet view opens
// `PopupMenu1` prepared for what lies under the mouse, its items change the
// sheet in one undo step each, and the trees' `PopupMenu2` shows the items
// of the marked element.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <cstring>

#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/main_window.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/real_click.h"
#include "support/real_input.h"

namespace kd {
namespace {

// The item of `menu` (or of its submenus) with that caption.
QAction* find(QMenu* menu, const QString& caption) {
  for (QAction* item : menu->actions()) {
    if (item->text() == caption) return item;
    if (item->menu() != nullptr) {
      if (QAction* inner = find(item->menu(), caption)) return inner;
    }
  }
  return nullptr;
}

class SheetMenusWindowTest : public ::testing::Test {
 protected:
  SheetMenusWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    EditorState& state = window.editor();
    definition = test::addDefinition(*state.project, 4242);
    std::memcpy(definition->name, "Schuetz", 8);
    definition->drawing->elements.push_back(
        test::makeElement(ElementKind::Viereck, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    placed = test::addPlaced(*state.currentSheet, 4242, 1000, 800);
    state.updatePlacedSymbolBox(placed);
  }

  void showWindow() { test::showSheetWindow(window); }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }

  // A right click at the pixel: the sheet menu opens there.
  QMenu* rightClick(QPoint at) {
    QTest::mouseMove(window.PaintBox1, at);
    QTest::mouseClick(window.PaintBox1, Qt::RightButton, Qt::NoModifier, at);
    QApplication::processEvents();
    QMenu* menu = window.popupMenu(1);
    EXPECT_TRUE(menu->isVisible());
    return menu;
  }

  std::uint32_t step() { return window.editor().undoHistory->currentStep(); }

  Form1 window;
  Symboldefinition* definition = nullptr;
  SymbolListendefinition* placed = nullptr;
};

TEST_F(SheetMenusWindowTest, ObjectInsertFromTheMenuOnEmptySheet) {
  showWindow();
  EditorState& state = window.editor();
  Symboldefinition* second = test::addDefinition(*state.project, 4343);
  std::memcpy(second->name, "Lampe", 6);
  const QPoint at = pixelOf(1500, 1200);
  QMenu* menu = rightClick(at);
  QAction* insert = window.action("Objekteinfgen1");
  ASSERT_NE(insert, nullptr);
  EXPECT_TRUE(insert->isVisible());
  EXPECT_TRUE(insert->isEnabled());
  EXPECT_TRUE(find(menu, QStringLiteral("Verweis einfügen"))->isVisible());
  EXPECT_TRUE(find(menu, QStringLiteral("Pfadbezeichnung"))->isVisible());
  EXPECT_FALSE(window.action("Delete")->isVisible());  // nothing selected
  // One entry until the submenu opens, then every definition.
  ASSERT_EQ(insert->menu()->actions().size(), 1);
  emit insert->menu()->aboutToShow();
  ASSERT_EQ(insert->menu()->actions().size(), 2);
  EXPECT_EQ(insert->menu()->actions()[0]->text(), QStringLiteral("Schuetz"));
  QAction* lamp = insert->menu()->actions()[1];
  EXPECT_EQ(lamp->text(), QStringLiteral("Lampe"));
  menu->hide();
  EXPECT_TRUE(window.action("Delete")->isVisible());  // the main menu's item again

  const std::uint32_t before = step();
  lamp->trigger();
  SymbolListendefinition* made = placed->next;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->symbolId, 4343U);
  const ModelPoint pressed = window.sheetEditor().modelPosition(at.x(), at.y());
  EXPECT_EQ(made->x, window.sheetEditor().SnapToGrid(pressed.x, kSnapX));
  EXPECT_EQ(made->y, window.sheetEditor().SnapToGrid(pressed.y, kSnapY));
  EXPECT_EQ(step(), before + 1);
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(placed->next, nullptr);
}

TEST_F(SheetMenusWindowTest, MenuOnASymbolAndAReferenceTool) {
  showWindow();
  QMenu* menu = rightClick(pixelOf(placed->x - 100, placed->y));
  ASSERT_EQ(window.editor().selection.object, placed);
  EXPECT_FALSE(window.action("Objekteinfgen1")->isVisible());
  EXPECT_TRUE(find(menu, QStringLiteral("Alternativtext"))->isVisible());
  EXPECT_TRUE(find(menu, QStringLiteral("Eigentümer"))->isVisible());
  EXPECT_FALSE(find(menu, QStringLiteral("Bildindex"))->isVisible());
  EXPECT_FALSE(find(menu, QStringLiteral("Pfadbezeichnung"))->isVisible());
  menu->hide();

  // "Verweis einfügen" / "Ziel" on empty sheet: the next press places a "Ziel" marker.
  menu = rightClick(pixelOf(2000, 1500));
  QAction* target = find(menu, QStringLiteral("Ziel"));
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->isEnabled());
  menu->hide();
  target->trigger();
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Verweis);
  const std::uint32_t before = step();
  // Over the sheet the tool shows the marker to be placed, in green.
  const auto greenPixels = [this] {
    QApplication::processEvents();
    const QImage shown = window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int green = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) green += (shown.pixel(x, y) & 0xFFFFFFu) == 0x00FF00u ? 1 : 0;
    }
    return green;
  };
  ASSERT_TRUE(test::click(*window.Raster));  // a snap step: "10,0mm"
  ASSERT_TRUE(test::clickListLine(*TAuswahl::sharedList(), 6));
  QTest::mouseMove(window.PaintBox1, pixelOf(1990, 1490));
  QTest::mouseMove(window.PaintBox1, pixelOf(2000, 1500));
  EXPECT_GT(greenPixels(), 0);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(2000, 1500));
  Blattobjekt* marker = window.editor().currentSheet->sheetObjects;
  while (marker != nullptr && marker->type != SheetObjectType::CrossReference) marker = marker->next;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->crossReference.direction, 1);
  EXPECT_EQ(step(), before + 1);
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Auswahl);
  // The green preview of the marker went with the tool (it stayed over every sheet shown after).
  QTest::mouseMove(window.PaintBox1, pixelOf(2600, 1700));
  EXPECT_EQ(greenPixels(), 0);
}

// Regression: a marker placed as "Ziel" was called "Verweis Start" in the
// status bar while its frame showed "Ziel" (the tool wrote direction 1 for
// "Ziel", the hover read 0 as "Ziel"). The mouse over each marker placed
// from the menu now names the direction it was placed with.
TEST_F(SheetMenusWindowTest, AMarkerIsNamedAsItWasPlaced) {
  showWindow();
  struct Case {
    const char* item;
    std::int32_t x;
    std::int32_t hoverX;  // inside the triangle: a "Ziel" marker points back
    const char* status;
  };
  const Case cases[] = {{"Start", 2000, 2012, "Verweis Start"}, {"Ziel", 2400, 2388, "Verweis Ziel"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.item);
    QMenu* menu = rightClick(pixelOf(row.x, 1500));
    QAction* item = find(menu, QString::fromUtf8(row.item));
    ASSERT_NE(item, nullptr);
    menu->hide();
    item->trigger();
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(row.x, 1500));
    QTest::mouseMove(window.PaintBox1, pixelOf(200, 200));
    QTest::mouseMove(window.PaintBox1, pixelOf(row.hoverX, 1500));
    EXPECT_EQ(window.statusPanels[1]->text().toStdString(), row.status);
  }
}

TEST_F(SheetMenusWindowTest, TextAlignmentAndFixingFromTheMenu) {
  EditorState& state = window.editor();
  GraphListNode* text = test::addGraphic(*state.currentSheet, test::makeText({400, 400}, {800, 500}, 0), false);
  showWindow();
  state.MarkSelection(6, true, text);
  state.selection.kind = 6;
  state.selection.object = text;
  QMenu* menu = window.popupMenu(1);
  menu->popup(window.PaintBox1->mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  QAction* right = find(menu, QStringLiteral("Rechts"));
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(find(menu, QStringLiteral("Links"))->isChecked());
  EXPECT_TRUE(find(menu, QStringLiteral("Waagerecht"))->isChecked());
  EXPECT_TRUE(find(menu, QStringLiteral("Nein"))->isChecked());
  menu->hide();

  std::uint32_t before = step();
  right->trigger();
  EXPECT_EQ(text->element->text.alignment, 2);
  EXPECT_EQ(step(), before + 1);

  QAction* fix = find(menu, QStringLiteral("Ja"));
  ASSERT_TRUE(fix->isEnabled());
  before = step();
  fix->trigger();
  EXPECT_EQ(text->element->flags & 1, 1);
  EXPECT_EQ(step(), before + 1);
  window.action("Rueckgaengig")->trigger();
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(text->element->flags & 1, 0);
  EXPECT_EQ(text->element->text.alignment, 0);
}

TEST_F(SheetMenusWindowTest, TreeMenuOrdersInstallations) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* first = state.project->installations;
  QMenu* menu = window.popupMenu(2);
  menu->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(window.PListe));
  window.PListe->SetMarkiert(window.PListe->GetZweig(first->objectId, nullptr));
  window.PopupMenu2Popup();
  QAction* order = window.action("Reihenfolge1");
  ASSERT_NE(order, nullptr);
  EXPECT_FALSE(order->isVisible());  // one installation
  EXPECT_TRUE(find(menu, QStringLiteral("Löschen"))->isVisible());
  EXPECT_FALSE(find(menu, QStringLiteral("Neues Symbol"))->isVisible());

  window.bindings().invoke("NeueAnlage1Click", CommandSender{});
  ASSERT_NE(first->next, nullptr);
  window.PListe->SetMarkiert(window.PListe->GetZweig(first->objectId, nullptr));
  window.PopupMenu2Popup();
  EXPECT_TRUE(order->isVisible());
  Anlagendefinition* added = first->next;
  find(menu, QStringLiteral("Ganz nach Unten"))->trigger();
  EXPECT_EQ(state.project->installations, added);
  EXPECT_EQ(added->next, first);
}

// A branch node ("Blätter") offers no entries: a right click on it opens no menu (Qt would open an empty popup
// that swallows every click and never shows again), and the next node's menu still opens.
TEST_F(SheetMenusWindowTest, TreeBranchWithoutEntriesOpensNoMenu) {
  showWindow();
  window.PageControl1->setCurrentIndex(0);
  TreeElement* installation = window.PListe->GetZweig(window.editor().project->installations->objectId, nullptr);
  TreeElement* branch = window.PListe->GetZweigByName("Bl\xE4tter");
  ASSERT_NE(installation, nullptr);
  ASSERT_NE(branch, nullptr);
  installation->open = true;
  window.PListe->SetScroller();
  QApplication::processEvents();
  auto rightClickNode = [this](TreeElement* node) {
    const QPoint at(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5);
    QTest::mouseClick(window.PListe, Qt::RightButton, Qt::NoModifier, at);
    QApplication::processEvents();
  };
  QMenu* menu = window.popupMenu(2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    rightClickNode(branch);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  rightClickNode(installation);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(find(menu, QStringLiteral("Löschen"))->isVisible());
  menu->hide();
}

// The properties dialog opened at the mouse near the screen's lower edge lies wholly on the screen, also when the
// placed symbol's frame makes it taller than the frame slot.
TEST_F(SheetMenusWindowTest, PropertiesDialogOpensWhollyOnTheScreen) {
  showWindow();
  const QRect screen = window.screen()->geometry();
  const QPoint low(window.PaintBox1->width() / 2, window.PaintBox1->height() - 20);
  ASSERT_GT(window.PaintBox1->mapToGlobal(low).y(), screen.top() + screen.height() * 3 / 4);
  const ModelPoint at = window.sheetEditor().modelPosition(low.x(), low.y());
  EditorState& state = window.editor();
  SymbolListendefinition* lowSymbol = test::addPlaced(*state.currentSheet, 4242, at.x + 100, at.y);
  state.updatePlacedSymbolBox(lowSymbol);
  window.PaintBox1Paint(nullptr);
  QRect shown;
  window.setDialogRunner([&shown](QDialog& dialog) {
    shown = dialog.frameGeometry();
    return 0;
  });
  QCursor::setPos(window.PaintBox1->mapToGlobal(low));
  QMenu* menu = rightClick(low);
  ASSERT_EQ(state.selection.object, lowSymbol);
  QAction* properties = test::actionWithText(menu->actions(), QStringLiteral("Eigenschaften"));  // not the owner's
  ASSERT_NE(properties, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  ASSERT_EQ(test::clickAt(menu, menu->actionGeometry(properties).center()), menu);
  QApplication::processEvents();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_GT(shown.height(), 405);  // the symbol's frame is taller than the slot
  EXPECT_TRUE(screen.contains(shown)) << shown.top() << " " << shown.bottom() << " of " << screen.bottom();
}

}  // namespace
}  // namespace kd
