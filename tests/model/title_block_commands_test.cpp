// The title-block commands: reading and writing title-block files with their
// messages, assigning the built-in, a file's or no title block to the project
// or an installation (refused while a tab edits it), saving the current one,
// choosing one to edit, and starting a new symbol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "model/editor_state.h"
#include "model/title_block_file.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records which objects the editor asks to edit instead of opening anything. The pointers are not
// owned, so tests may compare them after the object is gone but must not follow them then.
class EditingWindow : public RecordingWindow {
 public:
  void EditSchriftfeld(Schriftfelddefinition* titleBlock) override { edited.push_back(titleBlock); }
  void EditSymbol(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* startedFrom) override {
    symbolEdits.push_back({symbol, origin, startedFrom});
  }
  struct SymbolEdit {
    Symboldefinition* symbol;
    std::uint8_t origin;
    SymbolListendefinition* startedFrom;
  };
  // A request without a title block is kept as a null entry, so it differs from no request at all.
  std::vector<Schriftfelddefinition*> edited;
  std::vector<SymbolEdit> symbolEdits;
};

// A small title block: height 80, one line, the text "%Name".
std::unique_ptr<Schriftfelddefinition> smallTitleBlock() {
  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  titleBlock->height = 80;
  titleBlock->elements.emplace_back();
  titleBlock->elements.back().kind = ElementKind::Linie;
  titleBlock->elements.back().x2 = 10000;
  // The length 6 takes in the literal's terminating NUL after the five characters of "%Name", so
  // the text block holds a terminated string.
  const std::string text("%Name", 6);
  titleBlock->textBlock.assign(text.begin(), text.end());
  return titleBlock;
}

Bytes readFile(const std::string& path) {
  Bytes bytes;
  // The result of the read is dropped, so a failed read shows up only in the caller's comparison
  // of the bytes.
  readWholeFile(path, bytes);
  return bytes;
}

// Gives each test a fresh temporary folder and an editor wired to recording doubles, with a
// project of two installations. The project starts with a title block of its own and the
// installations with none, which the fallback tests build on.
class TitleBlockCommandsTest : public ::testing::Test {
 protected:
  TitleBlockCommandsTest() {
    // This has to be a writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kd_titleblock_XXXXXX";
    m_folder = ::mkdtemp(pattern);
    editor.Tab = &tabs;
    editor.window = &window;
    // Must be set before NewProject, which acts on it: with 1 the project gets a title block
    // without a file, with 2 it reads the file named in the settings.
    editor.settings.block.titleBlockSource = 1;
    editor.NewProject();
    // Both installations belong to the project made here. A test that calls NewProject again must
    // not go on using these pointers.
    first = editor.project->installations;
    second = editor.NewAnlage(editor.project.get(), 0, false, nullptr, "Pumpen");
  }
  ~TitleBlockCommandsTest() override { std::filesystem::remove_all(m_folder); }

  std::string path(const std::string& name) const { return m_folder + "/" + name; }
  // Writes the bytes and returns the full path, so a case table can create its files while it is
  // being built.
  std::string file(const Bytes& bytes, const std::string& name) {
    EXPECT_TRUE(writeFileThroughTemp(path(name), bytes.data(), bytes.size(), 0644));
    return path(name);
  }
  std::string smallFile() { return file(encodeTitleBlockFile(*smallTitleBlock()), "klein.kff"); }
  // Comparing this value before and after a command is how the tests tell whether the project was
  // marked modified.
  std::uint32_t stamp() const { return editor.undoHistory->GetChangeStamp(); }
  // An editing tab on a title block (or, with null, on a symbol).
  void openEditingTab(Schriftfelddefinition* titleBlock) {
    // The tab refers to the title block without owning it; the block stays with its project or
    // installation. This pointer is what an assignment is checked against.
    auto view = std::make_unique<Ansichtsdefinition>();
    view->editing = std::make_unique<Bearbeitungsdefinition>();
    view->editing->titleBlock = titleBlock;
    tabs.InsertTab(-1, "Bearbeiten", std::move(view));
  }

  // The answer to a file dialog has to be scripted before the command that opens it. Messages pile
  // up over a test, so loops note the count first and then look at the last one.
  ScriptedUiServices ui;
  RecordingTabs tabs;
  EditingWindow window;
  // Declared after the tabs and the window because it holds plain pointers to them: members are
  // destroyed in reverse order, so the editor goes first.
  EditorState editor;
  Anlagendefinition* first = nullptr;
  Anlagendefinition* second = nullptr;

