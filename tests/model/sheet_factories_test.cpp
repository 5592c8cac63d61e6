// Factories of sheets, sheet tabs and sheet content: numbering, tab order,
// sheet-object defaults, the tail-cached appends and graphic elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "model/record_factories.h"

namespace kd::test {
namespace {

// Adds the default settings and a built project tree to the editor fixture, because the tests
// compare label offsets with those defaults and look up branches by object ID.
class SheetFactories : public EditorFixture {
 protected:
  SheetFactories() {
    editor.settings.applyDefaults();
    editor.BuildProjectTree();
  }
  // The captions from left to right, so one comparison checks both the texts and the order of the
  // tabs.
  std::vector<std::string> captions() const {
    std::vector<std::string> result;
    for (int index = 0; index < tabs.TabCount(); ++index) result.push_back(tabs.TabCaption(index));
    return result;
  }
};

// A sheet number is the main number times 256 plus a sub-number, so 2 * 256 + 3 stands for 2.3.
// The highest main number here is 5, held by neither the last sheet nor the one with a sub-number,
// and the next sheet gets 6 * 256 = 1536. It still goes to the end of the list, behind sheet 14.
TEST_F(SheetFactories, NextSheetFollowsTheHighestMainNumber) {
  addSheet(*installation, 11, 256);
  addSheet(*installation, 12, 2 * 256 + 3);
  addSheet(*installation, 13, 5 * 256);
  addSheet(*installation, 14, 3 * 256);
  Blattdefinition* sheet = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->number, 1536u);
  EXPECT_EQ(fixedText(sheet->name), "Blatt 6");
  EXPECT_EQ(installation->lastSheet, sheet);
  EXPECT_EQ(sheet->previous->objectId, 14u);
  EXPECT_EQ(installation->sheetCount, 5);
  EXPECT_EQ(sheet->kind, SheetKind::Schaltplan);
  EXPECT_EQ(sheet->currentPathCount, -1);
  // A new sheet already owns one empty graphics node, which the first drawn element will fill.
  ASSERT_NE(sheet->graphics, nullptr);
  EXPECT_EQ(sheet->graphics->element, nullptr);
  EXPECT_EQ(sheet->graphics->next, nullptr);
}

// The fourth argument of NewBlatt asks for a new ID. Without it the old sheet keeps its
// ReferencesCurrent flag; with it the flag is cleared, so that sheet's references count as out of
// date.
TEST_F(SheetFactories, NewSheetWithANewIdMakesTheOthersReferencesStale) {
  Blattdefinition* old = addSheet(*installation, 11, 256);
  old->flags |= SheetFlag::ReferencesCurrent;
  editor.NewBlatt(editor.project.get(), installation, false, false, 3);
  EXPECT_NE(old->flags & SheetFlag::ReferencesCurrent, 0);
  editor.NewBlatt(editor.project.get(), installation, false, true, 3);
  EXPECT_EQ(old->flags & SheetFlag::ReferencesCurrent, 0);
}

// The mirror line lies 200 above the bottom margin. Portrait takes paper height and bottom margin,
// 2970 - 150 - 200 = 2620. Landscape turns the paper, so width and right margin take their place:
// 2100 - 50 - 200 = 1850.
TEST_F(SheetFactories, OrientationAndMirrorLineFromTheSettings) {
  // The installation: A4 with bottom margin 150 and right margin 50.
  editor.settings.block.portrait = 1;
  Blattdefinition* portrait = editor.NewBlatt(editor.project.get(), installation, false, true, 3);
  EXPECT_EQ(portrait->flags & SheetFlag::Portrait, SheetFlag::Portrait);
  EXPECT_EQ(portrait->contactMirrorY, 2970 - 150 - 200);
  editor.settings.block.portrait = 0;
  Blattdefinition* landscape = editor.NewBlatt(editor.project.get(), installation, false, true, 3);
  EXPECT_EQ(landscape->flags & SheetFlag::Portrait, 0);
  EXPECT_EQ(landscape->contactMirrorY, 2100 - 50 - 200);
}

// A damaged file's paper sizes and margins may lie anywhere in their 32-bit
// range: the line is held there instead of wrapping around.
TEST_F(SheetFactories, MirrorLineOfPaperSizesAtTheLimitsStaysInRange) {
  // Landscape rows depend on width and right only, portrait rows on height and bottom only; the
  // other pair just holds ordinary values.
  struct Case {
    std::int32_t width, right, height, bottom;
    bool portrait;
    std::int32_t line;
  };
  // The second row gives 2100 + 2147483648 - 200, which is above INT32_MAX although the margin
  // itself is negative. The last two rows straddle the lower limit: 100 - 200 falls 100 below
  // INT32_MIN and is held there, while 300 - 200 stays 100 above it and must not be changed.
  const Case cases[] = {
      {INT32_MIN, 50, 2970, 150, false, INT32_MIN},           // below the range
      {2100, INT32_MIN, 2970, 150, false, INT32_MAX},         // a margin that wraps the other way
      {INT32_MAX, -1000, 2970, 150, false, INT32_MAX},        // above the range
      {2100, 50, INT32_MIN + 100, 0, true, INT32_MIN},        // portrait, just below
      {2100, 50, INT32_MIN + 300, 0, true, INT32_MIN + 100},  // portrait, just inside
  };
  for (const Case& test : cases) {
    installation->paperWidth = test.width;
    installation->marginRight = test.right;
    installation->paperHeight = test.height;
    installation->marginBottom = test.bottom;
    editor.settings.block.portrait = test.portrait ? 1 : 0;
    Blattdefinition* sheet = editor.NewBlatt(editor.project.get(), installation, false, true, 3);
    EXPECT_EQ(sheet->contactMirrorY, test.line) << test.width << " " << test.right << " " << test.height;
  }
}

// A detached sheet, asked for by the third argument, is numbered 1 although the installation
// already has a sheet 4. It joins no list, so the caller owns it and the test holds it in a
// unique_ptr. A sheet made for a project other than the editor's likewise gets no name, and no
// branch in the tree.
TEST_F(SheetFactories, DetachedAndForeignSheetsStayNamelessAndUnlisted) {
  addSheet(*installation, 11, 4 * 256);
  std::unique_ptr<Blattdefinition> detached(
      editor.NewBlatt(editor.project.get(), installation, true, true, SheetKind::Schaltplan));
  EXPECT_EQ(detached->number, 256u);
  EXPECT_EQ(fixedText(detached->name), "");
  EXPECT_EQ(installation->sheetCount, 1);
  EXPECT_EQ(detached->next, nullptr);

  Projektdefinition editing;
  Anlagendefinition* foreign = addInstallation(editing, 77);
  Blattdefinition* editingSheet = editor.NewBlatt(&editing, foreign, false, true, SheetKind::TitleBlockEditing);
  EXPECT_EQ(fixedText(editingSheet->name), "");
  EXPECT_EQ(editingSheet->number, 256u);
  EXPECT_EQ(tree.GetZweig(editingSheet->objectId, nullptr), nullptr);
}

// AddBlattToAnlage returns the index of the new tab. Tabs of one installation stand together and
// are sorted by number, not by list order: 2.1 is listed behind 3 but gets index 1. Sheet 5 gets
// index 3, ahead of the other installation's tab, which moves to 4.
TEST_F(SheetFactories, TabsStandSortedInTheirInstallationsRun) {
  Anlagendefinition* other = addInstallation(*editor.project, 500);
  Anlagendefinition* third = addInstallation(*editor.project, 600);
  editor.AddBlattToAnlage(installation, addSheet(*installation, 1, 256));
  editor.AddBlattToAnlage(installation, addSheet(*installation, 3, 3 * 256));
  editor.AddBlattToAnlage(other, addSheet(*other, 10, 256));
  EXPECT_EQ(editor.AddBlattToAnlage(installation, addSheet(*installation, 2, 2 * 256 + 1)), 1);
  EXPECT_EQ(editor.AddBlattToAnlage(installation, addSheet(*installation, 5, 5 * 256)), 3);
  EXPECT_EQ(editor.AddBlattToAnlage(third, addSheet(*third, 20, 7 * 256)), 5);
  // The sheets made by addSheet have no names here, so each caption ends after the blank behind
  // the bracket.
  EXPECT_EQ(captions(), (std::vector<std::string>{"[1] ", "[2.1] ", "[3] ", "[5] ", "[1] ", "[7] "}));
  EXPECT_EQ(tabs.TabView(4)->installation, other);
  EXPECT_NE(installation->sheets->flags & SheetFlag::HasTab, 0);
}

// A drawing sheet shows its number and name and starts at the editor's fit zoom. A symbol editing
// sheet shows its name alone and takes its zoom from the paint area.
TEST_F(SheetFactories, TabCaptionAndZoomByKind) {
  editor.fitZoom = 0.5f;
  editor.paintWidth = 800;
  editor.paintHeight = 600;
  const int drawing = editor.AddBlattToAnlage(installation, nullptr);  // makes sheet 1 first
  EXPECT_EQ(tabs.TabCaption(drawing), "[1] Blatt 1");
  EXPECT_FLOAT_EQ(tabs.TabView(drawing)->zoom, 0.5f);
  EXPECT_FLOAT_EQ(tabs.TabView(drawing)->fitZoom, 0.5f);
  EXPECT_EQ(tabs.TabView(drawing)->editing, nullptr);

  Blattdefinition* symbolSheet = addSheet(*installation, 50, 2 * 256);
  symbolSheet->kind = SheetKind::SymbolEditing;
  CopyFixedText("Relais", symbolSheet->name);
  const int editing = editor.AddBlattToAnlage(installation, symbolSheet);
  EXPECT_EQ(tabs.TabCaption(editing), "Relais");
  EXPECT_FLOAT_EQ(tabs.TabView(editing)->zoom, 1.5f);  // the smaller of 800 and 600, times 0.0025
  // With neither an installation nor a sheet there is nothing to make a tab for, and -1 says so.
  EXPECT_EQ(editor.AddBlattToAnlage(nullptr, nullptr), -1);
}

// The last argument of NewBlattobjekt means something different for each type: the strip of a
// terminal, the busbar of a busbar point, the target sheet of a cross-reference. Null is accepted
// where there is nothing to link. Label offsets come from the settings that the fixture filled
// with defaults.
TEST_F(SheetFactories, SheetObjectDefaultsByType) {
  Blattdefinition* sheet = addSheet(*installation, 40, 256, true);
  Klemmendefinition* strip = addListedStrip(3);
  strip->nextNumber = 4;
  strip->nextPosition = 6;

  Blattobjekt* terminal = editor.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, strip);
  EXPECT_STREQ(terminal->label.c_str(), "%O%B.%C");
  EXPECT_EQ(terminal->labelX, -10);
  EXPECT_EQ(terminal->labelY, -20);
  EXPECT_EQ(terminal->labelAlignment, 2);
  EXPECT_EQ(terminal->field16, -1);
  // The terminal takes the strip's next number 4 and position 6, and the strip counts on to 5 and
  // 7, so the next terminal cannot get the same pair.
  EXPECT_EQ(terminal->terminal.stripKey, 3);
  EXPECT_EQ(terminal->terminal.number, 4);
  EXPECT_EQ(terminal->terminal.position, 6);
  EXPECT_EQ(terminal->terminal.level, 1);
  EXPECT_EQ(terminal->terminal.flags, 1);
  EXPECT_EQ(terminal->terminal.groupAutomatic, 1);
  EXPECT_EQ(strip->nextNumber, 5);
  EXPECT_EQ(strip->nextPosition, 7);
  // The strip also gets an entry of its own that repeats number and position and leads back to the
  // point by object ID and sheet ID. The two records have to agree.
  ASSERT_NE(strip->entries, nullptr);
  EXPECT_EQ(strip->entries->terminalPointId, terminal->objectId);
  EXPECT_EQ(strip->entries->sheetId, 40u);
  EXPECT_EQ(strip->entries->number, 4);
  EXPECT_EQ(strip->entries->position, 6);

