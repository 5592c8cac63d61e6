// Fuzz target of drawing what a damaged old project file holds: reads arbitrary
// bytes as the old fixed-record project reader does (see
// legacy_reader_fuzz.cpp), then draws the first sheets of every installation
// with the real renderer and content layers (routes, busbar layout, running
// numbers, title block; list tables are left undrawn) on a recording canvas,
// once as on screen and once as printed. The readers take sizes, margins and coordinates as they
// stand, so everything the drawing works out from them must hold at any
// 32-bit value.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus
// (sheet_drawing_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "fuzz_support.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"

namespace {

// Enough to reach every kind of sheet of a small project without letting one
// input draw for long.
constexpr int kSheetsPerInstallation = 4;
constexpr int kInstallations = 4;

void drawSheet(kd::EditorState& editor, kd::SheetRenderer& renderer, const kd::TextMetrics& metrics,
               kd::Anlagendefinition* installation, kd::Blattdefinition* sheet) {
  struct Pass {
    kd::CanvasRole role;
    float scale;
  };
  for (const Pass pass : {Pass{kd::CanvasRole::OffscreenSheet, 0.25F}, Pass{kd::CanvasRole::Printer, 1.0F}}) {
    kd::RecordingCanvas canvas(pass.role, 96, kd::DeviceSize{800, 600}, metrics);
    kd::RenderContext context;
    kd::InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
    context.scale = pass.scale;
    renderer.RenderSheet(&context);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  kd::fuzz::PlainEditor plain;
  kd::EditorState& editor = plain.editor;
  editor.projectFontName = "Arial";
  editor.ReadLegacyProject(bytes.subspan(4), kd::fuzz::legacyVersion(bytes.first<4>()));

  if (editor.project != nullptr) {
    kd::FixedTextMetrics metrics;
    kd::ElementDrawServices services;
    services.textReference.display = &metrics;
    services.textReference.screenFont.setName("Arial");
    kd::SheetContentLayerSet layers(editor, services);
    kd::SheetRenderer renderer(editor, services, &layers);
    renderer.view().viewWidth = 800;
    renderer.view().viewHeight = 600;
    renderer.view().gridShown = true;
    int installations = 0;
    for (kd::Anlagendefinition* installation = editor.project->installations;
         installation != nullptr && installations < kInstallations;
         installation = installation->next, ++installations) {
      int sheets = 0;
      for (kd::Blattdefinition* sheet = installation->sheets; sheet != nullptr && sheets < kSheetsPerInstallation;
           sheet = sheet->next, ++sheets) {
        editor.currentInstallation = installation;
        editor.currentSheet = sheet;
        drawSheet(editor, renderer, metrics, installation, sheet);
      }
    }
    editor.currentInstallation = nullptr;
    editor.currentSheet = nullptr;
  }
  editor.FreeProject(&editor.project);
  return 0;
}
