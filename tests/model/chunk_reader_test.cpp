#include "model/chunk_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "chunk_test_format.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"

namespace kd {
namespace {

using test::bytesOf;
using test::concat;
using test::kEnd;
using test::patternBytes;
using test::rawChunk;
using test::ReadResult;
using test::readStream;
using test::StreamBuilder;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

std::string tagText(ChunkTag tag) {
  return {chunkTagBytes(tag).begin(), chunkTagBytes(tag).end()};
}
std::string message(LoadErrorCode code, std::string_view objectText) {
  return "    " + std::string(loadErrorMessage(static_cast<int>(code))) + std::string(objectText);
}
std::string message(LoadErrorCode code, ChunkTag tag) {
  return message(code, tagText(tag));
}

const test::TestRecord& child(const test::TestRecord& record, std::size_t index) {
  EXPECT_LT(index, record.children.size());
  return *record.children.at(index);
}

TEST(ChunkReader, ReadsBackANestedTreeWithSplitPayloads) {
  const Bytes exactlyOnePiece = patternBytes(0xFFFF), twoPieces = patternBytes(0x10000),
              threePieces = patternBytes(0x1FFFF);
  StreamBuilder stream;
  stream.chunk(ChunkTag::PRJ, "Projekt").chunk(ChunkTag::TIT, "Besitzer").end();
  stream.chunk(ChunkTag::ANL, "Anlage").chunk(ChunkTag::BLT, "Blatt");
  stream.chunk(ChunkTag::GRS, exactlyOnePiece).end().chunk(ChunkTag::GRS, twoPieces).end();
  stream.chunk(ChunkTag::GRS, threePieces).end().chunk(ChunkTag::STR, "x").end();
  stream.end().end().end();

  ReadResult result;
  readStream(stream.bytes(), result);
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(result.lines(), Lines{});
  ASSERT_EQ(result.format.records().size(), 8u);
  const test::TestRecord& project = result.format.records().front();
  EXPECT_EQ(project.text(), "Projekt");
  ASSERT_EQ(project.children.size(), 2u);
  EXPECT_EQ(child(project, 0).text(), "Besitzer");
  const test::TestRecord& sheet = child(child(project, 1), 0);
  EXPECT_EQ(sheet.tag, ChunkTag::BLT);
  EXPECT_EQ(sheet.levelBelow, 2);  // copied from the entry below: PRJ 0 -> ANL 1 -> BLT 2
  ASSERT_EQ(sheet.children.size(), 4u);
  EXPECT_EQ(child(sheet, 0).payload, exactlyOnePiece);
  EXPECT_EQ(child(sheet, 1).payload, twoPieces);
  EXPECT_EQ(child(sheet, 2).payload, threePieces);
  EXPECT_EQ(child(sheet, 3).text(), "x");
  const std::vector<ChunkTag> closed{ChunkTag::TIT, ChunkTag::GRS, ChunkTag::GRS, ChunkTag::GRS,
                                     ChunkTag::STR, ChunkTag::BLT, ChunkTag::ANL, ChunkTag::PRJ};
  EXPECT_EQ(result.format.closedTags, closed);
}

TEST(ChunkReader, ReadsFromAFileAndReportsTheInputPosition) {
  char pattern[] = "/tmp/kordala-chunk-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/a.kdr";
  const Bytes stream = StreamBuilder().chunk(ChunkTag::PRJ, "p").chunk(ChunkTag::LTG, "l").end().end().bytes();
  ASSERT_TRUE(writeFileThroughTemp(path, stream.data(), stream.size(), 0644));

  struct PositionFormat : test::RecordingFormat {
    void beforeChunk(std::uint64_t position) override { positions.push_back(position); }
    std::vector<std::uint64_t> positions;
  } format;
  FileHandle file;
  ASSERT_TRUE(file.open(path, FileAccess::Read));
  FileChunkInput input(file);
  LoadErrorReport report;
  ChunkReader reader(input, format, report);
  EXPECT_TRUE(reader.run());
  EXPECT_EQ(format.records().size(), 2u);
  EXPECT_EQ(format.positions, (std::vector<std::uint64_t>{0, 13, 26, 30, 34}));
  std::filesystem::remove_all(pattern);
}

// The rules of project files: one outermost chunk, closed at the end.
constexpr ChunkReadRules kProjectRules{.oneOutermostChunk = true};

// The file input reads through a buffer: whatever the stream holds and
// wherever it is cut or damaged (around the buffer's edges too), the file
// gives the records, reports, positions and outcome the same bytes give from
// memory.
TEST(ChunkReader, FileInputReadsLikeMemoryWhereverTheStreamIsCutOrDamaged) {
  char pattern[] = "/tmp/kordala-chunk-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/a.kdr";
  StreamBuilder builder;
  builder.chunk(ChunkTag::PRJ, "Projekt").chunk(ChunkTag::ANL, "Anlage").chunk(ChunkTag::BLT, "Blatt");
  for (int index = 0; index < 3000; ++index) builder.chunk(ChunkTag::STR, std::to_string(index)).end();
  builder.chunk(ChunkTag::GRS, patternBytes(0x1FFFF)).end().chunk(ChunkTag::STR, "x").end();
  const Bytes whole = builder.end().end().end().bytes();
  ASSERT_GT(whole.size(), 2 * FileChunkInput::kBufferSize);

  struct PositionFormat : test::RecordingFormat {
    void beforeChunk(std::uint64_t position) override { positions.push_back(position); }
    std::vector<std::uint64_t> positions;
  };
  struct Outcome {
    bool clean = false;
    PositionFormat format;
    LoadErrorReport report;
  };
  const auto read = [](ChunkInput& input, Outcome& outcome) {
    ChunkReader reader(input, outcome.format, outcome.report, kProjectRules);
    outcome.clean = reader.run();
  };
  std::vector<Bytes> streams{whole};
  const std::size_t edge = FileChunkInput::kBufferSize;
  for (const std::size_t cut :
       {std::size_t{3}, edge - 5, edge - 1, edge, edge + 1, edge + 3, 2 * edge + 2, whole.size() - 7, whole.size() - 1})
    streams.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  for (const std::size_t flipped : {std::size_t{20}, edge - 2, edge, edge + 4, whole.size() - 3}) {
    streams.push_back(whole);
    streams.back()[flipped] ^= 0x5A;
  }
  std::size_t reported = 0;
  for (std::size_t index = 0; index < streams.size(); ++index) {
    SCOPED_TRACE(index);
    const Bytes& stream = streams[index];
    ASSERT_TRUE(writeFileThroughTemp(path, stream.data(), stream.size(), 0644));
    FileHandle file;
    ASSERT_TRUE(file.open(path, FileAccess::Read));
    FileChunkInput fileInput(file);
    Outcome fromFile;
    read(fileInput, fromFile);
    MemoryChunkInput memoryInput(stream);
    Outcome fromMemory;
    read(memoryInput, fromMemory);
    EXPECT_EQ(fromFile.clean, fromMemory.clean);
    EXPECT_EQ(fromFile.report.lines().lines(), fromMemory.report.lines().lines());
    EXPECT_EQ(fromFile.format.positions, fromMemory.format.positions);
    EXPECT_EQ(fromFile.format.closedTags, fromMemory.format.closedTags);
    ASSERT_EQ(fromFile.format.records().size(), fromMemory.format.records().size());
    for (std::size_t record = 0; record < fromFile.format.records().size(); ++record) {
      EXPECT_EQ(fromFile.format.records()[record].tag, fromMemory.format.records()[record].tag);
      EXPECT_EQ(fromFile.format.records()[record].payload, fromMemory.format.records()[record].payload);
    }
    EXPECT_EQ(fileInput.position(), stream.size());
    if (!fromMemory.report.lines().lines().empty()) ++reported;
  }
  // The damaged streams are damage the reader sees.
  EXPECT_GE(reported, streams.size() - 2);
  std::filesystem::remove_all(pattern);
}

// Framing faults that a reader passes over. They were once passed over in
// silence (a damaged lead byte dropped a whole subtree without a word); now
// each run of skipped bytes is reported once (code 9), and so is a stream
// that goes on after its outermost chunk's END (code 5 with that chunk).
TEST(ChunkReader, ReportsStrayBytesOncePerRunAndAnEndOutsideTheProject) {
  const Bytes stream = concat({kEnd, kEnd, bytesOf("ABCD"), Bytes{1, 2, 3, 4}, rawChunk("PRJ", bytesOf("p")),
                               rawChunk("LTG", bytesOf("l")), kEnd, kEnd, kEnd});
  ReadResult result;
  readStream(stream, result, kProjectRules);
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(result.lines(), (Lines{message(LoadErrorCode::UnknownObject,
                                           "\x99"
                                           "END"),
                                   "In den Projektdaten:", message(LoadErrorCode::MissingEnd, ChunkTag::PRJ)}));
  // A stream that may hold several outermost chunks has no such end.
  ReadResult several;
  readStream(stream, several);
  EXPECT_EQ(several.lines(), Lines{message(LoadErrorCode::UnknownObject,
                                           "\x99"
                                           "END")});
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::LTG);
  EXPECT_EQ(result.format.closedTags, (std::vector<ChunkTag>{ChunkTag::LTG, ChunkTag::PRJ}));

