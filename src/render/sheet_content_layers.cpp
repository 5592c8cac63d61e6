// Content layers of a sheet (see sheet_content_layers.h).
#include "render/sheet_content_layers.h"

#include <utility>

#include "geometry/connection_routing.h"
#include "geometry/cross_references.h"
#include "geometry/element_transform.h"
#include "geometry/segment_spreading.h"
#include "model/catalogue_records.h"
#include "model/contact_mirror_graphics.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "render/device_math.h"
#include "render/render_context.h"
#include "render/title_block_variables.h"

namespace kd {
namespace {

// An object ID no sheet object carries, so that the lookup goes by busbar.
constexpr ObjectId kNoObject = ~ObjectId{0};

// States 0, 5 and 6 wait in whatever pass comes along. Bit 4 of the flags counts while a re-spread
// is requested; without such a request a connection carrying it keeps its course.
bool routeWaits(const Verbindungsdefinition& connection, bool respread) {
  const std::uint8_t state = connection.routeState;
  return state == 0 || state == 5 || state == 6 || (respread && (connection.flags & 4) != 0);
}

// Searches the sheets from `start` on (backwards or forwards) for a busbar
// point of `busbarId`; writes the sheet number and path of the first found
// into number and path, 0 when there is none.
void findContinuation(const Anlagendefinition& anlage, const Blattdefinition* start, bool backwards, ObjectId busbarId,
                      std::int32_t& number, std::int16_t& path) {
  // The walk starts at the neighbour the caller passes and moves away from it, so the sheet found
  // is the nearest one in that direction. A null start, on the first or last sheet, goes straight
  // to the result for nothing found.
  for (const Blattdefinition* other = start; other != nullptr; other = backwards ? other->previous : other->next) {
    const Blattobjekt* found = EditorState::FindSheetObject(other, busbarId, kNoObject);
    if (found == nullptr) continue;
    number = static_cast<std::int32_t>(other->number);
    // Looking back, the reference names the place where the busbar ends on the earlier sheet,
    // hence its start plus its length; looking ahead, it names where the busbar starts on the
    // later one.
    const long long x = backwards ? static_cast<long long>(found->x) + found->busbar.length : found->x;
    path = static_cast<std::int16_t>(ContinuationPath(anlage, *other, x));
    return;
  }
  // The path stays as the caller passed it in. The 0 means searched without success, which
  // updateReferences tells apart from -1, not searched yet.
  number = 0;
}

// The wires on a busbar point that the stacking moved are routed again: a
// point moves along whenever one before it on its side moves, goes, comes
// back or changes sides, and its wires must not stay at the old height.
void rerouteWiresOn(Blattdefinition& sheet, ObjectId point) {
  // Both ends are compared, since a wire may hang on the point with either of them.
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    const bool onPoint = (connection->end1Kind == EndKind::BusbarPoint && connection->end1Target == point) ||
                         (connection->end2Kind == EndKind::BusbarPoint && connection->end2Target == point);
    if (!onPoint) continue;
    // A wire in another state is left alone. The two routed states lead to different new ones, so
    // that a route laid by hand can still be told from an automatic one after its point has moved.
    if (connection->routeState == RouteState::RoutedAutomatically) {
      connection->routeState = RouteState::RouteAnew;
    } else if (connection->routeState == RouteState::RoutedByHand) {
      connection->routeState = RouteState::HandRouteMoved;
    }
  }
}

}  // namespace

// Gives the number of the current path (column) that x falls into, or -1 when the sheet has no
// usable columns. The references to other sheets store the result, and referenceText leaves a
// negative path out.
int ContinuationPath(const Anlagendefinition& anlage, const Blattdefinition& sheet, long long x) {
  // The sheet's own count goes before the installation's; -1 on the sheet means it has none of its
  // own. A count of 0 or less ends here, before it could become a divisor.
  const int count = sheet.currentPathCount != -1 ? sheet.currentPathCount : anlage.currentPathCount;
  if (count <= 0) return -1;
  // 64 bits: sizes and coordinates near the ends of their range must not
  // overflow.
  const long long usable = sheet.isPortrait()
                               ? static_cast<long long>(anlage.paperWidth) - anlage.marginLeft - anlage.marginRight
                               : static_cast<long long>(anlage.paperHeight) - anlage.marginTop - anlage.marginBottom;
  // The left edge has to come from the same pair of margins as the usable length above, or the
  // columns would be shifted against the paper.
  const long long left = sheet.isPortrait() ? anlage.marginLeft : anlage.marginBottom;
  const long long columnWidth = usable / count;
  // Columns narrower than a unit give no path rather than a division by 0.
  if (columnWidth <= 0) return -1;
  // With a left margin of 100, a usable length of 2800 and 10 paths, a column is 280 wide; x = 660
  // gives 560 / 280 = 2, which is path 3, or path 2 when bit 1 of the path flags makes the count
  // start at 0. The division cuts towards zero, so an x less than one column left of the margin
  // still falls into the first path.
  const long long path = (x - left) / columnWidth;
  return clampToInt((anlage.pathFlags & 1) != 0 ? path : path + 1);
}

