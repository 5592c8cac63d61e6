// The generated projects the benchmarks time, the size of real ones: a dense
// sheet (257 placed symbols, 366 connections) and a 50-sheet project (684
// placed symbols, 671 connections). Every project is built through the
// factories, routed by a render of each sheet, saved through the project
// writer and so read back through the project reader, as the program does.
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"
#include "support/symbol_elements.h"

namespace kd::bench {

constexpr int kScreenPixelsPerInch = 96;

// A contactor coil: a box with a pin above and one below, 100 high.
inline Symboldefinition* MakeCoilSymbol(EditorState& editor) {
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.push_back(SymbolBox(20, 30));
  GraphElement slash;
  slash.kind = ElementKind::Linie;
  slash.orMask = 0xFFFFFFFFu;
  slash.x1 = -20;
  slash.y1 = 30;
  slash.x2 = 20;
  slash.y2 = -30;
  drawing->elements.push_back(std::move(slash));
  for (const int number : {1, 2}) {
    GraphElement pin;
    pin.kind = ElementKind::Kontakt;
    pin.orMask = 0xFFFFFFFFu;
    pin.x1 = 0;
    pin.y1 = number == 1 ? -50 : 50;
    pin.x2 = 0;
    pin.y2 = number == 1 ? -30 : 30;
    pin.contact.pinNumber = number;
    drawing->elements.push_back(std::move(pin));
  }
  return editor.NewSymbol(&editor.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
}

inline SymbolListendefinition* PlaceCoil(EditorState& editor, Blattdefinition* sheet,
                                         const Symboldefinition& definition, int x, int y, int number) {
  SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), sheet, true, definition.objectId);
  placed->x = x;
  placed->y = y;
  const std::int32_t bounds[4] = {-20, -50, 20, 50};
  for (int index = 0; index < 4; ++index) placed->bounds[index] = bounds[index];
  placed->titleX = 25;
  placed->titleY = -25;
  placed->valueX = 25;
  placed->valueY = 5;
  SetTextField(&placed->title, ("K" + std::to_string(number)).c_str());
  SetTextField(&placed->value, "230 V");
  return placed;
}

inline void ConnectCoils(EditorState& editor, Blattdefinition* sheet, const SymbolListendefinition& from,
                         const SymbolListendefinition& to) {
  Verbindungsdefinition* connection = editor.NewVerbindung(&sheet->connections, true, nullptr);
  connection->end1Kind = EndKind::Pin;
  connection->end1Target = from.objectId;
  connection->end1Number = 2;
  connection->end2Kind = EndKind::Pin;
  connection->end2Target = to.objectId;
  connection->end2Number = 1;
  connection->wireKey = editor.project->wireTypes->key;
  connection->routeState = RouteState::RouteAnew;
}

// 257 symbols in 13 rows of 20 columns; every symbol wired to the one below
// it, and 129 wires from a symbol to the one below and to the right.
inline void FillDenseSheet(EditorState& editor, Blattdefinition* sheet, const Symboldefinition& definition) {
  constexpr int kColumns = 20;
  constexpr int kRows = 13;
  constexpr int kSymbols = 257;
  std::vector<SymbolListendefinition*> placed;
  for (int index = 0; index < kSymbols; ++index) {
    const int row = index / kColumns;
    const int column = index % kColumns;
    placed.push_back(PlaceCoil(editor, sheet, definition, 160 + column * 135, 360 + row * 110, index + 1));
  }
  auto at = [&](int row, int column) -> SymbolListendefinition* {
    const int index = row * kColumns + column;
    return row < kRows && column < kColumns && index < kSymbols ? placed[static_cast<std::size_t>(index)] : nullptr;
  };
  int diagonal = 0;
  for (int row = 0; row + 1 < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (SymbolListendefinition* below = at(row + 1, column)) ConnectCoils(editor, sheet, *at(row, column), *below);
      if (SymbolListendefinition* next = at(row + 1, column + 1);
          next != nullptr && diagonal < 129 && (column % 2 == 0 || row % 3 != 0)) {
        ConnectCoils(editor, sheet, *at(row, column), *next);
        ++diagonal;
      }
    }
  }
}

// A sheet of a plain project: a chain of symbols in two rows.
inline void FillPlainSheet(EditorState& editor, Blattdefinition* sheet, const Symboldefinition& definition, int symbols,
                           int connections, int& number) {
  std::vector<SymbolListendefinition*> placed;
  for (int index = 0; index < symbols; ++index) {
    placed.push_back(PlaceCoil(editor, sheet, definition, 200 + (index % 7) * 350, 600 + (index / 7) * 500, ++number));
  }
  for (int index = 0; index < connections; ++index) {
    ConnectCoils(editor, sheet, *placed[static_cast<std::size_t>(index % symbols)],
                 *placed[static_cast<std::size_t>((index + 1) % symbols)]);
  }
}

// The program's sheet renderer with its content layers.
struct BenchRenderer {
  explicit BenchRenderer(EditorState& editor) {
    services.textReference.display = &currentTextMetrics();
    layers = std::make_unique<SheetContentLayerSet>(editor, services);
    layers->setTitleCounters(&counters);
    renderer = std::make_unique<SheetRenderer>(editor, services, layers.get());
    renderer->view().titleCounters = &counters;
    renderer->view().gridShown = true;
  }
  ElementDrawServices services;
  TitleCounters counters;
  std::unique_ptr<SheetContentLayerSet> layers;
  std::unique_ptr<SheetRenderer> renderer;
};

// The sheet view's repaint: the sheet fitted into a view of that size.
inline void RenderView(EditorState& editor, BenchRenderer& renderer, Blattdefinition* sheet, QImage& image) {
  renderer.renderer->view().viewWidth = image.width();
  renderer.renderer->view().viewHeight = image.height();
  QtCanvas canvas(&image, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
  RenderContext context;
  Anlagendefinition* installation = editor.project->installations;
  InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
  context.scale = std::min(static_cast<float>(image.width() - 4) / installation->paperHeight,
                           static_cast<float>(image.height() - 4) / installation->paperWidth);
  context.originX = 2;
  context.originY = 2;
  renderer.renderer->RenderSheet(&context);
  canvas.flush();
}

// Routes every connection of the first installation (a small render of each sheet).
inline void RouteAll(EditorState& editor, BenchRenderer& renderer) {
  for (Blattdefinition* sheet = editor.project->installations->sheets; sheet != nullptr; sheet = sheet->next) {
    QImage image(300, 200, QImage::Format_RGB32);
    RenderView(editor, renderer, sheet, image);
  }
}

// `editor` gets a new project with one dense sheet, routed.
inline void BuildDenseSheetProject(EditorState& editor) {
  editor.NewProject();
  const Symboldefinition* definition = MakeCoilSymbol(editor);
  FillDenseSheet(editor, editor.project->installations->sheets, *definition);
  BenchRenderer renderer(editor);
  RouteAll(editor, renderer);
}

// `editor` gets a new project of 50 plain sheets, routed.
inline void BuildFiftySheetProject(EditorState& editor) {
  editor.NewProject();
  const Symboldefinition* definition = MakeCoilSymbol(editor);
  Anlagendefinition* installation = editor.project->installations;
  int number = 0;
  for (int index = 0; index < 50; ++index) {
    Blattdefinition* sheet =
        index == 0 ? installation->sheets
                   : editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
    FillPlainSheet(editor, sheet, *definition, index < 34 ? 14 : 13, index < 21 ? 14 : 13, number);
  }
  BenchRenderer renderer(editor);
  RouteAll(editor, renderer);
}

}  // namespace kd::bench
