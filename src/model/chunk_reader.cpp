// Reading the chunk container: framing, pieces, checksums, the open-chunk
// stack and the skipping of damaged subtrees.
//
// The chunk error state spoils at most a subtree: a damaged chunk is pushed
// without a record, the chunks under it find no parent record and make
// nothing, and the END that closes it clears the state.
#include "model/chunk_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/core/file_io.h"
#include "platform/core/little_endian.h"

namespace kd {

FileChunkInput::FileChunkInput(FileHandle& file) : m_file(file) {}

bool FileChunkInput::refill() {
  if (m_buffer.empty()) m_buffer.resize(kBufferSize);
  m_bufferStart = 0;
  m_bufferEnd = 0;
  const long long got = m_file.read(m_buffer.data(), m_buffer.size());
  if (got <= 0) return false;
  m_bufferEnd = static_cast<std::size_t>(got);
  return true;
}

std::size_t FileChunkInput::read(std::uint8_t* buffer, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    if (m_bufferStart == m_bufferEnd) {
      // A request at least as large as the buffer goes straight to the file.
      if (count - total >= kBufferSize) {
        const long long got = m_file.read(buffer + total, count - total);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        continue;
      }
      if (!refill()) break;
    }
    const std::size_t taken = std::min(count - total, m_bufferEnd - m_bufferStart);
    std::memcpy(buffer + total, m_buffer.data() + m_bufferStart, taken);
    m_bufferStart += taken;
    total += taken;
  }
  m_position += total;
  return total;
}

std::size_t MemoryChunkInput::read(std::uint8_t* buffer, std::size_t count) {
  const std::size_t available = std::min(count, m_bytes.size() - m_position);
  if (available > 0) std::memcpy(buffer, m_bytes.data() + m_position, available);
  m_position += available;
  return available;
}

ChunkReader::ChunkReader(ChunkInput& input, ChunkFormatHandler& format, LoadErrorReport& report, ChunkReadRules rules)
    : m_input(input), m_format(format), m_report(report), m_rules(rules) {}

ChunkReader::~ChunkReader() = default;

bool ChunkReader::run() {
  while (readOneChunk()) {
  }
  const bool splitLeftOpen = m_split.entry != nullptr;
  if (splitLeftOpen) abandonSplit();
  const bool chunksLeftOpen = !m_stack.empty();
  reportOpenChunks();
  return !m_truncated && !splitLeftOpen && !chunksLeftOpen && !m_errorState;
}

// A stream that ends while chunks are open lost at least their END tags
// (a file cut after any END still looks whole up to there).
void ChunkReader::reportOpenChunks() {
  while (!m_stack.empty()) {
    report(*m_stack.back(), LoadErrorCode::MissingEnd);
    m_stack.pop_back();
  }
}

bool ChunkReader::pastOutermostEnd() {
  if (!m_rules.oneOutermostChunk || !m_outermostClosed) return false;
  if (!m_pastEndReported) {
    m_pastEndReported = true;
    report(*m_outermost, LoadErrorCode::MissingEnd);
  }
  return true;
}

// Bytes that are no tag (a damaged lead byte, a stray END before the first
// chunk, a stream that stops inside a tag): one line per run of them, with
// the first four bytes as the object text.
void ChunkReader::skipBytes(const ChunkTagBytes& bytes) {
  if (pastOutermostEnd() || m_skipping) return;
  m_skipping = true;
  ChunkStackEntry skipped;
  skipped.tagBytes = bytes;
  skipped.below = top();
  report(skipped, LoadErrorCode::UnknownObject);
}

bool ChunkReader::readExactly(std::uint8_t* buffer, std::size_t count) {
  return count == 0 || m_input.read(buffer, count) == count;
}

void ChunkReader::ensurePayloadCapacity(std::size_t size) {
  // Grows only, keeping the pieces already read; a split chunk grows it piece
  // by piece, so a stream that announces a large payload and then ends costs
  // no more memory than it holds.
  if (m_payload.size() < size) m_payload.resize(size);
}

std::unique_ptr<ChunkStackEntry> ChunkReader::newEntry(const ChunkTagBytes& tagBytes) {
  auto entry = std::make_unique<ChunkStackEntry>();
  entry->type = lookUpChunkTag(tagBytes);
  entry->tagBytes = tagBytes;
  entry->below = top();
  entry->level = entry->below ? entry->below->level : 0;
  return entry;
}

void ChunkReader::push(std::unique_ptr<ChunkStackEntry> entry) {
  entry->below = top();
  if (m_stack.empty() && m_outermost == nullptr) {
    m_outermost = std::make_unique<ChunkStackEntry>();
    m_outermost->type = entry->type;
    m_outermost->tagBytes = entry->tagBytes;
    m_outermost->level = entry->level;
  }
  m_stack.push_back(std::move(entry));
}

