// The tree control's nodes, selection, keys, mouse and search. Painting, hit
// testing and the scroll bars are in tree_paint.cpp.
#include "controls/input/t_baum.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <new>

#include "controls/input/drag_manager.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_color.h"

namespace kd {

// Cleared when a button event finds a tree without the focus, this flag makes the following left
// release skip the open/close toggle, so a click that only brings the focus selects the node but
// leaves its branch as it was. A release on the plus/minus box toggles regardless.
bool TBaum::s_focusClick = true;
// Suche takes the next number for its run and searchWalk compares it after each call into the
// panel. A difference means that a newer search began meanwhile, and the older run ends without a
// result.
int TBaum::s_searchGeneration = 0;

namespace {

// Qt reports wheel turns in eighths of a degree, so 120 is one 15-degree step.
constexpr int kWheelNotch = 120;

}  // namespace

TBaum::TBaum(QWidget* parent) : BackImageWidget(CanvasRole::Other, parent) {
  m_hBar = new QScrollBar(Qt::Horizontal, this);
  m_vBar = new QScrollBar(Qt::Vertical, this);
  m_hBar->hide();
  m_vBar->hide();
  m_hBar->setRange(0, 0);
  m_vBar->setRange(0, 0);
  m_hBar->setSingleStep(1);
  m_hBar->setPageStep(10);
  // Line, page and thumb moves all arrive here; the bar already bounds them.
  connect(m_hBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == m_hPos) return;
    m_hPos = value;
    invalidate();
  });
  connect(m_vBar, &QScrollBar::valueChanged, this, [this](int value) {
    // setVPos stores the new position before it moves the bar, so the signal it causes ends here
    // and does not ask for a second repaint.
    if (value == m_vPos) return;
    m_vPos = value;
    invalidate();
  });
  setMouseTracking(true);
  // The tree takes the focus itself on a click, so that it can tell the click
  // that gave it the focus from later ones.
  setFocusPolicy(Qt::NoFocus);
  setBackgroundColor(toQColor(m_color));
  // Every tree takes drops; without OnDragOver it refuses them.
  DragManager::instance().registerTarget(
      *this, DropHandlers{[this](QWidget* source, int x, int y, DragState state, bool& accept) {
                            if (m_onDragOver) m_onDragOver(*this, source, x, y, state, accept);
                          },
                          [this](QWidget* source, int x, int y) {
                            if (m_onDragDrop) m_onDragDrop(*this, source, x, y);
                          }});
}

TBaum::~TBaum() {
  // The drop handlers and the search callback both capture this, so the drag manager and the
  // search panel are dealt with first, while the nodes still exist. The emptied ID index then lets
  // unindexNode return at once for each freed node.
  DragManager::instance().forget(*this);
  setSuchelement(nullptr);
  m_byId.clear();
  freeList(m_root);
  m_root = nullptr;
}

// ---------------------------------------------------------------- nodes

const TBaum::NodeSlot* TBaum::slotOf(const TreeElement* element) const {
  auto it = m_nodes.find(element);
  return it == m_nodes.end() ? nullptr : &it->second;
}

// Yields 0 both for a node that was never painted and for one that is not in this tree.
int TBaum::posX(const TreeElement* element) const {
  const NodeSlot* slot = slotOf(element);
  return slot != nullptr ? slot->posX : 0;
}

int TBaum::posY(const TreeElement* element) const {
  const NodeSlot* slot = slotOf(element);
  return slot != nullptr ? slot->posY : 0;
}

bool TBaum::ownsName(const TreeElement* element) const {
  const NodeSlot* slot = slotOf(element);
  return slot != nullptr && slot->ownName;
}

// Keeps just one of the two name fields in use. A copy stops at kMaxNameCopy bytes, so of 350
// characters the first 300 remain, and strnlen reads no further than that. A borrowed name is only
// a pointer, so the caller's text must stay valid as long as the node shows it.
void TBaum::setName(TreeElement* element, NodeSlot& slot, const char* name, bool copyName) {
  slot.ownName = copyName;
  if (copyName) {
    element->borrowedName = nullptr;
    element->ownName = name != nullptr ? std::string(name, strnlen(name, kMaxNameCopy)) : std::string();
  } else {
    element->ownName.clear();
    element->borrowedName = name;
  }
}