SheetContentLayerSet::SheetContentLayerSet(EditorState& editor, const ElementDrawServices& elementServices)
    : m_editor(editor), m_elementServices(elementServices) {
  // Set whatever the passed services held, so that element drawing works on the same editor state
  // as these layers.
  m_elementServices.editor = &editor;
}

// Brings the sheet's model up to date before its layers are drawn. The points must be laid out
// before the routing: a point that moves marks its wires, and the last step picks them up in the
// same pass. In the other order they would be drawn at the old height. The titles worked out in
// between are kept for drawPlacedSymbols.
void SheetContentLayerSet::prepare(RenderContext& ctx, RenderPass& pass) {
  layOutBusbarPoints(ctx, pass);
  placeContactMirrors(ctx, pass);
  numberPlacedSymbols(ctx);
  routeWaitingConnections(ctx);
}

// Automatic busbar points stack from the top (below the path band) or from
// the bottom (above the title block) by the project's busbar spacing; their
// references to the sheets before and after are worked out again unless the
// sheet says they are current.
void SheetContentLayerSet::layOutBusbarPoints(RenderContext& ctx, RenderPass& pass) {
  // The context's project comes first, then the editor's; with neither, the spacing is 0 and the
  // points of one side are set apart by their offsets alone.
  const std::int32_t spacing = ctx.project != nullptr ? ctx.project->busbarRowSpacing
                                                      : (m_editor.project ? m_editor.project->busbarRowSpacing : 0);
  for (Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->type != SheetObjectType::BusbarPoint) continue;
    const std::uint8_t positioning = object->busbar.positioning;
    const std::int32_t offset = object->busbar.stackOffset;
    // A point with bit 2 set keeps its height and takes no room in either stack, but its
    // references are still brought up to date below.
    if ((positioning & 2) == 0) {
      const std::int32_t before = object->y;
      // 64 bits, clamped: many points or a damaged spacing must not
      // overflow the stacks.
      if ((positioning & 1) != 0) {
        // The bottom stack grows upwards. From 1000, with a spacing of 40 and an offset of -10,
        // the point lies at 990 and the next one starts from 1000 - (40 + 10) = 950, so the offset
        // also shifts the points that follow on this side.
        object->y = clampToInt(static_cast<long long>(pass.bottomStack) + offset);
        pass.bottomStack =
            clampToInt(static_cast<long long>(pass.bottomStack) - (static_cast<long long>(spacing) - offset));
      } else {
        // The top stack grows downwards. From 100, with a spacing of 40 and an offset of 10, the
        // point lies at 110 and the next one starts from 150.
        object->y = clampToInt(static_cast<long long>(pass.topStack) + offset);
        pass.topStack = clampToInt(static_cast<long long>(pass.topStack) + spacing + offset);
      }
      // Compared with the height before, because marking the wires of a point that stayed in place
      // would route them again in each pass.
      if (object->y != before) rerouteWiresOn(*ctx.sheet, object->objectId);
    }
    updateReferences(ctx, *object);
    fitBusbarLength(ctx, pass, *object);
  }
}

// On circuit diagrams a movable busbar runs to 80 before the right margin.
void SheetContentLayerSet::fitBusbarLength(const RenderContext& ctx, const RenderPass& pass, Blattobjekt& point) {
  // For a paper width of 4200, a right margin of 50 and a start at 300 the length is 4200 - 50 -
  // 80 - 300 = 3770. A point whose busbar no longer exists keeps its stored length, which
  // drawCircuitObjects then uses for a plain line.
  if (ctx.sheet->kind == SheetKind::Schaltplan && (point.busbar.positioning & 2) == 0 &&
      EditorState::FindSchiene(ctx.anlage, point.busbar.busbarId) != nullptr)
    point.busbar.length = clampToInt(static_cast<long long>(pass.paperWidth) - pass.marginRight - 80 - point.x);
}

void SheetContentLayerSet::updateReferences(const RenderContext& ctx, Blattobjekt& point) {
  const ObjectId busbarId = point.busbar.busbarId;
  const Schienendefinition* busbar = EditorState::FindSchiene(ctx.anlage, busbarId);
  // Without cross references the stored numbers and paths stay untouched.
  if (busbar == nullptr || busbar->crossReferences == 0) return;
  const bool current = (ctx.sheet->flags & SheetFlag::ReferencesCurrent) != 0;
  // A number of -1 asks for a search even on a sheet marked as current. A stored 0 is a valid
  // answer, no earlier sheet, and is not searched again while the mark stands.
  if (point.busbar.previousSheetNumber == -1 || !current) {
    std::int32_t number = 0;
    // Preset with the stored path, because a search that finds nothing writes the number alone; an
    // unset variable would otherwise be stored below.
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
    // The mirror takes over the device's x and nothing else; its rows hang from the sheet's
    // contact-mirror line. If the device is not on this sheet, the mirror stays where it was.
    if (const SymbolListendefinition* device = EditorState::FindPlacedSymbol(ctx.sheet->placedSymbols, -1, symbolId))
      object->x = device->x;
    const std::int32_t height = object->mirror.height;
    // A running maximum for the pass: it grows with taller mirrors and is not reset here.
    if (height > pass.tallestMirror) pass.tallestMirror = height;
    // The contact drawings are made once, when a circuit diagram first shows
    // a mirror with rows.
    if (ctx.sheet->kind == SheetKind::Schaltplan && object->contactRows != nullptr)
      ensureContactMirrorGraphics(m_editor.project.get());
  }
}

