// The new project: records, tree, choice lists, sheet tab, caption and
// history of a fresh project, and the built-in title block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "model/editor_state.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"

namespace kd::test {
namespace {

// Counts the calls, so that a test can check that a new project shows the project page exactly
// once.
class ProjectPageWindow : public RecordingWindow {
 public:
  void ShowProjectPage() override { ++projectPages; }
  int projectPages = 0;
};

// Connects an editor to recording versions of its tree, choice lists, tabs, window and undo link.
// The editor keeps plain pointers to them, so they are declared before it: members are destroyed
// in reverse order, and the editor goes while its targets still exist.
class NewProjectTest : public ::testing::Test {
 protected:
  // The clock is replaced before the editor member is constructed, so whatever reads the time from
  // then on gets the fixed value. The settings get their defaults here; a test that wants other
  // settings changes them before it calls NewProject.
  NewProjectTest() : scopedClock(clock) {
    editor.PListe = &tree;
    editor.Leitungsliste = &wireList;
    editor.Stiftliste = &penList;
    editor.Klemmliste = &stripList;
    editor.Tab = &tabs;
    editor.window = &window;
    editor.undo = &undoLink;
    editor.settings.applyDefaults();
  }

  // The children of a tree node as "name id" lines.
  static std::vector<std::string> children(const TreeElement* node) {
    std::vector<std::string> names;
    for (const TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) {
      names.push_back(std::string(child->name()) + " " + std::to_string(child->id));
    }
    return names;
  }

