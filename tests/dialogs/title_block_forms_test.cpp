// The title-block dialogs' values without a window: the list "Anlagen" with
// its names for unnamed installations, "Suchen" and what "OK" assigns; the
// title-block settings shown and written back as one undo step with the
// edit sheet's extent and, after the question, its stretched drawing.
#include "dialogs/logic/title_block_forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/stored_record.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// ------------------------------------------------------------ "Neues Schriftfeld"

class NewTitleBlockFormTest : public ::testing::Test {
 protected:
  NewTitleBlockFormTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
  }
  // The project's installations renamed (and added) to `names`.
  void name(const std::vector<std::string>& names) {
    Anlagendefinition* installation = editor.project->installations;
    // The walk reuses the project's own installations first and adds one only when the list runs
    // out. It never removes any, so a second call with fewer names would leave the old tail in
    // place. Cases sharing a project must therefore grow: three names, then eleven.
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (installation == nullptr) installation = editor.NewAnlage(editor.project.get(), 0, false, nullptr, "");
      // Writing is limited to the fixed array, so an overlong name is cut short and still ends in
      // a zero byte.
      std::snprintf(installation->name, sizeof(installation->name), "%s", names[index].c_str());
      installation = installation->next;
    }
  }

  // Declared before the editor and the form, so it is destroyed after both.
  test::ScriptedUiServices ui;
  EditorState editor;
  NewTitleBlockForm form;
};

