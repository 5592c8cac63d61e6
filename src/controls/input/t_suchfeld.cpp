/*
 * Runs the search strip by turning edit keys, button clicks and column picks into one-character
 * codes for the bound client. Key events reach the panel through an event filter on the edit: the
 * press notes that something was typed, and the release sends the search code. The client then
 * calls back for the comparison and the not-found marking while that code is still being
 * delivered, so the continue flag is valid only during the send. Texts enter the history when the
 * edit is left or the client changes. The history window is shared between panels, and its owner
 * field tells whose history it shows.
 */
#include "controls/input/t_suchfeld.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

constexpr int kPanelHeight = 25;
constexpr int kPartTop = 2;
constexpr int kPartHeight = 20;
constexpr int kFontPoints = 10;
const QColor kGlyphBack(192, 192, 192);

// The small black arrow of the column and history buttons (5 x 18).
QIcon arrowGlyph() {
  QPixmap pixmap(5, 18);
  pixmap.fill(kGlyphBack);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  // Rows of 5, 3 and 1 pixels at heights 8 to 10 form a triangle pointing down.
  for (int row = 0; row < 3; ++row) p.drawLine(row, 8 + row, 4 - row, 8 + row);
  return QIcon(pixmap);
}

// The case toggle: a capital and a small A, cyan when up, yellow and green
// when down, framed with dots while pressed.
QPixmap caseGlyph(const QColor& capital, const QColor& small, bool dotted) {
  QPixmap pixmap(18, 18);
  pixmap.fill(kGlyphBack);
  QPainter p(&pixmap);
  QFont font("Arial");
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(capital);
  p.drawText(QRect(1, 2, 9, 14), Qt::AlignCenter, "A");
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(small);
  p.drawText(QRect(9, 5, 8, 11), Qt::AlignCenter, "a");
  if (dotted) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The 1-pixel pen adds to the rectangle's size, so 17 by 17 frames the whole 18 by 18 pixmap.
    p.drawRect(0, 0, 17, 17);
  }
  return pixmap;
}

// The On pixmaps apply while the toggle is checked, so the icon follows the button state without
// any repaint code here.
QIcon caseIcon() {
  QIcon icon;
  icon.addPixmap(caseGlyph(Qt::cyan, Qt::cyan, false), QIcon::Normal, QIcon::Off);
  icon.addPixmap(caseGlyph(Qt::white, Qt::white, false), QIcon::Disabled, QIcon::Off);
  icon.addPixmap(caseGlyph(Qt::yellow, Qt::green, true), QIcon::Active, QIcon::On);
  icon.addPixmap(caseGlyph(Qt::yellow, Qt::green, false), QIcon::Normal, QIcon::On);
  return icon;
}

// The start button's black binoculars (18 x 18).
QIcon binocularsGlyph() {
  QPixmap pixmap(18, 18);
  pixmap.fill(kGlyphBack);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  p.drawRect(3, 4, 3, 5);
  p.drawRect(11, 4, 3, 5);
  p.drawRect(7, 7, 3, 2);
  p.drawEllipse(1, 8, 6, 6);
  p.drawEllipse(10, 8, 6, 6);
  return QIcon(pixmap);
}

QToolButton* speedButton(QWidget* parent, const QIcon& icon) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setAutoRaise(false);
  // Clicking a button must not take the focus from the edit. Otherwise each click would raise
  // FocusOut there and run TextExit.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// With "ab" as the search text, the candidate "abc" gives 2 with kVergleichBegins, "ab" gives 2
// with kVergleichFull and "ax" gives plain 1. An empty search text begins every candidate, and a
// null candidate gives 0 without a flag.
int compareSearchText(std::string_view search, const char* candidate, bool caseSensitive) {
  if (candidate == nullptr) return 0;
  std::size_t n = 0;
  for (; n < search.size() && candidate[n] != '\0'; ++n) {
    auto a = static_cast<unsigned char>(search[n]);
    auto b = static_cast<unsigned char>(candidate[n]);
    if (!caseSensitive) {
      a = foldSearchChar(a);
      b = foldSearchChar(b);
    }
    if (a != b) return static_cast<int>(n);
  }
  // The count is capped to 30 bits before the flag is merged into the same number.
  unsigned result = static_cast<unsigned>(std::min<std::size_t>(n, 0x3FFFFFFF));
  if (n == search.size()) result |= candidate[n] == '\0' ? kVergleichFull : kVergleichBegins;
  return static_cast<int>(result);
}