  FakeClock clock{46000.75};  // 9 December 2025, 18:00
  // Declared after clock, because it refers to it and must be destroyed first.
  ScopedClock scopedClock;
  ElementTree tree;
  ChoiceEntries wireList;
  ChoiceEntries penList;
  ChoiceEntries stripList;
  RecordingTabs tabs;
  ProjectPageWindow window;
  RecordingUndo undoLink;
  EditorState editor;
  // A reference into the editor, so it has to be declared after it.
  TUndo& history = *editor.undoHistory;
};

TEST_F(NewProjectTest, BuildsTheRecordsOfAFreshProject) {
  editor.NewProject();
  const Projektdefinition* project = editor.project.get();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(editor.shownProject, project);
  // The record's name stays empty; the words "Neues Projekt" appear only in the window caption.
  EXPECT_EQ(fixedText(project->name), "");
  EXPECT_EQ(project->busbarRowSpacing, 50);
  EXPECT_EQ(project->terminalPlanMode, 1);
  // The clock stands at 46000.75, and the record keeps the whole day without the time. The changed
  // date stays 0.0 in a project just made.
  EXPECT_EQ(project->createdDate, 46000.0);
  EXPECT_EQ(project->changedDate, 0.0);
  EXPECT_EQ(project->status, 0);
  EXPECT_EQ(project->keyCounter, 10);  // wire 1, strip 2, potentials 3 to 9
  // With no default font in the settings the record holds no font of its own, while the editor's
  // font name falls back to Times New Roman.
  EXPECT_EQ(project->standardFont, nullptr);
  EXPECT_EQ(editor.projectFontName, "Times New Roman");

  ASSERT_NE(project->wireTypes, nullptr);
  EXPECT_EQ(fixedText(project->wireTypes->name), "Leitung 1");
  EXPECT_EQ(project->wireTypes->key, 1);
  EXPECT_EQ(project->wireTypes->crossSection, 100);
  EXPECT_EQ(project->wireTypes->coreCount, 1);
  EXPECT_EQ(project->wireTypes->next, nullptr);

  std::vector<std::string> potentials;
  for (const Potentialdefinition* potential = project->potentials; potential != nullptr; potential = potential->next) {
    potentials.push_back(std::string(fixedText(potential->name)) + "=" + std::to_string(potential->key));
  }
  EXPECT_EQ(potentials, (std::vector<std::string>{"L1=3", "L2=4", "L3=5", "N=6", "PE=7", "24VDC=8", "OV=9"}));

  ASSERT_NE(project->placeholderGroups, nullptr);
  // Compares all eight bytes, so the rest of the name field must be zero and not just the byte
  // behind the text.
  EXPECT_EQ(std::memcmp(project->placeholderGroups->name, "SPS\0\0\0\0\0", 8), 0);
  EXPECT_EQ(project->placeholderGroups->next, nullptr);
  EXPECT_EQ(project->pens, nullptr);
  EXPECT_EQ(project->symbols, nullptr);

  const Anlagendefinition* installation = project->installations;
  ASSERT_NE(installation, nullptr);
  EXPECT_EQ(installation->next, nullptr);
  EXPECT_EQ(editor.currentInstallation, installation);
  EXPECT_EQ(fixedText(installation->name), "Anlage 1");
  // The ID comes from the clock and from the IDs given before, so no fixed value is expected, only
  // that it is set.
  EXPECT_NE(installation->objectId, 0u);
  EXPECT_EQ(installation->flags, 0);
  EXPECT_EQ(installation->sheetCount, 1);
  EXPECT_EQ(installation->paperWidth, 2100);
  EXPECT_EQ(installation->paperHeight, 2970);
  EXPECT_EQ(installation->marginTop, 50);
  EXPECT_EQ(installation->marginBottom, 50);
  EXPECT_EQ(installation->marginLeft, 200);
  EXPECT_EQ(installation->marginRight, 50);
  EXPECT_EQ(installation->currentPathCount, 8);
  EXPECT_EQ(installation->currentPathHeight, 50);
  EXPECT_EQ(installation->titleFontSize, 10);
  EXPECT_EQ(installation->valueFontSize, 8);
  EXPECT_EQ(installation->connectionFontSize, 6);
  EXPECT_EQ(installation->pathDescriptionFontSize, 10);
  EXPECT_EQ(installation->pathFlags, 0);
  // The installation remembers the key of its first terminal strip, which is the 2 checked for the
  // strip below.
  EXPECT_EQ(installation->lastTerminalStripKey, 2);

  const Klemmendefinition* strip = installation->terminalStrips;
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(fixedText(strip->name), "Klemme 1");
  EXPECT_STREQ(strip->designation.c_str(), "X1");
  EXPECT_EQ(strip->key, 2);
  EXPECT_EQ(strip->titleX, 0);
  EXPECT_EQ(strip->titleY, -50);
  EXPECT_EQ(strip->terminalCount, -1);
  EXPECT_EQ(strip->levelCount, 1);
  EXPECT_EQ(strip->field64, -1);
  EXPECT_EQ(strip->field68, -1);
  EXPECT_EQ(strip->nextNumber, 1);
  EXPECT_EQ(strip->nextPosition, 1);
  EXPECT_EQ(strip->owner, installation);

  const Blattdefinition* sheet = installation->sheets;
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(installation->lastSheet, sheet);
  EXPECT_EQ(editor.currentSheet, sheet);
  EXPECT_EQ(fixedText(sheet->name), "Blatt 1");
  EXPECT_EQ(sheet->number, 256u);
  EXPECT_EQ(sheet->kind, SheetKind::Schaltplan);
  EXPECT_EQ(sheet->installationId, installation->objectId);
  // The sheet gets its ID after the installation, and generated IDs only grow, even while the
  // clock stands still.
  EXPECT_GT(sheet->objectId, installation->objectId);
  // Landscape by default: the mirror line lies 200 inside the lower frame edge.
  EXPECT_EQ(sheet->flags, SheetFlag::HasTab);
  // The paper size is stored upright as 2100 by 2970, so in landscape the sheet is 2100 high. Less
  // the bottom margin of 50 and the distance of 200, the mirror line lies at 1850.
  EXPECT_EQ(sheet->contactMirrorY, 2100 - 50 - 200);
  EXPECT_EQ(sheet->currentPathCount, -1);
  EXPECT_EQ(sheet->createdDate, 46000.0);
  // The drawing already points at the first sheet's graphics. These start as a single node without
  // an element, so an empty sheet still has a node for the drawing to refer to.
  EXPECT_EQ(editor.drawing.node, sheet->graphics);
  ASSERT_NE(sheet->graphics, nullptr);
  EXPECT_EQ(sheet->graphics->element, nullptr);
  EXPECT_EQ(sheet->graphics->next, nullptr);
}

TEST_F(NewProjectTest, FillsTheTreeTheListsTheTabAndTheWindow) {
  editor.NewProject();
  const Projektdefinition* project = editor.project.get();
  const Anlagendefinition* installation = project->installations;
  struct Root {
    const char* name;
    std::uintptr_t code;
    int icon;
  };
  // The branches in the order of the roots. Such a node has no record behind it: its data pointer
  // holds a small code instead of an address, and its id is 0.
  const Root roots[] = {{"Potentiale", 1, 7}, {"Leitungen", 2, 8}, {"Objektkatalog", 3, 12},     {"Stifte", 4, 9},
                        {"Grafiken", 5, 10},  {"Bauteile", 6, 16}, {"Platzhaltergruppen", 7, 11}};
  const TreeElement* node = tree.firstRoot();
  for (const Root& root : roots) {
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->name(), root.name);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node->data), root.code) << root.name;
    EXPECT_EQ(node->icon, root.icon) << root.name;
    EXPECT_EQ(node->id, 0u);
    EXPECT_TRUE(node->region);
    EXPECT_FALSE(node->open);
    // After the loop node is the eighth root, the installation, and the checks further down go on
    // from there.
    node = node->nextSibling;
  }
  const TreeElement* potentials = tree.firstRoot();
  EXPECT_EQ(children(potentials), (std::vector<std::string>{"L1 3", "L2 4", "L3 5", "N 6", "PE 7", "24VDC 8", "OV 9"}));
  EXPECT_EQ(children(potentials->nextSibling), std::vector<std::string>{"Leitung 1 1"});
  // Finds a branch by its code, cast to a pointer the same way as in the tree. Code 7 is
  // "Platzhaltergruppen".
  const TreeElement* groups = tree.GetZweigByData(reinterpret_cast<const void*>(std::uintptr_t{7}));
  ASSERT_NE(groups->firstChild, nullptr);
  EXPECT_STREQ(groups->firstChild->name(), "SPS");
  // A placeholder group is tied to its node by the record's address, unlike the potentials and
  // wires above, which are checked by the key in the node's id.
  EXPECT_EQ(groups->firstChild->data, project->placeholderGroups);

  // The installation follows the seven branches, open, bold and exact.
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->name(), "Anlage 1");
  EXPECT_EQ(node->id, installation->objectId);
  // The installation is known by its object ID alone; its data pointer is null and holds no code.
  EXPECT_EQ(node->data, nullptr);
  EXPECT_TRUE(node->open);
  EXPECT_TRUE(node->region);
  EXPECT_TRUE(node->exact);
  EXPECT_EQ(node->nextSibling, nullptr);
  struct Branch {
    std::string name;
    std::uintptr_t code;
    int icon;
    bool open;
    std::vector<std::string> children;
  };
  // The sheet's ID differs from run to run of the generator, so the expected line is put together
  // from the record.
  const std::string sheetNode = "Blatt 1 " + std::to_string(installation->sheets->objectId);
  // Each branch carries a code for its kind in data and the installation's object ID in id. Only
  // the sheet branch starts open. The umlaut is converted because node names are Windows-1252,
  // where it takes a single byte.
  const Branch branches[] = {{"Sammelschienen", 10, 14, false, {}},
                             {"Klemmleisten", 11, 13, false, {"Klemme 1 2"}},
                             {std::string("Blätter"_w1252), 12, 15, true, {sheetNode}}};
  const TreeElement* branch = node->firstChild;
  for (const Branch& expected : branches) {
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(std::string(branch->name()), expected.name);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(branch->data), expected.code);
    EXPECT_EQ(branch->icon, expected.icon);
    EXPECT_EQ(branch->open, expected.open);
    EXPECT_EQ(branch->id, installation->objectId);
    EXPECT_TRUE(branch->region);
    EXPECT_EQ(children(branch), expected.children);
    branch = branch->nextSibling;
  }

  ASSERT_EQ(wireList.GetCount(), 1);
  EXPECT_EQ(wireList.entries()[0].name, "Leitung 1");
  // GetIndexZeiger gives the data of the selected entry, here the key of the wire, and not its
  // position, which would be 0.
  EXPECT_EQ(wireList.GetIndexZeiger(), 1);
  // The strip list starts with an entry for no strip with data 0. The first strip therefore stands
  // at index 1, and its data is its key 2.
  ASSERT_EQ(stripList.GetCount(), 2);
  EXPECT_EQ(stripList.entries()[0].name, "Keine Zuordnung");
  EXPECT_EQ(stripList.entries()[0].data, 0);
  EXPECT_EQ(stripList.entries()[1].name, "Klemme 1");
  EXPECT_EQ(stripList.GetIndex(), 1);
  EXPECT_EQ(stripList.GetIndexZeiger(), 2);
  std::vector<std::string> pens;
  for (const auto& entry : penList.entries()) pens.push_back(entry.name + "=" + std::to_string(entry.data));
  // A project without pens still offers these four line styles at positions 0 to 3. This is why
  // FindStift counts the project's own pens from position 4.
  EXPECT_EQ(pens, (std::vector<std::string>{"Standard=0", "Gestrichelt=1", "Strich/Punkt=2", "Gepunktet=3"}));
  EXPECT_EQ(penList.GetIndex(), 0);

  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabCaption(0), "[1] Blatt 1");
  EXPECT_EQ(tabs.TabView(0)->sheet, installation->sheets);
  EXPECT_EQ(tabs.TabView(0)->installation, installation);
  EXPECT_EQ(tabs.selected, 0);

  EXPECT_EQ(window.caption, "Kordala Neues Projekt");
  // Comparing the whole list also proves that no other status text was sent on the way.
  EXPECT_EQ(window.statusTexts, std::vector<std::string>{"2:Projekt wird bearbeitet"});
  EXPECT_EQ(window.tabChanges, 1);
  EXPECT_EQ(window.projectPages, 1);
  EXPECT_EQ(editor.projectState, 1);
  EXPECT_TRUE(editor.projectPath.empty());

  // The first sheet's history is the current one: a change is recorded there.
  std::int32_t field = 0;
  // The history records a change by the address of the value, so a local variable serves here. The
  // change counts for the first sheet because NewProject has selected that sheet's history.
  EXPECT_EQ(history.SetInt(&field, 5), 1);
  EXPECT_EQ(history.currentEntryCount(), 1u);
  EXPECT_TRUE(history.IsModified(installation->sheets));
}

