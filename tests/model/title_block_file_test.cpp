// The title-block file's bytes: what is written for the built-in and for an
// empty title block, what version 1 files turn into, and that every damaged
// file is refused with its status instead of being read past its end.
#include "model/title_block_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/graph_data.h"
#include "model/record_factories.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the four bytes in the machine's own order, so on a little-endian host 150 becomes 96 00
// 00 00.
void putInt32(Bytes& bytes, std::int32_t value) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), begin, begin + 4);
}

// "Fuss", the version digits, the markers and a header {150, 2, 7, -9}.
Bytes fileStart(const char* version, std::uint8_t markerA, std::uint8_t markerB) {
  // Makes 4 + 2 + 2 + 16 = 24 bytes. A marker of 'c' says that its part follows, the first for the
  // elements and the second for the text; 11 says the part is absent. The caller appends whatever
  // the markers promise.
  Bytes bytes{'F',     'u',    's', 's', static_cast<std::uint8_t>(version[0]), static_cast<std::uint8_t>(version[1]),
              markerA, markerB};
  for (std::int32_t value : {150, 2, 7, -9}) putInt32(bytes, value);
  return bytes;
}

// An element image of the given kind with its coordinates set.
void putElement(Bytes& bytes, std::uint8_t kind, std::int32_t x1) {
  // An image is 80 bytes, with x1 at offset 0, the kind at offset 60 and the last four bytes set
  // to FF; the rest stays zero.
  Bytes element(80, 0);
  std::memcpy(element.data(), &x1, 4);
  element[60] = kind;
  std::memset(element.data() + 76, 0xFF, 4);
  bytes.insert(bytes.end(), element.begin(), element.end());
}

TEST(TitleBlockFile, BuiltInTitleBlockIsWrittenWithBothPartsAndReadsBackByteIdentical) {
  const std::unique_ptr<Schriftfelddefinition> builtIn = BuildDefaultTitleBlock();
  const Bytes bytes = encodeTitleBlockFile(*builtIn);
  // This comes to 3937 bytes. It is an ASSERT because the iterator arithmetic below relies on that
  // size.
  ASSERT_EQ(bytes.size(), 24u + 4u + 46u * 80u + 4u + 225u);
  Bytes expectedStart{'F', 'u', 's', 's', '0', '2', 'c', 'c'};
  // Four header values and the element count of 46 follow the 8 leading bytes, so the elements
  // start at offset 28.
  for (std::int32_t value : {150, 2, 0, 0, 46}) putInt32(expectedStart, value);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 28), expectedStart);
  const Bytes elements = encodeElementArray(builtIn->elements);
  EXPECT_TRUE(std::equal(elements.begin(), elements.end(), bytes.begin() + 28));
  Bytes lengthBytes;
  putInt32(lengthBytes, 225);
  // The text length comes straight after the elements, at 28 + 3680 = 3708.
  EXPECT_TRUE(std::equal(lengthBytes.begin(), lengthBytes.end(), bytes.begin() + 28 + 46 * 80));
  // The cast matters for bytes above 7F: where char is signed, E4 is -28 on one side and 228 on
  // the other.
  EXPECT_TRUE(std::equal(builtIn->textBlock.begin(), builtIn->textBlock.end(), bytes.end() - 225,
                         [](char left, std::uint8_t right) { return static_cast<std::uint8_t>(left) == right; }));

  std::unique_ptr<Schriftfelddefinition> read;
  ASSERT_EQ(decodeTitleBlockFile(bytes, &read), TitleBlockFileStatus::Ok);
  EXPECT_EQ(read->elementCount(), 46u);
  EXPECT_EQ(read->textBlock, builtIn->textBlock);
  EXPECT_EQ(encodeTitleBlockFile(*read), bytes);
}

