// Deep copies of symbol and component definitions; see definition_import.h.
#include "model/definition_import.h"

#include <cstring>
#include <functional>

#include "model/editor_state.h"
#include "model/record_list.h"
#include "model/sheet_records.h"

namespace kd {

namespace {

// A byte copy of a text by its length (a text may hold anything up to it).
void copyText(TextField& target, const TextField& source) {
  // The target is emptied before the source is looked at, so the two must be different fields. A
  // source without a buffer leaves the target without one and with length 0, which keeps "no text"
  // distinct from an empty text.
  target.text.reset();
  target.length = 0;
  if (!source.text) return;
  // A negative length counts as 0: a text with length -3 becomes a one-byte buffer holding only
  // the NUL, with length 0.
  const auto size = static_cast<std::size_t>(source.length < 0 ? 0 : source.length);
  target.text = std::make_unique<char[]>(size + 1);
  std::memcpy(target.text.get(), source.text.get(), size);
  target.text[size] = '\0';
  target.length = static_cast<std::int32_t>(size);
}

// Appends copies of every record of `source` to `head` (empty), each made by
// `copyRecord`, keeping the order.
template <class Record, class CopyRecord>
void copyList(Record*& head, const Record* source, CopyRecord copyRecord) {
  // `tail` is the address of the pointer to fill next: first the head cell, then the `next` of the
  // newest copy. The first record needs no special case and the order is kept without walking the
  // list again.
  Record** tail = &head;
  for (; source != nullptr; source = source->next) {
    auto* record = new Record;
    // Only the stored base is assigned here. Texts lie outside it and are left to `copyRecord`, so
    // both lists own separate buffers.
    static_cast<typename Record::Stored&>(*record) = static_cast<const typename Record::Stored&>(*source);
    copyRecord(*record, *source);
    record->next = nullptr;
    *tail = record;
    tail = &record->next;
  }
}

// Whether any element depends on an option: its masks differ from the
// always-visible pair (value mask 0, or-mask all ones).
bool anyElementOptionDependent(const std::vector<GraphElement>& elements) {
  // Collects every bit that deviates from the always-visible pair: value mask 4 with a full
  // or-mask contributes 4, value mask 0 with or-mask 0xFFFFFFFE contributes 1.
  std::uint32_t dependent = 0;
  for (const GraphElement& element : elements) dependent |= element.valueMask | ~element.orMask;
  return dependent != 0;
}

// Forgets hover and selection pins that lie in the element array about to go.
void forgetPinsOf(EditorState& state, const GraphDaten& drawing) {
  if (drawing.elements.empty()) return;
  const GraphElement* first = drawing.elements.data();
  const GraphElement* last = first + drawing.elements.size();
  // A pin may point into an unrelated array, where the built-in `<` gives no dependable order;
  // `std::less` and `std::less_equal` do. The range is half-open, so a pin equal to `last` is
  // outside.
  const auto inside = [&](const void* pin) {
    const auto* element = static_cast<const GraphElement*>(pin);
    return pin != nullptr && std::less_equal<const GraphElement*>()(first, element) &&
           std::less<const GraphElement*>()(element, last);
  };
  if (inside(state.hover.part.pin)) state.hover.part = ObjectPart{};
  if (inside(state.selection.part.pin)) state.selection.part = ObjectPart{};
}

}  // namespace

std::unique_ptr<GraphDaten> CopyGraphDaten(const GraphDaten& source) {
  auto copy = std::make_unique<GraphDaten>();
  static_cast<GraphDatenStored&>(*copy) = static_cast<const GraphDatenStored&>(source);
  copy->elements.reserve(source.elements.size());
  for (const GraphElement& element : source.elements) copy->elements.push_back(element.clone());
  copy->textBlock = source.textBlock;
  copy->pageNames = source.pageNames;
  copyList(copy->pens, source.pens, [](Stiftdefinition&, const Stiftdefinition&) {});
  copyList(copy->altTexts, source.altTexts,
           [](Alternativtextdefinition& to, const Alternativtextdefinition& from) { copyText(to.text, from.text); });
  copyList(copy->parameters, source.parameters, [](Parameterdefinition& to, const Parameterdefinition& from) {
    copyText(to.firstText, from.firstText);
    copyText(to.secondText, from.secondText);
  });
  // With an option list the masks are kept as copied. Without one, a single dependent element
  // makes the loop reset all masks, so each element of the copy shows under every option setting.
  if (source.options != nullptr) {
    copyList(copy->options, source.options,
             [](Optionsdefinition& to, const Optionsdefinition& from) { copyText(to.text, from.text); });
  } else if (anyElementOptionDependent(copy->elements)) {
    for (GraphElement& element : copy->elements) {
      element.valueMask = 0;
      element.orMask = 0xFFFFFFFFu;
    }
  }
  return copy;
}

// Appending does not look for an equal ID, so the list can then hold two entries with it.
// Replacing overwrites the first match in place, so pointers to that entry stay valid but pointers
// into its old drawing do not; without a match it returns null and changes nothing.
Symboldefinition* ImportSymbolDefinition(EditorState& state, Symboldefinition** headCell,
                                         const Symboldefinition* source, bool append) {
  if (headCell == nullptr || source == nullptr) return nullptr;
  Symboldefinition* target = nullptr;
  if (append) {
    target = appendToList(*headCell, new Symboldefinition);
  } else {
    for (Symboldefinition* entry = *headCell; entry != nullptr; entry = entry->next) {
      if (entry->objectId == source->objectId) {
        target = entry;
        break;
      }
    }
    if (target == nullptr) return nullptr;
    // Its own copy would read the drawing it is about to free.
    if (target == source) return target;
    // Must run before the free, because the pin check takes its address range from the live
    // element array.
    if (target->drawing) forgetPinsOf(state, *target->drawing);
    state.FreeGraphDaten(&target->drawing);
  }
  static_cast<SymboldefinitionStored&>(*target) = static_cast<const SymboldefinitionStored&>(*source);
  target->favourite = source->favourite;
  target->drawing = source->drawing ? CopyGraphDaten(*source->drawing) : nullptr;
  return target;
}

// Works like the symbol import, but a component has no drawing to release, so no editor state is
// needed.
Bauteildefinition* ImportComponentDefinition(Bauteildefinition** headCell, const Bauteildefinition* source,
                                             bool append) {
  if (headCell == nullptr || source == nullptr) return nullptr;
  Bauteildefinition* target = nullptr;
  if (append) {
    target = appendToList(*headCell, new Bauteildefinition);
  } else {
    for (Bauteildefinition* entry = *headCell; entry != nullptr; entry = entry->next) {
      if (entry->objectId == source->objectId) {
        target = entry;
        break;
      }
    }
    if (target == nullptr) return nullptr;
  }
  if (target == source) return target;
  static_cast<BauteildefinitionStored&>(*target) = static_cast<const BauteildefinitionStored&>(*source);
  target->favourite = source->favourite;
  return target;
}

// Copies placement only, not the texts. The `fieldNN` numbers differ between the two records: the
// definition's `field60` goes to `field48`, while the placed symbol's `field60` comes from
// `field72`.
void TakeLabelDefaults(SymbolListendefinition& placed, const Symboldefinition& definition) {
  placed.titleX = definition.titleX;
  placed.titleY = definition.titleY;
  placed.field48 = definition.field60;
  placed.titleAlignment = definition.titleAlignment;
  placed.titleUpright = definition.field63;
  placed.valueX = definition.valueX;
  placed.valueY = definition.valueY;
  placed.field60 = definition.field72;
  // The cast keeps the low eight bits as a signed value, so 255 would arrive as -1.
  placed.valueAlignment = static_cast<std::int8_t>(definition.field74);
  placed.valueUpright = definition.field75;
}

}  // namespace kd
