// The sheet renderer's layer order and frame layers (see sheet_renderer.h).
#include "render/sheet_renderer.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/element_points.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_paper.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "platform/qt/qt_canvas.h"
#include "render/device_math.h"
#include "render/drawing_primitives.h"
#include "render/list_sheet_layout.h"
#include "render/render_context.h"

namespace kd {
namespace {

constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kLightGrey = 0xBBBBBB;
constexpr COLORREF kEditPaperOnWhite = 0xCCCCCC;
constexpr COLORREF kAlphaFill = 0x550000;
constexpr COLORREF kAlphaPen = 0xFF0000;
// Only the low three bytes of the grip colour value count.
constexpr COLORREF kGripColour = 0x80A05000 & 0x00FFFFFF;
constexpr int kMaxPathColumns = 100;  // columns 1 to 99 are drawn
constexpr double kPointInTenthMm = 3.5277777777777777;

// Model values are passed as reals (wide()) so that no int sum overflows;
// the results are clamped like every conversion of the drawing code.
int px(const RenderContext& ctx, double x) {
  return truncToInt(x * ctx.scale + ctx.originX);
}
int py(const RenderContext& ctx, double y) {
  return truncToInt(y * ctx.scale + ctx.originY);
}
// Right and bottom edges of rectangles: one pixel more before truncation.
int px1(const RenderContext& ctx, double x) {
  return truncToInt(x * ctx.scale + ctx.originX + 1.0);
}
int py1(const RenderContext& ctx, double y) {
  return truncToInt(y * ctx.scale + ctx.originY + 1.0);
}
// A device pixel plus a pixel distance, clamped.
int shifted(int pixel, double by) {
  return truncToInt(wide(pixel) + by);
}

bool isEditingSheet(const Blattdefinition& sheet) {
  return sheet.kind >= SheetKind::SymbolEditing;
}

// Each of red, green and blue less `amount`, at least 0.
COLORREF darker(COLORREF colour, int amount) {
  COLORREF result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = std::max(0, static_cast<int>((colour >> shift) & 0xFF) - amount);
    result |= static_cast<COLORREF>(channel) << shift;
  }
  return result;
}

// Each channel less a sixteenth of itself: the grid colour of a paper colour.
COLORREF gridColour(COLORREF paper) {
  COLORREF result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = static_cast<int>((paper >> shift) & 0xFF);
    result |= static_cast<COLORREF>(channel - channel / 16) << shift;
  }
  return result;
}

void line(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y2);
}

void penBlack(Canvas& canvas, int width) {
  canvas.pen().setColor(kBlack);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(width);
}

// The current-path count of a sheet: its own, else the installation's.
int pathCount(const Blattdefinition& sheet, const Anlagendefinition& anlage) {
  return sheet.currentPathCount >= 0 ? sheet.currentPathCount : anlage.currentPathCount;
}

// The top of the current-path description line, in model units.
int descriptionTop(const RenderPass& pass, const Anlagendefinition& anlage, const Blattdefinition& sheet) {
  const int fontSize = anlage.pathDescriptionFontSize != 0 ? anlage.pathDescriptionFontSize : 6;
  return truncToInt(wide(pass.paperHeight) - pass.titleHeight - pass.marginBottom -
                    fontSize * kPointInTenthMm * sheet.descriptionLines);
}

bool drawsPathBand(const Blattdefinition& sheet, const Anlagendefinition& anlage) {
  return sheet.kind == SheetKind::Schaltplan && pathCount(sheet, anlage) > 0;
}

}  // namespace

BusbarTap* RenderPass::newTap(ObjectId busbarPoint) {
  taps.push_back(std::make_unique<BusbarTap>());
  taps.back()->busbarPoint = busbarPoint;
  return taps.back().get();
}

SheetRenderer::SheetRenderer(EditorState& editor, const ElementDrawServices& elementServices,
                             SheetContentLayers* layers)
    : m_editor(editor), m_elementServices(elementServices), m_layers(layers) {
  m_elementServices.editor = &editor;
}

