// GetTerminalTarget (text_codes.h): from a cross-reference marker along the
// connection that ends at it to the pin, terminal point or busbar point at
// the connection's other end, following one junction.
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "render/render_context.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

// Connection flag bits: the junction guide and the bridge.
constexpr std::uint16_t kGuideTowardsSmaller = 0x40;
constexpr std::uint16_t kGuideTowardsLarger = 0x80;
constexpr std::uint16_t kBridge = 0x100;

// A copy of one side of a connection, so the search can pass it on without caring which side it
// came from. The default kind Free is one that leadsSomewhere refuses, so an unfilled End never
// counts as a hit.
struct End {
  std::uint8_t kind = EndKind::Free;
  ObjectId target = 0;
  std::int32_t number = 0;
};

End startEnd(const Verbindungsdefinition& connection) {
  return {connection.end1Kind, connection.end1Target, connection.end1Number};
}
End farEnd(const Verbindungsdefinition& connection) {
  return {connection.end2Kind, connection.end2Target, connection.end2Number};
}

// Junctions and cross-reference markers are refused like free ends. A junction therefore has to be
// resolved before this test, and one that leads to a second junction is not followed further.
bool leadsSomewhere(const End& end) {
  return end.kind == EndKind::Pin || end.kind == EndKind::BusbarPoint || end.kind == EndKind::TerminalPoint;
}

// The pointers refer to the connection's own list and stay valid only while that list is
// unchanged. List order is kept because junctionEnd reads direction from it: the route runs from
// end 1 to end 2.
std::vector<Verbindungspunkt*> routeOf(const Verbindungsdefinition& connection) {
  std::vector<Verbindungspunkt*> points;
  for (Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) points.push_back(point);
  return points;
}

// Which end of the junction's target connection the junction continues to:
// the guide bits of `connection` pick the far end for the direction of the
// target's segment that crosses the end of `connection`'s last segment.
End junctionEnd(const Verbindungsdefinition& connection, const Verbindungsdefinition& target) {
  const std::vector<Verbindungspunkt*> own = routeOf(connection);
  const std::vector<Verbindungspunkt*> other = routeOf(target);
  // A segment needs two points; when either route is shorter, there is no direction to compare and
  // the start end is the answer.
  if (own.size() >= 2 && other.size() >= 2) {
    const Verbindungspunkt& from = *own[own.size() - 2];
    const Verbindungspunkt& to = *own.back();
    // Exact comparison, so a slanting last segment is neither horizontal nor vertical, the loop
    // does not run and the start end is returned.
    const bool horizontal = from.y == to.y;
    const bool vertical = from.x == to.x;
    for (std::size_t index = 0; index + 1 < other.size() && (horizontal || vertical); ++index) {
      const Verbindungspunkt& a = *other[index];
      const Verbindungspunkt& b = *other[index + 1];
      bool perpendicular = false;
      bool towardsLarger = false;
      // For example, a last segment from (20,30) to (50,30) is horizontal and meets a target
      // segment from (50,10) to (50,80): x is 50 in both, and y grows along the target, so
      // towardsLarger is true.
      if (horizontal && a.x == b.x && a.y != b.y && a.x == to.x) {
        perpendicular = true;
        towardsLarger = b.y > a.y;
      } else if (vertical && a.y == b.y && a.x != b.x && a.y == to.y) {
        perpendicular = true;
        towardsLarger = b.x > a.x;
      }
      if (!perpendicular) continue;
      // The far end lies in the direction the target was drawn. In a target drawn from y 10 to y
      // 80 the bit 0x80 gives the far end; drawn from 80 to 10, the same bit gives the start end,
      // so the guide picks the same side of the sheet either way.
      const std::uint16_t guide = towardsLarger ? kGuideTowardsLarger : kGuideTowardsSmaller;
      if ((connection.flags & guide) != 0) return farEnd(target);
      // The first matching segment decides; if its guide bit is not set, the start end is taken
      // without looking at later segments.
      break;
    }
  }
  return startEnd(target);
}

// The end the marker's connection leads to, and that connection.
bool findTargetEnd(const Blattdefinition& sheet, ObjectId markerId, End& found, std::uint16_t& connectionFlags) {
  for (const Verbindungsdefinition* connection = sheet.connections; connection != nullptr;
       connection = connection->next) {
    End candidate;
    if (connection->end1Kind == EndKind::CrossReference && connection->end1Target == markerId) {
      candidate = farEnd(*connection);
      if (candidate.kind == EndKind::Junction) {
        const Verbindungsdefinition* joined = EditorState::FindVerbindung(&sheet, candidate.target);
        // A junction whose target connection cannot be found does not end the search; another
        // connection at the same marker may still lead somewhere.
        if (joined == nullptr) continue;
        candidate = junctionEnd(*connection, *joined);
      }
    } else if (connection->end2Kind == EndKind::CrossReference && connection->end2Target == markerId) {
      candidate = startEnd(*connection);
    } else {
      continue;
    }
    if (!leadsSomewhere(candidate)) continue;
    found = candidate;
    // These are the flags of the marker's own connection, even when the end was found on the
    // joined one. The caller reads the bridge bit from them.
    connectionFlags = connection->flags;
    return true;
  }
  return false;
}

