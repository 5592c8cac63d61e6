// "Markierung als Symbol": the selected drawing objects of a drawing sheet
// become a new symbol definition of the project, centred on the selection,
// and on request replace the objects by one placed symbol of it.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "geometry/symbol_geometry.h"
#include "library/definition_editing.h"
#include "model/definition_import.h"
#include "model/element_points.h"
#include "model/graph_data.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr std::int32_t kPointMargin = 5;
constexpr std::int32_t kOriginMargin = 10;
constexpr std::int32_t kValuePositionY = 25;

bool isShapeCandidate(std::uint8_t kind) {
  return kind >= ElementKind::Linie && kind <= ElementKind::Text;
}

// Points of a new symbol's element that count for its box and move with its
// origin: lines, circles, texts and polygons their own points, title and
// value positions none, every other kind its first; a contact counts one for
// the box (both its points lie on it) and moves two.
int boxPointCount(std::uint8_t kind) {
  switch (kind) {
    case ElementKind::Linie:
    case ElementKind::Ellipse:
    case ElementKind::Text:
    case ElementKind::Bezier:
    case ElementKind::Viereck:
    case ElementKind::Dreieck:
      return elementPointCount(kind);
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      return 0;
    default:
      return 1;
  }
}

int shiftPointCount(std::uint8_t kind) {
  return kind == ElementKind::Kontakt ? 2 : boxPointCount(kind);
}

void shiftPoint(GraphElement& element, int index, std::int32_t dx, std::int32_t dy) {
  elementPointX(element, index) -= dx;
  elementPointY(element, index) -= dy;
}

// Title and value positions show in every variant: condition mode 1 from page 0.
GraphElement labelPosition(std::uint8_t kind, std::int32_t y, std::int32_t textNumber) {
  GraphElement element;
  element.kind = kind;
  element.y1 = y;
  element.text.textNumber = textNumber;
  element.pageCondition = 1;
  element.orMask = 0xFFFFFFFFu;
  return element;
}

struct Candidates {
  std::vector<GraphListNode*> graphics;
  std::vector<Blattobjekt*> terminals;
  std::size_t count() const { return graphics.size() + terminals.size(); }
};

Candidates candidatesOf(Blattdefinition& sheet) {
  Candidates found;
  for (GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->selected != 0 && node->element != nullptr && isShapeCandidate(node->element->kind)) {
      found.graphics.push_back(node);
    }
  }
  for (Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) {
    if (object->selected != 0 && object->type == SheetObjectType::TerminalPoint) found.terminals.push_back(object);
  }
  return found;
}

