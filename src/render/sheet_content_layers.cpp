// Content layers of a sheet (see sheet_content_layers.h).
#include "render/sheet_content_layers.h"

#include <utility>

#include "geometry/connection_routing.h"
#include "geometry/element_transform.h"
#include "geometry/segment_spreading.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "render/render_context.h"
#include "render/title_block_variables.h"

namespace kd {
namespace {

// An object ID no sheet object carries, so that the lookup goes by busbar.
constexpr ObjectId kNoObject = ~ObjectId{0};

bool routeWaits(const Verbindungsdefinition& connection, bool respread) {
  const std::uint8_t state = connection.routeState;
  return state == 0 || state == 5 || state == 6 || (respread && (connection.flags & 4) != 0);
}

// Searches the sheets from `start` on (backwards or forwards) for a busbar
// point of `busbarId`; writes the sheet number and path of the first found
// into number and path, 0 when there is none.
void findContinuation(const Anlagendefinition& anlage, const Blattdefinition* start, bool backwards,
                      ObjectId busbarId, std::int32_t& number, std::int16_t& path) {
  for (const Blattdefinition* other = start; other != nullptr; other = backwards ? other->previous : other->next) {
    const Blattobjekt* found = EditorState::FindSheetObject(other, busbarId, kNoObject);
    if (found == nullptr) continue;
    number = static_cast<std::int32_t>(other->number);
    const std::int32_t x = backwards ? found->x + found->busbar.length : found->x;
    path = static_cast<std::int16_t>(ContinuationPath(anlage, *other, x));
    return;
  }
  number = 0;
}

}  // namespace

int ContinuationPath(const Anlagendefinition& anlage, const Blattdefinition& sheet, std::int32_t x) {
  const int count = sheet.currentPathCount != -1 ? sheet.currentPathCount : anlage.currentPathCount;
  if (count <= 0) return -1;
  const int usable = sheet.isPortrait() ? anlage.paperWidth - anlage.marginLeft - anlage.marginRight
                                        : anlage.paperHeight - anlage.marginTop - anlage.marginBottom;
  const int left = sheet.isPortrait() ? anlage.marginLeft : anlage.marginBottom;
  const int columnWidth = usable / count;
  // Columns narrower than a unit give no path rather than a division by 0.
  if (columnWidth <= 0) return -1;
  const int path = (x - left) / columnWidth;
  return (anlage.pathFlags & 1) != 0 ? path : path + 1;
}

SheetContentLayerSet::SheetContentLayerSet(EditorState& editor, const ElementDrawServices& elementServices)
    : m_editor(editor), m_elementServices(elementServices) {
  m_elementServices.editor = &editor;
}

void SheetContentLayerSet::prepare(RenderContext& ctx, RenderPass& pass) {
  layOutBusbarPoints(ctx, pass);
  placeContactMirrors(ctx, pass);
  routeWaitingConnections(ctx);
}

// Automatic busbar points stack from the top (below the path band) or from
// the bottom (above the title block) by the project's busbar spacing; their
// references to the sheets before and after are worked out again unless the
// sheet says they are current.
void SheetContentLayerSet::layOutBusbarPoints(RenderContext& ctx, RenderPass& pass) {
  const std::int32_t spacing = ctx.project != nullptr ? ctx.project->busbarRowSpacing
                                                      : (m_editor.project ? m_editor.project->busbarRowSpacing : 0);
  for (Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->type != SheetObjectType::BusbarPoint) continue;
    const std::uint8_t positioning = object->busbar.positioning;
    const std::int32_t offset = object->busbar.stackOffset;
    if ((positioning & 2) == 0) {
      if ((positioning & 1) != 0) {
        object->y = pass.bottomStack + offset;
        pass.bottomStack -= spacing - offset;
      } else {
        object->y = pass.topStack + offset;
        pass.topStack += spacing + offset;
      }
    }
    updateReferences(ctx, *object);
  }
}

void SheetContentLayerSet::updateReferences(const RenderContext& ctx, Blattobjekt& point) {
  const ObjectId busbarId = point.busbar.busbarId;
  const Schienendefinition* busbar = EditorState::FindSchiene(ctx.anlage, busbarId);
  if (busbar == nullptr || busbar->crossReferences == 0) return;
  const bool current = (ctx.sheet->flags & SheetFlag::ReferencesCurrent) != 0;
  if (point.busbar.previousSheetNumber == -1 || !current) {
    std::int32_t number = 0;
    std::int16_t path = point.busbar.previousPath;
    findContinuation(*ctx.anlage, ctx.sheet->previous, true, busbarId, number, path);
    point.busbar.previousSheetNumber = number;
    point.busbar.previousPath = path;
  }
  if (point.busbar.nextSheetNumber == -1 || !current) {
    std::int32_t number = 0;
    std::int16_t path = point.busbar.nextPath;
    findContinuation(*ctx.anlage, ctx.sheet->next, false, busbarId, number, path);
    point.busbar.nextSheetNumber = number;
    point.busbar.nextPath = path;
  }
}

