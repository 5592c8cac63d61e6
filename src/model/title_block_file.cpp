// Encoding and decoding of title-block files; see title_block_file.h.
#include "model/title_block_file.h"

#include <cstring>
#include <string_view>

#include "model/graph_data.h"
#include "model/stored_record.h"
#include "platform/core/little_endian.h"

namespace kd {

namespace {

constexpr std::string_view kMagic = "Fuss";
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kMarkerAOffset = 6;
constexpr std::size_t kMarkerBOffset = 7;
constexpr std::size_t kHeaderOffset = 8;
// With the 16-byte stored header this is 8 + 16 = 24, the offset at which the first optional part
// begins.
constexpr std::size_t kFixedPartSize = kHeaderOffset + kStoredSize<Schriftfelddefinition>;
constexpr std::size_t kElementSize = kStoredSize<GraphElement>;
constexpr std::size_t kElementKindOffset = 60;

// Reads forward through the file bytes; every read checks what is left.
class ByteCursor {
 public:
  // `offset` must not lie beyond the end of `bytes`: remaining() subtracts unsigned sizes and
  // would wrap to a huge number.
  explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t offset) : m_bytes(bytes), m_offset(offset) {}

  // On false neither `value` nor the position changes.
  bool readInt32(std::int32_t& value) {
    if (remaining() < sizeof(value)) return false;
    value = loadLe<std::int32_t>(m_bytes.data() + m_offset);
    m_offset += sizeof(value);
    return true;
  }
  // The next `byteCount` bytes, or false when the file ends before them.
  bool take(std::size_t byteCount, std::span<const std::uint8_t>& part) {
    if (remaining() < byteCount) return false;
    part = m_bytes.subspan(m_offset, byteCount);
    m_offset += byteCount;
    return true;
  }
  // Cannot wrap, because a read moves m_offset only after checking that the bytes are there.
  std::size_t remaining() const { return m_bytes.size() - m_offset; }

 private:
  // A view, not a copy: the file bytes must outlive the cursor.
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_offset;
};

// A count of `unitSize`-byte units that must fit into what is left.
bool fitsRemaining(std::int32_t count, std::size_t unitSize, const ByteCursor& cursor) {
  // The sign is tested first, since a negative count would turn into a huge size_t. Dividing what
  // is left, instead of multiplying the count, keeps a large count from overflowing: with 170
  // bytes left and 80-byte units, 170 / 80 = 2, so a count of 2 passes and 3 fails.
  return count >= 0 && static_cast<std::size_t>(count) <= cursor.remaining() / unitSize;
}

bool readElementPart(ByteCursor& cursor, int version, Schriftfelddefinition& titleBlock) {
  std::int32_t elementCount = 0;
  if (!cursor.readInt32(elementCount) || !fitsRemaining(elementCount, kElementSize, cursor)) return false;
  // A part marked present may still hold no elements; the count alone has then been consumed.
  if (elementCount == 0) return true;
  std::span<const std::uint8_t> part;
  // The result needs no check, as fitsRemaining has already shown that this many bytes are left.
  cursor.take(static_cast<std::size_t>(elementCount) * kElementSize, part);
  // A copy, because the version 1 conversion below changes bytes and the file's own are read-only.
  std::vector<std::uint8_t> image(part.begin(), part.end());
  if (version == 1) {
    for (std::size_t offset = 0; offset < image.size(); offset += kElementSize) {
      std::uint8_t& kind = image[offset + kElementKindOffset];
      // Must happen before decoding, which gets one numbering for both versions. A stored kind 2
      // becomes 3, while 0 and 1 stay.
      if (kind > ElementKind::Linie) ++kind;
    }
  }
  titleBlock.elements = decodeElementArray(image);
  return true;
}

bool readTextPart(ByteCursor& cursor, Schriftfelddefinition& titleBlock) {
  std::int32_t textLength = 0;
  if (!cursor.readInt32(textLength) || !fitsRemaining(textLength, 1, cursor)) return false;
  std::span<const std::uint8_t> part;
  cursor.take(static_cast<std::size_t>(textLength), part);
  titleBlock.textBlock.assign(part.begin(), part.end());
  return true;
}

// One optional part: present, absent, or a marker that makes the file damaged.
template <class ReadPart>
bool readOptionalPart(std::uint8_t marker, ReadPart readPart) {
  // Nothing is read, so the cursor stays where the next part, if there is one, begins.
  if (marker == kTitleBlockPartAbsent) return true;
  if (marker != kTitleBlockPartPresent) return false;
  return readPart();
}

// Each digit is its character code less that of '0', as the files were
// always read. Needs the first six bytes.
int fileVersion(std::span<const std::uint8_t> bytes) {
  // "02" gives 0 * 10 + 2 = 2.
  return (static_cast<char>(bytes[kVersionOffset]) - '0') * 10 + (static_cast<char>(bytes[kVersionOffset + 1]) - '0');
}

void appendBytes(std::vector<std::uint8_t>& bytes, const void* data, std::size_t byteCount) {
  const auto* begin = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), begin, begin + byteCount);
}

void appendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  appendBytes(bytes, &value, sizeof(value));
}

}  // namespace

TitleBlockFileStatus checkTitleBlockFileStart(std::span<const std::uint8_t> bytes) {
  // The size is tested first so that memcmp never reads past a short file.
  if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return TitleBlockFileStatus::WrongFormat;
  }
  // The version ends where marker A begins, so a file of 4 or 5 bytes with the right magic stops
  // here, before fileVersion reads bytes 4 and 5.
  if (bytes.size() < kMarkerAOffset) return TitleBlockFileStatus::WrongVersion;
  const int version = fileVersion(bytes);
  return (version == 1 || version == 2) ? TitleBlockFileStatus::Ok : TitleBlockFileStatus::WrongVersion;
}

TitleBlockFileStatus decodeTitleBlockFile(std::span<const std::uint8_t> bytes,
                                          std::unique_ptr<Schriftfelddefinition>* out) {
  const TitleBlockFileStatus start = checkTitleBlockFileStart(bytes);
  if (start != TitleBlockFileStatus::Ok) return start;
  // From here on both markers, the stored header and the cursor's start offset are within the
  // file.
  if (bytes.size() < kFixedPartSize) return TitleBlockFileStatus::Damaged;
  const int version = fileVersion(bytes);

  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  decodeStored(*titleBlock, bytes.subspan(kHeaderOffset));
  ByteCursor cursor(bytes, kFixedPartSize);
  // Both parts share the cursor, so the elements must be read before the text. A failure in the
  // first skips the second, and bytes after the last part are not looked at.
  const bool whole =
      readOptionalPart(bytes[kMarkerAOffset], [&] { return readElementPart(cursor, version, *titleBlock); }) &&
      readOptionalPart(bytes[kMarkerBOffset], [&] { return readTextPart(cursor, *titleBlock); });
  // The partly filled title block is freed on return.
  if (!whole) return TitleBlockFileStatus::Damaged;
  *out = std::move(titleBlock);
  return TitleBlockFileStatus::Ok;
}

std::vector<std::uint8_t> encodeTitleBlockFile(const Schriftfelddefinition& titleBlock) {
  // Each flag decides both the marker and whether the part is written, so the two cannot disagree.
  const bool withElements = !titleBlock.elements.empty();
  const bool withText = !titleBlock.textBlock.empty();
  std::vector<std::uint8_t> bytes;
  appendBytes(bytes, kMagic.data(), kMagic.size());
  appendBytes(bytes, "02", 2);
  bytes.push_back(withElements ? kTitleBlockPartPresent : kTitleBlockPartAbsent);
  bytes.push_back(withText ? kTitleBlockPartPresent : kTitleBlockPartAbsent);
  const auto header = encodeStored(titleBlock);
  appendBytes(bytes, header.data(), header.size());
  if (withElements) {
    // The reader takes this count times kElementSize bytes, so it must match the length of the
    // encoded array that follows.
    appendInt32(bytes, static_cast<std::int32_t>(titleBlock.elementCount()));
    const std::vector<std::uint8_t> elementBytes = encodeElementArray(titleBlock.elements);
    bytes.insert(bytes.end(), elementBytes.begin(), elementBytes.end());
  }
  if (withText) {
    appendInt32(bytes, titleBlock.textBlockLength());
    appendBytes(bytes, titleBlock.textBlock.data(), titleBlock.textBlock.size());
  }
  return bytes;
}

}  // namespace kd