TEST(TitleBlockFile, EmptyTitleBlockIsTheHeaderAloneAndReadsBackEmpty) {
  Schriftfelddefinition empty;
  empty.height = 150;
  empty.flags = 2;
  empty.field8 = 7;
  empty.field12 = -9;
  const Bytes bytes = encodeTitleBlockFile(empty);
  EXPECT_EQ(bytes, fileStart("02", 11, 11));
  EXPECT_EQ(bytes.size(), 24u);

  std::unique_ptr<Schriftfelddefinition> read;
  ASSERT_EQ(decodeTitleBlockFile(bytes, &read), TitleBlockFileStatus::Ok);
  EXPECT_EQ(read->elementCount(), 0u);
  EXPECT_TRUE(read->textBlock.empty());
  EXPECT_EQ(read->height, 150);
  EXPECT_EQ(read->flags, 2);
  EXPECT_EQ(read->field8, 7);  // the further header fields are carried unchanged
  EXPECT_EQ(read->field12, -9);
}

TEST(TitleBlockFile, PartsWithCountAndLengthZeroReadAsAbsent) {
  // Both markers announce a part, so the reader must take a count and a length from the file, and
  // both are 0. The result is the same as with markers of 11.
  Bytes bytes = fileStart("02", 'c', 'c');
  putInt32(bytes, 0);
  putInt32(bytes, 0);
  std::unique_ptr<Schriftfelddefinition> read;
  ASSERT_EQ(decodeTitleBlockFile(bytes, &read), TitleBlockFileStatus::Ok);
  EXPECT_EQ(read->elementCount(), 0u);
  EXPECT_TRUE(read->textBlock.empty());
}

TEST(TitleBlockFile, VersionOneKindsAboveLineAreRaisedByOne) {
  // The two files differ in the version digits alone, so any difference in the kinds read comes
  // from the version.
  for (const char* version : {"01", "02"}) {
    SCOPED_TRACE(version);
    Bytes bytes = fileStart(version, 'c', 'c');
    putInt32(bytes, 3);
    putElement(bytes, 1, 10);
    putElement(bytes, 2, 20);
    putElement(bytes, 6, 30);
    putInt32(bytes, 4);
    bytes.insert(bytes.end(), {'%', 'O', 'r', 't'});
    std::unique_ptr<Schriftfelddefinition> read;
    ASSERT_EQ(decodeTitleBlockFile(bytes, &read), TitleBlockFileStatus::Ok);
    ASSERT_EQ(read->elementCount(), 3u);
    const bool old = std::string(version) == "01";
    EXPECT_EQ(read->elements[0].kind, 1);
    // Kind 1 stays as it is, while in version 01 kind 2 becomes 3 and kind 6 becomes 7. Version 02
    // kinds must not be shifted again.
    EXPECT_EQ(read->elements[1].kind, old ? 3 : 2);
    EXPECT_EQ(read->elements[2].kind, old ? 7 : 6);
    EXPECT_EQ(read->elements[2].x1, 30);
    EXPECT_EQ(std::string(read->textBlock.begin(), read->textBlock.end()), "%Ort");
  }
}

