/*
 * Carries a finished edit from its private sheet back into the symbol, title block or component it
 * belongs to, then closes the edit's tab. TakeOverTab chooses the take-over by the sheet's kind;
 * Button8Click runs it for the current tab, TakeOverEditingTabs for the changed edit tabs after a
 * single question. Symbols and components are staged in a separate record, and a library row is
 * written before the entry in memory changes, so a refused row leaves the entry as it was and the
 * edit open. Texts are renumbered on the sheet before they are collected, because a text's place
 * in the text block matches its number. The undo history tells whether a sheet was changed and is
 * marked when the project was.
 */
#include "library/edit_take_over.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geometry/connection_routing.h"
#include "geometry/element_transform.h"
#include "geometry/model_point.h"
#include "geometry/symbol_geometry.h"
#include "library/definition_editing.h"
#include "library/element_points.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "model/catalogue_records.h"
#include "model/definition_import.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Added around a measured point when it moves a side of the box; the first point of a contact
// takes the wider kContactMargin instead.
constexpr std::int32_t kBoxMargin = 5;
constexpr std::int32_t kContactMargin = 8;
// Labels are stored this far above their marker's first point; the two shifts below move them
// right according to the marker's alignment.
constexpr std::int32_t kLabelRise = 15;
constexpr std::int32_t kCentredLabelShift = 20;
constexpr std::int32_t kRightLabelShift = 40;
constexpr std::uint32_t kRelativeTitleBlock = 0x02;
constexpr std::int64_t kRelativeSpan = 10000;
// Longest name NumberedSymbolName returns; a name already this long has no room for a suffix and
// comes back unchanged.
constexpr std::size_t kNameLimit = 39;

// Points of an element that move with the symbol's origin: its own points;
// the frame, text boxes, pictures and tables (no symbol drawing holds them)
// and unknown kinds only their first.
int shiftedPointCount(std::uint8_t kind) {
  switch (kind) {
    case ElementKind::Frame:
    case ElementKind::Textbox:
    case ElementKind::Bild:
    case ElementKind::Tabelle:
      return 1;
    default:
      return isKnownElementKind(kind) ? elementPointCount(kind) : 1;
  }
}

// Points of a title-block element scaled back: its own points, and both
// first slots of every kind.
int titleBlockPointCount(std::uint8_t kind) {
  return std::max(elementPointCount(kind), 2);
}

// The box of a symbol drawing as it is measured on take-over: it starts
// empty, and a coordinate beyond it moves that side to the coordinate plus
// or minus the margin.
struct MeasuredBox {
  // The sides start inverted, so the first point moves all four. Until then they must not be
  // subtracted from each other, because the difference overflows 64 bits; `any` tells when they
  // hold real values.
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
  bool any = false;

  // The margin is added only when a point lies beyond the side as already widened. With margin 5,
  // x = 100 sets the right side to 105, a following 103 leaves it there, and 106 moves it to 111.
  // The result therefore depends slightly on the order of the points.
  void widen(std::int64_t x, std::int64_t y, std::int64_t margin) {
    if (x > right) right = x + margin;
    if (x < left) left = x - margin;
    if (y > bottom) bottom = y + margin;
    if (y < top) top = y - margin;
    any = true;
  }
};

// Every node of the tree whose data is the record.
std::vector<TreeElement*> nodesOf(const TreeControl& tree, const void* record) {
  std::vector<TreeElement*> found;
  std::vector<TreeElement*> pending;
  for (TreeElement* root = tree.GetWurzel(); root != nullptr; root = root->nextSibling) pending.push_back(root);
  while (!pending.empty()) {
    TreeElement* node = pending.back();
    pending.pop_back();
    if (node->data == record) found.push_back(node);
    for (TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) pending.push_back(child);
  }
  return found;
}

void removeNodes(TreeControl* tree, const void* record) {
  if (tree == nullptr) return;
  for (TreeElement* node : nodesOf(*tree, record)) tree->Delete(node);
}

// The root branch of a library tree with that key (HauptID; 100 "Favoriten").
TreeElement* rootWithId(const TreeControl& tree, std::uint64_t id) {
  for (TreeElement* root = tree.GetWurzel(); root != nullptr; root = root->nextSibling) {
    if (root->id == id) return root;
  }
  return nullptr;
}

// A library entry renamed in its group keeps its place; its nodes show the
// name the record now has.
void refreshNodeNames(TreeControl* tree, const void* record, const char* name) {
  if (tree == nullptr) return;
  for (TreeElement* node : nodesOf(*tree, record)) tree->SetDatenName(node, name);
}

// The HauptID of a library row, read back as a number; false when the
// statement failed or gave no number.
bool queryMainId(LibraryDatabase& library, const char* table, ObjectId id, std::uint64_t& mainId) {
  // The table name goes into the statement unescaped, so callers pass fixed literals only; the id
  // is written as a decimal number.
  if (!library.Sql(std::string("SELECT HauptID FROM ") + table + " WHERE ID=" + DecimalText(id))) return false;
  char** row = library.NextRow();
  if (row == nullptr || row[0] == nullptr) return false;
  const char* text = row[0];
  while (*text == ' ') ++text;
  std::uint64_t value = 0;
  const char* digits = text;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const auto digit = static_cast<std::uint64_t>(*text - '0');
    // Tested before the multiplication, so a number too large for 64 bits is refused instead of
    // wrapping round to a wrong root.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (text == digits) return false;
  // Reads the result to its end so that no rows stay pending for the next statement. The digits
  // are already parsed by now, as the row's text need not outlast the next call.
  while (library.NextRow() != nullptr) {
  }
  mainId = value;
  return true;
}

