// The list cache, the sorted text list and the rebuild decision of the list
// generator; the builders of the five kinds live in list_builders.cpp.
#include "lists/list_generator.h"

#include <cstring>
#include <new>

#include "lists/list_builders.h"
#include "model/editor_state.h"
#include "model/text_field.h"
#include "model/undo_history.h"

namespace kd {

// --- ListenDaten ---

ListenDaten::~ListenDaten() {
  // `rows` is the one raw owner in this record; the buffer and the columns free themselves.
  FreeListRows(&rows);
}

// Goes row by row in a loop and reads `next` before the row is deleted. Setting the head to null
// makes a second call harmless.
bool FreeListRows(ListenZeile** headCell) {
  if (headCell == nullptr) return false;
  ListenZeile* row = *headCell;
  while (row != nullptr) {
    ListenZeile* next = row->next;
    delete row;
    row = next;
  }
  *headCell = nullptr;
  return true;
}

// --- TSort ---

TSort::~TSort() {
  ListenZelle* node = m_head;
  while (node != nullptr) {
    ListenZelle* next = node->next;
    delete node;
    node = next;
  }
  delete[] m_buffer;
}

// Walks from the head past every text that is not greater and links the new node there; the number
// of nodes passed is the result. Inserting "B2" into A1, B2, C3 passes two nodes and returns 2.
int TSort::Insert(const char* text) {
  const char* source = text != nullptr ? text : "";
  const std::size_t length = std::strlen(source);
  auto* node = new (std::nothrow) ListenZelle;
  if (node == nullptr) return 0;
  // Node and text are both allocated before the list is touched, so running out of memory leaves
  // it as it was.
  node->text.reset(new (std::nothrow) char[length + 1]);
  if (!node->text) {
    delete node;
    return 0;
  }
  std::memcpy(node->text.get(), source, length + 1);
  node->length = static_cast<std::int32_t>(length);

  int passed = 0;
  ListenZelle* previous = nullptr;
  for (ListenZelle* walk = m_head; walk != nullptr; walk = walk->next) {
    // Stops at a strictly greater text only. Equal ones are passed, which keeps them in insertion
    // order.
    if (StrCompare(node->text.get(), walk->text.get(), -1) == kStrLess) break;
    previous = walk;
    ++passed;
  }
  if (previous == nullptr) {
    node->next = m_head;
    m_head = node;
  } else {
    node->next = previous->next;
    previous->next = node;
  }
  return passed;
}

// Measures first, then copies, with the same test for skipped nodes in both loops so that the size
// fits. "A", "" and "BC" give 1 + 1 + 2 = 4 characters, a buffer of 5 bytes and the text "A BC".
char* TSort::Join(bool keep, int* total) {
  // A buffer kept by an earlier call ends here, even when this call does not keep its own.
  delete[] m_buffer;
  m_buffer = nullptr;
  int sum = 0;
  for (const ListenZelle* node = m_head; node != nullptr; node = node->next) {
    if (node->text == nullptr || node->length <= 0 || node->text[0] == '\0') continue;
    if (sum > 0) ++sum;
    sum += node->length;
  }
  // Set before the early return, so that an empty list reports 0. If the allocation below fails,
  // the caller gets null together with a length above 0.
  if (total != nullptr) *total = sum;
  if (sum == 0) return nullptr;
  char* buffer = new (std::nothrow) char[static_cast<std::size_t>(sum) + 1];
  if (buffer == nullptr) return nullptr;
  char* out = buffer;
  for (const ListenZelle* node = m_head; node != nullptr; node = node->next) {
    if (node->text == nullptr || node->length <= 0 || node->text[0] == '\0') continue;
    if (out != buffer) *out++ = ' ';
    for (int i = 0; i < node->length && node->text[i] != '\0'; ++i) *out++ = node->text[i];
  }
  *out = '\0';
  if (keep) m_buffer = buffer;
  return buffer;
}

// --- ListCache ---

ListCache::~ListCache() {
  clear(nullptr);
}

// Walks by the address of the link instead of the node, so removing the head needs no case of its
// own. Null removes all nodes. Results handed out for a removed node are invalid afterwards.
void ListCache::clear(const Anlagendefinition* installation) {
  ListCacheNode** link = &m_head;
  while (*link != nullptr) {
    ListCacheNode* node = *link;
    if (installation == nullptr || node->installation == installation) {
      *link = node->next;
      delete node;
    } else {
      link = &node->next;
    }
  }
}

// Touches just the stamp: rows and buffer stay readable until the next BuildList for that node
// replaces them. The stamp decides for the kinds other than the sheet index, which goes by a flag
// of the installation.
void ListCache::outdate(std::uint8_t kind) {
  for (ListCacheNode* node = m_head; node != nullptr; node = node->next) {
    if (node->kind == kind) node->data.changeStamp = -1;
  }
}

// When nothing matches, `link` has reached the empty link at the end, and the new node is hung
// there. Nodes are not moved later, so the address of their data holds until the node is cleared.
// A new node has no buffer and the stamp -1.
ListCacheNode* ListCache::findOrAdd(Anlagendefinition* installation, std::uint8_t kind, std::int32_t keyA,
                                    std::int32_t keyB) {
  ListCacheNode** link = &m_head;
  for (; *link != nullptr; link = &(*link)->next) {
    ListCacheNode* node = *link;
    if (node->installation == installation && node->keyB == keyB && node->keyA == keyA && node->kind == kind)
      return node;
  }
  auto* node = new (std::nothrow) ListCacheNode;
  if (node == nullptr) return nullptr;
  node->installation = installation;
  node->kind = kind;
  node->keyA = keyA;
  node->keyB = keyB;
  *link = node;
  return node;
}

// --- BuildList ---

namespace {

// Makes the cache at the first request. A slot that is empty or holds another type of cache gets a
// new ListCache, and what it held before is destroyed.
ListCache* cacheOf(Projektdefinition& project) {
  auto* cache = dynamic_cast<ListCache*>(project.listCache.get());
  if (cache == nullptr) {
    auto fresh = std::unique_ptr<ListCache>(new (std::nothrow) ListCache);
    if (fresh == nullptr) return nullptr;
    cache = fresh.get();
    project.listCache = std::move(fresh);
  }
  return cache;
}

// Without an undo history the stamp is 0: a list then differs from its initial -1 once, is built,
// and stays until its kind is outdated.
std::int32_t currentStamp(const EditorState& state) {
  return state.undoHistory != nullptr ? static_cast<std::int32_t>(state.undoHistory->GetChangeStamp()) : 0;
}

// Rows and columns go together, because a column's `widestRow` points into the rows. Column count
// and level count are left alone: BuildList has set them for the coming build before it calls
// this.
void dropResult(ListenDaten& data) {
  data.flat.reset();
  FreeListRows(&data.rows);
  data.columns.reset();
  data.flatLength = 0;
  data.rowCount = 0;
}

// Counts the rows and copies every cell into the flat buffer.
void buildFlatBuffer(ListenDaten& data) {
  std::int32_t rowCount = 0;
  std::int64_t total = 0;
  for (const ListenZeile* row = data.rows; row != nullptr; row = row->next) {
    ++rowCount;
    // One byte more per cell for its NUL. The cells "1" and "Plan" take 2 + 5 = 7 bytes, which
    // gives a `flatLength` of 6. The copy below runs to the NUL, so a cell's `length` has to match
    // its text.
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next) total += cell->length + 1;
  }
  // A list without cells keeps a null buffer and a row count of 0.
  if (total == 0) return;
  data.rowCount = rowCount;
  data.flat.reset(new (std::nothrow) char[static_cast<std::size_t>(total)]());
  if (!data.flat) return;
  char* out = data.flat.get();
  for (const ListenZeile* row = data.rows; row != nullptr; row = row->next) {
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next) {
      if (cell->text != nullptr)
        for (const char* in = cell->text.get(); *in != '\0'; ++in) *out++ = *in;
      *out++ = '\0';
    }
  }
  data.flatLength = static_cast<std::int32_t>(total - 1);
}