TEST(TitleBlockFile, DamagedFilesAreRefusedWithTheirStatus) {
  // The stated count and the elements really present are set apart, so a case can claim more than
  // it delivers. The text marker is 11, so the elements end the file.
  auto withElementCount = [](std::int32_t count, int elementsPresent) {
    Bytes bytes = fileStart("02", 'c', 11);
    putInt32(bytes, count);
    for (int index = 0; index < elementsPresent; ++index) putElement(bytes, 1, index);
    return bytes;
  };
  auto withTextLength = [](std::int32_t length, std::size_t bytesPresent) {
    Bytes bytes = fileStart("02", 11, 'c');
    putInt32(bytes, length);
    bytes.resize(bytes.size() + bytesPresent, 'x');
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    TitleBlockFileStatus status;
  };
  Bytes shortHeader = fileStart("02", 11, 11);
  // Four bytes short of the 24-byte header, after a valid magic and version.
  shortHeader.resize(20);
  Bytes countCut = fileStart("02", 'c', 11);
  countCut.insert(countCut.end(), {1, 0});
  // The checks go from magic to version to the rest, so a file of 5 bytes with the right magic has
  // the wrong version and is not yet damaged. The huge count guards the size calculation:
  // 0x7FFFFFFF * 80 wraps to -80 in 32 bits, which a plain comparison with the bytes left would
  // accept.
  const Case cases[] = {
      {"empty file", {}, TitleBlockFileStatus::WrongFormat},
      {"magic cut short", {'F', 'u', 's'}, TitleBlockFileStatus::WrongFormat},
      {"other magic", {'K', 'D', '1', '6', '0', '2', 11, 11}, TitleBlockFileStatus::WrongFormat},
      {"version cut short", {'F', 'u', 's', 's', '0'}, TitleBlockFileStatus::WrongVersion},
      {"version 03", fileStart("03", 11, 11), TitleBlockFileStatus::WrongVersion},
      {"version 00", fileStart("00", 11, 11), TitleBlockFileStatus::WrongVersion},
      {"version 12", fileStart("12", 11, 11), TitleBlockFileStatus::WrongVersion},
      {"header cut short", shortHeader, TitleBlockFileStatus::Damaged},
      {"unknown marker A", fileStart("02", 'x', 11), TitleBlockFileStatus::Damaged},
      {"unknown marker B", fileStart("02", 11, 0), TitleBlockFileStatus::Damaged},
      {"element count missing", fileStart("02", 'c', 11), TitleBlockFileStatus::Damaged},
      {"element count cut short", countCut, TitleBlockFileStatus::Damaged},
      {"negative element count", withElementCount(-1, 1), TitleBlockFileStatus::Damaged},
      {"fewer elements than counted", withElementCount(2, 1), TitleBlockFileStatus::Damaged},
      {"huge element count", withElementCount(0x7FFFFFFF, 1), TitleBlockFileStatus::Damaged},
      {"element cut short",
       [&] {
         // A whole file with one element has 24 + 4 + 80 = 108 bytes; this one ends after 107.
         Bytes bytes = withElementCount(1, 1);
         bytes.pop_back();
         return bytes;
       }(),
       TitleBlockFileStatus::Damaged},
      {"text length missing", fileStart("02", 11, 'c'), TitleBlockFileStatus::Damaged},
      {"negative text length", withTextLength(-5, 10), TitleBlockFileStatus::Damaged},
      {"text shorter than its length", withTextLength(10, 9), TitleBlockFileStatus::Damaged},
      {"huge text length", withTextLength(0x7FFFFFFF, 3), TitleBlockFileStatus::Damaged},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // The slot starts out filled, so an unchanged address shows that a refused file leaves the
    // caller's object alone.
    std::unique_ptr<Schriftfelddefinition> read = std::make_unique<Schriftfelddefinition>();
    Schriftfelddefinition* before = read.get();
    EXPECT_EQ(decodeTitleBlockFile(entry.bytes, &read), entry.status);
    EXPECT_EQ(read.get(), before);  // nothing half-built is handed out
  }
  // The same parts whole are read.
  std::unique_ptr<Schriftfelddefinition> read;
  EXPECT_EQ(decodeTitleBlockFile(withElementCount(2, 2), &read), TitleBlockFileStatus::Ok);
  EXPECT_EQ(decodeTitleBlockFile(withTextLength(10, 10), &read), TitleBlockFileStatus::Ok);
}

TEST(TitleBlockFile, EveryTruncationOfAWholeFileIsRefused) {
  const Bytes bytes = encodeTitleBlockFile(*BuildDefaultTitleBlock());
  // No cut may pass as a shorter valid file. At 24 bytes the header is complete, yet its markers
  // promise both parts, so the file is still refused.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    std::unique_ptr<Schriftfelddefinition> read;
    const TitleBlockFileStatus status = decodeTitleBlockFile(std::span(bytes).first(length), &read);
    ASSERT_NE(status, TitleBlockFileStatus::Ok) << length;
    EXPECT_EQ(read, nullptr);
  }
}

}  // namespace
}  // namespace kd::test
