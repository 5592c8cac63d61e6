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

#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "model/project_writer.h"

namespace {

class PlainTabs : public kd::SheetTabs {
 public:
  int TabCount() const override { return static_cast<int>(m_views.size()); }
  kd::Ansichtsdefinition* TabView(int index) const override {
    return index >= 0 && index < TabCount() ? m_views[static_cast<std::size_t>(index)].get() : nullptr;
  }
  std::string TabCaption(int /*index*/) const override { return {}; }
  int InsertTab(int position, std::string /*caption*/, std::unique_ptr<kd::Ansichtsdefinition> view) override {
    if (position < 0 || position > TabCount()) position = TabCount();
    m_views.insert(m_views.begin() + position, std::move(view));
    return position;
  }
  void CloseSheetTabs(int index) override {
    if (index < 0) {
      m_views.clear();
    } else if (index < TabCount()) {
      m_views.erase(m_views.begin() + index);
    }
  }
  int SelectedTab() const override { return -1; }
  void SelectTab(int /*index*/) override {}

 private:
  std::vector<std::unique_ptr<kd::Ansichtsdefinition>> m_views;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const kd::ProjectFileHeader header = kd::parseProjectFileHeader(bytes.first<4>());
  int version = 9;
  if (header.lettersMatch && header.version >= kd::kFirstLegacyVersion && header.version < kd::kFirstChunkVersion) {
    version = header.version;
  }

  kd::ElementTree tree;
  kd::ChoiceEntries wires;
  kd::ChoiceEntries pens;
  kd::ChoiceEntries strips;
  PlainTabs tabs;
  kd::EditorState editor;
  editor.PListe = &tree;
  editor.Leitungsliste = &wires;
  editor.Stiftliste = &pens;
  editor.Klemmliste = &strips;
  editor.Tab = &tabs;

  editor.ReadLegacyProject(bytes.subspan(4), version);
  kd::MemoryChunkOutput output;
  kd::ChunkWriter writer(output);
  kd::writeProjectChunks(writer, editor.project.get(), kd::ProjectWriteContext());
  editor.FreeProject(&editor.project);
  return 0;
}