int SheetRenderer::gridStep(int index, bool symbolEditing) {
  static constexpr int kCoarse[] = {1, 10, 25, 35, 50, 70, 100, 140};
  static constexpr int kFine[] = {1, 2, 5, 10, 25, 35, 50, 70, 100, 140};
  if (symbolEditing) index += 10;
  if (index >= 0 && index < 8) return kCoarse[index];
  if (index >= 10 && index < 20) return kFine[index - 10];
  return 0;
}

void SheetRenderer::RenderSheet(RenderContext* ctx) {
  if (ctx == nullptr || ctx->canvas == nullptr || m_rendering) return;
  m_rendering = true;
  {
    // Cleared however the drawing ends: a failure that escapes must not
    // leave every later render refused as a re-entry.
    struct Done {
      bool& rendering;
      ~Done() { rendering = false; }
    } done{m_rendering};
    RenderPass pass;
    setUp(*ctx, pass);
    if (m_editor.project != nullptr && ctx->sheet != nullptr && ctx->anlage != nullptr) {
      writeModel(*ctx, pass);
      drawLayers(*ctx, pass);
    }
  }
  if (!m_heldMessages.empty()) {
    std::vector<DeferredMessage> messages = std::exchange(m_heldMessages, {});
    if (m_messageSink) {
      m_messageSink(std::move(messages));
    } else {
      ShowDeferredMessages(messages);
    }
  }
}

// Step 1: canvas, base pen width and, on screen, the view background; then
// the pass state.
void SheetRenderer::setUp(RenderContext& ctx, RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  canvas.font().setName(m_editor.projectFontName);
  canvas.brush().setColor(kGrey);
  canvas.brush().setStyle(BrushStyle::Solid);
  ctx.penWidth = std::max(1, truncToInt(2.0 * ctx.scale));
  penBlack(canvas, 1);
  const Projektdefinition* project = m_editor.project.get();
  // With a sheet to draw, the view background waits for the paper (step 2),
  // which covers most of it.
  if (project == nullptr || ctx.sheet == nullptr || ctx.anlage == nullptr) {
    if (ctx.onScreen != 0) canvas.rectangle(0, 0, m_view.viewWidth, m_view.viewHeight);
    return;
  }

  const Blattdefinition& sheet = *ctx.sheet;
  const Anlagendefinition& anlage = *ctx.anlage;
  const SheetPaper paper = SheetPaperOf(anlage, sheet);
  pass.paperWidth = paper.width;
  pass.paperHeight = paper.height;
  pass.marginLeft = paper.left;
  pass.marginTop = paper.top;
  pass.marginRight = paper.right;
  pass.marginBottom = paper.bottom;
  pass.titleBlock = anlage.titleBlock != nullptr ? anlage.titleBlock.get() : project->titleBlock.get();
  pass.titleHeight = pass.titleBlock != nullptr ? pass.titleBlock->height : 0;
  pass.bandTop = clampToInt(static_cast<long long>(pass.paperHeight) - pass.marginBottom - pass.titleHeight);
  pass.topStack = clampToInt(static_cast<long long>(anlage.currentPathHeight) + pass.marginTop + 70);
  pass.bottomStack = clampToInt(static_cast<long long>(pass.bandTop) - 70);

  const bool editsWithOptions = sheet.kind == SheetKind::SymbolEditing || sheet.kind == SheetKind::ComponentEditing ||
                                (sheet.kind == SheetKind::TitleBlockEditing && ctx.onScreen == 0);
  const SheetTabs* tabs = m_editor.Tab;
  if (editsWithOptions && tabs != nullptr && tabs->TabCount() > 0 && tabs->SelectedTab() >= 0) {
    if (const Ansichtsdefinition* tab = tabs->TabView(tabs->SelectedTab()))
      pass.editOptions = static_cast<std::int32_t>(tab->options);
  }
}

