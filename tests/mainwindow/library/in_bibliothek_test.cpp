// "In Bibliothek" from the project tree's menu and the favourites of the library tree's menu, driven through
// the main window with a real library database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/input/t_baum.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "support/real_click.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

class InBibliothekTest : public test::WindowLibraryTest {
 protected:
  // The item of the tree menu as the user picks it after opening the menu on `tree`.
  void pick(TBaum* tree, const QString& caption) {
    QMenu* menu = window->popupMenu(2);
    menu->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(tree));
    for (QAction* item : menu->actions()) {
      if (item->menu() == nullptr || item->objectName() != QStringLiteral("InBibliothek1")) continue;
      for (QAction* area : item->menu()->actions()) {
        if (area->text() == caption) {
          ASSERT_TRUE(area->isEnabled());
          area->trigger();
          return;
        }
      }
    }
    FAIL() << "no item " << caption.toStdString();
  }
  Symboldefinition* projectSymbol(const char* name, std::size_t elements) {
    EditorState& editor = window->editor();
    Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, name, true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    symbol->drawing->elements.resize(elements);
    window->PListe->SetMarkiert(window->PListe->GetZweig(symbol->objectId, nullptr));
    return symbol;
  }
  Symboldefinition* inLibrary(ObjectId id) {
    Symboldefinition* entry = window->library().symbols();
    while (entry != nullptr && entry->objectId != id) entry = entry->next;
    return entry;
  }
  // --- as a person does it, with the window on screen ---

  // Shows the tree's page of the window (a click on its tab) as painted.
  void showTree(TBaum* tree) {
    if (!window->isVisible()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QTabBar* tabs = window->PageControl1->tabBar();
    const int page = tree == window->PListe ? 0 : tree == window->BListe ? 1 : 2;
    ASSERT_EQ(test::clickAt(tabs, tabs->tabRect(page).center()), tabs);
    ASSERT_EQ(window->PageControl1->currentIndex(), page);
    tree->repaint();
  }
  QPoint rowPoint(TBaum* tree, const TreeElement* node, int x) {
    return QPoint(tree->posX(node) + x, tree->posY(node) + tree->textRowHeight() / 2);
  }
  // Opens the closed branches above the node with clicks on their boxes.
  void reveal(TBaum* tree, TreeElement* node) {
    std::vector<TreeElement*> above;
    for (TreeElement* branch = node->parent; branch != nullptr; branch = branch->parent) above.push_back(branch);
    for (auto branch = above.rbegin(); branch != above.rend(); ++branch) {
      if ((*branch)->open) continue;
      ASSERT_EQ(test::clickAt(tree, rowPoint(tree, *branch, 2)), tree);
      tree->repaint();
      ASSERT_TRUE((*branch)->open) << (*branch)->name();
    }
  }
  // A right click on the node, then a click on the item of the menu that opens (and on `subItem` of the
  // submenu that item opens).
  void pickFromMenu(TBaum* tree, TreeElement* node, const QString& item, const QString& subItem = {}) {
    reveal(tree, node);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(test::clickAt(tree, rowPoint(tree, node, 24), Qt::RightButton), tree);
    ASSERT_EQ(tree->GetMarkiert(), node);
    QMenu* menu = window->popupMenu(2);
    QTRY_VERIFY(menu->isVisible());
    QMenu* shown = menu;
    for (const QString& caption : {item, subItem}) {
      if (caption.isEmpty()) break;
      QAction* chosen = nullptr;
      for (QAction* action : shown->actions()) {
        if (action->isVisible() && action->text() == caption) chosen = action;
      }
      ASSERT_NE(chosen, nullptr) << caption.toStdString();
      ASSERT_EQ(test::clickAt(shown, shown->actionGeometry(chosen).center()), shown) << caption.toStdString();
      if (chosen->menu() != nullptr) {
        shown = chosen->menu();
        QTRY_VERIFY(shown->isVisible());
      }
    }
    QTRY_VERIFY(!menu->isVisible());
  }
  // The library as at the next start of the program.
  // A component of type "DS 400", 45 wide, taken into the library.
  void storeComponent(Bauteildefinition& part, ObjectId id, const char* name) {
    part.objectId = id;
    CopyFixedText(name, part.name);
    CopyFixedText("DS 400", part.type);
    part.width = 45;
    ASSERT_EQ(window->library().ImportToLibrary(&part, nullptr, nullptr, 7, true, 200), 2);
  }
  void restartLibrary() {
    window->library().FreeLibrary();
    window->library().InitLibraryDatabase();
    window->BListe->repaint();
    window->TeilListe->repaint();
  }
  static std::vector<std::uint64_t> childIds(const TreeElement* parent) {
    std::vector<std::uint64_t> ids;
    for (const TreeElement* child = parent != nullptr ? parent->firstChild : nullptr; child != nullptr;
         child = child->nextSibling) {
      ids.push_back(child->id);
    }
    return ids;
  }

  std::string single(const std::string& statement) {
    if (!window->library().Sql(statement)) return "failed";
    char** row = window->library().NextRow();
    return row != nullptr && row[0] != nullptr ? row[0] : "none";
  }
};

