// Opening project files that are damaged or not readable at all: every kind
// of damage reaches the error list and leaves the project bound to no file,
// and a file that cannot be read changes nothing of the open project.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chunk_test_format.h"
#include "model/chunk_reader.h"
#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/load_error_report.h"
#include "model/project_reader.h"
#include "model/project_writer.h"
#include "project_writer_support.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the chunks of a written file lie: each tag, each payload, each END.
struct FileMap {
  std::vector<std::size_t> tags;
  std::vector<std::pair<std::size_t, std::size_t>> payloads;  // offset, size
  std::vector<std::size_t> ends;
};

FileMap mapChunks(const Bytes& file) {
  FileMap map;
  std::size_t offset = 4;  // after "KD16"
  while (offset + 4 <= file.size()) {
    if (Bytes(file.begin() + offset, file.begin() + offset + 4) == kEnd) {
      map.ends.push_back(offset);
      offset += 4;
      continue;
    }
    const std::size_t length = file[offset + 4] | file[offset + 5] << 8;
    EXPECT_LT(length, kMaxPiecePayload) << "no split chunks expected";
    map.tags.push_back(offset);
    map.payloads.emplace_back(offset + 8, length);
    offset += 8 + length + 4;
  }
  EXPECT_EQ(offset, file.size());
  return map;
}

struct DamagedFile {
  std::string name;
  Bytes bytes;
};

// Damage a reader once passed over in silence: a file cut after any END
// still looked whole, a damaged tag lead byte or END letter dropped the
// chunks behind it without a word.
std::vector<DamagedFile> damagedFiles(const Bytes& file) {
  const FileMap map = mapChunks(file);
  std::vector<DamagedFile> rows;
  for (std::size_t index = 0; index + 1 < map.ends.size(); ++index) {
    rows.push_back({"CutAfterEnd" + std::to_string(index), Bytes(file.begin(), file.begin() + map.ends[index] + 4)});
  }
  for (std::size_t index = 0; index < map.payloads.size(); ++index) {
    const auto [offset, size] = map.payloads[index];
    rows.push_back({"CutInPayload" + std::to_string(index), Bytes(file.begin(), file.begin() + offset + size / 2)});
  }
  for (std::size_t index = 0; index < map.tags.size(); ++index) {
    Bytes bytes = file;
    bytes[map.tags[index]] ^= 0xFF;
    rows.push_back({"TagLeadByte" + std::to_string(index), bytes});
  }
  for (std::size_t index = 0; index < map.ends.size(); ++index) {
    Bytes bytes = file;
    bytes[map.ends[index] + 2] ^= 0x01;  // "END" becomes "EOD"
    rows.push_back({"EndLetter" + std::to_string(index), bytes});
  }
  return rows;
}

class ProjectLoadTest : public WiredEditorTest {
 protected:
  bool load(const std::string& path) { return editor.LoadProjectFile(path.c_str(), false, nullptr); }
};

// Read into a second project, straight from memory: the rows are many.
struct StreamRead {
  ProjectReadResult result;
  std::vector<std::string> lines;
};

StreamRead readStream(EditorState& editor, const Bytes& file) {
  const Bytes stream(file.begin() + 4, file.end());
  MemoryChunkInput input(stream);
  std::unique_ptr<Projektdefinition> second;
  ProjectReadTarget target;
  target.slot = &second;
  LoadErrorReport report;
  StreamRead read;
  read.result = readProjectChunks(editor, input, target, report);
  read.lines = report.lines().lines();
  editor.FreeProject(&second);
  return read;
}

TEST_F(ProjectLoadTest, EveryKindOfDamageIsReportedAndNeverALoadThatLooksClean) {
  editor.NewProject();
  const Bytes sound = writeProject(makeFullProject().get());
  const StreamRead whole = readStream(editor, sound);
  ASSERT_TRUE(whole.result.streamComplete);
  ASSERT_FALSE(whole.result.damaged);
  ASSERT_TRUE(whole.lines.empty());
  const std::vector<DamagedFile> rows = damagedFiles(sound);
  ASSERT_GT(rows.size(), 100u);
  for (const DamagedFile& row : rows) {
    SCOPED_TRACE(row.name);
    const StreamRead read = readStream(editor, row.bytes);
    EXPECT_FALSE(read.lines.empty());
    EXPECT_FALSE(read.result.streamComplete && !read.result.damaged);
  }
}

