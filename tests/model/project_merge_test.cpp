// Adding the installations of another project file: what moves (checked
// installations with their tree branches, the symbol definitions the current
// catalogue lacks), what stays (everything else, installations already
// present), the dialogs on the way, and that the second project is freed on
// every path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_writer.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "project_writer_support.h"
#include "support/scripted_ui_services.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

constexpr ObjectId kSchuetzId = 0x4100000000000001;  // used, missing in the current catalogue
constexpr ObjectId kTasterId = 0x4100000000000002;   // used, present in the current catalogue
constexpr ObjectId kLampeId = 0x4100000000000003;    // used by nothing
constexpr ObjectId kAnlageId = 0x4300000000000001;
constexpr ObjectId kVerteilungId = 0x4300000000000010;

Symboldefinition* addSymbol(Projektdefinition& project, ObjectId id, const char* name) {
  auto* symbol = appendToList(project.symbols, new Symboldefinition);
  symbol->objectId = id;
  CopyFixedText(name, symbol->name);
  return symbol;
}

void placeSymbols(Blattdefinition& sheet, ObjectId firstId, std::initializer_list<ObjectId> symbolIds) {
  for (ObjectId symbolId : symbolIds) {
    auto* placed = appendToList(sheet.placedSymbols, new SymbolListendefinition);
    placed->objectId = firstId++;
    placed->symbolId = symbolId;
    placed->scale = 1.0f;
  }
}

// The other file: "Anlage 1" (a busbar, a strip, a sheet using "Schütz")
// and "Verteilung" (two sheets using "Schütz" and "Taster"), a catalogue of
// three definitions, no placeholder groups.
Bytes mergeSource() {
  auto source = makeFullProject();
  freeList(source->placeholderGroups);
  Anlagendefinition* first = source->installations;
  CopyFixedText("Hauptschiene", first->busbars->name);
  CopyFixedText("Klemme 1", first->terminalStrips->name);
  addSymbol(*source, kTasterId, "Taster");
  addSymbol(*source, kLampeId, "Lampe");
  Anlagendefinition* second = addInstallation(*source, kVerteilungId);
  CopyFixedText("Verteilung", second->name);
  Blattdefinition* sheet = addSheet(*second, 0x4400000000000010, 0x100);
  CopyFixedText("Einspeisung", sheet->name);
  placeSymbols(*sheet, 0x4600000000000010, {kSchuetzId, kSchuetzId, kTasterId, kSchuetzId});
  Blattdefinition* more = addSheet(*second, 0x4400000000000011, 0x200);
  CopyFixedText("Steuerung", more->name);
  placeSymbols(*more, 0x4600000000000020, {kTasterId});
  return writeProject(source.get());
}

// A tree node and its subtree as indented lines: name, data, ID, icon and
// the flags that are set.
void describe(const TreeElement* node, int depth, Lines& lines) {
  char id[20];
  std::snprintf(id, sizeof id, "%llx", static_cast<unsigned long long>(node->id));
  lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->name() +
                  " data=" + std::to_string(reinterpret_cast<std::uintptr_t>(node->data)) + " id=" + id +
                  " icon=" + std::to_string(node->icon) + (node->open ? " open" : "") + (node->region ? " bold" : "") +
                  (node->exact ? " exact" : ""));
  for (const TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) {
    describe(child, depth + 1, lines);
  }
}

Lines describeBranch(const TreeElement* node) {
  Lines lines;
  if (node != nullptr) describe(node, 0, lines);
  return lines;
}

std::vector<const TreeElement*> roots(const ElementTree& tree) {
  std::vector<const TreeElement*> nodes;
  for (const TreeElement* node = tree.firstRoot(); node != nullptr; node = node->nextSibling) nodes.push_back(node);
  return nodes;
}

std::vector<ObjectId> idsOf(const Symboldefinition* symbol) {
  std::vector<ObjectId> ids;
  for (; symbol != nullptr; symbol = symbol->next) ids.push_back(symbol->objectId);
  return ids;
}

std::vector<std::string> namesOf(const Anlagendefinition* installation) {
  std::vector<std::string> names;
  for (; installation != nullptr; installation = installation->next) names.emplace_back(installation->name);
  return names;
}

