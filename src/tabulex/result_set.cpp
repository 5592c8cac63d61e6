// Result rows and the result set of a connection (see result_set.h).
#include "tabulex/result_set.h"

#include <algorithm>
#include <cstring>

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

ResultRow::ResultRow(ResultArena& arena, std::size_t columnCount)
    : m_arena(&arena),
      m_texts(static_cast<char**>(arena.allocate((columnCount + 1) * sizeof(char*), alignof(char*)))),
      m_lengths(static_cast<uint32_t*>(arena.allocate(columnCount * sizeof(uint32_t) + 1, alignof(uint32_t)))) {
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

ResultRow& ResultSet::appendRow(std::size_t columnCount) { return m_rows.emplace_back(m_arena, columnCount); }

void ResultSet::sortByKey() {
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const ResultRow& first, const ResultRow& second) { return first.sortKey < second.sortKey; });
}

char** ResultSet::nextRow() {
  m_current = nullptr;
  if (m_cursor == kNoCursor || m_cursor >= m_rows.size()) return nullptr;
  m_current = &m_rows[m_cursor];
  return m_rows[m_cursor++].texts();
}

}  // namespace tabulex
