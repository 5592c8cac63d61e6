// Saving to files: the temporary file, backups, write-protected targets and
// backups, the messages and the effects on the undo history and the recent
// files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/project_writer.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "project_writer_support.h"
#include "support/named_pipe.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The check is non-fatal, so a failed read is reported with its path and the caller still gets a
// string to compare. A later mismatch against the golden text may then be only a consequence of
// that first failure.
std::string readText(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(readWholeFile(path, bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

// The ASSERT macros return from this helper only, not from the calling test. A failed write is
// recorded as a failure, yet the test body runs on without the file it wanted.
void writeText(const std::string& path, const std::string& text) {
  FileHandle file;
  ASSERT_TRUE(file.create(path));
  ASSERT_EQ(file.write(text.data(), text.size()), static_cast<long long>(text.size()));
}

// Every test gets its own empty folder, a full project, backups switched on and a history already
// marked modified. That last mark matters: without it, a check that a save cleared the modified
// state would prove nothing.
class ProjectSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/kd_save_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = std::string(pattern) + "/";
    m_state.project = makeFullProject();
    m_state.settings.block.makeBackup = 1;
    m_undo.MarkModified();
  }
  // Deleting a file needs write permission on its folder, not on the file, so the files that tests
  // set to 0444 are removed here as well.
  void TearDown() override { fs::remove_all(m_folder); }

  std::string path(const std::string& name) const { return m_folder + name; }
  // Lists bare names of the top level only and does not descend into subfolders. Comparing the
  // whole set, rather than looking for single files, is what exposes a leftover temporary file or
  // an unexpected backup.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.insert(entry.path().filename().string());
    return names;
  }
  std::string golden() const { return readText(std::string(KORDALA_FIXTURES) + "/project_writer_golden.kdr"); }
  // Demands exactly one message in m_ui, so a test can use it only while m_ui has received a
  // single message. Tests that provoke further failures create another ScriptedUiServices and look
  // for the next message there.
  void expectFailure(const std::string& text) {
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages().back().text, text);
    EXPECT_EQ(m_ui.messages().back().caption, "Achtung Fehler!");
    EXPECT_EQ(m_ui.messages().back().flags, MB_OK | MB_ICONWARNING);
    // A failed save leaves the project modified and the recent files alone.
    EXPECT_TRUE(m_undo.IsModified(nullptr));
    // Both an empty list and an empty first entry count as "nothing recorded"; the size test comes
    // first so that index 0 is never read from an empty list.
    EXPECT_TRUE(m_state.settings.recentFiles.empty() || m_state.settings.recentFiles[0].empty());
  }

  // The added 0.25 moves the clock past the bare date value. The change date test compares with
  // encodeDate alone, so it also shows that this fraction is dropped before the date is stored.
  FakeClock m_clock{*encodeDate(2026, 12, 14) + 0.25};
  // Members are built in declaration order: the clock must exist before the object that refers to
  // it, and m_state before the m_undo reference taken from it.
  ScopedClock m_scopedClock{m_clock};
  ScriptedUiServices m_ui;
  EditorState m_state;
  // Bound once at construction, so it stays valid only while m_state keeps the same undo history
  // object.
  TUndo& m_undo = *m_state.undoHistory;
  std::string m_folder;
};

TEST_F(ProjectSave, NewTargetGetsTheExactFileAndTheSaveTakesEffect) {
  ASSERT_TRUE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  // Backups are on, but there was no earlier file to keep, so a single name is expected: no ".bak"
  // and no temporary file.
  EXPECT_EQ(files(), std::set<std::string>{"plan.kdr"});
  EXPECT_EQ(readText(path("plan.kdr")), golden());
  EXPECT_TRUE(m_ui.messages().empty());
  EXPECT_FALSE(m_undo.IsModified(nullptr));
  EXPECT_EQ(m_state.settings.recentFiles[0], path("plan.kdr"));
}

// One save over an existing target holding "old". A null backupAfter means that no separate backup
// file may exist afterwards.
struct BackupRow {
  const char* name;
  const char* target;
  bool backupsOn;
  const char* staleBackup;  // an existing backup file, or null
  const char* backupName;
  const char* backupAfter;  // the backup's content after the save
};

class ProjectSaveBackup : public ProjectSave, public ::testing::WithParamInterface<BackupRow> {};

TEST_P(ProjectSaveBackup, KeepsThePreviousFileAsTheOptionSays) {
  const BackupRow& row = GetParam();
  m_state.settings.block.makeBackup = row.backupsOn ? 1 : 0;
  writeText(path(row.target), "old");
  if (row.staleBackup != nullptr) writeText(path(row.backupName), row.staleBackup);
  ASSERT_TRUE(m_state.SaveProjectFile(path(row.target).c_str()));
  EXPECT_EQ(readText(path(row.target)), golden());
  // Starts with the target alone and gains the backup only if the row expects one. For
  // OffMakesNone the set stays {"plan.kdr"}, so a stray "plan.bak" fails the comparison below.
  std::set<std::string> expected{row.target};
  if (row.backupAfter != nullptr) {
    expected.insert(row.backupName);
    EXPECT_EQ(readText(path(row.backupName)), row.backupAfter);
  }
  EXPECT_EQ(files(), expected);
}

