// Taking edits over through the real main window offscreen, with a real
// library database: the take-over button of the edit bar on symbols opened
// from placed symbols ("Hallo Frage!"), the geometry of a taken-over
// drawing, the renumbered texts, library symbols and components written to
// their rows first (and refused rows), the question about changed edits
// before the project is closed, and new components that bring their
// library symbol into the project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../sheet_window_support.h"
#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "library/definition_editing.h"
#include "library/edit_take_over.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "mainwindow/commands/file_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/element_points.h"
#include "model/graph_data.h"
#include "model/object_id.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/real_input.h"
#include "support/symbol_elements.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

GraphElement textElement(std::uint8_t kind, std::int32_t number, std::int32_t x, std::int32_t y,
                         std::uint8_t alignment = 0) {
  GraphElement made = DrawnElement(kind, x, y, x + 100, y + 30);
  made.text.textNumber = number;
  made.text.alignment = alignment;
  return made;
}

class EditTakeOverTest : public test::WindowLibraryTest {
 protected:
  void SetUp() override {
    test::WindowLibraryTest::SetUp();
    m_seenMessages = ui.messages().size();
  }
  EditorState& editor() { return window->editor(); }
  SheetTabs& tabs() { return *editor().Tab; }
  Ansichtsdefinition* shown() { return tabs().TabView(tabs().SelectedTab()); }
  Bearbeitungsdefinition& editing() { return *shown()->editing; }
  Blattdefinition& firstSheet() { return *editor().project->installations->sheets; }

  // A project symbol: title position numbered 1 ("-K"), a line and a pin.
  Symboldefinition* projectSymbol(const char* name) {
    Symboldefinition* symbol = editor().NewSymbol(&editor().project->symbols, name, true, 0, 0, nullptr);
    fillDrawing(*symbol);
    return symbol;
  }
  static void fillDrawing(Symboldefinition& symbol) {
    symbol.drawing = std::make_unique<GraphDaten>();
    GraphDaten& drawing = *symbol.drawing;
    drawing.elements.push_back(textElement(ElementKind::Titelposition, 1, 0, -40));
    drawing.elements.push_back(DrawnElement(ElementKind::Linie, -50, 0, 50, 0));
    GraphElement pin = DrawnElement(ElementKind::Kontakt, 50, 0, 70, 0);
    pin.contact.pinNumber = 1;
    drawing.elements.push_back(std::move(pin));
    drawing.textBlock = {'-', 'K', '\0'};
  }
  SymbolListendefinition* place(const Symboldefinition* symbol, std::int32_t x) {
    SymbolListendefinition* placed =
        editor().NewPlacedSymbol(editor().project.get(), &firstSheet(), true, symbol->objectId);
    placed->x = x;
    placed->y = 500;
    placed->scale = 1.0F;
    return placed;
  }
  Symboldefinition* projectSymbolNamed(const std::string& name) {
    for (Symboldefinition* symbol = editor().project->symbols; symbol != nullptr; symbol = symbol->next) {
      if (fixedText(symbol->name) == name) return symbol;
    }
    return nullptr;
  }
  int projectSymbolCount() {
    int count = 0;
    for (const Symboldefinition* symbol = editor().project->symbols; symbol != nullptr; symbol = symbol->next) ++count;
    return count;
  }