 private:
  std::string m_folder;
};

// ------------------------------------------------------------ reading and writing

TEST_F(TitleBlockCommandsTest, NewProjectReadsTheTitleBlockFileOfTheSettings) {
  // The fixture has already made a project with source 1, so both settings are changed and a
  // second project is made. Height 80 then shows that the file was read, as the built-in title
  // block is 150 high.
  editor.settings.string(SettingsString::TitleBlockFile) = smallFile();
  editor.settings.block.titleBlockSource = 2;
  editor.NewProject();
  ASSERT_NE(editor.project->titleBlock, nullptr);
  EXPECT_EQ(editor.project->titleBlock->height, 80);
  EXPECT_EQ(editor.project->titleBlock->elementCount(), 1u);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TitleBlockCommandsTest, FailedLoadsShowTheirMessageAndLeaveTheSlotEmpty) {
  struct Case {
    const char* name;
    std::string path;
    std::string text;
    const char* caption;
  };
  // The literals are split after \xB6 because a hex escape takes in as many hex digits as follow,
  // and the next letter, f, is one. The last case claims 5 elements, which need 400 bytes, and
  // supplies 3.
  const Case cases[] = {
      {"missing file", path("fehlt.kff"),
       "Die Datei konnte nicht ge\xC3\xB6"
       "ffnet werden\nDatei: " +
           path("fehlt.kff") + "\nGrund: Datei oder Verzeichnis nicht gefunden",
       "Fehler beim \xC3\xB6"
       "ffnen der Schriftfelddatei"},
      {"other format", file({'K', 'D', '1', '6'}, "projekt.kff"), "Datenformat der Datei ist nicht korrekt",
       "Achtung Fehler!"},
      {"version 03", file({'F', 'u', 's', 's', '0', '3', 11, 11}, "neu.kff"), "Falsche Version der Datendatei",
       "Achtung Fehler!"},
      {"elements cut short",
       file(
           {'F', 'u', 's', 's', '0', '2', 'c', 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3},
           "kaputt.kff"),
       "Fehler beim laden der Schriftfeld-Daten", "Achtung Fehler!"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // The slot is filled anew in each round, so finding it null afterwards shows that the failed
    // load emptied it. AssignTitleBlock differs here: it keeps the old block when a file cannot be
    // loaded.
    editor.CreateDefaultTitleBlock(&first->titleBlock);
    const std::size_t shown = ui.messages().size();
    EXPECT_FALSE(editor.LoadTitleBlockFile(entry.path.c_str(), &first->titleBlock));
    EXPECT_EQ(first->titleBlock, nullptr);
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().back().text, entry.text);
    EXPECT_EQ(ui.messages().back().caption, entry.caption);
    EXPECT_EQ(ui.messages().back().flags, MB_OK | MB_ICONWARNING);
  }
}

TEST_F(TitleBlockCommandsTest, NullArgumentsChangeNothing) {
  const std::string name = smallFile();
  Schriftfelddefinition* before = editor.project->titleBlock.get();
  EXPECT_FALSE(editor.LoadTitleBlockFile(nullptr, &editor.project->titleBlock));
  // The file exists and is valid, so the refusal can come only from the null slot.
  EXPECT_FALSE(editor.LoadTitleBlockFile(name.c_str(), nullptr));
  // The same address shows that the refused calls neither freed nor replaced the project's title
  // block.
  EXPECT_EQ(editor.project->titleBlock.get(), before);
  EXPECT_FALSE(editor.SaveTitleBlockFile(nullptr, &editor.project->titleBlock));
  EXPECT_FALSE(editor.SaveTitleBlockFile(path("a.kff").c_str(), nullptr));
  EXPECT_FALSE(editor.SaveTitleBlockFile(path("b.kff").c_str(), &first->titleBlock));  // has none
  EXPECT_FALSE(fileExists(path("a.kff")));
  EXPECT_FALSE(fileExists(path("b.kff")));
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TitleBlockCommandsTest, SavedFileReadsBackAndReplacesAnOlderFile) {
  // The target already holds three other bytes, so the save has to replace a file rather than
  // create one.
  const std::string target = file({'a', 'l', 't'}, "schrift.kff");
  ASSERT_TRUE(editor.SaveTitleBlockFile(target.c_str(), &editor.project->titleBlock));
  EXPECT_EQ(readFile(target), encodeTitleBlockFile(*editor.project->titleBlock));
  // Loading into another slot makes the comparison cover what was read from the file, not the
  // object that was saved.
  ASSERT_TRUE(editor.LoadTitleBlockFile(target.c_str(), &second->titleBlock));
  EXPECT_EQ(encodeTitleBlockFile(*second->titleBlock), readFile(target));
  // Nothing is left behind beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), 1);
}