// The model writes drawing depends on, all outside the undo history.
void SheetRenderer::writeModel(RenderContext& ctx, RenderPass& pass) {
  Blattdefinition& sheet = *ctx.sheet;
  m_editor.terminalPlanModeCopy = static_cast<std::uint8_t>(m_editor.project->terminalPlanMode & 1);
  if (drawsPathBand(sheet, *ctx.anlage)) pass.bandTop = descriptionTop(pass, *ctx.anlage, sheet);
  // The running numbers start anew before the layers number the symbols.
  if (m_view.titleCounters != nullptr)
    for (auto& counter : *m_view.titleCounters) counter.second = 0;
  if (m_layers != nullptr) m_layers->prepare(ctx, pass);
  if ((sheet.flags & SheetFlag::MirrorLineFixed) == 0) sheet.contactMirrorY = pass.bandTop - pass.tallestMirror;
  prepareListTables(ctx);
  // The continuation references of the busbar points are now current.
  sheet.flags |= SheetFlag::ReferencesCurrent;
}

// The lists of the sheet's list tables are built, and their follow-on sheets
// made, before anything is drawn: the generated table of a list sheet, block
// by block, and the free table elements that show a generated list. What a
// builder reports in a message box waits until the render is over.
void SheetRenderer::prepareListTables(RenderContext& ctx) {
  if (!m_elementServices.prepareListTable) return;
  MessageDeferral deferral;
  Blattdefinition* sheet = ctx.sheet;
  const ListSheetLayout layout = ListSheetLayoutOf(m_editor.project.get(), *ctx.anlage, *sheet);
  if (layout.listKind != 0) {
    GraphElement table;
    table.kind = ElementKind::Tabelle;
    table.x1 = layout.x1;
    table.y1 = layout.y1;
    table.x2 = layout.x2;
    table.y2 = layout.y2;
    table.table.rows = layout.rows;
    table.table.tableKind = layout.listKind;
    long long rowOffset = 0;
    for (int block = 0; block < layout.blocks; ++block) {
      rowOffset += table.table.rows - 1;
      m_elementServices.prepareListTable(ctx, table, sheet);
      if (layout.listKind == 3) rowOffset -= 2;
      table.table.firstRow = clampToInt(rowOffset);
    }
  }
  for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    const GraphElement* element = node->element.get();
    if (element != nullptr && element->kind == ElementKind::Tabelle && element->table.tableKind != 0) {
      m_elementServices.prepareListTable(ctx, *element, sheet);
    }
  }
  std::vector<DeferredMessage> messages = deferral.take();
  m_heldMessages.insert(m_heldMessages.end(), messages.begin(), messages.end());
}

void SheetRenderer::drawLayers(RenderContext& ctx, RenderPass& pass) {
  drawPaper(ctx, pass);
  drawFrameHighlight(ctx, pass);
  drawGrid(ctx, pass);
  drawFrame(ctx, pass);
  drawPathBand(ctx, pass);
  if (m_layers != nullptr) {
    m_layers->drawFreeGraphics(ctx, pass);
    m_layers->layOutSheetObjects(ctx, pass);
    m_layers->drawPlacedSymbols(ctx, pass);
    m_layers->drawSheetConnections(ctx, pass);
    if (ctx.sheet->kind == SheetKind::Schaltplan) m_layers->drawCircuitObjects(ctx, pass);
  }
  drawTitleBlock(ctx, pass);
  drawListTables(ctx, pass);
  drawResizeFrame(ctx, pass);
}

