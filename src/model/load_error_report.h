// The load-error report: the lines of the data-error list that the readers
// of the chunk container collect while they read one file. Each damaged
// chunk adds a message line, preceded by a line for each enclosing record
// ("In den Projektdaten:", " In den Anlagendaten von ...", "  In den
// Blattdaten von ...") that the lines before it have not yet named.
//
// One report serves one load (the project reader, the backup reader, and a
// project merge that reads a second file); it holds no pointer into the
// model beyond the identities it compares. At the end the collected lines go
// to a LoadErrorSink, which the editor state's error-list observer
// implements. Plain C++, no Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/chunk_format.h"
#include "platform/core/string_list.h"

namespace kd {

// Receives the collected lines (Windows-1252) to show them in the error list
// window "Fehler in den Daten"; called once per load, only with at least one
// line.
class LoadErrorSink {
 public:
  virtual ~LoadErrorSink() = default;
  virtual void showLoadErrors(const StringList& lines) = 0;
};

// The format's names of records in the context lines (symbol, wire type,
// potential, placeholder entry's search text, component, installation,
// sheet), as Windows-1252 bytes. Asked only for entries with a record.
class ChunkRecordNames {
 public:
  virtual ~ChunkRecordNames() = default;
  virtual std::string recordName(const ChunkStackEntry& entry) const = 0;
};

// Owned by the operation that loads a file; constructing it starts a new
// load.
class LoadErrorReport {
 public:
  LoadErrorReport() { start(); }

  // Starts a new load: empties the lines and forgets the context.
  void start();
  // Adds the lines for a damaged chunk: the context lines its parents still
  // need, then four spaces, the code's message and `objectText` (as a rule
  // the four tag bytes as read; the record's name for TerminalLevels;
  // nothing for PieceInterrupted). Does nothing without an entry, after
  // show(), or for the codes Start and Show.
  void add(const ChunkStackEntry* entry, LoadErrorCode code, std::string_view objectText,
           const ChunkRecordNames* names = nullptr);
  // Hands the lines to the sink when there is at least one, then releases
  // them; nothing is added after this until start().
  void show(LoadErrorSink& sink);

  const StringList& lines() const { return m_lines; }

 private:
  static constexpr int kContextSlots = 5;
  static constexpr int kStartDepth = kContextSlots - 1;

  std::string contextLine(const ChunkStackEntry& entry, const ChunkRecordNames* names) const;

  StringList m_lines;
  bool m_collecting = false;
  // The records already named, nearest parent in the highest slot.
  std::array<const void*, kContextSlots> m_context{};
  int m_depth = kStartDepth;
};

}  // namespace kd
