#include "library/definition_editing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry/symbol_geometry.h"
#include "library/element_points.h"
#include "library/library_database.h"
#include "model/definition_import.h"
#include "model/graph_data.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr std::int32_t kNewSymbolSize = 500;
constexpr std::int32_t kEditBoxMargin = 40;
// A drawing moved onto the edit sheet moves by whole 10 mm, which the grid
// steps of 0.2, 0.5, 1, 2.5, 5 and 10 mm divide.
constexpr std::int64_t kEditMoveStep = 100;
constexpr std::int32_t kComponentSheetWidth = 1000;
constexpr std::int32_t kComponentSheetHeight = 1600;
constexpr std::int32_t kComponentSymbolX = 500;
constexpr std::int32_t kComponentSymbolY = 800;
constexpr std::int32_t kTitleBlockMargin = 50;
constexpr std::int32_t kLandscapeFallbackWidth = 2970;
constexpr std::uint16_t kGroupMemberFlag = 0x02;
constexpr std::uint32_t kRelativeTitleBlock = 0x02;
constexpr std::uint32_t kAllOptions = 0xFFFFFFFFu;

// The points an element of the kind uses on an edit sheet, as copied from
// a symbol drawing: its own points.
int symbolPointCount(std::uint8_t kind) {
  return elementPointCount(kind);
}

// The same for title blocks, whose value positions move both their slots.
int titleBlockPointCount(std::uint8_t kind) {
  return kind == ElementKind::Wertposition ? 2 : elementPointCount(kind);
}

// The `number`-th (from 1) NUL-terminated string of a text block; null when
// the block has fewer.
const char* nthText(const std::vector<char>& block, std::int32_t number) {
  std::size_t offset = 0;
  for (std::int32_t index = 1; offset < block.size(); ++index) {
    const auto* end = static_cast<const char*>(std::memchr(block.data() + offset, '\0', block.size() - offset));
    if (end == nullptr) return nullptr;  // an unterminated tail is no text
    if (index == number) return block.data() + offset;
    offset = static_cast<std::size_t>(end - block.data()) + 1;
  }
  return nullptr;
}

void setOwnText(GraphElement& element, const char* text) {
  element.ownText.reset();
  if (text == nullptr) return;
  const std::size_t size = std::strlen(text) + 1;
  element.ownText = std::make_unique<char[]>(size);
  std::memcpy(element.ownText.get(), text, size);
}

// The last node of a graphic list: the empty node new elements go into.
GraphListNode* emptyNodeOf(Blattdefinition& sheet) {
  GraphListNode* node = sheet.graphics;
  while (node != nullptr && node->next != nullptr) node = node->next;
  return node;
}

// Puts the element into the empty last node and appends a new empty node.
GraphListNode* appendElement(GraphListNode*& emptyNode, std::unique_ptr<GraphElement> element) {
  GraphListNode* node = FillEmptyNode(emptyNode, std::move(element));
  node->selected = 0;
  return node;
}

// The text of a copied text element and the next text number it implies;
// contacts raise the highest contact number.
void takeTextAndNumbers(GraphElement& copy, const std::vector<char>& textBlock, Bearbeitungsdefinition& editing) {
  if (IsTextElementKind(copy.kind)) {
    copy.ownText.reset();
    const std::int32_t number = copy.text.textNumber;
    if (number > 0 && !textBlock.empty()) {
      setOwnText(copy, nthText(textBlock, number));
      editing.drawing.textCounter = std::max(editing.drawing.textCounter, number + 1);
    }
  } else if (copy.kind == ElementKind::Kontakt) {
    editing.drawing.pinCounter = std::max(editing.drawing.pinCounter, copy.contact.pinNumber);
  }
}

struct Box64 {
  std::int64_t left = std::numeric_limits<std::int32_t>::max();
  std::int64_t top = std::numeric_limits<std::int32_t>::max();
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  bool any = false;

  void widen(std::int64_t x, std::int64_t y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    any = true;
  }
};

Ansichtsdefinition* viewOfTab(const EditorState& state, int tab) {
  return state.Tab != nullptr && tab >= 0 ? state.Tab->TabView(tab) : nullptr;
}

}  // namespace