// The view background of step 1 in grey with a black border, drawn just
// before the paper. The part that the opaque sheet rectangle drawn next
// covers anyway is left out: on a large view that part is most of the
// pixels, and filling them twice was a good part of a repaint. Only where
// the sheet rectangle surely covers all its pixels (a plain one-pixel pen in
// copy mode, a size the raster engine handles exactly).
void SheetRenderer::drawViewBackground(RenderContext& ctx, const DeviceRect* coveredBySheet) {
  Canvas& canvas = *ctx.canvas;
  const Brush brush = canvas.brush();
  penBlack(canvas, 1);  // as step 1 left it
  canvas.brush().setColor(kGrey);
  canvas.brush().setStyle(BrushStyle::Solid);
  const DeviceRect view{0, 0, m_view.viewWidth, m_view.viewHeight};
  constexpr int kExactRange = 1 << 22;
  const auto exact = [](int value) { return value > -kExactRange && value < kExactRange; };
  const Pen& pen = canvas.pen();
  const DeviceRect sheet = coveredBySheet != nullptr ? coveredBySheet->normalized() : DeviceRect{};
  const bool leaveOut = coveredBySheet != nullptr && pen.width() == 1 && pen.style() == PenStyle::Solid &&
                        pen.mode() == PenMode::Copy && sheet.width() >= 2 && sheet.height() >= 2 && exact(sheet.left) &&
                        exact(sheet.top) && exact(sheet.right) && exact(sheet.bottom) && view.width() >= 2 &&
                        view.height() >= 2;
  if (!leaveOut) {
    canvas.rectangle(view);
  } else {
    // The border as the rectangle's pen draws it, then its inside around the sheet.
    canvas.brush().setStyle(BrushStyle::Clear);
    canvas.rectangle(view);
    canvas.brush().setStyle(BrushStyle::Solid);
    const DeviceRect inside{1, 1, view.right - 1, view.bottom - 1};
    const int top = std::max(inside.top, std::min(inside.bottom, sheet.top));
    const int bottom = std::min(inside.bottom, std::max(inside.top, sheet.bottom));
    const auto fill = [&](int left, int fillTop, int right, int fillBottom) {
      if (left < right && fillTop < fillBottom) canvas.fillRect(DeviceRect{left, fillTop, right, fillBottom});
    };
    fill(inside.left, inside.top, inside.right, top);
    fill(inside.left, bottom, inside.right, inside.bottom);
    fill(inside.left, top, std::min(inside.right, sheet.left), bottom);
    fill(std::max(inside.left, sheet.right), top, inside.right, bottom);
  }
  canvas.brush() = brush;
}

// Step 2: the paper; on editing sheets the area inside the margins.
void SheetRenderer::drawPaper(RenderContext& ctx, RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  const Blattdefinition& sheet = *ctx.sheet;
  const COLORREF paper = m_editor.settings.block.sheetBackground;
  const int w = pass.paperWidth;
  const int h = pass.paperHeight;
  if (ctx.onScreen != 0 && isEditingSheet(sheet)) drawViewBackground(ctx, nullptr);
  if (isEditingSheet(sheet)) {
    if (sheet.kind == SheetKind::TitleBlockEditing && ctx.onScreen != 0) {
      canvas.brush().setColor(kLightGrey);
      canvas.rectangle(px(ctx, 0), py(ctx, 0), px(ctx, w), py(ctx, h));
    }
    canvas.brush().setColor(paper == kWhite ? kEditPaperOnWhite : paper);
    canvas.rectangle(px(ctx, pass.marginLeft), py(ctx, pass.marginTop), px1(ctx, wide(w) - pass.marginRight),
                     py1(ctx, wide(h) - pass.marginBottom));
  } else if (ctx.onScreen != 0) {
    const DeviceRect sheetRect{px(ctx, 0), py(ctx, 0), px(ctx, w), py(ctx, h)};
    drawViewBackground(ctx, &sheetRect);
    canvas.brush().setColor(paper);
    canvas.rectangle(sheetRect);
  } else {
    canvas.brush().setColor(kWhite);
  }
  canvas.pen().setWidth(ctx.penWidth);
}

bool SheetRenderer::showsResizeFrame(const RenderContext& ctx) const {
  return m_editor.selection.boundsValid && ctx.onScreen != 0 && m_view.resizeFrame;
}

