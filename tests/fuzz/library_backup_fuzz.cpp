// Fuzz target of the library synchronisation's reading of a backup file (or
// of a project file, which it takes symbols and components from): writes
// arbitrary bytes to a file and synchronises a library with it, collecting
// the error list and the progress. The library is not connected to the
// engine, so both passes read the whole file (header check, chunk
// structure, groups, symbols with their drawings, components) and the
// taking over declines every record; the engine's side has its own target.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (reader_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "model/editor_state.h"
#include "model/load_error_report.h"
#include "scratch_file.h"

namespace {

class CountingSink : public kd::LoadErrorSink {
 public:
  void showLoadErrors(const kd::StringList& lines) override { lineCount += lines.count(); }
  std::size_t lineCount = 0;
};

// The position never passes the maximum.
class CheckedProgress : public kd::SyncProgress {
 public:
  void setMaximum(std::uint64_t maximum) override { m_maximum = maximum; }
  void setPosition(std::uint64_t position) override {
    if (position > m_maximum) std::abort();
  }

 private:
  std::uint64_t m_maximum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kd::fuzz::writeScratchFile(std::span<const std::uint8_t>(data, size), "bibliothek.dbs");
  kd::EditorState editor;
  kd::LibraryDatabase library(editor);
  CountingSink errors;
  CheckedProgress progress;
  kd::SyncCounters counters;
  kd::SynchronizeLibrary(library, &errors, path, &progress, 0, kd::kUserEntriesKey, counters);
  if (counters.addedGroups + counters.newSymbols + counters.newerSymbols + counters.newComponents +
          counters.newerComponents !=
      0) {
    std::abort();  // nothing can be taken over without the engine
  }
  return 0;
}