FitView FitBoxInRoom(const BoundingBox& box, ViewRoom room, std::int32_t centreX, std::int32_t centreY) {
  FitView fit;
  const std::int64_t width = static_cast<std::int64_t>(box.x2) - box.x1;
  const std::int64_t height = static_cast<std::int64_t>(box.y2) - box.y1;
  if (width <= 0 || height <= 0 || room.width <= 0 || room.height <= 0) return fit;
  fit.zoom = std::min(static_cast<float>(room.width) / static_cast<float>(width),
                      static_cast<float>(room.height) / static_cast<float>(height));
  const double middleX = static_cast<double>(centreX) + box.x1 + width / 2;
  const double middleY = static_cast<double>(centreY) + box.y1 + height / 2;
  const auto scroll = [&fit](double middle, int roomExtent) {
    const double value = std::trunc(static_cast<double>(fit.zoom) * middle - roomExtent / 2);
    return value <= 0.0 ? 0 : static_cast<int>(std::min<double>(value, std::numeric_limits<int>::max()));
  };
  fit.scrollX = scroll(middleX, room.width);
  fit.scrollY = scroll(middleY, room.height);
  return fit;
}

std::string SymbolEditSheetName(const Symboldefinition* symbol, std::uint8_t origin) {
  std::string name = origin == 2 ? "Bibliothekssymbol '" : "Projektsymbol '";
  if (symbol != nullptr) {
    name += std::string(fixedText(symbol->name)) + "' bearbeiten";
  } else {
    name += "Neues Symbol' erstellen";
  }
  return name.substr(0, 50);
}

BoundingBox CopySymbolToSheet(const Symboldefinition& symbol, Blattdefinition& editSheet,
                              Bearbeitungsdefinition& editing) {
  editing.drawing.textCounter = 1;
  editing.drawing.pinCounter = 0;
  GraphListNode* empty = emptyNodeOf(editSheet);
  const GraphDaten* drawing = symbol.drawing.get();
  Box64 box;
  if (drawing != nullptr && empty != nullptr) {
    // A drawing that would reach left of or above the sheet (one drawn
    // around its origin) is moved right and down as a whole, so that the
    // sheet, which starts at 0, 0, holds all of it with a margin. The move is
    // a whole multiple of 10 mm, so that the drawing stays on the grid it was
    // drawn on; a drawing that lies on the sheet (the title position of a new
    // symbol sits at 1, 1) is not moved and opens where it was drawn. Taking
    // the edit over measures the drawing from its reference point or its
    // middle, so the move does not reach the definition.
    std::int64_t left = 0;
    std::int64_t top = 0;
    for (const GraphElement& element : drawing->elements) {
      for (int point = 0; point < symbolPointCount(element.kind); ++point) {
        left = std::min<std::int64_t>(left, std::int64_t{elementPointX(element, point)} + drawing->field0);
        top = std::min<std::int64_t>(top, std::int64_t{elementPointY(element, point)} + drawing->field4);
      }
    }
    const auto move = [](std::int64_t least) {
      if (least >= 0) return std::int64_t{0};
      const std::int64_t needed = kEditBoxMargin - least;
      return (needed + kEditMoveStep - 1) / kEditMoveStep * kEditMoveStep;
    };
    const std::int64_t shiftX = std::int64_t{drawing->field0} + move(left);
    const std::int64_t shiftY = std::int64_t{drawing->field4} + move(top);
    bool inGroup = false;
    for (const GraphElement& element : drawing->elements) {
      auto copy = std::make_unique<GraphElement>(element.clone());
      for (int point = 0; point < symbolPointCount(copy->kind); ++point) {
        elementPointX(*copy, point) = ClampToInt32(static_cast<std::int64_t>(elementPointX(*copy, point)) + shiftX);
        elementPointY(*copy, point) = ClampToInt32(static_cast<std::int64_t>(elementPointY(*copy, point)) + shiftY);
        box.widen(elementPointX(*copy, point), elementPointY(*copy, point));
      }
      takeTextAndNumbers(*copy, drawing->textBlock, editing);
      // A title position without a text of its own in the block carries the
      // definition's default title, which taking the edit over writes back
      // from it: left empty, any edit would erase the designation.
      if (copy->kind == ElementKind::Titelposition && copy->text.textNumber == 0) {
        setOwnText(*copy, std::string(fixedText(symbol.defaultTitle)).c_str());
      }
      // A group member needs its group element before it in the same run.
      if (copy->kind == ElementKind::Gruppenauswahl) {
        inGroup = true;
      } else if ((copy->flags & kGroupMemberFlag) != 0) {
        if (!inGroup) copy->flags = static_cast<std::uint16_t>(copy->flags & ~kGroupMemberFlag);
      } else {
        inGroup = false;
      }
      appendElement(empty, std::move(copy));
    }
  }
  editing.drawing.node = empty;
  // A drawing without elements has no box of its own.
  if (!box.any) return BoundingBox{0, 0, kNewSymbolSize, kNewSymbolSize};
  return BoundingBox{ClampToInt32(std::max<std::int64_t>(0, box.left - kEditBoxMargin)),
                     ClampToInt32(std::max<std::int64_t>(0, box.top - kEditBoxMargin)),
                     ClampToInt32(box.right + kEditBoxMargin), ClampToInt32(box.bottom + kEditBoxMargin)};
}

