// Rows and cells of generated list tables: the natural-order insert and the
// cell append.
#include "model/list_rows.h"

#include <cstring>

namespace kd {

namespace {

bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

// Reads a run of decimal digits and moves past it; wraps like the 32-bit
// counter it always was.
std::uint32_t readNumber(const char*& cursor) {
  std::uint32_t value = 0;
  while (isDigit(*cursor)) value = value * 10u + static_cast<std::uint32_t>(*cursor++ - '0');
  return value;
}

signed char folded(char character) {
  if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  return static_cast<signed char>(character);
}

ListenZeile* newRow() {
  return new ListenZeile;
}

}  // namespace

int CompareListText(const char* key, const char* text) {
  const char* k = (key != nullptr) ? key : "";
  const char* t = (text != nullptr) ? text : "";
  for (;;) {
    std::uint32_t keyNumber = 0;
    std::uint32_t textNumber = 0;
    // Digits of the key are read only where the text has a number; a text
    // number against no key number counts as 0, and its digits stay to be
    // compared as characters.
    if (isDigit(*t) && isDigit(*k)) {
      textNumber = readNumber(t);
      keyNumber = readNumber(k);
    }
    if (keyNumber != textNumber) return keyNumber < textNumber ? -1 : 1;
    const signed char keyCharacter = folded(*k);
    const signed char textCharacter = folded(*t);
    if (keyCharacter != textCharacter) return keyCharacter < textCharacter ? -1 : 1;
    if (keyCharacter == 0) return 0;
    ++k;
    ++t;
  }
}

ListenZeile* InsertListRow(ListenZeile** headCell, const char* key, bool duplicate, int position) {
  if (headCell == nullptr) return nullptr;
  ListenZeile** link = headCell;
  if (key != nullptr && position == -1) {
    // The header row is never compared and stays first.
    if (*link != nullptr) link = &(*link)->next;
    for (; *link != nullptr; link = &(*link)->next) {
      const ListenZeile* row = *link;
      if (row->cells == nullptr) continue;
      if (row->cells->text == nullptr) break;
      const int order = CompareListText(key, row->cells->text.get());
      if (order < 0) break;
      if (order == 0) {
        if (!duplicate) return *link;
        break;
      }
    }
  } else {
    for (int index = 0; *link != nullptr && index != position; ++index) link = &(*link)->next;
  }
  ListenZeile* row = newRow();
  row->next = *link;
  *link = row;
  return row;
}

ListenZelle* AddListCell(ListenZeile* row, const char* text, ListenZelle* last, int length) {
  if (row == nullptr) return nullptr;
  auto* cell = new ListenZelle;
  if (text != nullptr && *text != '\0') {
    std::size_t count = std::strlen(text);
    // A length past the text's end would read beyond it: it is cut there.
    if (length >= 0 && static_cast<std::size_t>(length) < count) count = static_cast<std::size_t>(length);
    if (count > 0) {
      cell->text = std::make_unique<char[]>(count + 1);
      for (std::size_t index = 0; index < count; ++index) {
        const char character = text[index];
        cell->text[index] = (character == '\r' || character == '\n') ? ' ' : character;
      }
      cell->text[count] = '\0';
      cell->length = static_cast<std::int32_t>(count);
    }
  }
  if (row->cells == nullptr) {
    row->cells = cell;
    return cell;
  }
  // The given cell spares the walk; should it not be the last, the walk
  // goes on from it so that no cell is cut off.
  ListenZelle* tail = (last != nullptr) ? last : row->cells;
  while (tail->next != nullptr) tail = tail->next;
  tail->next = cell;
  return cell;
}

}  // namespace kd