  // Two runs inside the project: two lines; the project's own END last.
  const Bytes runs = concat({rawChunk("PRJ", bytesOf("p")), bytesOf("ABCDEFGHIJKLMNOP"), rawChunk("LTG", bytesOf("l")),
                             kEnd, bytesOf("abcdefgh"), kEnd});
  ReadResult twoRuns;
  readStream(runs, twoRuns);
  EXPECT_TRUE(twoRuns.clean);
  EXPECT_EQ(twoRuns.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::UnknownObject, "ABCD"),
                                    message(LoadErrorCode::UnknownObject, "abcd")}));
  EXPECT_EQ(twoRuns.format.records().size(), 2u);
}

// A stream cut after any END once read as complete. Every chunk still open
// at its end is reported, innermost first, and the read is not clean.
TEST(ChunkReader, ChunksLeftOpenAtTheEndAreReportedInnermostFirst) {
  StreamBuilder stream;
  stream.chunk(ChunkTag::PRJ, "Projekt").chunk(ChunkTag::ANL, "Anlage").chunk(ChunkTag::BLT, "Blatt");
  stream.chunk(ChunkTag::STR, "x").end();
  ReadResult result;
  readStream(stream.bytes(), result);
  EXPECT_FALSE(result.clean);
  Lines messages;
  for (const std::string& line : result.lines()) {
    if (line.starts_with("    ")) messages.push_back(line);
  }
  EXPECT_EQ(messages,
            (Lines{message(LoadErrorCode::MissingEnd, ChunkTag::BLT), message(LoadErrorCode::MissingEnd, ChunkTag::ANL),
                   message(LoadErrorCode::MissingEnd, ChunkTag::PRJ)}));
  EXPECT_EQ(result.lines().front(), "In den Projektdaten:");

  // Bytes after the outermost END, too short for a tag, are reported once.
  const Bytes trailing = concat({rawChunk("PRJ", bytesOf("p")), kEnd, Bytes{0x99, 'E'}});
  ReadResult tail;
  readStream(trailing, tail, kProjectRules);
  EXPECT_EQ(tail.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::MissingEnd, ChunkTag::PRJ)}));
}

