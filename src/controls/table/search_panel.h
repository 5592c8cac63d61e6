// What a table asks of the search panel it is bound to (the search
// contract): the panel tells its client when to search through a callback
// taking one code, and offers the comparison and the not-found feedback.
// The panel widget implements it; tests use a scripted fake.
//
// Texts are Windows-1252 bytes. Must not depend on any table.
#pragma once

#include <functional>
#include <string_view>

namespace kd {

class SearchPanel {
 public:
  using Callback = std::function<void(char code)>;
  virtual ~SearchPanel() = default;

  // Binds a client (an empty function detaches); the old client gets code 1,
  // the new one code 2.
  virtual void Set_Suche(Callback callback) = 0;
  virtual bool hasCallback() const = 0;
  // During a code-0 call: true to search on after the current hit.
  virtual bool GetVon() const = 0;
  // Leading characters that agree; bit 31 both agree in full, bit 30 the
  // candidate begins with the search text.
  virtual int Vergleich(std::string_view candidate) const = 0;
  // Selects the search text from character n on (-1: the last character).
  virtual void NotFund(int n) = 0;
  // Names column n of the column menu.
  virtual void Set_Spalten_Name(std::string_view name, int n) = 0;
  // -1 clears every column name; otherwise shows column n in the label.
  virtual void Set_Spalte(int n) = 0;
  // A character typed in the client goes to the panel's edit.
  virtual void typeCharacter(char character) = 0;
};

inline constexpr int kVergleichExact = static_cast<int>(0x80000000u);
inline constexpr int kVergleichBegins = 0x40000000;
inline constexpr int kVergleichLengthMask = 0x3FFFFFFF;

}  // namespace kd
