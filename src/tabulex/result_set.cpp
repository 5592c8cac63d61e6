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
  m_bytes = 0;
}

void ResultSet::setColumns(const std::vector<std::string>& names) {
  m_names = names;
  m_namePointers.clear();
  for (auto& name : m_names) m_namePointers.push_back(name.data());
  m_namePointers.push_back(nullptr);
  m_columnCount = static_cast<int32_t>(m_names.size());
}

std::size_t ResultRow::byteSize() const {
  std::size_t bytes = sizeof(ResultRow) + m_texts.size() * (sizeof(char*) * 2 + sizeof(uint32_t));
  for (std::size_t column = 0; column < m_texts.size(); ++column) {
    if (m_texts[column] != nullptr) bytes += m_lengths[column] + 1;
  }
  return bytes;
}

void ResultSet::appendRow(std::unique_ptr<ResultRow> row) {
  m_bytes += row->byteSize() + sizeof(void*);
  m_rows.push_back(std::move(row));
}

void ResultSet::sortByKey() {
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const auto& first, const auto& second) { return first->sortKey < second->sortKey; });
}

char** ResultSet::nextRow() {
  if (m_cursor == kNoCursor || m_cursor >= m_rows.size()) return nullptr;
  return m_rows[m_cursor++]->texts();
}

}  // namespace tabulex