class ProjectMergeTest : public WiredEditorTest {
 protected:
  ProjectMergeTest() {
    editor.NewProject();
    // The current catalogue already has "Taster" (under another name).
    editor.NewSymbol(&editor.project->symbols, "Taster alt", false, -1, -1, nullptr)->objectId = kTasterId;
    tree.SetDatenID(tree.GetLastInsert(), kTasterId);
  }
  using WiredEditorTest::file;
  std::string file(const Bytes& bytes) { return file(bytes, "andere.kdr"); }
  // Runs the command on the file with the given marks confirmed.
  void merge(const std::string& path, std::vector<bool> checked) {
    ui.scriptFileDialog(FileDialogResult{path, 1});
    ui.scriptCheckList(std::move(checked));
    editor.Projekthinzufgen1Click();
  }
  std::uint32_t stamp() const { return editor.undoHistory->GetChangeStamp(); }
};

TEST_F(ProjectMergeTest, CheckedInstallationsMoveToTheEndWithTheirBranchesAndMissingSymbols) {
  Projektdefinition& current = *editor.project;
  Blattdefinition* sheetBefore = editor.currentSheet;
  const int tabsBefore = tabs.TabCount();
  const std::uint32_t stampBefore = stamp();
  const std::size_t rootsBefore = roots(tree).size();
  ASSERT_LT(current.keyCounter, 20);  // the other file's counter

  merge(file(mergeSource()), {true, true});

  // The dialogs: the open dialog's filter, then the installations, all checked.
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Kordalas Projekt|*.kdr|Kordal Vorlage|*.kdv");
  EXPECT_EQ(ui.fileDialogs()[0].filterIndex, 1);
  ASSERT_EQ(ui.checkListRequests().size(), 1u);
  EXPECT_EQ(ui.checkListRequests()[0].title, "Auswahl");
  EXPECT_EQ(ui.checkListRequests()[0].heading, "Welche Anlagen sollen hinzugef\xC3\xBCgt werden");
  EXPECT_EQ(ui.checkListRequests()[0].items, (Lines{"Anlage 1", "Verteilung"}));
  EXPECT_EQ(ui.checkListRequests()[0].checked, (std::vector<bool>{true, true}));
  EXPECT_TRUE(ui.messages().empty());

  // Both installations at the end, with all they contain.
  EXPECT_EQ(namesOf(current.installations), (Lines{"Anlage 1", "Anlage 1", "Verteilung"}));
  const Anlagendefinition* moved = current.installations->next;
  EXPECT_EQ(moved->objectId, kAnlageId);
  ASSERT_NE(moved->titleBlock, nullptr);
  EXPECT_EQ(moved->terminalStrips->key, 7);
  EXPECT_EQ(moved->terminalStrips->entries->terminalPointId, 0x4700000000000001u);
  EXPECT_EQ(moved->sheets->placedSymbols->symbolId, kSchuetzId);
  EXPECT_EQ(moved->next->sheetCount, 2);

  // "Schütz" moved to the end of the catalogue; "Taster" stays the current
  // one's; "Lampe" is used by nothing and went with the second project.
  EXPECT_EQ(idsOf(current.symbols), (std::vector<ObjectId>{kTasterId, kSchuetzId}));
  EXPECT_STREQ(current.symbols->name, "Taster alt");
  ASSERT_NE(current.symbols->next->drawing, nullptr);
  EXPECT_EQ(current.symbols->next->drawing->elements.size(), 1u);

  // The tree: two new root branches at the end; the moved definition under
  // "Objektkatalog".
  const std::vector<const TreeElement*> nodes = roots(tree);
  ASSERT_EQ(nodes.size(), rootsBefore + 2);
  EXPECT_EQ(describeBranch(nodes[rootsBefore]),
            (Lines{"Anlage 1 data=0 id=4300000000000001 icon=0 bold exact",
                   "  Sammelschienen data=10 id=4300000000000001 icon=14 bold",
                   "    Hauptschiene data=0 id=4300000000000002 icon=0",
                   "  Klemmleisten data=11 id=4300000000000001 icon=13 bold", "    Klemme 1 data=0 id=7 icon=0",
                   "  Bl\xE4tter data=12 id=4300000000000001 icon=15 open bold",
                   "    Hauptstromkreis data=0 id=4400000000000001 icon=0"}));
  EXPECT_EQ(describeBranch(nodes[rootsBefore + 1]), (Lines{"Verteilung data=0 id=4300000000000010 icon=0 bold exact",
                                                           "  Sammelschienen data=10 id=4300000000000010 icon=14 bold",
                                                           "  Klemmleisten data=11 id=4300000000000010 icon=13 bold",
                                                           "  Bl\xE4tter data=12 id=4300000000000010 icon=15 open bold",
                                                           "    Einspeisung data=0 id=4400000000000010 icon=0",
                                                           "    Steuerung data=0 id=4400000000000011 icon=0"}));
  // Leaves borrow the records' names.
  EXPECT_EQ(nodes[rootsBefore]->name(), moved->name);
  const TreeElement* catalogue = tree.GetZweigByData(branchData(ProjectBranch::Objektkatalog));
  ASSERT_NE(catalogue, nullptr);
  EXPECT_EQ(describeBranch(catalogue->firstChild), (Lines{"Taster alt data=0 id=4100000000000002 icon=0"}));
  ASSERT_NE(catalogue->firstChild->nextSibling, nullptr);
  EXPECT_STREQ(catalogue->firstChild->nextSibling->name(), "Sch\xFCtz");

  // Modified, nothing else of the window touched; new strip keys stay clear
  // of the moved ones.
  EXPECT_NE(stamp(), stampBefore);
  EXPECT_EQ(editor.currentSheet, sheetBefore);
  EXPECT_EQ(tabs.TabCount(), tabsBefore);
  EXPECT_EQ(current.keyCounter, 20);
  EXPECT_EQ(window.statusTexts.back(), "2:Projekt wird bearbeitet");
}