TEST_F(TitleBlockCommandsTest, FileLargerThanOneReadIsReadWhole) {
  std::unique_ptr<Schriftfelddefinition> large = smallTitleBlock();
  // Starts at 1 because the small title block already brings one element, which gives 1000 in all.
  // Each added element carries its index in x1, so a block of data lost or repeated between two
  // reads would show.
  for (int index = 1; index < 1000; ++index) {
    large->elements.emplace_back();
    large->elements.back().x1 = index;
  }
  const Bytes bytes = encodeTitleBlockFile(*large);
  // The file comes to 24 + 4 + 1000 * 80 + 4 + 6 = 80038 bytes, above the 65536 of 64 KiB.
  ASSERT_GT(bytes.size(), 64u * 1024u);
  const std::string name = file(bytes, "gross.kff");
  ASSERT_TRUE(editor.LoadTitleBlockFile(name.c_str(), &first->titleBlock));
  ASSERT_EQ(first->titleBlock->elementCount(), 1000u);
  EXPECT_EQ(first->titleBlock->elements[999].x1, 999);
  EXPECT_EQ(encodeTitleBlockFile(*first->titleBlock), bytes);
}

TEST_F(TitleBlockCommandsTest, SaveCommandTakesTheInstallationsOwnTitleBlockElseTheProjects) {
  ui.scriptFileDialog(FileDialogResult{path("projekt.kff"), 1});
  // The first installation has no title block of its own, so the project's is the one saved.
  editor.currentInstallation = first;
  editor.Schriftfeldspeichern1Click();
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "kff");
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Schriftfelddatei|*.kff");
  EXPECT_EQ(readFile(path("projekt.kff")), encodeTitleBlockFile(*editor.project->titleBlock));

  second->titleBlock = smallTitleBlock();
  editor.currentInstallation = second;
  ui.scriptFileDialog(FileDialogResult{path("pumpen.kff"), 1});
  editor.Schriftfeldspeichern1Click();
  EXPECT_EQ(readFile(path("pumpen.kff")), encodeTitleBlockFile(*second->titleBlock));

  ui.scriptFileDialog(std::nullopt);  // cancelled
  editor.Schriftfeldspeichern1Click();
  // Now neither the project nor the current installation has a title block, so there is nothing to
  // write even though a file name is chosen.
  editor.FreeSchriftfeld(&editor.project->titleBlock);
  editor.currentInstallation = first;
  ui.scriptFileDialog(FileDialogResult{path("keins.kff"), 1});
  editor.Schriftfeldspeichern1Click();  // no title block: the dialog still shows
  // Two saves, one cancelled dialog and the one without a title block: the dialog is opened before
  // it is known whether there is anything to save.
  EXPECT_EQ(ui.fileDialogs().size(), 4u);
  EXPECT_FALSE(fileExists(path("keins.kff")));
}

