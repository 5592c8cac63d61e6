// Fuzz target of the project file reader: reads arbitrary bytes as a project
// file (a four-byte header, then the chunk stream) into the current project
// of an editor wired to plain tree, choice-list and tab stores, then the
// same bytes into a second project, writes both back and frees them. Every
// path through the structure check, the record factories, the texts and
// pictures, and the writer over whatever was read, is reachable.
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
#include "model/chunk_reader.h"
#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "model/project_writer.h"

namespace {

class CountingWindow : public kd::EditorWindowObserver {
 public:
  void showLoadErrors(const kd::StringList& lines) override { lineCount += lines.count(); }
  std::size_t lineCount = 0;
};

void readInto(kd::EditorState& editor, std::unique_ptr<kd::Projektdefinition>* slot,
              std::span<const std::uint8_t> stream, int version) {
  kd::MemoryChunkInput input(stream);
  kd::LoadErrorReport report;
  kd::ProjectReadTarget target;
  target.slot = slot;
  target.version = version;
  kd::readProjectChunks(editor, input, target, report);
  report.show(*editor.window);
}

void writeBack(kd::Projektdefinition* project) {
  kd::MemoryChunkOutput output;
  kd::ChunkWriter writer(output);
  kd::writeProjectChunks(writer, project, kd::ProjectWriteContext());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const kd::ProjectFileHeader header = kd::parseProjectFileHeader(bytes.first<4>());
  const int version = header.lettersMatch ? header.version : kd::kCurrentProjectVersion;

  CountingWindow window;
  kd::fuzz::PlainEditor plain;
  kd::EditorState& editor = plain.editor;
  editor.window = &window;

  readInto(editor, &editor.project, bytes.subspan(4), version);
  std::unique_ptr<kd::Projektdefinition> second;
  readInto(editor, &second, bytes.subspan(4), version);
  writeBack(editor.project.get());
  writeBack(second.get());
  editor.FreeProject(&second);
  editor.FreeProject(&editor.project);
  return 0;
}
