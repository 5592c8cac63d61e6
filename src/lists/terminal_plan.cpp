// FillKlemmenTabelle (terminal_plan.h): the terminal plan's data rows with
// the targets on both sides of each terminal and the bridges of the strip.
#include "lists/terminal_plan.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "controls/table/table_model.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/ui_services.h"
#include "render/render_context.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace kd {

namespace {

// Bits in the flags of a wire that ends on a junction. junctionEnd tests the one that fits the
// direction in which the crossed segment runs, towards smaller or larger coordinates.
constexpr std::uint16_t kGuideTowardsSmaller = 0x40;
constexpr std::uint16_t kGuideTowardsLarger = 0x80;
// Set on a wire that is a bridge. Between two terminals of the planned strip such a wire fills no
// target cells; without the bit it is an ordinary target.
constexpr std::uint16_t kBridge = 0x100;
constexpr std::uint8_t kTargetSwap = 0x08;  // terminal point: exchange the two targets

// Empty sides can still be taken by a wire. Target sides compete for the two target groups of the
// row, and Bridge sides are left out of them.
struct SideState {
  enum : std::uint8_t { Empty = 0, Target = 1, Bridge = 2 };
};

// What one of the four directions at a terminal point leads to; sideOf gives the index. `terminal`
// is also set for an ordinary wire within the strip, so `state` decides whether it is a bridge. A
// bridge found through a cross-reference marker leaves `terminal` at 0 and travels through
// PlanContext::pending instead.
struct Side {
  std::uint8_t state = SideState::Empty;
  std::string kennung;
  std::string anschluss;
  std::string pfad;
  ObjectId terminal = 0;  // a terminal of the same strip
};

struct End {
  std::uint8_t kind = EndKind::Free;
  ObjectId target = 0;
  std::int32_t number = 0;
};

// What a wire reaches at its far end: a placed symbol pin or a sheet object.
struct FarObject {
  // At most one of `placed` and `object` is set, and `pin` counts only with `placed`. Both null
  // means that the wire leads to nothing usable.
  SymbolListendefinition* placed = nullptr;
  std::int32_t pin = 0;
  Blattobjekt* object = nullptr;
  bool viaJunction = false;
};

struct PlanContext {
  EditorState& state;
  TextCodeServices services;
  Klemmendefinition& strip;
  Anlagendefinition* installation;
  RenderContext render;
  // Bridges noted while the rows are still being built. The row they belong to may not exist yet,
  // so addPendingBridges hands them out after the last row.
  std::vector<BrueckenEintrag> pending;
  // Bridge entries put on rows. InitKlemmenBruecken's number of freed entries is taken off at the
  // end, and anything but 0 brings up the message.
  int count = 0;
};

// Keeps the list order: the first point belongs to the wire's end 1 and the last to its end 2,
// which junctionEnd and collectTargets rely on. The pointers refer to the connection's own points.
std::vector<const Verbindungspunkt*> routeOf(const Verbindungsdefinition& connection) {
  std::vector<const Verbindungspunkt*> points;
  for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next)
    points.push_back(point);
  return points;
}