// Step 3: without translucent drawing the selection's surroundings are
// lightened in a shade of the paper instead.
void SheetRenderer::drawFrameHighlight(RenderContext& ctx, RenderPass& pass) {
  if (m_view.alphaBlend || !showsResizeFrame(ctx)) return;
  Canvas& canvas = *ctx.canvas;
  const SelectionState& bounds = m_editor.selection;
  canvas.pen().setWidth(1);
  const COLORREF paper = canvas.brush().color();
  pass.frameFill = darker(paper, 20);
  pass.framePen = darker(paper, 40);
  canvas.brush().setColor(darker(paper, 5));
  canvas.pen().setStyle(PenStyle::Clear);
  canvas.rectangle(px(ctx, wide(bounds.minX) - 20), py(ctx, wide(bounds.minY) - 20), px(ctx, wide(bounds.maxX) + 20),
                   py(ctx, wide(bounds.maxY) + 20));
  canvas.brush().setColor(paper);
  penBlack(canvas, 1);
}

// Step 4: the grid, on screen only.
void SheetRenderer::drawGrid(RenderContext& ctx, const RenderPass& pass) {
  const Blattdefinition& sheet = *ctx.sheet;
  if (ctx.onScreen == 0 || !(m_view.gridShown || isEditingSheet(sheet))) return;
  Canvas& canvas = *ctx.canvas;
  canvas.pen().setWidth(1);
  // The grid shows the steps the mouse snaps to: the grid list's, not the start value of the settings.
  const int index = m_view.gridIndex >= 0 ? m_view.gridIndex : m_editor.settings.block.gridIndex;
  const int step = gridStep(index, sheet.kind == SheetKind::SymbolEditing);
  const double g = static_cast<double>(ctx.scale) * step;
  // (Also no grid for a scale that is not a number.)
  if (step == 0 || !(g >= 5.0)) return;

  const bool anchored = m_editor.settings.block.marginIsOrigin != 0;
  int offsetX = 0;
  int offsetY = 0;
  if (anchored) {
    long long originY = pass.marginTop;
    if (sheet.currentPathCount > 0 || ctx.anlage->currentPathCount > 0) originY += ctx.anlage->currentPathHeight;
    offsetX = truncToInt((pass.marginLeft % step) * static_cast<double>(ctx.scale));
    offsetY = truncToInt((originY % step) * static_cast<double>(ctx.scale));
  }
  canvas.pen().setColor(gridColour(m_editor.settings.block.sheetBackground));
  canvas.pen().setStyle(PenStyle::Solid);
  const int right = std::min(px(ctx, pass.paperWidth), m_view.viewWidth) - 1;
  const int bottom = std::min(py(ctx, pass.paperHeight), m_view.viewHeight) - 1;
  const long long first = anchored ? 0 : 1;
  // Lines left of or above the view are skipped. Reals and 64 bits: an
  // absurd zoom or scroll position must not overflow the sums.
  const auto firstVisible = [&](double origin) {
    return origin < 0 ? std::max(first, static_cast<long long>(-origin / g)) : first;
  };
  const double startX = wide(ctx.originX) + offsetX;
  for (long long i = firstVisible(startX);; ++i) {
    const double x = std::trunc(static_cast<double>(i) * g) + startX;
    if (x >= right) break;
    line(canvas, truncToInt(x), shifted(ctx.originY, 1), truncToInt(x), bottom);
  }
  const double startY = wide(ctx.originY) + offsetY;
  for (long long i = firstVisible(startY);; ++i) {
    const double y = std::trunc(static_cast<double>(i) * g) + startY;
    if (y >= bottom) break;
    line(canvas, shifted(ctx.originX, 1), truncToInt(y), right, truncToInt(y));
  }
}