// Goes by the ownership flag, not by the text: a private copy made from null is an empty string
// and still counts as a name, while a null borrowed pointer does not.
bool TBaum::hasName(const TreeElement* element, const NodeSlot& slot) {
  return slot.ownName || element->borrowedName != nullptr;
}

// Puts the node into the table and the ID index but into no sibling list; linking is left to Add.
// Running out of memory gives null and leaves no node behind.
TreeElement* TBaum::newNode(TreeElement* parent, const char* name, const void* data, std::uint64_t id, bool copyName) {
  try {
    auto node = std::make_unique<TreeElement>();
    TreeElement* element = node.get();
    NodeSlot slot;
    slot.node = std::move(node);
    element->open = m_defaultOffen;
    element->data = data;
    element->id = id;
    element->parent = parent;
    setName(element, slot, name, copyName);
    auto placed = m_nodes.emplace(element, std::move(slot)).first;
    try {
      indexNode(element, placed->second);
    } catch (const std::bad_alloc&) {
      // A node in the table but not in the index would be invisible to GetZweig. Erasing the entry
      // also destroys the node, which the slot owns, and the rethrow reaches the outer handler,
      // which returns null.
      m_nodes.erase(placed);
      throw;
    }
    return element;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Appends by walking the whole sibling list, so the cost grows with the number of siblings. A
// parent that is not in this tree is refused with null, and the last-insert pointer changes only
// when a node was really linked.
TreeElement* TBaum::Add(TreeElement* parent, const char* name, const void* data, std::uint64_t id, bool copyName) {
  if (parent != nullptr && !contains(parent)) return nullptr;
  TreeElement* element = newNode(parent, name, data, id, copyName);
  if (element == nullptr) return nullptr;
  TreeElement** head = listHead(parent);
  while (*head != nullptr) head = &(*head)->nextSibling;
  *head = element;
  m_lastInsert = element;
  if (m_updateOn) SetScroller();
  return element;
}

TreeElement* TBaum::Insert(TreeElement* parent, int position, const char* name, const void* data, std::uint64_t id,
                           bool copyName) {
  // Updates are held back so that Add does not compute the scroll bars for the temporary place at
  // the end of the list. The old setting returns even when Add fails, and one SetScroller covers
  // the final position.
  bool update = m_updateOn;
  m_updateOn = false;
  TreeElement* element = Add(parent, name, data, id, copyName);
  if (element != nullptr) {
    unlink(element);
    linkAt(element, listHead(parent), position);
  }
  m_updateOn = update;
  if (m_updateOn && element != nullptr) SetScroller();
  return element;
}

bool TBaum::unlink(TreeElement* element) {
  // Walking the links instead of the nodes treats the head of the list like any other place. The
  // list is found through element->parent, so this must run before the parent is changed. The
  // children stay attached to the node.
  for (TreeElement** link = listHead(element->parent); *link != nullptr; link = &(*link)->nextSibling) {
    if (*link == element) {
      *link = element->nextSibling;
      element->nextSibling = nullptr;
      return true;
    }
  }
  return false;
}

void TBaum::linkAt(TreeElement* element, TreeElement** head, int position) {
  element->nextSibling = nullptr;
  if (*head == nullptr) {
    *head = element;
    return;
  }
  // With siblings A, B, C and position 1, the index reaches 1 at B and the result is A, X, B, C. A
  // negative position never equals the index, so the node ends up last.
  int index = 0;
  TreeElement** link = head;
  while (*link != nullptr) {
    if (index == position) {
      element->nextSibling = *link;
      *link = element;
      return;
    }
    link = &(*link)->nextSibling;
    ++index;
  }
  *link = element;  // past the last entry: appended
}

// Every pointer the tree keeps to the node is cleared before the node goes. Unindexing must come
// before the erase, because the erase destroys both the slot and the node. The links of parent and
// siblings are the caller's business.
void TBaum::freeNode(TreeElement* element) {
  if (m_marked == element) m_marked = nullptr;
  if (m_lastInsert == element) m_lastInsert = nullptr;
  if (m_hoverNode == element) {
    m_hoverNode = nullptr;
    m_hoverValid = false;
  }
  auto it = m_nodes.find(element);
  if (it == m_nodes.end()) return;
  unindexNode(element, it->second);
  m_nodes.erase(it);
}

void TBaum::freeSubtree(TreeElement* element) {
  freeList(element->firstChild);
  element->firstChild = nullptr;
  freeNode(element);
}

void TBaum::freeList(TreeElement* first) {
  while (first != nullptr) {
    // The link has to be read first, since freeSubtree destroys the node that holds it.
    TreeElement* next = first->nextSibling;
    freeSubtree(first);
    first = next;
  }
}

void TBaum::Delete(TreeElement* element) {
  if (element == nullptr) {
    m_byId.clear();  // every node goes: no need to take them out one by one
    freeList(m_root);
    m_root = nullptr;
  } else {
    // Looks up the address without reading through it, so a pointer to a node already freed is
    // turned away here.
    if (!contains(element)) return;
    unlink(element);
    freeSubtree(element);
  }
  if (m_updateOn) SetScroller();
}

void TBaum::Del(TreeElement* element, bool single) {
  if (element == nullptr || !contains(element)) return;
  if (single) {
    unlink(element);
    freeSubtree(element);
    return;
  }
  // Frees the list from `element` on; whatever stood before it stays.
  TreeElement** link = listHead(element->parent);
  while (*link != nullptr && *link != element) link = &(*link)->nextSibling;
  // Cutting the list before the nodes are freed keeps the remaining siblings from pointing at
  // them. With A, B, C, D and element C, the list left is A, B.
  if (*link == element) *link = nullptr;
  freeList(element);
}

// A null newParent keeps the present parent and only changes the place among the siblings. The
// position counts the siblings after the node was taken out: moving A in A, B, C to position 1
// gives B, A, C.
void TBaum::MoveZweig(TreeElement* element, int position, TreeElement* newParent) {
  if (element == nullptr || !contains(element)) return;
  if (newParent != nullptr && !contains(newParent)) return;
  // A node cannot go below itself: unlinked, its subtree would hang nowhere
  // and the roots could be lost. Such a move is refused.
  for (const TreeElement* ancestor = newParent; ancestor != nullptr; ancestor = ancestor->parent)
    if (ancestor == element) return;
  // unlink finds the old list through the parent field, so it must run before the next line
  // replaces that field.
  unlink(element);
  if (newParent != nullptr) element->parent = newParent;
  linkAt(element, listHead(element->parent), position);
  if (m_updateOn) SetScroller();
}

// Searches start, its subtree, then the following siblings with theirs, and returns the first hit
// in pre-order. Only one criterion applies: the name if given, else the data if given, else the
// ID. The recursion goes one call deeper per tree level.
TreeElement* TBaum::SuchZweig(TreeElement* start, std::uint64_t id, const void* data, const char* name) const {
  for (TreeElement* e = start; e != nullptr; e = e->nextSibling) {
    bool hit;
    if (name != nullptr) {
      const NodeSlot* slot = slotOf(e);
      hit = slot != nullptr && hasName(e, *slot) && std::strcmp(e->name(), name) == 0;
    } else if (data != nullptr) {
      hit = e->data == data;
    } else {
      hit = e->id == id;
    }
    if (hit) return e;
    if (TreeElement* found = SuchZweig(e->firstChild, id, data, name)) return found;
  }
  return nullptr;
}

// The slot remembers the ID used for filing, so unindexNode finds the right bucket even if the
// element's own id field was changed directly in between.
void TBaum::indexNode(TreeElement* element, NodeSlot& slot) {
  slot.indexedId = element->id;
  m_byId[element->id].push_back(element);
}

// Fills the gap with the bucket's last entry instead of shifting the rest. The order within a
// bucket therefore means nothing, and GetZweig has to establish the tree order itself.
void TBaum::unindexNode(const TreeElement* element, const NodeSlot& slot) {
  auto bucket = m_byId.find(slot.indexedId);
  if (bucket == m_byId.end()) return;
  std::vector<TreeElement*>& nodes = bucket->second;
  auto at = std::find(nodes.begin(), nodes.end(), element);
  if (at == nodes.end()) return;
  *at = nodes.back();
  nodes.pop_back();
  if (nodes.empty()) m_byId.erase(bucket);
}

// Whether the element lies in `start`, one of its following siblings or
// their subtrees.
bool TBaum::inSearchRange(const TreeElement* element, const TreeElement* start) const {
  // Climbs to the ancestor that stands on the same level as start; if there is none, the element
  // lies outside the range. When start heads its list, everything on that level belongs to the
  // range and the sibling scan is spared.
  const TreeElement* level = element;
  while (level != nullptr && level->parent != start->parent) level = level->parent;
  if (level == nullptr) return false;
  const TreeElement* first = start->parent != nullptr ? start->parent->firstChild : m_root;
  if (first == start) return true;
  for (const TreeElement* sibling = start; sibling != nullptr; sibling = sibling->nextSibling) {
    if (sibling == level) return true;
  }
  return false;
}

// Pre-order: an ancestor before its descendants; otherwise the order of the
// two siblings under their deepest common ancestor decides.
bool TBaum::precedes(const TreeElement* first, const TreeElement* second) {
  std::vector<const TreeElement*> firstPath;
  std::vector<const TreeElement*> secondPath;
  for (const TreeElement* e = first; e != nullptr; e = e->parent) firstPath.push_back(e);
  for (const TreeElement* e = second; e != nullptr; e = e->parent) secondPath.push_back(e);
  // The paths were collected from the node upwards, so reading them backwards starts at the root.
  // For A1 below A and for B, both A and B below R, the paths part at A and B; B follows A in the
  // sibling list, so A1 comes first.
  auto a = firstPath.rbegin();
  auto b = secondPath.rbegin();
  while (a != firstPath.rend() && b != secondPath.rend() && *a == *b) {
    ++a;
    ++b;
  }
  // The first path ran out, so first is an ancestor of second or the same node. For the same node
  // both paths end together and the answer is false.
  if (a == firstPath.rend()) return b != secondPath.rend();
  if (b == secondPath.rend()) return false;
  for (const TreeElement* sibling = *a; sibling != nullptr; sibling = sibling->nextSibling) {
    if (sibling == *b) return true;
  }
  return false;
}

TreeElement* TBaum::GetZweig(std::uint64_t id, TreeElement* start) const {
  // Many nodes sharing one ID, or a start outside this tree: the walk is as
  // quick and certainly right.
  constexpr std::size_t kMostCandidates = 32;
  // The index holds only this tree's nodes, so it cannot answer for a start that belongs
  // elsewhere.
  if (start != nullptr && !contains(start)) return SuchZweig(start, id, nullptr, nullptr);
  TreeElement* from = start != nullptr ? start : m_root;
  if (from == nullptr) return nullptr;
  auto bucket = m_byId.find(id);
  if (bucket == m_byId.end()) return nullptr;
  if (bucket->second.size() > kMostCandidates) return SuchZweig(from, id, nullptr, nullptr);
  TreeElement* found = nullptr;
  for (TreeElement* candidate : bucket->second) {
    // The ID is compared again because a bucket reflects the ID at filing time, not a later direct
    // change of the field.
    if (candidate->id != id || !inSearchRange(candidate, from)) continue;
    if (found == nullptr || precedes(candidate, found)) found = candidate;
  }
  return found;
}

TreeElement* TBaum::GetZweigByData(const void* data) const {
  // SuchZweig falls back to comparing IDs when the data is null. Passing the ID with all bits set
  // keeps a null search from returning the first node whose ID is 0.
  return SuchZweig(m_root, data != nullptr ? 0 : ~std::uint64_t{0}, data, nullptr);
}

TreeElement* TBaum::GetZweigByName(const char* name) const {
  return SuchZweig(m_root, name != nullptr ? 0 : ~std::uint64_t{0}, nullptr, name);
}

void TBaum::SetDatenID(TreeElement* element, std::uint64_t id) {
  if (element == nullptr) return;
  auto it = m_nodes.find(element);
  if (it == m_nodes.end()) {
    element->id = id;
    return;
  }
  unindexNode(element, it->second);
  element->id = id;
  indexNode(element, it->second);
}

// An exact node opens and closes by mouse only through its box, not through its label; the arrow
// keys work on it as on others.
void TBaum::SetGenau(TreeElement* element, bool exact) {
  if (element != nullptr) element->exact = exact;
}

void TBaum::SetIconIndex(TreeElement* element, int iconIndex) {
  if (element != nullptr) element->icon = iconIndex;
}

void TBaum::SetRegion(TreeElement* element, bool region) {
  if (element == nullptr) return;
  element->region = region;
  invalidate();
}

void TBaum::SetDatenName(TreeElement* element, const char* name) {
  auto it = m_nodes.find(element);
  if (it == m_nodes.end()) return;
  if (it->second.ownName) {
    if (name != nullptr) setName(element, it->second, name, true);
  } else {
    element->borrowedName = name;
  }
  invalidate();
}

// Switching updates off around a bulk change saves a scroll-bar computation per node; switching
// them on again makes up for it with one.
void TBaum::SetUpdate(bool update) {
  m_updateOn = update;
  if (m_updateOn) SetScroller();
}

void TBaum::GetElementXY(TreeElement* /*element*/, int* x, int* y) const {
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
}

void TBaum::SetMarkiert(TreeElement* element) {
  bool wasSet = m_marked != nullptr;
  // Climbs to the topmost ancestor, checking the table before each parent is read so that a
  // foreign pointer is not followed. The mark is accepted only if that ancestor is found in the
  // list of roots.
  TreeElement* top = element;
  while (top != nullptr && contains(top) && top->parent != nullptr) top = top->parent;
  bool ours = top != nullptr && contains(top);
  if (ours) {
    ours = false;
    for (TreeElement* r = m_root; r != nullptr; r = r->nextSibling) ours = ours || r == top;
  }
  m_marked = ours ? element : nullptr;
  if (m_marked != nullptr) scrollIntoViewA(m_marked);
  if (wasSet || m_marked != nullptr) invalidate();
}

TreeElement* TBaum::GetBackZweig(TreeElement* element, TreeElement* start) const {
  for (TreeElement* n = start != nullptr ? start : m_root; n != nullptr; n = n->nextSibling) {
    if (n->open && n->firstChild == element && element != nullptr) return n;
    // The row above a sibling is the last row shown below n. If n is open with children A and B,
    // and B is open with child C, the answer is C; if B is closed, it is B.
    if (n->nextSibling == element && element != nullptr) {
      TreeElement* last = n;
      while (last->open && last->firstChild != nullptr) {
        last = last->firstChild;
        while (last->nextSibling != nullptr) last = last->nextSibling;
      }
      return last;
    }
    // Closed branches are skipped, so a node hidden in one is not found and the result is null.
    if (n->open && n->firstChild != nullptr) {
      if (TreeElement* found = GetBackZweig(element, n->firstChild)) return found;
    }
  }
  return nullptr;
}

// The node after `element` in pre-order: with `descend` its first child
// (open or not), else the next sibling of the nearest node on the way up.
TreeElement* TBaum::preorderNext(TreeElement* element, bool descend) {
  if (descend && element->firstChild != nullptr) return element->firstChild;
  for (TreeElement* p = element; p != nullptr; p = p->parent) {
    if (p->nextSibling != nullptr) return p->nextSibling;
  }
  return nullptr;
}

// ---------------------------------------------------------------- properties

void TBaum::SetStatus(bool on) {
  if (m_statusIcons == on) return;
  m_statusIcons = on;
  invalidate();
}

void TBaum::SetIcons(const TreeIcons* icons) {
  m_icons = icons;
  invalidate();
}

void TBaum::setSuchelement(SearchContract* panel) {
  if (!rebindSearchContract(m_search, panel, this, *this)) return;
}

void TBaum::searchContractGone(SearchContract& panel) {
  // Notice from a panel that has since been replaced must not drop the current one.
  if (m_search == &panel) m_search = nullptr;
}

void TBaum::setColor(COLORREF color) {
  if (m_color == color) return;
  m_color = color;
  setBackgroundColor(toQColor(color));
  invalidate();
}

void TBaum::setTreeFont(const Font& font) {
  if (m_font == font) return;
  m_font.assign(font);
  invalidate();
}

// ---------------------------------------------------------------- events

bool TBaum::event(QEvent* event) {
  // Tab reaches the tree as a plain key (and does nothing) instead of
  // moving the focus on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return BackImageWidget::event(event);
}

void TBaum::focusInEvent(QFocusEvent* event) {
  m_hasFocus = true;
  if (m_search != nullptr) m_search->Set_Suche(this, [this](char code) { Suche(code); });
  invalidate();
  BackImageWidget::focusInEvent(event);
}

void TBaum::focusOutEvent(QFocusEvent* event) {
  m_hasFocus = false;
  invalidate();
  BackImageWidget::focusOutEvent(event);
}

void TBaum::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  // The hit is kept so that evButton need not search again. It rests on the painted positions, so
  // scrolling by wheel and freeing the node both mark it invalid.
  m_hoverNode = FindZweig(m_root, at.x(), at.y());
  m_hoverValid = true;
  if (m_dragPending && (event->buttons() & Qt::LeftButton) && DragManager::passedThreshold(m_dragStart, at)) {
    // Cleared before the drag starts, so that further mouse moves cannot start a second one.
    m_dragPending = false;
    startTreeDrag(event->globalPosition().toPoint());
  }
}

void TBaum::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) evButton(Button::LeftDown, event->position().toPoint());
  if (event->button() == Qt::RightButton) evButton(Button::RightDown, event->position().toPoint());
}