TEST_F(InBibliothekTest, UserAreaInsertsTheProjectSymbolAndFilesItUnderItsRoot) {
  // A group of the library, so that the entry gets a group node under the root.
  Gruppendefinition group;
  group.id = 5000;
  group.name = "Relais";
  group.nameLength = 6;
  ASSERT_EQ(window->library().MapGroupId(&group, &group, nullptr), 5000u);
  Symboldefinition* symbol = projectSymbol("Relais", 4);
  symbol->libraryGroupId = 5000;
  const std::size_t messages = ui.messages().size();
  pick(window->PListe, QStringLiteral("Benutzerbereich"));
  EXPECT_EQ(ui.messages().size(), messages);
  const std::string id = std::to_string(symbol->objectId);
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=" + id), "200");
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=" + id), "Relais");
  Symboldefinition* own = inLibrary(symbol->objectId);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->drawing, nullptr);
  EXPECT_EQ(own->drawing->elements.size(), 4u);
  TreeElement* node = window->BListe->GetZweigByData(own);
  ASSERT_NE(node, nullptr);
  while (node->parent != nullptr) node = node->parent;
  EXPECT_EQ(node->id, kUserEntriesKey);

  // Again: the library holds it, so the user is asked (same date, no date lines).
  ui.scriptAnswer(IDNO);
  pick(window->PListe, QStringLiteral("Standardbereich"));
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text,
            "Das Symbol:'Relais'\nist schon in der Datenbank vorhanden!\n"
            "Soll das Symbol in der Datenbank überschrieben werden?");
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=" + id), "200");
}