  Schienendefinition busbar;
  busbar.objectId = 88;
  Blattobjekt* point = editor.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, &busbar);
  EXPECT_EQ(point->busbar.busbarId, 88u);
  EXPECT_EQ(point->x, 200 + 80);  // portrait: left margin + 80
  EXPECT_EQ(point->labelX, 0);
  EXPECT_EQ(point->labelY, -40);
  EXPECT_EQ(point->labelAlignment, 0);
  // -1 marks length, neighbouring sheets and paths as not yet known, because 0 could be taken for
  // a real value.
  EXPECT_EQ(point->busbar.length, -1);
  EXPECT_EQ(point->busbar.previousSheetNumber, -1);
  EXPECT_EQ(point->busbar.nextSheetNumber, -1);
  EXPECT_EQ(point->busbar.previousPath, -1);
  EXPECT_EQ(point->busbar.nextPath, -1);
  EXPECT_FALSE(point->label.hasText());
  Blattdefinition* landscape = addSheet(*installation, 41, 2 * 256, false);
  // On a landscape sheet the bottom margin of 150 takes the place of the left one, which gives
  // 230.
  EXPECT_EQ(editor.NewBlattobjekt(landscape, SheetObjectType::BusbarPoint, true, nullptr)->x, 150 + 80);

  Blattdefinition* target = addSheet(*installation, 42, 3 * 256);
  Blattobjekt* marker = editor.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, target);
  EXPECT_STREQ(marker->label.c_str(), "%O");
  EXPECT_EQ(marker->labelX, 0);
  EXPECT_EQ(marker->labelY, -60);
  EXPECT_EQ(marker->labelAlignment, 1);
  // Only the target sheet is passed in; the installation's ID is found from it.
  EXPECT_EQ(marker->crossReference.targetInstallationId, installation->objectId);
  EXPECT_EQ(marker->crossReference.targetSheetId, 42u);

  Blattobjekt* mirror = editor.NewBlattobjekt(sheet, SheetObjectType::ContactMirror, true, nullptr);
  EXPECT_EQ(mirror->mirror.flags, 1);
  Blattobjekt* reserved = editor.NewBlattobjekt(sheet, SheetObjectType::Reserved, true, nullptr);
  EXPECT_EQ(reserved->labelY, -60);

  // Label formats only with a new ID (a reader supplies its own).
  Blattobjekt* read = editor.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, false, nullptr);
  EXPECT_FALSE(read->label.hasText());
  EXPECT_EQ(read->objectId, 0u);
  // Six and not seven, because the second busbar point went to the landscape sheet.
  EXPECT_EQ(listLength(sheet->sheetObjects), 6);
  EXPECT_EQ(lastInList(sheet->sheetObjects), read);
}