// The text labelling `pin` in the symbol's definition, or "".
std::string contactText(const TextCodeServices& services, const SymbolListendefinition& placed, std::int32_t pin,
                        const RenderContext& context) {
  const Projektdefinition* project = services.state.project.get();
  const Symboldefinition* definition =
      project != nullptr ? services.state.FindSymbol(project->symbols, -1, placed.symbolId) : nullptr;
  if (definition == nullptr || !definition->drawing) return {};
  const GraphDaten& drawing = *definition->drawing;
  if (drawing.elements.empty() || drawing.textBlock.empty()) return {};
  const GraphElement* contact = nullptr;
  for (const GraphElement& element : drawing.elements) {
    if (element.kind == ElementKind::Kontakt && element.contact.pinNumber == pin) {
      contact = &element;
      break;
    }
  }
  // Zero or a negative number means the contact has no label field.
  if (contact == nullptr || contact->contact.labelText <= 0) return {};
  const std::int32_t field = contact->contact.labelText;
  for (const GraphElement& element : drawing.elements) {
    if (element.kind != ElementKind::Text || element.text.textNumber != field) continue;
    // Alternative texts apply only to fields with flag bit 1. The placed symbol's own list comes
    // first, read at entry 1; otherwise the drawing's list is read at the entry chosen by altText.
    // A missing entry yields an empty text, not the standard one from the text block.
    if ((element.text.flags & 1) != 0 && (placed.altTexts != nullptr || placed.altText != 0)) {
      const char* text = placed.altTexts != nullptr ? EditorState::FindAltText(placed.altTexts, field, 1)
                                                    : EditorState::FindAltText(drawing.altTexts, field, placed.altText);
      return text != nullptr ? std::string(text) : std::string();
    }
    const char* text = NthString(drawing.textBlock.data(), drawing.textBlockLength(), field);
    return GetSymStr(text, &drawing, &context, true, services.state.undoHistory.get());
  }
  return {};
}

}  // namespace

// With a null argument the result is left untouched. When the search or a lookup fails later,
// false is returned with the result reset to its defaults, since fields are filled only after the
// target object is found.
bool GetTerminalTarget(const TextCodeServices& services, TerminalTarget* result, const Blattdefinition* sheet,
                       const Blattobjekt* marker, const Anlagendefinition* anlage) {
  RenderContext context;
  // The context is only read from.
  InitLayoutContext(&context, const_cast<Blattdefinition*>(sheet), const_cast<Anlagendefinition*>(anlage),
                    services.state.project.get());
  if (result == nullptr || anlage == nullptr || sheet == nullptr || marker == nullptr) return false;
  *result = TerminalTarget{};
  End end;
  std::uint16_t connectionFlags = 0;
  if (!findTargetEnd(*sheet, marker->objectId, end, connectionFlags)) return false;

  if (end.kind == EndKind::Pin) {
    SymbolListendefinition* placed = EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, end.target);
    if (placed == nullptr) return false;
    result->x = placed->x;
    // The owner counts only when all three of its ids are set; otherwise the designation comes
    // from the symbol's own title and counter.
    const bool owned = placed->owner && placed->owner->installationId != 0 && placed->owner->sheetId != 0 &&
                       placed->owner->objectId != 0;
    result->designation = owned ? ExpandTextCodes(services, "%O", 0, anlage, sheet, placed, placed,
                                                  TextCodeObject::PlacedSymbol, kTextCodeDesignationOnly)
                                : ExpandTextCodes(services, placed->title.c_str(), placed->counter, anlage, sheet,
                                                  placed, placed, TextCodeObject::PlacedSymbol, 0);
    result->contactText = contactText(services, *placed, end.number, context);
    return true;
  }
  Blattobjekt* point = EditorState::FindSheetObject(sheet, 0, end.target);
  if (point == nullptr) return false;
  result->x = point->x;
  if (point->type != SheetObjectType::TerminalPoint) {
    // A busbar that is not found still counts as success, with x set and the designation left at
    // its default.
    const Schienendefinition* busbar = EditorState::FindSchiene(anlage, point->busbar.busbarId);
    // A busbar is named by the potential it carries, its abbreviation ("L1").
    if (busbar != nullptr) result->designation = std::string(busbar->abbreviation.view());
    return true;
  }
  const Klemmendefinition* strip =
      EditorState::FindKlemme(anlage, static_cast<std::uint32_t>(point->terminal.stripKey));
  if (strip != nullptr) result->designation = std::string(strip->designation.view());
  // The label is expanded with the point as its only object: no installation, sheet or placed
  // symbol is passed along.
  result->contactText = ExpandTextCodes(services, point->label.c_str(), 0, nullptr, nullptr, nullptr, point,
                                        TextCodeObject::SheetObject, 0);
  result->terminalPoint = point;
  // Set only for terminal points. Flags of 0x140, for example, contain 0x100 and give 1.
  result->flag = (connectionFlags & kBridge) != 0 ? 1 : 0;
  return true;
}

}  // namespace kd
