// The program's one set of list hooks: what the list generator, the list
// export and the export plug-in need beyond the model, wired to the
// program's own pieces. Terminal-plan rows and parts-list rows are filled
// through the editor state; the parts lists' manufacturer names come from
// the library's manufacturer groups; texts are measured in the sheet view's
// canvas font through the text-metrics service (the display's metrics, so
// that the widest rows do not depend on the device a list is drawn on).
// Form1 builds the set once and hands it to every user.
#pragma once

#include <functional>

#include "lists/list_generator.h"
#include "lists/parts_table.h"

namespace kd {

class EditorState;
class LibraryDatabase;
class TextMetrics;
class Font;

// The name of the library's manufacturer group (kind 2) with that ID, looked
// up at call time so that a reloaded library is seen; empty for ID 0, when
// the library holds no such group or is not loaded.
ManufacturerLookup MakeLibraryManufacturerLookup(const LibraryDatabase& library);

// The list hooks with `manufacturer` for the parts lists and widths measured
// by `metrics` in the font `canvasFont` gives at the time of measuring (unset
// `canvasFont`: no measuring, so no widest rows are found).
ListHooks MakeProgramListHooks(EditorState& state, ManufacturerLookup manufacturer, const TextMetrics& metrics,
                               std::function<const Font&()> canvasFont);

}  // namespace kd