void TBaum::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragPending = false;
    evButton(Button::LeftUp, event->position().toPoint());
  }
  if (event->button() == Qt::RightButton) evButton(Button::RightUp, event->position().toPoint());
}

void TBaum::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second press of a double-click here instead of to mousePressEvent, so the left
  // button fires no second OnSelect. The release that follows still arrives as an ordinary LeftUp.
  if (event->button() == Qt::LeftButton) evDoppelK(event->position().toPoint());
  // The right button's second press is a press like the first.
  if (event->button() == Qt::RightButton) evButton(Button::RightDown, event->position().toPoint());
}

void TBaum::evButton(Button button, QPoint at) {
  if (!m_hasFocus) {
    setFocus(Qt::MouseFocusReason);
    s_focusClick = false;
  }
  if (button == Button::RightUp) {
    if (m_popupMenu != nullptr) {
      // Set before aboutToShow is emitted, since handlers that decide on the entries may need to
      // know which tree the menu is for.
      m_popupMenu->setProperty(kPopupComponent, QVariant::fromValue<QObject*>(this));
      // The menu's owner decides in aboutToShow which entries the marked node offers, and a branch node offers
      // none. Qt would open such a menu all the same, as an invisible popup that takes every click until Escape
      // and is never shown again afterwards; so the entries are decided first and an empty menu stays shut.
      // Deciding them twice (popup asks again) costs nothing.
      emit m_popupMenu->aboutToShow();
      const QList<QAction*> entries = m_popupMenu->actions();
      if (std::any_of(entries.begin(), entries.end(),
                      [](const QAction* entry) { return entry->isVisible() && !entry->isSeparator(); })) {
        m_popupMenu->popup(QCursor::pos());
      }
    }
    return;
  }
  if (!m_hoverValid) m_hoverNode = FindZweig(m_root, at.x(), at.y());
  if (button == Button::LeftDown && m_dragDrop) {
    m_dragPending = true;
    m_dragStart = at;
  }
  TreeElement* node = m_hoverNode;
  if (node == nullptr) return;
  if (button == Button::LeftUp) {
    int boxWidth = m_icons != nullptr && m_statusIcons ? m_icons->width : 10;
    // Everything left of the box's right edge counts as the box. With posX 30 and no status icons,
    // an x of 39 is on the box and 40 is on the label.
    bool onBox = at.x() < posX(node) + boxWidth;
    if (onBox) s_focusClick = true;
    if (s_focusClick && node->firstChild != nullptr && (!node->exact || onBox)) {
      node->open = !node->open;
      SetScroller();
      // Only opening is reported, not closing, and the handler already sees the branch open. The
      // node is not touched after the call, so a handler that deletes it does no harm here.
      if (node->open && m_onOeffnen) m_onOeffnen(*this, node);
    }
    s_focusClick = true;
    return;
  }
  // Marked before the event, so the handler can read the new selection through GetMarkiert.
  m_marked = node;
  m_selectingByRightButton = button == Button::RightDown;
  if (m_onSelect) m_onSelect(*this, node);
  m_selectingByRightButton = false;
  invalidate();
}