// Contact mirrors stand under the device whose contacts they show.
void SheetContentLayerSet::placeContactMirrors(RenderContext& ctx, RenderPass& pass) {
  for (Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->type != SheetObjectType::ContactMirror) continue;
    const ObjectId symbolId = object->mirror.symbolId;
    if (const SymbolListendefinition* device =
            EditorState::FindPlacedSymbol(ctx.sheet->placedSymbols, -1, symbolId))
      object->x = device->x;
    const std::int32_t height = object->mirror.height;
    if (height > pass.tallestMirror) pass.tallestMirror = height;
  }
}

// Routes what waits for a route (and, while a re-spread is requested, what
// spreading had moved), then spreads the sheet once when anything moved.
void SheetContentLayerSet::routeWaitingConnections(RenderContext& ctx) {
  const bool respread = m_editor.respreadRequested;
  bool routed = false;
  const ConnectionLabelPlacer placeLabel = connectionLabelPlacement();
  for (Verbindungsdefinition* connection = ctx.sheet->connections; connection != nullptr;
       connection = connection->next) {
    if (!routeWaits(*connection, respread)) continue;
    RouteConnection(m_editor, *ctx.sheet, *connection, placeLabel);
    routed = true;
  }
  m_editor.respreadRequested = false;
  if (routed) SpreadConnectionSegments(m_editor, ctx.sheet);
}

void SheetContentLayerSet::drawFreeGraphics(RenderContext& ctx, RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  canvas.pen().setColor(kBlack);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(ctx.penWidth);
  ctx.placedSymbol = nullptr;
  ctx.options = pass.editOptions;
  for (const GraphListNode* node = ctx.sheet->graphics; node != nullptr; node = node->next) {
    if (node->element == nullptr) continue;
    DrawGraphElements(m_elementServices, &ctx, node->element.get(), 1, DrawMode::FreeGraphics, 0, 0, {},
                      node->selected != 0, 0, 1.0F, m_page);
  }
}

}  // namespace kd