  static void trigger(QAction* item) {
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  // The current edit sheet changed, as any drawing would mark it.
  void touch() { editor().undoHistory->SetDocumentModified(true); }
  // Appends an element to the current edit sheet (before its empty node).
  static void append(Blattdefinition& sheet, GraphElement made) {
    GraphListNode* empty = sheet.graphics;
    while (empty->next != nullptr) empty = empty->next;
    empty->element = std::make_unique<GraphElement>(std::move(made));
    auto* next = new GraphListNode;
    next->previous = empty;
    empty->next = next;
  }
  // Clicks with the current tool at a sheet point of the view.
  void click(std::int32_t x, std::int32_t y) {
    QTest::mouseMove(window->PaintBox1, test::sheetPixel(*window, x, y));
    QTest::mouseClick(window->PaintBox1, Qt::LeftButton, {}, test::sheetPixel(*window, x, y));
    QApplication::processEvents();
  }
  // Drags with the current tool from one sheet point to another on the view.
  void drag(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    QTest::mouseMove(window->PaintBox1, test::sheetPixel(*window, x1, y1));
    QTest::mousePress(window->PaintBox1, Qt::LeftButton, {}, test::sheetPixel(*window, x1, y1));
    QTest::mouseMove(window->PaintBox1, test::sheetPixel(*window, x2, y2));
    QTest::mouseRelease(window->PaintBox1, Qt::LeftButton, {}, test::sheetPixel(*window, x2, y2));
    QApplication::processEvents();
  }
  // A click on the edit bar's take-over button.
  void clickTakeOver() {
    if (!window->isVisible()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QToolButton* button = nullptr;
    for (QToolButton* child : window->BLeiste->findChildren<QToolButton*>()) {
      if (child->defaultAction() == window->action("Button8")) button = child;
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  std::size_t newMessages() {
    const std::size_t count = ui.messages().size() - m_seenMessages;

    m_seenMessages = ui.messages().size();
    return count;
  }
  // The first column of the first row of a statement's result, with its length.
  std::string single(const std::string& statement) {
    LibraryDatabase& library = window->library();
    if (!library.Sql(statement)) return "failed";
    char** row = library.NextRow();
    if (row == nullptr || row[0] == nullptr) return "none";
    const std::uint32_t* lengths = library.RowLengths();
    return lengths != nullptr ? std::string(row[0], lengths[0]) : std::string(row[0]);
  }

  // A library symbol like projectSymbol's, stored under "Benutzer" (200),
  // its record with its drawing.
  Symboldefinition* librarySymbol(const char* name) {
    Symboldefinition source;
    CopyFixedText(name, source.name);
    source.objectId = NewObjectId();
    fillDrawing(source);
    EXPECT_EQ(window->library().ImportToLibrary(&source, nullptr, nullptr, 2, false, kUserEntriesKey), 2);
    Symboldefinition* own = window->library().symbols();
    while (own != nullptr && own->objectId != source.objectId) own = own->next;
    if (own != nullptr && own->drawing == nullptr) window->library().LoadSymbolFromDatabase(own, own->objectId);
    return own;
  }
  // A library group of the Art, added under its name.
  std::uint64_t libraryGroup(const char* name, std::uint8_t art, std::uint64_t sourceId) {
    auto* group = new Gruppendefinition;
    group->id = sourceId;
    group->name = name;
    group->nameLength = static_cast<std::int32_t>(group->name.size());
    group->art = art;
    int added = 0;
    const std::uint64_t id = window->library().MapGroupId(group, group, &added);
    delete group;
    return id;
  }
  std::vector<TreeElement*> nodesOf(TreeControl& tree, const void* record) {
    std::vector<TreeElement*> found;
    std::vector<TreeElement*> pending;
    for (TreeElement* root = tree.GetWurzel(); root != nullptr; root = root->nextSibling) pending.push_back(root);
    while (!pending.empty()) {
      TreeElement* node = pending.back();
      pending.pop_back();
      if (node->data == record) found.push_back(node);
      for (TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        pending.push_back(child);
      }
    }
    return found;
  }
  static TreeElement* rootOf(TreeElement* node) {
    while (node->parent != nullptr) node = node->parent;
    return node;
  }

 private:
  std::size_t m_seenMessages = 0;
};

TEST_F(EditTakeOverTest, APlacedRelaisTakenOverAsNewSymbolSwitchesAloneAndCountsUp) {
  Symboldefinition* relais = projectSymbol("Relais");
  SymbolListendefinition* first = place(relais, 500);
  SymbolListendefinition* second = place(relais, 1000);
  const int drawingTabs = tabs().TabCount();

  window->EditSymbol(relais, 0, first);
  ASSERT_EQ(tabs().TabCount(), drawingTabs + 1);
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, -400, 0, 0, 0));
  touch();

  // Cancel: the tab stays and nothing is written.
  ui.scriptAnswer(IDCANCEL);
  clickTakeOver();
  ASSERT_EQ(newMessages(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "Hallo Frage!");
  EXPECT_EQ(ui.messages().back().text,
            "Diese Änderung wirkt sich auf alle Symbole des Typs:'Relais' im gesamten Projekt aus.\n"
            "Soll statt dessen ein neues Symbol angelegt werden?");
  EXPECT_EQ(tabs().TabCount(), drawingTabs + 1);
  EXPECT_EQ(projectSymbolCount(), 1);
  EXPECT_EQ(relais->drawing->elements.size(), 3u);

  // Yes: "Relais_1" for the first placed symbol alone.
  ui.scriptAnswer(IDYES);
  clickTakeOver();
  EXPECT_EQ(tabs().TabCount(), drawingTabs);
  Symboldefinition* relais1 = projectSymbolNamed("Relais_1");
  ASSERT_NE(relais1, nullptr);
  EXPECT_NE(relais1->objectId, relais->objectId);
  EXPECT_EQ(first->symbolId, relais1->objectId);
  EXPECT_EQ(second->symbolId, relais->objectId);
  EXPECT_EQ(relais->drawing->elements.size(), 3u);
  EXPECT_EQ(relais1->drawing->elements.size(), 4u);
  // Its box and labels are the new definition's: the line reaches 400 further left.
  EXPECT_GE(first->bounds[2] - first->bounds[0], 400);
  EXPECT_EQ(first->titleX, relais1->titleX);
  EXPECT_EQ(first->titleY, relais1->titleY);
  EXPECT_NE(window->PListe->GetZweig(relais1->objectId, nullptr), nullptr);

  // From a placed "Relais_1": "Relais_2".
  window->EditSymbol(relais1, 0, first);
  touch();
  ui.scriptAnswer(IDYES);
  clickTakeOver();
  Symboldefinition* relais2 = projectSymbolNamed("Relais_2");
  ASSERT_NE(relais2, nullptr);
  EXPECT_EQ(first->symbolId, relais2->objectId);

  // No: "Relais" itself changes, and every placed instance follows.
  window->EditSymbol(relais, 0, second);
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, 0, 0, 600, 0));
  touch();
  ui.scriptAnswer(IDNO);
  clickTakeOver();
  EXPECT_EQ(tabs().TabCount(), drawingTabs);
  EXPECT_EQ(projectSymbolCount(), 3);
  EXPECT_EQ(relais->drawing->elements.size(), 4u);
  EXPECT_EQ(second->symbolId, relais->objectId);
  EXPECT_GE(second->bounds[2] - second->bounds[0], 600);
  EXPECT_TRUE(editor().undoHistory->IsModified(nullptr));
}

TEST_F(EditTakeOverTest, ANameOfThirtyNineCharactersStaysForTheNewSymbol) {
  const std::string name(39, 'R');
  Symboldefinition* symbol = projectSymbol(name.c_str());
  SymbolListendefinition* placed = place(symbol, 500);
  window->EditSymbol(symbol, 0, placed);
  touch();
  ui.scriptAnswer(IDYES);
  clickTakeOver();
  ASSERT_EQ(projectSymbolCount(), 2);
  EXPECT_NE(placed->symbolId, symbol->objectId);
  EXPECT_EQ(fixedText(editor().project->symbols->next->name), name);
}

TEST_F(EditTakeOverTest, OriginAndLabelPositionsOfATakenOverDrawing) {
  struct GeometryCase {
    const char* name;
    std::vector<GraphElement> (*elements)();
    std::int32_t originX;
    std::int32_t originY;
    std::int32_t titleX;
    std::int32_t titleY;
    std::int8_t titleAlignment;
    std::int32_t valueX;
    std::int32_t valueY;
  };
  const GeometryCase cases[] = {
      // The reference point is the origin; the title 100 right and 40 below
      // it, right aligned, labels at (100 + 40, 40 - 15).
      {"reference point",
       [] {
         std::vector<GraphElement> made;
         made.push_back(DrawnElement(ElementKind::Linie, 250, 380, 350, 380));
         made.push_back(DrawnElement(ElementKind::Referenz, 300, 400));
         made.push_back(textElement(ElementKind::Titelposition, 1, 400, 440, 2));
         made.push_back(textElement(ElementKind::Wertposition, 0, 300, 400));
         return made;
       },
       300, 400, 140, 25, 2, 0, -15},
      // Without one: the box of the line (95..205, 95..305) and the pin
      // (250 + 8 = 258, then 270 + 5 = 275) has its centre at (185, 200).
      {"box centre",
       [] {
         std::vector<GraphElement> made;
         made.push_back(DrawnElement(ElementKind::Linie, 100, 100, 200, 300));
         made.push_back(DrawnElement(ElementKind::Kontakt, 250, 200, 270, 200));
         made.push_back(textElement(ElementKind::Titelposition, 1, 185, 200, 1));
         made.push_back(textElement(ElementKind::Wertposition, 0, 185, 225));
         return made;
       },
       185, 200, 20, -15, 1, 0, 10},
  };
  for (const GeometryCase& test : cases) {
    Symboldefinition* symbol = editor().NewSymbol(&editor().project->symbols, test.name, true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    symbol->drawing->elements = test.elements();
    window->EditSymbol(symbol, 1, nullptr);
    touch();
    clickTakeOver();
    const GraphDaten& drawing = *symbol->drawing;
    EXPECT_EQ(drawing.field0, test.originX) << test.name;
    EXPECT_EQ(drawing.field4, test.originY) << test.name;
    EXPECT_EQ(symbol->titleX, test.titleX) << test.name;
    EXPECT_EQ(symbol->titleY, test.titleY) << test.name;
    EXPECT_EQ(symbol->titleAlignment, test.titleAlignment) << test.name;
    EXPECT_EQ(symbol->valueX, test.valueX) << test.name;
    EXPECT_EQ(symbol->valueY, test.valueY) << test.name;
    // The line moved by the origin; opening again puts it back.
    ASSERT_EQ(drawing.elements.size(), 4u);
    const std::vector<GraphElement> original = test.elements();
    EXPECT_EQ(drawing.elements[0].x1, original[0].x1 - test.originX) << test.name;
    EXPECT_EQ(drawing.elements[0].y2, original[0].y2 - test.originY) << test.name;
    window->EditSymbol(symbol, 1, nullptr);
    EXPECT_EQ(editor().currentSheet->graphics->element->x1, original[0].x1) << test.name;
    trigger(window->action("Button9"));
  }
}

// Wrong: a symbol whose title position has no text of its own in the text
// block (as the standard library's have: the designation lives only in the
// definition) lost its designation to any edit: the empty title position
// was written back as the default title, and new instances came without
// "-P1". Right: the edit carries the designation on its title position and
// gives it back; a numbered title text is taken as before.
TEST_F(EditTakeOverTest, AnEditKeepsTheDesignationOfATitlePositionWithoutText) {
  struct Case {
    const char* name;
    std::int32_t titleNumber;
    const char* expected;
  };
  test::showSheetWindow(*window);
  for (const Case& test : {Case{"Leuchte", 0, "-P%C"}, Case{"Relais", 1, "-K"}}) {
    Symboldefinition* symbol = projectSymbol(test.name);
    CopyFixedText("-P%C", symbol->defaultTitle);
    symbol->drawing->elements.front().text.textNumber = test.titleNumber;
    if (test.titleNumber == 0) symbol->drawing->textBlock.clear();
    window->EditSymbol(symbol, 1, nullptr);
    test::clickToolButton(*window, "Linie");
    drag(200, 300, 400, 300);
    clickTakeOver();
    ASSERT_EQ(shown()->editing, nullptr) << test.name;
    EXPECT_EQ(fixedText(symbol->defaultTitle), std::string(test.expected)) << test.name;
    // A second edit shows and keeps it as well.
    window->EditSymbol(symbol, 1, nullptr);
    const GraphElement* title = nullptr;
    for (const GraphListNode* node = editor().currentSheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr && node->element->kind == ElementKind::Titelposition) title = node->element.get();
    }
    ASSERT_NE(title, nullptr) << test.name;
    ASSERT_NE(title->ownText, nullptr) << test.name;
    EXPECT_STREQ(title->ownText.get(), test.expected) << test.name;
    trigger(window->action("Button9"));
  }
}

TEST_F(EditTakeOverTest, TextsAreRenumberedWithTheAltTextsAndPinsThatNameThem) {
  // No: the definition's own list; Yes: the copy in the edit record, which
  // the new definition takes while the old one keeps its numbers.
  for (int answer : {IDNO, IDYES}) {
    Symboldefinition* symbol = projectSymbol(answer == IDNO ? "Schuetz" : "Relais");
    GraphDaten& drawing = *symbol->drawing;
    drawing.elements.clear();
    drawing.elements.push_back(textElement(ElementKind::Titelposition, 2, 0, -40));
    drawing.elements.push_back(textElement(ElementKind::Text, 5, 0, 0));
    drawing.elements.push_back(textElement(ElementKind::Wertposition, 9, 0, 40));
    GraphElement pin = DrawnElement(ElementKind::Kontakt, 50, 0, 70, 0);
    pin.contact.labelText = 5;
    drawing.elements.push_back(std::move(pin));
    const std::string block(
        "a\0-K\0c\0d\0Spule\0f\0g\0h\0"
        "24V\0",
        25);
    drawing.textBlock.assign(block.begin(), block.end());
    AddAltText(&drawing.altTexts, 5, "Spule B", 1);
    SymbolListendefinition* placed = place(symbol, 500);
    AddAltText(&placed->altTexts, 5, "Spule C", 2);

    window->EditSymbol(symbol, 0, placed);
    touch();
    ui.scriptAnswer(answer);
    clickTakeOver();
    const Symboldefinition* target = answer == IDNO ? symbol : projectSymbolNamed("Relais_1");
    ASSERT_NE(target, nullptr);
    const GraphDaten& taken = *target->drawing;
    ASSERT_EQ(taken.elements.size(), 4u);
    EXPECT_EQ(taken.elements[0].text.textNumber, 1);
    EXPECT_EQ(taken.elements[1].text.textNumber, 2);
    EXPECT_EQ(taken.elements[2].text.textNumber, 3);
    EXPECT_EQ(taken.elements[3].contact.labelText, 2);
    EXPECT_EQ(std::string(taken.textBlock.begin(), taken.textBlock.end()), std::string("-K\0Spule\0"
                                                                                       "24V\0",
                                                                                       13));
    ASSERT_NE(taken.altTexts, nullptr);
    EXPECT_EQ(taken.altTexts->index, 2);
    EXPECT_EQ(std::string(taken.altTexts->text.view()), "Spule B");
    EXPECT_EQ(placed->altTexts->index, 2);
    EXPECT_EQ(fixedText(target->defaultTitle), "-K");
    if (answer == IDYES) {
      EXPECT_EQ(symbol->drawing->altTexts->index, 5);
      EXPECT_EQ(symbol->drawing->elements[1].text.textNumber, 5);
    }
  }
}

// A contact with the texts "13" (2) and "14" (3); a second instance shows its
// own texts for them ("A1", "A2"). "13" deleted in an edit opened from the
// first instance, "Nein": every instance shows the changed drawing. Wrong:
// only the first had its own texts renumbered, so the second showed "A1" in
// the place of "A2". Right: every instance's own entries follow; with "Ja"
// the second keeps the old drawing and its entries as they were.
TEST_F(EditTakeOverTest, ADeletedTextTakesItsOwnTextsFromEveryInstanceThatShowsTheChange) {
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDNO ? "Nein" : "Ja");
    Symboldefinition* contact = projectSymbol(answer == IDNO ? "Schliesser" : "Oeffner");
    GraphDaten& drawing = *contact->drawing;
    drawing.elements.push_back(textElement(ElementKind::Text, 2, 0, 40));
    drawing.elements.push_back(textElement(ElementKind::Text, 3, 0, 80));
    const std::string block(
        "-K\0"
        "13\0"
        "14\0",
        9);
    drawing.textBlock.assign(block.begin(), block.end());
    SymbolListendefinition* first = place(contact, 500);
    SymbolListendefinition* second = place(contact, 1000);
    AddAltText(&second->altTexts, 2, "A1", 1);
    AddAltText(&second->altTexts, 3, "A2", 1);