// "Bezeichnung" (11 characters) becomes "Bezeich..." (10), then "Bezeic..." (9), because each
// later step removes the dots plus one more letter. The loop ends at 4 characters even if the text
// is still too wide, so a tiny maxWidth cannot make it run forever.
QString shortenColumnName(const QString& name, int maxWidth, const std::function<int(const QString&)>& width) {
  QString text = name;
  while (width(text) > maxWidth && text.size() > 4) text = text.left(text.size() - 4) + "...";
  return text;
}

PopupListBlock TSuchfeld::s_block;

TSuchfeld::TSuchfeld(QWidget* parent) : QFrame(parent) {
  s_block.addInstance();
  s_block.ownerChildren = true;
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  QFont panelFont = font();
  panelFont.setPointSize(kFontPoints);
  // Set before createParts, which derives the label's bold font from the panel's font.
  setFont(panelFont);
  createParts();
  // Needs the children, so it follows createParts.
  SetFormA(false);
}

TSuchfeld::~TSuchfeld() {
  // The controls that name the panel drop it before anything of it goes.
  releaseUsers();
  // The client gets no kSearchDetached here; the binding is simply dropped.
  m_callback = nullptr;
  m_client = nullptr;
  if (s_block.owner == this) s_block.hide();
  // The edit is deleted later, by the base class destructor, so the filter is taken off while the
  // panel is still whole.
  m_edit->removeEventFilter(this);
  // Balances addInstance in the constructor; the block is shared, so the two calls must stay
  // paired.
  s_block.removeInstance();
}

void TSuchfeld::createParts() {
  m_edit = new QLineEdit(this);
  // The selection stays visible when the edit loses the focus.
  QPalette palette = m_edit->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  m_edit->setPalette(palette);
  m_edit->installEventFilter(this);

  m_label = new QLabel(this);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(kFontPoints);
  m_label->setFont(bold);
  m_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  m_columnButton = speedButton(this, arrowGlyph());
  m_historyButton = speedButton(this, arrowGlyph());
  m_case = speedButton(this, caseIcon());
  m_case->setCheckable(true);
  m_start = speedButton(this, binocularsGlyph());
  m_menu = new QMenu(this);

  connect(m_start, &QToolButton::clicked, this, [this] { StartClick(); });
  connect(m_historyButton, &QToolButton::clicked, this, [this] { AuswahlClick(); });
  connect(m_columnButton, &QToolButton::clicked, this, [this] { SpalteClick(); });
}

// ---- Layout -------------------------------------------------------------

void TSuchfeld::SetFormA(bool noSpalte) {
  m_noSpalte = noSpalte;
  m_label->setVisible(!noSpalte);
  m_columnButton->setVisible(!noSpalte);
  // Without the column parts everything to their right moves 80 pixels left: the edit goes from 82
  // to 2, and the panel shrinks from 235 to 155.
  const int shift = noSpalte ? 80 : 0;
  resize(noSpalte ? 155 : 235, kPanelHeight);
  m_label->setGeometry(2, kPartTop, kLabelWidth, kPartHeight);
  m_columnButton->setGeometry(71, kPartTop, 9, kPartHeight);
  m_edit->setGeometry(82 - shift, kPartTop, 90, kPartHeight);
  m_historyButton->setGeometry(174 - shift, kPartTop, 9, kPartHeight);
  m_case->setGeometry(185 - shift, kPartTop, 22, kPartHeight);
  m_start->setGeometry(210 - shift, kPartTop, 22, kPartHeight);
}

bool TSuchfeld::caseSensitive() const {
  return m_case->isChecked();
}

void TSuchfeld::setCaseSensitive(bool on) {
  m_case->setChecked(on);
}

void TSuchfeld::Text_Ausgabe(const QString& name) {
  const QFontMetrics metrics(m_label->font());
  m_label->setText(
      shortenColumnName(name, kLabelWidth, [&](const QString& t) { return metrics.horizontalAdvance(t); }));
}

QString TSuchfeld::columnLabelText() const {
  return m_label->text();
}

// ---- The contract -------------------------------------------------------

void TSuchfeld::send(char code) {
  // A copy: the client may rebind the panel from within its callback.
  SearchCallback callback = m_callback;
  if (callback) callback(code);
}

