// Buffered output and chunk assembly of the chunk container.
#include "model/chunk_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/file_io.h"
#include "platform/core/little_endian.h"

namespace kd {

// Turns tagged payloads into framed chunk pieces and passes them through a 4095-byte buffer to a
// file or a memory vector. writeChunk checks tag and size and gets the piece buffer ready,
// writePieces frames each share there, and bufferedWrite collects the framed bytes until
// writeOutputBuffer hands a full buffer to the output. A Start has to come before the first
// append, or the append is refused, and a Flush has to end the write, or the bytes still pending
// never reach the output.
long long FileChunkOutput::write(const std::uint8_t* bytes, std::size_t count) {
  return m_file.write(bytes, count);
}

long long MemoryChunkOutput::write(const std::uint8_t* bytes, std::size_t count) {
  m_bytes.insert(m_bytes.end(), bytes, bytes + count);
  return static_cast<long long>(count);
}

bool ChunkWriter::writeOutputBuffer() {
  const std::size_t pending = m_outputFill;
  // Emptied before the write and whatever its result, so that appendBytes finds room again; the
  // bytes of a failed write are not tried a second time.
  m_outputFill = 0;
  return m_output.write(m_outputBuffer->data(), pending) == static_cast<long long>(pending);
}

bool ChunkWriter::appendBytes(std::span<const std::uint8_t> data) {
  if (!m_outputBuffer) return false;
  std::size_t byteOffset = 0;
  while (byteOffset < data.size()) {
    // With 4000 bytes pending and 200 coming, 95 fill the buffer and go out, and the other 105
    // stay pending. A full buffer is emptied at once, so this length is at least 1 and the loop
    // ends.
    const std::size_t chunkLength = std::min(data.size() - byteOffset, kOutputBufferSize - m_outputFill);
    std::memcpy(m_outputBuffer->data() + m_outputFill, data.data() + byteOffset, chunkLength);
    m_outputFill += chunkLength;
    byteOffset += chunkLength;
    if (m_outputFill == kOutputBufferSize && !writeOutputBuffer()) return false;
  }
  return true;
}

bool ChunkWriter::bufferedWrite(std::span<const std::uint8_t> data, BufferedWriteMode mode) {
  switch (mode) {
    case BufferedWriteMode::Start:
      m_outputBuffer = std::make_unique<std::array<std::uint8_t, kOutputBufferSize>>();
      m_outputFill = 0;
      return data.empty() || appendBytes(data);
    case BufferedWriteMode::Append:
      return appendBytes(data);
    case BufferedWriteMode::Flush: {
      if (!m_outputBuffer) return data.empty();
      bool written = data.empty() || appendBytes(data);
      if (written && m_outputFill > 0) written = writeOutputBuffer();
      m_outputBuffer.reset();
      m_outputFill = 0;
      return written;
    }
  }
  return false;
}

ChunkWriteResult ChunkWriter::writeChunk(ChunkTag tag, std::span<const std::uint8_t> payload, bool release) {
  ChunkWriteResult result = ChunkWriteResult::NothingWritten;
  if (chunkTagNumber(tag) < kChunkTagCount && !payload.empty()) {
    if (payload.size() > kMaxChunkPayload) {
      result = ChunkWriteResult::TooLarge;
    } else {
      const std::size_t wanted = std::clamp(payload.size() + 16, kMinPieceBufferSize, kMaxPieceBufferSize);
      bool haveBuffer = true;
      // The buffer is kept between chunks and only replaced by a larger one: 100 payload bytes ask
      // for 116 and get 200, 70000 ask for 65551, which is one full piece with its framing.
      if (m_pieceBuffer.size() < wanted) {
        try {
          m_pieceBuffer = std::vector<std::uint8_t>(wanted);
        } catch (const std::bad_alloc&) {
          m_pieceBuffer = {};
          haveBuffer = false;
        }
      }
      if (haveBuffer) result = writePieces(tag, payload);
    }
  }
  if (release) releasePieceBuffer();
  return result;
}

// Assembles each piece (tag, length word, piece word for split chunks,
// payload share, checksum) in the piece buffer and appends it to the output.
ChunkWriteResult ChunkWriter::writePieces(ChunkTag tag, std::span<const std::uint8_t> payload) {
  const bool split = payload.size() >= kMaxPiecePayload;
  const std::size_t pieceCount = split ? (payload.size() + kMaxPiecePayload - 1) / kMaxPiecePayload : 1;
  // 70000 payload bytes make 2 pieces of 65535 and 4465 bytes. Both carry 4465 in their piece
  // word, so the total length is known from the first piece on.
  const auto lastPieceSize = static_cast<std::uint16_t>(payload.size() - (pieceCount - 1) * kMaxPiecePayload);
  std::size_t payloadOffset = 0;
  for (std::size_t pieceNumber = 1; pieceNumber <= pieceCount; ++pieceNumber) {
    const std::size_t pieceLength = std::min<std::size_t>(payload.size() - payloadOffset, kMaxPiecePayload);
    const std::size_t pieceSize = pieceLength + (split ? kPieceFramingSize : kPieceFramingSize - 4);
    if (pieceSize > m_pieceBuffer.size()) return ChunkWriteResult::TooLarge;

    std::uint8_t* cursor = m_pieceBuffer.data();
    std::memcpy(cursor, chunkTagBytes(tag).data(), 4);
    storeLe<std::uint32_t>(cursor + 4, makeLengthWord(static_cast<std::uint16_t>(pieceLength)));
    cursor += sizeof(ChunkHeader);
    if (split) {
      cursor[0] = static_cast<std::uint8_t>(pieceNumber);
      cursor[1] = static_cast<std::uint8_t>(pieceCount);
      storeLe<std::uint16_t>(cursor + 2, lastPieceSize);
      cursor += sizeof(ChunkPieceWord);
    }
    const auto share = payload.subspan(payloadOffset, pieceLength);
    std::memcpy(cursor, share.data(), pieceLength);
    storeLe<std::uint32_t>(cursor + pieceLength, chunkChecksum(share));
    payloadOffset += pieceLength;

    if (!bufferedWrite(std::span(m_pieceBuffer.data(), pieceSize), BufferedWriteMode::Append)) {
      // Earlier pieces of the run may already be in the output; nothing is taken back.
      return ChunkWriteResult::WriteFailed;
    }
  }
  return ChunkWriteResult::Written;
}

}  // namespace kd
