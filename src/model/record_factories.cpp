// The factories of the small records that need nothing of the editor state.
#include "model/record_factories.h"

#include <cstring>

namespace kd {

// Builds small model records and hands each to the slot or list that owns it, returning a raw
// pointer through which the caller can fill in more. The null check on the slot or head cell comes
// before the allocation, so a rejected call leaks nothing. Records mostly go on at the tail, so
// the order of calls becomes the list order; path descriptions are instead inserted by number.
// Option masks and parameter numbers are derived from the list as it stands before the new record
// is linked.
Bezeichnungsdefinition* NewBezeichnung(std::unique_ptr<Bezeichnungsdefinition>* slot) {
  if (slot == nullptr) return nullptr;
  auto label = std::make_unique<Bezeichnungsdefinition>();
  label->shiftMin = -999999;
  label->shiftMax = 999999;
  *slot = std::move(label);
  return slot->get();
}

Klemmfolgedefinition* AddKlemmfolge(Klemmfolgedefinition** headCell, ObjectId terminalPointId, ObjectId sheetId) {
  if (headCell == nullptr) return nullptr;
  auto* entry = new Klemmfolgedefinition;
  entry->terminalPointId = terminalPointId;
  entry->sheetId = sheetId;
  return appendToList(*headCell, entry);
}

Spiegelkontaktdefinition* AddSpiegelkontakt(Spiegelkontaktdefinition** headCell, std::uint8_t kind) {
  if (headCell == nullptr) return nullptr;
  auto* row = new Spiegelkontaktdefinition;
  row->kind = kind;
  // The row keeps the address of the head cell itself, not of the first row, so that cell must
  // stay where it is while the row refers to it.
  row->holder = headCell;
  return appendToList(*headCell, row);
}

Pfadbeschreibungsdefinition* SetPfadbeschreibung(Pfadbeschreibungsdefinition** headCell, const char* text,
                                                 std::int32_t pathNumber) {
  if (headCell == nullptr) return nullptr;
  Pfadbeschreibungsdefinition** link = headCell;
  std::int32_t before = 0;
  // Walking by link address lets one assignment insert at the head, in the middle or at the end.
  // With paths 1, 3, 5 and number 4 it stops at the link to 5. With -1 it runs to the end, so
  // after three entries the new one gets number 3.
  while (*link != nullptr && (pathNumber == -1 || (*link)->pathNumber < pathNumber)) {
    link = &(*link)->next;
    ++before;
  }
  Pfadbeschreibungsdefinition* entry = *link;
  if (entry == nullptr || entry->pathNumber != pathNumber) {
    entry = new Pfadbeschreibungsdefinition;
    entry->next = *link;
    *link = entry;
  }
  if (text != nullptr && *text != '\0') SetTextField(&entry->text, text, &entry->textLength, false);
  entry->pathNumber = (pathNumber == -1) ? before : pathNumber;
  return entry;
}

IdListendefinition* AddIdListEntry(IdListendefinition** headCell, ObjectId id) {
  if (headCell == nullptr) return nullptr;
  auto* node = new IdListendefinition;
  node->id = id;
  return appendToList(*headCell, node);
}

Alternativtextdefinition* AddAltText(Alternativtextdefinition** headCell, std::int32_t index, const char* text,
                                     std::int32_t value) {
  if (headCell == nullptr) return nullptr;
  auto* entry = new Alternativtextdefinition;
  entry->index = index;
  entry->value = value;
  if (text != nullptr && *text != '\0') SetTextField(&entry->text, text);
  return appendToList(*headCell, entry);
}

std::uint32_t NextOptionBit(const Optionsdefinition* options) {
  std::uint32_t used = 0;
  for (; options != nullptr; options = options->next) used |= options->mask;
  if (used == 0) return 1u;
  std::uint32_t lowestClear = 0;
  int highestSet = 0;
  // Masks 1, 2 and 8 give used = 11: the lowest gap is 4, the highest set bit is 3, and the result
  // is 16. Only gaps below the highest used bit are noted, so a full set leaves lowestClear at 0.
  for (int bit = 0; bit < 32 && (used >> bit) != 0; ++bit) {
    if ((used & (1u << bit)) != 0) {
      highestSet = bit;
    } else if (lowestClear == 0) {
      lowestClear = 1u << bit;
    }
  }
  return (highestSet < 31) ? (1u << (highestSet + 1)) : lowestClear;
}

Optionsdefinition* AddOption(Optionsdefinition** headCell, const char* text) {
  if (headCell == nullptr) return nullptr;
  const std::uint32_t mask = NextOptionBit(*headCell);
  // Checked before allocating, so a full list stays unchanged.
  if (mask == 0) return nullptr;
  auto* option = new Optionsdefinition;
  option->mask = mask;
  if (text != nullptr) SetTextField(&option->text, text);
  return appendToList(*headCell, option);
}

Parameterdefinition* AddParameter(Parameterdefinition** headCell, const char* firstText, const char* secondText) {
  if (headCell == nullptr) return nullptr;
  auto* parameter = new Parameterdefinition;
  // Numbers 1, 2, 5 give 6: gaps left by removed parameters are normally not refilled.
  parameter->number = numberAfterHighest(*headCell, &Parameterdefinition::number, 1);
  if (firstText != nullptr) SetTextField(&parameter->firstText, firstText);
  if (secondText != nullptr) SetTextField(&parameter->secondText, secondText);
  return appendToList(*headCell, parameter);
}

Parameterwertdefinition* AddParameterwert(Parameterwertdefinition** headCell, std::int32_t number, const char* text) {
  if (headCell == nullptr) return nullptr;
  auto* value = new Parameterwertdefinition;
  value->number = number;
  if (text != nullptr) SetTextField(&value->value, text);
  return appendToList(*headCell, value);
}

}  // namespace kd
