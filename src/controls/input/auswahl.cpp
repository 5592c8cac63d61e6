/*
 * Keeps a singly linked list of entries and paints the current one in a field with a drop-down
 * button. A field reads its list through m_cell, which points either at its own cell or at another
 * field's. The cell counts changes at its head, and a field whose last seen head or count differs
 * answers index queries with -1 until setIndex, a repaint or a new list brings it back in step.
 * drawListe fills the pop-up that all fields share and then claims it; a choice comes back through
 * setListIndex or the Enter key, and both report it through onChange.
 */
#include "controls/input/auswahl.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

constexpr COLORREF kHighlight = RGB(0, 120, 215);

// A default entry reads in braces in the pop-up, so "Rot" becomes "{Rot}"; paintOn draws the same
// braces in the field itself.
QString lineText(const ADaten& entry) {
  QString name = fromCp1252(entry.name);
  return entry.isDefault ? "{" + name + "}" : name;
}

}  // namespace

PopupListBlock TAuswahl::s_block;
std::vector<TAuswahl*> TAuswahl::s_instances;

TAuswahl::TAuswahl(QWidget* parent) : InputControl(parent) {
  s_block.addInstance();
  s_instances.push_back(this);
}

TAuswahl::~TAuswahl() {
  // The order matters: the field leaves the register first so that it is not treated as its own
  // follower, and followers let go of the list before its entries are deleted.
  std::erase(s_instances, this);
  releaseFollowersOf(*this);
  if (s_block.owner == this) s_block.hide();
  if (m_ownList) {
    // removeEntry unlinks through m_cell, so that must be the own cell here.
    m_cell = &m_own;
    while (m_own.head) removeEntry(m_own.head);
  }
  s_block.removeInstance();
}

// ---- List operations ---------------------------------------------------

ADaten* TAuswahl::newEntry(const std::string& name, void* zeiger, bool isDefault) {
  auto* entry = new ADaten;
  entry->name = name;
  entry->zeiger = zeiger;
  entry->isDefault = isDefault;
  return entry;
}

// Marks the change as seen by this field only. Other fields on the same cell still hold the old
// count and notice the change through headChanged.
void TAuswahl::setHead(ADaten* head) {
  m_cell->head = head;
  ++m_cell->headChanges;
  syncHead();
}

// Unlinks and frees the entry. Only the removal of the head raises the change count, and the count
// is not marked as seen here: each caller decides whether its field stays in step.
void TAuswahl::removeEntry(ADaten* entry) {
  if (m_cell->head == entry) {
    m_cell->head = entry->next;
    ++m_cell->headChanges;
  } else {
    for (ADaten* e = m_cell->head; e; e = e->next)
      if (e->next == entry) {
        e->next = entry->next;
        break;
      }
  }
  delete entry;
}

ADaten* TAuswahl::entryAt(int position) const {
  if (position < 0) return nullptr;
  ADaten* e = m_cell->head;
  // Stops at the end of the list, so position 2 in a list of two entries gives null.
  for (int i = 0; e && i < position; ++i) e = e->next;
  return e;
}

ADaten* TAuswahl::addDaten(const std::string& name, void* zeiger, bool isDefault) {
  if (!m_ownList) return nullptr;
  // Makes the next fillLines rebuild the lines of the pop-up.
  m_listChanged = true;
  ADaten* entry = newEntry(name, zeiger, isDefault);
  // The first entry becomes current and is painted. Later ones go to the end, which changes
  // neither the head nor the shown entry, so followers keep their index and no repaint is needed.
  if (!m_cell->head) {
    setHead(entry);
    m_current = entry;
    redraw();
    return entry;
  }
  ADaten* last = m_cell->head;
  while (last->next) last = last->next;
  last->next = entry;
  return entry;
}