TEST_F(InBibliothekTest, StandardAreaTakesAComponentWithItsSymbolAndFilesItUnderItsRoot) {
  EditorState& editor = window->editor();
  Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, "Motor", true, 0, 0, nullptr);
  symbol->drawing = std::make_unique<GraphDaten>();
  symbol->drawing->elements.resize(2);
  Bauteildefinition* part = editor.NewBauteil(&editor.project->components, "M1", true, true, 0, 0);
  ASSERT_NE(part, nullptr);
  part->symbolId = symbol->objectId;
  std::strcpy(part->type, "1LE1");
  // A maker and a component group of the library: components are filed under their group below their maker.
  Gruppendefinition groups[2];
  groups[0].id = 6000;
  groups[0].name = "Siemens";
  groups[0].art = kMakerGroup;
  groups[1].id = 6001;
  groups[1].name = "Motoren";
  groups[1].art = kComponentGroup;
  for (Gruppendefinition& group : groups) {
    group.nameLength = static_cast<std::int32_t>(group.name.size());
    ASSERT_EQ(window->library().MapGroupId(&group, &group, nullptr), group.id);
  }
  part->manufacturerId = 6000;
  part->libraryGroupId = 6001;
  TreeElement* node = window->PListe->GetZweig(part->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  window->PListe->SetMarkiert(node);
  const std::size_t messages = ui.messages().size();
  pick(window->PListe, QStringLiteral("Standardbereich"));
  EXPECT_EQ(ui.messages().size(), messages);

  const std::string id = std::to_string(part->objectId);
  EXPECT_EQ(single("SELECT HauptID FROM Bauteile WHERE ID=" + id), "300");
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=" + id), "M1");
  Bauteildefinition* own = window->library().components();
  while (own != nullptr && own->objectId != part->objectId) own = own->next;
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, part);
  EXPECT_STREQ(own->type, "1LE1");
  TreeElement* entry = window->TeilListe->GetZweigByData(own);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->parent, nullptr);
  EXPECT_EQ(entry->parent->id, 6001u);
  ASSERT_NE(entry->parent->parent, nullptr);
  EXPECT_EQ(entry->parent->parent->id, 6000u);
  while (entry->parent != nullptr) entry = entry->parent;
  EXPECT_EQ(entry->id, kStandardEntriesKey);
  // The library had no symbol of the component: it came along into the same area.
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=" + std::to_string(symbol->objectId)), "300");
  ASSERT_NE(inLibrary(symbol->objectId), nullptr);
}

TEST_F(InBibliothekTest, ASymbolTheEngineRefusesLeavesNoListEntry) {
  Symboldefinition* symbol = projectSymbol("Gross", 820);
  const std::size_t messages = ui.messages().size();
  pick(window->PListe, QStringLiteral("Benutzerbereich"));
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text.rfind("Fehler beim Zugriff auf die Datenbank!\n", 0), 0u);
  EXPECT_EQ(inLibrary(symbol->objectId), nullptr);
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=" + std::to_string(symbol->objectId)), "none");
}

TEST_F(InBibliothekTest, LibraryTreeMenuAddsAndRemovesAFavourite) {
  Symboldefinition* symbol = projectSymbol("Lampe", 2);
  pick(window->PListe, QStringLiteral("Benutzerbereich"));
  Symboldefinition* own = inLibrary(symbol->objectId);
  ASSERT_NE(own, nullptr);
  const std::string id = std::to_string(symbol->objectId);
  window->BListe->SetMarkiert(window->BListe->GetZweigByData(own));
  QMenu* menu = window->popupMenu(2);
  menu->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(window->BListe));
  QAction* add = nullptr;
  QAction* remove = nullptr;
  for (QAction* item : menu->actions()) {
    if (item->text() == QStringLiteral("Zu den Favoriten hinzufügen")) add = item;
    if (item->text() == QStringLiteral("Aus den Favoriten entfernen")) remove = item;
  }
  ASSERT_NE(add, nullptr);
  ASSERT_NE(remove, nullptr);
  window->PopupMenu2Popup();
  EXPECT_TRUE(add->isVisible());
  EXPECT_FALSE(remove->isVisible());
  ASSERT_TRUE(add->isEnabled());
  add->trigger();
  EXPECT_EQ(own->favourite & 1, 1);
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=" + id), "1");

  window->PopupMenu2Popup();
  EXPECT_FALSE(add->isVisible());
  EXPECT_TRUE(remove->isVisible());
  remove->trigger();
  EXPECT_EQ(own->favourite & 1, 0);
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=" + id), "0");
}

