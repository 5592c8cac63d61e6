/*
 * Checks the chunk stream that writeProjectChunks makes of a project tree, and the file names and
 * messages that belong to saving. Tests build a model with makeFullProject or makeBareProject,
 * save it with writeToMemory, which also compares the save code, and take the bytes apart with
 * readChunks. Because closing tags are kept, comparing the resulting tag sequence checks order,
 * nesting and omissions together. Payload sizes, selected contents and a golden file cover what
 * tags cannot show. Failures are provoked with oversized content, a null project and an output
 * that refuses to write.
 */
#include "model/project_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "platform/core/file_io.h"
#include "project_writer_support.h"

namespace kd::test {
namespace {

// Unlike writeProject, this takes the expected code and a context, so refused saves can be tested
// as well. Bytes from a save that is meant to fail may be an unfinished stream and are not passed
// to readChunks here.
std::vector<std::uint8_t> writeToMemory(Projektdefinition* project, int expectedCode = SaveCode::Saved,
                                        const ProjectWriteContext& context = ProjectWriteContext()) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_EQ(writeProjectChunks(writer, project, context), expectedCode);
  return output.takeBytes();
}

// The detour over readChunks means that each sequence comparison also checks marker bytes and
// length words, and the checksums of unsplit chunks.
std::string sequenceOf(Projektdefinition* project) {
  return tagSequence(readChunks(writeToMemory(project)));
}

TEST(ProjectWriter, WritesEveryRecordInTreeOrderWithItsPayloadSize) {
  auto project = makeFullProject();
  const std::vector<std::uint8_t> file = writeToMemory(project.get());
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "KD16");
  const std::vector<ReadChunk> chunks = readChunks(file);
  // An END closes the innermost open record, and the literals are split roughly by top-level
  // record. In the first one TIT is the owner and STR the standard font; nothing stands between
  // them because the customer text is empty. In the last one the first END closes the sheet, then
  // comes the installation's title block, and the last two close installation and project.
  EXPECT_EQ(tagSequence(chunks),
            "PRJ TIT END STR END "
            "LTG END POT END SIT END "
            "SYM GRD GRS END STR END SEI END SIT END ALT STR END END OPT STR END END PRA STR END STR END END END END "
            "BTL END "
            "ERS TLI STR END END END "
            "FUS GRS END STR END END "
            "ANL SMS TIT END END KLM TIT END KFO END END "
            "BLT VBG VBP END VBP END BZD STR END END END "
            "VSY TIT END ALT STR END END OWR END SPA STR END END FKT END IDL END END "
            "ZCN STL END STR END END ZCN STR END END "
            "OBJ FKT END IDL END TIT END END OBJ STB ALT STR END END END END "
            "PFB STR END END "
            "END FUS END END END");

  // Holds the tags whose payload has a fixed size. TIT, STR, SEI, FKT, STL and GRS vary with their
  // content and are missing on purpose, so the loop below passes over them. OWR, for example, is
  // three IDs of eight bytes.
  const std::map<std::string, std::size_t> sizes = {
      {"PRJ", 152}, {"LTG", 44}, {"POT", 40},  {"SIT", 40}, {"SYM", 116}, {"GRD", 8},  {"BTL", 232}, {"ERS", 12},
      {"TLI", 8},   {"FUS", 16}, {"ANL", 204}, {"SMS", 76}, {"KLM", 80},  {"KFO", 24}, {"BLT", 140}, {"VBG", 60},
      {"VBP", 8},   {"BZD", 44}, {"VSY", 160}, {"ALT", 8},  {"OWR", 24},  {"SPA", 4},  {"IDL", 8},   {"ZCN", 80},
      {"OBJ", 64},  {"STB", 28}, {"PFB", 12},  {"OPT", 8},  {"PRA", 4},   {"END", 0}};
  for (const ReadChunk& chunk : chunks) {
    const auto fixed = sizes.find(chunk.tag);
    if (fixed != sizes.end()) {
      EXPECT_EQ(chunk.payload.size(), fixed->second) << chunk.tag;
    }
  }
  // Texts are their bytes without NUL; the text box's lines and font name
  // carry their NUL; arrays are count x 80 bytes.
  auto payloadOf = [&](std::size_t index) { return payloadText(chunks[index]); };
  // Indices count closing tags too: 0 is PRJ, 1 the owner's TIT, 2 its END, 3 the font's STR.
  // Counting on, 13 is the drawing's GRS and 15 its text block, so a record added further up in
  // makeFullProject shifts these numbers.
  EXPECT_EQ(payloadOf(1), "Eigent\xFCmer GmbH");
  EXPECT_EQ(payloadOf(3), "Arial");
  EXPECT_EQ(chunks[13].payload.size(), 80u);  // the drawing's GRS
  // The length is given explicitly because a string built from the bare literal would stop at the
  // NUL.
  EXPECT_EQ(payloadOf(15), std::string("K1\0", 3));
  std::vector<std::string> lines;
  for (std::size_t index = 0; index + 1 < chunks.size(); ++index) {
    // The chunk behind STL is its END, so index + 2 is the STR with the font name. The bar joins
    // both payloads into one text for the comparison.
    if (chunks[index].tag == "STL") lines.push_back(payloadOf(index) + "|" + payloadOf(index + 2));
  }
  // 26 bytes: two lines of 7 with a line break of 2 each and a NUL make 19, then the bar, then
  // "Arial" with its NUL makes 6. The line break behind the second line is added in storing; the
  // list was built without it.
  EXPECT_EQ(lines, std::vector<std::string>{std::string("Zeile 1\r\nZeile 2\r\n\0|Arial\0", 26)});
}

