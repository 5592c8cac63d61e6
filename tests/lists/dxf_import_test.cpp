// The DXF import command: the target box of the sheet, the fitting and
// conversion of the entities into graphic elements, selection and the one
// undo step, the dialog and the error message.
#include "lists/dxf_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dxf_test_files.h"
#include "lists/dxf_reader.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "platform/core/clock.h"
#include "support/failing_paths.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

// Stands in for the main window behind the editor's observer interface and records what the editor
// reports, so that tests can ask for the button states after an import. A command's numeric value
// serves as the index into the array, which has room for the values 0 to 7.
class CommandWindow : public EditorWindowObserver {
 public:
  void SetCommandEnabled(EditorCommand command, bool enabled) override {
    enabledCommands[static_cast<int>(command)] = enabled;
  }
  void RequestRepaint() override { ++repaints; }
  bool enabled(EditorCommand command) const { return enabledCommands[static_cast<int>(command)]; }
  // Starts with false throughout, so a command the editor has not reported reads the same as one
  // it has disabled.
  bool enabledCommands[8]{};
  int repaints = 0;
};

// Gives each test a new project with one known sheet geometry and scripted dialogs. Member order
// matters: members are destroyed in reverse, so the editor, which holds a pointer to the window,
// goes before the window does.
class DxfImportTest : public ::testing::Test {
 protected:
  // The project must exist before the two pointers are taken, since they point at objects that
  // belong to the editor. The window is attached after NewProject, so what it records starts from
  // there.
  DxfImportTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
    editor.window = &window;
    installation = editor.currentInstallation;
    sheet = editor.currentSheet;
    // A4: 2100 x 2970, margins top 100, bottom 150, left 200, right 50,
    // current-path strip 60, no title block.
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    installation->marginTop = 100;
    installation->marginBottom = 150;
    installation->marginLeft = 200;
    installation->marginRight = 50;
    installation->currentPathCount = 0;
    installation->currentPathHeight = 60;
    editor.project->titleBlock.reset();
    // Without the Portrait bit the sheet counts as landscape, which is what the tests assume
    // unless they set the bit.
    sheet->flags = 0;
  }

  // Collects the placed elements in list order and passes over nodes that carry no element. The
  // pointers refer to the sheet's own nodes, so they have to be fetched again after an undo or
  // redo.
  std::vector<GraphListNode*> elements() const {
    std::vector<GraphListNode*> nodes;
    for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) nodes.push_back(node);
    }
    return nodes;
  }

  FakeClock clock{46000.75};
  // Has to be declared after the clock, because it is initialised with it.
  ScopedClock scopedClock{clock};
  ScriptedUiServices ui;
  CommandWindow window;
  EditorState editor;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

// Landscape turns the paper: the long side of 2970 becomes the width, top and bottom margins come
// off the width, left and right off the height. The last 200 in each size is an inset of 100 on
// both sides. This gives a box of 2520 x 1650 whose lower left corner is at (200, 1950).
TEST_F(DxfImportTest, TargetBoxFollowsOrientationMarginsPathStripAndTitleBlock) {
  DxfTargetBox box = DxfTargetBoxOf(editor);  // landscape
  EXPECT_EQ(box.width, 2970 - 100 - 150 - 200);
  EXPECT_EQ(box.height, 2100 - 200 - 50 - 200);
  EXPECT_EQ(box.x0, 100 + 100);
  EXPECT_EQ(box.y0, 2100 - 50 - 100);

  sheet->flags = SheetFlag::Portrait;
  installation->currentPathCount = 8;
  // A count of -1 on the sheet defers to the installation's 8, so the strip's 60 comes off the
  // height. The box is then 1650 x 2310 and its top lies at 2570 - 2310 = 260, which is margin 100
  // plus strip 60 plus inset 100.
  sheet->currentPathCount = -1;
  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  titleBlock->height = 150;
  editor.project->titleBlock = std::move(titleBlock);
  box = DxfTargetBoxOf(editor);
  EXPECT_EQ(box.width, 2100 - 200 - 50 - 200);
  EXPECT_EQ(box.height, 2970 - 100 - 150 - 60 - 150 - 200);
  EXPECT_EQ(box.x0, 200 + 100);
  EXPECT_EQ(box.y0, 2970 - 150 - 150 - 100);

  // The installation's own title block wins over the project's; a sheet
  // without current paths keeps the strip.
  installation->titleBlock = std::make_unique<Schriftfelddefinition>();
  installation->titleBlock->height = 40;
  sheet->currentPathCount = 0;
  box = DxfTargetBoxOf(editor);
  EXPECT_EQ(box.height, 2970 - 100 - 150 - 40 - 200);

  // Without an installation there are no margins or paper sizes to compute from, and a fixed box
  // comes back.
  editor.currentInstallation = nullptr;
  box = DxfTargetBoxOf(editor);
  EXPECT_EQ(box.x0, 100);
  EXPECT_EQ(box.y0, 100);
  EXPECT_EQ(box.width, 2000);
  EXPECT_EQ(box.height, 1500);
}