// Regression: an entry without a group put "In Bibliothek" into the user area appeared under "Keine
// Zuordnung"; "Zu den Favoriten hinzufügen" added a second copy there and left "Favoriten" empty, and "Aus den
// Favoriten entfernen" removed nothing. Each lands under the branch its command names, also after a restart,
// and removing takes the favourite copy away.
TEST_F(InBibliothekTest, AnEntryWithoutAGroupLandsInItsAreaAndItsFavouritesAsTheMenuSays) {
  Symboldefinition* symbol = projectSymbol("Lampe", 2);
  symbol->libraryGroupId = -1;
  const ObjectId id = symbol->objectId;
  showTree(window->PListe);
  pickFromMenu(window->PListe, window->PListe->GetZweig(id, nullptr), QStringLiteral("In Bibliothek"),
               QStringLiteral("Benutzerbereich"));
  Symboldefinition* own = inLibrary(id);
  ASSERT_NE(own, nullptr);
  TreeElement* user = window->BListe->GetZweig(kUserEntriesKey, nullptr);
  TreeElement* favourites = window->BListe->GetZweig(kFavouritesKey, nullptr);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(favourites, nullptr);
  EXPECT_EQ(childIds(user), std::vector<std::uint64_t>{id});
  // A library just created has no "Keine Zuordnung" node until the next start.
  if (TreeElement* unfiled = window->BListe->GetZweig(kNoGroupId, nullptr)) {
    EXPECT_EQ(childIds(unfiled), std::vector<std::uint64_t>{});
  }

  showTree(window->BListe);
  pickFromMenu(window->BListe, window->BListe->GetZweig(id, user), QStringLiteral("Zu den Favoriten hinzufügen"));
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=" + std::to_string(id)), "1");
  EXPECT_EQ(childIds(favourites), std::vector<std::uint64_t>{id});
  EXPECT_EQ(childIds(user), std::vector<std::uint64_t>{id});

  restartLibrary();
  favourites = window->library().symbolFavourites();
  user = window->BListe->GetZweig(kUserEntriesKey, nullptr);
  ASSERT_NE(favourites, nullptr);
  EXPECT_EQ(childIds(favourites), std::vector<std::uint64_t>{id});
  EXPECT_EQ(childIds(user), std::vector<std::uint64_t>{id});
  pickFromMenu(window->BListe, window->BListe->GetZweig(id, favourites), QStringLiteral("Aus den Favoriten entfernen"));
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=" + std::to_string(id)), "0");
  EXPECT_EQ(childIds(favourites), std::vector<std::uint64_t>{});
  EXPECT_EQ(childIds(user), std::vector<std::uint64_t>{id});
}

// The same for a component without maker and group put into the standard area.
TEST_F(InBibliothekTest, AComponentWithoutMakerOrGroupLandsInTheStandardArea) {
  EditorState& editor = window->editor();
  Bauteildefinition* part = editor.NewBauteil(&editor.project->components, "Klemme", true, true, 0, 0);
  ASSERT_NE(part, nullptr);
  part->libraryGroupId = -1;
  const ObjectId id = part->objectId;
  showTree(window->PListe);
  pickFromMenu(window->PListe, window->PListe->GetZweig(id, nullptr), QStringLiteral("In Bibliothek"),
               QStringLiteral("Standardbereich"));
  EXPECT_EQ(single("SELECT HauptID FROM Bauteile WHERE ID=" + std::to_string(id)), "300");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(childIds(window->TeilListe->GetZweig(kStandardEntriesKey, nullptr)), std::vector<std::uint64_t>{id});
    EXPECT_EQ(childIds(window->TeilListe->GetZweig(kNoGroupId, nullptr)), std::vector<std::uint64_t>{});
    restartLibrary();
  }
}