TEST_F(ProjectLoadTest, DamagedLoadShowsItsLinesAndSpeichernAsksForAName) {
  Bytes bytes = writeProject(makeFullProject().get());
  const FileMap map = mapChunks(bytes);
  bytes[map.payloads[3].first] ^= 0x10;  // a checksum fault: the chunk's subtree is skipped
  const std::string path = file(bytes, "plan.kdr");
  ASSERT_TRUE(load(path));  // read to the end: damaged, not failed
  EXPECT_TRUE(ui.messages().empty());
  ASSERT_FALSE(window.loadErrors.empty());
  EXPECT_TRUE(std::any_of(window.loadErrors.begin(), window.loadErrors.end(), [](const std::string& line) {
    return line.starts_with(
        "    Pr\xFC"
        "fsumme ist Fehlerhaft");
  }));
  EXPECT_EQ(window.statusTexts.back(), "2:Fehlerhaftes Projekt");
  EXPECT_EQ(editor.projectPath, "");
  EXPECT_EQ(editor.proposedProjectPath, path);

  // The part that was read never replaces the whole file unasked.
  editor.SpeichernExecute();
  EXPECT_EQ(window.saveAsRequests, std::vector<bool>{false});
  Bytes onDisk;
  ASSERT_TRUE(readWholeFile(path, onDisk));
  EXPECT_EQ(onDisk, bytes);

  // Written whole under a name of its own, it is no longer damaged: the status bar shows its state again
  // (it kept "Fehlerhaftes Projekt").
  ASSERT_TRUE(editor.SaveProjectFile(file(Bytes{}, "gerettet.kdr").c_str()));
  EXPECT_EQ(window.statusTexts.back(), "2:Projekt wird bearbeitet");

  // A sound file binds the project again.
  const std::string sound = file(writeProject(makeFullProject().get()), "ganz.kdr");
  window.loadErrors.clear();
  ASSERT_TRUE(load(sound));
  EXPECT_TRUE(window.loadErrors.empty());
  EXPECT_EQ(editor.projectPath, sound);
  EXPECT_EQ(editor.proposedProjectPath, "");
}

// A failed load shows the error list as well as its message: the lines say
// what was lost. (They were dropped when the load failed.)
TEST_F(ProjectLoadTest, FailedLoadShowsItsMessageAndItsLines) {
  const Bytes bytes = writeProject(makeFullProject().get());
  const FileMap map = mapChunks(bytes);
  const std::string path = file(Bytes(bytes.begin(), bytes.begin() + map.payloads[5].first + 2), "plan.kdr");
  EXPECT_FALSE(load(path));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, kProjectLoadFailedText);
  EXPECT_FALSE(window.loadErrors.empty());
  EXPECT_EQ(editor.projectPath, "");
  EXPECT_EQ(editor.proposedProjectPath, path);
}

// A file that is no project file, or one of a version this program cannot
// read, once freed the open project before its header was looked at.
TEST_F(ProjectLoadTest, UnreadableFileLeavesTheOpenProjectItsPathAndItsHistory) {
  const std::string open = file(writeProject(makeFullProject().get()), "offen.kdr");
  ASSERT_TRUE(load(open));
  Projektdefinition* project = editor.project.get();
  Blattdefinition* sheet = project->installations->sheets;
  ASSERT_NE(sheet, nullptr);
  editor.undoHistory->SelectHistory(sheet, false);
  editor.undoHistory->SetInt(&sheet->currentPathCount, 12);
  const std::string caption = window.caption;
  const int treeNodes = tree.countAll();

  Bytes version99 = writeProject(makeFullProject().get());
  version99[2] = '9';
  version99[3] = '9';
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"text.kdr", bytesOf("Dies ist keine Projektdatei.\n")},
      {"v99.kdr", version99},
      {"kurz.kdr", bytesOf("KD")},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    window.statusTexts.clear();
    const std::size_t messagesBefore = ui.messages().size();
    EXPECT_FALSE(load(file(bytes, name)));
    EXPECT_EQ(ui.messages().size(), messagesBefore + 1);
    EXPECT_EQ(editor.project.get(), project);
    EXPECT_EQ(editor.projectPath, open);
    EXPECT_EQ(editor.proposedProjectPath, "");
    EXPECT_EQ(editor.undoHistory->currentStep(), 1u);
    EXPECT_TRUE(editor.undoHistory->IsModified(nullptr));
    EXPECT_EQ(sheet->currentPathCount, 12);
    EXPECT_EQ(window.caption, caption);
    EXPECT_EQ(tree.countAll(), treeNodes);
    EXPECT_TRUE(window.statusTexts.empty());
  }
  EXPECT_EQ(ui.messages()[1].text, kUnsupportedVersionText);
}

// A file whose header is good but that yields no project (the first 12
// bytes of a saved one, or a header alone) freed the open project and left
// none: empty trees, and saving answered "Programmfehler oder nicht genug
// Speicher". The program holds a new project instead, bound to no file.
TEST_F(ProjectLoadTest, AFileThatYieldsNoProjectLeavesANewProject) {
  const Bytes saved = writeProject(makeFullProject().get());
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"zwoelf.kdr", Bytes(saved.begin(), saved.begin() + 12)},
      {"kopf.kdr", Bytes(saved.begin(), saved.begin() + 4)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string open = file(saved, "offen.kdr");
    ASSERT_TRUE(load(open));
    const std::size_t messagesBefore = ui.messages().size();
    EXPECT_FALSE(load(file(bytes, name)));
    EXPECT_EQ(ui.messages().size(), messagesBefore + 1);
    ASSERT_NE(editor.project, nullptr);
    ASSERT_NE(editor.project->installations, nullptr);
    EXPECT_NE(editor.project->installations->sheets, nullptr);
    EXPECT_EQ(editor.shownProject, editor.project.get());
    EXPECT_GT(tree.countAll(), 0);
    EXPECT_EQ(window.caption, "Kordala Neues Projekt");
    EXPECT_EQ(editor.projectPath, "");
    EXPECT_EQ(editor.proposedProjectPath, "");
    const std::string copy = path("kopie_" + name);
    EXPECT_TRUE(editor.SaveProjectFile(copy.c_str()));
    EXPECT_EQ(ui.messages().size(), messagesBefore + 1);
    EXPECT_TRUE(load(copy));
  }
}

}  // namespace
}  // namespace kd::test
