// Fuzz target of the DXF reader and the import that places what it read:
// writes arbitrary bytes to a file, reads it with the reader and checks the
// result it hands back (its entity count is that of its list and within the
// cap, a text's character count is that of its text), then imports the same
// file into the current sheet of a new project as the menu command does.
// Every path through the group reader, the entity readers, the block
// insertion and the fitting into the sheet is reachable.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (reader_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "lists/dxf_import.h"
#include "lists/dxf_reader.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "scratch_file.h"

namespace {

void checkResult(const kd::DxfResult& result) {
  std::int32_t listed = 0;
  for (const kd::DxfEntity* entity = result.entities; entity != nullptr; entity = entity->next.get()) {
    ++listed;
    if (entity->kind < 1 || entity->kind > kd::ElementKind::Text) std::abort();
    if (entity->kind != kd::ElementKind::Text) continue;
    const double characterCount = entity->text ? static_cast<double>(std::strlen(entity->text.get())) : 0.0;
    if (entity->points[2][0] != characterCount) std::abort();
  }
  if (listed != result.entityCount || listed > kd::TImport::kMaxEntities) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kd::fuzz::writeScratchFile(std::span<const std::uint8_t>(data, size), "zeichnung.dxf");
  {
    kd::TImport reader;
    reader.Load(path);
    checkResult(reader.GetResult());
  }
  kd::fuzz::PlainEditor plain;
  kd::EditorState& editor = plain.editor;
  editor.settings.applyDefaults();
  editor.NewProject();
  kd::ImportDxfFile(editor, path);
  editor.FreeProject(&editor.project);
  return 0;
}