void TBaum::evDoppelK(QPoint at) {
  if (!m_onDoppel || m_marked == nullptr) return;
  // On a node with children the box zone is left to the click handling: with posX 30, a
  // double-click at x 40 is ignored and one at 41 fires. The node acted on is the marked one,
  // which the first press selected.
  if (m_marked->firstChild != nullptr && at.x() <= posX(m_marked) + 10) return;
  m_onDoppel(*this, m_marked);
}

// The tree itself is the drag's source: targets read what is dragged from
// its marked node. The drag shows the platform's drag cursors; the tree's
// cursor number stays with the tree for its owner.
void TBaum::startTreeDrag(QPoint screen) {
  DragManager::instance().beginDrag(*this, screen);
}

void TBaum::wheelEvent(QWheelEvent* event) {
  // Scrolling moves the rows under a resting cursor, so the remembered hit no longer holds.
  m_hoverValid = false;
  event->accept();
  if (m_vMax == 0) return;
  int delta = event->angleDelta().y();
  int vPos = m_vPos;
  // One notch moves one text row, held within the range: at position 95 with a maximum of 100 and
  // rows of 13, the result is 100, not 108.
  if (delta == -kWheelNotch) vPos = std::min(m_vMax, m_vPos + m_textRowHeight);
  if (delta == kWheelNotch) vPos = std::max(0, m_vPos - m_textRowHeight);
  if (vPos != m_vPos) setVPos(vPos);
}