// Regression: a title block that could not be written was passed over in
// silence. The message names the file; nothing else changes.
TEST_F(TitleBlockCommandsTest, FailedSaveTellsTheUserAndNamesTheFile) {
  const std::string locked = path("gesperrt");
  std::filesystem::create_directory(locked);
  // Read and search permission stay, so the folder can be entered and listed, but no file can be
  // created in it.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // A plain file used as a folder in the path fails for the super-user as well, so this case runs
  // under any account.
  const std::string notAFolder = file({'x'}, "datei");
  struct Case {
    const char* name;
    std::string target;
    bool needsPermissions;  // the super-user writes into any folder
    const char* reason;
  };
  const Case cases[] = {
      {"folder without write permission", locked + "/schrift.kff", true, "Keine Berechtigung"},
      {"folder that is a file", notAFolder + "/schrift.kff", false, "Ist kein Verzeichnis"},
  };
  const Bytes before = encodeTitleBlockFile(*editor.project->titleBlock);
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    if (entry.needsPermissions && ::geteuid() == 0) continue;
    const std::uint32_t stampBefore = stamp();
    const std::size_t shown = ui.messages().size();
    ui.scriptFileDialog(FileDialogResult{entry.target, 1});
    editor.Schriftfeldspeichern1Click();
    ASSERT_EQ(ui.messages().size(), shown + 1);
    const std::string& text = ui.messages().back().text;
    EXPECT_EQ(text,
              "Das Schriftfeld konnte nicht gespeichert werden\nDatei: " + entry.target + "\nGrund: " + entry.reason);
    EXPECT_EQ(ui.messages().back().caption, "Fehler");
    EXPECT_EQ(ui.messages().back().flags, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(fileExists(entry.target));
    // Saving must not count as a change to the project, even when it fails.
    EXPECT_EQ(stamp(), stampBefore);
    EXPECT_EQ(encodeTitleBlockFile(*editor.project->titleBlock), before);
  }
  // Write permission has to be back before the fixture clears its folder, because an entry left in
  // here could not be deleted without it.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 0);
}

// ------------------------------------------------------------ assigning