namespace kd {
namespace {


int px(const RenderContext& ctx, double x) { return static_cast<int>(x * ctx.scale + ctx.originX); }
int py(const RenderContext& ctx, double y) { return static_cast<int>(y * ctx.scale + ctx.originY); }

bool ownerComplete(const SymbolListendefinition& placed) {
  return placed.owner != nullptr && placed.owner->objectId != 0 && placed.owner->sheetId != 0 &&
         placed.owner->installationId != 0;
}

}  // namespace

// On a component-editing sheet the symbols show the drawing of the
// component's symbol open in the current tab; elsewhere their own definition.
const Symboldefinition* SheetContentLayerSet::definitionOf(const RenderContext& ctx,
                                                           const SymbolListendefinition& placed) const {
  if (ctx.sheet->kind == SheetKind::ComponentEditing) {
    const SheetTabs* tabs = m_editor.Tab;
    if (tabs == nullptr || tabs->TabCount() <= 0 || tabs->SelectedTab() < 0) return nullptr;
    const Ansichtsdefinition* view = tabs->TabView(tabs->SelectedTab());
    return view != nullptr && view->editing != nullptr ? view->editing->symbol : nullptr;
  }
  if (m_editor.project == nullptr) return nullptr;
  return m_editor.FindSymbol(m_editor.project->symbols, -1, placed.symbolId);
}

void SheetContentLayerSet::drawPlacedSymbols(RenderContext& ctx, RenderPass& /*pass*/) {
  Canvas& canvas = *ctx.canvas;
  canvas.pen().setColor(kBlack);
  for (SymbolListendefinition* placed = ctx.sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    const Symboldefinition* definition = definitionOf(ctx, *placed);
    if (definition == nullptr) {
      // The box in red, on every target: the definition is missing.
      canvas.pen().setColor(kRed);
      canvas.brush().setStyle(BrushStyle::Clear);
      canvas.rectangle(px(ctx, placed->x + placed->bounds[0]), py(ctx, placed->y + placed->bounds[1]),
                       px(ctx, placed->x + placed->bounds[2]), py(ctx, placed->y + placed->bounds[3]));
      canvas.pen().setColor(kBlack);
      continue;
    }
    ctx.symbol = const_cast<Symboldefinition*>(definition);
    ctx.placedSymbol = placed;
    ctx.options = static_cast<std::int32_t>(placed->options);
    if (const GraphDaten* drawing = definition->drawing.get()) {
      DrawGraphElements(m_elementServices, &ctx, drawing->elements.data(), static_cast<int>(drawing->elementCount()),
                        DrawMode::Symbol, placed->x, placed->y, ElementSource::ofDrawing(drawing),
                        placed->selected != 0, placed->transform, placed->scale, placed->page);
    }
    drawSymbolTexts(ctx, *placed);
  }
  ctx.symbol = nullptr;
  ctx.placedSymbol = nullptr;
}

// The title (the owner's designation when the symbol belongs to another,
// else its own template with its running number) and the value.
void SheetContentLayerSet::drawSymbolTexts(RenderContext& ctx, SymbolListendefinition& placed) {
  Canvas& canvas = *ctx.canvas;
  const TextCodeServices codes{m_editor, m_counters};
  const std::string title =
      ownerComplete(placed)
          ? ExpandTextCodes(codes, "%O", 0, ctx.anlage, ctx.sheet, &placed, &placed, 1, 0)
          : ExpandTextCodes(codes, placed.title.c_str(), -1, ctx.anlage, ctx.sheet, &placed, &placed, 1, 0);
  const COLORREF colour = placed.selected != 0 && ctx.onScreen != 0 ? kRed : kBlack;
  const TextReference& reference = m_elementServices.textReference;
  if (!title.empty()) {
    canvas.font().setColor(colour);
    canvas.brush().setStyle(BrushStyle::Clear);
    DrawRotatedText(reference, &canvas, title.c_str(), kTextDesignation, (placed.titleUpright & 1) != 0 ? 900 : 0,
                    static_cast<std::uint8_t>(placed.titleAlignment), 0, 0, ctx.anlage->titleFontSize,
                    py(ctx, placed.y + placed.titleY), px(ctx, placed.x + placed.titleX),
                    static_cast<int>(title.size()), ctx.scale);
  }
  if (!placed.value.hasText()) return;
  const std::string value = GetSymStr(placed.value.c_str(), nullptr, &ctx, false, m_elementServices.undo);
  if (value.empty()) return;
  canvas.font().setColor(colour);
  canvas.brush().setStyle(BrushStyle::Clear);
  DrawRotatedText(reference, &canvas, value.c_str(), kTextDesignation, (placed.valueUpright & 1) != 0 ? 900 : 0,
                  static_cast<std::uint8_t>(placed.valueAlignment), 0, 0, ctx.anlage->valueFontSize,
                  py(ctx, placed.y + placed.valueY), px(ctx, placed.x + placed.valueX), 0, ctx.scale);
}

}  // namespace kd