// A new connection takes the wire selected in the list: index 1 is the second wire added, key 9.
// Passing a predecessor inserts behind it instead of appending.
TEST_F(SheetFactories, ConnectionDefaultsAndInsertBehindAPredecessor) {
  addWire(7);
  addWire(9);
  wireList.SetIndex(1);
  Blattdefinition* sheet = addSheet(*installation, 40, 256);
  Verbindungsdefinition* first = editor.NewVerbindung(&sheet->connections, true, nullptr);
  EXPECT_EQ(first->routeState, RouteState::Fresh);
  EXPECT_EQ(first->end1Kind, EndKind::Free);
  EXPECT_EQ(first->end1Number, -1);
  EXPECT_EQ(first->end2Number, -1);
  EXPECT_EQ(first->wireKey, 9);
  EXPECT_NE(first->objectId, 0u);
  Verbindungsdefinition* last = editor.NewVerbindung(&sheet->connections, false, nullptr);
  EXPECT_EQ(last->objectId, 0u);
  // This insertion happens in the middle, so it must not move the cached tail. If the cache named
  // this record, the next append would start there and no longer at the end of the list.
  Verbindungsdefinition* between = editor.NewVerbindung(&sheet->connections, true, first);
  EXPECT_EQ(first->next, between);
  EXPECT_EQ(between->next, last);
  // The cache still names the true tail.
  Verbindungsdefinition* tail = editor.NewVerbindung(&sheet->connections, true, nullptr);
  EXPECT_EQ(last->next, tail);
}