TEST(ProjectWriter, GoldenFileIsReproducedByteForByte) {
  auto project = makeFullProject();
  const std::vector<std::uint8_t> file = writeToMemory(project.get());
  const std::string fixture = std::string(KORDALA_FIXTURES) + "/project_writer_golden.kdr";
  // Setting this variable, to whatever value, rewrites the fixture first; the comparison below
  // then reads back what this run wrote. Use it after a deliberate change to the format or to
  // makeFullProject, and look at the difference in the fixture.
  if (std::getenv("KORDALA_WRITE_GOLDEN") != nullptr) {
    FileHandle out;
    ASSERT_TRUE(out.create(fixture));
    ASSERT_EQ(out.write(file.data(), file.size()), static_cast<long long>(file.size()));
  }
  std::vector<std::uint8_t> golden;
  ASSERT_TRUE(readWholeFile(fixture, golden));
  EXPECT_EQ(file, golden);
  // A second save of the unchanged model writes the same bytes.
  EXPECT_EQ(writeToMemory(project.get()), golden);
}

TEST(ProjectWriter, EmptySheetsAndListRecordsCarryTheirOwnEnd) {
  auto project = makeBareProject();
  appendToList(project->wireTypes, new Leitungsdefinition);
  appendToList(project->wireTypes, new Leitungsdefinition);
  // Without pictures and an installation title block the file ends with the
  // installation's END and the project's.
  EXPECT_EQ(sequenceOf(project.get()), "PRJ LTG END LTG END ANL BLT END END END");
}

// One case of the omission test. The name becomes part of the test's name, so it has to be unique
// and may hold just letters, digits and underscores. The change is applied to the single sheet of
// a bare project.
struct OmissionRow {
  const char* name;
  std::function<void(Blattdefinition&)> change;
  const char* sheetContent;  // the chunks between BLT and its END
};

class ProjectWriterOmission : public ::testing::TestWithParam<OmissionRow> {};

TEST_P(ProjectWriterOmission, LeavesOutWhatIsNotStored) {
  auto project = makeBareProject();
  GetParam().change(*project->installations->sheets);
  const std::string content = GetParam().sheetContent;
  // The three closing tags belong to sheet, installation and project. The blank is added just for
  // non-empty content: "" gives "PRJ ANL BLT END END END", and "VBG END" gives "PRJ ANL BLT VBG
  // END END END END".
  EXPECT_EQ(sequenceOf(project.get()), "PRJ ANL BLT " + content + (content.empty() ? "" : " ") + "END END END");
}

Verbindungsdefinition& labelled(Blattdefinition& sheet) {
  Verbindungsdefinition* connection = addConnection(sheet, 7);
  connection->label = std::make_unique<Bezeichnungsdefinition>();
  return *connection;
}

// Made with addObject instead of addTerminalPoint, so the point exists without a terminal strip
// that refers to it.
Blattobjekt& terminalWithoutStrip(Blattdefinition& sheet) {
  return *addObject(sheet, SheetObjectType::TerminalPoint, 9);
}

SymbolListendefinition& placed(Blattdefinition& sheet) {
  return *appendToList(sheet.placedSymbols, new SymbolListendefinition);
}