ADaten* TAuswahl::insertDaten(int position, const std::string& name, void* zeiger, bool isDefault) {
  if (!m_ownList) return nullptr;
  m_listChanged = true;
  ADaten* entry = newEntry(name, zeiger, isDefault);
  if (position <= 0 || !m_cell->head) {
    // Must be asked before setHead, which marks the head as seen and could make an outdated
    // current entry count again.
    bool hadCurrent = getIndexDaten() != nullptr;
    entry->next = m_cell->head;
    setHead(entry);
    if (!hadCurrent) m_current = entry;
  } else {
    ADaten* before = m_cell->head;
    // Stops at the entry that will precede the new one: for position 2 in A, B, C that is B, so
    // the new entry lands at index 2. A position past the end appends.
    for (int i = 1; before->next && i < position; ++i) before = before->next;
    entry->next = before->next;
    before->next = entry;
  }
  redraw();
  return entry;
}

void TAuswahl::setDaten(int position, const std::string& name, void* zeiger) {
  // After an unseen change at the head, positions are refused as well as the current entry, and
  // nothing is written.
  ADaten* entry = position == -1 ? getIndexDaten() : headChanged() ? nullptr : entryAt(position);
  if (!entry) return;
  m_listChanged = true;
  entry->name = name;
  entry->zeiger = zeiger;
  redraw();
}

void TAuswahl::delListe(int position) {
  if (!m_ownList) return;
  m_listChanged = true;
  if (position < 0) {  // -2: without repainting
    while (m_cell->head) removeEntry(m_cell->head);
    // The removals raised the change count; without this the field would take its own clearing for
    // someone else's.
    syncHead();
    m_current = nullptr;
    if (position == -1) redraw();
    return;
  }
  ADaten* entry = entryAt(position);
  if (!entry) return;
  // Has to be read before the removal, because getIndex looks the current entry up in the list.
  bool wasCurrent = getIndexDaten() == entry;
  // Only a field that was in step beforehand may mark its own removal as seen; otherwise an
  // earlier unseen change would be covered up.
  bool trusted = !headChanged();
  removeEntry(entry);
  if (trusted) syncHead();
  // The choice falls back to the new first entry, or to none if the list is now empty.
  if (wasCurrent) m_current = m_cell->head;
  redraw();
}

void TAuswahl::delDefaults() {
  if (!m_ownList) return;
  m_listChanged = true;
  bool currentWent = false;
  bool trusted = !headChanged();
  for (ADaten* e = m_cell->head; e;) {
    // Taken before removeEntry frees the entry that holds the link.
    ADaten* next = e->next;
    if (e->isDefault) {
      if (e == m_current) currentWent = true;
      removeEntry(e);
    }
    e = next;
  }
  if (trusted) syncHead();
  if (currentWent) {
    m_current = m_cell->head;
    redraw();
  }
}

void TAuswahl::setDefault(int position, bool isDefault) {
  // Without a valid current entry no flag is changed, whatever the position. A foreign list is not
  // refused here.
  if (!getIndexDaten()) return;
  ADaten* entry = entryAt(position);
  if (!entry) return;
  m_listChanged = true;
  entry->isDefault = isDefault;
  if (entry == m_current) redraw();
}

bool TAuswahl::getDefault() const {
  ADaten* entry = getIndexDaten();
  return entry && entry->isDefault;
}

// ---- Index and access --------------------------------------------------

int TAuswahl::getIndex() const {
  if (!m_current || headChanged()) return -1;
  int position = 0;
  // Pointers are compared only: a current entry that left the list is never read.
  for (ADaten* e = m_cell->head; e; e = e->next, ++position)
    if (e == m_current) return position;
  return -1;
}

void TAuswahl::setIndex(int position) {
  // Accepts the list as it now stands, which ends the "none" state after a change at the head. A
  // position outside the list clears the choice. onChange is not called from here.
  syncHead();
  m_current = entryAt(position);
  redraw();
}

ADaten* TAuswahl::getIndexDaten() const {
  // m_current is handed out only after getIndex has found it in the list.
  return getIndex() >= 0 ? m_current : nullptr;
}

const std::string* TAuswahl::getIndexString() const {
  ADaten* entry = getIndexDaten();
  return entry ? &entry->name : nullptr;
}

void* TAuswahl::getIndexZeiger() const {
  ADaten* entry = getIndexDaten();
  return entry ? entry->zeiger : nullptr;
}