    window->EditSymbol(contact, 0, first);
    Blattdefinition& editSheet = *editor().currentSheet;
    GraphListNode* deleted = editSheet.graphics;
    while (deleted != nullptr && deleted->element != nullptr &&
           !(deleted->element->kind == ElementKind::Text && deleted->element->text.textNumber == 2)) {
      deleted = deleted->next;
    }
    ASSERT_TRUE(deleted != nullptr && deleted->element != nullptr);
    editor().DeleteGraphElement(&editSheet, deleted, true);
    touch();
    ui.scriptAnswer(answer);
    clickTakeOver();
    ASSERT_NE(second->altTexts, nullptr);
    if (answer == IDNO) {
      EXPECT_EQ(listLength(second->altTexts), 1);
      EXPECT_STREQ(EditorState::FindAltText(second->altTexts, 2, 1), "A2");
    } else {
      EXPECT_EQ(listLength(second->altTexts), 2);
      EXPECT_STREQ(EditorState::FindAltText(second->altTexts, 2, 1), "A1");
    }
  }
}

TEST_F(EditTakeOverTest, ALibrarySymbolIsWrittenAndRefiledAndARefusedRowChangesNothing) {
  Symboldefinition* own = librarySymbol("Relais");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->drawing, nullptr);
  const std::uint64_t group = libraryGroup("Schalter", kSymbolGroup, 5000);
  ASSERT_NE(group, 0u);
  own->favourite = 1;
  window->library().AddLibraryEntry(window->BListe, window->BListe->GetZweig(kFavouritesKey, nullptr), true,
                                    own->objectId, own, own->name, static_cast<std::uint64_t>(own->libraryGroupId));
  ASSERT_EQ(nodesOf(*window->BListe, own).size(), 2u);
  const std::string id = DecimalText(own->objectId);

  window->EditSymbol(own, 2, nullptr);
  editing().groupKey = static_cast<std::int64_t>(group);
  CopyFixedText("Relais neu", editing().name);
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, 0, 0, 0, 300));
  touch();
  clickTakeOver();
  EXPECT_EQ(newMessages(), 0u);
  EXPECT_EQ(fixedText(own->name), "Relais neu");
  EXPECT_EQ(own->libraryGroupId, static_cast<std::int64_t>(group));
  ASSERT_EQ(own->drawing->elements.size(), 4u);
  EXPECT_EQ(single("SELECT Daten FROM Symbole WHERE ID=" + id), BuildSymbolBlob(*own));
  EXPECT_EQ(single("SELECT Symbol FROM Symbole WHERE ID=" + id), BuildSymbolSummary(*own));
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=" + id), "Relais neu");
  EXPECT_EQ(single("SELECT GruppeID FROM Symbole WHERE ID=" + id), DecimalText(group));
  // Filed under the new group of its root branch, and again among the favourites.
  const std::vector<TreeElement*> nodes = nodesOf(*window->BListe, own);
  ASSERT_EQ(nodes.size(), 2u);
  int underGroup = 0;
  int favourites = 0;
  for (TreeElement* node : nodes) {
    if (rootOf(node)->id == kFavouritesKey) ++favourites;
    if (rootOf(node)->id == kUserEntriesKey && node->parent->id == group) ++underGroup;
    EXPECT_STREQ(node->name(), "Relais neu");
  }
  EXPECT_EQ(underGroup, 1);
  EXPECT_EQ(favourites, 1);

  // 820 elements are more than a row holds: message 0, the tab stays, the
  // record and its row stay as they were.
  const int tabCount = tabs().TabCount();
  AddAltText(&own->drawing->altTexts, 7, "Spule B", 1);
  window->EditSymbol(own, 2, nullptr);
  for (int index = 0; index < 820; ++index)
    append(*editor().currentSheet, DrawnElement(ElementKind::Linie, index, 0, index, 50));
  append(*editor().currentSheet, textElement(ElementKind::Text, 7, 0, 0));
  CopyFixedText("Zu gross", editing().name);
  touch();
  const std::string row = single("SELECT Daten FROM Symbole WHERE ID=" + id);
  const GraphDaten* drawing = own->drawing.get();
  clickTakeOver();
  EXPECT_EQ(newMessages(), 1u);
  EXPECT_EQ(tabs().TabCount(), tabCount + 1);
  EXPECT_EQ(own->drawing.get(), drawing);
  EXPECT_EQ(own->drawing->elements.size(), 4u);
  EXPECT_EQ(fixedText(own->name), "Relais neu");
  EXPECT_EQ(single("SELECT Daten FROM Symbole WHERE ID=" + id), row);
  EXPECT_EQ(nodesOf(*window->BListe, own).size(), 2u);
  EXPECT_EQ(own->drawing->altTexts->index, 7);
  // The edit keeps its texts renumbered (7 became 2) with the alternative
  // texts that follow them, ready for another attempt.
  ASSERT_NE(editing().altTexts, nullptr);
  EXPECT_EQ(editing().altTexts->index, 2);
  EXPECT_EQ(editing().altTextsChanged, 1);
  trigger(window->action("Button9"));
}