// The number counts the unnamed installations, not the position: after "A" the next one is still
// Anlage1. Only one digit is used, so the tenth and eleventh unnamed both show an X and share a
// caption.
TEST_F(NewTitleBlockFormTest, ListsUnnamedInstallationsByTheirCountThenWithTheLetterX) {
  struct Case {
    const char* name;
    std::vector<std::string> installations;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {"named, then two unnamed",
       {"A", "", ""},
       {"Gesamtes Projekt", "A", "[Anlage1 ohne Namen]", "[Anlage2 ohne Namen]"}},
      {"eleven unnamed",
       std::vector<std::string>(11, ""),
       {"Gesamtes Projekt", "[Anlage1 ohne Namen]", "[Anlage2 ohne Namen]", "[Anlage3 ohne Namen]",
        "[Anlage4 ohne Namen]", "[Anlage5 ohne Namen]", "[Anlage6 ohne Namen]", "[Anlage7 ohne Namen]",
        "[Anlage8 ohne Namen]", "[Anlage9 ohne Namen]", "[AnlageX ohne Namen]", "[AnlageX ohne Namen]"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    name(each.installations);
    // The form is filled with values other than the defaults, so that the reset by FormShow can be
    // seen.
    form.anlage = 2;
    form.ausDatei = true;
    form.datei = "/alt.kff";
    form.FormShow(editor.TitleBlockTargets());
    EXPECT_EQ(form.captions(), each.captions);
    // Each showing starts with the whole project, the built-in title block
    // and no file.
    EXPECT_EQ(form.anlage, 0);
    EXPECT_FALSE(form.ausDatei);
    EXPECT_FALSE(form.dateiEnabled());
    EXPECT_TRUE(form.datei.empty());
  }
}

TEST_F(NewTitleBlockFormTest, SuchenChoosesAFileAndOkAssignsWhatTheDialogShows) {
  name({"A", "B"});
  // Taken after the naming, because the choices must cover both installations. The same value goes
  // to FormShow and to Assignment, so an index means the same entry in both.
  const EditorState::TitleBlockChoices targets = editor.TitleBlockTargets();
  form.FormShow(targets);

  // A cancelled search changes nothing.
  ui.scriptFileDialog(std::nullopt);
  EXPECT_FALSE(form.Button3Click());
  EXPECT_FALSE(form.ausDatei);
  ui.scriptFileDialog(FileDialogResult{"/daten/fuss.kff", 1});
  EXPECT_TRUE(form.Button3Click());
  // The cancelled dialog counts too, hence two. ASSERT stops the test here, before index 1 is read
  // from a list that may be too short.
  ASSERT_EQ(ui.fileDialogs().size(), 2u);
  EXPECT_EQ(ui.fileDialogs()[1].filter, "Schriftfelddatei|*.kff");
  EXPECT_TRUE(form.ausDatei);
  EXPECT_TRUE(form.dateiEnabled());
  EXPECT_EQ(form.datei, "/daten/fuss.kff");

  struct Case {
    const char* name;
    int anlage;
    bool ausDatei;
    std::string datei;
    Anlagendefinition* installation;
    EditorState::TitleBlockSource source;
    std::string fileName;
  };
  // Entry 0 is the whole project, so anlage 1 is the first installation and 2 is this one. The
  // whole project is expressed as a null installation.
  Anlagendefinition* second = editor.project->installations->next;
  using Source = EditorState::TitleBlockSource;
  const Case cases[] = {
      {"a file for the second installation", 2, true, "/daten/fuss.kff", second, Source::AusDatei, "/daten/fuss.kff"},
      {"no file removes the title block", 1, true, "", editor.project->installations, Source::AusDatei, ""},
      {"built-in: the path is not passed on", 0, false, "/daten/fuss.kff", nullptr, Source::Vorgabeschriftfeld, ""},
      {"no entry chosen is the whole project", -1, false, "", nullptr, Source::Vorgabeschriftfeld, ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    form.anlage = each.anlage;
    form.ausDatei = each.ausDatei;
    form.datei = each.datei;
    const EditorState::TitleBlockAssignment assignment = form.Assignment(targets);
    EXPECT_EQ(assignment.installation, each.installation);
    EXPECT_EQ(assignment.source, each.source);
    EXPECT_EQ(assignment.fileName, each.fileName);
  }
}

// ------------------------------------------------------------ "Schriftfeldeigenschaften"

class TitleBlockSettingsTest : public ::testing::Test {
 protected:
  TitleBlockSettingsTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
    editor.editingProject = editor.AllocProjekt();
    installation = editor.NewAnlage(editor.editingProject.get(), 0, false, nullptr, "");
    // 50 more than the title block's height of 300. The tests expect this margin again after each
    // accepted height.
    installation->paperHeight = 350;
    sheet = editor.NewBlatt(editor.editingProject.get(), installation, false, true, SheetKind::TitleBlockEditing);
    editor.undoHistory->SelectHistory(sheet, false);
    titleBlock.height = 300;
    // Differs from both values the settings can write, 2 for relative and 0 otherwise, so leftover
    // bits would show.
    titleBlock.flags = 7;
    line = add(ElementKind::Linie, 100, 30, 2000, 300);
    text = add(ElementKind::Text, 50, 150, 250, 200);
  }
  // An element inserted before the empty node that ends the sheet's list.
  GraphElement* add(std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    auto* node = new GraphListNode;
    node->element = std::make_unique<GraphElement>();
    node->element->kind = kind;
    node->element->x1 = x1;
    node->element->y1 = y1;
    node->element->x2 = x2;
    node->element->y2 = y2;
    // The sheet must already have its empty end node, since the loop reads through this pointer
    // without a null check.
    GraphListNode* empty = sheet->graphics;
    while (empty->next != nullptr) empty = empty->next;
    node->next = empty;
    node->previous = empty->previous;
    // Without a predecessor the empty node is still the head, as on the first call, and the
    // sheet's list pointer has to move to the new node. Later calls link behind the last real
    // element, giving line, text, empty node.
    if (empty->previous != nullptr) {
      empty->previous->next = node;
    } else {
      sheet->graphics = node;
    }
    empty->previous = node;
    return node->element.get();
  }
  TitleBlockEdit edit() { return {&titleBlock, installation, sheet}; }
  // Every byte the settings may change.
  std::vector<std::uint8_t> snapshot() const {
    // The encoded records are joined in a fixed order, so one comparison shows whether undo or
    // redo restored all four objects.
    std::vector<std::uint8_t> bytes;
    auto append = [&](const auto& array) { bytes.insert(bytes.end(), array.begin(), array.end()); };
    append(encodeStored(titleBlock));
    append(encodeStored(*installation));
    append(encodeStored(*line));
    append(encodeStored(*text));
    return bytes;
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  // The raw pointers refer to objects made in the constructor and own nothing. The title block is
  // the fixture's own and is reached only through the pointer in edit().
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Schriftfelddefinition titleBlock;
  GraphElement* line = nullptr;
  GraphElement* text = nullptr;
};

// Heights are stored in tenths of a millimetre: 155 shows as "15,5", while 300 drops the zero
// decimal and shows as "30". Only the bit of value 2 decides relative, so 3 is relative and 1 is
// not.
TEST_F(TitleBlockSettingsTest, ShowsTheHeightInMillimetresAndTheMeasures) {
  struct Case {
    std::int32_t height;
    std::int32_t flags;
    const char* text;
    bool relative;
  };
  for (const Case& each : {Case{300, 2, "30", true}, Case{155, 0, "15,5", false}, Case{5, 1, "0,5", false},
                           Case{0, 3, "0", true}, Case{-25, 0, "-2,5", false}}) {
    titleBlock.height = each.height;
    titleBlock.flags = each.flags;
    const TitleBlockSettings settings = FillTitleBlockSettings(titleBlock);
    EXPECT_EQ(settings.height, each.text) << each.height;
    EXPECT_EQ(settings.relative, each.relative) << each.flags;
  }
}

TEST_F(TitleBlockSettingsTest, NewHeightWithYesStretchesTheDrawingInOneUndoStep) {
  const std::vector<std::uint8_t> before = snapshot();
  // The answer has to be queued before the call that asks the question.
  ui.scriptAnswer(IDYES);
  EXPECT_TRUE(ApplyTitleBlockSettings(*editor.undoHistory, edit(), {true, "60"}));
  ASSERT_EQ(ui.messages().size(), 1u);
  // The escapes are the UTF-8 bytes of the two umlauts. Each is followed by a letter that is no
  // hex digit, which ends the escape.
  EXPECT_EQ(ui.messages()[0].text, "Sollen die Zeichenobjekte an die ge\xC3\xA4nderte H\xC3\xB6he angepasst werden?");
  EXPECT_EQ(ui.messages()[0].caption, "Anpassen?");
  EXPECT_EQ(ui.messages()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
  // The whole flag value is replaced.
  EXPECT_EQ(titleBlock.flags, 2);
  EXPECT_EQ(titleBlock.height, 600);
  EXPECT_EQ(installation->paperHeight, 650);
  // Heights go from 300 to 600, so y values double (30 to 60, 300 to 600) and x values stay.
  EXPECT_EQ((std::vector<std::int32_t>{line->x1, line->y1, line->x2, line->y2}),
            (std::vector<std::int32_t>{100, 60, 2000, 600}));
  EXPECT_EQ((std::vector<std::int32_t>{text->x1, text->y1}), (std::vector<std::int32_t>{50, 300}));
  const std::vector<std::uint8_t> after = snapshot();

  // A single Undo must bring back title block, installation and both elements together.
  editor.undoHistory->Undo();
  EXPECT_EQ(snapshot(), before);
  editor.undoHistory->Redo();
  EXPECT_EQ(snapshot(), after);
}

TEST_F(TitleBlockSettingsTest, QuestionOnlyForAChangeBetweenHeightsOtherThanZero) {
  struct Case {
    const char* name;
    std::int32_t oldHeight;
    TitleBlockSettings settings;
    int answer;  // 0: no question
    std::int32_t height;
    std::int32_t extent;
    std::int32_t flags;
    bool changed;
  };
  // The extent is the new height plus 50, not the old extent shifted: from height 0 to 200 it
  // becomes 250, although it started at 350. Text that is no number counts as 0, and "12.34"
  // becomes 123.
  const Case cases[] = {
      {"No keeps the drawing", 300, {false, "45"}, IDNO, 450, 500, 0, true},
      {"Cancel changes nothing at all", 300, {false, "45"}, IDCANCEL, 300, 350, 7, false},
      {"one decimal, point or comma", 300, {false, "12.34"}, IDNO, 123, 173, 0, true},
      {"from 0: no question", 0, {true, "20"}, 0, 200, 250, 2, true},
      {"to 0: no question", 300, {false, "abc"}, 0, 0, 50, 0, true},
      {"same height: only the measures", 300, {true, "30,0"}, 0, 300, 350, 2, true},
      {"nothing different", 300, {true, "30"}, 0, 300, 350, 2, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The cases share one fixture and none is undone, so each sets its starting values again.
    titleBlock.height = each.oldHeight;
    // With flags 2 and height 300, the settings {true, "30"} match what is stored, so no step is
    // made. The std::string makes this compare characters instead of addresses.
    titleBlock.flags = each.name == std::string("nothing different") ? 2 : 7;
    installation->paperHeight = 350;
    line->y1 = 30;
    // Messages and undo steps add up over the cases, so each case checks only the increase.
    const std::size_t asked = ui.messages().size();
    const std::uint32_t step = editor.undoHistory->currentStep();
    // Queued only where a question is expected. An answer left over would be taken by a later
    // case, and the final check for unused answers would catch one that stays.
    if (each.answer != 0) ui.scriptAnswer(each.answer);
    EXPECT_EQ(ApplyTitleBlockSettings(*editor.undoHistory, edit(), each.settings), each.changed);
    EXPECT_EQ(editor.undoHistory->currentStep(), step + (each.changed ? 1u : 0u));
    EXPECT_EQ(ui.messages().size(), asked + (each.answer != 0 ? 1u : 0u));
    EXPECT_EQ(titleBlock.height, each.height);
    EXPECT_EQ(installation->paperHeight, each.extent);
    EXPECT_EQ(titleBlock.flags, each.flags);
    // No case answers Yes, so the drawing must stay as it was even where the height changes.
    EXPECT_EQ(line->y1, 30);
  }
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

}  // namespace
}  // namespace kd
