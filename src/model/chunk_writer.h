// The writer of the chunk container: a 4095-byte output buffer in front of a
// file or a memory buffer, and the assembly of chunks (split into pieces when
// large) in a piece buffer of its own.
//
// One ChunkWriter serves one file write: the project file writer and the
// library backup writer make one, start it with their file header, write
// chunks and END tags, and flush it. Both buffers belong to the writer and
// live as long as it does (or until released).
//
// Knows nothing of records: the payload bytes come from the format that uses
// the container. Plain C++, no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/chunk_format.h"

namespace kd {

class FileHandle;

// Where the writer's full buffers go, one write call per buffer.
class ChunkOutput {
 public:
  virtual ~ChunkOutput() = default;
  // Writes the bytes; returns how many were written, or -1 on an error.
  virtual long long write(const std::uint8_t* bytes, std::size_t count) = 0;
};

// Writes to an open file. Holds a non-owning reference to the handle, which
// must outlive the output.
class FileChunkOutput final : public ChunkOutput {
 public:
  explicit FileChunkOutput(FileHandle& file) : m_file(file) {}
  long long write(const std::uint8_t* bytes, std::size_t count) override;

 private:
  FileHandle& m_file;
};

// Collects the bytes in memory (tests, and formats that build a file image
// before storing it).
class MemoryChunkOutput final : public ChunkOutput {
 public:
  long long write(const std::uint8_t* bytes, std::size_t count) override;
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  std::vector<std::uint8_t> takeBytes() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The modes of ChunkWriter::bufferedWrite; the numbers are those the file
// writers have always passed.
enum class BufferedWriteMode : int {
  Append = 0,  // copy into the buffer, writing every full buffer
  Start = 17,  // begin a new output buffer, then append
  Flush = 34,  // append, write what is pending, release the buffer
};

// Owned by the file writer for one file; holds a non-owning reference to the
// output, which must outlive it. Owns the output buffer and the piece buffer.
class ChunkWriter {
 public:
  static constexpr std::size_t kOutputBufferSize = 4095;
  // The piece buffer holds a payload and its framing, within these bounds.
  static constexpr std::size_t kMinPieceBufferSize = 200;
  static constexpr std::size_t kMaxPieceBufferSize = kMaxPiecePayload + 16;

  explicit ChunkWriter(ChunkOutput& output) : m_output(output) {}
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  // The buffered output. Append returns false when a write call wrote fewer
  // bytes than asked (the rest of the data is dropped) or no buffer is
  // active; Start returns the result of its append; Flush returns true when
  // every pending byte was written, and releases the buffer in any case.
  bool bufferedWrite(std::span<const std::uint8_t> data, BufferedWriteMode mode);
  bool start(std::span<const std::uint8_t> header) { return bufferedWrite(header, BufferedWriteMode::Start); }
  bool flush() { return bufferedWrite({}, BufferedWriteMode::Flush); }
  // The bare END tag that closes the most recently opened chunk.
  bool writeEnd() { return bufferedWrite(chunkTagBytes(ChunkTag::END), BufferedWriteMode::Append); }

  // Writes one chunk: one piece below 0xFFFF payload bytes, otherwise a run
  // of pieces with piece words (a payload of exactly 0xFFFF bytes is one
  // piece with the piece word 1 of 1, so that readers can tell it from the
  // first piece of a longer run). With `release` the piece buffer is released
  // afterwards, also when nothing was written.
  ChunkWriteResult writeChunk(ChunkTag tag, std::span<const std::uint8_t> payload, bool release = false);
  void releasePieceBuffer() { m_pieceBuffer = {}; }

  std::size_t pieceBufferSize() const { return m_pieceBuffer.size(); }

 private:
  ChunkWriteResult writePieces(ChunkTag tag, std::span<const std::uint8_t> payload);
  bool appendBytes(std::span<const std::uint8_t> data);
  bool writeOutputBuffer();

  ChunkOutput& m_output;
  std::unique_ptr<std::array<std::uint8_t, kOutputBufferSize>> m_outputBuffer;
  std::size_t m_outputFill = 0;
  std::vector<std::uint8_t> m_pieceBuffer;
};

}  // namespace kd
