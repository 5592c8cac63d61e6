// List tables on sheets: a table element shows its own text table or one of
// the generated lists (sheet index, object list, terminal plan, fuse list,
// parts list). Before a sheet is drawn, PrepareListTable builds the list of
// each of its list tables and, on a sheet with "Auto+" whose list runs on
// beyond it, makes the follow-on sheets; DrawListTable then draws the table
// from the cached list, reading only: the grid, the header rows in bold, the
// cells, and on the terminal plan the terminal symbols, the level letters,
// the bridges and the merged function and number cells. On screen the
// columns take the simple layout; on paper and pictures they are fitted to
// their texts and the font follows the device's resolution.
//
// A long list continues over the directly following sheets of the same kind;
// each sheet works out where its part begins from the sheets before it.
//
// Both run on the user-interface thread inside the sheet renderer's two
// phases (graph_elements.h: ListTablePreparer, ListTableDrawer). The canvas,
// the records and the services belong to the caller.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/canvas_types.h"
#include "render/drawing_primitives.h"

namespace kd {

class EditorState;
struct Blattdefinition;
struct GraphElement;
struct ListHooks;
struct RenderContext;

struct ListTableServices {
  // How the lists are built; not owned, may be null (no hooks).
  const ListHooks* hooks = nullptr;
  // True while the renumbering dialog is visible: no follow-on sheets then.
  std::function<bool()> renumberingVisible;
  // The measuring surface and screen font of the turned text.
  TextReference textReference;
};

// The model phase of one list table on `sheet` (the render context's): its
// list is built and, when the sheet continues that list and asks for it
// ("Auto+"), the follow-on sheets are made (with tabs only when drawing for
// the sheet view's back image). Own tables (kind 0) need nothing.
void PrepareListTable(EditorState& state, const ListTableServices& services, RenderContext& context,
                      const GraphElement& element, Blattdefinition* sheet);

// Draws the table into the device box `box` on the context's canvas.
// Nothing without a canvas, sheet or list, nor for an own table without
// cells, rows or columns (or with more columns than a table can show);
// `selected` marks the two corners.
void DrawListTable(const ListTableServices& services, RenderContext& context, const GraphElement& element,
                   bool selected, const Blattdefinition* sheet, const DeviceRect& box);

// How DrawListTable lays a table out on the context's canvas: the column
// widths (0.1 mm), the font height (device pixels, positive), the list row
// its part begins at, and how many rows it draws. Nothing where nothing would
// be drawn.
struct ListTableLayout {
  std::vector<int> widths;
  int fontHeight = 0;
  long long startRow = 0;
  std::size_t rowsDrawn = 0;
};
std::optional<ListTableLayout> LayOutListTable(RenderContext& context, const GraphElement& element,
                                               const Blattdefinition* sheet, const DeviceRect& box);

}  // namespace kd