TEST_F(EditTakeOverTest, ALibraryComponentStoresItsFiveColumnsAndANewOneBringsItsSymbol) {
  Symboldefinition* symbol = librarySymbol("Motor");
  ASSERT_NE(symbol, nullptr);
  Bauteildefinition part;
  part.objectId = 4711;
  CopyFixedText("M1", part.name);
  part.symbolId = symbol->objectId;
  ASSERT_EQ(window->library().ImportToLibrary(&part, nullptr, nullptr, 2, true, kUserEntriesKey), 2);
  Bauteildefinition* own = window->library().components();
  while (own != nullptr && own->objectId != part.objectId) own = own->next;
  ASSERT_NE(own, nullptr);
  const std::uint64_t group = libraryGroup("Antriebe", kComponentGroup, 6000);
  const std::uint64_t maker = libraryGroup("Hersteller A", kMakerGroup, 6001);

  window->definitionEditing().EditBauteil(own, 2);
  Bauteildefinition* copy = editing().component;
  ASSERT_NE(copy, nullptr);
  CopyFixedText("M2 Pumpe", copy->name);
  CopyFixedText("DS 80", copy->type);
  copy->libraryGroupId = static_cast<std::int64_t>(group);
  copy->manufacturerId = static_cast<std::int64_t>(maker);
  copy->width = 45;
  touch();
  clickTakeOver();
  EXPECT_EQ(newMessages(), 0u);
  EXPECT_EQ(editor().editingProject->components, nullptr);
  const std::string id = DecimalText(own->objectId);
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=" + id), "M2 Pumpe");
  EXPECT_EQ(single("SELECT GruppeID FROM Bauteile WHERE ID=" + id), DecimalText(group));
  EXPECT_EQ(single("SELECT HerstellerID FROM Bauteile WHERE ID=" + id), DecimalText(maker));
  std::uint64_t changed = 0;
  std::memcpy(&changed, &own->changeDate, sizeof changed);
  EXPECT_EQ(single("SELECT Ge\xE4ndert FROM Bauteile WHERE ID=" + id), DecimalText(changed));
  Bauteildefinition reloaded;
  ASSERT_NE(window->library().LoadComponentFromDatabase(&reloaded, own->objectId), nullptr);
  EXPECT_EQ(reloaded.width, 45);
  EXPECT_EQ(fixedText(reloaded.type), "DS 80");
  EXPECT_EQ(reloaded.symbolId, symbol->objectId);
  EXPECT_EQ(fixedText(own->name), "M2 Pumpe");
  EXPECT_FALSE(nodesOf(*window->TeilListe, own).empty());

  // No group: stored as 0.
  window->definitionEditing().EditBauteil(own, 2);
  editing().component->libraryGroupId = 0;
  touch();
  clickTakeOver();
  EXPECT_EQ(single("SELECT GruppeID FROM Bauteile WHERE ID=" + id), "0");

  // A new component naming the library symbol: the symbol comes into the
  // project under "Objektkatalog", the working copy goes.
  ASSERT_EQ(editor().FindSymbol(nullptr, 0, symbol->objectId), nullptr);
  const int tabCount = tabs().TabCount();
  window->definitionEditing().EditBauteil(nullptr, 0);
  editing().component->symbolId = symbol->objectId;
  clickTakeOver();  // unchanged, but a new component is always taken over
  EXPECT_EQ(tabs().TabCount(), tabCount);
  EXPECT_EQ(editor().editingProject->components, nullptr);
  const Bauteildefinition* created = editor().project->components;
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(fixedText(created->name), "Neues Bauteil");
  EXPECT_EQ(created->symbolId, symbol->objectId);
  const Symboldefinition* imported = editor().FindSymbol(nullptr, 0, symbol->objectId);
  ASSERT_NE(imported, nullptr);
  ASSERT_NE(imported->drawing, nullptr);
  EXPECT_EQ(imported->drawing->elements.size(), symbol->drawing->elements.size());
  TreeElement* node = window->PListe->GetZweig(symbol->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent, editor().rootBranch(ProjectBranch::Objektkatalog));
}