// Rebinding the same client returns early, keeping the text and the callback already stored. A
// null callback means unbinding, whatever client is passed.
void TSuchfeld::Set_Suche(const void* client, SearchCallback callback) {
  if (!callback) client = nullptr;
  if (client == m_client) return;
  if (!m_edit->text().isEmpty()) {
    // The old client's search text is kept in the history before the edit is emptied for the new
    // one.
    TextExit();
    m_edit->clear();
  }
  SearchCallback old = std::move(m_callback);
  // The binding is cleared before either callback runs, so hasClient is false during both notices
  // and a send from inside them reaches nobody.
  m_callback = nullptr;
  m_client = nullptr;
  if (old) old(kSearchDetached);
  if (callback) callback(kSearchAttached);
  m_client = client;
  m_callback = std::move(callback);
}

void TSuchfeld::Forget(const void* client) {
  // A client that has already been replaced cannot drop its successor's binding. Unlike Set_Suche,
  // this sends no kSearchDetached and leaves the text in place.
  if (client == nullptr || client != m_client) return;
  m_client = nullptr;
  m_callback = nullptr;
}

int TSuchfeld::Vergleich(const char* text) {
  return compareSearchText(toCp1252(m_edit->text()), text, caseSensitive());
}

// Selects from the first character that did not match, so that typing on replaces it: with 5
// characters and n = 2, the last 3 are marked. -1 marks just the last character, 0 the whole text,
// and n equal to the length marks nothing.
void TSuchfeld::NotFund(int n) {
  const int length = static_cast<int>(m_edit->text().size());
  if (length == 0) return;
  if (n == -1) n = length - 1;
  n = std::clamp(n, 0, length);
  m_edit->setSelection(n, length - n);
}

std::string TSuchfeld::GetText() const {
  return toCp1252(m_edit->text());
}

void TSuchfeld::SetText(const std::string& text) {
  m_edit->setText(fromCp1252(text));
}

void TSuchfeld::Focus() {
  m_edit->setFocus(Qt::OtherFocusReason);
}

void TSuchfeld::typeCharacter(char character) {
  // Delivered as a key press, so the edit reacts exactly as to typing.
  const QString text = fromCp1252(std::string_view(&character, 1));
  // The edit takes Backspace by its key, not by its character.
  QKeyEvent press(QEvent::KeyPress, character == '\b' ? Qt::Key_Backspace : 0, Qt::NoModifier, text);
  // Delivery is synchronous, so the event may live on the stack. No release follows, so this call
  // alone does not send kSearchNow.
  QCoreApplication::sendEvent(m_edit, &press);
}

void TSuchfeld::Set_Spalten_Name(const std::string& name, int n) {
  if (n < 0) return;
  // Names may arrive in any order: setting column 3 first makes four entries, with 0 to 2 empty
  // until they are named.
  if (static_cast<std::size_t>(n) >= m_columns.size()) m_columns.resize(static_cast<std::size_t>(n) + 1);
  m_columns[static_cast<std::size_t>(n)] = name;
}

// -1 forgets the columns and the label; any other number without a name leaves the label as it is.
void TSuchfeld::Set_Spalte(int n) {
  if (n == -1) {
    m_columns.clear();
    m_label->clear();
  } else if (n >= 0 && static_cast<std::size_t>(n) < m_columns.size()) {
    Text_Ausgabe(fromCp1252(m_columns[static_cast<std::size_t>(n)]));
  }
}

// ---- The search edit ----------------------------------------------------

