// What a tree (and any other searchable control) needs of the search panel:
// the panel tells its bound client when to search, offers the comparison of
// a candidate text with the search text and takes the not-found feedback.
// The panel itself searches nothing.
//
// Only the interface lives here; the search panel implements it. The
// client passes itself as the identity of its binding, so that binding the
// same client again changes nothing and a client that goes away can drop a
// binding that is still its own. A control that names a panel (its
// Suchelement) registers as one of its users: whichever of the two goes
// first, the other never calls it again. Also home of the one case folding
// that every search of the control library uses. No Qt; called on the
// user-interface thread.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kd {

// The case folding of every search of the controls (Windows-1252): a code
// from 65 to 122, and ä ö ü (228, 246, 252), is compared with bit 5
// cleared, so letters and these umlauts match either case; everything else,
// ß included, matches only itself (and so "`" matches "@").
constexpr unsigned char foldSearchChar(unsigned char c) {
  if ((c >= 65 && c <= 122) || c == 228 || c == 246 || c == 252) return static_cast<unsigned char>(c & ~0x20u);
  return c;
}
constexpr unsigned char foldSearchChar(char c) {
  return foldSearchChar(static_cast<unsigned char>(c));
}

class SearchContract;

// A control that names a search panel. Owned by its form; the panel holds a
// non-owning pointer to it while it is registered.
class SearchContractUser {
 public:
  // The panel is being destroyed: drop every pointer to it.
  virtual void searchContractGone(SearchContract& panel) = 0;

 protected:
  ~SearchContractUser() = default;
};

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
  SearchContract() = default;
  SearchContract(const SearchContract&) = delete;
  SearchContract& operator=(const SearchContract&) = delete;
  virtual ~SearchContract() { releaseUsers(); }

  // A control names this panel (addUser) or stops naming it (removeUser,
  // also from its destructor); registering twice counts once.
  void addUser(SearchContractUser& user) {
    if (std::find(m_users.begin(), m_users.end(), &user) == m_users.end()) m_users.push_back(&user);
  }
  void removeUser(SearchContractUser& user) { std::erase(m_users, &user); }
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

 protected:
  // Tells every registered control that the panel goes; an implementation
  // calls it first in its destructor, before its parts are torn down.
  void releaseUsers() {
    std::vector<SearchContractUser*> users = std::move(m_users);
    m_users.clear();
    for (SearchContractUser* user : users) user->searchContractGone(*this);
  }

 private:
  std::vector<SearchContractUser*> m_users;
};

// Points `slot` (a control's pointer to the panel it names) at `panel`: the
// old panel drops the binding of `client` and forgets `user`, the new one
// registers `user`. False when `slot` already held `panel`.
inline bool rebindSearchContract(SearchContract*& slot, SearchContract* panel, const void* client,
                                 SearchContractUser& user) {
  if (slot == panel) return false;
  if (slot != nullptr) {
    slot->Forget(client);
    slot->removeUser(user);
  }
  slot = panel;
  if (slot != nullptr) slot->addUser(user);
  return true;
}

}  // namespace kd