// Chunks side by side may end with an END that closes nothing (the library
// backup's last tag); the reader tells whether the stream's last tag was one.
TEST(ChunkReader, TellsWhetherTheStreamEndedWithAnEndThatClosedNothing) {
  const Bytes chunks = StreamBuilder().chunk(ChunkTag::GRP, "g").end().chunk(ChunkTag::SYM, "s").end().bytes();
  const auto endedWithUnmatchedEnd = [](const Bytes& bytes) {
    MemoryChunkInput input(bytes);
    test::RecordingFormat format;
    LoadErrorReport report;
    ChunkReader reader(input, format, report);
    EXPECT_TRUE(reader.run());
    EXPECT_EQ(report.lines().count(), 0u);
    return reader.endedWithUnmatchedEnd();
  };
  EXPECT_FALSE(endedWithUnmatchedEnd(chunks));
  EXPECT_TRUE(endedWithUnmatchedEnd(concat({chunks, kEnd})));
  // Only the last tag counts.
  EXPECT_FALSE(endedWithUnmatchedEnd(concat({chunks, kEnd, rawChunk("BTL", bytesOf("b")), kEnd})));
}

struct UnknownTagCase {
  const char* name;
  const char* letters;
};
void PrintTo(const UnknownTagCase& value, std::ostream* stream) {
  *stream << value.name;
}