// Step 5: the frame inside the margins and, on screen, the view border.
void SheetRenderer::drawFrame(RenderContext& ctx, const RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  const Blattdefinition& sheet = *ctx.sheet;
  canvas.brush().setColor(kWhite);
  penBlack(canvas, ctx.penWidth);
  canvas.brush().setStyle(BrushStyle::Clear);
  const bool hasMargin = pass.marginLeft != 0 || pass.marginTop != 0 || pass.marginRight != 0 || pass.marginBottom != 0;
  const std::int64_t kindOption = sheet.kindOption;
  const bool withoutFrame = sheet.kind == SheetKind::Deckblatt && (kindOption & 0xFF) != 0;
  if (sheet.kind < SheetKind::SymbolEditing && hasMargin && !withoutFrame) {
    canvas.rectangle(px(ctx, pass.marginLeft), py(ctx, pass.marginTop),
                     px1(ctx, wide(pass.paperWidth) - pass.marginRight),
                     py1(ctx, wide(pass.paperHeight) - pass.marginBottom));
  }
  if (ctx.onScreen != 0) {
    canvas.pen().setWidth(1);
    canvas.rectangle(0, 0, m_view.viewWidth, m_view.viewHeight);
  }
  canvas.brush().setStyle(BrushStyle::Solid);
}

// Step 6: the current-path band of a circuit diagram with its numbers,
// separators and descriptions.
void SheetRenderer::drawPathBand(RenderContext& ctx, RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  const Blattdefinition& sheet = *ctx.sheet;
  const Anlagendefinition& anlage = *ctx.anlage;
  canvas.pen().setWidth(std::max(1, ctx.penWidth / 2));
  canvas.font().setColor(kBlack);
  // The largest font size whose "A" stays below the band height (at least
  // 1, at most 999). Found by trying sizes upwards; the answer is kept for
  // the next repaint at the same zoom, checked with two measurements.
  const int bandPixels = truncToInt(anlage.currentPathHeight * static_cast<double>(ctx.scale));
  const auto heightAt = [&canvas](int points) {
    canvas.font().setSize(points);
    return canvas.textHeight("A");
  };
  BandFontSize wanted{
      canvas.font().name(), canvas.font().style(), canvas.font().pixelsPerInch(), &canvas.textMetrics(), bandPixels, 0};
  int size = 0;
  if (m_bandFontSize && m_bandFontSize->sameQuestion(wanted)) {
    const int known = m_bandFontSize->size;
    // The search would have gone past `known` and stopped at the next size.
    const bool passes = known == 1 || heightAt(known) < bandPixels;
    const bool stops = known + 1 >= 1000 || heightAt(known + 1) >= bandPixels;
    if (passes && stops) size = known;
  }
  if (size == 0) {
    size = LargestFontSizeBelow(canvas, bandPixels);
    wanted.size = size;
    m_bandFontSize = wanted;
  }
  canvas.font().setSize(size);
  if (!drawsPathBand(sheet, anlage)) return;

  const int count = pathCount(sheet, anlage);
  const int w = pass.paperWidth;
  const double cw = (wide(w) - pass.marginLeft - pass.marginRight) / count;
  const int cwPx = truncToInt(cw * ctx.scale);
  int xs = truncToInt(pass.marginLeft * static_cast<double>(ctx.scale));
  const int bandBottom = py(ctx, wide(anlage.currentPathHeight) + pass.marginTop);
  line(canvas, shifted(ctx.originX, xs), bandBottom, px(ctx, wide(w) - pass.marginRight), bandBottom);
  canvas.brush().setStyle(BrushStyle::Clear);

  int number = (anlage.pathFlags & 1) != 0 ? 0 : 1;
  const int fontSize = anlage.pathDescriptionFontSize != 0 ? anlage.pathDescriptionFontSize : 6;
  const int yd = descriptionTop(pass, anlage, sheet);
  pass.bandTop = yd;
  const Pfadbeschreibungsdefinition* cursor = sheet.pathDescriptions;
  for (int column = 1; column <= count && column < kMaxPathColumns; ++column) {
    const int separatorX = shifted(ctx.originX, wide(xs) + cwPx);
    if (column < count) {
      line(canvas, separatorX, py(ctx, pass.marginTop), separatorX, bandBottom);
      if ((sheet.flags & SheetFlag::SeparatorLines) != 0 && sheet.descriptionLines > 0) {
        canvas.pen().setColor(kGrey);
        line(canvas, separatorX, py(ctx, yd), separatorX,
             py(ctx, wide(pass.paperHeight) - pass.marginBottom - pass.titleHeight - 10));
        canvas.pen().setColor(kBlack);
      }
    }
    const std::string text = std::to_string(number);
    canvas.textOut(shifted(ctx.originX, wide(xs) + cwPx / 2 - canvas.textWidth(text) / 2), py(ctx, pass.marginTop),
                   text);
    if (cursor != nullptr && (cursor->pathNumber == -1 || cursor->pathNumber == column)) {
      if (cursor->text != nullptr && cursor->textLength > 0) {
        DrawRotatedText(m_elementServices.textReference, &canvas, cursor->text.get(), kTextTop, 0, kAlignCentre, 1,
                        truncToInt(cw), fontSize, py(ctx, yd), shifted(ctx.originX, xs), cursor->textLength, ctx.scale);
      }
      cursor = cursor->next;
    }
    ++number;
    xs = truncToInt((column * cw + pass.marginLeft) * ctx.scale);
  }
}