TEST_F(NewProjectTest, ReplacesTheCurrentProjectWholly) {
  // A path left over from an earlier project must not survive, or saving would write the new
  // project over the old file.
  editor.projectPath = "/tmp/alt.kdr";
  editor.NewProject();
  const ObjectId firstInstallation = editor.project->installations->objectId;
  editor.NewProject();
  // Two new projects give one clearing: only the second call had a project to replace.
  EXPECT_EQ(undoLink.clearCount, 1);  // the old project's steps went with it
  // The clock has not moved between the two calls. The IDs still differ, because the generator
  // goes on from the last ID it gave.
  EXPECT_NE(editor.project->installations->objectId, firstInstallation);
  // The sum is 22. The 4 stands for the installation's node and its three branches, the 2 for the
  // strip and the sheet below them. Leftovers of the first project would make the count larger.
  EXPECT_EQ(tree.countAll(), 7 + 7 + 1 + 1 + 4 + 2);  // roots, potentials, wire, group, installation, strip, sheet
  EXPECT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(wireList.GetCount(), 1);
  EXPECT_EQ(stripList.GetCount(), 2);
  EXPECT_EQ(penList.GetCount(), 4);
  EXPECT_EQ(editor.project->keyCounter, 10);
  EXPECT_TRUE(editor.projectPath.empty());
}