TEST_F(ProjectMergeTest, CancelOrNothingCheckedChangesNothing) {
  const std::string path = file(mergeSource());
  const Bytes before = writeProject(editor.project.get());
  const int nodesBefore = tree.countAll();
  const std::uint32_t stampBefore = stamp();

  struct Case {
    const char* what;
    bool fileChosen;
    std::optional<std::vector<bool>> checked;
  };
  const Case cases[] = {
      {"open dialog cancelled", false, std::nullopt},
      {"choice cancelled", true, std::nullopt},
      {"nothing checked", true, std::vector<bool>{false, false}},
      {"fewer lines answered than shown", true, std::vector<bool>{}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    ui.scriptFileDialog(entry.fileChosen ? std::optional<FileDialogResult>(FileDialogResult{path, 1}) : std::nullopt);
    if (entry.fileChosen) ui.scriptCheckList(entry.checked);
    editor.Projekthinzufgen1Click();
    EXPECT_EQ(writeProject(editor.project.get()), before);
    EXPECT_EQ(tree.countAll(), nodesBefore);
    EXPECT_EQ(stamp(), stampBefore);
  }
  EXPECT_EQ(ui.checkListRequests().size(), 3u);
  EXPECT_TRUE(ui.messages().empty());
}

// The other file's placeholder groups once joined the current project while
// the file was read, so "Abbruch" left them behind. They now come only with
// moved installations.
TEST_F(ProjectMergeTest, PlaceholderGroupsComeOnlyWithTheInstallations) {
  const Bytes other = writeProject(makeFullProject().get());
  ASSERT_EQ(listLength(makeFullProject()->placeholderGroups), 1);
  const std::string path = file(other);
  const Bytes before = writeProject(editor.project.get());
  const int nodesBefore = tree.countAll();
  const int groupsBefore = listLength(editor.project->placeholderGroups);

  for (const auto& checked : {std::optional<std::vector<bool>>(), std::optional(std::vector<bool>{false})}) {
    ui.scriptFileDialog(FileDialogResult{path, 1});
    ui.scriptCheckList(checked);
    editor.Projekthinzufgen1Click();
    EXPECT_EQ(writeProject(editor.project.get()), before);
    EXPECT_EQ(tree.countAll(), nodesBefore);
  }

  merge(path, {true});
  EXPECT_EQ(listLength(editor.project->placeholderGroups), groupsBefore + 1);
  const Platzhaltergruppendefinition* taken = editor.project->placeholderGroups;
  while (taken->next != nullptr) taken = taken->next;
  EXPECT_EQ(std::string(fixedText(taken->name)), std::string(fixedText(makeFullProject()->placeholderGroups->name)));
  const TreeElement* groups = tree.GetZweigByData(branchData(ProjectBranch::Platzhaltergruppen));
  ASSERT_NE(groups, nullptr);
  int groupNodes = 0;
  for (const TreeElement* node = groups->firstChild; node != nullptr; node = node->nextSibling) ++groupNodes;
  EXPECT_EQ(groupNodes, groupsBefore + 1);
}

TEST_F(ProjectMergeTest, UnreadableFileIsReportedByTheReaderAndOffersNoChoice) {
  const Bytes before = writeProject(editor.project.get());
  Bytes damaged = mergeSource();
  damaged.resize(damaged.size() / 2);  // ends inside a chunk
  for (const std::string& path : {file(damaged), std::string("/nonexistent/andere.kdr")}) {
    ui.scriptFileDialog(FileDialogResult{path, 1});
    editor.Projekthinzufgen1Click();
  }
  EXPECT_TRUE(ui.checkListRequests().empty());
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler beim laden der Projekt-Daten");
  EXPECT_EQ(writeProject(editor.project.get()), before);
}

TEST_F(ProjectMergeTest, InstallationsAlreadyPresentAreSkippedAndNamed) {
  const std::string path = file(mergeSource());
  merge(path, {true, false});
  ASSERT_TRUE(ui.messages().empty());
  const std::uint32_t stampAfterFirst = stamp();

  // The same file again: "Anlage 1" is there already, "Verteilung" is new.
  merge(path, {true, true});
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Folgende Anlagen sind bereits im Projekt vorhanden und wurden nicht hinzugef\xC3\xBCgt:\nAnlage 1");
  EXPECT_EQ(ui.messages()[0].caption, "Hinweis!");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(namesOf(editor.project->installations), (Lines{"Anlage 1", "Anlage 1", "Verteilung"}));
  // "Schütz" came with the first merge and is not copied again.
  EXPECT_EQ(idsOf(editor.project->symbols), (std::vector<ObjectId>{kTasterId, kSchuetzId}));
  EXPECT_NE(stamp(), stampAfterFirst);

  // A third time nothing is new: both are named, nothing counts as changed.
  const int nodes = tree.countAll();
  const std::uint32_t stampAfterSecond = stamp();
  merge(path, {true, true});
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[1].text,
            "Folgende Anlagen sind bereits im Projekt vorhanden und wurden nicht hinzugef\xC3\xBCgt:\nAnlage 1\n"
            "Verteilung");
  EXPECT_EQ(listLength(editor.project->installations), 3);
  EXPECT_EQ(tree.countAll(), nodes);
  EXPECT_EQ(stamp(), stampAfterSecond);
}