// A component placed on a sheet carries bit 31 ("loaded") in its flags
// word, besides bit 0, the favourite flag. Wrong: taking over an edit that
// changed its group took any set bit for the favourite flag, so the
// component appeared under "Favoriten" and its row was stored as a
// favourite. Right: only bit 0 is the favourite flag.
TEST_F(EditTakeOverTest, ALoadedComponentRegroupedWithTheMouseDoesNotBecomeAFavourite) {
  Bauteildefinition part;
  part.objectId = 4712;
  CopyFixedText("K7", part.name);
  ASSERT_EQ(window->library().ImportToLibrary(&part, nullptr, nullptr, 2, true, kUserEntriesKey), 2);
  Bauteildefinition* own = window->library().components();
  while (own != nullptr && own->objectId != part.objectId) own = own->next;
  ASSERT_NE(own, nullptr);
  libraryGroup("Antriebe", kComponentGroup, 6000);
  own->favourite = static_cast<std::int32_t>(kLibraryDataLoaded);

  window->definitionEditing().EditBauteil(own, 2);
  if (!window->isVisible()) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  auto* groups = window->SBauteil1->findChild<TAuswahl*>(QStringLiteral("BGruppe"));
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(test::click(*groups));
  QListWidget* list = TAuswahl::sharedList();
  ASSERT_TRUE(list != nullptr && list->isVisible());
  const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Antriebe"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  ASSERT_TRUE(test::clickListLine(*list, list->row(found.front())));
  ASSERT_EQ(editing().component->libraryGroupId, static_cast<std::int64_t>(6000));
  QToolButton* takeOver = nullptr;
  for (QToolButton* child : window->BLeiste->findChildren<QToolButton*>()) {
    if (child->defaultAction() == window->action("Button8")) takeOver = child;
  }
  ASSERT_NE(takeOver, nullptr);
  ASSERT_TRUE(test::click(*takeOver));
  EXPECT_EQ(newMessages(), 0u);
  EXPECT_EQ(single("SELECT GruppeID FROM Bauteile WHERE ID=4712"), "6000");
  EXPECT_EQ(single("SELECT Favorit FROM Bauteile WHERE ID=4712"), "0");
  const std::vector<TreeElement*> nodes = nodesOf(*window->TeilListe, own);
  EXPECT_FALSE(nodes.empty());
  for (TreeElement* node : nodes) EXPECT_NE(rootOf(node)->id, kFavouritesKey);
  EXPECT_FALSE(IsFavourite(own->favourite));
}