TEST_F(DxfImportTest, FitsConvertsAndSelectsTheElements) {
  // 200 x 100 drawing units into a 1000 x 1000 box: scale 5 from x.
  TempDxfFile file(dxfEntities({{0, "LINE"},
                                {10, "0"},
                                {20, "0"},
                                {11, "200"},
                                {21, "100"},
                                {0, "CIRCLE"},
                                {10, "100"},
                                {20, "50"},
                                {40, "10"},
                                {0, "TEXT"},
                                {10, "20"},
                                {20, "30"},
                                {1, "Motor M1"}}));
  ui.scriptFileDialog(FileDialogResult{file.path(), 1});
  // With zero margins just the inset of 100 on each side remains: 1250 - 200 = 1050 wide, 1500 -
  // 200 = 1300 high, and the lower edge at 1500 - 100 = 1400.
  installation->paperHeight = 1250;
  installation->paperWidth = 1500;
  installation->marginTop = installation->marginBottom = 0;
  installation->marginLeft = installation->marginRight = 0;
  // A pen other than 0 is needed here: the imported line must get the entity's pen 0, and the 7
  // must be back afterwards.
  editor.drawing.penKey = 7;
  DXFImport1Click(editor);  // landscape: box x0 100, y0 1400, width 1050, height 1300

  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "AutoCAD|*.dxf");
  EXPECT_TRUE(ui.messages().empty());
  const std::vector<GraphListNode*> nodes = elements();
  ASSERT_EQ(nodes.size(), 3u);
  // The smaller ratio applies to both axes so that the drawing keeps its proportions: 1050 / 200 =
  // 5.25 against 1300 / 100 = 13.
  const float scale = 1050.0f / 200.0f;
  const GraphElement& line = *nodes[0]->element;
  EXPECT_EQ(line.kind, ElementKind::Linie);
  EXPECT_EQ(line.x1, 100);
  EXPECT_EQ(line.y1, 1400);
  EXPECT_EQ(line.x2, 100 + static_cast<int>(200 * scale));
  // The drawing's y grows upwards and the sheet's downwards, so the scaled y is subtracted from
  // the lower edge: 1400 - 525 = 875.
  EXPECT_EQ(line.y2, static_cast<int>(1400 - 100 * scale));
  EXPECT_EQ(line.penKey, 0);
  EXPECT_EQ(editor.drawing.penKey, 7);  // the user's pen stays chosen
  const GraphElement& ellipse = *nodes[1]->element;
  EXPECT_EQ(ellipse.kind, ElementKind::Ellipse);
  // The circle's box runs from 90 to 110 in x. Coordinates are cut to whole numbers, not rounded:
  // 572.5 becomes 572 and 677.5 becomes 677.
  EXPECT_EQ(ellipse.x1, static_cast<int>(100 + 90 * scale));
  EXPECT_EQ(ellipse.x2, static_cast<int>(100 + 110 * scale));
  const GraphElement& text = *nodes[2]->element;
  EXPECT_EQ(text.kind, ElementKind::Text);
  EXPECT_STREQ(text.ownText.get(), "Motor M1");
  // A text without a height group gets height 3, and its box is 1.3 times as high, hence 30 + 3.9
  // = 33.9. The corners come out as y 1242 and 1222. The width is box height times character count
  // times 0.7: 20 * 8 * 0.7 = 112, so x runs from 205 to 317.
  const int x1 = static_cast<int>(100 + 20 * scale);
  const int y1 = static_cast<int>(1400 - 30 * scale);
  const int y2 = static_cast<int>(1400 - 33.9 * scale);
  // The element keeps its box with the top edge first.
  EXPECT_EQ(text.x1, x1);
  EXPECT_EQ(text.y1, y2);
  EXPECT_EQ(text.y2, y1);
  EXPECT_EQ(text.x2, static_cast<int>(x1 + (y1 - y2) * 8 * 0.7));

  for (GraphListNode* node : nodes) EXPECT_EQ(node->selected, 1);
  EXPECT_EQ(editor.selection.graphics, 3);
  EXPECT_TRUE(window.enabled(EditorCommand::Kopieren));
  EXPECT_TRUE(window.enabled(EditorCommand::Cut));
  EXPECT_TRUE(window.enabled(EditorCommand::Delete));
  EXPECT_TRUE(window.enabled(EditorCommand::Group));
  EXPECT_FALSE(window.enabled(EditorCommand::UnGroup));
  EXPECT_GE(window.repaints, 1);
}