void CopySchriftfeldToSheet(const Schriftfelddefinition& titleBlock, const Anlagendefinition& installation,
                            Blattdefinition& editSheet, Bearbeitungsdefinition& editing) {
  editing.drawing.textCounter = 1;
  editing.drawing.pinCounter = 0;
  double horizontal = 10.0;
  double vertical = 10.0;
  if ((static_cast<std::uint32_t>(titleBlock.flags) & kRelativeTitleBlock) != 0) {
    horizontal =
        (static_cast<double>(installation.paperWidth) - installation.marginLeft - installation.marginRight) / 1000.0;
    vertical = static_cast<double>(titleBlock.height) / 1000.0;
  }
  // Tenths of a unit first, then rounded half up to whole units.
  const auto scale = [](double factor, std::int32_t coordinate) {
    const std::int64_t tenths = static_cast<std::int64_t>(std::trunc(factor * coordinate));
    return tenths / 10 + (tenths % 10 > 4 ? 1 : 0);
  };
  GraphListNode* empty = emptyNodeOf(editSheet);
  if (empty == nullptr) return;
  for (const GraphElement& element : titleBlock.elements) {
    auto copy = std::make_unique<GraphElement>(element.clone());
    for (int point = 0; point < titleBlockPointCount(copy->kind); ++point) {
      elementPointX(*copy, point) =
          ClampToInt32(scale(horizontal, elementPointX(*copy, point)) + installation.marginLeft);
      elementPointY(*copy, point) = ClampToInt32(scale(vertical, elementPointY(*copy, point)));
    }
    takeTextAndNumbers(*copy, titleBlock.textBlock, editing);
    appendElement(empty, std::move(copy));
  }
  editing.drawing.node = empty;
}

DefinitionEditing::DefinitionEditing(EditorState& state, EditViewPort& view) : m_state(state), m_view(view) {}

DefinitionEditing::OpenedSheet DefinitionEditing::openEditSheet(std::uint8_t kind, std::int32_t width,
                                                                std::int32_t height, const std::string& name) {
  OpenedSheet opened;
  Projektdefinition* editing = m_state.editingProject.get();
  if (editing == nullptr) return opened;
  Anlagendefinition* installation = m_state.NewAnlage(editing, 0, false, nullptr, nullptr);
  if (installation == nullptr) return opened;
  // Portrait edit sheets: the paper width is the horizontal extent.
  installation->paperWidth = width;
  installation->paperHeight = height;
  installation->marginTop = 0;
  installation->marginBottom = 0;
  installation->marginLeft = 0;
  installation->marginRight = 0;
  installation->currentPathCount = 0;
  if (kind == SheetKind::TitleBlockEditing) {
    installation->marginBottom = kTitleBlockMargin;
    installation->marginLeft = kTitleBlockMargin;
    installation->marginRight = kTitleBlockMargin;
  }
  Blattdefinition* sheet = m_state.NewBlatt(editing, installation, false, true, kind);
  if (sheet == nullptr) {
    m_state.DeleteAnlage(editing, installation);
    return opened;
  }
  sheet->flags = static_cast<std::uint8_t>(sheet->flags | SheetFlag::Portrait);
  CopyFixedText(name.c_str(), sheet->name);
  const int tab = m_state.AddBlattToAnlage(installation, sheet);
  if (tab < 0) {
    // Nothing stays in the editing project without a tab that could end it.
    m_state.DeleteAnlage(editing, installation);
    return opened;
  }
  opened.installation = installation;
  opened.sheet = sheet;
  opened.tab = tab;
  return opened;
}