const std::string* TAuswahl::getString(int position) const {
  ADaten* entry = headChanged() ? nullptr : entryAt(position);
  return entry ? &entry->name : nullptr;
}

void* TAuswahl::getZeiger(int position) const {
  ADaten* entry = headChanged() ? nullptr : entryAt(position);
  return entry ? entry->zeiger : nullptr;
}

int TAuswahl::getCount() const {
  int count = 0;
  // Counts the list as it is, even after an unseen change at the head, when getString and
  // getZeiger already answer null.
  for (ADaten* e = m_cell->head; e; e = e->next) ++count;
  return count;
}

// Finds the next entry after the current one that starts with the prefix, and wraps round. With
// Abel, Adam, Anna and the prefix "A", Abel current gives 1, Adam gives 2, and Anna gives 0,
// because reaching the current entry discards the candidate found before it. The comparison is
// case-sensitive.
int TAuswahl::findIndex(std::string_view prefix) const {
  if (!getIndexDaten() || prefix.empty()) return -1;
  int first = -1;
  int candidate = -1;
  int position = 0;
  for (ADaten* e = m_cell->head; e; e = e->next, ++position) {
    if (std::string_view(e->name).substr(0, prefix.size()) != prefix) continue;
    if (first < 0)
      first = position;
    else if (e == m_current)
      candidate = -1;
    else if (candidate < 0)
      candidate = position;
  }
  return candidate >= 0 ? candidate : first;
}

// ---- Sharing -----------------------------------------------------------

void TAuswahl::setListe(AListe* cell) {
  // A field showing its own list frees those entries before it turns to the new cell, since
  // nothing would show them afterwards.
  if (m_ownList && m_own.head) {
    AListe* shown = m_cell;
    m_cell = &m_own;
    while (m_own.head) removeEntry(m_own.head);
    m_cell = shown;
  }
  m_cell = cell ? cell : &m_own;
  m_ownList = m_cell == &m_own;
  // The choice starts at the first entry of the new list, or at none if it is empty.
  m_current = m_cell->head;
  syncHead();
  m_pressed = false;
  m_listChanged = true;
  redraw();
}

void TAuswahl::setMaster(TAuswahl* master) {
  if (master && master != this) {
    // Takes the cell the master shows at this moment. If the master is itself a follower, both
    // then read the first owner's list directly.
    setListe(master->getListe());
  } else {
    returnToOwnList();
    master = nullptr;
  }
  m_master = master;
}

void TAuswahl::returnToOwnList() {
  // Must be set before delListe, which does nothing while the field counts as showing a foreign
  // list.
  m_ownList = true;
  m_cell = &m_own;
  delListe(-1);
}

void TAuswahl::releaseFollowersOf(TAuswahl& gone) {
  for (TAuswahl* field : s_instances) {
    // Say B follows A, and C follows B, so C shows A's cell. When B goes, C loses its master but
    // keeps A's list; when A goes, both B and C return to their own.
    if (field->m_cell != &gone.m_own && field->m_master != &gone) continue;
    field->m_master = nullptr;
    if (field->m_cell == &gone.m_own) field->returnToOwnList();
  }
}

// ---- Painting ----------------------------------------------------------

void TAuswahl::paintOn(Canvas& canvas) {
  const int w = width();
  const int h = height();
  canvas.setClipRect(std::nullopt);
  canvas.font().assign(controlFont());
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  // The focus colours give way while the shared pop-up is visible, whichever field opened it.
  const bool highlight = hasInputFocus() && !s_block.isVisible();
  COLORREF textColor = highlight ? kWhite : isEnabled() ? kBlack : clGray;
  canvas.brush().setColor(highlight ? kHighlight : kWhite);
  canvas.fillRect(DeviceRect{0, 0, w, h});
  paintFrame(canvas);

  // A repaint settles an unseen change at the head: the first entry becomes current, and getIndex
  // answers 0 again, or -1 for an empty list.
  if (headChanged()) {
    m_current = m_cell->head;
    syncHead();
  }
  if (m_current) {
    const int y = h / 2 - canvas.textHeight("A") / 2;
    int x = 4;
    if (m_current->isDefault && !highlight) textColor = clGray;
    canvas.font().setColor(textColor);
    canvas.brush().setStyle(BrushStyle::Clear);
    if (m_current->isDefault) {
      canvas.textOut(x, y, "{");
      x += canvas.textWidth("{");
    }
    // The right limit w - 19 is where the button begins, so a long name is not written across it.
    canvas.textRect(DeviceRect{x, y, w - 19, h - y}, x, y, m_current->name);
    if (m_current->isDefault) canvas.textOut(x + canvas.textWidth(m_current->name), y, "}");
  }
  if (w > 16) paintButton(canvas);
}

