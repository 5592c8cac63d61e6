// Plain stores behind the tree and choice-list interfaces.
#include "model/editor_observers.h"

#include "model/catalogue_records.h"
#include "model/record_list.h"

#include <algorithm>

namespace kd {

// A null element stands for the whole tree, so this frees every root with its subtree.
ElementTree::~ElementTree() {
  Delete(nullptr);
}

// Appends behind the last sibling, or the last root without a parent. `data` is only stored, and a
// name that is not copied must outlive the element.
TreeElement* ElementTree::Add(TreeElement* parent, const char* name, const void* data, std::uint64_t id,
                              bool copyName) {
  auto* element = new TreeElement;
  if (copyName) {
    element->ownName = (name != nullptr) ? name : "";
  } else {
    element->borrowedName = name;
  }
  element->data = data;
  element->id = id;
  element->parent = parent;
  // Works on the link itself, so an empty child list and a filled one need no separate cases.
  TreeElement** link = (parent != nullptr) ? &parent->firstChild : &m_firstRoot;
  while (*link != nullptr) link = &(*link)->nextSibling;
  *link = element;
  m_lastInsert = element;
  return element;
}

// Finds the chain through `parent`, so it must run before the parent is changed. The children stay
// attached.
void ElementTree::unlink(TreeElement* element) {
  TreeElement** link = (element->parent != nullptr) ? &element->parent->firstChild : &m_firstRoot;
  while (*link != nullptr && *link != element) link = &(*link)->nextSibling;
  if (*link != nullptr) *link = element->nextSibling;
  element->nextSibling = nullptr;
}

bool ElementTree::contains(const TreeElement* subtree, const TreeElement* element) const {
  // Climbs from the element to its root. An element contains itself, and a null element is
  // contained in nothing.
  for (const TreeElement* cursor = element; cursor != nullptr; cursor = cursor->parent) {
    if (cursor == subtree) return true;
  }
  return false;
}

void ElementTree::freeSubtree(TreeElement* element) {
  TreeElement* child = element->firstChild;
  while (child != nullptr) {
    // Read first, because the child is gone after the next call.
    TreeElement* following = child->nextSibling;
    freeSubtree(child);
    child = following;
  }
  delete element;
}

void ElementTree::Delete(TreeElement* element) {
  if (element == nullptr) {
    TreeElement* root = m_firstRoot;
    m_firstRoot = nullptr;
    while (root != nullptr) {
      TreeElement* following = root->nextSibling;
      freeSubtree(root);
      root = following;
    }
    m_lastInsert = nullptr;
    m_marked = nullptr;
    return;
  }
  // Both checks must come before the freeing: they climb through parent links that would then lie
  // in freed memory.
  if (m_lastInsert != nullptr && contains(element, m_lastInsert)) m_lastInsert = nullptr;
  if (m_marked != nullptr && contains(element, m_marked)) m_marked = nullptr;
  unlink(element);
  freeSubtree(element);
}

// Depth first, children before the next sibling. With `start` given, its later siblings and their
// subtrees are searched too, not only its own subtree.
TreeElement* ElementTree::GetZweig(std::uint64_t id, TreeElement* start) const {
  for (TreeElement* element = (start != nullptr) ? start : m_firstRoot; element != nullptr;
       element = element->nextSibling) {
    if (element->id == id) return element;
    if (element->firstChild != nullptr) {
      if (TreeElement* found = GetZweig(id, element->firstChild)) return found;
    }
  }
  return nullptr;
}

namespace {
TreeElement* findByData(TreeElement* first, const void* data) {
  for (TreeElement* element = first; element != nullptr; element = element->nextSibling) {
    if (element->data == data) return element;
    if (TreeElement* found = findByData(element->firstChild, data)) return found;
  }
  return nullptr;
}

int countFrom(const TreeElement* first) {
  int count = 0;
  for (const TreeElement* element = first; element != nullptr; element = element->nextSibling) {
    // A root with two children beside a childless root gives 1 + 2 + 1 = 4.
    count += 1 + countFrom(element->firstChild);
  }
  return count;
}
}  // namespace

TreeElement* ElementTree::GetZweigByData(const void* data) const {
  return findByData(m_firstRoot, data);
}

int ElementTree::countAll() const {
  return countFrom(m_firstRoot);
}

void ElementTree::MoveZweig(TreeElement* element, int position, TreeElement* newParent) {
  if (element == nullptr) return;
  // Null keeps the present parent, so a child cannot be made a root this way.
  TreeElement* parent = (newParent != nullptr) ? newParent : element->parent;
  if (contains(element, parent)) return;  // never into its own subtree
  unlink(element);
  element->parent = parent;
  TreeElement** link = (parent != nullptr) ? &parent->firstChild : &m_firstRoot;
  // Positions count without the moved element: moving A to 1 in A, B, C gives B, A, C. A position
  // past the end puts it last.
  for (int index = 0; index < position && *link != nullptr; ++index) link = &(*link)->nextSibling;
  element->nextSibling = *link;
  *link = element;
}

void ElementTree::SetDatenID(TreeElement* element, std::uint64_t id) {
  if (element != nullptr) element->id = id;
}

void ElementTree::SetDatenName(TreeElement* element, const char* name) {
  if (element == nullptr) return;
  // A borrowed pointer that is not null marks the name as borrowed; otherwise the text is copied,
  // and a null name leaves it as it is.
  if (element->borrowedName != nullptr) {
    element->borrowedName = name;
  } else if (name != nullptr) {
    element->ownName = name;
  }
}

void ElementTree::SetGenau(TreeElement* element, bool exact) {
  if (element != nullptr) element->exact = exact;
}

void ElementTree::SetRegion(TreeElement* element, bool region) {
  if (element != nullptr) element->region = region;
}

int ChoiceEntries::AddDaten(std::string_view name, std::intptr_t data, bool isDefault) {
  m_entries.push_back(Entry{std::string(name), data});
  const int position = GetCount() - 1;
  // The first entry is selected even when it is not the default.
  if (position == 0 || isDefault) m_index = position;
  return position;
}

void ChoiceEntries::DelListe(int position) {
  if (position < 0) {
    m_entries.clear();
    m_index = -1;
    return;
  }
  if (position >= GetCount()) return;
  m_entries.erase(m_entries.begin() + position);
  // Keeps the same entry selected: with 3 selected, deleting 1 gives 2.
  if (m_index > position) {
    --m_index;
  } else if (m_index == position) {
    // The follower moves into the selection. Deleting the selected last of three selects 1, and
    // deleting the only entry gives -1.
    m_index = std::min(m_index, GetCount() - 1);
  }
}

std::intptr_t ChoiceEntries::GetIndexZeiger() const {
  // 0 also comes back for a selected entry whose data is 0.
  if (m_index < 0 || m_index >= GetCount()) return 0;
  return m_entries[static_cast<std::size_t>(m_index)].data;
}

void ChoiceEntries::SetDaten(int position, std::string_view name, std::intptr_t data) {
  // A negative position means the selected entry; with none selected nothing is changed.
  if (position < 0) position = m_index;
  if (position < 0 || position >= GetCount()) return;
  m_entries[static_cast<std::size_t>(position)] = Entry{std::string(name), data};
}

void ChoiceEntries::SetIndex(int position) {
  // A position out of range clears the selection instead of being moved to the nearest entry.
  m_index = (position >= 0 && position < GetCount()) ? position : -1;
}

Bearbeitungsdefinition::~Bearbeitungsdefinition() {
  // These lists hang on plain head pointers, so they have to be freed by hand.
  freeList(options);
  freeList(altTexts);
  freeList(pens);
  freeList(parameters);
}

}  // namespace kd
