// Fuzz target of the chunk reader: runs the reader, with the rules of both
// formats that use it, over arbitrary bytes. The format below does what the
// real ones do with the reader (structure checks that pop entries, size
// checks, records under records, names for the error list), so that every
// path through the reader and the load-error report is reachable.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (fuzz_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "model/chunk_reader.h"

namespace {

struct FuzzRecord {
  std::vector<std::uint8_t> bytes;
  FuzzRecord* lastChild = nullptr;
};

class FuzzFormat : public kd::ChunkFormatHandler {
 public:
  void makeRecord(kd::ChunkReader& reader, kd::ChunkStackEntry& entry, std::span<const std::uint8_t> payload) override {
    using kd::ChunkTag;
    if (entry.type == ChunkTag::LTG || entry.type == ChunkTag::ANL || entry.type == ChunkTag::SYM) {
      // Main records stand directly in the project: drop unclosed entries.
      if (reader.top() && reader.top()->type != ChunkTag::PRJ) {
        reader.report(entry, kd::LoadErrorCode::Structure);
        while (reader.top() && reader.top()->type != ChunkTag::PRJ) reader.popTop();
        if (!reader.top()) {
          reader.report(entry, kd::LoadErrorCode::MissingEnd);
          return;
        }
      }
    }
    kd::ChunkStackEntry* parent = reader.top();
    if (entry.type != ChunkTag::PRJ && (parent == nullptr || parent->record == nullptr)) {
      reader.setErrorState();
      return;
    }
    FuzzRecord& record = m_records.emplace_back();
    record.bytes.resize(entry.type == ChunkTag::STR ? payload.size() : 8 + kd::chunkTagNumber(entry.type));
    reader.copyPayload(entry, payload, record.bytes);
    if (entry.type == ChunkTag::KLM) reader.report(entry, kd::LoadErrorCode::TerminalLevels, recordName(entry));
    entry.record = &record;
    entry.level = static_cast<std::uint8_t>(entry.level + 1);
    if (parent && parent->record) {
      static_cast<FuzzRecord*>(parent->record)->lastChild = &record;
      parent->lastChild = &record;
    }
  }
  void chunkClosed(kd::ChunkReader& reader, kd::ChunkStackEntry& closed) override {
    if (closed.type == kd::ChunkTag::GRD && reader.top()) reader.top()->lastChild = nullptr;
  }
  std::string recordName(const kd::ChunkStackEntry& entry) const override {
    if (entry.record == nullptr) return {};
    const auto& bytes = static_cast<const FuzzRecord*>(entry.record)->bytes;
    return std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 8));
  }

 private:
  std::deque<FuzzRecord> m_records;
};

class CollectingSink : public kd::LoadErrorSink {
 public:
  void showLoadErrors(const kd::StringList& lines) override { lineCount += lines.count(); }
  std::size_t lineCount = 0;
};

void readWith(std::span<const std::uint8_t> bytes, kd::ChunkReadRules rules) {
  kd::MemoryChunkInput input(bytes);
  FuzzFormat format;
  kd::LoadErrorReport report;
  {
    kd::ChunkReader reader(input, format, report, rules);
    reader.run();
  }
  CollectingSink sink;
  report.show(sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  readWith(bytes, kd::ChunkReadRules{.oneOutermostChunk = true});
  readWith(bytes, kd::ChunkReadRules{.reportLengthMismatch = false, .checksumFaultClearsErrorState = false});
  return 0;
}