TEST_F(DxfImportTest, ImportTwiceSelectsTheSecondCopyAndUndoesItAsOneStep) {
  TempDxfFile file(dxfEntities({{0, "LINE"},
                                {10, "0"},
                                {20, "0"},
                                {11, "10"},
                                {21, "10"},
                                {0, "LINE"},
                                {10, "10"},
                                {20, "10"},
                                {11, "20"},
                                {21, "0"}}));
  ImportDxfFile(editor, file.path());
  ImportDxfFile(editor, file.path());
  std::vector<GraphListNode*> nodes = elements();
  ASSERT_EQ(nodes.size(), 4u);
  // New elements go to the end of the list, so the first two nodes are those of the first import.
  // They must lose their selection, or a following move or delete would take both copies.
  EXPECT_EQ(nodes[0]->selected, 0);
  EXPECT_EQ(nodes[1]->selected, 0);
  EXPECT_EQ(nodes[2]->selected, 1);
  EXPECT_EQ(nodes[3]->selected, 1);
  EXPECT_EQ(editor.selection.graphics, 2);
  // Same size and place: the copies lie on each other.
  EXPECT_EQ(nodes[0]->element->x2, nodes[2]->element->x2);
  EXPECT_EQ(nodes[1]->element->y1, nodes[3]->element->y1);

  // One undo removes both lines of the second import. A step for each element would leave three
  // nodes here.
  editor.Undo();
  nodes = elements();
  ASSERT_EQ(nodes.size(), 2u);
  editor.Redo();
  EXPECT_EQ(elements().size(), 4u);
  // After the redo two steps are on the undo side again: four elements, then two, then none.
  editor.Undo();
  editor.Undo();
  EXPECT_TRUE(elements().empty());
}

TEST_F(DxfImportTest, DamagedFileReportsTheErrorAndKeepsWhatWasRead) {
  TempDxfFile file(
      dxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "10"}}));  // no EOF
  ImportDxfFile(editor, file.path());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler beim importieren der DXF Datei");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler!");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONWARNING);
  // The error does not discard the result: the LINE was complete before the file ended, so it is
  // placed in addition to the message.
  EXPECT_EQ(elements().size(), 1u);
}

// Regression: a file that could not be opened or read gave the message of a
// damaged drawing, naming neither the file nor the reason. Both are named;
// nothing is placed.
TEST_F(DxfImportTest, UnreadableFileIsNamedWithTheSystemsReason) {
  const test::ScratchFolder folder("kd-dxf");
  for (const test::FailingPath& failing : test::unreadablePaths(folder.path(), "zeichnung.dxf")) {
    SCOPED_TRACE(failing.name);
    // A new service for each path takes over from the fixture's, so the message count starts at
    // zero in each round.
    test::ScriptedUiServices scripted;
    scripted.scriptFileDialog(FileDialogResult{failing.path, 1});
    DXFImport1Click(editor);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text,
              "Fehler beim importieren der DXF Datei\nDatei: " + failing.path + "\nGrund: " + failing.reason);
    EXPECT_EQ(scripted.messages()[0].caption, "Fehler!");
    EXPECT_TRUE(elements().empty());
  }
}

TEST_F(DxfImportTest, CancelledDialogOrNoSheetDoesNothing) {
  ui.scriptFileDialog(std::nullopt);
  DXFImport1Click(editor);
  EXPECT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_TRUE(elements().empty());

  // The sheet is checked before the dialog opens. No second answer is scripted, and the dialog
  // count has to stay at one.
  editor.currentSheet = nullptr;
  DXFImport1Click(editor);
  EXPECT_EQ(ui.fileDialogs().size(), 1u);  // no second dialog
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DxfImportTest, DegenerateAndHostileDrawingsPlaceBoundedElements) {
  // Everything at one point: scale 1, all at the box's corner.
  TempDxfFile point(dxfEntities({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "0"}}));
  ImportDxfFile(editor, point.path());
  // A circle of radius 0 has extents of width and height 0, so dividing the box size by them would
  // give no usable scale.
  ASSERT_EQ(elements().size(), 1u);
  const DxfTargetBox box = DxfTargetBoxOf(editor);
  EXPECT_EQ(elements()[0]->element->x1, box.x0);
  EXPECT_EQ(elements()[0]->element->y1, box.y0);

  // A text a hundred-digit height tall saturates instead of overflowing.
  TempDxfFile tall(dxfEntities({{0, "TEXT"},
                                {10, "0"},
                                {20, "0"},
                                {40, std::string(99, '9')},
                                {1, "T"},
                                {0, "LINE"},
                                {10, "0"},
                                {20, "0"},
                                {11, "1"},
                                {21, "1"}}));
  ImportDxfFile(editor, tall.path());
  // The circle from the first import plus the new text and line: the huge height costs neither
  // entity.
  EXPECT_EQ(elements().size(), 3u);
  EXPECT_TRUE(ui.messages().empty());
}