// One key on the selection; true when the selection moved.
bool TBaum::stepKey(int key, bool& openChanged) {
  // The caller guarantees a marked node. Handlers called below may delete it, so it is not used
  // again after any of them.
  TreeElement* m = m_marked;
  TreeElement* next = nullptr;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_onDoppel) m_onDoppel(*this, m);
      break;
    case Qt::Key_Left:
      if (m->open && m->firstChild != nullptr) {
        m->open = false;
        openChanged = true;
      }
      break;
    case Qt::Key_Right:
      if (!m->open && m->firstChild != nullptr) {
        m->open = true;
        openChanged = true;
        if (m_onOeffnen) m_onOeffnen(*this, m);
      }
      break;
    case Qt::Key_Up:
      next = GetBackZweig(m, nullptr);
      break;
    case Qt::Key_Down:
      // A closed node's children are not shown, so Down passes over them to the next sibling or to
      // that of an ancestor.
      next = m->open ? preorderNext(m, true) : preorderNext(m, false);
      break;
    case Qt::Key_Delete:
      if (m_onLoeschen) m_onLoeschen(*this, m);
      break;
    default:
      break;
  }
  if (next == nullptr || !contains(next)) return false;
  m_marked = next;
  return true;
}

void TBaum::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (m_marked == nullptr) return;
  bool openChanged = false;
  bool moved = stepKey(event->key(), openChanged);
  if (!moved && !openChanged) return;
  if (openChanged) SetScroller();
  if (moved && m_marked != nullptr) {
    scrollIntoViewA(m_marked);
    invalidate();
  }
}