// Routes what waits for a route (and, while a re-spread is requested, what
// spreading had moved), then spreads the sheet once when anything moved.
void SheetContentLayerSet::routeWaitingConnections(RenderContext& ctx) {
  // Read once before the loop and cleared after it, so that one request covers the connections of
  // this pass and does not carry over to the next.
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
  // Done after the loop, not per wire, since spreading works on the sheet's connections together.
  // A request that finds no waiting connection therefore ends without a spread.
  if (routed) SpreadConnectionSegments(m_editor, ctx.sheet);
}

void SheetContentLayerSet::drawFreeGraphics(RenderContext& ctx, RenderPass& pass) {
  Canvas& canvas = *ctx.canvas;
  canvas.pen().setColor(kBlack);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(ctx.penWidth);
  // Free graphics belong to no placed symbol, so a symbol left in the context must not be taken
  // for their owner.
  ctx.placedSymbol = nullptr;
  ctx.options = pass.editOptions;
  for (const GraphListNode* node = ctx.sheet->graphics; node != nullptr; node = node->next) {
    if (node->element == nullptr) continue;
    // Each node holds a single element in sheet coordinates, hence the count of 1, no offset, no
    // transform and a scale of 1.
    DrawGraphElements(m_elementServices, &ctx, node->element.get(), 1, DrawMode::FreeGraphics, 0, 0, {},
                      node->selected != 0, 0, 1.0F, m_page);
  }
}

}  // namespace kd

namespace kd {
namespace {

// Model values are passed as reals (wide()) so that no int sum overflows;
// the results are clamped like every conversion of the drawing code.
int px(const RenderContext& ctx, double x) {
  // The origin is in pixels and is added after scaling: at scale 0.5 and origin 10, model x 100
  // lands on pixel 60.
  return truncToInt(x * ctx.scale + ctx.originX);
}
int py(const RenderContext& ctx, double y) {
  return truncToInt(y * ctx.scale + ctx.originY);
}

// An owner reference counts when all three IDs are set; with one of them 0, titleOf falls back to
// the symbol's own title template.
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
    // Checked before the tab is used as an index. Null tells the callers that there is no
    // definition: drawPlacedSymbols draws the red box instead, and numberPlacedSymbols leaves the
    // symbol out.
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
      // The bounds are relative to the symbol's position, so both corners are moved by it before
      // they are converted.
      canvas.rectangle(px(ctx, wide(placed->x) + placed->bounds[0]), py(ctx, wide(placed->y) + placed->bounds[1]),
                       px(ctx, wide(placed->x) + placed->bounds[2]), py(ctx, wide(placed->y) + placed->bounds[3]));
      // The pen was set to black once before the loop, so the red must be taken back here or the
      // next symbols would start with it.
      canvas.pen().setColor(kBlack);
      continue;
    }
    // The context names the symbol being drawn and must be switched before its elements and texts,
    // which are both handed the context. It is cleared after the loop so that later layers do not
    // find the last symbol there.
    ctx.symbol = const_cast<Symboldefinition*>(definition);
    ctx.placedSymbol = placed;
    ctx.options = static_cast<std::int32_t>(placed->options);
    // A definition without a drawing is not an error: the symbol's title and value are still
    // written.
    if (const GraphDaten* drawing = definition->drawing.get()) {
      DrawGraphElements(m_elementServices, &ctx, drawing->elements.data(), static_cast<int>(drawing->elementCount()),
                        DrawMode::Symbol, placed->x, placed->y, ElementSource::ofDrawing(drawing),
                        placed->selected != 0, placed->transform, placed->scale, placed->page);
    }
    drawSymbolTexts(ctx, *placed);
  }
  ctx.symbol = nullptr;
  ctx.placedSymbol = nullptr;
  // The titles are keyed by the address of the placed symbol, so they must not outlive the pass: a
  // symbol removed later could leave its address to another one.
  m_titles.clear();
  m_titledSheet = nullptr;
}

std::string SheetContentLayerSet::titleOf(const RenderContext& ctx, SymbolListendefinition& placed) {
  // The kept titles hold for the sheet they were worked out on. For another sheet, or a symbol
  // missing from the map, the title is expanded afresh.
  if (m_titledSheet == ctx.sheet) {
    const auto found = m_titles.find(&placed);
    if (found != m_titles.end()) return found->second;
  }
  const TextCodeServices codes{m_editor, m_counters};
  return ownerComplete(placed)
             ? ExpandTextCodes(codes, "%O", 0, ctx.anlage, ctx.sheet, &placed, &placed, 1, 0)
             : ExpandTextCodes(codes, placed.title.c_str(), -1, ctx.anlage, ctx.sheet, &placed, &placed, 1, 0);
}