class ChunkReaderUnknownTag : public ::testing::TestWithParam<UnknownTagCase> {};

TEST_P(ChunkReaderUnknownTag, ReportsCodeNineSkipsSubtreeAndReadsNextChunk) {
  const std::string letters = GetParam().letters;
  const Bytes stream =
      concat({rawChunk("PRJ", bytesOf("p")), rawChunk(letters, bytesOf("zz")), rawChunk("STR", bytesOf("under")), kEnd,
              kEnd, rawChunk("LTG", bytesOf("l")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::UnknownObject, "\x99" + letters)}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::LTG);
}

INSTANTIATE_TEST_SUITE_P(Tags, ChunkReaderUnknownTag,
                         ::testing::Values(UnknownTagCase{"NotInTable", "XYZ"},
                                           // MAK is in the table but never read as a chunk.
                                           UnknownTagCase{"Mak", "MAK"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkReader, LengthWordMismatchReportsCodeTenAndSkipsToEnd) {
  // "wxyz" and its checksum read as one more tag and length word, which are
  // dropped for the missing lead byte (code 9, once for the run of skipped
  // bytes); the END then closes the damaged LTG.
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), rawChunk("LTG", bytesOf("wxyz"), 0x00050004), kEnd,
                               rawChunk("POT", bytesOf("o")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_TRUE(result.clean);
  // The damaged chunk's own context line follows its parents'.
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", " In den Leitungsdaten ",
                                   message(LoadErrorCode::LengthMismatch, ChunkTag::LTG),
                                   message(LoadErrorCode::UnknownObject, "wxyz")}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::POT);

  // The backup reader takes such a length as 0 without a report.
  ReadResult backup;
  readStream(stream, backup, ChunkReadRules{.reportLengthMismatch = false, .checksumFaultClearsErrorState = false});
  EXPECT_EQ(backup.lines(), Lines{message(LoadErrorCode::UnknownObject, "wxyz")});
  EXPECT_EQ(backup.format.records().size(), 2u);
}

// A chunk of length 0: tag and length word, nothing after them.
const Bytes kEmptyLtg{0x99, 'L', 'T', 'G', 0x00, 0x00, 0xFF, 0xFF};

TEST(ChunkReader, ZeroLengthChunkIsSkippedWithoutReportWhileItsChildrenGetCodeNine) {
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), kEmptyLtg, rawChunk("STR", bytesOf("s")), kEnd, kEnd,
                               rawChunk("POT", bytesOf("o")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_TRUE(result.clean);
  // The zero length sets the error state, under which the child is unusable.
  EXPECT_EQ(result.lines(), Lines{message(LoadErrorCode::UnknownObject, ChunkTag::STR)});
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::POT);
}

Bytes checksumFaultStream() {
  return concat({rawChunk("PRJ", bytesOf("p")), rawChunk("VSY", bytesOf("bad"), -1, 12345),
                 rawChunk("TIT", bytesOf("t")), kEnd, kEnd, rawChunk("VSY", bytesOf("ok")), kEnd, kEnd});
}

TEST(ChunkReader, ChecksumFaultIsReportedOnceAndTheLoadGoesOn) {
  ReadResult result;
  readStream(checksumFaultStream(), result);
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::Checksum, ChunkTag::VSY)}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].text(), "ok");
}

TEST(ChunkReader, BackupRulesReportChecksumFaultAlsoAsUnknownUntilTheNextEnd) {
  ReadResult result;
  readStream(checksumFaultStream(), result,
             ChunkReadRules{.reportLengthMismatch = false, .checksumFaultClearsErrorState = false});
  EXPECT_TRUE(result.clean);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::Checksum, ChunkTag::VSY),
                                   message(LoadErrorCode::UnknownObject, ChunkTag::VSY),
                                   message(LoadErrorCode::UnknownObject, ChunkTag::TIT)}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].text(), "ok");
}

