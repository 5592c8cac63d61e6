/*
 * Edits a vector of lines and converts it to and from one text. Positions out of range do no harm:
 * insert appends instead and remove does nothing.
 */
#include "platform/core/string_list.h"

namespace kd {

void StringList::insert(std::size_t index, std::string line) {
  if (index > m_lines.size()) index = m_lines.size();
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void StringList::remove(std::size_t index) {
  if (index < m_lines.size()) m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

int StringList::indexOf(std::string_view line) const {
  for (std::size_t index = 0; index < m_lines.size(); ++index) {
    if (m_lines[index] == line) return static_cast<int>(index);
  }
  return -1;
}

std::string StringList::text() const {
  std::string out;
  for (const std::string& line : m_lines) {
    out += line;
    // The last line gets a break too, so a list with one empty line differs from an empty list.
    out += "\r\n";
  }
  return out;
}

void StringList::setText(std::string_view text) {
  m_lines.clear();
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != '\0') {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != '\0' && text[pos] != '\r' && text[pos] != '\n') ++pos;
    m_lines.emplace_back(text.substr(start, pos - start));
    // Taking CR and then LF makes CR LF one break, while "\n\n" gives two empty lines.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
}

}  // namespace kd
