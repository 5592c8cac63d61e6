// The reader of the chunk container: reads tags, length words, pieces and
// checksums, keeps the stack of open chunks, reports damaged chunks to the
// load-error report and skips their subtree, and hands every sound chunk to
// the format that uses the container, which makes its record.
//
// One ChunkReader serves one read of one stream; it owns the open-chunk
// stack and the payload buffer, and holds non-owning references to the
// input, the format and the report, which must outlive it. Nothing read from
// the stream (lengths, piece words, counts) is trusted: a damaged stream gives
// the documented error codes, never a read or write past a buffer.
//
// Knows nothing of records. Used by the project file reader and the library
// backup reader. Plain C++, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "model/chunk_format.h"
#include "model/load_error_report.h"

namespace kd {

class FileHandle;
class ChunkReader;

// Where the reader's bytes come from.
class ChunkInput {
 public:
  virtual ~ChunkInput() = default;
  // Reads up to `count` bytes; returns how many were read (fewer only at the
  // end of the stream or on an error).
  virtual std::size_t read(std::uint8_t* buffer, std::size_t count) = 0;
  // Bytes consumed so far, counted from where the input started (progress).
  virtual std::uint64_t position() const = 0;
};

// Reads from an open file from its current position, through a buffer: the
// reader asks for a few bytes at a time (a tag, a length word), and a system
// call for each made loading a project cost more than reading it. The file's
// own position runs ahead of position() by what is buffered. Holds a
// non-owning reference to the handle, which must outlive the input.
class FileChunkInput final : public ChunkInput {
 public:
  explicit FileChunkInput(FileHandle& file);
  std::size_t read(std::uint8_t* buffer, std::size_t count) override;
  std::uint64_t position() const override { return m_position; }

  static constexpr std::size_t kBufferSize = 64 * 1024;

 private:
  // Refills the buffer with one read of the file; false at the end or on an
  // error (the next call tries again, as an unbuffered read would).
  bool refill();