void ChunkReader::popTop() {
  if (m_stack.empty()) return;
  m_stack.pop_back();
  if (m_making) m_making->below = top();
}

void ChunkReader::report(const ChunkStackEntry& entry, LoadErrorCode code, std::string_view objectText) {
  // Code 12 notes a conversion of an older file, not damage.
  if (code != LoadErrorCode::TerminalLevels) ++m_damageCount;
  m_report.add(&entry, code, objectText, &m_format);
}

std::size_t ChunkReader::copyPayload(const ChunkStackEntry& entry, std::span<const std::uint8_t> payload,
                                     std::span<std::uint8_t> destination) {
  if (payload.size() != destination.size()) report(entry, LoadErrorCode::Size);
  const std::size_t byteCount = std::min(payload.size(), destination.size());
  if (byteCount > 0) std::memcpy(destination.data(), payload.data(), byteCount);
  return byteCount;
}

// Reads one tag and what belongs to it (one piece of a chunk, or END).
// Returns false when the stream has ended.
bool ChunkReader::readOneChunk() {
  m_format.beforeChunk(m_input.position());
  ChunkTagBytes tagBytes{};
  const std::size_t tagByteCount = m_input.read(tagBytes.data(), tagBytes.size());
  if (tagByteCount < tagBytes.size()) {
    if (tagByteCount > 0) {
      m_lastTagUnmatchedEnd = false;
      skipBytes(tagBytes);  // the stream stops inside a tag
    }
    return false;
  }
  m_lastTagUnmatchedEnd = false;
  if (loadLe<std::uint32_t>(tagBytes.data()) == kEndTagValue) {
    if (m_stack.empty() && !m_split.entry) {
      // Nothing to close: before the first chunk stray bytes, after the
      // outermost one the stream going on past its end.
      if (m_outermost == nullptr) {
        skipBytes(tagBytes);
      } else {
        m_lastTagUnmatchedEnd = true;
        pastOutermostEnd();
      }
      return true;
    }
    m_skipping = false;
    closeChunk();
    return true;
  }
  std::uint8_t lengthBytes[4];
  if (!readExactly(lengthBytes, sizeof lengthBytes)) {
    // The stream stops inside a chunk's framing: open chunks are reported
    // at the end, bytes outside every chunk here.
    if (m_stack.empty()) skipBytes(tagBytes);
    return false;
  }
  if (tagBytes[0] != kChunkTagLead) {
    skipBytes(tagBytes);
    return true;
  }
  m_skipping = false;
  pastOutermostEnd();

  // A piece under another tag cuts a split chunk short (checked before its
  // piece word is read, so that the interrupting chunk is read as itself).
  if (m_split.entry && m_split.entry->tagBytes != tagBytes) {
    report(*m_split.entry, LoadErrorCode::PieceInterrupted, {});
    m_errorState = true;
    abandonSplit();
  }
  std::unique_ptr<ChunkStackEntry> entry = m_split.entry ? nullptr : newEntry(tagBytes);
  ChunkStackEntry& current = entry ? *entry : *m_split.entry;

  const std::uint32_t lengthWord = loadLe<std::uint32_t>(lengthBytes);
  std::uint16_t length = lengthOfLengthWord(lengthWord);
  if (!lengthWordIsConsistent(lengthWord) && m_rules.reportLengthMismatch)
    report(current, LoadErrorCode::LengthMismatch);
  if (length == 0) {
    // Nothing of the chunk can be trusted; its subtree is skipped.
    m_errorState = true;
    if (entry) {
      push(std::move(entry));
    } else {
      abandonSplit();
    }
    return true;
  }
  if (entry && length < kMaxPiecePayload) {
    bool damagedByChecksum = false;
    ensurePayloadCapacity(length);
    readPayloadAndChecksum(current, 0, length, damagedByChecksum);
    finishChunk(std::move(entry), length, damagedByChecksum);
    return true;
  }
  return readPiece(std::move(entry), length);
}

