// Hand-built drawings for the geometry suites: elements by kind and points,
// symbol definitions with a drawing in the current project, sheets with
// placed symbols and graphic-list nodes.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/model_point.h"
#include "model/editor_state.h"
#include "model/record_list.h"
#include "model/text_field.h"

namespace kd::test {

using Points = std::vector<ModelPoint>;

// A connection's route points, in order.
inline Points routeOf(const Verbindungsdefinition& connection) {
  Points points;
  for (const Verbindungspunkt* node = connection.routePoints; node != nullptr; node = node->next) {
    points.push_back({node->x, node->y});
  }
  return points;
}

// Replaces a connection's route points.
inline void setRoute(Verbindungsdefinition& connection, const Points& points) {
  freeList(connection.routePoints);
  for (const ModelPoint& point : points) {
    auto* node = appendToList(connection.routePoints, new Verbindungspunkt);
    node->x = point.x;
    node->y = point.y;
  }
}

// An element of `kind` with up to four points, shown for every option
// combination (or-mask -1, as the element factory creates it) on page 0.
inline GraphElement makeElement(std::uint8_t kind, std::initializer_list<ModelPoint> points) {
  GraphElement element;
  element.kind = kind;
  element.orMask = 0xFFFFFFFFu;
  std::int32_t* fields[4] = {&element.x1, &element.x2, &element.shape.x3, &element.shape.x4};
  int index = 0;
  for (const ModelPoint& point : points) {
    fields[index][0] = point.x;
    fields[index][1] = point.y;
    if (++index == 4) break;
  }
  return element;
}

// A text element (kind 6) over the frame from `first` to `second`.
inline GraphElement makeText(ModelPoint first, ModelPoint second, std::uint32_t flags, std::uint8_t alignment = 0,
                             std::int32_t angle = 0, std::int32_t textNumber = 1) {
  GraphElement element = makeElement(ElementKind::Text, {first, second});
  element.text.flags = flags;
  element.text.alignment = alignment;
  element.text.angle = angle;
  element.text.textNumber = textNumber;
  return element;
}

inline GraphElement makeContact(ModelPoint contactPoint, ModelPoint directionPoint) {
  return makeElement(ElementKind::Kontakt, {contactPoint, directionPoint});
}

// A definition with an (empty) drawing; not linked into any list.
inline std::unique_ptr<Symboldefinition> makeDefinition(ObjectId id) {
  auto definition = std::make_unique<Symboldefinition>();
  definition->objectId = id;
  definition->drawing = std::make_unique<GraphDaten>();
  return definition;
}

// A definition with an (empty) drawing, appended to the project's list.
inline Symboldefinition* addDefinition(Projektdefinition& project, ObjectId id) {
  return appendToList(project.symbols, makeDefinition(id).release());
}

inline void setTextBlock(GraphDaten& drawing, std::string_view bytes) {
  drawing.textBlock.assign(bytes.begin(), bytes.end());
}

inline Alternativtextdefinition* addAltText(Alternativtextdefinition*& head, std::int32_t index, std::int32_t value,
                                            const char* text) {
  auto* entry = appendToList(head, new Alternativtextdefinition);
  entry->index = index;
  entry->value = value;
  SetTextField(&entry->text, text);
  return entry;
}

inline Optionsdefinition* addOption(GraphDaten& drawing, std::uint32_t mask, std::uint8_t flags) {
  auto* option = appendToList(drawing.options, new Optionsdefinition);
  option->mask = mask;
  option->flags = flags;
  SetTextField(&option->text, "Option");
  return option;
}

inline Anlagendefinition* addInstallation(Projektdefinition& project) {
  return appendToList(project.installations, new Anlagendefinition);
}

inline Blattdefinition* addSheet(Anlagendefinition& installation, std::uint8_t kind = SheetKind::Schaltplan) {
  auto* sheet = new Blattdefinition;
  sheet->kind = kind;
  sheet->previous = installation.lastSheet;
  if (installation.lastSheet != nullptr) {
    installation.lastSheet->next = sheet;
  } else {
    installation.sheets = sheet;
  }
  installation.lastSheet = sheet;
  ++installation.sheetCount;
  return sheet;
}

inline SymbolListendefinition* addPlaced(Blattdefinition& sheet, ObjectId definitionId, std::int32_t x = 0,
                                         std::int32_t y = 0) {
  auto* placed = appendToList(sheet.placedSymbols, new SymbolListendefinition);
  placed->symbolId = definitionId;
  placed->x = x;
  placed->y = y;
  placed->scale = 1.0f;
  return placed;
}

// Fills the sheet's empty last graphic node and appends a fresh one.
inline GraphListNode* addGraphic(Blattdefinition& sheet, GraphElement element, bool selected) {
  GraphListNode* node = sheet.graphics;
  while (node->next != nullptr) node = node->next;
  node->element = std::make_unique<GraphElement>(std::move(element));
  node->selected = selected ? 1 : 0;
  auto* empty = new GraphListNode;
  empty->previous = node;
  node->next = empty;
  return node;
}

}  // namespace kd::test