// Texts standing on the drawing's top and right edges keep their boxes inside the target box, not over the path
// strip above it or the frame beside it: a tall drawing (its height sets the scale) with a text on top, a wide
// one with a text at its right end.
TEST_F(DxfImportTest, TextsAtTheEdgesStayInsideTheBox) {
  // Both texts reach past the lines. In the first, the text's top is 50 + 1.3 * 5 = 56.5; scaled
  // for the line alone, 1650 / 50 = 33, it would rise 1864 in a box 1650 high. In the second,
  // eight characters are 6.5 * 8 * 0.7 = 36.4 wide, so the text ends at 131.4 while the line ends
  // at 100.
  const std::vector<DxfGroups> drawings = {{{0, "LINE"},
                                            {10, "0"},
                                            {20, "0"},
                                            {11, "20"},
                                            {21, "50"},
                                            {0, "TEXT"},
                                            {10, "0"},
                                            {20, "50"},
                                            {40, "5"},
                                            {1, "Hallo"}},
                                           {{0, "LINE"},
                                            {10, "0"},
                                            {20, "0"},
                                            {11, "100"},
                                            {21, "10"},
                                            {0, "TEXT"},
                                            {10, "95"},
                                            {20, "0"},
                                            {40, "5"},
                                            {1, "Motor M1"}}};
  for (const DxfGroups& drawing : drawings) {
    const std::vector<GraphListNode*> before = elements();
    TempDxfFile file(dxfEntities(drawing));
    ImportDxfFile(editor, file.path());
    const DxfTargetBox box = DxfTargetBoxOf(editor);
    ASSERT_EQ(elements().size(), before.size() + 2);
    for (const GraphListNode* placed : elements()) {
      // The editor keeps the elements of the previous round, so nodes known from before the import
      // are left out by their address.
      if (std::find(before.begin(), before.end(), placed) != before.end()) continue;
      const GraphElement& element = *placed->element;
      for (std::int32_t x : {element.x1, element.x2}) {
        EXPECT_GE(x, box.x0);
        EXPECT_LE(x, box.x0 + box.width + 1);  // rounded to tenths of a millimetre
      }
      // The drawing's y axis points up: its lowest point lies at y0, the top at y0 - height.
      for (std::int32_t y : {element.y1, element.y2}) {
        EXPECT_LE(y, box.y0);
        EXPECT_GE(y, box.y0 - box.height - 1);
      }
    }
  }
}

// The drawing's minimum is subtracted before scaling, so 1000000 lands on x 200 and 1000010 on 200
// + 2520 = 2720. The extents have height 0, so the width alone has to set the scale.
TEST_F(DxfImportTest, DrawingFarFromTheOriginFillsTheBox) {
  TempDxfFile file(dxfEntities({{0, "LINE"}, {10, "1000000"}, {20, "-500"}, {11, "1000010"}, {21, "-500"}}));
  ImportDxfFile(editor, file.path());
  const DxfTargetBox box = DxfTargetBoxOf(editor);
  ASSERT_EQ(elements().size(), 1u);
  const GraphElement& line = *elements()[0]->element;
  EXPECT_EQ(std::min(line.x1, line.x2), box.x0);
  EXPECT_EQ(std::max(line.x1, line.x2), box.x0 + box.width);
  EXPECT_EQ(line.y1, box.y0);
}

TEST_F(DxfImportTest, ImportsTheFixtureDrawingIntoTheBox) {
  ImportDxfFile(editor, std::string(KORDALA_FIXTURES) + "/dxf_switch_cabinet.dxf");
  const DxfTargetBox box = DxfTargetBoxOf(editor);
  const std::vector<GraphListNode*> nodes = elements();
  ASSERT_EQ(nodes.size(), 6u);
  std::vector<int> kinds;
  for (GraphListNode* node : nodes) {
    kinds.push_back(node->element->kind);
    EXPECT_GE(node->element->x1, box.x0);
    EXPECT_LE(node->element->x1, box.x0 + box.width);
    EXPECT_LE(node->element->y1, box.y0);
    EXPECT_GE(node->element->y1, box.y0 - box.height);
  }
  // The comparison covers the order too, so elements placed in another sequence than expected fail
  // here.
  EXPECT_EQ(kinds, (std::vector<int>{1, 1, 5, 6, 4, 2}));
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd::test