void SheetContentLayerSet::numberPlacedSymbols(RenderContext& ctx) {
  m_titles.clear();
  // Null while the map is being filled, so that titleOf expands each title instead of looking into
  // a half-filled map. The sheet is entered after the loop, when the map is complete.
  m_titledSheet = nullptr;
  for (SymbolListendefinition* placed = ctx.sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (definitionOf(ctx, *placed) == nullptr) continue;  // shown as a red box, without title
    m_titles[placed] = titleOf(ctx, *placed);
  }
  m_titledSheet = ctx.sheet;
}

// The title (the owner's designation when the symbol belongs to another,
// else its own template with its running number) and the value.
void SheetContentLayerSet::drawSymbolTexts(RenderContext& ctx, SymbolListendefinition& placed) {
  Canvas& canvas = *ctx.canvas;
  const std::string title = titleOf(ctx, placed);
  // Selection shows in red on the screen alone; on other targets a selected symbol keeps black
  // texts.
  const COLORREF colour = placed.selected != 0 && ctx.onScreen != 0 ? kRed : kBlack;
  const TextReference& reference = m_elementServices.textReference;
  if (!title.empty()) {
    // DrawRotatedText takes its text colour from the canvas font, so the colour has to be set
    // before the call.
    canvas.font().setColor(colour);
    canvas.brush().setStyle(BrushStyle::Clear);
    // The angle is in tenths of a degree, so 900 stands upright. The two zeros say there is no
    // box, and the size comes from the installation. The designation flag sets the lines after the
    // first at two thirds of that size. Note that y is passed before x. The title's own length as
    // the character limit cuts nothing off.
    DrawRotatedText(reference, &canvas, title.c_str(), kTextDesignation, (placed.titleUpright & 1) != 0 ? 900 : 0,
                    static_cast<std::uint8_t>(placed.titleAlignment), 0, 0, ctx.anlage->titleFontSize,
                    py(ctx, wide(placed.y) + placed.titleY), px(ctx, wide(placed.x) + placed.titleX),
                    static_cast<int>(title.size()), ctx.scale);
  }
  if (!placed.value.hasText()) return;
  const std::string value = GetSymStr(placed.value.c_str(), nullptr, &ctx, false, m_elementServices.undo);
  // A value that has text may still expand to nothing, so the result is tested again.
  if (value.empty()) return;
  canvas.font().setColor(colour);
  canvas.brush().setStyle(BrushStyle::Clear);
  // Placed like the title, but with a character limit of 0, which DrawRotatedText reads as no
  // limit.
  DrawRotatedText(reference, &canvas, value.c_str(), kTextDesignation, (placed.valueUpright & 1) != 0 ? 900 : 0,
                  static_cast<std::uint8_t>(placed.valueAlignment), 0, 0, ctx.anlage->valueFontSize,
                  py(ctx, wide(placed.y) + placed.valueY), px(ctx, wide(placed.x) + placed.valueX), 0, ctx.scale);
}

}  // namespace kd