// The three lists of a drawing that may come from the edit record; which
// of them did, so that a refused library row gives them back.
struct MovedLists {
  bool altTexts = false;
  bool options = false;
  bool parameters = false;
};

// Undoes the moves made while the new drawing was built, so that the edit can go on with its own
// lists. The pens need no flag because they are always moved; the other lists return only if they
// came from the record, since copies of the old drawing's lists were never the record's.
void giveListsBack(GraphDaten& drawing, Bearbeitungsdefinition& editing, const MovedLists& moved) {
  editing.pens = std::exchange(drawing.pens, nullptr);
  if (moved.altTexts) editing.altTexts = std::exchange(drawing.altTexts, nullptr);
  if (moved.options) editing.options = std::exchange(drawing.options, nullptr);
  if (moved.parameters) editing.parameters = std::exchange(drawing.parameters, nullptr);
}

// Replaces the stored fields and the drawing of the target in place, so pointers to the definition
// stay valid. The old drawing is freed here: whatever is still needed from it must have been
// copied before, and pointers into it are dead afterwards.
void commitSymbol(EditorState& state, Symboldefinition& target, Symboldefinition& staged) {
  state.FreeGraphDaten(&target.drawing);
  static_cast<SymboldefinitionStored&>(target) = static_cast<const SymboldefinitionStored&>(staged);
  target.drawing = std::move(staged.drawing);
}

Ansichtsdefinition* viewOfTab(const EditorState& state, int tab) {
  return state.Tab != nullptr && tab >= 0 && tab < state.Tab->TabCount() ? state.Tab->TabView(tab) : nullptr;
}

}  // namespace

// Works in two passes: the texts get their new numbers in list order while the changes are noted,
// then the references in the alternative texts and contacts follow. Texts numbered 3, 1, 5 become
// 1, 2, 3, with the changes 3 to 1, 1 to 2 and 5 to 3. A reference to 3 becomes 1, and one to 2,
// which no text had, is removed. Number 0 means no number and is left alone.
void RenumberTextFields(EditorState& state, Blattdefinition& sheet,
                        const std::vector<Alternativtextdefinition**>& altTextLists) {
  struct Change {
    std::int32_t from;
    std::int32_t to;
  };
  std::vector<Change> changes;
  std::vector<std::int32_t> kept;  // the numbers the texts had before
  std::int32_t next = 0;
  // The graphic list ends in a node without an element, so both the node and its element are
  // tested.
  for (GraphListNode* node = sheet.graphics; node != nullptr && node->element != nullptr; node = node->next) {
    GraphElement& element = *node->element;
    if (!IsTextElementKind(element.kind) || element.text.textNumber == 0) continue;
    ++next;
    // Unchanged numbers are noted too. They do not appear in `changes`, and without this list
    // their references would look like those of deleted texts.
    kept.push_back(element.text.textNumber);
    if (element.text.textNumber != next) changes.push_back({element.text.textNumber, next});
    element.text.textNumber = next;
  }
  // A number no text has any more belonged to a deleted text. Kept, it would
  // name the text that takes that number now, or a text made later, which
  // then showed the deleted one's values.
  const auto gone = [&kept](std::int32_t number) {
    return number != 0 && std::find(kept.begin(), kept.end(), number) == kept.end();
  };
  const auto renumbered = [&changes](std::int32_t& number) {
    for (const Change& change : changes) {
      if (change.from == number) {
        // Stops at the first match. Going on would apply a second change to the new number: with 3
        // to 1 and 1 to 2, a reference to 3 would end at 2.
        number = change.to;
        return;
      }
    }
  };
  // The lists come as pointers to their heads so that deleting a first entry can move the head. A
  // list must appear only once here, as a second pass would map its new numbers again.
  for (Alternativtextdefinition** list : altTextLists) {
    if (list == nullptr) continue;
    for (Alternativtextdefinition* entry = *list; entry != nullptr;) {
      // Read before the entry may be deleted.
      Alternativtextdefinition* following = entry->next;
      if (gone(entry->index)) {
        state.DeleteAltText(list, entry);
      } else {
        renumbered(entry->index);
      }
      entry = following;
    }
  }
  for (GraphListNode* node = sheet.graphics; node != nullptr && node->element != nullptr; node = node->next) {
    GraphElement& element = *node->element;
    if (element.kind != ElementKind::Kontakt) continue;
    if (gone(element.contact.labelText)) {
      element.contact.labelText = 0;
    } else {
      renumbered(element.contact.labelText);
    }
  }
}

// Takes the same elements in the same order as RenumberTextFields, so after that call the nth
// string belongs to text number n. A text without content still adds its terminator, which keeps
// the later ones in place: "A", nothing and "BC" give the bytes A, 0, 0, B, C, 0.
std::vector<char> CollectFieldTexts(const GraphListNode* graphics) {
  std::vector<char> block;
  for (const GraphListNode* node = graphics; node != nullptr && node->element != nullptr; node = node->next) {
    const GraphElement& element = *node->element;
    if (!IsTextElementKind(element.kind) || element.text.textNumber == 0) continue;
    if (element.ownText != nullptr) {
      const char* text = element.ownText.get();
      block.insert(block.end(), text, text + std::strlen(text));
    }
    block.push_back('\0');
  }
  return block;
}