void DefinitionEditing::showFitted(int tab, const FitView& fit) {
  Ansichtsdefinition* view = viewOfTab(m_state, tab);
  if (view == nullptr) return;
  // A refit of the tab shown (a component's new page or symbol): its state
  // is stored now, as the switch below would store it over the fit.
  const bool shown = view == m_state.shownView;
  if (shown) m_view.selectSheetTab(-1);
  view->zoom = fit.zoom;
  view->scrollX = fit.scrollX;
  view->scrollY = fit.scrollY;
  // No fit zoom yet: the switch keeps the zoom given (never below the
  // sheet's fit zoom), and the tab then keeps the fit zoom it was shown at.
  view->fitZoom = 0.0F;
  if (shown) {
    Ansichtsdefinition* previous = m_state.PreviousView;
    m_state.shownView = nullptr;
    m_view.selectSheetTab(tab);
    m_state.PreviousView = previous;
  } else {
    m_view.selectSheetTab(tab);
  }
  if (Ansichtsdefinition* shown = viewOfTab(m_state, tab)) shown->fitZoom = m_state.fitZoom;
}

void DefinitionEditing::showEditTab(int tab, std::unique_ptr<Bearbeitungsdefinition> editing, const FitView& fit) {
  Ansichtsdefinition* view = viewOfTab(m_state, tab);
  if (view == nullptr) return;
  view->options = kAllOptions;
  view->editing = std::move(editing);
  showFitted(tab, fit);
}

int DefinitionEditing::EditSymbol(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* startedFrom) {
  if (symbol != nullptr && symbol->drawing == nullptr) return -1;
  const OpenedSheet opened = openEditSheet(SheetKind::SymbolEditing, m_state.settings.block.editorMaxWidth,
                                           m_state.settings.block.editorMaxHeight, SymbolEditSheetName(symbol, origin));
  if (opened.tab < 0) return -1;
  m_view.selectSheetTab(-1);
  m_state.currentInstallation = opened.installation;

  auto editing = std::make_unique<Bearbeitungsdefinition>();
  editing->releaseFlags = 1;
  editing->origin = origin;
  editing->startedFrom = startedFrom;
  // The options, alternative texts and parameters the edit has not changed
  // yet are the definition's.
  editing->symbol = symbol;
  BoundingBox box{0, 0, kNewSymbolSize, kNewSymbolSize};
  if (symbol != nullptr) {
    const GraphDaten& drawing = *symbol->drawing;
    CopyFixedText(std::string(fixedText(symbol->name)).c_str(), editing->name);
    editing->groupKey = symbol->libraryGroupId;
    std::size_t offset = 0;
    while (offset < drawing.pageNames.size()) {
      const auto* end = static_cast<const char*>(
          std::memchr(drawing.pageNames.data() + offset, '\0', drawing.pageNames.size() - offset));
      const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - drawing.pageNames.data()) - offset
                                                : drawing.pageNames.size() - offset;
      editing->pageNames.emplace_back(drawing.pageNames.data() + offset, length);
      offset += length + 1;
    }
    box = CopySymbolToSheet(*symbol, *opened.sheet, *editing);
    for (const Stiftdefinition* pen = drawing.pens; pen != nullptr; pen = pen->next) {
      Stiftdefinition* copy = m_state.NewStift(&editing->pens, std::string(fixedText(pen->name)).c_str(), true);
      if (copy == nullptr) continue;
      copy->width = pen->width;
      copy->colour = pen->colour;
      copy->style = pen->style;
      copy->key = pen->key;
    }
    editing->releaseFlags = symbol->flags;
  } else {
    // The title and value positions of every symbol, through the element
    // factory on the edit sheet's own buffer.
    const DrawingState windowDrawing = m_state.drawing;
    m_state.drawing = DrawingState();
    m_state.drawing.node = emptyNodeOf(*opened.sheet);
    m_state.drawing.points[0][0] = 1;
    m_state.drawing.points[0][1] = 1;
    m_state.NewGraphElement(ElementKind::Titelposition, "", 0);
    m_state.drawing.points[0][1] = 25;
    m_state.NewGraphElement(ElementKind::Wertposition, "", 0);
    editing->drawing = m_state.drawing;
    editing->drawing.points[0][0] = 0;
    editing->drawing.points[0][1] = 0;
    m_state.drawing = windowDrawing;
    CopyFixedText("Neues Symbol", editing->name);
  }
  opened.installation->flags = static_cast<std::uint8_t>(opened.installation->flags | 0x01);
  showEditTab(opened.tab, std::move(editing), FitBoxInRoom(box, m_view.symbolRoom()));
  return opened.tab;
}