void TBaum::setVPos(int vPos) {
  vPos = std::clamp(vPos, 0, std::max(0, m_vMax));
  if (vPos == m_vPos) return;
  // Must be stored before the bar is moved; otherwise the bar's signal would see a change and
  // repaint as well.
  m_vPos = vPos;
  m_vBar->setValue(vPos);
  invalidate();
}

// The row position is relative to the visible area, so the missing distance is added to the
// current scroll position. A row at -10 scrolls back by 13 and lands at 3; a row of 13 at 95 in a
// client height of 100 scrolls on by 8 and ends flush with the edge.
void TBaum::scrollIntoViewA(const TreeElement* element) {
  int y = posY(element);
  int vPos = m_vPos;
  if (y < 3) {
    vPos += y - 3;
  } else if (clientHeight() < y + m_textRowHeight) {
    vPos += y + m_textRowHeight - clientHeight();
  }
  setVPos(vPos);
}

// Unlike scrollIntoViewA, this leaves one spare row beside the target and reserves the bar size
// whether or not a bar shows. With height 200, bar 20 and rows of 13, a row at 170 needs 216, so
// the view scrolls on by 16.
void TBaum::scrollIntoViewB(const TreeElement* element) {
  int y = posY(element);
  int h = m_textRowHeight;
  int vPos = m_vPos;
  if (y + 2 * h + m_barSize > height()) {
    vPos += y + 2 * h + m_barSize - height();
  } else if (y - h < 0) {
    vPos += y - h;
  }
  setVPos(vPos);
}

