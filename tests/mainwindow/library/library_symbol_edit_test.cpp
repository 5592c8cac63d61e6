// "Symbol bearbeiten" from the library tree's menu with a real library
// database: the symbol's drawing is read from its row when the tab opens,
// and a row whose drawing cannot be read opens nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/text_field.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

// Checks that editing a library symbol reads its drawing from the database row. The fixture
// imports a project symbol, drops the library record's drawing from memory and marks its tree
// node, so the menu command has to load the row. One test follows the texts into the new tab and
// on to the next free number; the other spoils the row first and expects no tab. Call
// libraryRelais before editFromLibraryTree, which acts on the marked node.
class LibrarySymbolEditTest : public test::WindowLibraryTest {
 protected:
  // "Relais" in the library with texts numbered 1, 2 and 5, its drawing not
  // loaded yet (as after start-up), marked in the library tree.
  Symboldefinition* libraryRelais() {
    EditorState& editor = window->editor();
    Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, "Relais", true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    for (std::int32_t number : {1, 2, 5}) {
      GraphElement text;
      text.kind = number == 1 ? ElementKind::Titelposition : ElementKind::Text;
      text.text.textNumber = number;
      text.x1 = 10 * number;
      text.x2 = 10 * number + 100;
      text.y2 = 30;
      text.orMask = 0xFFFFFFFFu;
      symbol->drawing->elements.push_back(std::move(text));
    }
    // The explicit length keeps the embedded NULs, at which a plain C string would stop. The five
    // names with their NULs take 3+6+2+2+3 = 16 bytes, and the literal's own terminator makes 17.
    // Text number n means the nth name, so 1, 2 and 5 give "-K", "Spule" and "A1".
    const std::string block("-K\0Spule\0c\0d\0A1\0", 17);
    symbol->drawing->textBlock.assign(block.begin(), block.end());
    EXPECT_EQ(window->library().ImportToLibrary(symbol, nullptr, nullptr, 2, false, 200), 2);
    // The library keeps its own record, found here by the object ID it shares with the project's
    // symbol.
    Symboldefinition* own = window->library().symbols();
    while (own != nullptr && own->objectId != symbol->objectId) own = own->next;
    EXPECT_NE(own, nullptr);
    // ASSERT macros need a void function, so a miss returns null and each caller asserts on it.
    if (own == nullptr) return nullptr;
    own->drawing.reset();
    window->BListe->SetMarkiert(window->BListe->GetZweig(own->objectId, nullptr));
    return own;
  }
  void editFromLibraryTree() {
    QMenu* menu = window->popupMenu(2);
    // No right click opens the menu here, so the tree it belongs to is set by hand.
    menu->setProperty(TBaum::kPopupComponent, QVariant::fromValue<QObject*>(window->BListe));
    for (QAction* item : menu->actions()) {
      if (item->text() != QStringLiteral("Symbol bearbeiten")) continue;
      ASSERT_TRUE(item->isEnabled());
      item->trigger();
      return;
    }
    FAIL() << "no item";
  }
};

TEST_F(LibrarySymbolEditTest, TheRelaisOpensWithItsTextsAndTheNextTextNumber) {
  Symboldefinition* relais = libraryRelais();
  ASSERT_NE(relais, nullptr);
  EditorState& editor = window->editor();
  const int tabs = editor.Tab->TabCount();
  editFromLibraryTree();
  ASSERT_EQ(editor.Tab->TabCount(), tabs + 1);
  const int tab = editor.Tab->SelectedTab();
  EXPECT_EQ(editor.Tab->TabCaption(tab), "Bibliothekssymbol 'Relais' bearbeiten");
  ASSERT_NE(relais->drawing, nullptr);
  const Ansichtsdefinition* view = editor.Tab->TabView(tab);
  ASSERT_NE(view->editing, nullptr);
  EXPECT_EQ(view->editing->symbol, relais);
  EXPECT_EQ(view->editing->origin, 2);
  std::vector<std::string> texts;
  for (const GraphListNode* node = editor.currentSheet->graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr) texts.emplace_back(node->element->ownText.get());
  }
  // "c" and "d" are names 3 and 4, which no element refers to, so they don't appear.
  EXPECT_EQ(texts, (std::vector<std::string>{"-K", "Spule", "A1"}));
  // The next text drawn is number 6.
  GraphElement* text = editor.NewGraphElement(ElementKind::Text, "neu", 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text.textNumber, 6);
}

TEST_F(LibrarySymbolEditTest, ADrawingThatCannotBeReadOpensNothing) {
  Symboldefinition* relais = libraryRelais();
  ASSERT_NE(relais, nullptr);
  Symboldefinition copy;
  copy.drawing = std::make_unique<GraphDaten>();
  // The blob is well formed apart from the one byte changed next.
  std::string foreign = BuildSymbolBlob(copy);
  foreign[3] = '3';  // a version this program cannot read
  const std::string statement =
      "UPDATE Symbole SET Daten=" + QuotedSqlText(foreign) + " WHERE ID=" + std::to_string(relais->objectId);
  // The length passed includes the terminating NUL.
  ASSERT_TRUE(window->library().Sql(statement, static_cast<std::int32_t>(statement.size() + 1)));
  EditorState& editor = window->editor();
  const int tabs = editor.Tab->TabCount();
  // Counted after the UPDATE, so only messages from the edit command add to it.
  const std::size_t messages = ui.messages().size();
  editFromLibraryTree();
  EXPECT_EQ(editor.Tab->TabCount(), tabs);
  EXPECT_EQ(relais->drawing, nullptr);
  EXPECT_EQ(editor.editingProject->installations, nullptr);
  EXPECT_EQ(ui.messages().size(), messages + 1);  // the database's own report
}

}  // namespace
}  // namespace kd
