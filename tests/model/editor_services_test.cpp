/*
 * These tests run editor services against small hand-built projects and check the model, the
 * choice lists and what the recording fakes were told. Most build their records with the helpers
 * of the support header, call one service, then read the changed records directly. Services
 * reached through an editor object share its project, selection and window, so their order of
 * calls matters; the static ones work only on what is passed in. Several tests run a second or
 * third step on the state left by the first, so their statements can't be reordered freely.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor_test_support.h"

namespace kd::test {
namespace {

class Renumbering : public EditorFixture {};

// The numbers follow the order of the strip's entries. Levels 1 to 3 stay on number 1 and position
// 1, and the next level 1 begins terminal 2. A point corrected by hand keeps its 7 and counting
// resumes from there, so the next one gets 8 while positions simply go on from 3 to 4.
TEST_F(Renumbering, LevelsOfOneTerminalShareItsNumber) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Klemmendefinition* strip = addStrip(*installation, 5);
  Blattobjekt* level1 = addTerminalPoint(*sheet, *strip, 10, 1);
  Blattobjekt* level2 = addTerminalPoint(*sheet, *strip, 11, 2);
  Blattobjekt* level3 = addTerminalPoint(*sheet, *strip, 12, 3);
  Blattobjekt* nextTerminal = addTerminalPoint(*sheet, *strip, 13, 1);
  Blattobjekt* manual = addTerminalPoint(*sheet, *strip, 14, 1, 0x00);     // automatic numbering off
  Blattobjekt* corrected = addTerminalPoint(*sheet, *strip, 15, 1, 0x03);  // number corrected by hand
  corrected->terminal.number = 7;
  Blattobjekt* after = addTerminalPoint(*sheet, *strip, 16, 1);
  // Set before the renumbering, so that an overwritten value would show. The point sits between
  // positions 2 and 3 and uses up neither a number nor a position.
  manual->terminal.number = 42;

  editor.RenumberTerminals(installation, strip);
  struct Row {
    Blattobjekt* point;
    std::int32_t number;
    std::int32_t position;
  };
  const Row rows[] = {{level1, 1, 1},       {level2, 1, 1},    {level3, 1, 1},
                      {nextTerminal, 2, 2}, {corrected, 7, 3}, {after, 8, 4}};
  // This cursor only moves forward through the strip, so the rows must stand in the order in which
  // the points were added. The entry of the point without automatic numbering has no row and is
  // stepped over by the search loop.
  Klemmfolgedefinition* entry = strip->entries;
  for (const Row& row : rows) {
    EXPECT_EQ(row.point->terminal.number, row.number) << row.point->objectId;
    EXPECT_EQ(row.point->terminal.position, row.position) << row.point->objectId;
    while (entry != nullptr && entry->terminalPointId != row.point->objectId) entry = entry->next;
    // An ASSERT, because the next lines dereference the entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, row.number);
    EXPECT_EQ(entry->position, row.position);
  }
  EXPECT_EQ(manual->terminal.number, 42);
  EXPECT_EQ(strip->changeCount, 2);
  EXPECT_EQ(strip->renumberedCount, 2);
  // One past the last number and position given out, which were 8 and 4.
  EXPECT_EQ(strip->nextNumber, 9);
  EXPECT_EQ(strip->nextPosition, 5);
}

// The helpers build both strips alike. Only the deletion through the editor sets the second one
// apart as changed, which is why the first keeps its odd number 9 when no strip is named.
TEST_F(Renumbering, WithoutStripOnlyChangedStripsAreRenumbered) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Klemmendefinition* unchanged = addStrip(*installation, 5);
  Blattobjekt* keep = addTerminalPoint(*sheet, *unchanged, 10);
  keep->terminal.number = 9;
  Klemmendefinition* changed = addStrip(*installation, 6);
  addTerminalPoint(*sheet, *changed, 20);
  Blattobjekt* removedLater = addTerminalPoint(*sheet, *changed, 21);
  Blattobjekt* last = addTerminalPoint(*sheet, *changed, 22);
  // The deleted object is handed back to the caller, so the test takes it over and frees it at the
  // end of its scope.
  std::unique_ptr<Blattobjekt> removed(editor.DeleteBlattobjekt(sheet, false, removedLater->objectId));

  editor.RenumberTerminals(installation, nullptr);
  EXPECT_EQ(keep->terminal.number, 9);
  EXPECT_EQ(last->terminal.number, 2);  // the freed entry is skipped
  // Equal counts mean that the strip has no change left to renumber for. A further run without a
  // strip relies on this comparison.
  EXPECT_EQ(changed->renumberedCount, changed->changeCount);
  EXPECT_EQ(changed->nextNumber, 3);
  editor.RenumberTerminals(nullptr, nullptr);  // nothing to do, no crash
}

// The path is the distance from the left edge of the frame divided by the path width, plus the
// number of the first path. For x 380 in portrait this is (380 - 200) / 180 = 1, plus 1 gives 2; x
// 379 still gives 1. On a landscape sheet the paper height serves as the width and the bottom
// margin as the left edge.
TEST(EditorServices, CurrentPathAtAPoint) {
  Anlagendefinition installation;
  installation.paperWidth = 2100;
  installation.paperHeight = 2970;
  installation.marginLeft = 200;
  installation.marginRight = 100;
  installation.marginBottom = 150;
  installation.marginTop = 70;
  installation.currentPathCount = 10;
  Blattdefinition portrait;
  portrait.flags = SheetFlag::Portrait;
  // A count of -1 takes the installation's 10 paths; the landscape sheet below brings its own 5.
  portrait.currentPathCount = -1;
  Blattdefinition landscape;
  landscape.currentPathCount = 5;
  struct Row {
    const Blattdefinition* sheet;
    std::int32_t x;
    int first;
    int path;
  };
  // Portrait: (2100 - 200 - 100) / 10 = 180 per path from x 200.
  // Landscape: (2970 - 150 - 70) / 5 = 550 per path from x 150.
  const Row rows[] = {
      {&portrait, 200, 1, 1},  {&portrait, 379, 1, 1},  {&portrait, 380, 1, 2},
      {&portrait, 380, 0, 1},  {&portrait, 100, 1, 1},  // truncation toward zero
      {&landscape, 150, 1, 1}, {&landscape, 700, 1, 2}, {&landscape, 2819, 0, 4},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EditorState::GetStrompfad(row.x, &installation, row.first, row.sheet), row.path) << row.x;
  }
  EXPECT_EQ(EditorState::GetStrompfad(300, nullptr, 1, &portrait), -1);
  EXPECT_EQ(EditorState::GetStrompfad(300, &installation, 1, nullptr), -1);
  Blattdefinition noPaths;
  // Unlike -1, a count of 0 does not fall back to the installation's count but means that there is
  // no path.
  noPaths.currentPathCount = 0;
  EXPECT_EQ(EditorState::GetStrompfad(300, &installation, 1, &noPaths), -1);
  // More paths than tenths of a millimetre: no column width, no path (not a division by zero).
  landscape.currentPathCount = 100000;
  EXPECT_EQ(EditorState::GetStrompfad(300, &installation, 1, &landscape), -1);
  // A damaged file's paper and margins at the 32-bit limits: the frame's width (2^32 - 1, 429,496,729 a path)
  // once wrapped around to -1 and gave no path.
  installation.paperWidth = INT32_MAX;
  installation.marginLeft = INT32_MIN;
  installation.marginRight = 0;
  // The distance is 2^32 - 1, and divided by 429,496,729 it gives 10, plus the first path 1. With
  // INT32_MAX as the first path the sum no longer fits in 32 bits and stays at the limit.
  EXPECT_EQ(EditorState::GetStrompfad(INT32_MAX, &installation, 1, &portrait), 11);
  EXPECT_EQ(EditorState::GetStrompfad(INT32_MAX, &installation, INT32_MAX, &portrait), INT32_MAX);
  // The default point lies 80 to the right of the left margin. With the margin only 10 below the
  // limit, that sum must stop at INT32_MAX.
  EXPECT_EQ(EditorState::defaultBusbarPointX(&installation, &portrait), INT32_MIN + 80);
  installation.marginLeft = INT32_MAX - 10;
  EXPECT_EQ(EditorState::defaultBusbarPointX(&installation, &portrait), INT32_MAX);  // not wrapped to the bottom
}

TEST(EditorServices, RecentFilesGoThroughTheSettingsToTheWindow) {
  EditorState editor;
  RecordingWindow window;
  editor.window = &window;
  editor.settings.applyDefaults();
  editor.UpdateRecentFiles("/p/one.kdr");
  editor.UpdateRecentFiles("/p/two.kdr");
  editor.UpdateRecentFiles("/p/one.kdr");
  // The list has six places. Opening a file again moves it to the front instead of entering it
  // twice, and unused places are empty strings.
  EXPECT_EQ(window.recentFiles, (std::vector<std::string>{"/p/one.kdr", "/p/two.kdr", "", "", "", ""}));
  // A null path is accepted, and afterwards the settings and the window must still hold the same
  // list.
  editor.UpdateRecentFiles(nullptr);
  EXPECT_EQ(editor.settings.recentFiles.lines(), window.recentFiles);
}

// The offsets count bytes from the start of the text. In "ab\r\ncd\nef" the second line starts at
// 4, behind both line-end characters, and neither of them counts towards a length. A line past the
// end is reported as not found but still yields the start of the last line, 7, with length 0. Null
// text counts as one line, yet no line can be found in it.
TEST(EditorServices, TextLines) {
  EXPECT_EQ(CountTextLines(nullptr), 1);
  EXPECT_EQ(CountTextLines("a\nb\nc"), 3);
  EXPECT_EQ(CountTextLines("a\r\nb"), 2);

  struct Row {
    const char* text;
    int line;
    bool found;
    int start;
    int length;
  };
  const Row rows[] = {
      {"ab\r\ncd\nef", 1, true, 0, 2},
      {"ab\r\ncd\nef", 2, true, 4, 2},
      {"ab\r\ncd\nef", 3, true, 7, 2},
      {"ab\r\ncd\nef", 4, false, 7, 0},
      {"", 1, true, 0, 0},
      {"a\rb", 1, true, 0, 1},
  };
  for (const Row& row : rows) {
    // Preset to -1, a value no row expects, so that an output left unwritten fails the row.
    int start = -1;
    int length = -1;
    EXPECT_EQ(FindTextZeile(&start, &length, row.text, row.line), row.found) << row.text << " " << row.line;
    EXPECT_EQ(start, row.start) << row.line;
    EXPECT_EQ(length, row.length) << row.line;
  }
  int start = 0;
  int length = 0;
  EXPECT_FALSE(FindTextZeile(&start, &length, nullptr, 1));
}

class ProjectServices : public EditorFixture {};

// The second argument decides whether the status is also stored in the project: 3 and 4 are only
// shown, so the stored value stays 1. A status without a text, such as 4, empties the panel. The
// fake records each text behind the zero-based panel index, hence "2:" for the third panel.
TEST_F(ProjectServices, StatusTextsInThirdPanel) {
  editor.ShowProjectStatus(1, true);
  EXPECT_EQ(editor.project->status, 1);
  editor.ShowProjectStatus(3, false);
  editor.ShowProjectStatus(4, false);
  EXPECT_EQ(editor.project->status, 1);
  EXPECT_EQ(window.statusTexts, (std::vector<std::string>{"2:Projekt ist abgeschlossen", "2:Projekt Reserve2", "2:"}));
  // With the project gone, asking to store a status must get by without a record to write to.
  editor.FreeProject(&editor.project);
  editor.ShowProjectStatus(0, true);
  EXPECT_EQ(window.statusTexts.back(), "2:");
}

// The counts run over all installations, two sheets in the first and one in the second. The latest
// date is the 45010.5 of a sheet, ahead of the creation date 45000.0 and the other sheet's
// 44000.0.
TEST_F(ProjectServices, ProjectInfoCountsAndLatestDate) {
  editor.project->createdDate = 45000.0;
  addSheet(*installation, 1, 256)->changedDate = 45010.5;
  addSheet(*installation, 2, 512)->changedDate = 44000.0;
  Anlagendefinition* second = addInstallation(*editor.project, 9);
  addSheet(*second, 3, 256);
  ProjektInfo info;
  EditorState::GetProjektInfo(editor.project.get(), &info);
  EXPECT_EQ(info.installations, 2);
  EXPECT_EQ(info.sheets, 3);
  EXPECT_DOUBLE_EQ(info.latestDate, 45010.5);
}

TEST_F(ProjectServices, FlagBitTwoOnEverySheet) {
  Blattdefinition* first = addSheet(*installation, 1, 256);
  Blattdefinition* second = addSheet(*installation, 2, 512);
  first->flags = 0xFF;
  // Passing 0 clears only the bit with value 4, so 0xFF becomes 0xFB and the portrait flag of the
  // second sheet survives.
  EditorState::SetBlattFlagBit2(installation, 0);
  EXPECT_EQ(first->flags, 0xFB);
  EXPECT_EQ(second->flags, SheetFlag::Portrait);
  EditorState::SetBlattFlagBit2(nullptr, 0);
}

TEST_F(ProjectServices, RoutePointsAreFreed) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Verbindungsdefinition* connection = addConnection(*sheet, 2);
  appendToList(connection->routePoints, new Verbindungspunkt);
  appendToList(connection->routePoints, new Verbindungspunkt);
  // The head pointer must be null afterwards, since the connection itself stays in the sheet and
  // would otherwise lead to freed points.
  EditorState::FreeVerbindungspunkte(connection);
  EXPECT_EQ(connection->routePoints, nullptr);
}

TEST(ElementTree, FindsByIdDepthFirstFromAStart) {
  ElementTree tree;
  TreeElement* potentials = tree.Add(nullptr, "Potentiale", nullptr, 0, true);
  TreeElement* wires = tree.Add(nullptr, "Leitungen", nullptr, 0, true);
  // The array has to outlive the element, which keeps only a pointer to these characters.
  const char recordName[] = "Leitung 1";
  TreeElement* wire = tree.Add(wires, recordName, nullptr, 7, false);
  EXPECT_EQ(wire->name(), recordName);  // borrowed, not copied
  EXPECT_EQ(tree.GetLastInsert(), wire);
  EXPECT_EQ(tree.GetZweig(7, nullptr), wire);
  EXPECT_EQ(tree.GetZweig(7, wires), wire);
  EXPECT_EQ(tree.GetZweig(8, nullptr), nullptr);
  tree.SetDatenID(wire, 9);
  tree.SetDatenID(nullptr, 9);
  EXPECT_EQ(tree.GetZweig(9, potentials), wire);  // following siblings are searched too

  // Moving the branch to place 0 without a parent puts it ahead of the other root, and its child
  // goes with it.
  tree.MoveZweig(wires, 0, nullptr);
  EXPECT_EQ(tree.firstRoot(), wires);
  EXPECT_EQ(wires->nextSibling, potentials);

  // Deleting a branch takes its child along. That child was the last insert, so the remembered
  // pointer must be reset or it would dangle; only the other root is left to count.
  tree.Delete(wires);
  EXPECT_EQ(tree.GetLastInsert(), nullptr);
  EXPECT_EQ(tree.countAll(), 1);
  // Null means the whole tree here, not nothing.
  tree.Delete(nullptr);
  EXPECT_EQ(tree.firstRoot(), nullptr);
}

// The current entry is followed by what it is, not by its index: with index 2 chosen, deleting
// entry 1 moves the index to 1 while the value stays 5. Deleting the current entry itself falls
// back to index 0 here. An index outside the list, such as 7, leaves no entry chosen, and deleting
// -1 empties the list.
TEST(ChoiceEntries, KeepsTheCurrentEntryAcrossDeletions) {
  ChoiceEntries list;
  EXPECT_EQ(list.GetIndex(), -1);
  EXPECT_EQ(list.GetIndexZeiger(), 0);
  list.AddDaten("Standard", 0, false);
  list.AddDaten("Stift 4", 4, false);
  list.AddDaten("Stift 5", 5, false);
  EXPECT_EQ(list.GetIndex(), 0);
  list.SetIndex(2);
  list.DelListe(1);
  EXPECT_EQ(list.GetIndex(), 1);
  EXPECT_EQ(list.GetIndexZeiger(), 5);
  list.DelListe(1);
  EXPECT_EQ(list.GetIndex(), 0);
  list.SetIndex(7);
  EXPECT_EQ(list.GetIndex(), -1);
  list.SetDaten(0, "Gestrichelt", 1);
  EXPECT_EQ(list.entries()[0].name, "Gestrichelt");
  list.DelListe(-1);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Gives the sheet two placed symbols, one connection, a terminal point followed by a contact
// mirror, and a graphics list of header, line, ellipse, text and empty node. The counts expected
// in the tests come from this stock, so adding a record here changes them.
class Selection : public EditorFixture {
 protected:
  Selection() {
    sheet = addSheet(*installation, 1, 256);
    editor.currentSheet = sheet;
    appendToList(sheet->placedSymbols, new SymbolListendefinition);
    appendToList(sheet->placedSymbols, new SymbolListendefinition);
    addConnection(*sheet, 2);
    addObject(*sheet, SheetObjectType::TerminalPoint, 3);
    addObject(*sheet, SheetObjectType::ContactMirror, 4);
    // A group of two elements, then a single element, then the empty node.
    GraphListNode* emptyNode = sheet->graphics;
    // The first added node replaces the head of the sheet's list, so the sheet's own empty node
    // had to be remembered beforehand and is linked in again at the end.
    GraphListNode* previous = nullptr;
    auto addNode = [&](std::uint8_t kind, std::int32_t members, std::uint16_t flags) {
      auto* node = new GraphListNode;
      node->element = std::make_unique<GraphElement>();
      node->element->kind = kind;
      node->element->flags = flags;
      if (kind == ElementKind::Gruppenauswahl) node->element->group.memberCount = members;
      node->previous = previous;
      if (previous != nullptr)
        previous->next = node;
      else
        sheet->graphics = node;
      previous = node;
      return node;
    };
    // The member count must match the two nodes that follow, because marking the header reaches
    // its members through it. The flag 0x02 on those two marks them as belonging to a group.
    header = addNode(ElementKind::Gruppenauswahl, 2, 0);
    addNode(ElementKind::Linie, 0, 0x02);
    addNode(ElementKind::Ellipse, 0, 0x02);
    single = addNode(ElementKind::Text, 0, 0);
    single->next = emptyNode;
    emptyNode->previous = single;
    editor.updateSelectionBounds = [this] { ++boundsUpdates; };
  }

  Blattdefinition* sheet = nullptr;
  GraphListNode* header = nullptr;
  GraphListNode* single = nullptr;
  int boundsUpdates = 0;
};

TEST_F(Selection, MarkingAllCountsEveryKindButContactMirrors) {
  // Kind 0 with no record addresses everything on the sheet. Of the four graphics three count as
  // grouped, the header and its two members.
  editor.MarkSelection(0, true, nullptr);
  EXPECT_EQ(editor.selection.placedSymbols, 2);
  EXPECT_EQ(editor.selection.connections, 1);
  EXPECT_EQ(editor.selection.sheetObjects, 1);
  EXPECT_EQ(editor.selection.graphics, 4);  // the empty last node is no element
  EXPECT_EQ(editor.selection.groups, 1);
  EXPECT_EQ(editor.selection.grouped, 3);
  EXPECT_EQ(sheet->sheetObjects->next->selected, 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Delete), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 1);  // a group and a loose element
  EXPECT_EQ(window.lastEnabled(EditorCommand::UnGroup), 0);
  EXPECT_EQ(boundsUpdates, 1);

  editor.MarkSelection(0, false, nullptr);
  EXPECT_EQ(editor.selection.placedSymbols + editor.selection.graphics + editor.selection.connections +
                editor.selection.sheetObjects,
            0);
  EXPECT_EQ(sheet->placedSymbols->selected, 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Cut), 0);
  EXPECT_EQ(boundsUpdates, 2);
  editor.MarkSelection(0, false, nullptr);  // nothing changed: no command update
  EXPECT_EQ(boundsUpdates, 2);
}

// Regression: a contact mirror marked by the band (the one way to mark it)
// kept its mark when the selection was cleared, because clearing passed
// mirrors over; clearing now unmarks it with the rest.
TEST_F(Selection, ClearingTakesAwayTheMarkOfAContactMirror) {
  Blattobjekt* mirror = sheet->sheetObjects->next;
  ASSERT_EQ(mirror->type, SheetObjectType::ContactMirror);
  mirror->selected = 1;
  // The mark was set on the object directly, past the editor's counters, so they have to be
  // rebuilt from the marks. Recounting includes a mirror, although marking everything leaves it
  // out.
  editor.RecountSelection(sheet);
  EXPECT_EQ(editor.selection.sheetObjects, 1);
  editor.MarkSelection(0, false, nullptr);
  EXPECT_EQ(mirror->selected, 0);
  EXPECT_EQ(editor.selection.sheetObjects, 0);
}

// Kind 6 addresses a graphic and kind 4 a sheet object. Marking the header yields three graphics,
// all grouped, which can only be ungrouped; the loose text added to them makes grouping possible.
// Unmarking the header releases its members too, leaving 1. A mirror refuses to be marked this
// way.
TEST_F(Selection, MarkingAGroupHeaderMarksItsMembers) {
  editor.MarkSelection(6, true, header);
  EXPECT_EQ(editor.selection.graphics, 3);
  EXPECT_EQ(editor.selection.grouped, 3);
  EXPECT_EQ(header->next->next->selected, 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::UnGroup), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 0);
  editor.MarkSelection(6, true, single);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 1);
  editor.MarkSelection(6, false, header);
  EXPECT_EQ(editor.selection.graphics, 1);
  EXPECT_EQ(editor.selection.groups, 0);

  Blattobjekt* mirror = sheet->sheetObjects->next;
  editor.MarkSelection(4, true, mirror);
  EXPECT_EQ(mirror->selected, 0);
  EXPECT_EQ(editor.selection.sheetObjects, 0);
}

// Page -1 becomes page 0 with condition 0, whatever condition was stored, here 3. An element
// already on page 0 gets condition 1, and one on page 2 keeps its condition 3.
TEST(EditorServices, OldPageConditionsAreConverted) {
  Symboldefinition* symbols = nullptr;
  auto* first = appendToList(symbols, new Symboldefinition);
  first->drawing = std::make_unique<GraphDaten>();
  first->drawing->elements.resize(3);
  first->drawing->elements[0].page = -1;
  first->drawing->elements[0].pageCondition = 3;
  first->drawing->elements[1].page = 0;
  first->drawing->elements[2].page = 2;
  first->drawing->elements[2].pageCondition = 3;
  appendToList(symbols, new Symboldefinition);  // no drawing: passed over
  auto* third = appendToList(symbols, new Symboldefinition);
  third->drawing = std::make_unique<GraphDaten>();
  third->drawing->elements.resize(1);

  EditorState::ConvertPageConditions(symbols);
  EXPECT_EQ(first->drawing->elements[0].page, 0);
  EXPECT_EQ(first->drawing->elements[0].pageCondition, 0);
  EXPECT_EQ(first->drawing->elements[1].pageCondition, 1);
  EXPECT_EQ(first->drawing->elements[2].pageCondition, 3);
  EXPECT_EQ(third->drawing->elements[0].pageCondition, 1);  // converted past the symbol without a drawing
  freeList(symbols);
}

// Filling replaces earlier entries, so "alt" disappears. With a single installation there is
// nothing to choose: it is preselected behind "Alle" and the list is disabled. With two and none
// given, "Alle" is current. Each installation's entry carries its address as the value, so the
// list must not be used after the installation is freed.
TEST(EditorServices, InstallationChoiceList) {
  Projektdefinition project;
  Anlagendefinition* first = addInstallation(project, 1);
  CopyFixedText("Halle 1", first->name);
  ChoiceEntries list;
  list.AddDaten("alt", 0, false);
  EditorState::FillAnlageAuswahl(&list, project.installations, true, nullptr);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.entries()[0].name, "Alle");
  EXPECT_EQ(list.entries()[1].name, "Halle 1");
  EXPECT_EQ(list.GetIndex(), 1);  // exactly one installation: that one
  EXPECT_FALSE(list.enabled());

  Anlagendefinition* second = addInstallation(project, 2);
  EditorState::FillAnlageAuswahl(&list, project.installations, true, nullptr);
  EXPECT_EQ(list.GetIndex(), 0);
  EXPECT_TRUE(list.enabled());
  EditorState::FillAnlageAuswahl(&list, project.installations, false, second);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetIndexZeiger(), reinterpret_cast<std::intptr_t>(second));
}

// The old layout holds the name at 0, twelve bytes of designation at 40 and ten 32-bit values from
// 52 on. The last value starts at 88 and ends at 92, so 91 bytes are refused. The values move down
// by 12 bytes, and the strip comes out with an empty entry list.
TEST(EditorServices, OldTerminalStripLayoutIsConverted) {
  std::vector<std::uint8_t> image(96, 0);
  std::memcpy(image.data(), "Klemme 1", 8);
  std::memcpy(image.data() + 40, "X1234567890Y", 12);  // fills all 12 bytes: no NUL inside
  for (std::size_t index = 0; index < 10; ++index) {
    const std::int32_t value = 100 + static_cast<std::int32_t>(index);
    std::memcpy(image.data() + 52 + index * 4, &value, 4);
  }
  Klemmendefinition strip;
  appendToList(strip.entries, new Klemmfolgedefinition);
  ASSERT_TRUE(EditorState::ConvertKlemmleiste(image, &strip));
  EXPECT_EQ(fixedText(strip.name), "Klemme 1");
  EXPECT_STREQ(strip.designation.c_str(), "X1234567890Y");
  EXPECT_EQ(strip.titleX, 100);        // 52 moved to 40
  EXPECT_EQ(strip.nextPosition, 109);  // 88 moved to 76
  EXPECT_EQ(strip.entries, nullptr);
  EXPECT_FALSE(EditorState::ConvertKlemmleiste(std::span<const std::uint8_t>(image.data(), 91), &strip));
}

}  // namespace
}  // namespace kd::test