// Neighbouring rows mark the border between stored and left out. Route state 4 drops the whole
// connection, 5 keeps it. A label is dropped when it is empty, even if its text length says 4
// while the text is null; a flag, the upright byte or a real text is each enough to store it.
const OmissionRow kOmissionRows[] = {
    {"ConnectionWithMissingEnd", [](Blattdefinition& sheet) { addConnection(sheet, 7)->routeState = 4; }, ""},
    {"ConnectionOtherwise", [](Blattdefinition& sheet) { addConnection(sheet, 7)->routeState = 5; }, "VBG END"},
    {"LabelWithoutTextOrFlags", [](Blattdefinition& sheet) { labelled(sheet); }, "VBG END"},
    {"LabelWithTextLengthButNoText", [](Blattdefinition& sheet) { labelled(sheet).label->textLength = 4; }, "VBG END"},
    {"LabelOnVerticalSegment", [](Blattdefinition& sheet) { labelled(sheet).label->flags = 0x80; }, "VBG BZD END END"},
    {"LabelWithByte11", [](Blattdefinition& sheet) { labelled(sheet).label->upright = 1; }, "VBG BZD END END"},
    {"LabelWithText",
     [](Blattdefinition& sheet) {
       Bezeichnungsdefinition& label = *labelled(sheet).label;
       setCharText(label.text, label.textLength, "W1");
     },
     "VBG BZD STR END END END"},
    {"PlacedSymbolWithEmptyTexts",
     [](Blattdefinition& sheet) {
       // The empty title and function vanish without a trace, but the alternative text and the
       // parameter value keep their record and lose just the STR inside. Textless options of a
       // symbol drawing behave differently: they are left out as a whole.
       SymbolListendefinition& symbol = placed(sheet);
       setText(symbol.title, "");
       symbol.function = newText("");
       appendToList(symbol.altTexts, new Alternativtextdefinition);
       appendToList(symbol.parameterValues, new Parameterwertdefinition);
     },
     "VSY ALT END SPA END END"},
    {"OwnerWithOneIdZero",
     [](Blattdefinition& sheet) {
       placed(sheet).owner = std::make_unique<ObjectRef>(ObjectRef{1, 2, 0});
     },
     "VSY END"},
    {"ContactMirrorWithoutOwnRows",
     [](Blattdefinition& sheet) {
       Blattobjekt* mirror = addObject(sheet, SheetObjectType::ContactMirror, 9);
       appendToList(mirror->contactRows, new Spiegelkontaktdefinition);
     },
     "OBJ END"},
    {"FunctionAndLinksOnlyForTerminalPoints",
     [](Blattdefinition& sheet) {
       // The cross reference has links, a function and a label, yet just the label is stored, as
       // TIT. The terminal point is of the right type for a function, but its text is empty, so a
       // bare OBJ remains.
       Blattobjekt* marker = addObject(sheet, SheetObjectType::CrossReference, 9);
       appendToList(marker->idLinks, new IdListendefinition);
       marker->function = newText("F");
       setText(marker->label, "%V");
       Blattobjekt& terminal = terminalWithoutStrip(sheet);
       terminal.function = newText("");
     },
     "OBJ TIT END END OBJ END"},
    {"EmptyGraphicTexts",
     [](Blattdefinition& sheet) {
       // The elements are stored although their line list, font and table data are empty; what
       // disappears are the chunks for those contents.
       sheet.graphics->element = std::make_unique<GraphElement>();
       sheet.graphics->element->kind = ElementKind::Textbox;
       sheet.graphics->element->lines = std::make_unique<StringList>();
       sheet.graphics->element->font = std::make_unique<Schriftdefinition>();
       sheet.graphics->next = new GraphListNode;
       sheet.graphics->next->element = std::make_unique<GraphElement>();
       sheet.graphics->next->element->kind = ElementKind::Tabelle;
       sheet.graphics->next->element->tableData = std::make_unique<TableData>();
     },
     "ZCN END ZCN END"},
    {"TitlePositionKeepsItsTextOutOfTheFile",
     [](Blattdefinition& sheet) {
       sheet.graphics->element = std::make_unique<GraphElement>();
       sheet.graphics->element->kind = ElementKind::Titelposition;
       // make_unique zeroes both bytes, so the text "X" is terminated. It is a real text, and its
       // absence from the expected content is due to the element's kind.
       sheet.graphics->element->ownText = std::make_unique<char[]>(2);
       sheet.graphics->element->ownText[0] = 'X';
     },
     "ZCN END"},
    {"PathDescriptionWithoutText",
     [](Blattdefinition& sheet) { appendToList(sheet.pathDescriptions, new Pfadbeschreibungsdefinition); }, "PFB END"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ProjectWriterOmission, ::testing::ValuesIn(kOmissionRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectWriter, LeavesOutFreeTerminalEntriesEmptyTextsAndTextlessOptions) {
  auto project = makeBareProject();
  Anlagendefinition& installation = *project->installations;
  Klemmendefinition* strip = addStrip(installation, 3);
  // Of the two entries just the second, whose flag keeps its default, is stored, so the strip
  // contains a single KFO.
  appendToList(strip->entries, new Klemmfolgedefinition)->freeFlag = 1;
  appendToList(strip->entries, new Klemmfolgedefinition);
  appendToList(installation.busbars, new Schienendefinition);  // no abbreviation
  project->ownerText = newText("");
  // A field that was never set, next to the owner's field that was set to an empty text: both must
  // give no chunk.
  project->standardFont = std::make_unique<TextField>();
  auto* symbol = appendToList(project->symbols, new Symboldefinition);
  symbol->drawing = std::make_unique<GraphDaten>();
  appendToList(symbol->drawing->options, new Optionsdefinition);
  // A parameter with nothing but its second text is left out as a whole, so the first symbol's
  // drawing ends up as an empty GRD.
  auto* parameter = appendToList(symbol->drawing->parameters, new Parameterdefinition);
  setText(parameter->secondText, "only the second");
  appendToList(project->symbols, new Symboldefinition);  // no drawing
  EXPECT_EQ(sequenceOf(project.get()), "PRJ SYM GRD END END SYM END ANL SMS END KLM KFO END END BLT END END END");
}

TEST(ProjectWriter, SizeLimitsOfTitleBlockAndDrawingElementArrays) {
  // 820 elements are 65600 bytes: too large for a title block's one piece,
  // while a symbol drawing's array is split into pieces.
  auto project = makeBareProject();
  auto* symbol = appendToList(project->symbols, new Symboldefinition);
  symbol->drawing = std::make_unique<GraphDaten>();
  // 820 x 80 = 65600, which is 65 more than the 65535 bytes one piece can hold. The reader joins
  // the pieces, so the test sees a single GRS of full size.
  symbol->drawing->elements.resize(820);
  const std::vector<ReadChunk> chunks = readChunks(writeToMemory(project.get()));
  ASSERT_EQ(chunks[3].tag, "GRS");
  EXPECT_EQ(chunks[3].payload.size(), 65600u);

  project->titleBlock = std::make_unique<Schriftfelddefinition>();
  project->titleBlock->elements.resize(820);
  writeToMemory(project.get(), SaveCode::ProgramError);
  // 819 x 80 = 65520 bytes is the largest element array that still fits into one piece, so the
  // same project can be saved again.
  project->titleBlock->elements.resize(819);
  writeToMemory(project.get());
}

TEST(ProjectWriter, OverlongTextStopsTheSaveWithCode7) {
  auto project = makeBareProject();
  auto* group = appendToList(project->placeholderGroups, new Platzhaltergruppendefinition);
  auto* entry = appendToList(group->entries, new Platzhalterdefinition);
  // One byte above the limit of 0xFFFF. The temporary string lives until the end of this
  // statement, which is long enough for the text to be taken over.
  setText(entry->replacement, std::string(0x10000, 'x').c_str());
  writeToMemory(project.get(), SaveCode::ProgramError);
  // 0xFFFF bytes still fit; texts without a limit of their own are split
  // like any payload.
  setText(entry->replacement, std::string(0xFFFF, 'x').c_str());
  project->ownerText = newText(std::string(0x10000, 'y').c_str());
  const std::vector<ReadChunk> chunks = readChunks(writeToMemory(project.get()));
  ASSERT_EQ(tagSequence(chunks), "PRJ TIT END ERS TLI STR END END END ANL BLT END END END");
  // Chunk 1 is the owner text, joined from a run because 0x10000 bytes exceed one piece; chunk 5
  // is the replacement at its limit.
  EXPECT_EQ(chunks[1].payload.size(), 0x10000u);
  EXPECT_EQ(chunks[5].payload.size(), 0xFFFFu);
}

TEST(ProjectWriter, WithoutProjectWritesOnlyTheHeader) {
  // The expected output is empty: a null project is refused before even the four header bytes
  // reach the output.
  EXPECT_EQ(writeToMemory(nullptr, SaveCode::ProgramError), std::vector<std::uint8_t>());
}

// Accepts writes until the allowance is used up. A write larger than the rest is refused as a
// whole with -1 and leaves the allowance as it was; nothing is written in part.
class FailingOutput final : public ChunkOutput {
 public:
  explicit FailingOutput(std::size_t allowed) : m_allowed(allowed) {}
  long long write(const std::uint8_t*, std::size_t count) override {
    if (count > m_allowed) return -1;
    m_allowed -= count;
    return static_cast<long long>(count);
  }

 private:
  std::size_t m_allowed;
};

TEST(ProjectWriter, AFailedWriteGivesCode2) {
  auto project = makeFullProject();
  // With an allowance of 0 the first write of at least one byte fails, and the writer has to pass
  // that on as its save code.
  FailingOutput output(0);
  ChunkWriter writer(output);
  EXPECT_EQ(writeProjectChunks(writer, project.get(), ProjectWriteContext()), SaveCode::WriteFailed);
}

TEST(ProjectWriter, DatesChangedSheetsThatWereCreatedOnAnotherDay) {
  auto project = makeBareProject();
  Anlagendefinition& installation = *project->installations;
  Blattdefinition* older = installation.sheets;
  Blattdefinition* unchanged = addSheet(installation, 0x4000000000000003, 0x200);
  unchanged->createdDate = fixedDate(2026, 12, 1);
  Blattdefinition* createdToday = addSheet(installation, 0x4000000000000004, 0x300);
  // Half a day behind the date used as today, so the comparison must go by the day: comparing the
  // exact values would make this sheet look as if it came from another day and give it a changed
  // date.
  createdToday->createdDate = fixedDate(2026, 12, 14) + 0.5;  // created at noon
  ProjectWriteContext context;
  context.today = fixedDate(2026, 12, 14);
  // Reports the first and the third sheet as modified. The first gets the date, the third does not
  // because it was created today, and the second does not because it is unmodified.
  context.sheetModified = [&](const Blattdefinition* sheet) { return sheet != unchanged; };
  const std::vector<ReadChunk> chunks = readChunks(writeToMemory(project.get(), SaveCode::Saved, context));
  EXPECT_EQ(older->changedDate, fixedDate(2026, 12, 14));
  EXPECT_EQ(unchanged->changedDate, 0.0);
  EXPECT_EQ(createdToday->changedDate, 0.0);
  // The file holds the new date.
  ASSERT_EQ(chunks[2].tag, "BLT");
  double stored = 0;
  // The changed date lies at byte 120 of the sheet's payload. Chunk 2 is the first sheet, behind
  // PRJ and ANL. Finding the date here shows that the model is updated before the record is
  // encoded.
  std::memcpy(&stored, chunks[2].payload.data() + 120, 8);
  EXPECT_EQ(stored, fixedDate(2026, 12, 14));
}

TEST(ProjectWriter, NamesOfTemporaryAndBackupFiles) {
  // The key's bytes are written lowest first in small hex digits: 0xEF is the last byte of the
  // number and the first of the name.
  EXPECT_EQ(projectTempFileName(0x0123456789ABCDEF), "efcdab8967452301.kdr");
  // A three-letter kdr or kdv ending is replaced, other names get .bak appended. In "/abc.d/e" the
  // dot is four characters from the end, just where such an ending would start, but belongs to the
  // directory. "/a/.kdr" has no name in front of the ending and keeps it.
  const std::pair<const char*, const char*> backups[] = {
      {"/home/a/plan.kdr", "/home/a/plan.bak"},
      {"/home/a/plan", "/home/a/plan.bak"},
      {"plan.data", "plan.data.bak"},
      {"/a.b/plan", "/a.b/plan.bak"},
      {"/abc.d/e", "/abc.d/e.bak"},
      {"/a/.kdr", "/a/.kdr.bak"},
      {"plan.kd", "plan.kd.bak"},
      {"plan.kdv", "plan.bak"},
  };
  for (const auto& [target, backup] : backups) EXPECT_EQ(projectBackupPath(target), backup) << target;
}

TEST(ProjectWriter, SaveMessagesByCode) {
  EXPECT_EQ(projectSaveMessage(SaveCode::NotOverwritable, ""),
            "Die Datei kann nicht überschrieben werden!\n(Schreibschutz oder keine Rechte)");
  EXPECT_EQ(projectSaveMessage(SaveCode::RenameFailed, "0011223344556677.kdr"),
            "Die Temporäre Datendatei:\n0011223344556677.kdr\nkann nicht in den gewollten Dateinamen geändert "
            "werden!");
  // A code without a message of its own falls back to the general text.
  EXPECT_EQ(projectSaveMessage(8, ""), "Fehler beim abspeichern der Projekt-Daten");
}

}  // namespace
}  // namespace kd::test