// A 0x10000-byte GRS in two pieces: the second piece starts at this offset.
constexpr std::size_t kSecondPiece = 16 + 0xFFFF;

struct PieceFault {
  const char* name;
  std::size_t payloadSize;  // of the GRS chunk
  std::size_t byteOffset;   // from the start of the GRS chunk
  std::uint8_t value;
};
void PrintTo(const PieceFault& value, std::ostream* stream) {
  *stream << value.name;
}

class ChunkReaderPieceFault : public ::testing::TestWithParam<PieceFault> {};

TEST_P(ChunkReaderPieceFault, ReportsCodeSevenAndGoesOnAfterTheEnd) {
  const Bytes prj = rawChunk("PRJ", bytesOf("p"));
  Bytes grs = StreamBuilder().chunk(ChunkTag::GRS, patternBytes(GetParam().payloadSize)).bytes();
  grs[GetParam().byteOffset] = GetParam().value;
  const Bytes stream = concat({prj, grs, kEnd, rawChunk("LTG", bytesOf("l")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::PieceWord, ChunkTag::GRS)}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::LTG);
  EXPECT_TRUE(result.clean);
}

INSTANTIATE_TEST_SUITE_P(Faults, ChunkReaderPieceFault,
                         ::testing::Values(PieceFault{"PieceNumberSkipsAhead", 0x10000, kSecondPiece + 8, 3},
                                           PieceFault{"PieceNumberRepeats", 0x10000, kSecondPiece + 8, 1},
                                           PieceFault{"CountDiffers", 0x10000, kSecondPiece + 9, 3},
                                           PieceFault{"LastSizeDiffers", 0x10000, kSecondPiece + 10, 2},
                                           // The first piece announces a last piece of 0x20 bytes,
                                           // while the last piece carries 1: it must not be taken.
                                           PieceFault{"AnnouncedSizeTooLarge", 0x10000, 10, 0x20},
                                           PieceFault{"FirstPieceNumberTwo", 0xFFFF, 8, 2},
                                           PieceFault{"FirstPieceCountZero", 0xFFFF, 9, 0},
                                           PieceFault{"SinglePieceShorterThanAnnounced", 0xFFFF, 10, 0xFE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkReader, SplitChunkInterruptedByAnotherTagReportsCodeEight) {
  const Bytes grs = StreamBuilder().chunk(ChunkTag::GRS, patternBytes(0x10000)).bytes();
  const Bytes firstPieceOnly(grs.begin(), grs.begin() + kSecondPiece);
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), firstPieceOnly, rawChunk("STR", bytesOf("s")), kEnd, kEnd,
                               rawChunk("LTG", bytesOf("l")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::PieceInterrupted, ""),
                                   message(LoadErrorCode::UnknownObject, ChunkTag::STR)}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::LTG);
  EXPECT_TRUE(result.clean);
}

TEST(ChunkReader, EndInsideASplitChunkClosesIt) {
  const Bytes grs = StreamBuilder().chunk(ChunkTag::GRS, patternBytes(0x10000)).bytes();
  const Bytes firstPieceOnly(grs.begin(), grs.begin() + kSecondPiece);
  const Bytes stream =
      concat({rawChunk("PRJ", bytesOf("p")), firstPieceOnly, kEnd, rawChunk("LTG", bytesOf("l")), kEnd, kEnd});
  ReadResult result;
  readStream(stream, result);
  EXPECT_EQ(result.lines(), (Lines{"In den Projektdaten:", message(LoadErrorCode::PieceInterrupted, "")}));
  ASSERT_EQ(result.format.records().size(), 2u);
  EXPECT_EQ(result.format.records()[1].tag, ChunkTag::LTG);
  EXPECT_EQ(result.format.closedTags, (std::vector<ChunkTag>{ChunkTag::GRS, ChunkTag::LTG, ChunkTag::PRJ}));
}