void CopyOptionen(EditorState& state, const Optionsdefinition* source, Optionsdefinition** destination) {
  // A null source leaves the destination as it is rather than emptying it. Copying a list onto
  // itself is refused because the next step deletes the destination's entries before the source is
  // read.
  if (source == nullptr || destination == nullptr || *destination == source) return;
  state.DeleteOption(destination, nullptr);
  Optionsdefinition* last = nullptr;
  for (const Optionsdefinition* entry = source; entry != nullptr; entry = entry->next) {
    // Appended behind the last copy: its own (empty) tail always has a bit free.
    Optionsdefinition* copy = AddOption(last != nullptr ? &last->next : destination, entry->text.c_str());
    if (copy == nullptr) continue;
    copy->flags = entry->flags;
    copy->mask = entry->mask;
    last = copy;
  }
}

void CopyParameter(EditorState& state, const Parameterdefinition* source, Parameterdefinition** destination) {
  // As in CopyOptionen, a null source changes nothing and a list is never copied onto itself,
  // since the destination is cleared before the source is read.
  if (source == nullptr || destination == nullptr || *destination == source) return;
  state.DeleteParameter(destination, nullptr);
  Parameterdefinition* last = nullptr;
  for (const Parameterdefinition* entry = source; entry != nullptr; entry = entry->next) {
    Parameterdefinition* copy =
        AddParameter(last != nullptr ? &last->next : destination, entry->firstText.c_str(), entry->secondText.c_str());
    if (copy == nullptr) continue;
    copy->number = entry->number;
    last = copy;
  }
}

// Counts a numeric suffix up or adds "_1": "K1" gives "K1_1", "K1_7" gives "K1_8", and "K1_a"
// gives "K1_a_1". A suffix of zero does not count as a number, so "K1_0" gives "K1_0_1". Leading
// zeros are lost: "K1_007" gives "K1_8". Whether the name is already in use is not checked here.
std::string NumberedSymbolName(const std::string& name) {
  if (name.size() >= kNameLimit) return name;
  std::string base = name + "_";
  std::uint64_t number = 1;
  const std::size_t underscore = name.rfind('_');
  // At most 18 digits are read, which always fit into 64 bits, so the sum below and the added 1
  // cannot overflow. A longer suffix is treated as part of the name.
  if (underscore != std::string::npos && underscore + 1 < name.size() && name.size() - underscore - 1 <= 18) {
    std::uint64_t value = 0;
    bool digits = true;
    for (std::size_t index = underscore + 1; index < name.size() && digits; ++index) {
      digits = name[index] >= '0' && name[index] <= '9';
      if (digits) value = value * 10 + static_cast<std::uint64_t>(name[index] - '0');
    }
    if (digits && value != 0) {
      base = name.substr(0, underscore + 1);
      number = value + 1;
    }
  }
  return (base + DecimalText(number)).substr(0, kNameLimit);
}

EditTakeOver::EditTakeOver(EditorState& state, EditViewPort& view) : m_state(state), m_view(view) {}