int DefinitionEditing::EditSchriftfeld(Schriftfelddefinition* titleBlock) {
  if (m_state.project == nullptr || titleBlock == nullptr) {
    currentUiServices().messageBox("Das Projekt enthält kein Schriftfeld zum Bearbeiten!", "Geht nicht!",
                                   MB_OK | MB_ICONWARNING);
    return -1;
  }
  const Anlagendefinition* first = m_state.project->installations;
  const std::int32_t width = first != nullptr ? first->paperHeight : kLandscapeFallbackWidth;
  const OpenedSheet opened = openEditSheet(
      SheetKind::TitleBlockEditing, width,
      ClampToInt32(static_cast<std::int64_t>(titleBlock->height) + kTitleBlockMargin), "Schriftfeld bearbeiten");
  if (opened.tab < 0) return -1;
  m_view.selectSheetTab(-1);
  m_state.currentInstallation = opened.installation;
  auto editing = std::make_unique<Bearbeitungsdefinition>();
  editing->titleBlock = titleBlock;
  editing->titleBlockFlags = titleBlock->flags;
  editing->titleBlockHeight = titleBlock->height;
  CopySchriftfeldToSheet(*titleBlock, *opened.installation, *opened.sheet, *editing);
  // The whole edit sheet from its top left corner: zoom 0 opens at the fit zoom.
  showEditTab(opened.tab, std::move(editing), FitView{});
  return opened.tab;
}

Symboldefinition* DefinitionEditing::componentSymbol(const Bauteildefinition* component, std::uint8_t origin) {
  if (component == nullptr || component->symbolId == 0) return nullptr;
  if (origin == 1) {
    return m_state.project != nullptr ? findInListById(m_state.project->symbols, component->symbolId) : nullptr;
  }
  if (library == nullptr) return nullptr;
  Symboldefinition* symbol = findInListById(library->symbols(), component->symbolId);
  if (symbol != nullptr && symbol->drawing == nullptr) library->LoadSymbolFromDatabase(symbol, symbol->objectId);
  return symbol;
}

int DefinitionEditing::EditBauteil(Bauteildefinition* component, std::uint8_t origin) {
  Projektdefinition* editingProject = m_state.editingProject.get();
  if (editingProject == nullptr) return -1;
  const OpenedSheet opened =
      openEditSheet(SheetKind::ComponentEditing, kComponentSheetWidth, kComponentSheetHeight, "Bauteil bearbeiten");
  if (opened.tab < 0) return -1;
  SymbolListendefinition* placed =
      m_state.NewPlacedSymbol(editingProject, opened.sheet, true, component != nullptr ? component->symbolId : 0);
  if (placed != nullptr) {
    placed->x = kComponentSymbolX;
    placed->y = kComponentSymbolY;
    placed->page = component != nullptr ? component->symbolPage : 0;
  }
  Symboldefinition* symbol = componentSymbol(component, origin);
  m_view.selectSheetTab(-1);
  auto editing = std::make_unique<Bearbeitungsdefinition>();
  editing->origin = origin;
  editing->symbol = symbol;
  editing->component = component != nullptr
                           ? ImportComponentDefinition(&editingProject->components, component, true)
                           : m_state.NewBauteil(&editingProject->components, "Neues Bauteil", false, true, 0, 0);
  editing->drawing.node = emptyNodeOf(*opened.sheet);
  Ansichtsdefinition* view = viewOfTab(m_state, opened.tab);
  if (view == nullptr) return -1;
  view->options = kAllOptions;
  view->editing = std::move(editing);
  FitBauteilView(symbol, placed, opened.tab);
  return opened.tab;
}

