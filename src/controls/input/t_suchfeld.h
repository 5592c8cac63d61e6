// The search panel: a small strip with a search edit, a case toggle, a
// start button that searches on from the current hit, a history of recent
// search texts in a pop-up list and, optionally, a column chooser. The
// panel searches nothing itself: it serves one client (a tree or a table)
// at a time through the search contract, telling it when to search and
// offering the comparison and the not-found feedback the client uses.
//
// The panel owns its children, its column menu and its lists. The history
// list is one window shared by all search panels (a class-wide pop-up
// block), filled with the panel's history each time it opens. Clients bind
// themselves when they get the focus and drop their binding (Forget) before
// they go; controls that name the panel are told when it goes first
// (SearchContractUser). Knows nothing of the program; user-interface thread
// only.
#pragma once

#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "controls/input/popup_list.h"
#include "controls/input/tree_search_contract.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace kd {

// Codes the panel sends to its client.
inline constexpr char kSearchNow = 0;
inline constexpr char kSearchDetached = 1;
inline constexpr char kSearchAttached = 2;
inline constexpr char kSearchDefaultAction = 3;
inline constexpr char kSearchColumnBase = 4;

// Compares a search text with a candidate (both Windows-1252): the number
// of leading characters that agree, with kVergleichFull when both end
// there and kVergleichBegins when only the search text does. Without
// caseSensitive the letters (codes 65..122 and ä ö ü) agree whatever their case.
int compareSearchText(std::string_view search, const char* candidate, bool caseSensitive);

// The column label's text: while wider than maxWidth and longer than 4
// characters, the last 4 characters give way to "..." (one character less
// per step).
QString shortenColumnName(const QString& name, int maxWidth, const std::function<int(const QString&)>& width);

class TSuchfeld : public QFrame, public SearchContract, public PopupListClient {
 public:
  static constexpr int kMaxHistory = 6;
  static constexpr int kLabelWidth = 68;

  explicit TSuchfeld(QWidget* parent = nullptr);
  ~TSuchfeld() override;

  // ---- The search contract.
  void Set_Suche(const void* client, SearchCallback callback) override;
  void Forget(const void* client) override;
  bool GetVon() const override { return m_continue; }
  int Vergleich(const char* text) override;
  void NotFund(int n) override;
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void Focus() override;
  void Set_Spalten_Name(const std::string& name, int n) override;
  void Set_Spalte(int n) override;
  // The window characters may be sent to (the search edit).
  QLineEdit* GetFenster() const { return m_edit; }
  bool hasClient() const override { return static_cast<bool>(m_callback); }
  void typeCharacter(char character) override;

  // ---- Layout and look.
  bool noSpalte() const { return m_noSpalte; }
  void SetFormA(bool noSpalte);
  // Shows name, shortened to the label's width, in the column label.
  void Text_Ausgabe(const QString& name);
  // Down: the search tells upper and lower case apart.
  bool caseSensitive() const;
  void setCaseSensitive(bool on);

  // ---- History and columns.
  const std::vector<std::string>& history() const { return m_history; }
  const std::vector<std::string>& columnNames() const { return m_columns; }
  QString columnLabelText() const;
  // Opens the history list below the panel (false when it cannot be made).
  bool Draw_Liste();
  bool historyListOpen() const;
  static QListWidget* sharedHistoryList();
  // A line picked in the history list.
  void setListIndex(int line) override;
  // The column menu as the column button last built it.
  QMenu* columnMenu() const { return m_menu; }

  // ---- What the parts do (public so that forms and tests can drive them).
  void StartClick();
  void AuswahlClick();
  void SpalteClick();
  void FensterClick(int n);
  // The search text goes to the top of the history and is selected whole.
  void TextExit();

  QToolButton* startButton() const { return m_start; }
  QToolButton* historyButton() const { return m_historyButton; }
  QToolButton* caseButton() const { return m_case; }
  QToolButton* columnButton() const { return m_columnButton; }
  QLabel* columnLabel() const { return m_label; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void createParts();
  void send(char code);
  void rebuildColumnMenu();
  // The edit's key events; true swallows the event.
  bool TastePress(QKeyEvent* event);
  bool TasteUp(QKeyEvent* event);

  QLineEdit* m_edit = nullptr;
  QLabel* m_label = nullptr;
  QToolButton* m_columnButton = nullptr;
  QToolButton* m_historyButton = nullptr;
  QToolButton* m_case = nullptr;
  QToolButton* m_start = nullptr;
  QMenu* m_menu = nullptr;

  const void* m_client = nullptr;
  SearchCallback m_callback;
  bool m_typed = false;
  bool m_continue = false;
  bool m_noSpalte = false;
  std::vector<std::string> m_columns;
  std::vector<std::string> m_history;

  static PopupListBlock s_block;
};

}  // namespace kd