TEST_F(ProjectSave, ReplacedFileKeepsItsPermissions) {
  writeText(path("plan.kdr"), "old");
  // chmod is not filtered by the umask, so the old file has exactly this mode. The new bytes
  // arrive by way of a temporary file, whose own mode would show up here if the old one were not
  // carried over.
  ASSERT_EQ(chmod(path("plan.kdr").c_str(), 0640), 0);
  ASSERT_TRUE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  struct stat info {};
  ASSERT_EQ(stat(path("plan.kdr").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(readText(path("plan.kdr")), golden());
}

// The rows pin down the naming: ".kdr" and ".kdv" are replaced by ".bak", a name without extension
// gets it appended, and the longer ".data" is kept, giving "plan.data.bak". In the last row target
// and backup name coincide, so the old bytes are not kept and only the new file remains.
const BackupRow kBackupRows[] = {
    {"OnMakesBak", "plan.kdr", true, nullptr, "plan.bak", "old"},
    {"OnReplacesOldBak", "plan.kdr", true, "stale", "plan.bak", "old"},
    {"OffLeavesBakAlone", "plan.kdr", false, "stale", "plan.bak", "stale"},
    {"OffMakesNone", "plan.kdr", false, nullptr, "plan.bak", nullptr},
    {"NoExtension", "plan", true, nullptr, "plan.bak", "old"},
    {"LongExtension", "plan.data", true, nullptr, "plan.data.bak", "old"},
    {"TemplateFile", "plan.kdv", true, nullptr, "plan.bak", "old"},
    {"BakTargetIsNotItsOwnBackup", "plan.bak", true, nullptr, "plan.bak", nullptr},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ProjectSaveBackup, ::testing::ValuesIn(kBackupRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Saving through a symbolic link once renamed the new file over the link:
// the link became a plain file, the file it pointed to kept the old bytes,
// and the ".bak" lay beside the link. The link now stays a link, the file it
// names (also through a chain of links, also when it does not exist yet)
// gets the new bytes, and the backup sits beside that file.
TEST_F(ProjectSave, SavingThroughALinkWritesTheFileItPointsTo) {
  fs::create_directory(path("real"));
  writeText(path("real/plan.kdr"), "old");
  // A relative link target is resolved from the folder that holds the link. The next link uses an
  // absolute path, so the chain plan.kdr, inner.kdr, real/plan.kdr covers both kinds.
  fs::create_symlink("real/plan.kdr", path("inner.kdr"));
  fs::create_symlink(path("inner.kdr"), path("plan.kdr"));
  fs::create_symlink("real/new.kdr", path("dangling.kdr"));

  ASSERT_TRUE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  EXPECT_TRUE(fs::is_symlink(path("plan.kdr")));
  EXPECT_TRUE(fs::is_symlink(path("inner.kdr")));
  EXPECT_EQ(readText(path("real/plan.kdr")), golden());
  EXPECT_EQ(readText(path("real/plan.bak")), "old");
  ASSERT_TRUE(m_state.SaveProjectFile(path("dangling.kdr").c_str()));
  EXPECT_TRUE(fs::is_symlink(path("dangling.kdr")));
  EXPECT_EQ(readText(path("real/new.kdr")), golden());
  // No "plan.bak" may appear beside the links. The subfolder is listed separately because files()
  // does not look inside it; "new.bak" is absent there since new.kdr had no earlier content.
  EXPECT_EQ(files(), (std::set<std::string>{"real", "plan.kdr", "inner.kdr", "dangling.kdr"}));
  std::set<std::string> real;
  for (const auto& entry : fs::directory_iterator(path("real"))) real.insert(entry.path().filename().string());
  EXPECT_EQ(real, (std::set<std::string>{"plan.kdr", "plan.bak", "new.kdr"}));
  EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(ProjectSave, WriteProtectedTargetIsNotTouched) {
  writeText(path("plan.kdr"), "old");
  // A rename needs write permission on the folder only and would replace a 0444 file without
  // complaint. The refusal therefore has to come from a check of the target itself.
  ASSERT_EQ(chmod(path("plan.kdr").c_str(), 0444), 0);
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  expectFailure("Die Datei kann nicht überschrieben werden!\n(Schreibschutz oder keine Rechte)\nDatei: " +
                path("plan.kdr") + "\nGrund: Keine Berechtigung");
  EXPECT_EQ(files(), std::set<std::string>{"plan.kdr"});
  EXPECT_EQ(readText(path("plan.kdr")), "old");
}

TEST_F(ProjectSave, WriteProtectedBackupAsksWhetherToGoOnWithout) {
  writeText(path("plan.kdr"), "old");
  writeText(path("plan.bak"), "stale");
  ASSERT_EQ(chmod(path("plan.bak").c_str(), 0444), 0);

  // Answering no yields two messages: the question, then the notice that nothing was saved. Both
  // files stay as they were, which lets the second half repeat the save with the other answer.
  m_ui.scriptAnswer(IDNO);
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  ASSERT_EQ(m_ui.messages().size(), 2u);
  EXPECT_EQ(m_ui.messages()[0].text,
            "Die jetzige Backupdatei kann nicht gelöscht werden!\nSoll ohne ein Backup fortgesetzt werden?");
  EXPECT_EQ(m_ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(m_ui.messages()[0].flags, MB_YESNOCANCEL);
  EXPECT_EQ(m_ui.messages()[1].text,
            "Die alte Backup-Datei kann nicht gelöscht werden,\n das Projekt wurde NICHT gespeichert!\nDatei: " +
                path("plan.bak") + "\nGrund: Keine Berechtigung");
  EXPECT_EQ(readText(path("plan.kdr")), "old");
  EXPECT_TRUE(m_undo.IsModified(nullptr));

  m_ui.scriptAnswer(IDYES);
  EXPECT_TRUE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  EXPECT_EQ(readText(path("plan.kdr")), golden());
  // Going on without a backup leaves the protected file as it is, so it still holds "stale" and
  // not the "old" that was just replaced.
  EXPECT_EQ(readText(path("plan.bak")), "stale");
  EXPECT_EQ(files(), (std::set<std::string>{"plan.kdr", "plan.bak"}));
}

// A folder that bears the backup's name is no old backup: an empty one was
// deleted to make room for the ".bak", a full one gave a bare error number.
TEST_F(ProjectSave, AFolderNamedLikeTheBackupIsNeverDeleted) {
  writeText(path("plan.kdr"), "old");
  fs::create_directory(path("plan.bak"));
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  // A single message means that the question about going on without a backup, asked for a
  // write-protected backup file, is not asked for a folder.
  ASSERT_EQ(m_ui.messages().size(), 1u);
  EXPECT_EQ(m_ui.messages()[0].text,
            "Die alte Backup-Datei kann nicht gelöscht werden,\n das Projekt wurde NICHT gespeichert!\nDatei: " +
                path("plan.bak") + "\nGrund: Ist ein Verzeichnis");
  EXPECT_TRUE(fs::is_directory(path("plan.bak")));
  EXPECT_EQ(readText(path("plan.kdr")), "old");
}

// A named pipe (or a device) at the target, also one reached through a
// link: the rename put a plain file in its place, and the backup's second
// name kept the pipe under ".bak". Such a target is refused.
TEST_F(ProjectSave, ATargetThatIsNoRegularFileIsRefused) {
  const test::NamedPipe pipe(path("rohr.kdr"));
  ASSERT_TRUE(pipe.made());
  fs::create_symlink("rohr.kdr", path("zum_rohr.kdr"));
  // The text names the pipe's own path even when the save goes through zum_rohr.kdr, because the
  // link is resolved before the target is judged.
  const std::string refusal =
      "Die Datei kann nicht überschrieben werden!\n(Schreibschutz oder keine Rechte)\nDatei: " + path("rohr.kdr") +
      "\nGrund: Kein solches Gerät";
  EXPECT_FALSE(m_state.SaveProjectFile(path("rohr.kdr").c_str()));
  // Called before the loop, while m_ui holds just one message. Inside the loop the messages pile
  // up, so only the last one is compared.
  expectFailure(refusal);
  for (const char* name : {"rohr.kdr", "zum_rohr.kdr"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(m_state.SaveProjectFile(path(name).c_str()));
    ASSERT_FALSE(m_ui.messages().empty());
    EXPECT_EQ(m_ui.messages().back().text, refusal);
    struct stat info {};
    // lstat does not follow links, so this proves that the entry itself is still a pipe.
    ASSERT_EQ(::lstat(path("rohr.kdr").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(files(), (std::set<std::string>{"rohr.kdr", "zum_rohr.kdr"}));
  }
}

TEST_F(ProjectSave, FailuresBeforeTheRenameLeaveNothingBehind) {
  EXPECT_FALSE(m_state.SaveProjectFile(""));
  expectFailure("Es wurde kein Dateiname angegeben");

  // Takes the messages from here on, so the count starts again at zero; the same is done for the
  // third failure below.
  ScriptedUiServices ui;
  EXPECT_FALSE(m_state.SaveProjectFile(path("missing/plan.kdr").c_str()));
  ASSERT_EQ(ui.messages().size(), 1u);
  // The message once named neither the file nor why it could not be made.
  EXPECT_EQ(ui.messages()[0].text, "Die Datei konnte nicht angelegt werden\nDatei: " + path("missing/plan.kdr") +
                                       "\nGrund: Datei oder Verzeichnis nicht gefunden");

  ScriptedUiServices noProject;
  writeText(path("plan.kdr"), "old");
  // With no project there is nothing to write, and the existing file must survive the attempt with
  // its old bytes.
  m_state.project.reset();
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  ASSERT_EQ(noProject.messages().size(), 1u);
  EXPECT_EQ(noProject.messages()[0].text, "Programmfehler oder nicht genug Speicher");
  EXPECT_EQ(files(), std::set<std::string>{"plan.kdr"});
  EXPECT_EQ(readText(path("plan.kdr")), "old");
  EXPECT_TRUE(m_undo.IsModified(nullptr));
}

TEST_F(ProjectSave, FailedRenameKeepsTheCompleteTemporaryFile) {
  // A folder in the target's place cannot be replaced by a file.
  fs::create_directory(path("plan.kdr"));
  // With backups on, the save would already stop at the backup step, as the end of this test
  // shows. Switching them off lets it get as far as the rename.
  m_state.settings.block.makeBackup = 0;
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  std::set<std::string> names = files();
  ASSERT_EQ(names.size(), 2u);
  names.erase("plan.kdr");
  const std::string tempName = *names.begin();
  // 16 characters plus the four of ".kdr" make 20. The message gives this bare name without its
  // folder, while the target appears with its full path.
  EXPECT_EQ(tempName.size(), 20u);
  EXPECT_EQ(tempName.substr(16), ".kdr");
  expectFailure("Die Temporäre Datendatei:\n" + tempName +
                "\nkann nicht in den gewollten Dateinamen geändert werden!\nDatei: " + path("plan.kdr") +
                "\nGrund: Ist ein Verzeichnis");
  // The temporary file is kept on purpose in this case: it holds the complete project, so the work
  // is not lost although the target could not be replaced.
  EXPECT_EQ(readText(path(tempName)), golden());
  EXPECT_TRUE(fs::is_directory(path("plan.kdr")));

  // With backups on, the folder cannot be given the backup name either.
  ScriptedUiServices ui;
  m_state.settings.block.makeBackup = 1;
  EXPECT_FALSE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  ASSERT_EQ(ui.messages().size(), 1u);
  // Only the beginning is compared, which leaves the system's reason for the failure open.
  EXPECT_TRUE(ui.messages()[0].text.starts_with(
      "Es konnte keine Backup-Datei angelegt werden,\n das Projekt wurde NICHT gespeichert!\nDatei: " +
      path("plan.bak") + "\nGrund: "));
  EXPECT_TRUE(fs::is_directory(path("plan.kdr")));
}

TEST_F(ProjectSave, ChangedSheetsGetTodayAsTheirChangeDate) {
  Blattdefinition* sheet = m_state.project->installations->sheets;
  // The sheet's own history is selected before it is marked modified. The mark made in SetUp does
  // not change any date in the output, as the other tests still match the golden file after it.
  m_undo.SelectHistory(sheet, false);
  m_undo.SetDocumentModified(true);
  ASSERT_TRUE(m_state.SaveProjectFile(path("plan.kdr").c_str()));
  EXPECT_EQ(sheet->changedDate, *encodeDate(2026, 12, 14));
  EXPECT_NE(readText(path("plan.kdr")), golden());
}

// Stands in for the editor window and notes each request for a file name, with its template flag,
// without saving anything.
class SaveAsRecorder : public EditorWindowObserver {
 public:
  int SaveProjectAs(bool asTemplate) override {
    calls.push_back(asTemplate);
    return 2;
  }
  std::vector<bool> calls;
};

TEST_F(ProjectSave, SpeichernSavesToTheCurrentPathOrAsksForOne) {
  SaveAsRecorder window;
  m_state.window = &window;
  // No project path is set yet, so the command must turn to the window and ask for an ordinary
  // project, not a template.
  m_state.SpeichernExecute();
  EXPECT_EQ(window.calls, std::vector<bool>{false});
  EXPECT_TRUE(files().empty());

  m_state.projectPath = path("plan.kdr");
  m_state.SpeichernExecute();
  // Still one call: with a path set, the second command saved directly without asking the window.
  EXPECT_EQ(window.calls.size(), 1u);
  EXPECT_EQ(readText(path("plan.kdr")), golden());
  // The recorder is local and is destroyed before the fixture's m_state, so the pointer is cleared
  // while both still exist.
  m_state.window = nullptr;
}

}  // namespace
}  // namespace kd::test