TEST_F(TitleBlockCommandsTest, AssignDialogListsTheProjectAndEveryInstallation) {
  std::vector<std::string> names;
  // Entry 0 is the project and carries a null installation; the same null selects the project in
  // an assignment. The installations follow in project order, so "Pumpen" is entry 2.
  editor.Schriftfeld1Click([&](const EditorState::TitleBlockChoices& choices) {
    for (const auto& entry : choices.entries) names.push_back(entry.name);
    EXPECT_EQ(choices.entries[0].installation, nullptr);
    EXPECT_EQ(choices.entries[2].installation, second);
    // An empty optional means the dialog was not confirmed: nothing is assigned and the window is
    // not repainted.
    return std::optional<EditorState::TitleBlockAssignment>();  // not confirmed
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Gesamtes Projekt", first->name, "Pumpen"}));
  EXPECT_EQ(window.repaints, 0);
  EXPECT_EQ(second->titleBlock, nullptr);
}

TEST_F(TitleBlockCommandsTest, AssignsBuiltInFileOrNoTitleBlockAndMarksTheProjectModified) {
  using Source = EditorState::TitleBlockSource;
  const std::string name = smallFile();
  // Runs the whole command with a dialog that confirms at once, so the message, the change stamp
  // and the repaint are covered together with the assignment.
  auto assign = [&](Anlagendefinition* installation, Source source, std::string fileName) {
    editor.Schriftfeld1Click([&](const EditorState::TitleBlockChoices&) {
      return std::optional(EditorState::TitleBlockAssignment{installation, source, fileName});
    });
  };
  // Taken as a base because setting up the project may already have caused repaints.
  const int repaints = window.repaints;
  std::uint32_t before = stamp();
  assign(second, Source::AusDatei, name);
  ASSERT_NE(second->titleBlock, nullptr);
  EXPECT_EQ(second->titleBlock->height, 80);
  EXPECT_NE(stamp(), before);

  before = stamp();
  assign(nullptr, Source::AusDatei, name);
  EXPECT_EQ(editor.project->titleBlock->height, 80);
  assign(nullptr, Source::Vorgabeschriftfeld, "");
  // Height 150 in place of the file's 80 shows that the built-in block replaced the one assigned
  // just before.
  EXPECT_EQ(editor.project->titleBlock->height, 150);
  EXPECT_EQ(editor.project->titleBlock->elementCount(), 46u);

  // "Aus Datei" without a name: the installation falls back to the project's.
  assign(second, Source::AusDatei, "");
  // An empty file name is no failure: the slot is emptied and no message appears.
  EXPECT_EQ(second->titleBlock, nullptr);
  EXPECT_NE(stamp(), before);
  // One repaint for each of the four assignments, including the one that removes the title block.
  EXPECT_EQ(window.repaints, repaints + 4);
  EXPECT_TRUE(ui.messages().empty());
}

// Regression: a failed load freed the target's title block first and
// marked the project modified, so a file of another kind cost a sheet its
// title block. The old block stays, untouched, and the project unmodified.
TEST_F(TitleBlockCommandsTest, FailedFileAssignmentKeepsTheOldTitleBlock) {
  struct Case {
    const char* name;
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {"missing file", path("fehlt.kff"),
       "Die Datei konnte nicht ge\xC3\xB6"
       "ffnet werden\nDatei: " +
           path("fehlt.kff") + "\nGrund: Datei oder Verzeichnis nicht gefunden"},
      {"file of another kind", file({'K', 'D', '1', '6', 0, 0, 0, 0}, "projekt.kdr"),
       "Datenformat der Datei ist nicht korrekt"},
      {"damaged file",
       file({'F', 'u', 's', 's', '0', '2', 'c', 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, "kaputt.kff"),
       "Fehler beim laden der Schriftfeld-Daten"},
  };
  // The project already has a title block; with this one both targets have something to lose when
  // the load fails.
  second->titleBlock = smallTitleBlock();
  for (const Case& entry : cases) {
    // The cast gives both list entries the same type; a bare nullptr beside an Anlagendefinition
    // pointer would leave the list's type undeducible.
    for (Anlagendefinition* installation : {static_cast<Anlagendefinition*>(nullptr), second}) {
      SCOPED_TRACE(std::string(entry.name) + (installation == nullptr ? " (project)" : " (installation)"));
      std::unique_ptr<Schriftfelddefinition>& slot =
          installation == nullptr ? editor.project->titleBlock : installation->titleBlock;
      Schriftfelddefinition* old = slot.get();
      // The address shows that the block was not replaced, the bytes that its content was not
      // altered. Both are needed to prove it untouched.
      const Bytes bytes = encodeTitleBlockFile(*old);
      const std::uint32_t before = stamp();
      const std::size_t shown = ui.messages().size();
      const int repaints = window.repaints;
      editor.Schriftfeld1Click([&](const EditorState::TitleBlockChoices&) {
        return std::optional(
            EditorState::TitleBlockAssignment{installation, EditorState::TitleBlockSource::AusDatei, entry.path});
      });
      EXPECT_EQ(slot.get(), old);
      EXPECT_EQ(encodeTitleBlockFile(*slot), bytes);
      EXPECT_EQ(stamp(), before);
      ASSERT_EQ(ui.messages().size(), shown + 1);
      EXPECT_EQ(ui.messages().back().text, entry.text);
      // The command repaints once even when the assignment failed.
      EXPECT_EQ(window.repaints, repaints + 1);
      // Called directly, the assignment reports the failure through its result. It also shows the
      // message again, which is why the count is taken anew in each round.
      EXPECT_FALSE(editor.AssignTitleBlock({installation, EditorState::TitleBlockSource::AusDatei, entry.path}));
      EXPECT_EQ(slot.get(), old);
    }
  }
}

TEST_F(TitleBlockCommandsTest, TitleBlockBeingEditedIsNotReplaced) {
  second->titleBlock = smallTitleBlock();
  Schriftfelddefinition* edited = second->titleBlock.get();
  openEditingTab(edited);
  const std::uint32_t before = stamp();
  // The built-in block needs no file, so the only thing that can refuse it is the editing tab. The
  // test is on the edited title block itself: an open tab does not block the assignment to the
  // project below.
  EXPECT_FALSE(editor.AssignTitleBlock({second, EditorState::TitleBlockSource::Vorgabeschriftfeld, ""}));
  EXPECT_EQ(second->titleBlock.get(), edited);
  EXPECT_EQ(stamp(), before);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Das Schriftfeld wird gerade bearbeitet und kann deshalb nicht ge\xC3\xA4ndert werden");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONWARNING);
  // The project's title block is not the edited one.
  EXPECT_TRUE(editor.AssignTitleBlock({nullptr, EditorState::TitleBlockSource::AusDatei, ""}));
  EXPECT_EQ(editor.project->titleBlock, nullptr);
}

TEST_F(TitleBlockCommandsTest, InstallationWithoutTitleBlockIsAssignedWhileASymbolIsEdited) {
  // The tab's title block and the installation's slot are both null here. Comparing the two
  // pointers alone would find them equal and refuse the assignment, so null must not count as a
  // block being edited.
  openEditingTab(nullptr);  // a symbol editing tab: no title block
  EXPECT_TRUE(editor.AssignTitleBlock({first, EditorState::TitleBlockSource::Vorgabeschriftfeld, ""}));
  ASSERT_NE(first->titleBlock, nullptr);
  EXPECT_EQ(first->titleBlock->elementCount(), 46u);
  EXPECT_TRUE(ui.messages().empty());
}

// ------------------------------------------------------------ editing

TEST_F(TitleBlockCommandsTest, OnlyTheProjectsTitleBlockIsEditedWithoutAQuestion) {
  int asked = 0;
  Schriftfelddefinition* own = editor.project->titleBlock.get();
  // The comma expression counts the call and then returns 0 as the chosen entry, so asked stays 0
  // only if the question is never put.
  editor.Schriftfeldbearbeiten1Click([&](const EditorState::TitleBlockChoices&) { return ++asked, 0; });
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(window.edited, std::vector<Schriftfelddefinition*>{own});

  // Nothing to edit: no question, and the edit is asked for none (it says so).
  editor.FreeSchriftfeld(&editor.project->titleBlock);
  editor.Schriftfeldbearbeiten1Click([&](const EditorState::TitleBlockChoices&) { return ++asked, 0; });
  EXPECT_EQ(asked, 0);
  // The first pointer dangles since the title block was freed; it is compared by address and not
  // followed.
  EXPECT_EQ(window.edited, (std::vector<Schriftfelddefinition*>{own, nullptr}));
}

TEST_F(TitleBlockCommandsTest, ChoiceListsTheProjectAndInstallationsWithTheirOwn) {
  second->titleBlock = smallTitleBlock();
  // The current installation decides the preselection: "Pumpen" is entry 1 of the list, after the
  // project.
  editor.currentInstallation = second;
  EditorState::TitleBlockChoices shown;
  editor.Schriftfeldbearbeiten1Click([&](const EditorState::TitleBlockChoices& choices) {
    // Copied because the choices are handed to the callback by reference and are examined after
    // the command has returned.
    shown = choices;
    return choices.preselected;
  });
  ASSERT_EQ(shown.entries.size(), 2u);  // the first installation has none of its own
  EXPECT_EQ(shown.entries[0].name, "Projekt");
  EXPECT_EQ(shown.entries[1].name, "Pumpen");
  EXPECT_EQ(shown.preselected, 1);
  EXPECT_TRUE(shown.listEnabled);
  EXPECT_EQ(window.edited, std::vector<Schriftfelddefinition*>{second->titleBlock.get()});

  // A negative index means cancelled, so the list of edit requests stays at the one made above.
  editor.Schriftfeldbearbeiten1Click([](const EditorState::TitleBlockChoices&) { return -1; });  // cancelled
  EXPECT_EQ(window.edited.size(), 1u);
}

TEST_F(TitleBlockCommandsTest, LoneInstallationTitleBlockIsShownInADisabledList) {
  editor.FreeSchriftfeld(&editor.project->titleBlock);
  second->titleBlock = smallTitleBlock();
  // The current installation has no title block and so is not in the list; the preselection falls
  // back to entry 0.
  editor.currentInstallation = first;
  EditorState::TitleBlockChoices shown;
  editor.Schriftfeldbearbeiten1Click([&](const EditorState::TitleBlockChoices& choices) {
    shown = choices;
    // The index counts the listed entries. Without a project title block, 0 stands for the second
    // installation, not the project. The question is put although there is one entry, unlike when
    // the project's block is the only one.
    return 0;
  });
  ASSERT_EQ(shown.entries.size(), 1u);
  EXPECT_EQ(shown.preselected, 0);
  EXPECT_FALSE(shown.listEnabled);
  EXPECT_EQ(window.edited, std::vector<Schriftfelddefinition*>{second->titleBlock.get()});
}

TEST_F(TitleBlockCommandsTest, NewSymbolOpensAnEmptySymbolForEditing) {
  editor.NeuesObjekt1Click();
  ASSERT_EQ(window.symbolEdits.size(), 1u);
  // The command hands over no symbol and no list it was started from; creating the empty symbol is
  // left to the window.
  EXPECT_EQ(window.symbolEdits[0].symbol, nullptr);
  EXPECT_EQ(window.symbolEdits[0].origin, 1);
  EXPECT_EQ(window.symbolEdits[0].startedFrom, nullptr);
}

}  // namespace
}  // namespace kd::test