namespace kd {

// Keeps the taps of one busbar point together and in ascending x, with the last mark on the
// rightmost of them. drawBusbar relies on this order when it draws the line from tap to tap.
void InsertBusbarTap(RenderPass& pass, BusbarTap* tap) {
  // Cuts the link between the two taps of one connection, which drawSheetConnections sets for
  // drawing; the caller must therefore hold the second one in a pointer of its own.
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
    // The first tap further right ends the search, and the new one goes in before it. With taps at
    // 100 and 300, a tap at 200 stops at 300 and is linked behind 100. Equal positions do not stop
    // the search, so the newcomer follows the tap already there.
    if (entry->x > tap->x) {
      match = before;
      stopped = true;
      break;
    }
  }
  if (match != nullptr) {
    tap->next = match->next;
    match->next = tap;
    // The mark moves on when the new tap lands behind the rightmost one of its point. The
    // predecessor may also belong to another point, when the new tap becomes the first of its
    // group; that point's mark must then stay.
    if (match->busbarPoint == tap->busbarPoint && match->last != 0) {
      match->last = 0;
      tap->last = 1;
    }
  } else if (stopped) {
    // The stop came at the very head of the list, so there is no predecessor to link behind.
    tap->next = pass.tapHead;
    pass.tapHead = tap;
  } else {
    // The point has no tap yet, so its first one opens a new group at the end. The list is not
    // empty here, so the loop has left its tail in before.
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
    // A pen key of 0 means the wire does not choose a pen; the first end whose busbar has one then
    // decides, with end 1 going before end 2.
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
      // Pin 1 of a busbar point is the feed. A wire there supplies the busbar and does not branch
      // off it, so no tap is made for it below.
      const bool feeding = pins[end] == 1;
      // Bits 1 and 2 stand for a terminal at the first and second end, bits 4 and 8 for a tap
      // there. A second end on pin 2 of a busbar with terminals and no loop-through gives 2 + 8 =
      // 10.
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
      // DrawConnection gets one chain: the first end's tap, then the second's. If the second end
      // alone has a tap, it moves to the front and second becomes null, so that it is not inserted
      // twice below.
      if (first != nullptr)
        first->next = second;
      else
        first = std::exchange(second, nullptr);
    }
    ctx.canvas->pen().setWidth(ctx.penWidth);
    DrawConnection(services, &ctx, connection, endFlags, first, penKey, 0, 0, connection->selected != 0, ctx.scale,
                   ctx.originX, ctx.originY);
    // Inserted after the drawing call because the list is sorted by the tap's x, while newTap was
    // given nothing but the point's ID.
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
void circle(Canvas& canvas, const RenderContext& ctx, double x, double y, double r) {
  // At scale 1 and origin 0, a radius of 8 about x = 100 runs from 92 to 109.
  canvas.ellipse(truncToInt((x - r) * ctx.scale + ctx.originX), truncToInt((y - r) * ctx.scale + ctx.originY),
                 truncToInt((x + r) * ctx.scale + ctx.originX + 1.0),
                 truncToInt((y + r) * ctx.scale + ctx.originY + 1.0));
}

void drawCrossReferenceMarker(Canvas& canvas, const RenderContext& ctx, const Blattobjekt& marker, bool marked) {
  const std::int32_t x = marker.x;
  const std::int32_t y = marker.y;
  const bool pointsLeft = marker.crossReference.direction != 0;
  // Clamped: a marker at the end of the coordinate range keeps its arrow
  // inside it.
  const std::int32_t beside = clampToInt(x + 24LL);
  // Both directions fill the same 24 units to the right of the marker's x: at x = 100 the tip is
  // at 124, or at 100 with the base at 124 when the arrow points left.
  const std::int32_t base = pointsLeft ? beside : x;
  const std::int32_t tip = pointsLeft ? x : beside;
  ModelPoint points[3] = {{base, clampToInt(y - 8LL)}, {base, clampToInt(y + 8LL)}, {tip, y}};
  const std::int32_t angle = marker.crossReference.angle;
  // Turned about the marker's own position in model units, before the conversion to pixels.
  if (angle != 0) RotatePoints(4, points, x, y, angle);
  DevicePoint device[3];
  for (int index = 0; index < 3; ++index) device[index] = toDevice(ctx, points[index].x, points[index].y);
  canvas.brush().setColor(canvas.pen().color());
  canvas.polygon(device);
  // Back to no filling, or the circle below would cover the arrow.
  canvas.brush().setStyle(BrushStyle::Clear);
  if (ctx.onScreen == 0) return;
  const COLORREF colour = canvas.pen().color();
  // An unmarked marker gets a silver ring; a marked one keeps the colour the caller chose. The
  // ring appears on the screen alone.
  if (!marked) canvas.pen().setColor(kSilver);
  circle(canvas, ctx, x, y, 8);
  canvas.pen().setColor(colour);
}

}  // namespace

// Draws the terminal points and cross-reference markers and changes none of the objects. Busbar
// points and contact mirrors pass through this loop without a mark; drawCircuitObjects draws them.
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