bool TSuchfeld::eventFilter(QObject* object, QEvent* event) {
  if (object != m_edit) return QFrame::eventFilter(object, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return TastePress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return TasteUp(static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut: {
      // Only leaving for another control of the window counts: a menu that
      // pops up or another window becoming active leaves the edit in place.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      // The edit drops its selection when it loses the focus; the text is
      // selected again after that, so that it stays marked.
      static_cast<QObject*>(m_edit)->event(event);
      TextExit();
      // The direct call above has already let the edit handle the event, so it must not be
      // delivered a second time.
      return true;
    }
    case QEvent::MouseButtonPress:
      // The edit is a window of its own: a press there closes the history.
      if (s_block.owner == this) s_block.hide();
      return false;
    default:
      return false;
  }
}

bool TSuchfeld::TastePress(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Remembers that the press happened in this edit, so that a release whose press went to another
  // control starts no search. Keys without text, such as the arrows, do not count.
  if ((enter || !event->text().isEmpty()) && m_edit->hasFocus()) m_typed = true;
  // Only a bound client takes Enter; without one the key goes on (to the
  // dialog's default button, for instance).
  if (!enter || !m_callback) return false;
  send(kSearchDefaultAction);
  NotFund(0);
  return true;
}

// Searching on release means the edit already holds the new character. F3 searches even when
// nothing was typed and sets the continue flag, which GetVon reports to the client. Repeats from a
// held key are skipped, so one search follows the final release.
bool TSuchfeld::TasteUp(QKeyEvent* event) {
  if (event->isAutoRepeat()) return false;
  const bool f3 = event->key() == Qt::Key_F3;
  if (!m_typed && !f3) return false;
  m_typed = false;
  m_continue = f3;
  send(kSearchNow);
  m_continue = false;
  return false;
}

void TSuchfeld::TextExit() {
  const std::string text = toCp1252(m_edit->text());
  if (text.empty()) return;
  if (m_history.empty() || m_history.front() != text) {
    auto found = std::find(m_history.begin(), m_history.end(), text);
    // A text used before moves up instead of appearing twice: a, b, c becomes c, a, b when c is
    // used again.
    if (found != m_history.end()) m_history.erase(found);
    // Makes room for the insertion by dropping the oldest entry, so the list never exceeds
    // kMaxHistory.
    if (m_history.size() >= kMaxHistory) m_history.resize(kMaxHistory - 1);
    m_history.insert(m_history.begin(), text);
  }
  NotFund(0);
}

// ---- Buttons, history and column menu -----------------------------------

void TSuchfeld::StartClick() {
  if (s_block.owner == this) s_block.hide();
  // The start button searches on from the current hit, like F3; the flag must be reset after the
  // send, or the next typed search would continue too.
  m_continue = true;
  send(kSearchNow);
  m_continue = false;
}

void TSuchfeld::AuswahlClick() {
  if (historyListOpen())
    s_block.hide();
  else
    Draw_Liste();
}

bool TSuchfeld::Draw_Liste() {
  QListWidget* list = s_block.ensureWindow(font(), *this);
  if (list == nullptr) return false;
  // While the list is refilled and moved it belongs to no panel, so historyListOpen stays false
  // until the owner is set at the end.
  s_block.owner = nullptr;
  list->clear();
  for (const std::string& text : m_history) list->addItem(fromCp1252(text));
  QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
  list->setGeometry(popupListGeometry(bottomLeft, height(), width(), list->count(), s_block.lineHeight(),
                                      availableScreenArea(*this)));
  // No line starts out selected.
  list->setCurrentRow(-1);
  list->show();
  list->raise();
  s_block.owner = this;
  return true;
}

bool TSuchfeld::historyListOpen() const {
  return s_block.isVisible() && s_block.owner == this;
}

QListWidget* TSuchfeld::sharedHistoryList() {
  return s_block.list;
}

void TSuchfeld::setListIndex(int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= m_history.size()) return;
  // Only fills the edit. Setting the text raises no key event, so no search starts from here.
  m_edit->setText(fromCp1252(m_history[static_cast<std::size_t>(line)]));
}

void TSuchfeld::rebuildColumnMenu() {
  m_menu->clear();
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    // Captured by value, so each menu entry keeps its own column number.
    const int n = static_cast<int>(i);
    m_menu->addAction(fromCp1252(m_columns[i]), this, [this, n] { FensterClick(n); });
  }
}

void TSuchfeld::SpalteClick() {
  if (s_block.owner == this) s_block.hide();
  // Rebuilt at each opening, so names set since the last time appear.
  rebuildColumnMenu();
  m_menu->popup(QCursor::pos());
}

void TSuchfeld::FensterClick(int n) {
  // Without a client a pick changes nothing, not even the label.
  if (!m_callback || n < 0) return;
  if (static_cast<std::size_t>(n) < m_columns.size()) Text_Ausgabe(fromCp1252(m_columns[static_cast<std::size_t>(n)]));
  // The column number travels inside the code: column 2 is sent as 6, and the client subtracts
  // kSearchColumnBase to get it back.
  send(static_cast<char>(kSearchColumnBase + n));
}

}  // namespace kd