// One piece of a split chunk: `entry` is the new chunk for a first piece, or
// null when the piece continues m_split. Piece words are checked against the
// first one, so that no piece lands outside the announced payload.
bool ChunkReader::readPiece(std::unique_ptr<ChunkStackEntry> entry, std::uint16_t length) {
  ChunkStackEntry& current = entry ? *entry : *m_split.entry;
  std::uint8_t wordBytes[sizeof(ChunkPieceWord)];
  if (!readExactly(wordBytes, sizeof wordBytes)) {
    report(current, LoadErrorCode::PieceWord);
    m_errorState = true;
    m_truncated = true;
    if (entry) {
      push(std::move(entry));
    } else {
      abandonSplit();
    }
    return false;
  }
  const std::uint8_t pieceNumber = wordBytes[0];
  const std::uint8_t pieceCount = wordBytes[1];
  const auto lastPieceSize = loadLe<std::uint16_t>(wordBytes + 2);

  bool valid = true;
  if (entry) {
    valid = pieceCount >= 1 && lastPieceSize >= 1;
    if (valid) {
      m_split.entry = std::move(entry);
      m_split.pieceCount = pieceCount;
      m_split.lastPieceSize = lastPieceSize;
      m_split.nextPieceNumber = 1;
      m_split.totalSize = lastPieceSize + static_cast<std::size_t>(pieceCount - 1) * kMaxPiecePayload;
      m_split.damagedByChecksum = false;
    }
  }
  valid = valid && pieceNumber == m_split.nextPieceNumber && pieceCount == m_split.pieceCount &&
          lastPieceSize == m_split.lastPieceSize &&
          length == (pieceNumber == pieceCount ? lastPieceSize : kMaxPiecePayload);
  if (!valid) {
    report(current, LoadErrorCode::PieceWord);
    m_errorState = true;
    skipPiece(length);
    if (entry) {
      push(std::move(entry));
    } else {
      abandonSplit();
    }
    return true;
  }

  const std::size_t byteOffset = static_cast<std::size_t>(pieceNumber - 1) * kMaxPiecePayload;
  ensurePayloadCapacity(byteOffset + length);
  readPayloadAndChecksum(*m_split.entry, byteOffset, length, m_split.damagedByChecksum);
  if (pieceNumber < pieceCount) {
    ++m_split.nextPieceNumber;
    return true;
  }
  std::unique_ptr<ChunkStackEntry> complete = std::move(m_split.entry);
  const std::size_t totalSize = m_split.totalSize;
  const bool damagedByChecksum = m_split.damagedByChecksum;
  m_split = {};
  finishChunk(std::move(complete), totalSize, damagedByChecksum);
  return true;
}

// Reads `length` payload bytes to m_payload[byteOffset..] and the checksum
// after them. The caller has made room for them.
bool ChunkReader::readPayloadAndChecksum(ChunkStackEntry& entry, std::size_t byteOffset, std::uint16_t length,
                                         bool& damagedByChecksum) {
  std::uint8_t* target = m_payload.data() + byteOffset;
  if (!readExactly(target, length)) {
    m_errorState = true;
    m_truncated = true;
  }
  const std::uint32_t sum = chunkChecksum(std::span<const std::uint8_t>(target, length));
  std::uint8_t checksumBytes[4];
  const bool haveChecksum = readExactly(checksumBytes, sizeof checksumBytes);
  if (!haveChecksum) m_truncated = true;
  if (!haveChecksum || loadLe<std::uint32_t>(checksumBytes) != sum) {
    report(entry, LoadErrorCode::Checksum);
    m_errorState = true;
    damagedByChecksum = true;
    return false;
  }
  return true;
}

// Passes over a piece whose piece word is unusable, keeping the stream in
// step with its length word.
void ChunkReader::skipPiece(std::uint16_t length) {
  ensurePayloadCapacity(length);
  std::uint8_t checksumBytes[4];
  if (!readExactly(m_payload.data(), length) || !readExactly(checksumBytes, sizeof checksumBytes)) m_truncated = true;
}

void ChunkReader::finishChunk(std::unique_ptr<ChunkStackEntry> entry, std::size_t payloadSize, bool damagedByChecksum) {
  if (entry->type == ChunkTag::Unknown || m_errorState) {
    if (damagedByChecksum && m_rules.checksumFaultClearsErrorState) {
      m_errorState = false;  // already reported with code 1
    } else {
      report(*entry, LoadErrorCode::UnknownObject);
    }
    push(std::move(entry));
    return;
  }
  m_making = entry.get();
  m_format.makeRecord(*this, *entry, std::span<const std::uint8_t>(m_payload.data(), payloadSize));
  m_making = nullptr;
  push(std::move(entry));
}

// Ends the split chunk in progress: its entry is pushed without a record, so
// that the END that follows closes it and its subtree is skipped.
void ChunkReader::abandonSplit() {
  std::unique_ptr<ChunkStackEntry> entry = std::move(m_split.entry);
  m_split = {};
  if (entry) push(std::move(entry));
}

void ChunkReader::closeChunk() {
  if (m_split.entry) {
    report(*m_split.entry, LoadErrorCode::PieceInterrupted, {});
    abandonSplit();
  }
  if (!m_stack.empty()) {
    std::unique_ptr<ChunkStackEntry> closed = std::move(m_stack.back());
    m_stack.pop_back();
    m_format.chunkClosed(*this, *closed);
    if (m_stack.empty()) m_outermostClosed = true;
  }
  m_errorState = false;
}

}  // namespace kd
