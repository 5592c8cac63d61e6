// The C library's numbers switched to a decimal comma for the length of a
// scope, as on a German desktop (Qt sets the C locale from the user's
// environment at start). The locale is made from a source of its own in a
// scratch folder, so no installed German locale is needed; `active()` is
// false when the machine cannot make one (no localedef or no charmaps).
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_variable.h"
#include "support/scratch_folder.h"

namespace kd::test {

class CommaNumericLocale {
 public:
  CommaNumericLocale() {
    if (m_folder.path().empty()) return;
    std::ofstream(m_folder / "comma.src") << "LC_NUMERIC\n"
                                             "decimal_point \"<U002C>\"\n"
                                             "thousands_sep \"<U002E>\"\n"
                                             "grouping 3;3\n"
                                             "END LC_NUMERIC\n";
    // -c: the other categories are missing on purpose; localedef warns and writes anyway.
    const std::string command = "localedef -c -i '" + (m_folder / "comma.src").string() + "' -f UTF-8 '" +
                                (m_folder / "comma").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1 || !std::filesystem::exists(m_folder / "comma" / "LC_NUMERIC")) return;
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    m_old = old != nullptr ? old : "C";
    m_locpath.emplace("LOCPATH", m_folder.path().c_str());
    m_active = std::setlocale(LC_NUMERIC, "comma") != nullptr;
  }
  ~CommaNumericLocale() {
    if (m_active) std::setlocale(LC_NUMERIC, m_old.c_str());
  }
  CommaNumericLocale(const CommaNumericLocale&) = delete;
  CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

  bool active() const { return m_active; }

 private:
  ScratchFolder m_folder{"kd-locale"};
  std::string m_old;
  std::optional<ScopedVariable> m_locpath;
  bool m_active = false;
};

}  // namespace kd::test
