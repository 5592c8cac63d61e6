// Result rows and the result set of a connection (see result_set.h).
#include "tabulex/result_set.h"

#include <algorithm>
#include <cstring>

namespace tabulex {

ResultRow::ResultRow(std::size_t columnCount)
    : m_storage(columnCount), m_texts(columnCount, nullptr), m_lengths(columnCount, 0) {}

void ResultRow::setText(std::size_t column, std::string_view bytes) {
  m_storage[column] = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(m_storage[column].get(), bytes.data(), bytes.size());
  m_storage[column][bytes.size()] = '\0';
  m_texts[column] = m_storage[column].get();
  m_lengths[column] = static_cast<uint32_t>(bytes.size());
}

void ResultRow::setAbsent(std::size_t column) {
  m_storage[column].reset();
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

void ResultSet::appendRow(std::unique_ptr<ResultRow> row) { m_rows.push_back(std::move(row)); }

void ResultSet::insertSorted(std::unique_ptr<ResultRow> row) {
  // The list is kept ordered by key, so the first greater key is found by binary search.
  auto position = std::upper_bound(m_rows.begin(), m_rows.end(), row->sortKey,
                                   [](int64_t key, const auto& other) { return key < other->sortKey; });
  m_rows.insert(position, std::move(row));
}

char** ResultSet::nextRow() {
  m_current = nullptr;
  if (m_cursor == kNoCursor || m_cursor >= m_rows.size()) return nullptr;
  m_current = m_rows[m_cursor].get();
  return m_rows[m_cursor++]->texts();
}

}  // namespace tabulex