// Returns true when the edit may close, which includes an unchanged sheet, and false when it must
// stay open: question or properties cancelled, no project for a new symbol, or the definition not
// created or stored. The steps keep their order: renumber, collect texts, measure and shift, then
// fill the definition.
bool EditTakeOver::TakeOverSymbol(Blattdefinition& editSheet, Bearbeitungsdefinition& editing) {
  EditorState& state = m_state;
  TUndo* undo = state.undoHistory.get();
  if (undo == nullptr || !undo->IsModified(&editSheet)) return true;

  // 1. The target and its drawing.
  Symboldefinition* existing = editing.symbol;
  // A local copy, because the answer No turns 0 into 1 for this run only. The record keeps its own
  // origin, so the question comes again if the sheet is taken over another time.
  std::uint8_t origin = editing.origin;
  bool makeNew = existing == nullptr;
  bool asNewSymbol = false;  // the Yes case: a new definition from a placed one
  if (existing != nullptr && origin == 0) {
    const std::string text = "Diese Änderung wirkt sich auf alle Symbole des Typs:'" +
                             cp1252::toUtf8(fixedText(existing->name)) +
                             "' im gesamten Projekt aus.\nSoll statt dessen ein neues Symbol angelegt werden?";
    const int answer = currentUiServices().messageBox(text, "Hallo Frage!", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
      makeNew = true;
      asNewSymbol = true;
      const std::string name(fixedText(editing.name));
      // Only a name the user left unchanged gets a number; a name altered during the edit is kept
      // as typed.
      if (name == fixedText(existing->name)) CopyFixedText(NumberedSymbolName(name).c_str(), editing.name);
    } else if (answer == IDNO) {
      origin = 1;
    } else {
      return false;
    }
  } else if (existing == nullptr) {
    // A symbol without a definition gets its properties from this callback first. If the callback
    // is not set or returns false, nothing has been changed yet and the edit stays open.
    if (!editSymbolProperties || !editSymbolProperties(editing)) return false;
  }
  if (makeNew && state.project == nullptr) return false;
  const GraphDaten* oldDrawing = existing != nullptr ? existing->drawing.get() : nullptr;
  // True when the existing definition is overwritten. Only then may lists the record lacks be
  // filled from the old drawing further down; a new definition made from a placed symbol has
  // already put its copies into the record.
  const bool reused = existing != nullptr && !makeNew;

  // 2. The alternative texts to remap: a reused drawing's (as a copy, so
  // that a refused library row leaves the definition as it was) when the
  // record has none, else the record's; a new definition from a placed one
  // starts with copies of the old drawing's lists.
  Alternativtextdefinition* drawingAltTexts = nullptr;
  if (reused && editing.altTexts == nullptr && editing.altTextsChanged == 0 && oldDrawing != nullptr &&
      oldDrawing->altTexts != nullptr) {
    state.CopyAlternativtexte(oldDrawing->altTexts, &drawingAltTexts);
  } else if (asNewSymbol && oldDrawing != nullptr) {
    // A list the edit emptied on purpose (its changed flag set) stays empty.
    if (editing.altTexts == nullptr && editing.altTextsChanged == 0) {
      state.CopyAlternativtexte(oldDrawing->altTexts, &editing.altTexts);
    }
    if (editing.options == nullptr && editing.optionsChanged == 0) {
      CopyOptionen(state, oldDrawing->options, &editing.options);
    }
    if (editing.parameters == nullptr && editing.parametersChanged == 0) {
      CopyParameter(state, oldDrawing->parameters, &editing.parameters);
    }
  }

  // 3. Text numbers 1, 2, 3 ... with the references to them: in the
  // drawing's alternative texts, and in the own ones of the placed symbols
  // that show the changed drawing (the placed symbol of origin alone when
  // it gets a new definition).
  std::vector<Alternativtextdefinition**> altTextLists{editing.altTexts != nullptr ? &editing.altTexts
                                                                                   : &drawingAltTexts};
  if (asNewSymbol) {
    if (editing.startedFrom != nullptr) altTextLists.push_back(&editing.startedFrom->altTexts);
  } else if (existing != nullptr && origin != 2 && state.project != nullptr) {
    for (Anlagendefinition* installation = state.project->installations; installation != nullptr;
         installation = installation->next) {
      for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
        for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
          // Placed symbols refer to their definition by id, so the whole project is searched.
          // Their own alternative texts name the same text numbers and would point at other texts
          // if they were not remapped along with the drawing.
          if (placed->symbolId == existing->objectId) altTextLists.push_back(&placed->altTexts);
        }
      }
    }
  }
  RenumberTextFields(state, editSheet, altTextLists);

  // 4. A new drawing; what the record does not replace stays the old one's.
  auto drawing = std::make_unique<GraphDaten>();
  MovedLists moved;
  if (editing.altTexts != nullptr) {
    // Ownership moves to the drawing and the record's pointer becomes null, so the list has one
    // owner at any time. The flag records the move for giveListsBack.
    drawing->altTexts = std::exchange(editing.altTexts, nullptr);
    moved.altTexts = true;
  } else {
    drawing->altTexts = drawingAltTexts;
  }
  if (editing.options != nullptr) {
    drawing->options = std::exchange(editing.options, nullptr);
    moved.options = true;
  } else if (reused && editing.optionsChanged == 0 && oldDrawing != nullptr) {
    CopyOptionen(state, oldDrawing->options, &drawing->options);
  }
  if (editing.parameters != nullptr) {
    drawing->parameters = std::exchange(editing.parameters, nullptr);
    moved.parameters = true;
  } else if (reused && editing.parametersChanged == 0 && oldDrawing != nullptr) {
    CopyParameter(state, oldDrawing->parameters, &drawing->parameters);
  }

  // 5.-7. The elements measured and moved to the origin, and the labels.
  MeasuredBox box;
  bool hasReference = false;
  std::int64_t originX = 0;
  std::int64_t originY = 0;
  const GraphElement* titleOnSheet = nullptr;
  // First pass: copies each element, widens the box and finds the origin. Nothing is shifted yet,
  // because a reference point may come last in the list and the centre is known only once every
  // element is measured.
  for (GraphListNode* node = editSheet.graphics; node != nullptr && node->element != nullptr; node = node->next) {
    const GraphElement& element = *node->element;
    GraphElement copy = element.clone();
    switch (copy.kind) {
      case ElementKind::Linie:
      case ElementKind::Ellipse:
      case ElementKind::Gruppenauswahl:
        box.widen(copy.x1, copy.y1, kBoxMargin);
        box.widen(copy.x2, copy.y2, kBoxMargin);
        break;
      case ElementKind::Bezier:
      case ElementKind::Viereck:
      case ElementKind::Dreieck:
        for (int point = 0; point < elementPointCount(copy.kind); ++point) {
          box.widen(elementPointX(copy, point), elementPointY(copy, point), kBoxMargin);
        }
        break;
      case ElementKind::Text:
        // The copy drops its text because the drawing keeps texts in its text block. The sheet's
        // element keeps its own, from which CollectFieldTexts reads it later.
        copy.ownText.reset();
        if (copy.text.angle != 0) {
          // The rotation works on a scratch array. The copy keeps its unrotated points and its
          // angle, and only the box sees the turned positions.
          std::array<ModelPoint, 4> corners{ModelPoint{copy.x1, copy.y1}, ModelPoint{copy.x2, copy.y2}, ModelPoint{},
                                            ModelPoint{}};
          RotatePoints(ElementKind::Text, std::span<ModelPoint>(corners), copy.x1, copy.y1, copy.text.angle);
          box.widen(corners[0].x, corners[0].y, kBoxMargin);
          box.widen(corners[2].x, corners[2].y, kBoxMargin);
        } else {
          box.widen(copy.x1, copy.y1, kBoxMargin);
          box.widen(copy.x2, copy.y2, kBoxMargin);
        }
        break;
      case ElementKind::Kontakt:
        box.widen(copy.x1, copy.y1, kContactMargin);
        box.widen(copy.x2, copy.y2, kBoxMargin);
        break;
      // An explicit reference point sets the origin in place of the box's centre and does not
      // widen the box. If there are several, the last one counts.
      case ElementKind::Referenz:
        hasReference = true;
        originX = copy.x1;
        originY = copy.y1;
        break;
      case ElementKind::Titelposition:
        copy.ownText.reset();
        // Points at the sheet's element, not at the copy, whose text has just been dropped; the
        // default title is read from it when the definition is filled.
        titleOnSheet = &element;
        break;
      case ElementKind::Wertposition:
        copy.ownText.reset();
        break;
      default:
        box.widen(copy.x1, copy.y1, kBoxMargin);
        break;
    }
    drawing->elements.push_back(std::move(copy));
  }
  // A drawing without a measured point keeps its origin at 0, 0.
  if (!hasReference && box.any) {
    originX = box.left + (box.right - box.left) / 2;
    originY = box.top + (box.bottom - box.top) / 2;
  }
  struct Label {
    bool found = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int8_t alignment = 0;
  };
  Label title;
  Label value;
  // Second pass: shifts the points, then reads the label positions from the shifted elements, so
  // the labels are relative to the origin too. With the origin 200, 230, a centred title marker at
  // 180, 170 moves to -20, -60 and gives the label 0, -75.
  for (GraphElement& element : drawing->elements) {
    for (int point = 0; point < shiftedPointCount(element.kind); ++point) {
      elementPointX(element, point) = ClampToInt32(elementPointX(element, point) - originX);
      elementPointY(element, point) = ClampToInt32(elementPointY(element, point) - originY);
    }
    if (element.kind != ElementKind::Titelposition && element.kind != ElementKind::Wertposition) continue;
    Label& label = element.kind == ElementKind::Titelposition ? title : value;
    const std::int32_t shift = element.text.alignment == 1   ? kCentredLabelShift
                               : element.text.alignment == 2 ? kRightLabelShift
                                                             : 0;
    label =
        Label{true, ClampToInt32(std::int64_t{element.x1} + shift), ClampToInt32(std::int64_t{element.y1} - kLabelRise),
              static_cast<std::int8_t>(element.text.alignment)};
  }

  // 8. Text and page-name blocks, origin offset, pens.
  drawing->textBlock = CollectFieldTexts(editSheet.graphics);
  for (const std::string& page : editing.pageNames) {
    drawing->pageNames.insert(drawing->pageNames.end(), page.begin(), page.end());
    drawing->pageNames.push_back('\0');
  }
  // The origin is kept with the drawing, so the offset can be added again when the symbol is next
  // opened and the drawing appears where it was drawn.
  drawing->field0 = ClampToInt32(originX);
  drawing->field4 = ClampToInt32(originY);
  drawing->pens = std::exchange(editing.pens, nullptr);

  // 9.-10. The definition's fields.
  const auto apply = [&](Symboldefinition& definition) {
    CopyFixedText(std::string(fixedText(editing.name)).c_str(), definition.name);
    if (title.found) {
      definition.titleX = title.x;
      definition.titleY = title.y;
      definition.titleAlignment = title.alignment;
    }
    if (value.found) {
      definition.valueX = value.x;
      definition.valueY = value.y;
      definition.field74 = static_cast<std::uint8_t>(value.alignment);
    }
    definition.libraryGroupId = editing.groupKey;
    definition.changeDate = currentClock().now();
    if (titleOnSheet != nullptr) {
      CopyFixedText(titleOnSheet->ownText != nullptr ? titleOnSheet->ownText.get() : "", definition.defaultTitle);
    }
    definition.flags = editing.releaseFlags;
  };

  Symboldefinition* target = existing;
  if (makeNew) {
    target =
        state.NewSymbol(&state.project->symbols, std::string(fixedText(editing.name)).c_str(), true, 0, 0, nullptr);
    if (target == nullptr) {
      giveListsBack(*drawing, editing, moved);
      return false;
    }
    apply(*target);
    target->drawing = std::move(drawing);
  } else if (origin == 2) {
    // 13. The library row first; the record follows only once it is stored.
    Symboldefinition staged;
    static_cast<SymboldefinitionStored&>(staged) = static_cast<const SymboldefinitionStored&>(*existing);
    // Compared before the definition is overwritten; afterwards the old group would be lost and
    // the tree entry would not be moved.
    const bool groupChanged = existing->libraryGroupId != editing.groupKey;
    apply(staged);
    staged.drawing = std::move(drawing);
    if (!commitLibrarySymbol(*existing, staged, groupChanged)) {
      giveListsBack(*staged.drawing, editing, moved);
      // The edit sheet keeps its new numbers: the alternative texts
      // remapped to them stay with the edit for the next attempt.
      if (!moved.altTexts && staged.drawing->altTexts != nullptr) {
        editing.altTexts = std::exchange(staged.drawing->altTexts, nullptr);
        editing.altTextsChanged = 1;
      }
      return false;
    }
  } else {
    Symboldefinition staged;
    static_cast<SymboldefinitionStored&>(staged) = static_cast<const SymboldefinitionStored&>(*existing);
    apply(staged);
    staged.drawing = std::move(drawing);
    commitSymbol(state, *existing, staged);
  }
  // The record now names the definition that was written, which for a new symbol is the one just
  // created. TakeOverTab reads it afterwards to reroute the connections of the right symbol.
  editing.symbol = target;

  // 12. The project's placed symbols follow.
  if (origin != 2) {
    undo->MarkModified();
    // Only the placed symbol the edit was started from switches to the new definition; the others
    // keep the old one. Its box and label defaults are taken from the new drawing.
    if (asNewSymbol && editing.startedFrom != nullptr) {
      SymbolListendefinition& placed = *editing.startedFrom;
      placed.symbolId = target->objectId;
      UpdatePlacedSymbolBox(state, m_view.textMetrics(), m_view.measureFont(), &placed, target);
      TakeLabelDefaults(placed, *target);
    } else {
      // Without such a switch, the placements of the written definition itself are refreshed.
      RefreshSymbolPlacements(state, m_view.textMetrics(), m_view.measureFont(), target);
    }
  }
  return true;
}

