/*
 * Drives ChunkWriter the way a saving caller would and compares the resulting bytes with a layout
 * spelled out by hand: tag, length word, an optional piece word, payload, checksum. The usual
 * order of calls is start, then chunks and END tags, then flush, because output is buffered and
 * reaches the target only when a buffer fills or is flushed. Most tests collect the bytes in
 * memory; a counting output exposes the size of the single writes and simulates failure, and one
 * test goes through a real file. Separate cases cover the tag table, tag look-up and checksum that
 * the layout rests on.
 */
#include "model/chunk_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "chunk_test_format.h"
#include "platform/core/file_io.h"

namespace kd {
namespace {

using test::bytesOf;
using test::patternBytes;
using Bytes = std::vector<std::uint8_t>;

// Records the size of every write call; fails every call from `failFrom` on.
class CountingOutput : public ChunkOutput {
 public:
  // The default of -1 never fails, since write() tests the limit only when it is zero or more.
  explicit CountingOutput(int failFrom = -1) : m_failFrom(failFrom) {}
  long long write(const std::uint8_t* bytes, std::size_t count) override {
    // A failing call reports half the count, as a short write would, and records nothing. The
    // number of recorded calls therefore stays at the limit and later calls fail too.
    if (m_failFrom >= 0 && static_cast<int>(callSizes.size()) >= m_failFrom) return static_cast<long long>(count / 2);
    callSizes.push_back(count);
    written.insert(written.end(), bytes, bytes + count);
    return static_cast<long long>(count);
  }
  std::vector<std::size_t> callSizes;
  Bytes written;

 private:
  int m_failFrom;
};

// Starts with no leading bytes, so offset 0 of the result is the first byte of the chunk's tag.
Bytes writeOneChunk(ChunkTag tag, const Bytes& payload) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_TRUE(writer.start({}));
  EXPECT_EQ(writer.writeChunk(tag, payload), ChunkWriteResult::Written);
  EXPECT_TRUE(writer.flush());
  return output.bytes();
}

TEST(ChunkFormat, TagTableHoldsTheFortyTwoTagsInOrder) {
  EXPECT_EQ(ChunkTags.size(), 42u);
  EXPECT_EQ(chunkTagBytes(ChunkTag::END), (ChunkTagBytes{0x99, 'E', 'N', 'D'}));
  EXPECT_EQ(chunkTagBytes(ChunkTag::STR), (ChunkTagBytes{0x99, 'S', 'T', 'R'}));
  EXPECT_EQ(chunkTagBytes(ChunkTag::IDL), (ChunkTagBytes{0x99, 'I', 'D', 'L'}));
  EXPECT_EQ(chunkTagNumber(ChunkTag::ANL), 17u);
  EXPECT_EQ(chunkTagNumber(ChunkTag::GRP), 37u);
}

// END has bytes in the tag table, yet its look-up gives the same answer as a foreign tag. Code
// that must recognise END has to compare the bytes itself.
TEST(ChunkFormat, LookUpSkipsEndAndMak) {
  const ChunkTagBytes end{0x99, 'E', 'N', 'D'}, mak{0x99, 'M', 'A', 'K'}, prj{0x99, 'P', 'R', 'J'},
      idl{0x99, 'I', 'D', 'L'}, foreign{0x99, 'X', 'Y', 'Z'};
  EXPECT_EQ(lookUpChunkTag(end), ChunkTag::Unknown);
  EXPECT_EQ(lookUpChunkTag(mak), ChunkTag::Unknown);
  EXPECT_EQ(lookUpChunkTag(prj), ChunkTag::PRJ);
  EXPECT_EQ(lookUpChunkTag(idl), ChunkTag::IDL);
  EXPECT_EQ(lookUpChunkTag(foreign), ChunkTag::Unknown);
}

// Bytes count as signed values: 0xFF is -1, so with 0x01 the sum is 0, and 0x80 is -128, which
// wraps to 0xFFFFFF80. For "abc" the sum is 97 + 98 + 99 = 294.
TEST(ChunkFormat, ChecksumIsTheSignedByteSum) {
  EXPECT_EQ(chunkChecksum(Bytes{0xFF, 0x01}), 0u);
  EXPECT_EQ(chunkChecksum(bytesOf("abc")), 294u);
  EXPECT_EQ(chunkChecksum(Bytes{0x80}), 0xFFFFFF80u);
  EXPECT_EQ(chunkChecksum(Bytes{}), 0u);
}

TEST(ChunkWriter, WritesStrChunkAndEndByteExact) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  ASSERT_TRUE(writer.start(bytesOf("KD16")));
  EXPECT_EQ(writer.writeChunk(ChunkTag::STR, bytesOf("abc")), ChunkWriteResult::Written);
  EXPECT_TRUE(writer.writeEnd());
  EXPECT_TRUE(writer.flush());
  // The length word holds the size 3 in its low half and the complement 0xFFFC in its high half,
  // low byte first. The checksum 294 is 0x126, stored as 26 01 00 00. END is a bare tag with
  // neither length nor checksum.
  const Bytes expected{'K',  'D',  '1',  '6',  0x99, 0x53, 0x54, 0x52, 0x03, 0x00, 0xFC, 0xFF,
                       0x61, 0x62, 0x63, 0x26, 0x01, 0x00, 0x00, 0x99, 0x45, 0x4E, 0x44};
  EXPECT_EQ(output.bytes(), expected);
}