namespace kd {

void InsertBusbarTap(RenderPass& pass, BusbarTap* tap) {
  tap->next = nullptr;
  if (pass.tapHead == nullptr) {
    tap->last = 1;
    pass.tapHead = tap;
    return;
  }
  BusbarTap* before = nullptr;
  BusbarTap* match = nullptr;
  bool stopped = false;
  for (BusbarTap* entry = pass.tapHead; entry != nullptr; before = entry, entry = entry->next) {
    if (entry->busbarPoint != tap->busbarPoint) continue;
    match = entry;
    if (entry->x > tap->x) {
      match = before;
      stopped = true;
      break;
    }
  }
  if (match != nullptr) {
    tap->next = match->next;
    match->next = tap;
    if (match->busbarPoint == tap->busbarPoint && match->last != 0) {
      match->last = 0;
      tap->last = 1;
    }
  } else if (stopped) {
    tap->next = pass.tapHead;
    pass.tapHead = tap;
  } else {
    before->next = tap;
    tap->last = 1;
  }
}

void SheetContentLayerSet::drawSheetConnections(RenderContext& ctx, RenderPass& pass) {
  const TextCodeServices codes{m_editor, m_counters};
  const ConnectionDrawServices services{codes, m_elementServices.textReference};
  for (const Verbindungsdefinition* connection = ctx.sheet->connections; connection != nullptr;
       connection = connection->next) {
    const Leitungsdefinition* wire = m_editor.FindLeitung(connection->wireKey);
    int penKey = wire != nullptr ? wire->penKey : 0;
    std::uint8_t endFlags = 0;
    const Blattobjekt* points[2] = {nullptr, nullptr};
    const std::uint8_t kinds[2] = {connection->end1Kind, connection->end2Kind};
    const ObjectId targets[2] = {connection->end1Target, connection->end2Target};
    const std::int32_t pins[2] = {connection->end1Number, connection->end2Number};
    for (int end = 0; end < 2; ++end) {
      if (kinds[end] != EndKind::BusbarPoint) continue;
      const Blattobjekt* point = EditorState::FindSheetObject(ctx.sheet, 0, targets[end]);
      if (point == nullptr || point->type != SheetObjectType::BusbarPoint) continue;
      const Schienendefinition* busbar = EditorState::FindSchiene(ctx.anlage, point->busbar.busbarId);
      if (busbar == nullptr) continue;
      const bool feeding = pins[end] == 1;
      if (busbar->terminals != 0 && (busbar->loopThrough == 0 || feeding)) endFlags |= end == 0 ? 1 : 2;
      const bool autoEndHere = busbar->autoEnd != 0 && point->busbar.nextSheetNumber == 0;
      if (!feeding && (busbar->loopThrough != 0 || busbar->terminals != 0 || autoEndHere)) {
        endFlags |= end == 0 ? 4 : 8;
        points[end] = point;
      }
      if (penKey == 0) penKey = busbar->penKey;
    }
    BusbarTap* first = nullptr;
    BusbarTap* second = nullptr;
    if (points[0] != nullptr) first = pass.newTap(points[0]->objectId);
    if (points[1] != nullptr) {
      second = pass.newTap(points[1]->objectId);
      if (first != nullptr) first->next = second;
      else first = std::exchange(second, nullptr);
    }
    ctx.canvas->pen().setWidth(ctx.penWidth);
    DrawConnection(services, &ctx, connection, endFlags, first, penKey, 0, 0, connection->selected != 0, ctx.scale,
                   ctx.originX, ctx.originY);
    if (first != nullptr) InsertBusbarTap(pass, first);
    if (second != nullptr) InsertBusbarTap(pass, second);
  }
}

}  // namespace kd

namespace kd {
namespace {

constexpr COLORREF kSilver = 0xC0C0C0;

// A circle of radius r (model units) about (x, y), right and bottom edges one
// pixel more.
void circle(Canvas& canvas, const RenderContext& ctx, std::int32_t x, std::int32_t y, std::int32_t r) {
  canvas.ellipse(static_cast<int>((x - r) * ctx.scale + ctx.originX), static_cast<int>((y - r) * ctx.scale + ctx.originY),
                 static_cast<int>((x + r) * ctx.scale + ctx.originX + 1.0),
                 static_cast<int>((y + r) * ctx.scale + ctx.originY + 1.0));
}

void drawCrossReferenceMarker(Canvas& canvas, const RenderContext& ctx, const Blattobjekt& marker, bool marked) {
  const std::int32_t x = marker.x;
  const std::int32_t y = marker.y;
  const bool pointsLeft = marker.crossReference.direction != 0;
  const std::int32_t base = pointsLeft ? x + 24 : x;
  const std::int32_t tip = pointsLeft ? x : x + 24;
  ModelPoint points[3] = {{base, y - 8}, {base, y + 8}, {tip, y}};
  const std::int32_t angle = marker.crossReference.angle;
  if (angle != 0) RotatePoints(4, points, x, y, angle);
  DevicePoint device[3];
  for (int index = 0; index < 3; ++index) device[index] = toDevice(ctx, points[index].x, points[index].y);
  canvas.brush().setColor(canvas.pen().color());
  canvas.polygon(device);
  canvas.brush().setStyle(BrushStyle::Clear);
  if (ctx.onScreen == 0) return;
  const COLORREF colour = canvas.pen().color();
  if (!marked) canvas.pen().setColor(kSilver);
  circle(canvas, ctx, x, y, 8);
  canvas.pen().setColor(colour);
}

}  // namespace

void SheetContentLayerSet::layOutSheetObjects(RenderContext& ctx, RenderPass& /*pass*/) {
  Canvas& canvas = *ctx.canvas;
  canvas.pen().setWidth(ctx.penWidth);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.brush().setStyle(BrushStyle::Clear);
  for (const Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    const bool marked = object->selected != 0 && ctx.onScreen != 0;
    canvas.pen().setColor(marked ? kRed : kBlack);
    canvas.font().setColor(canvas.pen().color());
    if (object->type == SheetObjectType::TerminalPoint) circle(canvas, ctx, object->x, object->y, 8);
    if (object->type == SheetObjectType::CrossReference) drawCrossReferenceMarker(canvas, ctx, *object, marked);
  }
}

}  // namespace kd
