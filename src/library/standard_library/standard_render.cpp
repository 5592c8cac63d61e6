// Pictures of the standard library: a sheet showing every symbol, drawn
// through the program's sheet renderer (see standard_library.h).
#include <QImage>
#include <algorithm>
#include <memory>
#include <string>

#include "geometry/symbol_geometry.h"
#include "library/standard_library/standard_library.h"
#include "model/catalogue_records.h"
#include "model/definition_import.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/canvas_types.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/graph_elements.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"
#include "render/text_codes.h"

namespace kd {

namespace {
constexpr int kPixelsPerInch = 96;
}  // namespace

// Expects a project whose first installation already has a sheet, since both are used without a
// null check. Its paper size, the sheet's name and the project's symbol list are changed in place.
void BuildSymbolOverview(EditorState& editor, const StandardLibrary& library) {
  Projektdefinition& project = *editor.project;
  Anlagendefinition& installation = *project.installations;
  // A3 landscape: nine symbols a row.
  installation.paperWidth = 2970;
  // The height is the horizontal extent here: RenderSheetPicture divides the image width by it.
  installation.paperHeight = 4200;
  Blattdefinition* sheet = installation.sheets;
  CopyFixedText("Standardsymbole", sheet->name);
  Font font;
  int index = 0;
  for (const Symboldefinition* source = library.symbols(); source != nullptr; source = source->next, ++index) {
    // The placement refers to the ID of the project's symbol returned here, so the import has to
    // come first.
    Symboldefinition* shown = ImportSymbolDefinition(editor, &project.symbols, source, true);
    SymbolListendefinition* placed = editor.NewPlacedSymbol(&project, sheet, true, shown->objectId);
    // Index 41 lands in column 5, row 4, at x = 2475, y = 2400. Six rows fit the 2970 of paper; a
    // seventh would start at y = 3400.
    placed->x = 350 + (index % 9) * 425;
    placed->y = 400 + (index / 9) * 500;
    TakeLabelDefaults(*placed, *shown);
    SetTextField(&placed->value, std::string(fixedText(shown->name)).c_str());
    // Comes last, once position, label defaults and value are set.
    UpdatePlacedSymbolBox(editor, currentTextMetrics(), font, placed, shown);
  }
}

void RenderSheetPicture(EditorState& editor, Blattdefinition* sheet, QImage& image) {
  ElementDrawServices services;
  services.textReference.display = &currentTextMetrics();
  // One set of counters shared by the content layers and the renderer's view; both keep its
  // address, so it is declared before them.
  TitleCounters counters;
  SheetContentLayerSet layers(editor, services);
  layers.setTitleCounters(&counters);
  SheetRenderer renderer(editor, services, &layers);
  renderer.view().titleCounters = &counters;
  renderer.view().viewWidth = image.width();
  renderer.view().viewHeight = image.height();
  image.fill(Qt::white);
  QtCanvas canvas(&image, CanvasRole::OffscreenSheet, kPixelsPerInch);
  RenderContext context;
  Anlagendefinition* installation = editor.project->installations;
  InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
  // The smaller ratio keeps the whole sheet visible, with two pixels free on each side: 844 x 598
  // pixels give 840 / 4200 = 594 / 2970 = 0.2. The image must be larger than 4 pixels both ways
  // for a positive scale.
  context.scale = std::min(static_cast<float>(image.width() - 4) / static_cast<float>(installation->paperHeight),
                           static_cast<float>(image.height() - 4) / static_cast<float>(installation->paperWidth));
  context.originX = 2;
  context.originY = 2;
  renderer.RenderSheet(&context);
  canvas.flush();
}

}  // namespace kd