TEST(ChunkWriter, PayloadBelowSplitSizeIsOnePieceWithoutPieceWord) {
  // 0xFFFE is the largest payload without a piece word, so only 8 bytes precede it: tag and length
  // word.
  const Bytes bytes = writeOneChunk(ChunkTag::GRS, patternBytes(0xFFFE));
  ASSERT_EQ(bytes.size(), 8u + 0xFFFE + 4);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{0xFE, 0xFF, 0x01, 0x00}));
}

struct SplitCase {
  const char* name;
  std::size_t payloadSize;
  std::vector<std::size_t> pieceSizes;
  // Repeated in the piece word of every piece, not just the last.
  std::uint16_t lastPieceSize;
};
// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& value, std::ostream* stream) {
  *stream << value.name;
}

class ChunkWriterSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ChunkWriterSplit, WritesPiecesWithPieceWordsAndChecksums) {
  const SplitCase& split = GetParam();
  const Bytes payload = patternBytes(split.payloadSize);
  const Bytes bytes = writeOneChunk(ChunkTag::GRS, payload);

  std::size_t byteOffset = 0, payloadOffset = 0;
  const auto count = static_cast<std::uint8_t>(split.pieceSizes.size());
  for (std::size_t pieceIndex = 0; pieceIndex < split.pieceSizes.size(); ++pieceIndex) {
    const std::size_t length = split.pieceSizes[pieceIndex];
    // The 16 bytes around the share are tag, length word, piece word and checksum, 4 each. This
    // has to be an ASSERT, because the reads below index without a check.
    ASSERT_LE(byteOffset + 16 + length, bytes.size());
    EXPECT_EQ(Bytes(bytes.begin() + byteOffset, bytes.begin() + byteOffset + 4),
              Bytes(chunkTagBytes(ChunkTag::GRS).begin(), chunkTagBytes(ChunkTag::GRS).end()));
    const std::uint32_t lengthWord = bytes[byteOffset + 4] | bytes[byteOffset + 5] << 8 | bytes[byteOffset + 6] << 16 |
                                     static_cast<std::uint32_t>(bytes[byteOffset + 7]) << 24;
    EXPECT_EQ(lengthWord, makeLengthWord(static_cast<std::uint16_t>(length)));
    // Pieces are numbered from 1.
    EXPECT_EQ(bytes[byteOffset + 8], pieceIndex + 1);
    EXPECT_EQ(bytes[byteOffset + 9], count);
    EXPECT_EQ(bytes[byteOffset + 10] | bytes[byteOffset + 11] << 8, split.lastPieceSize);
    const Bytes share(bytes.begin() + byteOffset + 12, bytes.begin() + byteOffset + 12 + length);
    EXPECT_EQ(share, Bytes(payload.begin() + payloadOffset, payload.begin() + payloadOffset + length));
    const std::size_t checksumOffset = byteOffset + 12 + length;
    const std::uint32_t checksum = bytes[checksumOffset] | bytes[checksumOffset + 1] << 8 |
                                   bytes[checksumOffset + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[checksumOffset + 3]) << 24;
    // The checksum covers this piece's share alone, without the piece word; the length word
    // likewise counts only the share.
    EXPECT_EQ(checksum, chunkChecksum(share));
    byteOffset = checksumOffset + 4;
    payloadOffset += length;
  }
  EXPECT_EQ(byteOffset, bytes.size());
}

// The sizes sit on the edges of the split: 0x1FFFF is two full pieces plus one byte, while 2 *
// 0xFFFF must end with a full piece and not add an empty third.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkWriterSplit,
                         ::testing::Values(SplitCase{"TwoPieces", 0x10000, {0xFFFF, 1}, 1},
                                           SplitCase{"ThreePieces", 0x1FFFF, {0xFFFF, 0xFFFF, 1}, 1},
                                           SplitCase{"EvenTwoPieces", 2 * 0xFFFF, {0xFFFF, 0xFFFF}, 0xFFFF},
                                           // Exactly 0xFFFF bytes carry the piece word 1 of 1, so that a
                                           // reader does not take the length 0xFFFF as the first of more.
                                           SplitCase{"ExactlyOnePieceLength", 0xFFFF, {0xFFFF}, 0xFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkWriter, RefusesWhatCannotBeWritten) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  ASSERT_TRUE(writer.start({}));
  EXPECT_EQ(writer.writeChunk(ChunkTag::Unknown, bytesOf("x")), ChunkWriteResult::NothingWritten);
  EXPECT_EQ(writer.writeChunk(ChunkTag::STR, {}), ChunkWriteResult::NothingWritten);
  // More than 255 pieces cannot be counted in the piece word.
  EXPECT_EQ(writer.writeChunk(ChunkTag::JPG, Bytes(kMaxChunkPayload + 1, 0x41)), ChunkWriteResult::TooLarge);
  EXPECT_TRUE(writer.flush());
  // Still empty after the flush, so a refused chunk leaves no partial bytes behind, not even the
  // one that is too large.
  EXPECT_TRUE(output.bytes().empty());
}

