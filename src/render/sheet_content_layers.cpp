// Content layers of a sheet (see sheet_content_layers.h).
#include "render/sheet_content_layers.h"

#include "geometry/connection_routing.h"
#include "geometry/segment_spreading.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "render/render_context.h"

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
