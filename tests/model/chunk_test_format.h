// Test doubles for the chunk container: a stream builder on top of the real
// writer, a format that records what the reader hands it (a tree of records,
// made only under a parent with a record, like the project reader), and a
// sink that keeps the shown error-list lines.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "model/chunk_reader.h"
#include "model/chunk_writer.h"
#include "model/load_error_report.h"

namespace kd::test {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t byteIndex = 0; byteIndex < size; ++byteIndex) {
    bytes[byteIndex] = static_cast<std::uint8_t>((byteIndex * 7 + byteIndex / 251) & 0xFF);
  }
  return bytes;
}

// Writes chunks and END tags through a ChunkWriter into memory.
class StreamBuilder {
 public:
  StreamBuilder() { m_writer.start({}); }
  StreamBuilder& chunk(ChunkTag tag, std::string_view payload) { return chunk(tag, bytesOf(payload)); }
  StreamBuilder& chunk(ChunkTag tag, const std::vector<std::uint8_t>& payload) {
    m_writer.writeChunk(tag, payload);
    return *this;
  }
  StreamBuilder& end() {
    m_writer.writeEnd();
    return *this;
  }
  StreamBuilder& raw(const std::vector<std::uint8_t>& bytes) {
    m_writer.bufferedWrite(bytes, BufferedWriteMode::Append);
    return *this;
  }
  // Flushes; call once, at the end.
  std::vector<std::uint8_t> bytes() {
    m_writer.flush();
    return m_output.bytes();
  }

 private:
  MemoryChunkOutput m_output;
  ChunkWriter m_writer{m_output};
};

struct TestRecord {
  ChunkTag tag = ChunkTag::Unknown;
  std::vector<std::uint8_t> payload;
  std::uint8_t levelBelow = 0;
  std::vector<TestRecord*> children;
  std::string text() const { return {payload.begin(), payload.end()}; }
};

class RecordingFormat : public ChunkFormatHandler {
 public:
  void makeRecord(ChunkReader& reader, ChunkStackEntry& entry, std::span<const std::uint8_t> payload) override {
    ChunkStackEntry* parent = reader.top();
    if (entry.type != ChunkTag::PRJ && (parent == nullptr || parent->record == nullptr)) {
      reader.setErrorState();
      return;
    }
    TestRecord& record = m_records.emplace_back();
    record.tag = entry.type;
    record.payload.assign(payload.begin(), payload.end());
    record.levelBelow = entry.level;
    entry.record = &record;
    entry.level = static_cast<std::uint8_t>(entry.level + 1);
    if (parent) static_cast<TestRecord*>(parent->record)->children.push_back(&record);
  }
  void chunkClosed(ChunkReader& /*reader*/, ChunkStackEntry& closed) override { closedTags.push_back(closed.type); }
  std::string recordName(const ChunkStackEntry& entry) const override {
    return static_cast<const TestRecord*>(entry.record)->text();
  }

  const std::deque<TestRecord>& records() const { return m_records; }
  std::vector<ChunkTag> closedTags;

 private:
  std::deque<TestRecord> m_records;
};

class RecordingSink : public LoadErrorSink {
 public:
  void showLoadErrors(const StringList& lines) override {
    ++showCount;
    shown = lines.lines();
  }
  int showCount = 0;
  std::vector<std::string> shown;
};

// Reads `bytes` with a RecordingFormat and a fresh report.
struct ReadResult {
  bool clean = false;
  RecordingFormat format;
  LoadErrorReport report;
  std::vector<std::string> lines() const { return report.lines().lines(); }
};

inline void readStream(const std::vector<std::uint8_t>& bytes, ReadResult& result, ChunkReadRules rules = {}) {
  MemoryChunkInput input(bytes);
  ChunkReader reader(input, result.format, result.report, rules);
  result.clean = reader.run();
}

}  // namespace kd::test

namespace kd::test {

inline void appendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int byteIndex = 0; byteIndex < 4; ++byteIndex)
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byteIndex)));
}

// One hand-made chunk piece: tag 0x99 + `letters`, a length word (the right
// one unless given), the payload and a checksum (the right one unless given).
inline std::vector<std::uint8_t> rawChunk(std::string_view letters, const std::vector<std::uint8_t>& payload,
                                          std::int64_t lengthWord = -1, std::int64_t checksum = -1) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(12 + payload.size());
  bytes.push_back(kChunkTagLead);
  for (const char letter : letters) bytes.push_back(static_cast<std::uint8_t>(letter));
  appendLe32(bytes, lengthWord >= 0 ? static_cast<std::uint32_t>(lengthWord)
                                    : makeLengthWord(static_cast<std::uint16_t>(payload.size())));
  for (const std::uint8_t byte : payload) bytes.push_back(byte);
  appendLe32(bytes, checksum >= 0 ? static_cast<std::uint32_t>(checksum) : chunkChecksum(payload));
  return bytes;
}

inline std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline const std::vector<std::uint8_t> kEnd{0x99, 'E', 'N', 'D'};

}  // namespace kd::test
