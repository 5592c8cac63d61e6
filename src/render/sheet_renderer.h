// The sheet renderer: draws one whole sheet onto the canvas of a render
// context (the sheet view's off-screen image on every repaint, a printer page,
// the bitmap of a picture export). It alone knows the order in which the parts
// of a sheet lie on top of each other, and it draws the sheet's frame layers
// itself: view background, paper, frame inside the margins, grid, current-path
// band, title block, list tables and the resize frame around the selection.
// The content layers (free graphics, sheet objects, placed symbols,
// connections, busbars, contact mirrors, labels) come through the
// SheetContentLayers interface in their fixed place of the order.
//
// One call runs in two phases. First the model writes that drawing needs
// (the terminal-plan mode copy, the content layers' own writes such as
// routing and busbar layout, the running-number reset, the contact-mirror
// line, the "references current" flag); then the layers are drawn, reading
// only. None of the writes goes through the undo history. A guard refuses a
// second call while one runs (a model callback must never paint).
//
// Owned by the main window (or a printing or export pass); holds non-owning
// pointers to the editor state and the window's view state, valid for its
// lifetime. User-interface thread only. Knows no windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/colorref.h"
#include "platform/core/deferred_messages.h"
#include "render/connection_drawing.h"
#include "render/graph_elements.h"

namespace kd {

class EditorState;
struct RenderContext;
struct Schriftfelddefinition;
class TextMetrics;

// The working state of one render, shared with the content layers; lives for
// the call only. Lengths in tenths of a millimetre.
struct RenderPass {
  // The installation's paper turned to the sheet's orientation.
  std::int32_t paperWidth = 0;
  std::int32_t paperHeight = 0;
  // The sheet's margins as drawn (the installation stores them for portrait).
  std::int32_t marginLeft = 0;
  std::int32_t marginTop = 0;
  std::int32_t marginRight = 0;
  std::int32_t marginBottom = 0;
  // The installation's title block, else the project's; not owned, may be null.
  const Schriftfelddefinition* titleBlock = nullptr;
  std::int32_t titleHeight = 0;
  // The lowest free line above the title block (or the path descriptions).
  std::int32_t bandTop = 0;
  // The next y of automatically stacked busbar points, from the top and from
  // the bottom; the busbar layout advances them.
  std::int32_t topStack = 0;
  std::int32_t bottomStack = 0;
  // The largest contact-mirror height met on the sheet.
  std::int32_t tallestMirror = 0;
  // On editing sheets the option bits switched on in the current tab.
  std::int32_t editOptions = 0;
  // The two shades of the resize frame drawn without alpha blending.
  COLORREF frameFill = 0;
  COLORREF framePen = 0;
  // Busbar taps collected while connections are drawn: grouped by busbar
  // point, sorted by x within a group. `taps` owns them; `tapHead` chains them.
  std::vector<std::unique_ptr<BusbarTap>> taps;
  BusbarTap* tapHead = nullptr;

  BusbarTap* newTap(ObjectId busbarPoint);
};

// The content layers of a sheet. The renderer calls `prepare` in its model
// phase (busbar layout and continuation references, contact-mirror positions
// and the tallest mirror, routing and spreading) and the draw calls in its
// drawing phase, in this order; the draw calls must not write the model.
class SheetContentLayers {
 public:
  virtual ~SheetContentLayers() = default;
  virtual void prepare(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
  virtual void drawFreeGraphics(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
  virtual void layOutSheetObjects(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
  virtual void drawPlacedSymbols(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
  virtual void drawSheetConnections(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
  // Only on circuit diagrams.
  virtual void drawCircuitObjects(RenderContext& /*ctx*/, RenderPass& /*pass*/) {}
};

// What the renderer reads of the main window besides the editor state.
struct SheetViewState {
  // The paint box, device pixels.
  int viewWidth = 0;
  int viewHeight = 0;
  bool gridShown = false;  // tool button `Gitter`
  // The grid list `Raster`'s index, which snapping uses too; -1 without the
  // list (the settings' start value then).
  int gridIndex = -1;
  bool resizeFrame = false;  // tool button `SizeRahmen`
  // Translucent drawing is available (the resize frame is blended, not drawn
  // in shades).
  bool alphaBlend = true;
  // The running numbers of placed symbols; set back to 0 before each sheet.
  // Not owned; may be null.
  TitleCounters* titleCounters = nullptr;
};

class SheetRenderer {
 public:
  // `editor` must outlive the renderer; `layers` may be null (no content).
  SheetRenderer(EditorState& editor, const ElementDrawServices& elementServices, SheetContentLayers* layers);

  SheetViewState& view() { return m_view; }

  // Draws ctx->sheet of ctx->anlage of the current project on ctx->canvas
  // with the context's scale and origin. Nothing without a context or
  // canvas; only the set-up (and the view background on screen) without a
  // current project, sheet or installation; nothing at all while a render is
  // already running.
  void RenderSheet(RenderContext* ctx);

  bool isRendering() const { return m_rendering; }

  // Where the message boxes that were held back while the list tables were
  // readied go once the render is over (see deferred_messages.h). Unset, they
  // are shown as soon as the render returns.
  using DeferredMessageSink = std::function<void(std::vector<DeferredMessage>)>;
  void setDeferredMessageSink(DeferredMessageSink sink) { m_messageSink = std::move(sink); }

  // The grid step (tenths of a millimetre) of the grid list's index; on
  // symbol-editing sheets the finer list applies. 0 = no grid.
  static int gridStep(int index, bool symbolEditing);

 private:
  void setUp(RenderContext& ctx, RenderPass& pass);
  void writeModel(RenderContext& ctx, RenderPass& pass);
  void drawLayers(RenderContext& ctx, RenderPass& pass);
  void drawViewBackground(RenderContext& ctx, const DeviceRect* coveredBySheet);
  void drawPaper(RenderContext& ctx, RenderPass& pass);
  void drawFrameHighlight(RenderContext& ctx, RenderPass& pass);
  void drawGrid(RenderContext& ctx, const RenderPass& pass);
  void drawFrame(RenderContext& ctx, const RenderPass& pass);
  void drawPathBand(RenderContext& ctx, RenderPass& pass);
  void drawTitleBlock(RenderContext& ctx, const RenderPass& pass);
  void prepareListTables(RenderContext& ctx);
  void drawListTables(RenderContext& ctx, const RenderPass& pass);
  void drawResizeFrame(RenderContext& ctx, const RenderPass& pass);
  bool showsResizeFrame(const RenderContext& ctx) const;

  // The font size of the current-path numbers found last, and what for.
  struct BandFontSize {
    std::string fontName;
    unsigned fontStyle = 0;
    int pixelsPerInch = 0;
    const TextMetrics* metrics = nullptr;
    int bandPixels = 0;
    int size = 0;
    bool sameQuestion(const BandFontSize& other) const {
      return fontName == other.fontName && fontStyle == other.fontStyle && pixelsPerInch == other.pixelsPerInch &&
             metrics == other.metrics && bandPixels == other.bandPixels;
    }
  };

  EditorState& m_editor;
  ElementDrawServices m_elementServices;
  SheetContentLayers* m_layers;
  SheetViewState m_view;
  bool m_rendering = false;
  std::optional<BandFontSize> m_bandFontSize;
  DeferredMessageSink m_messageSink;
  std::vector<DeferredMessage> m_heldMessages;
};

}  // namespace kd