// The number of links the next append would follow from where its walk
// starts (the cached tail when the cache names the list, else the head).
template <class Record>
int stepsOfNextAppend(const TailCache<Record>& cache, Record* const& head) {
  // The cache knows its list by the address of the head pointer. That is why head comes in by
  // reference: a copy would have another address and the cache would never seem to match.
  const Record* cursor = (cache.head == &head && cache.last != nullptr) ? cache.last : head;
  int steps = 0;
  for (; cursor != nullptr && cursor->next != nullptr; cursor = cursor->next) ++steps;
  return steps;
}

// Counting links instead of measuring time makes the result independent of the machine. Each count
// is taken just before its append, and the first one finds an empty list, which also gives 0.
TEST_F(SheetFactories, TenThousandConnectionsAppendInLinearTime) {
  // A counted walk: with the tail cache every append starts at the tail;
  // walking from the head would follow about 50 million links.
  Blattdefinition* sheet = addSheet(*installation, 40, 256);
  constexpr int kCount = 10000;
  long long walked = 0;
  Verbindungsdefinition* previous = nullptr;
  for (int index = 0; index < kCount; ++index) {
    walked += stepsOfNextAppend(editor.connectionTail, sheet->connections);
    Verbindungsdefinition* connection = editor.NewVerbindung(&sheet->connections, true, nullptr);
    if (previous != nullptr) {
      ASSERT_EQ(previous->next, connection);
    }
    previous = connection;
  }
  EXPECT_EQ(walked, 0);
  EXPECT_EQ(listLength(sheet->connections), kCount);

  // After a removal the cache is gone: one walk from the head, then constant again.
  editor.DeleteVerbindung(sheet, sheet->connections, true);
  // 9999 records remain after the removal, joined by 9998 links, which is kCount - 2. The append
  // that follows walks them once and fills the cache again.
  EXPECT_EQ(stepsOfNextAppend(editor.connectionTail, sheet->connections), kCount - 2);
  editor.NewVerbindung(&sheet->connections, true, nullptr);
  EXPECT_EQ(stepsOfNextAppend(editor.connectionTail, sheet->connections), 0);

  walked = 0;
  for (int index = 0; index < kCount; ++index) {
    walked += stepsOfNextAppend(editor.placedSymbolTail, sheet->placedSymbols);
    // The ID 0x99 has no definition here. An ID of 0 would add a new definition to the catalogue
    // in each round.
    editor.NewPlacedSymbol(editor.project.get(), sheet, false, 0x99);
  }
  EXPECT_EQ(walked, 0);
  EXPECT_EQ(listLength(sheet->placedSymbols), kCount);
}