  FileHandle& m_file;
  std::uint64_t m_position = 0;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_bufferStart = 0;
  std::size_t m_bufferEnd = 0;
};

// Reads from bytes in memory, which must outlive the input.
class MemoryChunkInput final : public ChunkInput {
 public:
  explicit MemoryChunkInput(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  std::size_t read(std::uint8_t* buffer, std::size_t count) override;
  std::uint64_t position() const override { return m_position; }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

// What a format (project file, library backup) does with the stream.
class ChunkFormatHandler : public ChunkRecordNames {
 public:
  // Before each tag is read, with the input position (progress display).
  virtual void beforeChunk(std::uint64_t /*inputPosition*/) {}
  // A complete chunk of a known tag, read without fault while no error state
  // was set. The format checks the structure (it may report, pop entries with
  // ChunkReader::popTop and set the error state), makes the chunk's record and
  // stores it in entry.record, and may set entry.level. The entry is pushed
  // after the call, with or without a record; the payload is valid only
  // during the call.
  virtual void makeRecord(ChunkReader& reader, ChunkStackEntry& entry, std::span<const std::uint8_t> payload) = 0;
  // An END closed `closed`, which is already off the stack (the reader's top
  // is the entry that was below it) and is freed after the call.
  virtual void chunkClosed(ChunkReader& /*reader*/, ChunkStackEntry& /*closed*/) {}
  std::string recordName(const ChunkStackEntry& /*entry*/) const override { return {}; }
};

// The readers of the container differ in details of the framing.
struct ChunkReadRules {
  // Project files report a length word whose halves disagree with code 10;
  // the backup reader takes its length as 0 without a report.
  bool reportLengthMismatch = true;
  // Project files report a chunk damaged by checksum once (code 1) and clear
  // the error state when the chunk is complete; the backup reader reports it
  // with code 9 as well and keeps the failure mark until the next END.
  bool checksumFaultClearsErrorState = true;
  // Project files hold one outermost chunk whose END is the last thing in
  // the stream: anything read after that END (a tag, an END, stray bytes)
  // is reported once, with code 5 and the outermost chunk's tag. Off for
  // streams that may hold several chunks side by side.
  bool oneOutermostChunk = false;
};

class ChunkReader {
 public:
  ChunkReader(ChunkInput& input, ChunkFormatHandler& format, LoadErrorReport& report, ChunkReadRules rules = {});
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Reads chunks until fewer than four bytes remain for a tag. Every chunk
  // still open then is reported (code 5, innermost first). Returns true
  // when the stream ended cleanly: no chunk cut off or left open, no split
  // chunk left incomplete and the error state clear (the last chunk read
  // soundly). Damage that the reader passed over is in the report; see
  // reportCount().
  bool run();
  // Damage reported through this reader so far (by the reader and by the
  // format through report()): every code but 12, which notes a conversion.
  std::size_t damageCount() const { return m_damageCount; }
  // Whether the last tag of the stream was an END that closed nothing after
  // chunks had been read (a stream of chunks side by side may end with one,
  // as the library backup does).
  bool endedWithUnmatchedEnd() const { return m_lastTagUnmatchedEnd; }

  // For the format, during makeRecord and chunkClosed.
  ChunkStackEntry* top() { return m_stack.empty() ? nullptr : m_stack.back().get(); }
  std::size_t openChunkCount() const { return m_stack.size(); }
  // Drops the top entry as if its END were missing (chunkClosed is not
  // called); the chunk being made moves under the new top.
  void popTop();
  bool errorState() const { return m_errorState; }
  void setErrorState() { m_errorState = true; }
  void report(const ChunkStackEntry& entry, LoadErrorCode code, std::string_view objectText);
  // Reports with the entry's tag bytes as the object text.
  void report(const ChunkStackEntry& entry, LoadErrorCode code) { report(entry, code, entry.tagText()); }
  // Copies the payload over a record of `destination.size()` bytes; when the
  // sizes differ, reports code 3 and copies the smaller. Returns the bytes
  // copied.
  std::size_t copyPayload(const ChunkStackEntry& entry, std::span<const std::uint8_t> payload,
                          std::span<std::uint8_t> destination);

 private:
  struct SplitChunk {
    std::unique_ptr<ChunkStackEntry> entry;
    std::uint8_t pieceCount = 0;
    std::uint16_t lastPieceSize = 0;
    std::uint8_t nextPieceNumber = 0;
    std::size_t totalSize = 0;
    bool damagedByChecksum = false;
  };

  bool readOneChunk();
  void closeChunk();
  void skipBytes(const ChunkTagBytes& bytes);
  // True when the stream goes on after the outermost chunk was closed (the
  // first time: reported).
  bool pastOutermostEnd();
  void reportOpenChunks();
  bool readPiece(std::unique_ptr<ChunkStackEntry> entry, std::uint16_t length);
  bool readPayloadAndChecksum(ChunkStackEntry& entry, std::size_t byteOffset, std::uint16_t length,
                              bool& damagedByChecksum);
  void skipPiece(std::uint16_t length);
  void finishChunk(std::unique_ptr<ChunkStackEntry> entry, std::size_t payloadSize, bool damagedByChecksum);
  void abandonSplit();
  std::unique_ptr<ChunkStackEntry> newEntry(const ChunkTagBytes& tagBytes);
  void push(std::unique_ptr<ChunkStackEntry> entry);
  void ensurePayloadCapacity(std::size_t size);
  bool readExactly(std::uint8_t* buffer, std::size_t count);

  ChunkInput& m_input;
  ChunkFormatHandler& m_format;
  LoadErrorReport& m_report;
  ChunkReadRules m_rules;

  std::vector<std::unique_ptr<ChunkStackEntry>> m_stack;
  // The entry of the chunk whose record the format is making, off the stack.
  ChunkStackEntry* m_making = nullptr;
  SplitChunk m_split;
  std::vector<std::uint8_t> m_payload;
  bool m_errorState = false;
  bool m_truncated = false;
  bool m_lastTagUnmatchedEnd = false;
  std::size_t m_damageCount = 0;
  // Inside a run of bytes skipped while looking for a tag (reported once).
  bool m_skipping = false;
  // The outermost chunk, once one was opened: its END must end the stream.
  std::unique_ptr<ChunkStackEntry> m_outermost;
  bool m_outermostClosed = false;
  bool m_pastEndReported = false;
};

}  // namespace kd