namespace kd {
namespace {

// One typographic point is 254 / 72 tenths of a millimetre; drawBusbarReferences uses it to turn a
// font size into model units.
constexpr double kPointInTenthMm = 3.5277777777777777;
constexpr COLORREF kGrey = 0x808080;

// A horizontal piece of a busbar in its line style.
void busbarPiece(Canvas& canvas, const RenderContext& ctx, std::uint8_t style, int from, int to, int y) {
  // Style 0 is a solid line and needs no dash pattern, which the other styles take from the scale.
  if (style != 0) {
    const DevicePoint points[2] = {{from, y}, {to, y}};
    DrawDashedPolyline(&canvas, style, ctx.scale, 1, points);
  } else {
    canvas.moveTo(from, y);
    canvas.lineTo(to, y);
  }
}

void filledTriangle(Canvas& canvas, const DevicePoint (&points)[3]) {
  canvas.brush().setColor(canvas.pen().color());
  canvas.polygon(points);
  canvas.brush().setStyle(BrushStyle::Clear);
}

// "main[.sub][/path]" of a continuation reference.
std::string referenceText(std::int32_t number, std::int32_t path) {
  // The sheet number holds the main number times 256 plus the sub-number: 1027 is 4 * 256 + 3, so
  // with path 7 the text is "4.3/7", while 1024 without a path gives just "4".
  std::string text = std::to_string(number / 256);
  if (number % 256 != 0) text += "." + std::to_string(number % 256);
  if (path >= 0) text += "/" + std::to_string(path);
  return text;
}

}  // namespace

void SheetContentLayerSet::drawCircuitObjects(RenderContext& ctx, RenderPass& pass) {
  // Routing may have moved a busbar's start to its feed wire since the
  // points were laid out: the length follows, before it is drawn or another
  // sheet's reference reads where the busbar ends.
  for (Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->type == SheetObjectType::BusbarPoint) fitBusbarLength(ctx, pass, *object);
  }
  Canvas& canvas = *ctx.canvas;
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.font().setColor(kBlack);
  // The width the last connection left, as busbars follow their wires.
  const int baseWidth = ctx.sheet->connections != nullptr ? canvas.pen().width() : ctx.penWidth;
  for (const Blattobjekt* object = ctx.sheet->sheetObjects; object != nullptr; object = object->next) {
    const bool marked = object->selected != 0 && ctx.onScreen != 0;
    if (object->type == SheetObjectType::BusbarPoint) {
      const Schienendefinition* busbar = EditorState::FindSchiene(ctx.anlage, object->busbar.busbarId);
      if (busbar != nullptr) {
        drawBusbar(ctx, pass, *object, *busbar, baseWidth);
      } else {
        // The busbar is gone: a plain line of the point's length.
        canvas.pen().setWidth(baseWidth);
        canvas.pen().setColor(marked ? kRed : kBlack);
        canvas.moveTo(px(ctx, object->x), py(ctx, object->y));
        canvas.lineTo(px(ctx, wide(object->x) + object->busbar.length), py(ctx, object->y));
      }
      // A busbar point is finished here: drawBusbar writes the label from the busbar's
      // abbreviation, and the label code at the end of the loop is for the other objects.
      continue;
    }
    // drawContactRows uses the project without testing it, so it may be called only when these
    // drawings exist; otherwise the mirror shows its frame.
    const ContactDrawings* drawings = m_editor.project ? m_editor.project->contactDrawings.get() : nullptr;
    if (object->type == SheetObjectType::ContactMirror && object->contactRows != nullptr && drawings != nullptr) {
      drawContactRows(ctx, *object);
    } else if (object->type == SheetObjectType::ContactMirror) {
      // An empty mirror shows its frame below the contact-mirror line.
      const std::int32_t line = ctx.sheet->contactMirrorY;
      const std::int32_t height = object->mirror.height;
      canvas.pen().setColor(kGrey);
      canvas.brush().setStyle(BrushStyle::Clear);
      // The frame is 110 wide about the mirror's x and starts 17 above the line: with the line at
      // 2000 and a height of 90 it reaches from 1983 to 2073, plus one pixel at the right and
      // bottom edges.
      canvas.rectangle(px(ctx, wide(object->x) - 55), py(ctx, wide(line) - 17),
                       truncToInt((wide(object->x) + 55) * ctx.scale + ctx.originX + 1.0),
                       truncToInt((wide(line) + height - 17) * ctx.scale + ctx.originY + 1.0));
    }
    canvas.font().setColor(marked ? kRed : kBlack);
    drawObjectLabel(ctx, *object, object->label.c_str(), const_cast<Blattobjekt*>(object), 4);
  }
}

void SheetContentLayerSet::drawObjectLabel(RenderContext& ctx, const Blattobjekt& object, const char* format,
                                           void* textObject, std::uint8_t objectKind) {
  const TextCodeServices codes{m_editor, m_counters};
  const std::string text = ExpandTextCodes(codes, format, 0, ctx.anlage, ctx.sheet, nullptr, textObject, objectKind, 0);
  if (text.empty()) return;
  DrawRotatedText(m_elementServices.textReference, ctx.canvas, text.c_str(), kTextDesignation,
                  (object.labelUpright & 1) != 0 ? 900 : 0, object.labelAlignment, 0, 0, ctx.anlage->titleFontSize,
                  py(ctx, wide(object.y) + object.labelY), px(ctx, wide(object.x) + object.labelX),
                  static_cast<int>(text.size()), ctx.scale);
}