// Returns false only when the row was not saved, and the target is untouched in that case. The
// tree is updated last, from the target, because its nodes keep a pointer to the record and the
// staged one ends with the caller.
bool EditTakeOver::commitLibrarySymbol(Symboldefinition& target, Symboldefinition& staged, bool groupChanged) {
  if (library == nullptr || !library->databaseAvailable()) {
    // Without a bound database the library entry changes in memory only.
    commitSymbol(m_state, target, staged);
    return true;
  }
  std::uint64_t mainId = 0;
  bool refiled = false;
  if (groupChanged) {
    refiled = queryMainId(*library, "Symbole", target.objectId, mainId);
    if (!refiled) library->ShowDatabaseError(0);
  }
  std::uint8_t mask = kSymbolName | kSymbolChanged | kSymbolSummary | kSymbolData;
  // The group is written only when it changed; the other marked parts are saved on every
  // take-over.
  if (groupChanged) mask |= kSymbolGroupId;
  if (!library->SaveSymbolToDatabase(mask, &staged, false, IsFavourite(target.favourite), 0)) return false;
  commitSymbol(m_state, target, staged);
  TreeControl* tree = m_state.BListe;
  if (!groupChanged) {
    refreshNodeNames(tree, &target, target.name);
    return true;
  }
  // Takes out every node of the symbol, including one under the favourites, so both places are
  // filed anew below under the new group.
  removeNodes(tree, &target);
  if (refiled && tree != nullptr) {
    const auto group = static_cast<std::uint64_t>(target.libraryGroupId);
    library->AddLibraryEntry(tree, rootWithId(*tree, mainId), false, target.objectId, &target, target.name, group);
    if (TreeElement* favourites = rootWithId(*tree, kFavouritesKey);
        IsFavourite(target.favourite) && favourites != nullptr) {
      library->AddLibraryEntry(tree, favourites, true, target.objectId, &target, target.name, group);
    }
  }
  return true;
}