TEST_F(ProjectMergeTest, DuplicatesInsideTheOtherFileMoveOnce) {
  // A damaged file may hold one installation or one definition twice.
  auto second = std::make_unique<Projektdefinition>();
  for (int copy = 0; copy < 2; ++copy) {
    Anlagendefinition* installation = addInstallation(*second, kVerteilungId);
    placeSymbols(*addSheet(*installation, 0x4400000000000020 + copy, 0x100), 0x4600000000000030 + copy, {kLampeId});
    addSymbol(*second, kLampeId, "Lampe");
  }
  EXPECT_EQ(editor.MergeProject(*second, {true, true}), 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(listLength(second->installations), 1);
  EXPECT_EQ(idsOf(editor.project->symbols), (std::vector<ObjectId>{kTasterId, kLampeId}));
  EXPECT_EQ(listLength(second->symbols), 1);
  editor.FreeProject(&second);
}

// A copy or an earlier save of the open project shares its installations'
// IDs. What stays in the file read (everything on "Abbruch", the installations
// already present on OK) is freed afterwards, and that once released the
// terminals of the open project's strips: the terminal plans went empty and
// the strips were saved without their terminals.
TEST_F(ProjectMergeTest, TheOpenProjectsOwnFileLeavesItsStripsWhole) {
  const std::string path = file(writeProject(makeFullProject().get()), "plan.kdr");
  ASSERT_TRUE(editor.LoadProjectFile(path.c_str(), false, nullptr));
  const Klemmendefinition* strip = editor.project->installations->terminalStrips;
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(listLength(strip->entries), 1);
  const Bytes before = writeProject(editor.project.get());
  for (const auto& checked : {std::optional<std::vector<bool>>(), std::optional(std::vector<bool>{true})}) {
    SCOPED_TRACE(checked ? "OK" : "Abbruch");
    ui.scriptFileDialog(FileDialogResult{path, 1});
    ui.scriptCheckList(checked);
    editor.Projekthinzufgen1Click();
    EXPECT_EQ(strip->entries->freeFlag, 0);
    EXPECT_EQ(writeProject(editor.project.get()), before);
  }
}

}  // namespace
}  // namespace kd::test
