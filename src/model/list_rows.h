// The rows and cells of generated list tables (sheet index, object list,
// terminal plan, fuse list, parts list), and the two factories that build
// them: rows found or inserted in natural order of their first cell, cells
// appended to a row.
//
// A row owns its cells and the list generator's row data; a row list is
// owned by whoever holds its head (the list cache). The list generator
// fills the rows; the model only makes and frees them. Plain C++ without Qt.
#pragma once

#include <cstdint>
#include <memory>

#include "model/object_id.h"
#include "model/record_list.h"

namespace kd {

// One cell: an own copy of its text (CR and LF turned into blanks; null for
// an empty cell) and its length without the NUL.
struct ListenZelle {
  std::unique_ptr<char[]> text;
  std::int32_t length = 0;
  ListenZelle* next = nullptr;
};

// What the list generator keeps at a row while it builds a list (a sorted
// text list, a terminal's bridge list). The generator derives from it; the
// row owns it.
class ListRowData {
 public:
  virtual ~ListRowData() = default;
};

// One row of a generated list table.
struct ListenZeile {
  ListenZeile() = default;
  ~ListenZeile() { freeList(cells); }
  ListenZeile(const ListenZeile&) = delete;
  ListenZeile& operator=(const ListenZeile&) = delete;

  ListenZelle* cells = nullptr;
  std::int32_t rowWord = 1;              // 1 when the row is made
  std::uint8_t header = 0;               // 1 for the header rows the generator adds
  std::unique_ptr<ListRowData> sort;     // object list, while it is built
  std::unique_ptr<ListRowData> bridges;  // terminal plan: the row's bridge list
  std::int32_t level = 1;                // terminal plan: the terminal's level 1 to 4
  ObjectId terminalPointId = 0;          // terminal plan
  ListenZeile* next = nullptr;
};

// Finds or inserts a row. With a key and position -1: the first row (the
// header) stays first; the new row goes in front of the first later row
// whose first cell's text is greater than the key in natural order (digit
// runs as numbers, A to Z as a to z, other characters as signed bytes), in
// front of a row whose first cell has no text, or at the end; rows without
// cells are passed over. A row whose text equals the key is returned as it
// is, or, with `duplicate`, gets the new row in front of it. Without a key,
// or with a position, the row is inserted at that 0-based position (at the
// end for -1 or a position past the end). Null for a null head cell.
ListenZeile* InsertListRow(ListenZeile** headCell, const char* key, bool duplicate, int position);

// Appends a cell to the row: behind `last` (the row's last cell, to spare
// the walk) or at the row's end. The text is copied whole (length -1) or
// its first `length` characters, CR and LF turned into blanks; a null or
// empty text gives a cell without text. Null for a null row.
ListenZelle* AddListCell(ListenZeile* row, const char* text, ListenZelle* last, int length);

// The natural order of InsertListRow: negative when `key` sorts before
// `text`, 0 when they are equal, positive after.
int CompareListText(const char* key, const char* text);

}  // namespace kd
