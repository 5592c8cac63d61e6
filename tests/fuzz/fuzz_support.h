// What the reader fuzz targets share: a tab control that only keeps its
// view records, so a fuzzed load can open tabs without a window; an editor
// wired to it and to plain tree and choice-list stores; the version an old
// project file names.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/project_reader.h"

namespace kd::fuzz {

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
  std::unique_ptr<kd::Ansichtsdefinition> TakeTab(int index) override {
    if (index < 0 || index >= TabCount()) return nullptr;
    auto view = std::move(m_views[static_cast<std::size_t>(index)]);
    m_views.erase(m_views.begin() + index);
    return view;
  }
  void SetTabCaption(int /*index*/, std::string /*caption*/) override {}
  int SelectedTab() const override { return -1; }
  void SelectTab(int /*index*/) override {}

 private:
  std::vector<std::unique_ptr<kd::Ansichtsdefinition>> m_views;
};

// An editor whose project tree, choice lists and tabs are plain stores.
// Owns the stores; the editor is declared last, so it goes first.
struct PlainEditor {
  PlainEditor() {
    editor.PListe = &tree;
    editor.Leitungsliste = &wires;
    editor.Stiftliste = &pens;
    editor.Klemmliste = &strips;
    editor.Tab = &tabs;
  }
  PlainEditor(const PlainEditor&) = delete;
  PlainEditor& operator=(const PlainEditor&) = delete;

  kd::ElementTree tree;
  kd::ChoiceEntries wires;
  kd::ChoiceEntries pens;
  kd::ChoiceEntries strips;
  PlainTabs tabs;
  kd::EditorState editor;
};

// The version an old project file's four header bytes name: 5 to 9 as named,
// else 9 (the old reader's own default).
inline int legacyVersion(std::span<const std::uint8_t, 4> headerBytes) {
  const kd::ProjectFileHeader header = kd::parseProjectFileHeader(headerBytes);
  if (header.lettersMatch && header.version >= kd::kFirstLegacyVersion && header.version < kd::kFirstChunkVersion) {
    return header.version;
  }
  return 9;
}

}  // namespace kd::fuzz