// Shorter texts first, then by characters as signed bytes.
int strCompare(const std::string& a, const std::string& b) {
  // Comparing lengths first puts "9" before "10", but also "B" before "AA".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<signed char>(a[i]);
    const auto cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

std::string pathDescription(const Blattdefinition& sheet, int path) {
  for (const Pfadbeschreibungsdefinition* entry = sheet.pathDescriptions; entry != nullptr; entry = entry->next) {
    if (entry->pathNumber != path) continue;
    // The first entry with this path number decides, even when its text is empty; later ones are
    // not tried.
    if (entry->text == nullptr || entry->textLength <= 0) return {};
    return std::string(entry->text.get(), static_cast<std::size_t>(entry->textLength));
  }
  return {};
}

std::string functionText(const Blattobjekt& point, Anlagendefinition* installation, const Blattdefinition& sheet) {
  // The point's own text wins. Otherwise the description of the path at its x is used, and here
  // the third argument is fixed at 1, unlike in fillSide, where it depends on pathFlags.
  if (point.function != nullptr && point.function->hasText()) return std::string(point.function->view());
  const int path = EditorState::GetStrompfad(point.x, installation, 1, &sheet);
  return path >= 0 ? pathDescription(sheet, path) : std::string();
}

// The terminal's designation in the plan: whole, also where the sheet shortens a row of terminals of one strip.
std::string terminalLabel(PlanContext& plan, Blattobjekt& point, const Blattdefinition* sheet) {
  return ExpandTextCodes(plan.services, point.label.c_str(), 0, plan.installation, sheet, nullptr, &point,
                         TextCodeObject::SheetObject, kTextCodeWholeTerminal);
}

// The end of the junction's connection `joined` that a wire arriving with
// `touching`'s last segment continues to: the start, unless the guide bit
// for the direction of the crossing segment sends it to the end.
End junctionEnd(const Verbindungsdefinition& touching, const Verbindungsdefinition& joined) {
  const End start{joined.end1Kind, joined.end1Target, joined.end1Number};
  const End end{joined.end2Kind, joined.end2Target, joined.end2Number};
  const std::vector<const Verbindungspunkt*> own = routeOf(touching);
  const std::vector<const Verbindungspunkt*> other = routeOf(joined);
  if (own.size() < 2) return start;
  // The last segment gives the direction of arrival, so the touching wire must have its second end
  // on the junction. A wire arriving at a slant is neither vertical nor horizontal and falls
  // through to the start.
  const Verbindungspunkt& from = *own[own.size() - 2];
  const Verbindungspunkt& to = *own.back();
  const bool vertical = from.x == to.x;
  const bool horizontal = !vertical && from.y == to.y;
  for (std::size_t i = 0; i + 1 < other.size(); ++i) {
    const Verbindungspunkt& a = *other[i];
    const Verbindungspunkt& b = *other[i + 1];
    bool towardsLarger = false;
    if (horizontal && a.x == b.x && a.y != b.y && a.x == to.x) {
      towardsLarger = b.y > a.y;
    } else if (vertical && a.y == b.y && a.x != b.x && a.y == to.y) {
      towardsLarger = b.x > a.x;
    } else {
      continue;
    }
    // The first perpendicular segment on the arrival line decides. A wire arriving horizontally at
    // (50,30) on a segment from (50,10) to (50,80) meets one running towards larger y, so bit 0x80
    // is tested: set, it leads to end 2 of the joined connection, otherwise to end 1.
    const std::uint16_t guide = towardsLarger ? kGuideTowardsLarger : kGuideTowardsSmaller;
    return (touching.flags & guide) != 0 ? end : start;
  }
  return start;
}

FarObject resolveFar(const Blattdefinition& sheet, const Verbindungsdefinition& touching, End far) {
  FarObject found;
  if (far.kind == EndKind::Junction) {
    const Verbindungsdefinition* joined = EditorState::FindVerbindung(&sheet, far.target);
    if (joined == nullptr) return found;
    far = junctionEnd(touching, *joined);
    found.viaJunction = true;
    // Just one junction is followed. If the chosen end is free, another junction or a
    // cross-reference marker, nothing is found, although a marker reached directly is resolved
    // below.
    if (far.kind != EndKind::Pin && far.kind != EndKind::TerminalPoint && far.kind != EndKind::BusbarPoint)
      return found;
  }
  if (far.kind == EndKind::Pin) {
    found.placed = EditorState::FindPlacedSymbol(sheet.placedSymbols, -1, far.target);
    found.pin = far.number;
  } else if (far.kind == EndKind::BusbarPoint || far.kind == EndKind::TerminalPoint ||
             far.kind == EndKind::CrossReference) {
    found.object = EditorState::FindSheetObject(&sheet, 0, far.target);
  }
  return found;
}

// The text that labels pin `pin` in the definition of `placed`, or "".
std::string pinLabel(PlanContext& plan, const SymbolListendefinition& placed, std::int32_t pin) {
  const Projektdefinition* project = plan.state.project.get();
  const Symboldefinition* definition =
      project != nullptr ? plan.state.FindSymbol(project->symbols, -1, placed.symbolId) : nullptr;
  if (definition == nullptr || !definition->drawing) return {};
  const GraphDaten& drawing = *definition->drawing;
  if (drawing.elements.empty() || drawing.textBlock.empty()) return {};
  std::int32_t field = 0;
  // Works in two steps: the contact element with this pin number names a text number, then the
  // text element with that number supplies the label.
  for (const GraphElement& element : drawing.elements) {
    if (element.kind == ElementKind::Kontakt && element.contact.pinNumber == pin) {
      field = element.contact.labelText;
      break;
    }
  }
  if (field <= 0) return {};
  for (const GraphElement& element : drawing.elements) {
    if (element.kind != ElementKind::Text || element.text.textNumber != field) continue;
    // Texts with flag bit 0 can be replaced: first by the placed symbol's own alternatives, then
    // by the set of the drawing that `altText` selects. Once one of these sources applies, a
    // missing entry gives an empty label and not the text from the drawing.
    if ((element.text.flags & 1) != 0 && placed.altTexts != nullptr) {
      const char* text = EditorState::FindAltText(placed.altTexts, field, 1);
      return text != nullptr ? std::string(text) : std::string();
    }
    if ((element.text.flags & 1) != 0 && placed.altText != 0) {
      const char* text = EditorState::FindAltText(drawing.altTexts, field, placed.altText);
      return text != nullptr ? std::string(text) : std::string();
    }
    const char* text = NthString(drawing.textBlock.data(), drawing.textBlockLength(), field);
    return GetSymStr(text, &drawing, &plan.render, true, plan.state.undoHistory.get());
  }
  return {};
}

std::string placedDesignation(PlanContext& plan, SymbolListendefinition& placed, const Blattdefinition* sheet) {
  // All three ids must be set for the symbol to be designated through its owner; a partly filled
  // owner falls back to the symbol's own title and counter.
  const bool owned =
      placed.owner && placed.owner->installationId != 0 && placed.owner->sheetId != 0 && placed.owner->objectId != 0;
  if (owned) {
    return ExpandTextCodes(plan.services, "%O", 0, plan.installation, sheet, &placed, &placed,
                           TextCodeObject::PlacedSymbol, kTextCodeDesignationOnly);
  }
  return ExpandTextCodes(plan.services, placed.title.c_str(), placed.counter, plan.installation, sheet, nullptr,
                         nullptr, TextCodeObject::None, 0);
}

// Where the side's path number is taken from.
struct PathSource {
  // fillSide adds a path number only when both `installation` and `sheet` are set, so clearing
  // them suppresses it.
  const Anlagendefinition* installation = nullptr;
  const Blattdefinition* sheet = nullptr;
  std::int32_t x = 0;
};

// A cross-reference marker: the path moves to the marker it points to, and
// the target is what the wire at that marker leads to.
void fillFromMarker(PlanContext& plan, Side& side, Blattobjekt& marker, const Verbindungsdefinition& touching,
                    ObjectId terminal, PathSource& path) {
  // Cleared first so that a marker whose target cannot be found gets no path number. The side then
  // shows just the number of the sheet the marker stands on, as set by fillSide.
  path = PathSource{};
  const CrossReferencePart& ref = marker.crossReference;
  Anlagendefinition* targetInstallation =
      EditorState::FindAnlageById(plan.state.project.get(), ref.targetInstallationId);
  Blattdefinition* targetSheet = EditorState::FindBlattById(targetInstallation, ref.targetSheetId);
  Blattobjekt* targetMarker = EditorState::FindSheetObject(targetSheet, 0, ref.targetMarkerId);
  if (targetInstallation == nullptr || targetSheet == nullptr || targetMarker == nullptr) return;
  side.pfad.clear();
  // A target in another installation gets its short form, or failing that its name, in front:
  // short form "B" and a sheet number shown as "12" give "B/12", to which fillSide adds the path.
  if (targetInstallation != plan.installation) {
    const std::string_view code = fixedText(targetInstallation->shortForm);
    side.pfad += code.empty() ? std::string(fixedText(targetInstallation->name)) : std::string(code);
    side.pfad += '/';
  }
  side.pfad += FormatBlattNummer(targetSheet->number);
  path.installation = targetInstallation;
  path.sheet = targetSheet;
  path.x = marker.x;
  TerminalTarget result;
  // When nothing is found behind the far marker, the texts stay empty, but fillSide still makes
  // the side a target that shows the sheet.
  if (!GetTerminalTarget(plan.services, &result, targetSheet, targetMarker, targetInstallation)) return;
  if ((touching.flags & kBridge) != 0 && result.flag != 0 && result.terminalPoint != nullptr &&
      result.terminalPoint->type == SheetObjectType::TerminalPoint &&
      result.terminalPoint->terminal.stripKey == plan.strip.key) {
    side.state = SideState::Bridge;
    // The entry starts at this terminal and leads to the far one. As `side.terminal` stays 0,
    // addTerminalRow adds nothing for this side and the bridge is not entered twice.
    plan.pending.push_back(BrueckenEintrag{terminal, result.terminalPoint->objectId, nullptr});
    return;
  }
  side.kennung = result.designation;
  side.anschluss = result.contactText;
  path.x = result.x;
}

void fillFromObject(PlanContext& plan, Side& side, Blattobjekt& object, const Blattdefinition& sheet,
                    const Verbindungsdefinition& touching, const FarObject& far, ObjectId terminal, PathSource& path) {
  path.x = object.x;
  if (object.type == SheetObjectType::TerminalPoint) {
    // When no strip is found for the point, the designation stays empty while the contact text is
    // still filled below.
    const Klemmendefinition* owner =
        EditorState::FindKlemme(plan.installation, static_cast<std::uint32_t>(object.terminal.stripKey));
    if (owner != nullptr) {
      side.kennung = std::string(owner->designation.view());
      // Compares addresses, so `plan.strip` must be the installation's own record and not a copy.
      if (owner == &plan.strip) {
        side.terminal = object.objectId;
        if ((touching.flags & kBridge) != 0) {
          side.state = SideState::Bridge;
          // The far terminal cannot see a wire that ends on a junction of
          // its own wire, so the bridge is recorded from its side as well.
          if (far.viaJunction) plan.pending.push_back(BrueckenEintrag{object.objectId, terminal, nullptr});
        }
      }
    }
    side.anschluss = terminalLabel(plan, object, &sheet);
  } else if (object.type == SheetObjectType::BusbarPoint) {
    const Schienendefinition* busbar = EditorState::FindSchiene(plan.installation, object.busbar.busbarId);
    if (busbar != nullptr) {
      side.kennung = std::string(busbar->abbreviation.view()) + " (" + std::string(fixedText(busbar->name)) + ")";
    }
  } else if (object.type == SheetObjectType::CrossReference) {
    fillFromMarker(plan, side, object, touching, terminal, path);
  }
}

void fillSide(PlanContext& plan, Side& side, const Blattdefinition& sheet, const Verbindungsdefinition& touching,
              const FarObject& far, ObjectId terminal) {
  side.pfad = FormatBlattNummer(sheet.number);
  PathSource path{plan.installation, &sheet, 0};
  // One of `placed` and `object` must be set, since the object is used without a test;
  // collectTargets skips wires that have neither.
  if (far.placed != nullptr) {
    side.kennung = placedDesignation(plan, *far.placed, &sheet);
    side.anschluss = pinLabel(plan, *far.placed, far.pin);
    path.x = far.placed->x;
  } else {
    fillFromObject(plan, side, *far.object, sheet, touching, far, terminal, path);
  }
  if (path.installation != nullptr && path.sheet != nullptr) {
    // Bit 0 of pathFlags lets the path count begin at 0 instead of 1. A negative result means no
    // path, and then only the sheet number remains.
    const int first = (path.installation->pathFlags & 1) != 0 ? 0 : 1;
    const int number = EditorState::GetStrompfad(path.x, path.installation, first, path.sheet);
    if (number >= 0) side.pfad += "/" + std::to_string(number);
  }
  // A bridge found above must keep its state. Whatever else was reached becomes a target, even
  // with empty texts.
  if (side.state == SideState::Empty) side.state = SideState::Target;
}

// The side of `point` that a wire leaves towards `toward` on.
int sideOf(const Verbindungspunkt& at, const Verbindungspunkt& toward, const Blattobjekt& point) {
  // 0 is towards smaller y, 3 towards larger y, 1 towards smaller x and 2 towards larger x.
  // Opposite sides add up to 3, so `3 - side` below exchanges 0 with 3 and 1 with 2.
  int side = 0;
  if (at.x == toward.x)
    side = at.y < toward.y ? 3 : 0;
  else
    side = at.x < toward.x ? 2 : 1;
  if ((point.terminal.flags & kTargetSwap) != 0) side = 3 - side;
  return side;
}

void collectTargets(PlanContext& plan, std::array<Side, 4>& sides, const Blattdefinition& sheet, Blattobjekt& point) {
  sides = {};
  int filled = 0;
  for (const Verbindungsdefinition* wire = sheet.connections; wire != nullptr && filled < 4; wire = wire->next) {
    const std::vector<const Verbindungspunkt*> route = routeOf(*wire);
    if (route.size() < 2) continue;
    const Verbindungspunkt* at = nullptr;
    const Verbindungspunkt* toward = nullptr;
    // Both branches below turn the wire so that `at` is its point on this terminal, `toward` the
    // next point along the route and `far` the other end.
    End far;
    if (wire->end1Kind == EndKind::TerminalPoint && wire->end1Target == point.objectId) {
      at = route[0];
      toward = route[1];
      far = End{wire->end2Kind, wire->end2Target, wire->end2Number};
    } else if (wire->end2Kind == EndKind::TerminalPoint && wire->end2Target == point.objectId) {
      at = route.back();
      toward = route[route.size() - 2];
      far = End{wire->end1Kind, wire->end1Target, wire->end1Number};
      if (far.kind == EndKind::Junction) continue;  // only a wire's second end can sit on a junction
    } else {
      continue;
    }
    if (far.kind == EndKind::Free) continue;
    Side& side = sides[static_cast<std::size_t>(sideOf(*at, *toward, point))];
    const FarObject object = resolveFar(sheet, *wire, far);
    // An unresolved wire leaves its side empty, so a later wire in the same direction can still
    // take it.
    if (object.placed == nullptr && object.object == nullptr) continue;
    // The first resolved wire in the sheet's order keeps the side. Filling it again would mix two
    // targets and could record a pending bridge that no side stands for.
    if (side.state != SideState::Empty) continue;
    fillSide(plan, side, sheet, *wire, object, point.objectId);
    ++filled;
  }
}

// The three target cells of `side`; empty cells without one.
void addTargets(ListenZeile* row, const Side* side) {
  // An absent target still takes three cells, otherwise the cells after it would move into the
  // wrong columns.
  if (side == nullptr) {
    for (int i = 0; i < 3; ++i) AddListCell(row, nullptr, nullptr, -1);
    return;
  }
  for (const std::string* text : {&side->kennung, &side->anschluss, &side->pfad})
    AddListCell(row, text->c_str(), nullptr, -1);
}

// Appends at the tail, so entries keep the order in which they were found. `entry` must not be in
// a list yet.
void appendToBridges(BrueckenEintrag** headCell, BrueckenEintrag* entry) {
  while (*headCell != nullptr) headCell = &(*headCell)->next;
  *headCell = entry;
}

// Adds terminal `point`'s row at `position` with its targets; in the new
// form also its bridges.
void addTerminalRow(PlanContext& plan, ListenZeile** rows, int position, Blattobjekt& point,
                    const Blattdefinition& sheet, const std::string& designation, const std::string& function,
                    bool newForm) {
  std::array<Side, 4> sides;
  collectTargets(plan, sides, sheet, point);
  ListenZeile* row = InsertListRow(rows, nullptr, false, position);
  if (row == nullptr) return;
  // addPendingBridges finds the row again by this id.
  row->terminalPointId = point.objectId;
  row->level = point.terminal.level;
  // Takes the lowest-numbered target side for the left group. Bridge sides are passed over here
  // and handled at the end.
  int from = -1;
  for (int i = 0; i < 4 && from < 0; ++i)
    if (sides[static_cast<std::size_t>(i)].state == SideState::Target) from = i;
  int to = -1;
  // With side 0 in use, the opposite side 3 goes before 1 and 2. Targets on 0, 1 and 3 give 0 and
  // 3, and side 1 is not shown; targets on 1, 2 and 3 give 1 and 2. A row never shows more than
  // two.
  if (from == 0 && sides[3].state == SideState::Target) {
    to = 3;
  } else if (from >= 0) {
    for (int i = from + 1; i < 4 && to < 0; ++i)
      if (sides[static_cast<std::size_t>(i)].state == SideState::Target) to = i;
  }
  // The new form has 1 + 3 + 1 + 1 + 3 = 9 cells, the old one 3 + 1 + 1 + 3 = 8.
  // MakeTerminalRowsHook tells the forms apart by the 9, so a change in the number of cells must
  // be made there too.
  if (newForm) AddListCell(row, function.c_str(), nullptr, -1);
  addTargets(row, from >= 0 ? &sides[static_cast<std::size_t>(from)] : nullptr);
  AddListCell(row, newForm ? designation.c_str() : nullptr, nullptr, -1);
  AddListCell(row, newForm ? nullptr : designation.c_str(), nullptr, -1);
  addTargets(row, to >= 0 ? &sides[static_cast<std::size_t>(to)] : nullptr);
  if (!newForm) return;
  for (const Side& side : sides) {
    if (side.state != SideState::Bridge || side.terminal == 0) continue;
    KlemmenBruecken* bridges = RowBridges(row, true);
    auto* entry = new (std::nothrow) BrueckenEintrag{point.objectId, side.terminal, nullptr};
    // If either allocation failed, the bridge is dropped and not counted, so `count` matches the
    // entries that really hang on rows.
    if (bridges == nullptr || entry == nullptr) {
      delete entry;
      continue;
    }
    appendToBridges(&bridges->entries, entry);
    ++plan.count;
  }
}

// Copies the bridges seen from one end only to the row of their start.
void addPendingBridges(PlanContext& plan, ListenZeile* rows) {
  for (const BrueckenEintrag& pending : plan.pending) {
    ListenZeile* row = rows;
    while (row != nullptr && row->terminalPointId != pending.from) row = row->next;
    // A bridge whose starting terminal has no row in this plan is dropped without being counted.
    if (row == nullptr) continue;
    KlemmenBruecken* bridges = RowBridges(row, true);
    auto* entry = new (std::nothrow) BrueckenEintrag{pending.from, pending.to, nullptr};
    if (bridges == nullptr || entry == nullptr) {
      delete entry;
      continue;
    }
    appendToBridges(&bridges->entries, entry);
    ++plan.count;
  }
  plan.pending.clear();
}

// The terminal point of a strip entry; null when it is stale, gone, or has
// moved to another strip (then the entry is marked stale).
Blattobjekt* entryPoint(Klemmendefinition& strip, Klemmfolgedefinition& entry, Blattdefinition** sheet) {
  if (entry.freeFlag != 0) return nullptr;
  *sheet = EditorState::FindBlattById(strip.owner, entry.sheetId);
  Blattobjekt* point = EditorState::FindSheetObject(*sheet, 0, entry.terminalPointId);
  // Here the entry is not marked, so it is looked up again on the next run. Only a point found
  // with another strip's key sets `freeFlag`, which means that filling a plan can change the
  // strip's data.
  if (*sheet == nullptr || point == nullptr) return nullptr;
  if (point->terminal.stripKey != strip.key) {
    entry.freeFlag = 1;
    return nullptr;
  }
  return point;
}

// Plan order: by terminal number and level (new form) or by designation
// (old form); equal ones keep the strip's order. The 1-based position.
class PlanOrder {
 public:
  explicit PlanOrder(bool newForm) : m_newForm(newForm) {}
  // Keeps a sorted copy of what has been placed so far, so each position is right only if the rows
  // before it were inserted where they were told to go. Keys 10, 30 and 10 give positions 1, 2 and
  // 2: the second 10 lands behind the first and pushes 30 down.
  int place(std::int32_t key, const std::string& designation) {
    std::size_t at = 0;
    if (m_newForm) {
      at = static_cast<std::size_t>(std::upper_bound(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
      m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    } else {
      while (at < m_names.size() && strCompare(m_names[at], designation) <= 0) ++at;
      m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(at), designation);
    }
    return static_cast<int>(at) + 1;
  }

 private:
  bool m_newForm;
  std::vector<std::int32_t> m_keys;
  std::vector<std::string> m_names;
};

}  // namespace

void FillKlemmenTabelle(EditorState& state, ListenZeile** rows, Blattdefinition* firstSheet, Klemmendefinition* strip,
                        bool newForm) {
  if (rows == nullptr || strip == nullptr) return;
  // The context lives for one run and refers to the strip itself; its pending bridges and count
  // start empty.
  PlanContext plan{state, TextCodeServices{state, nullptr}, *strip, strip->owner, RenderContext{}, {}, 0};
  InitLayoutContext(&plan.render, firstSheet, strip->owner, state.project.get());
  PlanOrder order(newForm);
  for (Klemmfolgedefinition* entry = strip->entries; entry != nullptr; entry = entry->next) {
    Blattdefinition* sheet = nullptr;
    Blattobjekt* point = entryPoint(*strip, *entry, &sheet);
    if (point == nullptr) continue;
    const std::string function = newForm ? functionText(*point, plan.installation, *sheet) : std::string();
    const std::string designation = terminalLabel(plan, *point, sheet);
    // Number and level make one key: terminal 3 on level 2 gives 32 and stands before terminal 4
    // on level 0 with 40. This order needs levels below 10.
    const int position = order.place(point->terminal.number * 10 + point->terminal.level, designation);
    // The offset leads past the plan's head rows: the first terminal, at place 1, goes to position
    // 3.
    addTerminalRow(plan, rows, position + 2, *point, *sheet, designation, function, newForm);
  }
  // The old form has no bridge column: bridges seen there are not linked,
  // so they must not count as unmatched either.
  if (newForm) addPendingBridges(plan, *rows);
  // Must come after the pending bridges, because a bridge is linked only when both of its rows
  // carry an entry. One bridge seen from both ends counts 2 and both entries are freed, leaving 0;
  // an entry without a counterpart stays and brings up the message below.
  if (newForm && *rows != nullptr) plan.count -= InitKlemmenBruecken(*rows);
  if (plan.count != 0)
    currentUiServices().messageBox("Fehler bei der Initialisierung der Klemmenbrücken", "Achtung", MB_OK);
}

std::function<void(ListenZeile** rows, int mode, Blattdefinition* firstSheet, Klemmendefinition* strip)>
MakeTerminalRowsHook(EditorState& state) {
  // Captures the editor state by reference, so the state must outlive the hook. The mode argument
  // is not used; the form follows from the cells of the first row.
  return [&state](ListenZeile** rows, int, Blattdefinition* firstSheet, Klemmendefinition* strip) {
    if (rows == nullptr) return;
    int cells = 0;
    // An empty row list counts 0 cells and is therefore filled in the old form.
    for (const ListenZelle* cell = *rows != nullptr ? (*rows)->cells : nullptr; cell != nullptr; cell = cell->next)
      ++cells;
    FillKlemmenTabelle(state, rows, firstSheet, strip, cells == 9);
  };
}

void FillKlemmenTabelle(EditorState& state, TableModel& table, Blattdefinition* firstSheet, Klemmendefinition* strip,
                        bool newForm) {
  // This variant lists just designation and sheet, without targets or bridges. A null strip leaves
  // a table with titles only.
  table.SetTabelle(1, 2, -1, 0);
  table.SetCell(0, 0, "Klemme");
  table.SetCell(0, 1, "Verwendung auf Blatt");
  if (strip != nullptr) {
    PlanContext plan{state, TextCodeServices{state, nullptr}, *strip, strip->owner, RenderContext{}, {}, 0};
    InitLayoutContext(&plan.render, firstSheet, strip->owner, state.project.get());
    PlanOrder order(newForm);
    for (Klemmfolgedefinition* entry = strip->entries; entry != nullptr; entry = entry->next) {
      Blattdefinition* sheet = nullptr;
      Blattobjekt* point = entryPoint(*strip, *entry, &sheet);
      if (point == nullptr) continue;
      const std::string designation = terminalLabel(plan, *point, sheet);
      // Row 0 holds the titles, so the 1-based place is the row index as it stands, without the
      // offset of the other overload.
      const int row = order.place(point->terminal.number * 10 + point->terminal.level, designation);
      if (table.InsertRow(row, nullptr, 1, -1, 0) < 0) continue;
      table.SetCell(static_cast<unsigned>(row), 0, designation);
      table.SetCell(static_cast<unsigned>(row), 1,
                    std::string(fixedText(sheet->name)) + " (" + FormatBlattNummer(sheet->number) + ")");
    }
  }
  table.FEndUpdate(false);
}

}  // namespace kd
