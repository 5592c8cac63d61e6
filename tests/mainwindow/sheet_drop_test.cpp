// Drops from the trees onto the sheet (sheet_drop.h), over the editor's
// fixture project (view pixel = sheet unit; see support/sheet_editor_driver.h
// for where things are), with recording trees, a library of its own, a fake
// window side and scripted message boxes.
#include "mainwindow/editor/sheet_drop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "geometry/symbol_geometry.h"
#include "model/definition_import.h"
#include "render/graph_elements.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::SheetEditorFixture;

// The window's side: records what the drop asks of it.
class FakeDropHost final : public SheetDropHost {
 public:
  explicit FakeDropHost(const TextMetrics& metrics) { services.textReference.display = &metrics; }

  const ElementDrawServices& drawServices() const override { return services; }
  void erasePreview() override { ++erased; }
  bool autoConnectButtonDown() const override { return autoVerb; }
  void dragEntered() override { ++entered; }
  Symboldefinition* loadLibrarySymbol(Symboldefinition* symbol) override {
    ++symbolLoads;
    if (!storedDrawing) return nullptr;  // a damaged BLOB
    symbol->drawing = CopyGraphDaten(*storedDrawing);
    return symbol;
  }
  Bauteildefinition* loadLibraryComponent(Bauteildefinition* component) override {
    ++componentLoads;
    return componentLoadFails ? nullptr : component;
  }
  int chooseVariant(Symboldefinition& symbol, int x, int y) override {
    pickerCalls.push_back(DevicePoint{x, y});
    pickerSymbols.push_back(&symbol);
    const int choice = choices.empty() ? 0 : choices.front();
    if (!choices.empty()) choices.pop_front();
    return choice;
  }

  ElementDrawServices services;
  bool autoVerb = true;
  int erased = 0;
  int entered = 0;
  int symbolLoads = 0;
  int componentLoads = 0;
  bool componentLoadFails = false;
  const GraphDaten* storedDrawing = nullptr;
  std::deque<int> choices;
  std::vector<DevicePoint> pickerCalls;
  std::vector<const Symboldefinition*> pickerSymbols;
};

GraphElement pin(std::int32_t y, std::int32_t towards, std::int32_t number) {
  GraphElement element;
  element.kind = ElementKind::Kontakt;
  element.orMask = 0xFFFFFFFFu;
  element.pageCondition = 3;  // on every page
  element.y1 = y;
  element.y2 = towards;
  element.contact.pinNumber = number;
  return element;
}

// A box of the given half sizes with two pins, shown on every page, and
// `pages` page names.
std::unique_ptr<GraphDaten> drawing(std::int32_t halfWidth, std::int32_t halfHeight, int pages) {
  auto result = std::make_unique<GraphDaten>();
  GraphElement box = SymbolBox(halfWidth, halfHeight);
  box.pageCondition = 3;
  result->elements.push_back(std::move(box));
  result->elements.push_back(pin(-100, -halfHeight, 1));
  result->elements.push_back(pin(100, halfHeight, 2));
  for (int page = 0; page < pages; ++page) {
    result->pageNames.push_back(static_cast<char>('A' + page));
    result->pageNames.push_back('\0');
  }
  return result;
}

int count(const SymbolListendefinition* placed) {
  int result = 0;
  for (; placed != nullptr; placed = placed->next) ++result;
  return result;
}
int count(const IdListendefinition* links) {
  int result = 0;
  for (; links != nullptr; links = links->next) ++result;
  return result;
}
template <class Record>
Record* last(Record* head) {
  while (head != nullptr && head->next != nullptr) head = head->next;
  return head;
}
int childrenOf(const TreeElement* branch) {
  int result = 0;
  for (const TreeElement* child = branch ? branch->firstChild : nullptr; child; child = child->nextSibling) ++result;
  return result;
}