struct Truncation {
  const char* name;
  std::size_t keptBytes;  // of the PRJ chunk followed by a 0x10000-byte GRS
};
void PrintTo(const Truncation& value, std::ostream* stream) {
  *stream << value.name;
}

class ChunkReaderTruncated : public ::testing::TestWithParam<Truncation> {};

TEST_P(ChunkReaderTruncated, StreamEndingInsideAChunkIsNotClean) {
  Bytes stream =
      concat({rawChunk("PRJ", bytesOf("p")), StreamBuilder().chunk(ChunkTag::GRS, patternBytes(0x10000)).bytes()});
  stream.resize(GetParam().keptBytes);
  ReadResult result;
  readStream(stream, result);
  EXPECT_FALSE(result.clean);
  EXPECT_EQ(result.format.records().size(), 1u);
}

constexpr std::size_t kPrjSize = 13;
INSTANTIATE_TEST_SUITE_P(Cuts, ChunkReaderTruncated,
                         ::testing::Values(Truncation{"InPieceWord", kPrjSize + 10},
                                           Truncation{"InPayload", kPrjSize + 100},
                                           Truncation{"InChecksum", kPrjSize + kSecondPiece - 2},
                                           Truncation{"BetweenPieces", kPrjSize + kSecondPiece}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkReader, ShortPlainChunkAtTheEndIsNotClean) {
  Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), rawChunk("STR", bytesOf("abcdef"))});
  stream.resize(stream.size() - 6);
  ReadResult result;
  readStream(stream, result);
  EXPECT_FALSE(result.clean);
}

TEST(ChunkReader, UnclosedDamagedLastChunkLeavesTheErrorState) {
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), kEmptyLtg});
  ReadResult result;
  readStream(stream, result);
  EXPECT_FALSE(result.clean);
}

// A format that drops an unclosed SYM when a LTG follows it, as the project
// reader's structure check does.
class PoppingFormat : public test::RecordingFormat {
 public:
  void makeRecord(ChunkReader& reader, ChunkStackEntry& entry, std::span<const std::uint8_t> payload) override {
    if (entry.type == ChunkTag::LTG && reader.top() && reader.top()->type != ChunkTag::PRJ) {
      reader.report(entry, LoadErrorCode::Structure);
      while (reader.top() && reader.top()->type != ChunkTag::PRJ) reader.popTop();
      EXPECT_EQ(entry.below, reader.top());
    }
    if (entry.type == ChunkTag::ANL) {
      std::uint8_t record[4] = {};
      EXPECT_EQ(reader.copyPayload(entry, payload, record), 3u);
    }
    test::RecordingFormat::makeRecord(reader, entry, payload);
  }
};

TEST(ChunkReader, FormatCanPopUnclosedEntriesAndCheckSizes) {
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("p")), rawChunk("SYM", bytesOf("s")),
                               rawChunk("LTG", bytesOf("l")), kEnd, rawChunk("ANL", bytesOf("abc")), kEnd, kEnd});
  PoppingFormat format;
  LoadErrorReport report;
  MemoryChunkInput input(stream);
  ChunkReader reader(input, format, report);
  EXPECT_TRUE(reader.run());
  // The context memory is indexed from the nearest parent: after the SYM,
  // the project is the nearest parent again and is named once more. The
  // ANL's own line has no name: its record is made after the size check.
  EXPECT_EQ(report.lines().lines(),
            (Lines{"In den Projektdaten:", "In den Symboldaten von \"s\"", " In den Leitungsdaten ",
                   message(LoadErrorCode::Structure, ChunkTag::LTG), "In den Projektdaten:", " In den Anlagendaten ",
                   message(LoadErrorCode::Size, ChunkTag::ANL)}));
  const test::TestRecord& project = format.records().front();
  ASSERT_EQ(project.children.size(), 3u);  // SYM, LTG and ANL all under the project
  EXPECT_EQ(child(project, 1).tag, ChunkTag::LTG);
  EXPECT_EQ(format.closedTags, (std::vector<ChunkTag>{ChunkTag::LTG, ChunkTag::ANL, ChunkTag::PRJ}));
}

}  // namespace
}  // namespace kd