// ---------------------------------------------------------------- search

// Walks pre-order, closed branches included, from `from` up to (without)
// `until` (null: the end of the tree). Returns an exact match.
TreeElement* TBaum::searchWalk(TreeElement* from, TreeElement* until, int generation, TreeElement*& candidate,
                               int& longest, bool& stale) {
  for (TreeElement* e = from; e != nullptr && e != until; e = preorderNext(e, true)) {
    const NodeSlot* slot = slotOf(e);
    auto v = static_cast<std::uint32_t>(m_search->Vergleich(hasName(e, *slot) ? e->name() : nullptr));
    // The comparison runs the panel's code, which may start another search or remove nodes. This
    // check must come before e is used again, because the loop step reads its links.
    if (generation != s_searchGeneration || !contains(e)) {
      stale = true;
      return nullptr;
    }
    if (v == 0) continue;
    // The top bit reports an exact match and ends the walk. The next bit marks a lesser match, of
    // which the first is kept. Otherwise the low 30 bits are a number whose maximum goes to
    // NotFund: results of 3 and 5 leave 5.
    if ((v & 0x80000000u) != 0) return e;
    if ((v & 0x40000000u) != 0) {
      if (candidate == nullptr) candidate = e;
      continue;
    }
    longest = std::max(longest, static_cast<int>(v & 0x3FFFFFFFu));
  }
  return nullptr;
}

