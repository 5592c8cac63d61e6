// "In Bibliothek" from the project tree's menu and the favourites of the library tree's menu, driven through
// the main window with a real library database.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/main_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "support/scripted_ui_services.h"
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

}  // namespace
}  // namespace kd