void TAuswahl::paintFrame(Canvas& canvas) {
  const int w = width();
  const int h = height();
  const COLORREF dark[2] = {kSunkenOuterDark, kSunkenInnerDark};
  const COLORREF light[2] = {kSunkenOuterLight, kSunkenInnerLight};
  for (int k = 0; k < 2; ++k) {
    canvas.pen().setColor(dark[k]);
    canvas.moveTo(k, h - k);
    canvas.lineTo(k, k);
    canvas.lineTo(w - k - 1, k);
    canvas.pen().setColor(light[k]);
    canvas.lineTo(w - k - 1, h - k - 1);
    canvas.lineTo(k - 1, h - k - 1);
  }
}

void TAuswahl::paintButton(Canvas& canvas) {
  const int w = width();
  const int h = height();
  canvas.pen().setColor(clGray);
  canvas.brush().setColor(clBtnFace);
  canvas.rectangle(w - 19, 2, w - 3, h - 2);
  // For a field of 100 x 21 the corners are (84, 8), (94, 8) and (89, 13), a triangle pointing
  // down.
  const DevicePoint arrow[3] = {{w - 16, h / 2 - 2}, {w - 6, h / 2 - 2}, {w - 11, h / 2 + 3}};
  canvas.brush().setColor(isEnabled() ? kBlack : clGray);
  canvas.pen().setColor(kWhite);
  canvas.polygon(arrow);
  const COLORREF raisedFirst[2] = {kSunkenOuterLight, kSunkenInnerLight};
  const COLORREF raisedSecond[2] = {kSunkenOuterDark, kSunkenInnerDark};
  for (int k = 0; k < 2; ++k) {
    // Pressing swaps the light and dark pairs, so the raised edge looks sunken.
    canvas.pen().setColor(m_pressed ? raisedSecond[k] : raisedFirst[k]);
    canvas.moveTo(w + k - 18, h - k - 2);
    canvas.lineTo(w + k - 18, k + 2);
    canvas.lineTo(w - k - 2, k + 2);
    canvas.pen().setColor(m_pressed ? raisedFirst[k] : raisedSecond[k]);
    canvas.lineTo(w - k - 2, h - k - 2);
    canvas.lineTo(w + k - 18, h - k - 2);
  }
}

// ---- The shared drop-down ----------------------------------------------

QListWidget* TAuswahl::sharedList() {
  return s_block.list;
}

bool TAuswahl::listOpen() const {
  return s_block.isVisible() && s_block.owner == this;
}

void TAuswahl::fillLines() {
  QListWidget* list = s_block.list;
  // The lines are reused only for the field's own list. Changes made by the owner of a foreign
  // list do not set m_listChanged here, so a follower refills each time.
  if (s_block.owner == this && !m_listChanged && m_ownList && list->count() == getCount()) return;
  list->clear();
  int position = 0;
  for (ADaten* e = m_cell->head; e; e = e->next) list->insertItem(position++, lineText(*e));
  m_listChanged = false;
}