// Writes the sheet's elements back in the title block's own coordinates. The installation is the
// edit's own, because its paper width and margins are those the drawing was laid out with.
void EditTakeOver::TakeOverSchriftfeld(Blattdefinition& editSheet, const Anlagendefinition& installation,
                                       Bearbeitungsdefinition& editing) {
  TUndo* undo = m_state.undoHistory.get();
  if (editing.titleBlock == nullptr || undo == nullptr || !undo->IsModified(&editSheet)) return;
  Schriftfelddefinition& block = *editing.titleBlock;
  // A relative block spans 0 to 10000 across the area between the side
  // margins of its own installation and over its height; the division is
  // done last, so a point in the middle of the area gives exactly 5000.
  const bool relative = (static_cast<std::uint32_t>(block.flags) & kRelativeTitleBlock) != 0;
  // With a paper width of 4200 and margins of 200 left and 100 right, the width is 3900. A point
  // at x = 2150 lies 1950 from the margin, and 1950 x 10000 / 3900 gives 5000.
  const std::int64_t width = std::int64_t{installation.paperWidth} - installation.marginLeft - installation.marginRight;
  const std::int64_t height = block.height;
  const auto scaled = [relative](std::int64_t coordinate, std::int64_t span) {
    // Calculated in 64 bits, since a coordinate from 214749 on times 10000 no longer fits into 32.
    // A span of 0 or less is not divided by.
    return relative && span > 0 ? coordinate * kRelativeSpan / span : coordinate;
  };

  // No alternative text lists are passed: only the sheet's texts and its contacts' label
  // references are renumbered. It has to run before the texts are collected in the next step.
  RenumberTextFields(m_state, editSheet, {});
  block.textBlock = CollectFieldTexts(editSheet.graphics);
  std::vector<GraphElement> elements;
  for (const GraphListNode* node = editSheet.graphics; node != nullptr && node->element != nullptr; node = node->next) {
    GraphElement copy = node->element->clone();
    copy.ownText.reset();
    for (int point = 0; point < titleBlockPointCount(copy.kind); ++point) {
      elementPointX(copy, point) =
          ClampToInt32(scaled(std::int64_t{elementPointX(copy, point)} - installation.marginLeft, width));
      elementPointY(copy, point) = ClampToInt32(scaled(elementPointY(copy, point), height));
    }
    elements.push_back(std::move(copy));
  }
  if (!elements.empty()) block.elements = std::move(elements);
  undo->MarkModified();
}

