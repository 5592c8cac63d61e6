// Recording fakes of the window side of the editor state: sheet tabs,
// the window observer and the undo history's link. The project tree and the
// choice lists are the plain stores ElementTree and ChoiceEntries.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/editor_state.h"

namespace kd::test {

// Keeps the tabs in a plain vector and owns their views. Reading or renaming with an index out of
// range does nothing or gives an empty result, so a test sees no crash but a missing effect.
class RecordingTabs : public SheetTabs {
 public:
  struct TabEntry {
    std::string caption;
    std::unique_ptr<Ansichtsdefinition> view;
  };

  int TabCount() const override { return static_cast<int>(tabs.size()); }
  Ansichtsdefinition* TabView(int index) const override {
    return (index >= 0 && index < TabCount()) ? tabs[static_cast<std::size_t>(index)].view.get() : nullptr;
  }
  std::string TabCaption(int index) const override {
    return (index >= 0 && index < TabCount()) ? tabs[static_cast<std::size_t>(index)].caption : std::string();
  }
  int InsertTab(int position, std::string caption, std::unique_ptr<Ansichtsdefinition> view) override {
    // Any position out of range means the end: with three tabs, both -1 and 7 insert at 3. The
    // position actually used is returned.
    if (position < 0 || position > TabCount()) position = TabCount();
    tabs.insert(tabs.begin() + position, TabEntry{std::move(caption), std::move(view)});
    return position;
  }
  void CloseSheetTabs(int index) override {
    // Logged before the index is looked at, so calls that close nothing are recorded too. A
    // negative index closes all tabs.
    closeCalls.push_back(index);
    if (index < 0) {
      tabs.clear();
    } else if (index < TabCount()) {
      tabs.erase(tabs.begin() + index);
    }
  }
  std::unique_ptr<Ansichtsdefinition> TakeTab(int index) override {
    if (index < 0 || index >= TabCount()) return nullptr;
    // The view has to be moved out before the entry is erased, as erasing would destroy it.
    auto view = std::move(tabs[static_cast<std::size_t>(index)].view);
    tabs.erase(tabs.begin() + index);
    // Keeps the selection within the tabs that are left: with tab 2 of three selected, taking one
    // gives 1, and taking the only tab gives -1.
    if (selected >= TabCount()) selected = TabCount() - 1;
    return view;
  }
  void SetTabCaption(int index, std::string caption) override {
    if (index >= 0 && index < TabCount()) tabs[static_cast<std::size_t>(index)].caption = std::move(caption);
  }
  int SelectedTab() const override { return selected; }
  void SelectTab(int index) override { selected = index; }

  std::vector<TabEntry> tabs;
  std::vector<int> closeCalls;
  int selected = -1;
};

class RecordingWindow : public EditorWindowObserver {
 public:
  void ShowStatusText(int panel, const std::string& text) override {
    // Panel and text are joined into one string, so panel 2 with "Ready" is stored as "2:Ready".
    statusTexts.push_back(std::to_string(panel) + ":" + text);
  }
  void ShowProgress(int value) override { progress.push_back(value); }
  void SetCommandEnabled(EditorCommand command, bool enabled) override { commands.push_back({command, enabled}); }
  void RequestRepaint() override { ++repaints; }
  void SetCaption(const std::string& text) override { caption = text; }
  void showLoadErrors(const StringList& lines) override { loadErrors = lines.lines(); }
  void TabChange() override { ++tabChanges; }
  void showRecentFiles(const StringList& files) override { recentFiles = files.lines(); }
  int SaveProjectAs(bool asTemplate) override {
    saveAsRequests.push_back(asTemplate);
    return 2;  // cancelled
  }

  // The last enabled state reported for a command; -1 when never reported.
  int lastEnabled(EditorCommand command) const {
    // Searches from the newest report backwards, so a later report for the same command overrides
    // earlier ones.
    for (auto entry = commands.rbegin(); entry != commands.rend(); ++entry) {
      if (entry->first == command) return entry->second ? 1 : 0;
    }
    return -1;
  }

  std::vector<std::string> statusTexts;
  std::vector<int> progress;
  std::vector<std::pair<EditorCommand, bool>> commands;
  int repaints = 0;
  std::string caption;
  std::vector<std::string> loadErrors;
  int tabChanges = 0;
  std::vector<bool> saveAsRequests;
  std::vector<std::string> recentFiles;
};

// Keeps "entries" as plain target addresses, the way the undo history keeps
// pointers into records, and drops them as the link is told.
class RecordingUndo : public UndoHistoryLink {
 public:
  // Only the address is stored, for comparison; the sheet may be freed right after. The targets
  // are left untouched.
  void RemoveHistory(const Blattdefinition* sheet) override { removedHistories.push_back(sheet); }
  void Clear() override {
    ++clearCount;
    targets.clear();
  }
  void PurgeEntriesInto(std::span<const MemoryRange> ranges) override {
    // Counts the call, not the ranges, so a deletion that passes many ranges at once still adds
    // one.
    ++purgeCount;
    for (const MemoryRange& range : ranges) {
      const auto* first = static_cast<const unsigned char*>(range.begin);
      std::erase_if(targets, [&](const void* target) {
        const auto* byte = static_cast<const unsigned char*>(target);
        // The end of a range is exclusive: for 16 bytes starting at address 100, targets 100 to
        // 115 are dropped and 116, where a neighbouring record could start, is kept.
        return byte >= first && byte < first + range.size;
      });
    }
  }

  std::vector<const Blattdefinition*> removedHistories;
  std::vector<const void*> targets;
  int clearCount = 0;
  int purgeCount = 0;  // calls: one per deletion
};

}  // namespace kd::test