// Step 12: the title block on drawing sheets other than the cover sheet,
// scaled into the width between the margins when designed in relative
// coordinates.
void SheetRenderer::drawTitleBlock(RenderContext& ctx, const RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  penBlack(canvas, ctx.penWidth);
  ctx.placedSymbol = nullptr;
  ctx.options = 0;
  const std::uint8_t kind = ctx.sheet->kind;
  const Schriftfelddefinition* block = pass.titleBlock;
  if (kind < SheetKind::Inhaltsverzeichnis || kind > SheetKind::LastDrawingSheet || block == nullptr ||
      block->elements.empty())
    return;
  const bool relative = (block->flags & 2) != 0;
  const double fx = relative ? (wide(pass.paperWidth) - pass.marginLeft - pass.marginRight) * 0.0001 : 1.0;
  const double fy = relative ? pass.titleHeight * 0.0001 : 1.0;
  const double top = wide(pass.paperHeight) - pass.titleHeight - pass.marginBottom;
  const ElementSource source = ElementSource::ofTitleBlock(block);
  for (const GraphElement& element : block->elements) {
    GraphElement copy = element.clone();
    // Its own points, and the first two of every kind.
    const int points = std::max(elementPointCount(copy.kind), 2);
    for (int index = 0; index < points; ++index) {
      std::int32_t& x = elementPointX(copy, index);
      std::int32_t& y = elementPointY(copy, index);
      x = truncToInt(x * fx + pass.marginLeft);
      y = truncToInt(y * fy + top);
    }
    DrawGraphElements(m_elementServices, &ctx, &copy, 1, DrawMode::TitleBlock, 0, 0, source, false, 0, 1.0F, 0);
  }
}

// Step 13: the generated list of a list sheet, in one or more blocks side by
// side, each continuing the list where the one before ended.
void SheetRenderer::drawListTables(RenderContext& ctx, const RenderPass& /*pass*/) {
  const ListSheetLayout layout = ListSheetLayoutOf(m_editor.project.get(), *ctx.anlage, *ctx.sheet);
  if (layout.listKind == 0) return;
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.x1 = layout.x1;
  table.y1 = layout.y1;
  table.x2 = layout.x2;
  table.y2 = layout.y2;
  table.table.rows = layout.rows;
  table.table.firstRow = 0;
  table.table.tableKind = layout.listKind;
  long long rowOffset = 0;
  for (int block = 0; block < layout.blocks; ++block) {
    rowOffset += table.table.rows - 1;
    const DeviceRect rect{px(ctx, table.x1), py(ctx, table.y1), px(ctx, table.x2), py(ctx, table.y2)};
    if (m_elementServices.drawListTable) m_elementServices.drawListTable(ctx, table, rect, ctx.sheet, false);
    table.x1 = clampToInt(static_cast<long long>(table.x1) + layout.step);
    table.x2 = clampToInt(static_cast<long long>(table.x2) + layout.step);
    if (layout.listKind == 3) rowOffset -= 2;
    table.table.firstRow = clampToInt(rowOffset);
  }
}