TEST(ChunkWriter, OutputGoesOutInFullBuffersOfFourThousandNinetyFiveBytes) {
  CountingOutput output;
  ChunkWriter writer(output);
  ASSERT_TRUE(writer.start(bytesOf("DB01")));
  for (int chunkIndex = 0; chunkIndex < 500; ++chunkIndex) {
    ASSERT_EQ(writer.writeChunk(ChunkTag::SIT, patternBytes(40)), ChunkWriteResult::Written);
    ASSERT_TRUE(writer.writeEnd());
  }
  EXPECT_TRUE(output.callSizes.empty() || output.callSizes.front() == 4095);
  ASSERT_TRUE(writer.flush());
  // This gives 4 + 500 * 56 = 28004 bytes: six full buffers of 4095 and a rest of 3434, so seven
  // calls. The first buffer ends 3 bytes into a chunk, which shows that chunks may straddle two
  // writes.
  const std::size_t total = 4 + 500 * (8 + 40 + 4 + 4);
  ASSERT_EQ(output.written.size(), total);
  ASSERT_EQ(output.callSizes.size(), total / 4095 + 1);
  for (std::size_t callIndex = 0; callIndex + 1 < output.callSizes.size(); ++callIndex) {
    EXPECT_EQ(output.callSizes[callIndex], 4095u);
  }
  EXPECT_EQ(output.callSizes.back(), total % 4095);
}

// 5000 bytes overflow the 4095-byte buffer, so the failure shows up in writeChunk itself. The four
// bytes of the second writer stay buffered and fail only in flush, so a caller has to check both
// results.
TEST(ChunkWriter, ShortWriteFailsTheChunkAndTheFlush) {
  CountingOutput output(/*failFrom=*/0);
  ChunkWriter writer(output);
  ASSERT_TRUE(writer.start({}));
  EXPECT_EQ(writer.writeChunk(ChunkTag::JPG, patternBytes(5000)), ChunkWriteResult::WriteFailed);

  CountingOutput flushOutput(/*failFrom=*/0);
  ChunkWriter flushWriter(flushOutput);
  ASSERT_TRUE(flushWriter.start(bytesOf("KD16")));
  EXPECT_FALSE(flushWriter.flush());
}

TEST(ChunkWriter, NothingIsWrittenWithoutAStartedBuffer) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_FALSE(writer.writeEnd());
  EXPECT_EQ(writer.writeChunk(ChunkTag::STR, bytesOf("abc")), ChunkWriteResult::WriteFailed);
  EXPECT_TRUE(writer.flush());  // nothing pending
  ASSERT_TRUE(writer.start({}));
  ASSERT_TRUE(writer.flush());
  EXPECT_FALSE(writer.writeEnd());  // the flush released the buffer
  EXPECT_TRUE(output.bytes().empty());
}

TEST(ChunkWriter, ReleaseFlagFreesThePieceBufferAlsoWhenNothingIsWritten) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  ASSERT_TRUE(writer.start({}));
  ASSERT_EQ(writer.writeChunk(ChunkTag::STR, bytesOf("abc")), ChunkWriteResult::Written);
  // The piece buffer outlives the chunk and has a minimum size, even for three bytes of payload.
  EXPECT_EQ(writer.pieceBufferSize(), ChunkWriter::kMinPieceBufferSize);
  EXPECT_EQ(writer.writeChunk(ChunkTag::END, {}, /*release=*/true), ChunkWriteResult::NothingWritten);
  EXPECT_EQ(writer.pieceBufferSize(), 0u);
}

TEST(ChunkWriter, WritesThroughAFileHandle) {
  // mkdtemp overwrites the X characters in place, so this must be a writable array; afterwards it
  // holds the directory's name.
  char pattern[] = "/tmp/kordala-chunk-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/a.kdr";
  {
    // The inner scope ends the writer, the output and the handle, in that order, before the file
    // is read back.
    FileHandle file;
    ASSERT_TRUE(file.create(path));
    FileChunkOutput output(file);
    ChunkWriter writer(output);
    ASSERT_TRUE(writer.start(bytesOf("KD16")));
    ASSERT_EQ(writer.writeChunk(ChunkTag::STR, bytesOf("abc")), ChunkWriteResult::Written);
    ASSERT_TRUE(writer.writeEnd());
    ASSERT_TRUE(writer.flush());
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(path, bytes));
  // Four leading bytes, a chunk of 4 + 4 + 3 + 4 = 15 bytes, and the END tag.
  EXPECT_EQ(bytes.size(), 4u + 15 + 4);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace kd
