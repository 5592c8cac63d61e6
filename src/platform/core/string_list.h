// A list of strings with the class library's text semantics: the text getter
// ends every line with CR LF; the setter splits on CR, LF and CR LF (a final
// line break adds no empty line) and stops at a NUL byte. The strings are
// bytes (Windows-1252 in the model); the list does not interpret them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class StringList {
 public:
  StringList() = default;
  explicit StringList(std::string_view text) { setText(text); }

  std::size_t count() const { return m_lines.size(); }
  bool empty() const { return m_lines.empty(); }
  const std::string& operator[](std::size_t index) const { return m_lines[index]; }
  std::string& operator[](std::size_t index) { return m_lines[index]; }

  void add(std::string line) { m_lines.push_back(std::move(line)); }
  void insert(std::size_t index, std::string line);
  void remove(std::size_t index);
  void clear() { m_lines.clear(); }
  // Position of the first line equal to `line`, or -1.
  int indexOf(std::string_view line) const;

  std::string text() const;
  void setText(std::string_view text);

  const std::vector<std::string>& lines() const { return m_lines; }
  auto begin() const { return m_lines.begin(); }
  auto end() const { return m_lines.end(); }

  bool operator==(const StringList&) const = default;

 private:
  std::vector<std::string> m_lines;
};

}  // namespace kd
