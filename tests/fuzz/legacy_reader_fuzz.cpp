// Fuzz target of the old fixed-record project reader: reads arbitrary bytes
// as an old project file (a four-byte header naming version 5 to 9, else
// version 9, then the fixed sequence of records) into the current project of
// an editor wired to plain tree, choice-list and tab stores, writes what was
// read as a present project file and frees it. Every path through the
// counts, markers, drawing blocks, conversions and factories is reachable.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (fuzz_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "model/project_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  kd::fuzz::PlainEditor plain;
  kd::EditorState& editor = plain.editor;
  editor.ReadLegacyProject(bytes.subspan(4), kd::fuzz::legacyVersion(bytes.first<4>()));
  kd::MemoryChunkOutput output;
  kd::ChunkWriter writer(output);
  kd::writeProjectChunks(writer, editor.project.get(), kd::ProjectWriteContext());
  editor.FreeProject(&editor.project);
  return 0;
}