TEST_F(NewProjectTest, TakesTheDefaultFontFromTheSettings) {
  // Must be set before NewProject, which copies the font into the project record and into the
  // editor's font name.
  editor.settings.string(SettingsString::DefaultFont) = "Arial";
  editor.NewProject();
  ASSERT_NE(editor.project->standardFont, nullptr);
  EXPECT_STREQ(editor.project->standardFont->c_str(), "Arial");
  EXPECT_EQ(editor.projectFontName, "Arial");
}

TEST_F(NewProjectTest, TitleBlockAsTheSettingsChoose) {
  editor.settings.string(SettingsString::TitleBlockFile) = "/data/eigen.kff";
  std::vector<std::string> filesRead;
  // Takes the place of reading a file: it notes the path and fills the slot with a block of height
  // 99, which no other source here produces. A result of true reports success.
  editor.loadTitleBlockFile = [&](const char* path, std::unique_ptr<Schriftfelddefinition>* slot) {
    filesRead.emplace_back(path);
    *slot = std::make_unique<Schriftfelddefinition>();
    (*slot)->height = 99;
    return true;
  };
  // Source 0 gives no title block, although a file is named in the settings.
  editor.settings.block.titleBlockSource = 0;
  editor.NewProject();
  EXPECT_EQ(editor.project->titleBlock, nullptr);

  editor.settings.block.titleBlockSource = 2;
  editor.NewProject();
  ASSERT_NE(editor.project->titleBlock, nullptr);
  EXPECT_EQ(editor.project->titleBlock->height, 99);
  EXPECT_EQ(filesRead, std::vector<std::string>{"/data/eigen.kff"});

  // Source 1 takes the built-in block of height 150. The number of files read stays at 1, so the
  // loader is not called for it.
  editor.settings.block.titleBlockSource = 1;
  editor.NewProject();
  ASSERT_NE(editor.project->titleBlock, nullptr);
  EXPECT_EQ(editor.project->titleBlock->height, 150);
  EXPECT_EQ(filesRead.size(), 1u);
}

