// What the reader fuzz targets share: a tab control that only keeps its
// view records, so a fuzzed load can open tabs without a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/editor_observers.h"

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

}  // namespace kd::fuzz
