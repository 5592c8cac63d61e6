// Result rows and the result set of a connection (see result_set.h).
#include "tabulex/result_set.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace tabulex {

namespace {
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
// Memory an emptied result keeps for the next one.
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
constexpr std::size_t kKeptRows = std::size_t{1} << 20;
}  // namespace

void* ResultArena::allocate(std::size_t bytes, std::size_t alignment) {
  for (;;) {
    if (m_current < m_blocks.size()) {
      std::size_t start = (m_offset + alignment - 1) & ~(alignment - 1);
      if (start + bytes <= m_blocks[m_current].size) {
        m_offset = start + bytes;
        m_used += bytes;
        return m_blocks[m_current].bytes.get() + start;
      }
      if (m_current + 1 < m_blocks.size()) {  // a block kept from an earlier result
        ++m_current;
        m_offset = 0;
        continue;
      }
    }
    // Blocks grow up to 1 MB; a larger request gets a block of its own size. Not zeroed: every byte handed out
    // is written first.
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
    size = std::max(size, bytes);
    m_blocks.push_back({std::unique_ptr<char[]>(new char[size]), size});
    m_current = m_blocks.size() - 1;
    m_offset = 0;
  }
}

void ResultArena::clear() {
  std::size_t held = 0;
  for (const Block& block : m_blocks) held += block.size;
  if (held > kKeptBytes) m_blocks.clear();
  m_current = 0;
  m_offset = 0;
  m_used = 0;
}

ResultRow::ResultRow(ResultArena& arena, std::size_t columnCount) : m_arena(&arena) {
  // The pointers and the lengths behind them in one piece of the arena.
  std::size_t pointerBytes = (columnCount + 1) * sizeof(char*);
  auto* block = static_cast<char*>(arena.allocate(pointerBytes + columnCount * sizeof(uint32_t), alignof(char*)));
  m_texts = reinterpret_cast<char**>(block);
  m_lengths = reinterpret_cast<uint32_t*>(block + pointerBytes);
  std::fill(m_texts, m_texts + columnCount + 1, nullptr);
  std::fill(m_lengths, m_lengths + columnCount, 0u);
}

void ResultRow::setText(std::size_t column, std::string_view bytes) {
  auto* text = static_cast<char*>(m_arena->allocate(bytes.size() + 1, 1));
  if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = '\0';
  m_texts[column] = text;
  m_lengths[column] = static_cast<uint32_t>(bytes.size());
}

void ResultRow::setAbsent(std::size_t column) {
  m_texts[column] = nullptr;
  m_lengths[column] = 0;
}

std::string_view ResultRow::text(std::size_t column) const {
  if (m_texts[column] == nullptr) return {};
  return std::string_view(m_texts[column], m_lengths[column]);
}

void ResultSet::clear() {
  m_columnCount = 0;
  m_names.clear();
  m_namePointers.clear();
  m_rows.clear();
  if (m_rows.capacity() > kKeptRows) m_rows.shrink_to_fit();
  m_sortScratch.clear();
  if (m_sortScratch.capacity() > kKeptRows) m_sortScratch.shrink_to_fit();
  m_arena.clear();
  m_cursor = kNoCursor;
  m_current = nullptr;
}

void ResultSet::setColumns(const std::vector<std::string>& names) {
  m_names = names;
  m_namePointers.clear();
  for (auto& name : m_names) m_namePointers.push_back(name.data());
  m_namePointers.push_back(nullptr);
  m_columnCount = static_cast<int32_t>(m_names.size());
}

ResultRow& ResultSet::appendRow(std::size_t columnCount) {
  return m_rows.emplace_back(m_arena, columnCount);
}

void ResultSet::sortByKey() {
  std::size_t rowCount = m_rows.size();
  if (rowCount < 2) return;
  // The key with its sign bit flipped orders as an unsigned number exactly as the key does as a signed one.
  auto unsignedKey = [](const ResultRow& row) { return static_cast<uint64_t>(row.sortKey) ^ (uint64_t{1} << 63); };
  constexpr int kKeyBytes = 8;
  std::vector<std::array<std::size_t, 256>> counts(kKeyBytes);
  for (const ResultRow& row : m_rows) {
    uint64_t key = unsignedKey(row);
    for (int byte = 0; byte < kKeyBytes; ++byte) ++counts[byte][(key >> (8 * byte)) & 0xFF];
  }
  m_sortScratch.resize(rowCount);
  ResultRow* from = m_rows.data();
  ResultRow* to = m_sortScratch.data();
  bool inScratch = false;
  // From the lowest byte up; each pass keeps the order of equal bytes, so the whole sort is stable.
  for (int byte = 0; byte < kKeyBytes; ++byte) {
    std::array<std::size_t, 256>& slots = counts[byte];
    if (std::find(slots.begin(), slots.end(), rowCount) != slots.end()) continue;  // every key has this byte
    std::size_t next = 0;
    for (std::size_t& slot : slots) next += std::exchange(slot, next);
    for (std::size_t index = 0; index < rowCount; ++index) {
      to[slots[(unsignedKey(from[index]) >> (8 * byte)) & 0xFF]++] = from[index];
    }
    std::swap(from, to);
    inScratch = !inScratch;
  }
  if (inScratch) m_rows.swap(m_sortScratch);
}

char** ResultSet::nextRow() {
  m_current = nullptr;
  if (m_cursor == kNoCursor || m_cursor >= m_rows.size()) return nullptr;
  m_current = &m_rows[m_cursor];
  return m_rows[m_cursor++].texts();
}

}  // namespace tabulex
