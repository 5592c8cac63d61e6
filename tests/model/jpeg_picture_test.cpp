// Pictures keep their JPEG bytes; the writer stores them unchanged and
// encodes only new or changed pictures, once.
#include "model/jpeg_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/project_writer.h"
#include "project_writer_support.h"

namespace kd::test {
namespace {

// Fills three bytes per pixel, row by row. The casts let values wrap at 256: column 37 gives 259
// and is stored as 3, which is harmless for a test pattern.
RgbImage gradient(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      image.pixels.push_back(static_cast<std::uint8_t>(column * 7));
      image.pixels.push_back(static_cast<std::uint8_t>(row * 5));
      image.pixels.push_back(static_cast<std::uint8_t>((row + column) * 3));
    }
  }
  return image;
}

// The record may come without a picture. The returned reference stays valid when more records are
// added, since each is a list node of its own.
Bilddefinition& addPicture(Projektdefinition& project, std::int32_t number, std::unique_ptr<JpegPicture> picture) {
  auto* record = appendToList(project.pictures, new Bilddefinition);
  record->number = number;
  record->picture = std::move(picture);
  return *record;
}

// Writes the project to memory and reads the chunks back. Every save must end as Saved, even when
// a picture is missing; such errors only reach the message list, if one is given.
std::vector<ReadChunk> save(Projektdefinition& project, std::vector<std::string>* messages = nullptr) {
  ProjectWriteContext context;
  context.reportPictureError = [&](const std::string& text) {
    if (messages != nullptr) messages->push_back(text);
  };
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_EQ(writeProjectChunks(writer, &project, context), SaveCode::Saved);
  return readChunks(output.bytes());
}

// JPEG loses detail, so the round trip compares the size and not the pixels. Cut to 30 bytes, the
// data can't be decoded but still counts as an image; an empty image can't be prepared for storing
// at all.
TEST(JpegPicture, RoundTripKeepsTheSizeAndDamageIsAnError) {
  auto fresh = JpegPicture::fromImage(gradient(33, 21));
  ASSERT_TRUE(fresh->prepareForStoring());
  auto read = JpegPicture::fromJpeg(fresh->jpegBytes());
  const RgbImage* decoded = read->image();
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width, 33);
  EXPECT_EQ(decoded->height, 21);

  std::vector<std::uint8_t> damaged(fresh->jpegBytes().begin(), fresh->jpegBytes().begin() + 30);
  auto broken = JpegPicture::fromJpeg(damaged);
  std::string error;
  EXPECT_EQ(broken->image(&error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(broken->hasImage());  // its bytes are still stored as they came
  EXPECT_FALSE(JpegPicture::fromImage(RgbImage())->prepareForStoring());
}

TEST(JpegPicture, KeptBytesAreStoredUnchangedAndNewPicturesEncodedOnce) {
  auto project = makeBareProject();
  std::vector<std::uint8_t> loaded;
  // Encoded at 90 rather than at the store quality, so that compressing the loaded picture again
  // would change its bytes and be noticed.
  ASSERT_TRUE(encodeJpeg(gradient(40, 30), 90, loaded));
  addPicture(*project, 1, JpegPicture::fromJpeg(loaded));
  Bilddefinition& added = addPicture(*project, 2, JpegPicture::fromImage(gradient(16, 12)));

  std::vector<ReadChunk> chunks = save(*project);
  ASSERT_EQ(tagSequence(chunks), "PRJ ANL BLT END END BLD JPG END END BLD JPG END END END");
  // Counted from 0 in the sequence above, the two JPG chunks are 6 and 10.
  EXPECT_EQ(chunks[6].payload, loaded);
  // A copy, because the chunk list is replaced by the next save.
  const std::vector<std::uint8_t> encoded = chunks[10].payload;
  std::vector<std::uint8_t> quality40;
  ASSERT_TRUE(encodeJpeg(gradient(16, 12), JpegPicture::kStoreQuality, quality40));
  EXPECT_EQ(encoded, quality40);

  // Saving again writes the same bytes: nothing is compressed a second time.
  chunks = save(*project);
  EXPECT_EQ(chunks[6].payload, loaded);
  EXPECT_EQ(chunks[10].payload, encoded);

  // A changed picture is encoded anew.
  static_cast<JpegPicture&>(*added.picture).setImage(gradient(8, 8));
  // Setting the image dropped the encoded bytes kept from the first save, so this save must
  // compress the 8 by 8 picture.
  chunks = save(*project);
  RgbImage decoded;
  ASSERT_TRUE(decodeJpeg(chunks[10].payload.data(), chunks[10].payload.size(), decoded));
  EXPECT_EQ(decoded.width, 8);
}

// A null picture and an empty image end the same way: a BLD chunk with no JPG inside and one
// message each, while the save itself succeeds.
TEST(JpegPicture, RecordWithoutPictureIsReportedAndWrittenWithoutData) {
  auto project = makeBareProject();
  Bilddefinition& empty = addPicture(*project, 3, nullptr);
  addPicture(*project, 4, JpegPicture::fromImage(RgbImage()));
  std::vector<std::string> messages;
  EXPECT_EQ(tagSequence(save(*project, &messages)), "PRJ ANL BLT END END BLD END BLD END END");
  ASSERT_EQ(messages.size(), 2u);
  // Addresses appear in the message as decimal numbers, so the expected text has to be built at
  // run time from the records themselves.
  auto address = [](const void* record) { return std::to_string(reinterpret_cast<std::uintptr_t>(record)); };
  EXPECT_EQ(messages[0], "Datenfehler im Bildverweis:\nBildNr: 3\nBildAdr: " + address(&empty) +
                             "\nPrjBildAdr: " + address(&empty) + "\nNextAdr: " + address(empty.next));
}

}  // namespace
}  // namespace kd::test
