// What a tree (and any other searchable control) needs of the search panel:
// the panel tells its bound client when to search, offers the comparison of
// a candidate text with the search text and takes the not-found feedback.
// The panel itself searches nothing.
//
// Only the interface lives here; the search panel implements it. The
// client passes itself as the identity of its binding, so that binding the
// same client again changes nothing and a client that goes away can drop a
// binding that is still its own. No Qt; called on the user-interface thread.
#pragma once

#include <functional>
#include <string>

namespace kd {

// Codes the panel sends to the bound client: 0 search now; others (1
// detached, 2 attached, 3 Enter, 4 column choice) only ask for a repaint.
using SearchCallback = std::function<void(char code)>;

// Bits of a comparison result (Vergleich): a full match, the candidate
// begins with the whole search text, and the count of agreeing characters.
inline constexpr unsigned kVergleichFull = 0x80000000u;
inline constexpr unsigned kVergleichBegins = 0x40000000u;
inline constexpr int kVergleichLengthMask = 0x3FFFFFFF;

class SearchContract {
 public:
  virtual ~SearchContract() = default;
  // Binds `client` with its callback (an empty callback detaches). The old
  // client, if any, receives code 1, the new one code 2; binding the bound
  // client again does nothing.
  virtual void Set_Suche(const void* client, SearchCallback callback) = 0;
  // Drops the binding when it is still that of `client` (a client being
  // destroyed), without calling anyone.
  virtual void Forget(const void* client) = 0;
  // During a code-0 call: true to search on after the current hit, false to
  // search from the first entry.
  virtual bool GetVon() const = 0;
  // Compares the search text with a candidate (Windows-1252, null gives 0):
  // bits 0..29 the number of agreeing leading characters, bit 31 a full
  // match, bit 30 the candidate begins with the whole search text.
  virtual int Vergleich(const char* text) = 0;
  // Not found: marks the search text from character n on.
  virtual void NotFund(int n) = 0;

  // What table clients use besides (a tree needs none of it, so a panel
  // that serves trees only may leave these as they are).
  // The search text (Windows-1252) and its replacement, which sends nothing.
  virtual std::string GetText() const { return {}; }
  virtual void SetText(const std::string& /*text*/) {}
  // Gives the search edit the focus.
  virtual void Focus() {}
  // Names column n for the column chooser; missing names before n are
  // filled with empty ones, n equal to the count appends.
  virtual void Set_Spalten_Name(const std::string& /*name*/, int /*n*/) {}
  // n = -1 clears all names and the chosen column; a known n shows its name.
  virtual void Set_Spalte(int /*n*/) {}
  // Whether a client is bound.
  virtual bool hasClient() const { return false; }
  // A character typed in the client goes on to the search edit as if typed there.
  virtual void typeCharacter(char /*character*/) {}
};

}  // namespace kd