// The definition's flags are copied with different senses: the bit for cross-references switches
// them off, so 0x03 gives crossReferences 0 and fuseOverview 1. A newly made definition leaves
// cross-references on.
TEST_F(SheetFactories, PlacedSymbolTakesItsDefinition) {
  Blattdefinition* sheet = addSheet(*installation, 40, 256);
  Symboldefinition* definition = appendToList(editor.project->symbols, new Symboldefinition);
  definition->objectId = 0x77;
  definition->flags = 0x03;  // no cross-references, in the fuse overview
  CopyFixedText("Sicherung", definition->name);
  CopyFixedText("F", definition->defaultTitle);

  SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), sheet, true, 0x77);
  EXPECT_EQ(fixedText(placed->name), "Sicherung");
  EXPECT_EQ(placed->symbolId, 0x77u);
  EXPECT_EQ(placed->crossReferences, 0);
  EXPECT_EQ(placed->fuseOverview, 1);
  EXPECT_STREQ(placed->title.c_str(), "F");
  EXPECT_FLOAT_EQ(placed->scale, 1.0f);
  EXPECT_EQ(placed->field144, -1);
  EXPECT_EQ(placed->rackPosition, -1);
  EXPECT_EQ(placed->counter, -1);
  EXPECT_EQ(placed->objectId, editor.lastPlacedSymbolId);
  // Without a new ID the last one made is taken (a reader overwrites it).
  SymbolListendefinition* read = editor.NewPlacedSymbol(editor.project.get(), sheet, false, 0x77);
  // Both records share one ID for the moment, so a reader must set its own before the ID is used
  // for a lookup. The title is also left empty for the reader.
  EXPECT_EQ(read->objectId, placed->objectId);
  EXPECT_FALSE(read->title.hasText());

  // Without a definition ID a new, empty definition joins the catalogue.
  SymbolListendefinition* fresh = editor.NewPlacedSymbol(editor.project.get(), sheet, true, 0);
  // The new definition is linked behind Sicherung, and as the second in the catalogue it is named
  // Objekt 2. The placed symbol takes over both its ID and its name.
  Symboldefinition* created = definition->next;
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(fixedText(created->name), "Objekt 2");
  EXPECT_EQ(fresh->symbolId, created->objectId);
  EXPECT_EQ(fixedText(fresh->name), "Objekt 2");
  EXPECT_EQ(fresh->crossReferences, 1);
  EXPECT_EQ(tree.GetZweig(created->objectId, nullptr)->parent,
            tree.GetZweigByData(branchData(ProjectBranch::Objektkatalog)));

  // A project read beside the current one looks only in its own catalogue,
  // even when that is empty.
  Projektdefinition other;
  Blattdefinition* otherSheet = addSheet(*addInstallation(other, 5), 6, 256);
  SymbolListendefinition* foreign = editor.NewPlacedSymbol(&other, otherSheet, true, 0x77);
  EXPECT_EQ(fixedText(foreign->name), "");
  // The requested ID is kept although no definition was found, and the other project's catalogue
  // stays empty.
  EXPECT_EQ(foreign->symbolId, 0x77u);
  EXPECT_EQ(other.symbols, nullptr);
  // The cache points into the sheet of the local project, which is destroyed at the end of the
  // test, so it has to be emptied before that.
  editor.placedSymbolTail.clear();
}