// Returns false only when a library component could not be stored, so that its edit stays open.
bool EditTakeOver::TakeOverBauteil(Blattdefinition& editSheet, Bearbeitungsdefinition& editing) {
  EditorState& state = m_state;
  TUndo* undo = state.undoHistory.get();
  const Bauteildefinition* copy = editing.component;
  if (copy == nullptr || undo == nullptr) return true;
  // An unchanged edit of an existing component has nothing to store. A new one is created even if
  // nothing was drawn or entered.
  if (!undo->IsModified(&editSheet) && editing.origin != 0) return true;

  Bauteildefinition* target = nullptr;
  if (editing.origin == 0) {
    if (state.project == nullptr) return true;
    target = state.NewBauteil(&state.project->components, std::string(fixedText(copy->name)).c_str(), true, true, 0, 0);
  } else if (editing.origin == 1) {
    // The working copy carries the id of the component it was made from, which is how the original
    // is found again.
    target = state.project != nullptr ? findInListById(state.project->components, copy->objectId) : nullptr;
  } else {
    target = library != nullptr ? findInListById(library->components(), copy->objectId) : nullptr;
  }
  if (target == nullptr) return true;
  // Compared while the target still has its old group and manufacturer; either one decides where
  // the library tree files it.
  const bool refile = target->libraryGroupId != copy->libraryGroupId || target->manufacturerId != copy->manufacturerId;
  Bauteildefinition staged;
  static_cast<BauteildefinitionStored&>(staged) = static_cast<const BauteildefinitionStored&>(*copy);
  // The copy's fields are taken over but not its id: a newly created component has its own, and
  // the id must remain the one the project or library knows.
  staged.objectId = target->objectId;
  staged.changeDate = currentClock().now();
  // Names reach the library's statements cut to their 39 characters.
  staged.name[sizeof staged.name - 1] = '\0';
  if (editing.origin != 2) {
    static_cast<BauteildefinitionStored&>(*target) = staged;
    undo->MarkModified();
    // The project tree's entry shows the record's name: it is drawn anew with the new one.
    if (state.PListe != nullptr) {
      if (TreeElement* node = state.PListe->GetZweig(target->objectId, nullptr)) {
        state.PListe->SetDatenName(node, target->name);
      }
    }
    return true;
  }
  return commitLibraryComponent(*target, staged, refile);
}

// The row is saved first and the entry in memory follows only on success. False leaves the entry
// unchanged and the edit open with its working copy.
bool EditTakeOver::commitLibraryComponent(Bauteildefinition& target, Bauteildefinition& staged, bool refile) {
  // Without a bound database the library entry stays as it is: nothing
  // could store it.
  if (library == nullptr) return false;
  if (!library->databaseAvailable()) {
    library->ShowDatabaseError(3);
    return false;
  }
  std::uint64_t mainId = 0;
  bool refiled = false;
  if (refile) {
    refiled = queryMainId(*library, "Bauteile", target.objectId, mainId);
    if (!refiled) library->ShowDatabaseError(0);
  }
  const std::uint8_t mask = kComponentName | kComponentGroupId | kComponentMakerId | kComponentChanged | kComponentData;
  if (!library->SaveComponentToDatabase(mask, &staged, false, IsFavourite(target.favourite), 0)) return false;
  static_cast<BauteildefinitionStored&>(target) = staged;
  TreeControl* tree = m_state.TeilListe;
  // With group and manufacturer unchanged the nodes keep their place and only show the new name;
  // otherwise all of them are removed and filed again below.
  if (!refile) {
    refreshNodeNames(tree, &target, target.name);
    return true;
  }
  removeNodes(tree, &target);
  if (refiled && tree != nullptr) {
    const auto group = static_cast<std::uint64_t>(target.libraryGroupId);
    const auto maker = static_cast<std::uint64_t>(target.manufacturerId);
    library->AddComponentEntry(rootWithId(*tree, mainId), target.name, false, target.objectId, &target, group, maker);
    if (TreeElement* favourites = rootWithId(*tree, kFavouritesKey);
        IsFavourite(target.favourite) && favourites != nullptr) {
      library->AddComponentEntry(favourites, target.name, true, target.objectId, &target, group, maker);
    }
  }
  return true;
}