class SheetDropTest : public ::testing::Test, public SheetEditorFixture {
 protected:
  SheetDropTest() : host(surface.metrics), drop(*editor, host) {
    state.PListe = &projectTree;
    state.BListe = &symbolTree;
    state.TeilListe = &componentTree;
    state.BuildProjectTree();
    state.librarySymbols = &librarySymbols;
    state.libraryComponents = &libraryComponents;
    state.undoHistory->SelectHistory(sheet, false);
    surface.view.zoom = 1.0F;
  }
  ~SheetDropTest() override {
    state.librarySymbols = nullptr;
    state.libraryComponents = nullptr;
    state.PListe = nullptr;
    state.BListe = nullptr;
    state.TeilListe = nullptr;
    freeList(librarySymbols);
    freeList(libraryComponents);
  }

  Symboldefinition* librarySymbol(ObjectId id, double date, std::unique_ptr<GraphDaten> symbolDrawing) {
    auto* symbol = appendToList(librarySymbols, new Symboldefinition);
    CopyFixedText("Bibliothek", symbol->name);
    CopyFixedText("Q", symbol->defaultTitle);
    symbol->titleX = 55;
    symbol->titleY = -30;
    symbol->titleAlignment = 1;
    symbol->valueX = 45;
    symbol->valueY = 30;
    symbol->objectId = id;
    symbol->changeDate = date;
    symbol->drawing = std::move(symbolDrawing);
    return symbol;
  }
  Bauteildefinition* libraryComponent(ObjectId id, ObjectId symbolId, std::int32_t page) {
    auto* component = appendToList(libraryComponents, new Bauteildefinition);
    CopyFixedText("Relais", component->name);
    component->objectId = id;
    component->symbolId = symbolId;
    component->symbolPage = page;
    component->changeDate = 45000.0;
    return component;
  }
  // Marks a leaf of a library tree (leaves carry their record as data).
  void mark(ElementTree& tree, const void* record, ObjectId id) {
    tree.setMarked(tree.Add(nullptr, "Eintrag", record, id, true));
  }
  // Marks an entry of the project tree under a root branch.
  void markProject(std::uint8_t branch, ObjectId id) {
    projectTree.setMarked(projectTree.Add(state.rootBranch(branch), "Eintrag", nullptr, id, true));
  }

  // The mouse path of a drag: entering at the first point, moving to the
  // last, dropping there (the drag manager asks the target once more at the
  // release point right before the drop).
  bool dragTo(DragTree source, int x, int y) {
    surface.treeDrag = true;
    drop.PaintBox1DragOver(source, x - 30, y - 30, DragPhase::Enter);
    return drop.PaintBox1DragOver(source, x, y, DragPhase::Move);
  }
  void dropAt(DragTree source, int x, int y, DropKeys keys = {}) {
    drop.PaintBox1DragOver(source, x, y, DragPhase::Move);
    drop.PaintBox1DragDrop(source, x, y, keys);
    surface.treeDrag = false;
  }
  std::uint32_t step() const { return state.undoHistory->currentStep(); }

  test::ScriptedUiServices ui;
  ElementTree projectTree;
  ElementTree symbolTree;
  ElementTree componentTree;
  Symboldefinition* librarySymbols = nullptr;
  Bauteildefinition* libraryComponents = nullptr;
  FakeDropHost host;
  SheetDrop drop;
};

// --- what is accepted where ---

