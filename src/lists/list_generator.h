// The list generator: turns an installation into one of five generated lists
// (sheet index, object list, terminal plan, fuse list, parts list), keeps
// each result in the project's list cache and rebuilds it only when the
// model has changed since it was built. Also the sorted text list that
// gathers the locations of an object-list row.
//
// The cache (ListCache) is owned by the project record through its
// `listCache` slot; a ListenDaten handed out stays valid until the cache
// node is freed (EditorState::ClearListCache, or the project's end); callers
// never free it. The rows of the terminal plan and the parts list come from
// their own fillers, handed in through ListHooks. Plain C++ without Qt; the
// text measurement of the terminal plan is a hook. Called by the list
// tables on sheets, the list export and the export plug-in binding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/list_rows.h"
#include "model/project_records.h"

namespace kd {

class EditorState;
struct Klemmendefinition;

// One column of the terminal plan in its new form.
struct ListenSpalte {
  std::uint8_t alignment = 0;              // 0 left, 1 centred, 2 right
  const ListenZeile* widestRow = nullptr;  // columns 1, 3, 6 and 8 only
};

// The result of a generated list: the rows of cells and the same cells as
// one flat buffer of NUL-terminated texts, row after row.
struct ListenDaten {
  ListenDaten() = default;
  ~ListenDaten();
  ListenDaten(const ListenDaten&) = delete;
  ListenDaten& operator=(const ListenDaten&) = delete;

  std::int32_t flatLength = 0;  // buffer size minus 1 (the index of its last NUL)
  std::unique_ptr<char[]> flat;
  ListenZeile* rows = nullptr;
  std::unique_ptr<ListenSpalte[]> columns;  // terminal plan, new form only
  std::int32_t rowCount = 0;                // header rows included
  std::int32_t columnCount = 0;
  std::int32_t changeStamp = -1;  // stamp of the last build; -1 never built
  std::int32_t levelCount = 1;    // terminal strip levels, 1 to 4
};

// A list of texts in ascending StrCompare order (shorter first, then by
// signed bytes); equal texts keep their insertion order. Joins them into one
// blank-separated text. Sits at an object-list row while the list is built.
class TSort : public ListRowData {
 public:
  TSort() = default;
  ~TSort() override;
  TSort(const TSort&) = delete;
  TSort& operator=(const TSort&) = delete;

  // Stores a copy of `text` (null counts as empty) in order; the 0-based
  // position it was placed at (0 and nothing stored when memory runs out).
  int Insert(const char* text);
  // The non-empty texts in order, separated by single blanks, NUL-ended;
  // null when that is empty. With `keep` false the caller takes the buffer
  // (free with delete[]); with true this list keeps owning it until the
  // next join or its end. `total` (may be null) gets the joined length.
  char* Join(bool keep, int* total);

  const ListenZelle* first() const { return m_head; }

 private:
  ListenZelle* m_head = nullptr;
  char* m_buffer = nullptr;
};

// Frees every row with its cells and sets the head to null; false only for
// a null argument.
bool FreeListRows(ListenZeile** headCell);

// What the generator needs beyond the model. Unset hooks are skipped.
struct ListHooks {
  // The width of a text as the main window would draw it; unset when no
  // device context can be had (then no widest rows are found).
  std::function<int(const char* text, int length)> measureText;
  // Adds the data rows of a terminal plan (mode 2: list generation).
  std::function<void(ListenZeile** rows, int mode, Blattdefinition* firstSheet, Klemmendefinition* strip)>
      fillTerminalRows;
  // Adds the data rows of a parts list of variant `variant`.
  std::function<void(ListenZeile** rows, int mode, int variant, Anlagendefinition* installation)> fillPartsRows;
};

// One cached list: the combination it answers and its result.
struct ListCacheNode {
  Anlagendefinition* installation = nullptr;
  std::uint8_t kind = 0;
  std::int32_t keyA = 0;
  std::int32_t keyB = 0;
  ListenDaten data;
  ListCacheNode* next = nullptr;
};

// The project's list cache: nodes in the order of their first request.
class ListCache : public GeneratedListCache {
 public:
  ListCache() = default;
  ~ListCache() override;
  ListCache(const ListCache&) = delete;
  ListCache& operator=(const ListCache&) = delete;

  void clear(const Anlagendefinition* installation) override;
  void outdate(std::uint8_t kind) override;
  // The node of the combination, appended when there is none (null when it
  // cannot be allocated).
  ListCacheNode* findOrAdd(Anlagendefinition* installation, std::uint8_t kind, std::int32_t keyA, std::int32_t keyB);
  const ListCacheNode* first() const { return m_head; }
  ListCacheNode* first() { return m_head; }

 private:
  ListCacheNode* m_head = nullptr;
};

// The list of (installation, kind, keys) from the project's cache, rebuilt
// first when it is out of date. Null for a null project or installation.
ListenDaten* BuildList(EditorState& state, Projektdefinition* project, Anlagendefinition* installation,
                       std::uint8_t kind, std::int32_t keyA, std::int32_t keyB, const ListHooks& hooks = {});

// The cached list of (installation, kind, keys) as it stands, without
// building or rebuilding anything; null when it was never requested. For
// drawing, after the list was built in the renderer's model phase.
const ListenDaten* FindCachedList(const Projektdefinition* project, const Anlagendefinition* installation,
                                  std::uint8_t kind, std::int32_t keyA, std::int32_t keyB);

}  // namespace kd