TEST(BuiltInTitleBlock, HasTheHeaderTheFortySixElementsAndTheThirtyTexts) {
  struct Row {
    std::uint8_t kind;
    std::int32_t x1, y1, x2, y2;
    std::uint8_t alignment;
    std::int32_t textNumber, lines;
  };
  // The first 15 rows are horizontal or vertical lines, the next 30 are texts numbered 1 to 30,
  // and one element of kind 12 ends the table: 46 in all. Text 14 has 4 lines because its entry in
  // the text list below contains three line breaks; text 15 is alike.
  const Row rows[] = {
      {1, 0, 0, 10000, 0, 0, 0, 0},           {1, 0, 3333, 2536, 3333, 0, 0, 0},
      {1, 0, 6666, 2536, 6666, 0, 0, 0},      {1, 7292, 6000, 8567, 6000, 0, 0, 0},
      {1, 2536, 0, 2536, 10000, 0, 0, 0},     {1, 7292, 0, 7292, 10000, 0, 0, 0},
      {1, 8571, 0, 8571, 10000, 0, 0, 0},     {1, 9160, 2000, 9160, 10000, 0, 0, 0},
      {1, 1289, 0, 1289, 10000, 0, 0, 0},     {1, 3386, 0, 3386, 10000, 0, 0, 0},
      {1, 4261, 0, 4261, 10000, 0, 0, 0},     {1, 7296, 2000, 10000, 2000, 0, 0, 0},
      {1, 8571, 7333, 10000, 7333, 0, 0, 0},  {1, 8571, 4666, 9369, 4666, 0, 0, 0},
      {1, 9369, 2000, 9369, 7333, 0, 0, 0},   {6, 4261, 466, 7292, 4000, 1, 1, 1},
      {6, 641, 0, 1289, 3333, 1, 2, 1},       {6, 153, 0, 606, 3333, 2, 3, 1},
      {6, 641, 3333, 1289, 6666, 1, 4, 1},    {6, 0, 3333, 599, 6666, 2, 5, 1},
      {6, 4261, 4000, 7292, 10000, 1, 6, 1},  {6, 1567, 66, 2536, 3400, 1, 7, 1},
      {6, 9369, 2333, 10000, 7000, 1, 8, 1},  {6, 9160, 2000, 9369, 4666, 1, 9, 1},
      {6, 8571, 0, 10000, 2000, 1, 10, 1},    {6, 8797, 4933, 9156, 6933, 0, 11, 1},
      {6, 7296, 6333, 8564, 9666, 1, 12, 1},  {6, 9160, 4666, 9369, 7333, 1, 13, 1},
      {6, 3414, 0, 4226, 10000, 0, 14, 4},    {6, 2554, 0, 3365, 10000, 0, 15, 4},
      {6, 8797, 2333, 9156, 4333, 0, 16, 1},  {6, 9477, 7733, 9996, 9733, 0, 17, 1},
      {6, 9163, 7733, 9466, 9733, 2, 18, 1},  {6, 8571, 4933, 8770, 6933, 2, 19, 1},
      {6, 8571, 2333, 8770, 4333, 2, 20, 1},  {6, 8797, 7666, 9156, 9666, 0, 21, 1},
      {6, 8571, 7666, 8770, 9666, 2, 22, 1},  {6, 7655, 2333, 8571, 5666, 0, 23, 1},
      {6, 7296, 2333, 7634, 5666, 2, 24, 1},  {6, 7292, 0, 8567, 2000, 1, 25, 1},
      {6, 641, 6666, 1289, 10000, 1, 26, 1},  {6, 0, 6666, 599, 10000, 2, 27, 1},
      {6, 1289, 66, 1560, 3400, 2, 28, 1},    {6, 1289, 3400, 1560, 6733, 2, 29, 1},
      {6, 1289, 6733, 1560, 10066, 2, 30, 1}, {12, 3393, 133, 4257, 9933, 0, 0, 0},
  };
  const std::unique_ptr<Schriftfelddefinition> titleBlock = BuildDefaultTitleBlock();
  EXPECT_EQ(titleBlock->height, 150);
  EXPECT_EQ(titleBlock->flags, 2);
  EXPECT_EQ(titleBlock->field8, 0);
  EXPECT_EQ(titleBlock->field12, 0);
  // Must be an ASSERT: the loop below indexes the elements by the length of the table.
  ASSERT_EQ(titleBlock->elementCount(), 46u);
  for (std::size_t index = 0; index < std::size(rows); ++index) {
    const Row& row = rows[index];
    const GraphElement& element = titleBlock->elements[index];
    SCOPED_TRACE("element " + std::to_string(index + 1));
    EXPECT_EQ(element.kind, row.kind);
    EXPECT_EQ(element.x1, row.x1);
    EXPECT_EQ(element.y1, row.y1);
    EXPECT_EQ(element.x2, row.x2);
    EXPECT_EQ(element.y2, row.y2);
    EXPECT_EQ(element.valueMask, 0u);
    EXPECT_EQ(element.orMask, 0xFFFFFFFFu);
    EXPECT_EQ(element.page, 0);
    EXPECT_EQ(element.pageCondition, 0);
    EXPECT_EQ(element.penKey, 0);
    // Bytes 16 to 47: only alignment, text number and line count of texts.
    std::uint8_t expected[32]{};
    // Offsets count from byte 16 of the element, so the alignment lies at byte 16, the text number
    // at 28 and the line count at 36. For the other kinds all 32 bytes must be zero.
    if (row.kind == ElementKind::Text) {
      expected[0] = row.alignment;
      std::memcpy(expected + 12, &row.textNumber, 4);
      std::memcpy(expected + 20, &row.lines, 4);
    }
    EXPECT_EQ(std::memcmp(element.kindBytes, expected, 32), 0);
  }
  // Copied by iterators because the block contains zero bytes, at which a copy from a C string
  // would stop. Its 225 bytes are the 195 characters of the 30 texts and one terminator for each.
  const std::string block(titleBlock->textBlock.begin(), titleBlock->textBlock.end());
  ASSERT_EQ(block.size(), 225u);
  const char* const texts[] = {"%Projekt",
                               "%Erstellt",
                               "Erstellt:",
                               "%Ge\xE4ndert",
                               "Ge\xE4ndert:",
                               "%Name",
                               "%Von",
                               "%Seite",
                               "%Anlage",
                               "Blatt",
                               "%Next",
                               "%Status",
                               "%Ort",
                               "%Owner\r\n\r\n\r\n",
                               "%Kunde\r\n\r\n\r\n",
                               "%Prev",
                               "%Anzahl",
                               "Anzahl:",
                               "nach:",
                               "vor:",
                               "%Max",
                               "Max:",
                               "%ZNR",
                               "ZNr.:",
                               "Stromlaufplan",
                               "%Datum",
                               "Datum:",
                               "Von:",
                               "Von:",
                               "Gepr.:"};
  // Text numbers count from 1, as in the elements, hence the shift by one into the array. "Von:"
  // is stored twice, as texts 28 and 29, so a repeated text still takes a number of its own.
  for (int number = 1; number <= 30; ++number) {
    EXPECT_STREQ(NthString(block.data(), static_cast<int>(block.size()), number), texts[number - 1]) << number;
  }
  EXPECT_EQ(block.back(), '\0');
}

TEST_F(NewProjectTest, DefaultTitleBlockReplacesTheSlotsTitleBlock) {
  EXPECT_EQ(editor.CreateDefaultTitleBlock(nullptr), nullptr);  // no project, no slot
  std::unique_ptr<Schriftfelddefinition> slot = std::make_unique<Schriftfelddefinition>();
  // Registers the old block with the undo link, as if a recorded step pointed into it. Replacing
  // the block has to drop that entry, or the step would refer to freed memory.
  undoLink.targets.push_back(slot.get());
  Schriftfelddefinition* made = editor.CreateDefaultTitleBlock(&slot);
  EXPECT_EQ(made, slot.get());
  EXPECT_EQ(made->elementCount(), 46u);
  EXPECT_TRUE(undoLink.targets.empty());  // the old title block was freed through the deletion
}

}  // namespace
}  // namespace kd::test