// Step 14: the resize frame around the selection, translucent where the
// canvas can blend, else in two shades of the paper.
void SheetRenderer::drawResizeFrame(RenderContext& ctx, const RenderPass& pass) {
  if (!showsResizeFrame(ctx)) return;
  Canvas& canvas = *ctx.canvas;
  const SelectionState& s = m_editor.selection;
  if (m_view.alphaBlend) {
    // The box is cut to the view and a margin; the frame drawn along a cut
    // side must stay in that margin, or a strip of it shows along the view's
    // edge where the frame is not. At high zoom the pen is wider than 20
    // pixels.
    const int width = std::max(1, truncToInt(2.0 * ctx.scale));
    const int margin = std::max(20, width + 1);
    DeviceRect box{std::max(-margin, px(ctx, wide(s.minX) - 25)), std::max(-margin, py(ctx, wide(s.minY) - 25)),
                   std::min(m_view.viewWidth + margin, px(ctx, wide(s.maxX) + 25)),
                   std::min(m_view.viewHeight + margin, py(ctx, wide(s.maxY) + 25))};
    if (!box.isEmpty()) {
      QImage image(box.width(), box.height(), QImage::Format_RGB32);
      image.fill(Qt::black);
      QtCanvas bitmap(&image, CanvasRole::Other, canvas.pixelsPerInch(), canvas.textMetrics());
      const int inset = width / 2;
      bitmap.brush().setColor(kAlphaFill);
      bitmap.pen().setColor(kAlphaPen);
      bitmap.pen().setWidth(width);
      bitmap.rectangle(inset, inset, box.width() - inset, box.height() - inset);
      canvas.alphaBlend(box, image, DeviceRect{0, 0, box.width(), box.height()}, 32);
    }
  } else {
    canvas.pen().setColor(pass.framePen);
    canvas.brush().setColor(pass.frameFill);
    canvas.pen().setStyle(PenStyle::Clear);
    const auto band = [&](double x1, double y1, double x2, double y2) {
      canvas.rectangle(px(ctx, x1), py(ctx, y1), px(ctx, x2), py(ctx, y2));
    };
    const double minX = s.minX, minY = s.minY, maxX = s.maxX, maxY = s.maxY;
    band(minX - 25, minY - 25, minX - 20, maxY + 25);
    band(maxX + 20, minY - 25, maxX + 25, maxY + 25);
    band(minX - 21, minY - 25, maxX + 21, minY - 20);
    band(minX - 21, maxY + 20, maxX + 21, maxY + 25);
    canvas.pen().setStyle(PenStyle::Solid);
    canvas.pen().setWidth(1);
    const auto stroke = [&](double x1, double y1, double x2, double y2) {
      line(canvas, px(ctx, x1), py(ctx, y1), px(ctx, x2), py(ctx, y2));
    };
    stroke(minX - 25, minY - 25, minX - 20, minY - 20);
    stroke(minX - 25, maxY + 25, minX - 20, maxY + 20);
    stroke(maxX + 25, minY - 25, maxX + 20, minY - 20);
  }
  canvas.pen().setWidth(1);
  const DevicePoint grip[3] = {{px(ctx, wide(s.maxX) + 25), py(ctx, s.maxY)},
                               {px(ctx, wide(s.maxX) + 25), py(ctx, wide(s.maxY) + 25)},
                               {px(ctx, s.maxX), py(ctx, wide(s.maxY) + 25)}};
  canvas.pen().setStyle(PenStyle::Clear);
  const Brush before = canvas.brush();
  canvas.brush().setColor(kGripColour);
  canvas.polygon(grip);
  canvas.brush() = before;
  penBlack(canvas, 1);
}

}  // namespace kd