// One busbar point's line: its pen, the pieces between the taps with the
// terminal circles, junction dots or loop-through strokes, the rest of the
// line, the label and the references to the other sheets.
void SheetContentLayerSet::drawBusbar(RenderContext& ctx, const RenderPass& pass, const Blattobjekt& point,
                                      const Schienendefinition& busbar, int baseWidth) {
  Canvas& canvas = *ctx.canvas;
  std::uint8_t style = 0;
  canvas.pen().setColor(kBlack);
  canvas.pen().setWidth(baseWidth);
  // Keys 0 to 3 are line styles in themselves, drawn in black at the base width. Other keys name a
  // pen of the project; if it is not found, the line stays black, solid and at the base width.
  if (busbar.penKey >= 0 && busbar.penKey <= 3) {
    style = static_cast<std::uint8_t>(busbar.penKey);
  } else if (const Stiftdefinition* pen =
                 ctx.project != nullptr ? EditorState::FindStift(ctx.project->pens, busbar.penKey, -1) : nullptr) {
    canvas.pen().setColor(static_cast<COLORREF>(pen->colour));
    // At least one pixel: a pen 3 wide at scale 0.2 would come to 0.6 and otherwise end at width
    // 0.
    canvas.pen().setWidth(std::max(1, truncToInt(pen->width * static_cast<double>(ctx.scale))));
    style = pen->style;
  }
  const bool marked = point.selected != 0 && ctx.onScreen != 0;
  // Must follow the choice of the pen, whose colour would otherwise hide the selection.
  if (marked) canvas.pen().setColor(kRed);
  canvas.font().setColor(marked ? kRed : kBlack);

  const std::int32_t x = point.x;
  const std::int32_t y = point.y;
  const std::int32_t length = point.busbar.length;
  const std::int32_t nextSheet = point.busbar.nextSheetNumber;
  const bool fedHere = busbar.terminals != 0 && busbar.feedSheetId == ctx.sheet->objectId;
  const bool autoEndHere = busbar.autoEnd != 0 && nextSheet == 0;
  // On the sheet where the busbar is fed through a terminal, the line starts 8 further right, at
  // the edge of the circle drawn about its start below.
  int sx = px(ctx, wide(x) + (fedHere ? 8 : 0));
  const int sy = py(ctx, y);
  bool hasTaps = false;
  // The taps are those drawSheetConnections collected in this pass, so the wires must be drawn
  // before the busbars. As they come in ascending x, sx moves along the line from left to right.
  for (const BusbarTap* tap = pass.tapHead; tap != nullptr; tap = tap->next) {
    if (tap->busbarPoint != point.objectId) continue;
    hasTaps = true;
    // With terminals and no loop-through, the piece stops at the edge of the tap's circle: for a
    // tap at 500 it ends at 492, and the next one starts at 508.
    const int tx = busbar.terminals != 0 && busbar.loopThrough == 0 ? px(ctx, wide(tap->x) - 8) : px(ctx, tap->x);
    busbarPiece(canvas, ctx, style, sx, tx, sy);
    // Where the busbar ends by itself on this sheet, its last tap is drawn without a loop-through
    // stroke even on a looped busbar, since no line follows to lead on to.
    if (busbar.loopThrough == 0 || (autoEndHere && tap->last != 0)) {
      if (busbar.terminals != 0) {
        circle(canvas, ctx, tap->x, y, 8);
        sx = px(ctx, wide(tap->x) + 8);
      } else if (!(autoEndHere && tap->last != 0)) {
        // A filled dot marks a branch from a line that goes on. The last tap of a busbar that ends
        // here gets none, as it is merely the end of the line.
        canvas.brush().setColor(kBlack);
        circle(canvas, ctx, tap->x, y, 6);
        canvas.brush().setStyle(BrushStyle::Clear);
      }
    } else {
      // The slanted stroke leads from the wire back to the line: for a tap at (500, 200) whose
      // side is not 0 it runs from (500, 225) to (525, 200). The 25 units of busbar under it stay
      // open, because the next piece starts at the stroke's end.
      const int strokeEnd = px(ctx, wide(tap->x) + 25);
      // Near the end of the busbar the stroke is left out, but sx still moves on, so the rest of
      // the line is dropped as well.
      if (strokeEnd < (wide(x) + length) * ctx.scale + ctx.originX) {
        canvas.moveTo(tx, py(ctx, tap->side != 0 ? wide(y) + 25 : wide(y) - 25));
        canvas.lineTo(strokeEnd, sy);
      }
      sx = strokeEnd;
    }
  }
  const int end = px(ctx, wide(x) + length);
  // The rest is left out when an automatically ending busbar has taps here and no following sheet:
  // it then stops at its last tap. Testing sx against the end covers taps at or beyond it.
  if ((!hasTaps || nextSheet != 0 || busbar.autoEnd == 0) && sx < end) busbarPiece(canvas, ctx, style, sx, end, sy);

  if (fedHere && busbar.feedPoint != 0) circle(canvas, ctx, x, y, 8);
  drawObjectLabel(ctx, point, busbar.abbreviation.c_str(), nullptr, 0);
  if (busbar.crossReferences != 0) drawBusbarReferences(ctx, point, busbar);
}

void SheetContentLayerSet::drawBusbarReferences(RenderContext& ctx, const Blattobjekt& point,
                                                const Schienendefinition& busbar) {
  Canvas& canvas = *ctx.canvas;
  // Two thirds of the title size: 9 points are 31.75 tenths of a millimetre, so the references are
  // about 21.2 high before scaling. The height must be set before the text is measured below.
  canvas.font().setHeight(fontSizeOf(ctx.anlage->titleFontSize * kPointInTenthMm * 0.6666666666666666 * ctx.scale));
  const int halfHeight = canvas.textHeight("M") / 2;
  const double x = point.x;
  const double y = point.y;
  const double length = point.busbar.length;
  // Raised by half the letter height so that the text is centred on the busbar's line.
  const int textY = truncToInt(y * ctx.scale + ctx.originY - halfHeight);
  // Leaves out both 0, no such sheet, and -1, not searched yet.
  if (point.busbar.previousSheetNumber > 0) {
    const std::string text = referenceText(point.busbar.previousSheetNumber, point.busbar.previousPath);
    const double start = (x - 5) * ctx.scale + ctx.originX;
    // The width is taken off the start so that the text ends 5 units before the busbar, however
    // long it is.
    canvas.textOut(truncToInt(start - canvas.textWidth(text)), textY, text);
    // Both arrows point right, along the run of the busbar: this one has its tip 20 units inside
    // the line, the one at the far end has its tip on the end itself.
    if (busbar.withArrows != 0)
      filledTriangle(canvas, {toDevice(ctx, x, y + 5), toDevice(ctx, x + 20, y), toDevice(ctx, x, y - 5)});
  }
  if (point.busbar.nextSheetNumber > 0) {
    const std::string text = referenceText(point.busbar.nextSheetNumber, point.busbar.nextPath);
    canvas.textOut(px(ctx, x + length + 5), textY, text);
    if (busbar.withArrows != 0)
      filledTriangle(canvas, {toDevice(ctx, x + length - 20, y + 5), toDevice(ctx, x + length, y),
                              toDevice(ctx, x + length - 20, y - 5)});
  }
}

}  // namespace kd

