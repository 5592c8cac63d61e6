// Lifetimes of the model records: what each record frees with itself, the
// pointer slots of the stored layouts, and small per-record helpers.
#include <algorithm>
#include <cstring>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"

namespace kd {

// Manages what the model records own and how their stored forms are handled. Destruction cascades:
// the project frees its installations, these free their sheets, and a sheet frees its symbols,
// connections, objects and graphics. Graphic elements can be cloned deeply or turned into and back
// from a flat byte array, while in a sheet they hang in a doubly linked node list that begins with
// an empty node. The remaining helpers derive the next pen or project key and classify paper
// sizes.
Symboldefinition::Symboldefinition() = default;
Symboldefinition::~Symboldefinition() = default;

Schriftfelddefinition::Schriftfelddefinition() = default;
Schriftfelddefinition::~Schriftfelddefinition() = default;

std::uint32_t Schriftfelddefinition::elementCount() const {
  return static_cast<std::uint32_t>(elements.size());
}

// The lists are plain pointers, so nothing frees them unless it is done here; a new list field
// needs its own freeList call.
SymbolListendefinition::~SymbolListendefinition() {
  freeList(altTexts);
  freeList(parameterValues);
  freeList(idLinks);
}

Blattobjekt::~Blattobjekt() {
  freeList(idLinks);
  freeList(contactRows);
}

void clearPointerSlots(BlattobjektStored& stored) {
  // The slots exist only for the types that used them; other types keep
  // their bytes there (a busbar point's continuation references lie at 48).
  if (stored.type == SheetObjectType::TerminalPoint) {
    stored.terminal.idLinksSlot = 0;
    stored.terminal.functionSlot = 0;
  } else if (stored.type == SheetObjectType::ContactMirror) {
    stored.mirror.rowsSlot = 0;
  }
}

void clearPointerSlots(PfadbeschreibungsdefinitionStored& stored) {
  stored.textSlot = 0;
}

void clearPointerSlots(GraphElementStored& stored) {
  // The kind decides which layout the bytes are read as, and Text and Titelposition share one.
  // Clearing a slot of the wrong layout could overwrite real data, so other kinds are left alone.
  switch (stored.kind) {
    case ElementKind::Text:
    case ElementKind::Titelposition:
      stored.text.textSlot = 0;
      break;
    case ElementKind::Textbox:
      stored.textBox.fontSlot = 0;
      stored.textBox.linesSlot = 0;
      break;
    case ElementKind::Tabelle:
      stored.table.columnsSlot = 0;
      stored.table.cellsSlot = 0;
      break;
    default:
      break;
  }
}

std::string_view elementKindName(std::uint8_t kind) {
  // Indexed directly by the kind code, so the order must follow the codes. Code 0 and codes from
  // 15 on both give an empty name.
  static constexpr std::string_view kNames[] = {
      "",         "Linie",         "Bezier",       "Viereck", "Dreieck", "Ellipse", "Text",           "Kontakt",
      "Referenz", "Titelposition", "Wertposition", "Textbox", "Bild",    "Tabelle", "Gruppenauswahl",
  };
  if (kind >= std::size(kNames)) return {};
  return kNames[kind];
}

GraphElement GraphElement::clone() const {
  // Copies only the stored base part; the owned parts start empty and are duplicated one by one
  // below, so the copy and the source never free the same memory.
  GraphElement copy(static_cast<const GraphElementStored&>(*this));
  if (ownText) {
    const std::size_t size = std::strlen(ownText.get()) + 1;
    copy.ownText = std::make_unique<char[]>(size);
    std::memcpy(copy.ownText.get(), ownText.get(), size);
  }
  if (font) copy.font = std::make_unique<Schriftdefinition>(*font);
  if (lines) copy.lines = std::make_unique<StringList>(*lines);
  if (columnData) copy.columnData = std::make_unique<TableColumnData>(*columnData);
  if (tableData) {
    copy.tableData = std::make_unique<TableData>();
    if (tableData->cells.text) {
      // The block holds NUL-separated cells: copy it by length, not as a C string.
      const auto size = static_cast<std::size_t>(tableData->cells.length) + 1;
      copy.tableData->cells.text = std::make_unique<char[]>(size);
      std::memcpy(copy.tableData->cells.text.get(), tableData->cells.text.get(), size);
      copy.tableData->cells.length = tableData->cells.length;
    }
    std::memcpy(copy.tableData->words, tableData->words, sizeof(tableData->words));
    copy.tableData->lastWord = tableData->lastWord;
  }
  return copy;
}

std::int32_t HighestPenKeyNamed(const GraphListNode* first) {
  // Starting at 0 makes 0 the answer for a list without elements; nodes without an element are
  // skipped.
  std::int32_t highest = 0;
  for (const GraphListNode* node = first; node != nullptr; node = node->next) {
    if (node->element != nullptr) highest = std::max(highest, node->element->penKey);
  }
  return highest;
}

std::int32_t HighestPenKeyNamed(const std::vector<GraphElement>& elements) {
  std::int32_t highest = 0;
  for (const GraphElement& element : elements) highest = std::max(highest, element.penKey);
  return highest;
}

std::vector<std::uint8_t> encodeElementArray(const std::vector<GraphElement>& elements) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(elements.size() * kStoredSize<GraphElement>);
  for (const GraphElement& element : elements) {
    const auto image = encodeStored(element);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  return bytes;
}

std::vector<GraphElement> decodeElementArray(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kElementSize = kStoredSize<GraphElement>;
  // The division rounds down, so trailing bytes that do not fill a whole element are ignored.
  std::vector<GraphElement> elements(bytes.size() / kElementSize);
  for (std::size_t index = 0; index < elements.size(); ++index) {
    decodeStored(elements[index], bytes.subspan(index * kElementSize, kElementSize));
  }
  return elements;
}

// Puts the element into the existing empty node and links a fresh empty one behind it, so nodes
// keep their addresses. The reference then moves on to the new empty node; it must not be null,
// and passing the list's head cell would make the head skip the filled node.
GraphListNode* FillEmptyNode(GraphListNode*& emptyNode, std::unique_ptr<GraphElement> element) {
  GraphListNode* node = emptyNode;
  node->element = std::move(element);
  auto* empty = new GraphListNode;
  empty->previous = node;
  empty->next = node->next;
  // Needed when the empty node lies in the middle of the list: its old successor must point back
  // to the new one.
  if (node->next != nullptr) node->next->previous = empty;
  node->next = empty;
  emptyNode = empty;
  return node;
}

std::vector<GraphListNode*> ElementNodes(GraphListNode* first) {
  std::vector<GraphListNode*> nodes;
  for (GraphListNode* node = first; node != nullptr; node = node->next) {
    if (node->element != nullptr) nodes.push_back(node);
  }
  return nodes;
}

void freeGraphList(GraphListNode*& first) {
  GraphListNode* node = first;
  // The head is cleared first, so the owner holds no pointer to nodes being deleted.
  first = nullptr;
  while (node != nullptr) {
    GraphListNode* following = node->next;
    delete node;
    node = following;
  }
}

GraphDaten::~GraphDaten() {
  freeList(pens);
  freeList(altTexts);
  freeList(parameters);
  freeList(options);
}

// A new sheet starts with one empty node, which gives FillEmptyNode a place for the first element.
Blattdefinition::Blattdefinition() : graphics(new GraphListNode) {}

Blattdefinition::~Blattdefinition() {
  freeList(placedSymbols);
  freeList(connections);
  freeList(sheetObjects);
  // The graphics are GraphListNode records and go through their own function, not freeList.
  freeGraphList(graphics);
  freeList(pathDescriptions);
}

Anlagendefinition::~Anlagendefinition() {
  // Only refers to a sheet that the list owns, so it is cleared and not deleted.
  lastSheet = nullptr;
  freeList(sheets);
  freeList(busbars);
  freeList(terminalStrips);
}

Projektdefinition::~Projektdefinition() {
  freeList(installations);
  freeList(wireTypes);
  freeList(pens);
  freeList(potentials);
  freeList(symbols);
  freeList(components);
  freeList(pictures);
  freeList(placeholderGroups);
}

std::int32_t nextPenKey(const Stiftdefinition* pens) {
  // The first pen of an empty list gets kFirstPenKey; later ones go one above the highest key.
  return numberAfterHighest(pens, &Stiftdefinition::key, kFirstPenKey);
}

std::int32_t takeProjectKey(Projektdefinition& project) {
  // Keys are 32-bit patterns (tree IDs widen them without the sign): past the
  // largest number, which only a damaged file's counter holds, the counter
  // wraps around instead of overflowing.
  const std::int32_t key = project.keyCounter;
  // The sum is done unsigned because signed overflow is undefined: after 2147483647 the counter
  // becomes -2147483648.
  project.keyCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) + 1u);
  return key;
}

int PaperFormatIndex(int width, int height) {
  // Both sides must match exactly and in this order: 2970 by 4200 gives 0, but 4200 by 2970 gives
  // 3, like any other size.
  if (width == 2970 && height == 4200) return 0;
  if (width == 2100 && height == 2970) return 1;
  if (width == 1480 && height == 2100) return 2;
  return 3;
}

}  // namespace kd