TEST_F(EditTakeOverTest, ANewSymbolIsMadeOnlyWhenItsPropertiesDialogIsConfirmed) {
  const int symbols = projectSymbolCount();
  const int tabCount = tabs().TabCount();
  window->EditSymbol(nullptr, 1, nullptr);
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, 0, 0, 200, 0));
  touch();
  window->setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
  clickTakeOver();
  EXPECT_EQ(tabs().TabCount(), tabCount + 1);
  EXPECT_EQ(projectSymbolCount(), symbols);

  window->setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
  clickTakeOver();
  EXPECT_EQ(tabs().TabCount(), tabCount);
  ASSERT_EQ(projectSymbolCount(), symbols + 1);
  const Symboldefinition* made = projectSymbolNamed("Neues Symbol");
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->drawing, nullptr);
  EXPECT_EQ(made->drawing->elements.size(), 3u);
  EXPECT_EQ(made->flags, 1u);
  EXPECT_NE(window->PListe->GetZweig(made->objectId, nullptr), nullptr);
}

// Regression: a new symbol drawn on the grid and taken over reopened with
// every element 3.9 mm right of and below where it was drawn (the sheet was
// moved to leave 4 mm beside the title position at 1, 1), so new lines
// snapped beside the old ones. Reopened, each element is where it was drawn.
TEST_F(EditTakeOverTest, AReopenedSymbolShowsEveryElementWhereItWasDrawn) {
  window->resize(1000, 700);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->EditSymbol(nullptr, 1, nullptr);
  QApplication::processEvents();
  for (int index = 0; index < window->Raster->getCount(); ++index) {
    if (*window->Raster->getString(index) == "10,0mm") window->Raster->setIndex(index);
  }
  // A rectangle by its four corners, and a line from its right side, a
  // little off the grid points: the grid puts them on.
  trigger(window->action("Rechteck"));
  for (const auto& [x, y] : {std::pair{102, 198}, std::pair{198, 202}, std::pair{203, 397}, std::pair{99, 401}}) {
    click(x, y);
  }
  trigger(window->action("Linie"));
  drag(202, 298, 297, 303);
  const auto pointsOnSheet = [this] {
    std::vector<std::vector<std::int32_t>> points;
    for (const GraphListNode* node = editor().currentSheet->graphics; node != nullptr; node = node->next) {
      if (node->element == nullptr) continue;
      std::vector<std::int32_t>& element = points.emplace_back(1, node->element->kind);
      for (int point = 0; point < elementPointCount(node->element->kind); ++point) {
        element.push_back(elementPointX(*node->element, point));
        element.push_back(elementPointY(*node->element, point));
      }
    }
    return points;
  };
  const std::vector<std::vector<std::int32_t>> drawn = pointsOnSheet();
  ASSERT_EQ(drawn.size(), 4u);  // title and value positions, rectangle, line
  EXPECT_EQ(drawn[2], (std::vector<std::int32_t>{ElementKind::Viereck, 100, 200, 200, 200, 200, 400, 100, 400}));
  EXPECT_EQ(drawn[3], (std::vector<std::int32_t>{ElementKind::Linie, 200, 300, 300, 300}));

  window->setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
  clickTakeOver();
  Symboldefinition* made = projectSymbolNamed("Neues Symbol");
  ASSERT_NE(made, nullptr);
  for (int edit = 0; edit < 2; ++edit) {
    window->EditSymbol(made, 1, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pointsOnSheet(), drawn) << "edit " << edit;
    touch();
    clickTakeOver();
  }
}