void DefinitionEditing::FitBauteilView(Symboldefinition* symbol, SymbolListendefinition* placed, int tabIndex) {
  FitView fit;
  if (symbol != nullptr && placed != nullptr && tabIndex >= 0) {
    const BoundingBox box =
        SymbolExtent(symbol, 0, nullptr, 0, placed->page, m_view.textMetrics(), m_view.measureFont());
    placed->bounds[0] = box.x1;
    placed->bounds[1] = box.y1;
    placed->bounds[2] = box.x2;
    placed->bounds[3] = box.y2;
    fit = FitBoxInRoom(box, m_view.componentRoom(), placed->x, placed->y);
  } else if (placed != nullptr) {
    std::fill(std::begin(placed->bounds), std::end(placed->bounds), 0);
  }
  if (tabIndex >= 0) showFitted(tabIndex, fit);
}

void DefinitionEditing::Button1Click() {
  if (m_state.Tab != nullptr) CancelEdit(m_state.Tab->SelectedTab());
}

void DefinitionEditing::CloseTab(int tab) {
  EditorState& state = m_state;
  if (state.Tab == nullptr) return;
  const Ansichtsdefinition* view = state.Tab->TabView(tab);
  if (view == nullptr) return;
  if (view->editing != nullptr) {
    CancelEdit(tab);
  } else {
    state.CloseTabOfSheet(tab);
  }
}

void DeleteWorkingCopy(EditorState& state, Projektdefinition& editingProject, Bauteildefinition* copy) {
  // By its address: a component open in two tabs has two copies with its
  // ID, and each tab frees only its own.
  if (!unlinkFromList(editingProject.components, copy)) return;
  // Alone in its list now, so the whole list is the copy.
  state.DeleteBauteil(copy, 0);
}

void DefinitionEditing::CancelEdit(int tab) {
  EditorState& state = m_state;
  Projektdefinition* editingProject = state.editingProject.get();
  if (state.Tab == nullptr || editingProject == nullptr) return;
  Ansichtsdefinition* view = viewOfTab(state, tab);
  if (view == nullptr || view->editing == nullptr) return;
  Anlagendefinition* installation = view->installation;
  // Only the editing project's installations may go here.
  bool ours = false;
  for (const Anlagendefinition* own = editingProject->installations; own != nullptr; own = own->next) {
    ours = ours || own == installation;
  }
  if (!ours) return;
  if (view->sheet != nullptr && view->sheet->kind == SheetKind::ComponentEditing &&
      view->editing->component != nullptr) {
    DeleteWorkingCopy(state, *editingProject, std::exchange(view->editing->component, nullptr));
  }
  // Nothing of a cancelled edit reaches the project: the settings put the
  // measures and the height on the title block itself, and the edit sheet's
  // undo history, which could take them back, goes with the sheet. Kept,
  // "Absolut" left the block's relative coordinates read as tenths of a
  // millimetre on every sheet, with no way back.
  if (view->sheet != nullptr && view->sheet->kind == SheetKind::TitleBlockEditing &&
      view->editing->titleBlock != nullptr) {
    view->editing->titleBlock->flags = view->editing->titleBlockFlags;
    view->editing->titleBlock->height = view->editing->titleBlockHeight;
  }
  const bool current = tab == state.Tab->SelectedTab();
  state.CloseSheetTabs(tab);
  state.DeleteAnlage(editingProject, installation);
  if (state.undoHistory != nullptr) state.undoHistory->UpdateSaveAction();
  // A tab closed behind the one shown changes no tab, but the sheet shown may
  // draw the title block whose settings were just put back.
  if (!current) m_view.repaint();
}

}  // namespace kd