// Regression: a right click on an entry whose stored drawing is damaged selected it, retried the load and
// showed the error box, which swallowed the tree's menu, so "Löschen" could not be reached. The menu opens
// without loading the entry, and "Löschen" removes it; a left click still loads (and reports) as before.
TEST_F(InBibliothekTest, TheMenuOfADamagedEntryOpensWithoutLoadingItAndDeletesIt) {
  Symboldefinition* symbol = projectSymbol("Defekt", 2);
  const ObjectId id = symbol->objectId;
  pick(window->PListe, QStringLiteral("Benutzerbereich"));
  std::string damaged = "Ver2";
  const std::int32_t claimed = 2000;
  damaged.append(reinterpret_cast<const char*>(&claimed), 4);
  damaged.append(reinterpret_cast<const char*>(&claimed), 4);
  damaged.resize(72, '\x11');
  const std::string update = "UPDATE Symbole SET Daten=" + QuotedSqlText(damaged) + " WHERE ID=" + std::to_string(id);
  ASSERT_TRUE(window->library().Sql(update, static_cast<std::int32_t>(update.size())));
  restartLibrary();
  showTree(window->BListe);
  TreeElement* entry = window->BListe->GetZweig(id, window->BListe->GetZweig(kUserEntriesKey, nullptr));
  ASSERT_NE(entry, nullptr);

  const std::size_t messages = ui.messages().size();
  reveal(window->BListe, entry);
  ASSERT_EQ(test::clickAt(window->BListe, rowPoint(window->BListe, entry, 24), Qt::RightButton), window->BListe);
  QMenu* menu = window->popupMenu(2);
  QTRY_VERIFY(menu->isVisible());
  EXPECT_EQ(ui.messages().size(), messages);  // nothing loaded, no error box
  QTest::keyClick(menu, Qt::Key_Escape);
  QTRY_VERIFY(!menu->isVisible());

  // A left click loads the entry, which reports the damage.
  ASSERT_EQ(test::clickAt(window->BListe, rowPoint(window->BListe, entry, 24)), window->BListe);
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text, "Fehler im Datenformat des Symbols!\nLaden des Symbols ist nicht möglich!");

  ui.scriptAnswer(IDYES);  // "Löschen" asks first
  pickFromMenu(window->BListe, entry, QStringLiteral("Löschen"));
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=" + std::to_string(id)), "none");
  EXPECT_EQ(window->BListe->GetZweig(id, nullptr), nullptr);
  EXPECT_EQ(inLibrary(id), nullptr);
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// Regression: a library entry is read without its drawing, which it brings along on first use. The tree menu's
// "Eigenschaften" on an entry not used yet in the session showed an empty preview and no page tabs; the
// dialog loads it first, as a drop on the sheet does.
TEST_F(InBibliothekTest, PropertiesOfAnEntryNotUsedYetShowItsDrawingAndPages) {
  Symboldefinition* symbol = projectSymbol("Zweiseitig", 0);
  symbol->drawing->elements.push_back(SymbolBox(200, 120));
  const std::string pages(
      "Standard\0R\xFC"
      "ckseite\0",
      19);
  symbol->drawing->pageNames.assign(pages.begin(), pages.end());
  const ObjectId id = symbol->objectId;
  pick(window->PListe, QStringLiteral("Benutzerbereich"));
  restartLibrary();  // as at the next start: the entry's drawing stays in the database
  ASSERT_NE(inLibrary(id), nullptr);
  ASSERT_EQ(inLibrary(id)->drawing, nullptr);
  showTree(window->BListe);
  TreeElement* entry = window->BListe->GetZweig(id, window->BListe->GetZweig(kUserEntriesKey, nullptr));
  ASSERT_NE(entry, nullptr);

  QStringList shownPages;
  int drawnPixels = -1;
  window->setDialogRunner([&](QDialog& dialog) {
    auto* shown = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    PropertyFrame* frame = shown != nullptr ? shown->frame(FrameSlot::Symbol1) : nullptr;
    if (frame == nullptr || frame->isHidden()) return 0;
    QApplication::processEvents();
    for (int tab = 0; tab < frame->tabs("Seiten")->count(); ++tab) shownPages << frame->tabs("Seiten")->tabText(tab);
    const QImage picture = frame->label("Bild")->pixmap().toImage();
    const QRgb ground = picture.pixel(0, 0);
    drawnPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) drawnPixels += picture.pixel(x, y) != ground ? 1 : 0;
    }
    return 0;  // "Abbruch"
  });
  pickFromMenu(window->BListe, entry, QStringLiteral("Eigenschaften"));
  EXPECT_EQ(shownPages, (QStringList{QStringLiteral("Standard"), QStringLiteral("Rückseite")}));
  EXPECT_GT(drawnPixels, 100);  // the box's outline
}