void TBaum::Suche(char code) {
  if (code != 0) {
    invalidate();
    return;
  }
  int generation = ++s_searchGeneration;
  if (m_root == nullptr || m_search == nullptr) return;
  bool searchOn = m_search->GetVon();
  TreeElement* start = m_root;
  if (searchOn && m_marked != nullptr) start = preorderNext(m_marked, true);
  TreeElement* candidate = nullptr;
  TreeElement* result = nullptr;
  int longest = 0;
  bool stale = false;
  if (start != nullptr) {
    result = searchWalk(start, nullptr, generation, candidate, longest, stale);
    // The second leg wraps around to the nodes before the start. With A, B, C, D and B marked, the
    // order is C, D, A, B, so the marked node itself comes last.
    if (result == nullptr && !stale && start != m_root) {
      result = searchWalk(m_root, start, generation, candidate, longest, stale);
    }
  }
  if (stale || generation != s_searchGeneration) return;
  // An exact match from either leg wins over a lesser one, even if the lesser one stands earlier.
  if (result == nullptr) result = candidate;
  if (result == nullptr) {
    currentUiServices().beep(0);  // MB_OK
    m_search->NotFund(longest);
    return;
  }
  if (result != m_marked) showSearchResult(result);
}

void TBaum::showSearchResult(TreeElement* result) {
  m_marked = result;
  bool opened = false;
  // The result's row exists only if every ancestor is open; the result itself stays open or closed
  // as it was. Neither OnSelect nor OnOeffnen fires here.
  for (TreeElement* p = result->parent; p != nullptr; p = p->parent) {
    if (!p->open) {
      p->open = true;
      opened = true;
    }
  }
  // Has to precede the scrolling, because setVPos limits the position to m_vMax and newly opened
  // branches can enlarge that range.
  if (opened) SetScroller();
  scrollIntoViewB(result);
  invalidate();
}

}  // namespace kd