TEST_F(EditTakeOverTest, ThePageShownGivesItsTreeTheFocus) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TBaum* trees[3] = {window->PListe, window->BListe, window->TeilListe};
  for (int page : {1, 2, 0}) {
    window->PageControl1->setCurrentIndex(page);
    QTRY_VERIFY(trees[page]->hasFocus());
  }
}

TEST_F(EditTakeOverTest, AnUnchangedEditWritesNothingAndCloses) {
  Symboldefinition* symbol = projectSymbol("Ruhig");
  const GraphDaten* drawing = symbol->drawing.get();
  const double date = symbol->changeDate;
  const int tabCount = tabs().TabCount();
  window->EditSymbol(symbol, 1, nullptr);
  clickTakeOver();
  EXPECT_EQ(tabs().TabCount(), tabCount);
  EXPECT_EQ(symbol->drawing.get(), drawing);
  EXPECT_EQ(symbol->changeDate, date);
  EXPECT_EQ(editor().editingProject->installations, nullptr);
}

TEST_F(EditTakeOverTest, ARelativeTitleBlockIsScaledWithItsOwnEditSheetWhileAnotherTabIsCurrent) {
  if (editor().project->titleBlock == nullptr) editor().CreateDefaultTitleBlock(&editor().project->titleBlock);
  Schriftfelddefinition* block = editor().project->titleBlock.get();
  block->flags |= 2;
  block->height = 150;
  const int drawingTab = tabs().SelectedTab();
  window->EditSchriftfeld(block);
  const Anlagendefinition& installation = *editor().currentInstallation;
  ASSERT_EQ((installation.paperWidth - installation.marginLeft - installation.marginRight) % 2, 0);
  const std::int32_t middle =
      installation.marginLeft + (installation.paperWidth - installation.marginLeft - installation.marginRight) / 2;
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, middle, 75, installation.marginLeft, 150));
  touch();
  window->sheetTabs().SelectSheetTab(drawingTab);
  ASSERT_NE(editor().currentSheet->kind, SheetKind::TitleBlockEditing);

  editor().projectPath = "Titel.kdr";
  ui.scriptAnswer(IDYES);
  EXPECT_TRUE(window->fileCommands().TakeOverEdits());
  ASSERT_EQ(newMessages(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "Achtung, geänderte Daten!");
  ASSERT_FALSE(block->elements.empty());
  const GraphElement& taken = block->elements.back();
  EXPECT_EQ(taken.x1, 5000);
  EXPECT_EQ(taken.y1, 5000);
  EXPECT_EQ(taken.x2, 0);
  EXPECT_EQ(taken.y2, 10000);
  EXPECT_FALSE(editor().undoHistory->IsModified(nullptr));  // saved without a second question
}

