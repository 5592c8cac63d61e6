/*
 * Builds the callbacks that list building uses for terminal rows, parts rows and text widths. The
 * name lookup and the measuring callback keep references to the library and the metrics, so both
 * must outlive them.
 */
#include "mainwindow/commands/program_list_hooks.h"

#include <string_view>
#include <utility>

#include "library/library_database.h"
#include "lists/terminal_plan.h"
#include "platform/core/text_metrics.h"

namespace kd {

ManufacturerLookup MakeLibraryManufacturerLookup(const LibraryDatabase& library) {
  return [&library](std::int64_t manufacturerKey) -> std::string {
    if (manufacturerKey == 0) return {};
    const auto id = static_cast<std::uint64_t>(manufacturerKey);
    for (const Gruppendefinition* group = library.groups(); group != nullptr; group = group->next) {
      // Kind and ID must both match; a group of another kind with the same ID is passed over.
      if (group->art == kMakerGroup && group->id == id) return group->name;
    }
    return {};
  };
}

ListHooks MakeProgramListHooks(EditorState& state, ManufacturerLookup manufacturer, const TextMetrics& metrics,
                               std::function<const Font&()> canvasFont) {
  ListHooks hooks;
  hooks.fillTerminalRows = MakeTerminalRowsHook(state);
  hooks.fillPartsRows = MakePartsRowsHook(state, std::move(manufacturer));
  if (canvasFont) {
    hooks.measureText = [&metrics, canvasFont = std::move(canvasFont)](const char* text, int length) {
      // Null or empty text is 0 wide; a negative length must not reach the cast to size_t.
      if (text == nullptr || length <= 0) return 0;
      return metrics.cp1252Extent(canvasFont(), std::string_view(text, static_cast<std::size_t>(length))).cx;
    };
  }
  return hooks;
}

}  // namespace kd