void TAuswahl::drawListe() {
  QFont font(fromCp1252(controlFont().name()));
  // The font height can be negative, and Qt accepts only pixel sizes above zero.
  font.setPixelSize(std::max(1, std::abs(controlFont().height())));
  font.setWeight(QFont::Normal);
  QListWidget* list = s_block.ensureWindow(font, *this);
  if (!list) return;
  // Must run before the owner is cleared below, because fillLines checks the owner to decide
  // whether the lines can stay.
  fillLines();
  list->setCurrentRow(getIndex());
  QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
  QRect rect =
      popupListGeometry(bottomLeft, height(), width(), list->count(), s_block.lineHeight(), availableScreenArea(*this));
  // Without an owner, a loss of focus while the list is being shown does not make lostFocus hide
  // it again. The field claims the list once it stands.
  s_block.owner = nullptr;
  list->setGeometry(rect);
  list->show();
  list->raise();
  if (getIndex() >= 0) list->scrollToItem(list->item(getIndex()));
  s_block.owner = this;
}

int TAuswahl::highlighted() const {
  return s_block.list ? s_block.list->currentRow() : -1;
}

void TAuswahl::setListIndex(int line) {
  // Set first, so that a handler of onChange already reads the new entry.
  setIndex(line);
  if (onChange) onChange(*this);
}

// ---- Input -------------------------------------------------------------

void TAuswahl::lostFocus() {
  m_pressed = false;
  if (s_block.owner == this) s_block.hide();
  redraw();
}

void TAuswahl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  takeFocus();
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  if (y > 0 && y < height() && x < width()) {
    m_pressed = true;
    // A second press on the field closes the list it opened.
    if (listOpen())
      s_block.hide();
    else
      drawListe();  // Qt holds the mouse for the field until the release.
  } else if (listOpen()) {
    s_block.hide();
  }
  redraw();
}

void TAuswahl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  m_pressed = false;
  redraw();
}

void TAuswahl::wheelEvent(QWheelEvent* event) {
  if (!s_block.list) return;
  QScrollBar* bar = s_block.list->verticalScrollBar();
  // One step per wheel event, whatever the size of the turn; only the scroll position changes, not
  // the choice.
  int step = event->angleDelta().y() < 0 ? 1 : -1;
  bar->setValue(std::max(0, bar->value() + step));
}

void TAuswahl::keyPressEvent(QKeyEvent* event) {
  // Keys held with Alt are the window's (menus, a button's letter), as the
  // system keys they are on the original platform: the entry stays.
  if ((event->modifiers() & Qt::AltModifier) != 0) {
    event->ignore();
    return;
  }
  // The branches below only work out newIndex; the end of the method compares it with oldIndex and
  // applies it.
  int oldIndex = getIndex();
  int newIndex = oldIndex;
  const bool open = listOpen();
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
    bool accepted = false;
    if (open) {
      // Enter takes the highlighted line, while Tab closes the list without taking it and moves
      // on.
      if (key != Qt::Key_Tab) {
        newIndex = highlighted();
        accepted = true;
      }
      // Hidden before the end of the method, where listOpen decides between moving the highlight
      // and setting the entry.
      s_block.hide();
    }
    if (!accepted) nextFieldMove();
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    // In an open list the arrows move from the highlighted line, not from the field's current
    // entry.
    if (open) oldIndex = newIndex = highlighted();
    // With no current entry, Down goes from -1 to 0, while Up reaches -2 and is dropped below.
    if (key == Qt::Key_Down && newIndex < getCount() - 1) ++newIndex;
    if (key == Qt::Key_Up && newIndex != 0) --newIndex;
  } else if (key == Qt::Key_Escape) {
    // An open list closes first; otherwise Escape is the window's and
    // cancels the dialog the field sits in.
    if (!open) {
      event->ignore();
      return;
    }
    s_block.hide();
  } else if (key > 0 && key < 256) {
    // Qt reports letter keys by their capital, so A arrives as 65 with or without Shift and finds
    // names that begin with a capital A.
    const char typed[2] = {static_cast<char>(key), 0};
    int found = findIndex(typed);
    if (found >= 0) newIndex = found;
  }
  if (newIndex == oldIndex || newIndex < 0) {
    redraw();
    return;
  }
  // In an open list only the highlight moves; the entry changes, and onChange is called, when
  // Enter accepts it.
  if (listOpen()) {
    s_block.list->setCurrentRow(newIndex);
  } else {
    setIndex(newIndex);
    if (onChange) onChange(*this);
  }
}

}  // namespace kd