// Regression: a library component is read with its name only, and a right click marks it without loading the
// rest. Its "Eigenschaften" showed an empty type and the new component's sizes (500, 800, 700), and "Bauteil
// bearbeiten" an empty one; both load it first.
TEST_F(InBibliothekTest, AComponentNotUsedYetShowsItsStoredDataInItsPropertiesAndItsEditor) {
  Bauteildefinition part;
  ASSERT_NO_FATAL_FAILURE(storeComponent(part, 515151, "Schuetz K7"));
  restartLibrary();  // as at the next start: only the name is read
  showTree(window->TeilListe);
  TreeElement* entry = window->TeilListe->GetZweig(part.objectId, nullptr);
  ASSERT_NE(entry, nullptr);

  std::string type = "not shown";
  std::string width;
  window->setDialogRunner([&](QDialog& dialog) {
    auto* shown = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    PropertyFrame* frame = shown != nullptr ? shown->frame(FrameSlot::SBauteil1) : nullptr;
    if (frame == nullptr || frame->isHidden()) return 0;
    type = frame->in("BTyp")->text();
    width = frame->in("BBreite")->text();
    return 0;  // "Abbruch"
  });
  pickFromMenu(window->TeilListe, entry, QStringLiteral("Eigenschaften"));
  EXPECT_EQ(type, "DS 400");
  EXPECT_EQ(width, "45");

  restartLibrary();
  showTree(window->TeilListe);
  entry = window->TeilListe->GetZweig(part.objectId, nullptr);
  ASSERT_NE(entry, nullptr);
  pickFromMenu(window->TeilListe, entry, QStringLiteral("Bauteil bearbeiten"));
  auto* typeField = window->SBauteil1->findChild<TIn*>(QStringLiteral("BTyp"));
  ASSERT_NE(typeField, nullptr);
  EXPECT_EQ(typeField->text(), "DS 400");
}

// Wrong: a library component's values changed through its "Eigenschaften" stayed in memory only: the library
// row kept the old ones, and the next start showed them. Right: OK writes them into the library.
TEST_F(InBibliothekTest, AComponentChangedInItsPropertiesKeepsTheChangeAfterARestart) {
  Bauteildefinition part;
  ASSERT_NO_FATAL_FAILURE(storeComponent(part, 525252, "Schuetz K8"));
  restartLibrary();
  showTree(window->TeilListe);
  TreeElement* entry = window->TeilListe->GetZweig(part.objectId, nullptr);
  ASSERT_NE(entry, nullptr);
  window->setDialogRunner([&](QDialog& dialog) {
    auto* shown = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    PropertyFrame* frame = shown != nullptr ? shown->frame(FrameSlot::SBauteil1) : nullptr;
    if (frame == nullptr || frame->isHidden()) return 0;
    TIn* type = frame->in("BTyp");
    type->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(type, Qt::Key_End);
    QTest::keyClicks(type, QStringLiteral(" neu"));
    shown->Button1Click();
    return shown->result();
  });
  pickFromMenu(window->TeilListe, entry, QStringLiteral("Eigenschaften"));

  restartLibrary();
  showTree(window->TeilListe);
  entry = window->TeilListe->GetZweig(part.objectId, nullptr);
  ASSERT_NE(entry, nullptr);
  std::string type = "not shown";
  window->setDialogRunner([&](QDialog& dialog) {
    auto* shown = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    PropertyFrame* frame = shown != nullptr ? shown->frame(FrameSlot::SBauteil1) : nullptr;
    if (frame == nullptr || frame->isHidden()) return 0;
    type = frame->in("BTyp")->text();
    return 0;  // "Abbruch"
  });
  pickFromMenu(window->TeilListe, entry, QStringLiteral("Eigenschaften"));
  EXPECT_EQ(type, "DS 400 neu");
}

}  // namespace
}  // namespace kd