TEST_F(SheetDropTest, TheSheetKindAndTheSourceDecideWhatIsAccepted) {
  Symboldefinition* symbol = librarySymbol(900, 1.0, drawing(40, 60, 0));
  mark(symbolTree, symbol, 900);
  struct Case {
    const char* name;
    std::uint8_t kind;
    DragTree source;
    bool accepted;
  };
  const Case cases[] = {
      {"circuit diagram", SheetKind::Schaltplan, DragTree::BListe, true},
      {"symbol editing", SheetKind::SymbolEditing, DragTree::BListe, false},
      {"title-block editing", SheetKind::TitleBlockEditing, DragTree::BListe, false},
      {"component editing", SheetKind::ComponentEditing, DragTree::BListe, true},
      {"another control", SheetKind::Schaltplan, DragTree::None, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    sheet->kind = test.kind;
    EXPECT_EQ(dragTo(test.source, 1203, 1207), test.accepted);
    drop.PaintBox1DragOver(test.source, 0, 0, DragPhase::Leave);
    EXPECT_FALSE(drop.dragState().DragActive);
  }
  // Snapping (grid 10 here) everywhere but on a component-editing sheet.
  surface.grid = 1;
  sheet->kind = SheetKind::Schaltplan;
  EXPECT_EQ(drop.dropPoint(1203, 1207), (ModelPoint{1200, 1210}));
  sheet->kind = SheetKind::ComponentEditing;
  EXPECT_EQ(drop.dropPoint(1203, 1207), (ModelPoint{1203, 1207}));
}

TEST_F(SheetDropTest, ABusbarIsTakenOnlyOnACircuitDiagramOfItsInstallationAndPlacedAtItsDefault) {
  Schienendefinition* busbar = installation->busbars;
  ASSERT_NE(busbar, nullptr);
  TreeElement* branch = projectTree.Add(nullptr, "Sammelschienen", branchData(ProjectBranch::Sammelschienen),
                                        installation->objectId, true);
  projectTree.setMarked(projectTree.Add(branch, "L1", nullptr, busbar->objectId, true));
  sheet->kind = SheetKind::Klemmenplan;
  EXPECT_FALSE(dragTo(DragTree::PListe, 1500, 1500));
  branch->id = installation->objectId + 1;  // another installation's busbars
  sheet->kind = SheetKind::Schaltplan;
  EXPECT_FALSE(dragTo(DragTree::PListe, 1500, 1500));
  branch->id = installation->objectId;
  EXPECT_TRUE(dragTo(DragTree::PListe, 1500, 1500));

  sheet->flags |= SheetFlag::ReferencesCurrent;
  const std::uint32_t before = step();
  dropAt(DragTree::PListe, 1500, 1500);
  Blattobjekt* point = last(sheet->sheetObjects);
  ASSERT_EQ(point->type, SheetObjectType::BusbarPoint);
  EXPECT_EQ(point->busbar.busbarId, busbar->objectId);
  EXPECT_EQ(point->x, EditorState::defaultBusbarPointX(installation, sheet));
  EXPECT_NE(point->y, 1500);
  EXPECT_EQ(sheet->flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(step(), before + 1);
  EXPECT_EQ(drop.dragState().DragSchiene, nullptr);
}

// --- a library symbol ---

TEST_F(SheetDropTest, ALibrarySymbolIsImportedPlacedWithItsChosenVariantSelectedAndUndoneAsOneStep) {
  Symboldefinition* library = librarySymbol(900, 45123.5, drawing(30, 50, 3));
  mark(symbolTree, library, 900);
  state.MarkSelection(1, true, symbol);
  const int placedBefore = count(sheet->placedSymbols);
  const std::uint32_t before = step();
  host.choices.push_back(2);

  EXPECT_TRUE(dragTo(DragTree::BListe, 1600, 1300));
  EXPECT_EQ(surface.statusTexts[0], "X: 160,0  Y: 130,0");
  dropAt(DragTree::BListe, 1600, 1300);

  // The definition was copied into the project with the library's date.
  Symboldefinition* own = last(project->symbols);
  ASSERT_NE(own, library);
  EXPECT_EQ(own->objectId, 900u);
  EXPECT_EQ(own->changeDate, 45123.5);
  ASSERT_NE(own->drawing, nullptr);
  EXPECT_NE(own->drawing.get(), library->drawing.get());
  const TreeElement* node = state.rootBranch(ProjectBranch::Objektkatalog)->firstChild;
  while (node != nullptr && node->nextSibling != nullptr) node = node->nextSibling;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->id, 900u);
  // The picker was asked at the drop point, and its choice is the page.
  ASSERT_EQ(host.pickerCalls.size(), 1u);
  EXPECT_EQ(host.pickerCalls[0], (DevicePoint{1600, 1300}));
  SymbolListendefinition* placed = last(sheet->placedSymbols);
  EXPECT_EQ(count(sheet->placedSymbols), placedBefore + 1);
  EXPECT_EQ(placed->symbolId, 900u);
  EXPECT_EQ(placed->x, 1600);
  EXPECT_EQ(placed->y, 1300);
  EXPECT_EQ(placed->page, 2);
  Font font;
  const BoundingBox box = SymbolExtent(own, 0, nullptr, 0, 2, surface.metrics, font);
  EXPECT_EQ(placed->bounds[0], box.x1);
  EXPECT_EQ(placed->bounds[3], box.y2);
  EXPECT_EQ(placed->titleX, 55);
  EXPECT_EQ(placed->titleAlignment, 1);
  EXPECT_EQ(placed->valueY, 30);
  // The only selection.
  EXPECT_EQ(placed->selected, 1);
  EXPECT_EQ(symbol->selected, 0);
  EXPECT_EQ(state.selection.placedSymbols, 1);
  // Nothing left of the drag.
  EXPECT_EQ(drop.dragState().DragSymbol, nullptr);
  EXPECT_FALSE(drop.dragState().DragPreviewShown);
  EXPECT_GT(surface.repaints, 0);

  EXPECT_EQ(step(), before + 1);
  state.Undo();
  EXPECT_EQ(count(sheet->placedSymbols), placedBefore);
  EXPECT_EQ(last(project->symbols), own);  // the import stays
}

TEST_F(SheetDropTest, OneUndoTakesTheAutomaticConnectionsWithTheSymbol) {
  // Pin 1 of a symbol dropped at (300, 650) faces pin 2 of `symbol` at (300, 400).
  state.DeleteBlattobjekt(sheet, true, terminal->objectId);
  Symboldefinition* library = librarySymbol(900, 1.0, drawing(40, 60, 0));
  mark(symbolTree, library, 900);
  auto connections = [this] {
    int result = 0;
    for (const Verbindungsdefinition* wire = sheet->connections; wire; wire = wire->next) ++result;
    return result;
  };
  const int before = connections();
  dragTo(DragTree::BListe, 300, 650);
  dropAt(DragTree::BListe, 300, 650);
  EXPECT_TRUE(host.pickerCalls.empty());  // no page names: page 0, no picker
  EXPECT_GT(connections(), before);
  state.Undo();
  EXPECT_EQ(connections(), before);
  EXPECT_EQ(last(sheet->placedSymbols), third);
}

TEST_F(SheetDropTest, TheChangeDateQuestionDecidesWhichDefinitionIsPlaced) {
  definition->changeDate = 45000.0;
  const std::int32_t oldRight = symbol->bounds[2];
  struct Case {
    const char* name;
    double libraryDate;
    int answer;  // 0: no question
    const char* adjective;
  };
  const Case cases[] = {
      {"same date", 45000.0, 0, nullptr},
      {"newer, kept", 45001.0, IDNO, " neuer "},
      {"older, taken", 44999.0, IDYES, "\xC3\xA4lter "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    freeList(librarySymbols);
    Symboldefinition* library = librarySymbol(definition->objectId, test.libraryDate, drawing(90, 60, 0));
    mark(symbolTree, library, library->objectId);
    const std::size_t asked = ui.messages().size();
    if (test.answer != 0) ui.scriptAnswer(test.answer);
    dragTo(DragTree::BListe, 1600, 1300);
    dropAt(DragTree::BListe, 1600, 1300);
    if (test.answer == 0) {
      EXPECT_EQ(ui.messages().size(), asked);
    } else {
      ASSERT_EQ(ui.messages().size(), asked + 1);
      const test::RecordedMessageBox& box = ui.messages().back();
      EXPECT_EQ(box.text, std::string("Das Symbol aus der Bibliothek ist ") + test.adjective +
                              "als das Symbol im Projekt.\nSoll es trotzdem \xC3\xBC"
                              "bernommen werden?\n(Dies wirkt sich auf das ganze Projekt aus)");
      EXPECT_EQ(box.caption, "Achtung");
      EXPECT_EQ(box.flags, MB_YESNO | MB_ICONQUESTION);
    }
    // The project's own definition is placed in every case; only Yes changes it.
    EXPECT_EQ(last(project->symbols), definition);
    EXPECT_EQ(last(sheet->placedSymbols)->symbolId, definition->objectId);
    const bool taken = test.answer == IDYES;
    EXPECT_EQ(definition->changeDate, taken ? test.libraryDate : 45000.0);
    EXPECT_EQ(definition->drawing->elements[0].x2 == 90, taken);
    // Yes refreshes every placement of the definition.
    EXPECT_EQ(symbol->bounds[2] != oldRight, taken);
  }
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// --- components ---

TEST_F(SheetDropTest, AComponentOnEmptySpacePlacesItsSymbolWithItsPageAndLink) {
  Symboldefinition* library = librarySymbol(900, 1.0, drawing(30, 50, 3));
  Bauteildefinition* component = libraryComponent(700, 900, 1);
  mark(componentTree, component, 700);
  const int componentsBefore = childrenOf(state.rootBranch(ProjectBranch::Bauteile));
  EXPECT_TRUE(dragTo(DragTree::TeilListe, 1600, 1300));
  EXPECT_EQ(drop.dragState().DragSymbol, library);
  EXPECT_EQ(drop.dragState().DragPage, 1);
  dropAt(DragTree::TeilListe, 1600, 1300);

  Bauteildefinition* own = last(project->components);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->objectId, 700u);
  EXPECT_EQ(childrenOf(state.rootBranch(ProjectBranch::Bauteile)), componentsBefore + 1);
  EXPECT_EQ(last(project->symbols)->objectId, 900u);
  SymbolListendefinition* placed = last(sheet->placedSymbols);
  EXPECT_EQ(placed->symbolId, 900u);
  EXPECT_EQ(placed->page, 1);
  EXPECT_TRUE(host.pickerCalls.empty());  // the component says the page
  ASSERT_NE(placed->idLinks, nullptr);
  EXPECT_EQ(placed->idLinks->id, 700u);
  state.Undo();
  EXPECT_EQ(last(sheet->placedSymbols), third);
}

// A project component whose edit chose a symbol only the library has. Wrong:
// dropped from the project tree it placed that library symbol without
// taking it into the project, so the placed symbol named a definition the
// project file lacks (a red box after reopening). Right: the symbol comes
// in, as with a component from the library.
TEST_F(SheetDropTest, AProjectComponentBringsInTheLibrarySymbolItNames) {
  librarySymbol(900, 1.0, drawing(30, 50, 3));
  auto* component = appendToList(project->components, new Bauteildefinition);
  CopyFixedText("Relais", component->name);
  component->objectId = 700;
  component->symbolId = 900;
  markProject(ProjectBranch::Bauteile, 700);
  const int catalogueBefore = childrenOf(state.rootBranch(ProjectBranch::Objektkatalog));
  EXPECT_TRUE(dragTo(DragTree::PListe, 1600, 1300));
  dropAt(DragTree::PListe, 1600, 1300);

  Symboldefinition* own = last(project->symbols);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->objectId, 900u);
  EXPECT_NE(own, librarySymbols);
  EXPECT_EQ(childrenOf(state.rootBranch(ProjectBranch::Objektkatalog)), catalogueBefore + 1);
  EXPECT_EQ(last(sheet->placedSymbols)->symbolId, 900u);
}

TEST_F(SheetDropTest, AComponentOnASelectedSymbolLinksEverySelectedOneOfItsDefinition) {
  Bauteildefinition* component = libraryComponent(700, 0, 0);
  mark(componentTree, component, 700);
  state.MarkSelection(1, true, symbol);
  state.MarkSelection(1, true, second);
  EXPECT_TRUE(dragTo(DragTree::TeilListe, 320, 250));  // inside `symbol`, off the wire
  EXPECT_EQ(drop.dragState().DragSymbol, nullptr);
  dropAt(DragTree::TeilListe, 320, 250);
  EXPECT_EQ(count(symbol->idLinks), 1);
  EXPECT_EQ(count(second->idLinks), 1);
  EXPECT_EQ(count(third->idLinks), 0);  // not selected
  EXPECT_EQ(symbol->idLinks->id, 700u);
  state.Undo();
  EXPECT_EQ(symbol->idLinks, nullptr);
  EXPECT_EQ(second->idLinks, nullptr);

  // Not selected: the hovered symbol alone. With Ctrl the first link is
  // replaced and the others go, each recorded.
  state.MarkSelection(0, false, nullptr);
  AddIdListEntry(&third->idLinks, 1);
  AddIdListEntry(&third->idLinks, 2);
  AddIdListEntry(&third->idLinks, 3);
  dragTo(DragTree::TeilListe, 755, 250);
  DropKeys ctrl;
  ctrl.ctrl = true;
  dropAt(DragTree::TeilListe, 755, 250, ctrl);
  ASSERT_EQ(count(third->idLinks), 1);
  EXPECT_EQ(third->idLinks->id, 700u);
  EXPECT_EQ(count(second->idLinks), 0);
  state.Undo();
  ASSERT_EQ(count(third->idLinks), 3);
  EXPECT_EQ(third->idLinks->id, 1u);
  EXPECT_EQ(third->idLinks->next->next->id, 3u);
}

TEST_F(SheetDropTest, AComponentOnATerminalPointLinksTheSelectedPointsOfItsStrip) {
  Bauteildefinition* component = libraryComponent(700, 0, 0);
  mark(componentTree, component, 700);
  state.MarkSelection(4, true, terminal);
  state.MarkSelection(4, true, secondTerminal);
  EXPECT_TRUE(dragTo(DragTree::TeilListe, 300, 600));
  dropAt(DragTree::TeilListe, 300, 600);
  ASSERT_NE(terminal->idLinks, nullptr);
  ASSERT_NE(secondTerminal->idLinks, nullptr);
  EXPECT_EQ(secondTerminal->idLinks->id, 700u);
  // Over nothing and without a symbol a component is refused.
  EXPECT_FALSE(dragTo(DragTree::TeilListe, 1800, 1500));
}

// --- the drag's own state ---

TEST_F(SheetDropTest, ARightButtonCancelsAndTheDragStateIsClearedAfterEveryDrop) {
  Symboldefinition* library = librarySymbol(900, 1.0, drawing(40, 60, 0));
  mark(symbolTree, library, 900);
  const int before = count(sheet->placedSymbols);
  dragTo(DragTree::BListe, 1600, 1300);
  DropKeys right;
  right.rightButtonHeld = true;
  dropAt(DragTree::BListe, 1600, 1300, right);
  EXPECT_EQ(count(sheet->placedSymbols), before);
  EXPECT_EQ(drop.dragState().DragSymbol, nullptr);
  EXPECT_FALSE(drop.dragState().DragPreviewShown);

  // The orientation carries over to the next drag; selecting a tree entry resets it.
  drop.dragState().DropOrientation = 2;
  dragTo(DragTree::BListe, 1600, 1300);
  dropAt(DragTree::BListe, 1600, 1300);
  EXPECT_EQ(last(sheet->placedSymbols)->transform, 2);
  EXPECT_EQ(drop.dragState().DropOrientation, 2);
  drop.PListeSelect(DragTree::PListe, nullptr);
  EXPECT_EQ(drop.dragState().DropOrientation, 0);
}

TEST_F(SheetDropTest, ThePreviewIsDrawnOnlyWhenTheSnappedPointChanges) {
  surface.grid = 1;  // 1 mm
  Symboldefinition* library = librarySymbol(900, 1.0, drawing(40, 60, 0));
  mark(symbolTree, library, 900);
  auto drawn = [this] { return surface.preview.records().size(); };
  dragTo(DragTree::BListe, 1600, 1300);
  EXPECT_EQ(drop.dragState().DragPreviewPos, (ModelPoint{1600, 1300}));
  EXPECT_TRUE(drop.dragState().DragPreviewShown);
  surface.preview.clearRecords();
  const int erased = host.erased;
  drop.PaintBox1DragOver(DragTree::BListe, 1603, 1302, DragPhase::Move);  // the same snapped point
  EXPECT_EQ(drawn(), 0u);
  EXPECT_EQ(host.erased, erased);
  drop.PaintBox1DragOver(DragTree::BListe, 1612, 1302, DragPhase::Move);
  const std::size_t once = drawn();
  EXPECT_GT(once, 0u);
  EXPECT_EQ(host.erased, erased + 1);
  EXPECT_EQ(drop.dragState().DragPreviewPos, (ModelPoint{1610, 1300}));
  // The Space key's redraw (null sender) draws it again at the same point.
  drop.PaintBox1DragOver(DragTree::BListe, 1612, 1302, DragPhase::Move, true);
  EXPECT_EQ(drawn(), 2 * once);
  EXPECT_EQ(host.erased, erased + 2);
  drop.PaintBox1DragOver(DragTree::BListe, 1612, 1302, DragPhase::Leave);
  EXPECT_EQ(host.erased, erased + 3);
  EXPECT_FALSE(drop.dragState().DragPreviewShown);
  EXPECT_FALSE(drop.dragState().DragActive);
  EXPECT_EQ(drawn(), 2 * once);
}

TEST_F(SheetDropTest, TheTreeSelectionLoadsLibraryDataOnce) {
  auto stored = drawing(40, 60, 0);
  host.storedDrawing = stored.get();
  Symboldefinition* library = librarySymbol(900, 1.0, nullptr);
  TreeElement* symbolNode = symbolTree.Add(nullptr, "S", library, 900, true);
  drop.PListeSelect(DragTree::BListe, symbolNode);
  ASSERT_NE(library->drawing, nullptr);
  drop.PListeSelect(DragTree::BListe, symbolNode);
  EXPECT_EQ(host.symbolLoads, 1);
  // A group node (no data) loads nothing.
  drop.PListeSelect(DragTree::BListe, symbolTree.Add(nullptr, "Gruppe", nullptr, 900, true));
  EXPECT_EQ(host.symbolLoads, 1);

  Bauteildefinition* component = libraryComponent(700, 0, 0);
  TreeElement* componentNode = componentTree.Add(nullptr, "B", component, 700, true);
  // A load that fails leaves the component unloaded: the next selection tries again.
  host.componentLoadFails = true;
  drop.PListeSelect(DragTree::TeilListe, componentNode);
  EXPECT_EQ(static_cast<std::uint32_t>(component->favourite) & 0x80000000u, 0u);
  host.componentLoadFails = false;
  drop.PListeSelect(DragTree::TeilListe, componentNode);
  drop.PListeSelect(DragTree::TeilListe, componentNode);
  EXPECT_EQ(host.componentLoads, 2);
  EXPECT_NE(static_cast<std::uint32_t>(component->favourite) & 0x80000000u, 0u);
}

// Wrong: a library symbol marked without its selection event (found by the
// search field, reached with the arrows) was dragged before its drawing was
// read: it was placed invisible, and its empty copy stayed in the project for
// every later drop. Right: the drag reads the drawing first, once.
TEST_F(SheetDropTest, ALibrarySymbolMarkedWithoutSelectingItIsPlacedWithItsDrawing) {
  auto stored = drawing(40, 60, 0);
  host.storedDrawing = stored.get();
  Symboldefinition* library = librarySymbol(900, 1.0, nullptr);
  mark(symbolTree, library, 900);
  EXPECT_TRUE(dragTo(DragTree::BListe, 1600, 1300));
  drop.PaintBox1DragOver(DragTree::BListe, 1650, 1300, DragPhase::Move);
  EXPECT_EQ(host.symbolLoads, 1);
  EXPECT_GT(surface.preview.records().size(), 0u);
  dropAt(DragTree::BListe, 1650, 1300);
  Symboldefinition* own = last(project->symbols);
  EXPECT_EQ(own->objectId, 900u);
  ASSERT_NE(own->drawing, nullptr);
  EXPECT_EQ(own->drawing->elements.size(), stored->elements.size());
  EXPECT_EQ(host.symbolLoads, 1);
}

// A library symbol whose stored drawing is damaged: accepted without a
// preview and placed without a drawing, its box that of nothing.
TEST_F(SheetDropTest, ADamagedLibrarySymbolIsPlacedWithoutADrawing) {
  Symboldefinition* library = librarySymbol(900, 1.0, nullptr);
  Bauteildefinition* component = libraryComponent(700, 900, 0);
  mark(componentTree, component, 700);
  EXPECT_TRUE(dragTo(DragTree::TeilListe, 1600, 1300));
  drop.PaintBox1DragOver(DragTree::TeilListe, 1650, 1300, DragPhase::Move);
  EXPECT_EQ(host.symbolLoads, 1);  // not again on every move
  EXPECT_EQ(surface.preview.records().size(), 0u);
  dropAt(DragTree::TeilListe, 1650, 1300);
  SymbolListendefinition* placed = last(sheet->placedSymbols);
  EXPECT_EQ(placed->symbolId, 900u);
  EXPECT_EQ(last(project->symbols)->drawing, nullptr);
  EXPECT_EQ(placed->bounds[0], -10);
  EXPECT_EQ(placed->bounds[2], 10);
  EXPECT_NE(library, nullptr);
}

TEST_F(SheetDropTest, OnAComponentEditingSheetTheSymbolBecomesTheComponentsWithoutAStep) {
  Symboldefinition* library = librarySymbol(900, 1.0, drawing(40, 60, 2));
  mark(symbolTree, library, 900);
  Bauteildefinition edited;
  edited.symbolPage = 3;
  Ansichtsdefinition view;
  view.editing = std::make_unique<Bearbeitungsdefinition>();
  view.editing->origin = 2;
  view.editing->component = &edited;
  state.shownView = &view;
  sheet->kind = SheetKind::ComponentEditing;
  std::vector<std::string> hooks;
  drop.FitBauteilView = [&](Symboldefinition* fitted, SymbolListendefinition* placed, int) {
    hooks.push_back(fitted == library && placed == symbol ? "fit" : "fit?");
  };
  drop.FillBauteilSymbol = [&](Bauteildefinition* filled, std::uint8_t origin) {
    hooks.push_back(filled == &edited && origin == 2 ? "fill" : "fill?");
  };
  const int before = count(sheet->placedSymbols);
  const std::uint32_t stepBefore = step();
  dragTo(DragTree::BListe, 1603, 1307);
  dropAt(DragTree::BListe, 1603, 1307);
  EXPECT_EQ(count(sheet->placedSymbols), before);
  EXPECT_EQ(step(), stepBefore);
  EXPECT_EQ(view.editing->symbol, library);
  EXPECT_EQ(edited.symbolId, 900u);
  EXPECT_EQ(edited.symbolPage, 0);
  EXPECT_EQ(symbol->symbolId, 900u);  // the editing sheet's first placed symbol
  EXPECT_EQ(hooks, (std::vector<std::string>{"fit", "fill"}));
  EXPECT_TRUE(host.pickerCalls.empty());
  state.shownView = nullptr;
}

}  // namespace
}  // namespace kd