// Brings the library symbol of a new component into the project. Does nothing if the component
// names no symbol or the project already has a symbol with that id, so taking over several
// components with the same symbol adds it once.
void EditTakeOver::importComponentSymbol(const Bauteildefinition& component) {
  EditorState& state = m_state;
  if (state.project == nullptr || component.symbolId == 0 || library == nullptr) return;
  if (findInListById(state.project->symbols, component.symbolId) != nullptr) return;
  Symboldefinition* source = findInListById(library->symbols(), component.symbolId);
  if (source == nullptr) return;
  // The project's copy carries the drawing: a library entry not shown yet has none loaded.
  if (source->drawing == nullptr) library->LoadSymbolFromDatabase(source, source->objectId);
  if (source->drawing == nullptr) return;
  Symboldefinition* copy = ImportSymbolDefinition(state, &state.project->symbols, source, true);
  if (copy != nullptr && state.PListe != nullptr) {
    state.PListe->Add(state.rootBranch(ProjectBranch::Objektkatalog), copy->name, nullptr, copy->objectId, false);
  }
}

void EditTakeOver::removeWorkingCopy(Bearbeitungsdefinition& editing) {
  Projektdefinition* editingProject = m_state.editingProject.get();
  // The record's pointer is cleared before the copy is deleted, so the record never refers to a
  // freed component.
  Bauteildefinition* copy = std::exchange(editing.component, nullptr);
  if (editingProject != nullptr) DeleteWorkingCopy(m_state, *editingProject, copy);
}

// Returns true only when the edit was taken over and its tab closed. On false the tab stays, and
// the caller must not assume that its index now names another tab.
bool EditTakeOver::TakeOverTab(int tab, bool* projectEdit) {
  EditorState& state = m_state;
  Projektdefinition* editingProject = state.editingProject.get();
  Ansichtsdefinition* view = viewOfTab(state, tab);
  if (view == nullptr || view->editing == nullptr || view->sheet == nullptr || editingProject == nullptr) return false;
  Bearbeitungsdefinition& editing = *view->editing;
  Blattdefinition& sheet = *view->sheet;
  // Fetched now because the tab's view is not to be used once the tab is closed, while the
  // installation is still needed for deletion after that.
  Anlagendefinition* installation = view->installation;
  bool close = true;
  switch (sheet.kind) {
    case SheetKind::SymbolEditing:
      close = TakeOverSymbol(sheet, editing);
      // Pins may have moved: the connections of every placed instance are
      // routed again, also after a cancelled question.
      if (editing.origin != 2 && editing.symbol != nullptr && state.project != nullptr) {
        MarkForReroute(state, nullptr, editing.symbol);
      }
      break;
    case SheetKind::TitleBlockEditing:
      if (installation != nullptr) TakeOverSchriftfeld(sheet, *installation, editing);
      break;
    case SheetKind::ComponentEditing:
      close = TakeOverBauteil(sheet, editing);
      if (close) {
        // The symbol is imported from the working copy's data, so this has to come before the copy
        // is removed.
        if (editing.origin == 0 && editing.component != nullptr) importComponentSymbol(*editing.component);
        removeWorkingCopy(editing);
      }
      break;
    default:
      return false;
  }
  if (!close) return false;
  // Only ever set to true, so the caller initialises it. It reads the record, which hangs on the
  // tab, and so must come before the tab is closed.
  if (projectEdit != nullptr && editing.origin != 2) *projectEdit = true;
  // The tab goes first because its view refers to the sheet and the installation that are deleted
  // next.
  state.CloseSheetTabs(tab);
  if (installation != nullptr) state.DeleteAnlage(editingProject, installation);
  if (state.undoHistory != nullptr) state.undoHistory->UpdateSaveAction();
  return true;
}

void EditTakeOver::Button8Click() {
  if (m_state.Tab == nullptr) return;
  // The result is not needed: a refused take-over simply leaves the tab open. An index outside the
  // tabs is turned away by viewOfTab.
  TakeOverTab(m_state.Tab->SelectedTab());
}

EditTabsTakeOver EditTakeOver::TakeOverEditingTabs() {
  EditTabsTakeOver result;
  TUndo* undo = m_state.undoHistory.get();
  if (m_state.Tab == nullptr || undo == nullptr) return result;
  int answer = IDYES;
  bool asked = false;
  int tab = 0;
  // Each round either moves on to the next tab or removes the current one, so the loop ends. The
  // question comes at the first changed edit tab and its answer holds for all the others.
  while (answer == IDYES && tab < m_state.Tab->TabCount()) {
    const Ansichtsdefinition* view = m_state.Tab->TabView(tab);
    if (view == nullptr || view->editing == nullptr || view->sheet == nullptr || !undo->IsModified(view->sheet)) {
      ++tab;
      continue;
    }
    if (!asked) {
      asked = true;
      answer = currentUiServices().messageBox(
          "Bei mindestens einem Symbol, Schriftfeld oder Bauteil, das gerade bearbeitet wird, gehen alle "
          "Änderungen verloren.\nMöchten Sie die Änderungen vorher noch übernehmen?, ",
          "Achtung, geänderte Daten!", MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer != IDYES) break;
    }
    bool projectEdit = false;
    // An edit that stays open (its question cancelled, its library row
    // refused) keeps the project open too: closing would lose it.
    if (!TakeOverTab(tab, &projectEdit)) {
      // Edits taken over before this one are not undone, and projectEditTakenOver still reports
      // them to the caller.
      result.cancelled = true;
      return result;
    }
    result.projectEditTakenOver = result.projectEditTakenOver || projectEdit;
    // The next tab has moved into this place.
  }
  // The answer No is not a cancellation: the changes are left behind and the caller may go on
  // closing. If no edit was changed, no question was asked and this is false too.
  result.cancelled = answer == IDCANCEL;
  return result;
}

}  // namespace kd
