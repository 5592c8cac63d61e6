/*
 * Checks how a damaged chunk becomes lines for the user: context lines that name its parents from
 * the outside in, then the message, indented by four blanks. The first two tests send whole byte
 * streams through the chunk reader, while the later ones build stack entries by hand and link them
 * through below. The report remembers which parents it has named and does not repeat them until
 * the context changes or start() is called. Lines are collected from construction on; once show()
 * has handed them to the sink, start() is needed before more are taken.
 */
#include <gtest/gtest.h>

#include "chunk_test_format.h"
#include "model/load_error_report.h"
#include "platform/core/cp1252.h"

namespace kd {
namespace {

using test::bytesOf;
using test::concat;
using test::kEnd;
using test::rawChunk;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Report lines are in code page 1252, where an umlaut is one byte, so the literal is converted
// before it is compared. The object text is the whole tag, lead byte 0x99 included.
const std::string kChecksumVsy = "    " + std::string("Prüfsumme ist Fehlerhaft. Objekt: "_w1252) + "\x99VSY";

// The stored checksum is forced to 0, which does not fit the payload. The chunk brings its own
// END, so it can be put anywhere without upsetting the nesting around it.
Bytes badVsy() {
  return concat({rawChunk("VSY", bytesOf("v"), -1, 0), kEnd});
}

// Two faults below "Blatt 1" share one set of context lines. "Blatt 2" adds only its own line
// because its installation is already named, and "Anlage 2" does not bring the project line back.
TEST(LoadErrorReport, DamagedNestedChunksNameEachParentOnce) {
  const Bytes stream = concat({rawChunk("PRJ", bytesOf("Projekt")),                            //
                               rawChunk("ANL", bytesOf("Anlage 1")),                           //
                               rawChunk("BLT", bytesOf("Blatt 1")), badVsy(), badVsy(), kEnd,  //
                               rawChunk("BLT", bytesOf("Blatt 2")), badVsy(), kEnd, kEnd,      //
                               rawChunk("ANL", bytesOf("Anlage 2")),                           //
                               rawChunk("BLT", bytesOf("Blatt 3")), badVsy(), kEnd, kEnd, kEnd});
  test::ReadResult result;
  test::readStream(stream, result);
  // Checksum faults do not make a read unclean: the reader skips the damaged chunks and still
  // finds each open chunk closed at the end.
  EXPECT_TRUE(result.clean);
  const Lines expected{
      "In den Projektdaten:",
      " In den Anlagendaten von \"Anlage 1\"",
      "  In den Blattdaten von \"Blatt 1\"",
      kChecksumVsy,
      kChecksumVsy,
      "  In den Blattdaten von \"Blatt 2\"",
      kChecksumVsy,
      " In den Anlagendaten von \"Anlage 2\"",
      "  In den Blattdaten von \"Blatt 3\"",
      kChecksumVsy,
  };
  EXPECT_EQ(result.lines(), expected);
}

TEST(LoadErrorReport, NamesAtMostFourParents) {
  // PRJ > ANL > BLT > VSY > ALT > damaged STR: the project lies beyond the
  // five context slots and is not named.
  const Bytes stream =
      concat({rawChunk("PRJ", bytesOf("P")), rawChunk("ANL", bytesOf("A")), rawChunk("BLT", bytesOf("B")),
              rawChunk("VSY", bytesOf("V")), rawChunk("ALT", bytesOf("L")), rawChunk("STR", bytesOf("s"), -1, 0), kEnd,
              kEnd, kEnd, kEnd, kEnd, kEnd});
  test::ReadResult result;
  test::readStream(stream, result);
  // The damaged STR takes one of the five slots and ALT, VSY, BLT and ANL the others. ALT and VSY
  // have no context line of their own, so just two parents appear.
  const Lines expected{" In den Anlagendaten von \"A\"", "  In den Blattdaten von \"B\"",
                       "    " + std::string("Prüfsumme ist Fehlerhaft. Objekt: "_w1252) + "\x99STR"};
  EXPECT_EQ(result.lines(), expected);
}

// Makes up a name from the tag alone and never looks at the record, so the tests can use the
// address of any int as a record that is present.
class NamedRecords : public ChunkRecordNames {
 public:
  std::string recordName(const ChunkStackEntry& entry) const override {
    // Index 0 is the lead byte, so index 1 is the first letter: SYM gives "NS", while BLT and BTL
    // both give "NB".
    return std::string("N") + static_cast<char>(entry.tagBytes[1]);
  }
};

// A null unnamed text means that the line is the same with or without a record. If named is null
// too, the type has no context line at all, as with GRD.
struct ContextLineCase {
  ChunkTag tag;
  const char* named;
  const char* unnamed;
};

// The line of each parent type, with and without a record, in front of the
// message of a damaged child.
TEST(LoadErrorReport, ContextLineOfEachRecordType) {
  const ContextLineCase cases[] = {
      {ChunkTag::PRJ, "In den Projektdaten:", nullptr},
      {ChunkTag::SYM, "In den Symboldaten von \"NS\"", "In den Symboldaten "},
      {ChunkTag::LTG, " In den Leitungsdaten von \"NL\"", " In den Leitungsdaten "},
      {ChunkTag::POT, " In den Potentialdaten von \"NP\"", " In den Potentialdaten "},
      {ChunkTag::FUS, "Im Schriftfeld:", nullptr},
      {ChunkTag::TLI, " In der Platzhaltergruppe \"von NT\"", " In der Platzhaltergruppe \""},
      {ChunkTag::BTL, "In den Bauteildaten von NB", "In den Bauteildaten "},
      {ChunkTag::ANL, " In den Anlagendaten von \"NA\"", " In den Anlagendaten "},
      {ChunkTag::BLT, "  In den Blattdaten von \"NB\"", "  In den Blattdaten "},
      {ChunkTag::GRD, nullptr, nullptr},
  };
  const NamedRecords names;
  int record = 0;
  for (const ContextLineCase& lineCase : cases) {
    SCOPED_TRACE(chunkTagNumber(lineCase.tag));
    ChunkStackEntry parent{.type = lineCase.tag, .tagBytes = chunkTagBytes(lineCase.tag), .record = &record};
    ChunkStackEntry damaged{.type = ChunkTag::STR, .tagBytes = chunkTagBytes(ChunkTag::STR), .below = &parent};
    // Each case starts with a fresh report, so that no parent remembered from the case before can
    // suppress a line.
    LoadErrorReport report;
    report.add(&damaged, LoadErrorCode::Structure, damaged.tagText(), &names);
    Lines expected;
    if (lineCase.named) expected.push_back(lineCase.named);
    // STR has no context line, so the parent's line is the only one that can stand before this
    // message.
    expected.push_back("    Datenstruktur ist Fehlerhaft. Objekt: \x99STR");
    EXPECT_EQ(report.lines().lines(), expected);

    // The damaged chunk's own entry is listed too, without a name while it
    // has no record.
    ChunkStackEntry itself{.type = lineCase.tag, .tagBytes = chunkTagBytes(lineCase.tag)};
    // A second report is needed because the first has already named a chunk of this type.
    LoadErrorReport ownReport;
    ownReport.add(&itself, LoadErrorCode::Create, "", &names);
    Lines ownExpected;
    // Falls back to the named text for types whose line does not depend on a record: PRJ expects
    // "In den Projektdaten:" here as well, and GRD nothing.
    if (lineCase.unnamed || lineCase.named) ownExpected.push_back(lineCase.unnamed ? lineCase.unnamed : lineCase.named);
    ownExpected.push_back("    Fehler beim erzeugen des Objekts: ");
    EXPECT_EQ(ownReport.lines().lines(), ownExpected);
  }
}

TEST(LoadErrorReport, MessageTextsAndObjectTexts) {
  ChunkStackEntry entry{.type = ChunkTag::KLM, .tagBytes = chunkTagBytes(ChunkTag::KLM)};
  LoadErrorReport report;
  report.add(&entry, LoadErrorCode::TerminalLevels, "X1");
  report.add(&entry, LoadErrorCode::PieceInterrupted, "");
  // 42 has no message of its own. The fallback text has no separator at its end, so the object
  // text follows it directly.
  report.add(&entry, static_cast<LoadErrorCode>(42), "?");
  report.add(&entry, LoadErrorCode::MissingEnd, entry.tagText());
  // Five calls but four expected lines: a null entry is ignored, even with a valid code and text.
  report.add(nullptr, LoadErrorCode::Checksum, "nothing without an entry");
  const Lines expected{
      "    Anzahl Ebenen der Klemmleiste wird auf 4 begrenzt! Klemmleiste: X1",
      "    Gruppenfehler beim laden eines Objektes",
      "    Unbekannter Fehler?",
      "    " + std::string("Strukturfehler (Kein Ende) für das Objekt: "_w1252) + "\x99KLM",
  };
  EXPECT_EQ(report.lines().lines(), expected);
}

// After the lines are handed over, further faults are dropped and a second show() does not reach
// the sink, so the user sees one list for each load.
TEST(LoadErrorReport, ShowHandsTheLinesToTheSinkOnceAndStopsCollecting) {
  ChunkStackEntry entry{.type = ChunkTag::OBJ, .tagBytes = chunkTagBytes(ChunkTag::OBJ)};
  test::RecordingSink sink;
  LoadErrorReport report;
  report.show(sink);
  EXPECT_EQ(sink.showCount, 0);  // nothing collected: the list window stays closed

  report.start();
  report.add(&entry, LoadErrorCode::Size, entry.tagText());
  report.show(sink);
  EXPECT_EQ(sink.showCount, 1);
  EXPECT_EQ(sink.shown, (Lines{"    " + std::string("Fehlerhafte Größe des Objekts: "_w1252) + "\x99OBJ"}));

  report.add(&entry, LoadErrorCode::Size, entry.tagText());
  EXPECT_TRUE(report.lines().empty());
  report.show(sink);
  EXPECT_EQ(sink.showCount, 1);

  // Collecting resumes with an empty list: the count of 1 includes neither the line already shown
  // nor the one dropped.
  report.start();
  report.add(&entry, LoadErrorCode::Checksum, entry.tagText());
  EXPECT_EQ(report.lines().count(), 1u);
}

TEST(LoadErrorReport, StartForgetsTheNamedParents) {
  const NamedRecords names;
  int record = 0;
  ChunkStackEntry project{.type = ChunkTag::PRJ, .tagBytes = chunkTagBytes(ChunkTag::PRJ), .record = &record};
  ChunkStackEntry damaged{.type = ChunkTag::STR, .tagBytes = chunkTagBytes(ChunkTag::STR), .below = &project};
  LoadErrorReport report;
  report.add(&damaged, LoadErrorCode::Create, "", &names);
  report.add(&damaged, LoadErrorCode::Create, "", &names);
  // Two faults below the same parent give three lines, one for the project and two messages.
  EXPECT_EQ(report.lines().count(), 3u);
  // The stack entries stay the same from here on, so the project line can return only because
  // start() cleared the memory along with the lines.
  report.start();
  report.add(&damaged, LoadErrorCode::Create, "", &names);
  EXPECT_EQ(report.lines().lines(), (Lines{"In den Projektdaten:", "    Fehler beim erzeugen des Objekts: "}));
}

}  // namespace
}  // namespace kd