// The drawing of the new symbol: label positions, copies of the shapes
// with their texts renumbered from 2, one contact per terminal point, all
// moved so that the selection's centre is the origin. `centre` receives
// the centre in sheet units.
std::unique_ptr<GraphDaten> drawingOf(const Candidates& found, std::int32_t* centreX, std::int32_t* centreY) {
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.push_back(labelPosition(ElementKind::Titelposition, 0, 1));
  drawing->elements.push_back(labelPosition(ElementKind::Wertposition, kValuePositionY, 0));
  std::string texts(1, '\0');  // the title's empty text
  std::int32_t nextText = 2;
  for (const GraphListNode* node : found.graphics) {
    GraphElement copy = node->element->clone();
    const char* text = copy.ownText.get();
    if (copy.kind == ElementKind::Text && copy.text.textNumber != 0) {
      texts += text != nullptr ? text : "";
      texts += '\0';
      copy.text.textNumber = nextText++;
    }
    copy.ownText.reset();
    drawing->elements.push_back(std::move(copy));
  }
  std::int32_t pin = 0;
  for (const Blattobjekt* terminal : found.terminals) {
    GraphElement contact;
    contact.kind = ElementKind::Kontakt;
    contact.x1 = contact.x2 = terminal->x;
    contact.y1 = contact.y2 = terminal->y;
    contact.contact.pinNumber = ++pin;
    contact.orMask = 0xFFFFFFFFu;
    drawing->elements.push_back(std::move(contact));
  }

  std::int64_t left = std::numeric_limits<std::int32_t>::max();
  std::int64_t top = std::numeric_limits<std::int32_t>::max();
  std::int64_t right = std::numeric_limits<std::int32_t>::min();
  std::int64_t bottom = std::numeric_limits<std::int32_t>::min();
  for (const GraphElement& element : drawing->elements) {
    for (int point = 0; point < boxPointCount(element.kind); ++point) {
      const std::int32_t x = elementPointX(element, point);
      const std::int32_t y = elementPointY(element, point);
      if (x > right) right = static_cast<std::int64_t>(x) + kPointMargin;
      if (x < left) left = static_cast<std::int64_t>(x) - kPointMargin;
      if (y > bottom) bottom = static_cast<std::int64_t>(y) + kPointMargin;
      if (y < top) top = static_cast<std::int64_t>(y) - kPointMargin;
    }
  }
  const auto cx = static_cast<std::int32_t>(left + (right - left) / 2);
  const auto cy = static_cast<std::int32_t>(top + (bottom - top) / 2);
  for (std::size_t index = 2; index < drawing->elements.size(); ++index) {
    GraphElement& element = drawing->elements[index];
    for (int point = 0; point < shiftPointCount(element.kind); ++point) shiftPoint(element, point, cx, cy);
  }
  drawing->textBlock.assign(texts.begin(), texts.end());
  drawing->field0 = static_cast<std::int32_t>(cx - left + kOriginMargin);
  drawing->field4 = static_cast<std::int32_t>(cy - top + kOriginMargin);
  *centreX = cx;
  *centreY = cy;
  return drawing;
}

}  // namespace

void DefinitionEditing::MarkierungzuSymbol1Click() {
  EditorState& state = m_state;
  Blattdefinition* sheet = state.currentSheet;
  if (state.project == nullptr || sheet == nullptr || !isDrawingSheetKind(sheet->kind)) return;
  const Candidates found = candidatesOf(*sheet);
  if (found.count() == 0) {
    currentUiServices().messageBox("Es sind keine Objekte markiert die in ein Symbol umgewandelt werden können!",
                                   "Achtung", MB_OK);
    return;
  }
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  std::unique_ptr<GraphDaten> drawing = drawingOf(found, &cx, &cy);
  Symboldefinition* symbol = state.NewSymbol(&state.project->symbols, "Neues Symbol", true, -1, -1, std::move(drawing));
  if (symbol == nullptr) return;
  if (currentUiServices().messageBox("Soll das neue Symbol für die markierten Objekte eingesetzt werden?", "Soll ich?",
                                     MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  TUndo* undo = state.undoHistory.get();
  if (undo == nullptr) return;
  UndoChangeSet changes(undo);
  for (GraphListNode* node : found.graphics) {
    if (state.DeleteGraphElement(sheet, node, false) == nullptr) continue;
    undo->RecordInsertDelete(node, true);
  }
  for (Blattobjekt* terminal : found.terminals) {
    if (state.DeleteBlattobjekt(sheet, false, terminal->objectId) == nullptr) continue;
    undo->RecordInsertDelete(terminal, true);
  }
  SymbolListendefinition* placed = state.NewPlacedSymbol(state.project.get(), sheet, true, symbol->objectId);
  if (placed != nullptr) {
    placed->x = cx;
    placed->y = cy;
    const BoundingBox box = SymbolExtent(symbol, 0, nullptr, 0, 0, m_view.textMetrics(), m_view.measureFont());
    placed->bounds[0] = box.x1;
    placed->bounds[1] = box.y1;
    placed->bounds[2] = box.x2;
    placed->bounds[3] = box.y2;
    TakeLabelDefaults(*placed, *symbol);
    undo->RecordInsertDelete(placed, false);
    state.MarkSelection(1, true, placed);
  }
  changes.commit();
  // The objects that went leave the selection counts.
  state.RecountSelection(sheet);
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  m_view.repaint();
}

}  // namespace kd