namespace kd {
namespace {

// The row texts GetZielTexts found, as the alternative-text list the row
// drawing reads (line number as index, value 0).
class ZielTextList {
 public:
  explicit ZielTextList(const ZielTexts& texts) {
    for (const ZielText& entry : texts) {
      // Lines without a text get no node, so the list may skip line numbers; the index carries the
      // line, not the place in the list.
      if (entry.text == nullptr) continue;
      auto node = std::make_unique<Alternativtextdefinition>();
      node->index = entry.line;
      node->value = entry.zero;
      SetTextField(&node->text, entry.text);
      // The vector owns the nodes and the links merely point at them. Each node is allocated on
      // its own, so the links stay valid when the vector grows.
      if (!m_nodes.empty()) m_nodes.back()->next = node.get();
      m_nodes.push_back(std::move(node));
    }
    if (!m_nodes.empty()) m_nodes.back()->next = nullptr;
  }
  ~ZielTextList() {
    // The links are cut before the vector destroys the nodes, so that none goes while pointing at
    // a neighbour that is already gone.
    for (auto& node : m_nodes) node->next = nullptr;
  }
  const Alternativtextdefinition* head() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }

 private:
  std::vector<std::unique_ptr<Alternativtextdefinition>> m_nodes;
};

bool refersToObject(const ObjectRef& reference) {
  return reference.objectId != 0 && reference.sheetId != 0 && reference.installationId != 0;
}

}  // namespace

// The rows of a contact mirror from the sheet's contact-mirror line down:
// each the drawing of its contact kind with its texts and, when it refers to
// a contact, that contact's place.
void SheetContentLayerSet::drawContactRows(RenderContext& ctx, const Blattobjekt& mirror) {
  const ContactDrawings* drawings = m_editor.project->contactDrawings.get();
  const TextCodeServices codes{m_editor, m_counters};
  std::int32_t y = ctx.sheet->contactMirrorY;
  int rowCounter = 0;
  std::int32_t run = 1;
  for (Spiegelkontaktdefinition* row = mirror.contactRows; row != nullptr; row = row->next) {
    const GraphDaten* drawing = contactMirrorDrawing(drawings, row->kind);
    // The first row whose kind has no drawing ends the mirror; the rows after it are not drawn
    // either.
    if (drawing == nullptr) break;
    const bool changeover = row->kind == ContactKind::Changeover;
    // A changeover contact takes more room: 20 units before it, unless it is the first row, and 5
    // after it. From 2000, a plain row is followed by a changeover at 2050, and the next row
    // stands at 2085.
    if (changeover && rowCounter > 0) y = clampToInt(y + 20LL);
    std::unique_ptr<ZielTextList> found;
    // Texts stored with the row go before those worked out from the contact it refers to.
    const Alternativtextdefinition* texts = row->texts;
    if (texts == nullptr) {
      // The head points into this list, so found has to live until the row has been drawn.
      found = std::make_unique<ZielTextList>(GetZielTexts(m_editor, &row->contact, row->kind, run));
      texts = found->head();
    }
    DrawGraphElements(m_elementServices, &ctx, drawing->elements.data(), static_cast<int>(drawing->elementCount()),
                      DrawMode::MirrorRow, mirror.x, y, ElementSource::ofMirrorRow(texts), mirror.selected != 0, 0,
                      1.0F, 0);
    // Without a complete reference there is no contact whose place could be named.
    if (refersToObject(row->contact)) {
      const std::string place = ExpandTextCodes(codes, "%o", 0, ctx.anlage, ctx.sheet, nullptr, row, 24, 0);
      if (!place.empty())
        DrawRotatedText(m_elementServices.textReference, ctx.canvas, place.c_str(), kTextDesignation, 0, kAlignLeft, 0,
                        0, 10, py(ctx, wide(y) - 16), px(ctx, wide(mirror.x) + 70), static_cast<int>(place.size()),
                        ctx.scale);
    }
    if (changeover) y = clampToInt(y + 5LL);
    ++rowCounter;
    y = clampToInt(y + 30LL);
    const Spiegelkontaktdefinition* next = row->next;
    // Counts neighbouring rows that refer to the same contact object, for GetZielTexts: rows on
    // objects 5, 5 and 7 get the runs 1, 2 and 1.
    run = next != nullptr && next->contact.objectId == row->contact.objectId ? run + 1 : 1;
  }
}

}  // namespace kd