TEST_F(EditTakeOverTest, TakingOverEditsBeforeAClose) {
  struct CloseCase {
    const char* name;
    std::vector<int> answers;
    bool fromPlaced;
    const char* path;
    bool result;
    std::size_t questions;
    int tabsLeft;  // edit tabs still open
  };
  const CloseCase cases[] = {
      {"No, then the project question", {IDNO, IDNO}, false, "", true, 2, 2},
      {"Cancel", {IDCANCEL}, false, "", false, 1, 2},
      {"Yes takes both over and saves", {IDYES}, false, "Ende.kdr", true, 1, 0},
      {"a cancelled take-over keeps its tab", {IDYES, IDCANCEL}, true, "Ende.kdr", false, 2, 2},
      {"a failed save", {IDYES}, false, "kein/Ordner/Ende.kdr", false, 2, 0},
  };
  for (const CloseCase& test : cases) {
    Symboldefinition* first = projectSymbol("Eins");
    Symboldefinition* second = projectSymbol("Zwei");
    const int drawingTabs = tabs().TabCount();
    window->EditSymbol(first, test.fromPlaced ? 0 : 1, test.fromPlaced ? place(first, 500) : nullptr);
    touch();
    window->EditSymbol(second, 1, nullptr);
    touch();
    editor().undoHistory->MarkModified();
    editor().projectPath = test.path;
    for (int answer : test.answers) ui.scriptAnswer(answer);
    newMessages();
    EXPECT_EQ(window->fileCommands().TakeOverEdits(), test.result) << test.name;
    EXPECT_EQ(newMessages(), test.questions) << test.name;
    EXPECT_EQ(ui.messages()[ui.messages().size() - test.questions].caption, "Achtung, geänderte Daten!") << test.name;
    EXPECT_EQ(tabs().TabCount() - drawingTabs, test.tabsLeft) << test.name;
    while (tabs().TabCount() > drawingTabs) {
      window->sheetTabs().SelectSheetTab(tabs().TabCount() - 1);
      trigger(window->action("Button9"));
    }
  }
}

// Regression: "Projekt öffnen" (and the recent items, the tool button, a dropped file) asked only "Geänderte
// Daten Speichern?": an open edit of a symbol was neither offered for taking over nor kept, even after "Ja".
// The open offers it first, as closing does.
TEST_F(EditTakeOverTest, OpeningAnotherProjectOffersTheOpenEditFirst) {
  Symboldefinition* symbol = projectSymbol("Eins");
  const ObjectId id = symbol->objectId;
  ASSERT_TRUE(editor().SaveProjectFile("Zweites.kdr"));
  ASSERT_TRUE(editor().SaveProjectFile("Erstes.kdr"));
  editor().projectPath = "Erstes.kdr";
  window->EditSymbol(symbol, 1, nullptr);
  append(*editor().currentSheet, DrawnElement(ElementKind::Linie, -50, 30, 50, 30));
  touch();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ui.scriptFileDialog(FileDialogResult{"Zweites.kdr", 1});
  ui.scriptAnswer(IDYES);  // take the edit over: the project is saved with it, without a further question
  newMessages();
  test::clickMenuItem(*window, QStringLiteral("Datei"), QStringLiteral("Projekt öffnen"));
  ASSERT_EQ(newMessages(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "Achtung, geänderte Daten!");
  EXPECT_EQ(editor().projectPath, "Zweites.kdr");

  ASSERT_TRUE(editor().LoadProjectFile("Erstes.kdr", false, nullptr));
  const Symboldefinition* saved = projectSymbolNamed("Eins");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->objectId, id);
  ASSERT_NE(saved->drawing, nullptr);
  EXPECT_EQ(saved->drawing->elements.size(), 4u);  // the three drawn before and the line of the edit
}

}  // namespace
}  // namespace kd