// Sets the drawing state that NewGraphElement reads. The node must be the empty one at the end of
// the sheet's graphics list; pen, page and condition get distinct values, so a mix-up of fields
// would show.
class GraphElements : public SheetFactories {
 protected:
  GraphElements() {
    sheet = addSheet(*installation, 40, 256);
    editor.drawing.node = sheet->graphics;
    editor.drawing.penKey = 5;
    editor.drawing.page = 2;
    editor.drawing.pageCondition = 1;
    editor.drawing.value32 = 31;
    editor.drawing.value36 = 32;
  }
  // Overwrites only as many points as are listed. The rest keep their values from an earlier call,
  // so a test that depends on points 3 and 4 has to pass all four.
  void points(std::initializer_list<std::pair<int, int>> list) {
    int index = 0;
    for (auto [x, y] : list) {
      editor.drawing.points[index][0] = x;
      editor.drawing.points[index][1] = y;
      ++index;
    }
  }
  Blattdefinition* sheet = nullptr;
};

// The graphics list always ends in an empty node once an element has been added: the element goes
// into the current node, a new one is linked behind it, and the drawing state moves on to that.
// The next call therefore needs no search.
TEST_F(GraphElements, ANewElementFillsTheEmptyNodeAndLeavesANewOne) {
  points({{50, 60}, {10, 20}});
  GraphElement* line = editor.NewGraphElement(ElementKind::Linie, nullptr, 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(sheet->graphics->element.get(), line);
  ASSERT_NE(sheet->graphics->next, nullptr);
  EXPECT_EQ(sheet->graphics->next->element, nullptr);
  EXPECT_EQ(sheet->graphics->next->previous, sheet->graphics);
  EXPECT_EQ(editor.drawing.node, sheet->graphics->next);
  // The point with the smaller x comes first.
  EXPECT_EQ(line->x1, 10);
  EXPECT_EQ(line->y1, 20);
  EXPECT_EQ(line->x2, 50);
  EXPECT_EQ(line->y2, 60);
  EXPECT_EQ(line->penKey, 5);
  EXPECT_EQ(line->page, 2);
  EXPECT_EQ(line->pageCondition, 1);
  EXPECT_EQ(line->orMask, 0xFFFFFFFFu);
  EXPECT_EQ(line->valueMask, 0u);
  EXPECT_EQ(line->shape.drawValue32, 31);
  EXPECT_EQ(line->shape.drawValue36, 32);
  EXPECT_EQ(line->shape.x3, 0);

  // Without a node there is no place to store the element, so the call returns null.
  editor.drawing.node = nullptr;
  EXPECT_EQ(editor.NewGraphElement(ElementKind::Linie, nullptr, 0), nullptr);
}

// Texts and title positions share one counter: starting at 3 they get 3 and 4, and the counter
// stands at 5. Pins are numbered separately, beginning with 1.
TEST_F(GraphElements, TextsAndPinsCountOn) {
  editor.drawing.textCounter = 3;
  points({{90, 80}, {10, 20}});
  GraphElement* text = editor.NewGraphElement(ElementKind::Text, "Motor", 1);
  EXPECT_EQ(text->text.textNumber, 3);
  EXPECT_EQ(text->text.alignment, 1);
  EXPECT_EQ(text->text.flags, 2u);
  EXPECT_EQ(text->text.lineCount, 1);
  EXPECT_STREQ(text->ownText.get(), "Motor");
  EXPECT_EQ(text->x1, 10);  // the box is normalised
  EXPECT_EQ(text->y2, 80);
  GraphElement* title = editor.NewGraphElement(ElementKind::Titelposition, "-K1", 2);
  EXPECT_EQ(title->text.textNumber, 4);
  EXPECT_EQ(title->x2, 0);  // point 1 only
  EXPECT_EQ(editor.drawing.textCounter, 5);

  // The ends differ by exactly 8 in both x and y, which still counts as a click on one spot, so
  // the second end is set to the first. The pin after it differs by 9 and keeps its length.
  points({{100, 100}, {108, 92}});
  GraphElement* pin = editor.NewGraphElement(ElementKind::Kontakt, nullptr, 0);
  EXPECT_EQ(pin->contact.pinNumber, 1);
  EXPECT_EQ(pin->x2, 100);  // within 8: a point
  EXPECT_EQ(pin->y2, 100);
  points({{100, 100}, {109, 100}});
  GraphElement* longPin = editor.NewGraphElement(ElementKind::Kontakt, nullptr, 0);
  EXPECT_EQ(longPin->contact.pinNumber, 2);
  EXPECT_EQ(longPin->x2, 109);

  GraphElement* reference = editor.NewGraphElement(ElementKind::Referenz, nullptr, 0);
  // The reference point itself still belongs to page 2; the page is reset only after it has been
  // stored.
  EXPECT_EQ(reference->page, 2);
  EXPECT_EQ(editor.drawing.page, 0);  // the elements after a reference point start on page 0
}

// Going by (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1), the first triangle gives -10000 and has
// its corners swapped, while the second gives +10000 and stays as drawn. The point {7, 7} is there
// to show that a fourth point does not reach a triangle.
TEST_F(GraphElements, ShapesKeepTheirPointsAndWinding) {
  // A triangle turning the other way has its second and third corners swapped.
  points({{0, 0}, {0, 100}, {100, 0}, {7, 7}});
  GraphElement* triangle = editor.NewGraphElement(ElementKind::Dreieck, nullptr, 0);
  EXPECT_EQ(triangle->x2, 100);
  EXPECT_EQ(triangle->y2, 0);
  EXPECT_EQ(triangle->shape.x3, 0);
  EXPECT_EQ(triangle->shape.y3, 100);
  EXPECT_EQ(triangle->shape.x4, 0);  // a triangle has no fourth corner
  EXPECT_EQ(triangle->shape.y4, 0);
  points({{0, 0}, {100, 0}, {0, 100}, {7, 7}});
  GraphElement* kept = editor.NewGraphElement(ElementKind::Dreieck, nullptr, 0);
  EXPECT_EQ(kept->x2, 100);
  EXPECT_EQ(kept->shape.y3, 100);

  // The first three corners are those of the swapped triangle. Here corners 2 and 4 change places
  // and corner 3 stays where it is.
  points({{0, 0}, {0, 100}, {100, 0}, {100, 100}});
  GraphElement* quad = editor.NewGraphElement(ElementKind::Viereck, nullptr, 0);
  EXPECT_EQ(quad->x2, 100);  // corners 2 and 4 swapped
  EXPECT_EQ(quad->y2, 100);
  EXPECT_EQ(quad->shape.x4, 0);
  EXPECT_EQ(quad->shape.y4, 100);

  // The ellipse is stored from its smaller corner, (10, 20). The curve made from the same points
  // must not be reordered, because the order of its points determines its form.
  points({{80, 90}, {10, 20}, {5, 5}, {6, 6}});
  GraphElement* ellipse = editor.NewGraphElement(ElementKind::Ellipse, nullptr, 0);
  EXPECT_EQ(ellipse->x1, 10);
  EXPECT_EQ(ellipse->y1, 20);
  EXPECT_EQ(ellipse->shape.x3, 0);  // an ellipse keeps points 1 and 2 only
  GraphElement* curve = editor.NewGraphElement(ElementKind::Bezier, nullptr, 0);
  EXPECT_EQ(curve->x1, 80);  // a curve keeps its points as drawn
  EXPECT_EQ(curve->shape.x4, 6);

  // These kinds start with usable defaults: a text box has a line list from the beginning, empty
  // but not null, and a table starts with two columns and two rows.
  GraphElement* box = editor.NewGraphElement(ElementKind::Textbox, nullptr, 0);
  EXPECT_EQ(box->textBox.fontSize, 8);
  EXPECT_EQ(box->textBox.frame, 1);
  ASSERT_NE(box->lines, nullptr);
  EXPECT_TRUE(box->lines->lines().empty());
  GraphElement* picture = editor.NewGraphElement(ElementKind::Bild, nullptr, 0);
  EXPECT_EQ(picture->picture.frame, 1);
  EXPECT_EQ(picture->picture.fitMode, 1);
  GraphElement* table = editor.NewGraphElement(ElementKind::Tabelle, nullptr, 0);
  EXPECT_EQ(table->table.columns, 2);
  EXPECT_EQ(table->table.rows, 2);
  EXPECT_EQ(table->table.autoWidth, 1);
  EXPECT_EQ(table->table.heading, 0);
}

}  // namespace
}  // namespace kd::test