bool newTerminalPlanForm(const Projektdefinition& project) {
  return project.terminalPlanMode != 0;
}

}  // namespace

// Works in fixed steps: find or add the node, set the column count and decide on a rebuild by
// kind, drop the old result, let the builder fill the rows, then make the flat buffer. The same
// record is returned whether or not it was rebuilt, so rows and buffer read from it earlier may be
// gone after this call.
ListenDaten* BuildList(EditorState& state, Projektdefinition* project, Anlagendefinition* installation,
                       std::uint8_t kind, std::int32_t keyA, std::int32_t keyB, const ListHooks& hooks) {
  if (project == nullptr || installation == nullptr) return nullptr;
  ListCache* cache = cacheOf(*project);
  if (cache == nullptr) return nullptr;
  ListCacheNode* node = cache->findOrAdd(installation, kind, keyA, keyB);
  if (node == nullptr) return nullptr;
  ListenDaten& data = node->data;

  const std::int32_t stamp = currentStamp(state);
  bool rebuild = false;
  Klemmendefinition* strip = nullptr;
  const bool newForm = newTerminalPlanForm(*project);
  switch (kind) {
    case ListenArt::SheetIndex:
      data.columnCount = 2;
      // The sheet index goes by its own flag and not by the change stamp, so ordinary edits do not
      // rebuild it.
      rebuild = !(data.flat != nullptr && (installation->listFlags & 0x01u) == 0);
      break;
    case ListenArt::ObjectList:
      data.columnCount = 2;
      rebuild = stamp != data.changeStamp;
      break;
    case ListenArt::FuseList:
      data.columnCount = 3;
      rebuild = stamp != data.changeStamp;
      break;
    case ListenArt::PartsList:
      // Keys (0, 0) and (2, 0) give five columns; all other pairs give six.
      data.columnCount = (keyB == 0 && (keyA == 0 || keyA == 2)) ? 5 : 6;
      rebuild = stamp != data.changeStamp;
      break;
    case ListenArt::TerminalPlan: {
      data.columnCount = newForm ? 9 : 8;
      // The two keys are the halves of the strip's 64-bit key: 5 and 1 make 1 * 2^32 + 5 =
      // 4294967301. Each passes through an unsigned 32-bit type, since a negative lower half would
      // otherwise fill the upper one with ones.
      if (keyA != 0 || keyB != 0) {
        const std::uint64_t key =
            static_cast<std::uint32_t>(keyA) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(keyB)) << 32);
        strip = EditorState::FindKlemme(installation, key);
      }
      // Without a strip nothing is rebuilt: a new node stays empty, and an older result is
      // returned as it is.
      rebuild = strip != nullptr && stamp != data.changeStamp;
      if (rebuild) data.levelCount = strip->levelCount;
      if (data.levelCount < 1) data.levelCount = 1;
      if (data.levelCount > 4) data.levelCount = 4;
      break;
    }
    default:
      // An unknown kind gets a node with one column and no rows, because `rebuild` stays false.
      data.columnCount = 1;
      break;
  }
  if (!rebuild) return &data;

  if (data.flat != nullptr || data.rows != nullptr) dropResult(data);
  if (kind != ListenArt::SheetIndex) data.changeStamp = stamp;
  ListBuildContext context{state, *project, *installation, hooks};
  switch (kind) {
    case ListenArt::SheetIndex:
      buildSheetIndex(context, data);
      break;
    case ListenArt::ObjectList:
      buildObjectList(context, data);
      break;
    case ListenArt::TerminalPlan:
      buildTerminalPlanFrame(context, data, strip, newForm);
      break;
    case ListenArt::FuseList:
      buildFuseList(context, data);
      break;
    // Just the parts list arrives here; unknown kinds have already returned.
    default:
      buildPartsListFrame(context, data, keyA, keyB);
      break;
  }
  buildFlatBuffer(data);
  return &data;
}

// Uses the same comparison as `findOrAdd` but adds nothing. An outdated result is returned too,
// since the stamp is not looked at.
const ListenDaten* FindCachedList(const Projektdefinition* project, const Anlagendefinition* installation,
                                  std::uint8_t kind, std::int32_t keyA, std::int32_t keyB) {
  if (project == nullptr || installation == nullptr) return nullptr;
  const auto* cache = dynamic_cast<const ListCache*>(project->listCache.get());
  if (cache == nullptr) return nullptr;
  for (const ListCacheNode* node = cache->first(); node != nullptr; node = node->next) {
    if (node->installation == installation && node->keyB == keyB && node->keyA == keyA && node->kind == kind)
      return &node->data;
  }
  return nullptr;
}

}  // namespace kd
