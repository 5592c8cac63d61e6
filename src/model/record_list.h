// Helpers for the model's intrusive lists: every record kind lives in a
// singly linked list threaded through its own `next` field, the head held by
// the owning record, new records appended at the tail. Order matters (file
// order, routing and spreading results depend on it), and the undo history
// takes single records out of a list and puts them back, so the links are
// plain pointers rather than owning smart pointers.
//
// Ownership rule: a list owns the records linked into it; the owning
// record's destructor frees its lists with freeList. A record taken out of
// its list (unlinkFromList) belongs to whoever took it until it is linked
// again or deleted. Destroying a record never follows its own `next`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>

namespace kd {

// Frees every record of a list and clears the head. Iterative, so long lists
// cannot overflow the stack.
template <class Record>
void freeList(Record*& head) {
  Record* current = head;
  head = nullptr;
  while (current != nullptr) {
    Record* following = current->next;
    current->next = nullptr;
    delete current;
    current = following;
  }
}

template <class Record>
Record* lastInList(Record* head) {
  if (head == nullptr) return nullptr;
  while (head->next != nullptr) head = head->next;
  return head;
}

// Appends at the tail by walking from the head. Returns the record.
template <class Record>
Record* appendToList(Record*& head, Record* record) {
  record->next = nullptr;
  if (head == nullptr) {
    head = record;
  } else {
    lastInList(head)->next = record;
  }
  return record;
}

template <class Record>
int listLength(const Record* head) {
  int count = 0;
  for (; head != nullptr; head = head->next) ++count;
  return count;
}

// The number after the highest one the list's records hold in `field`, at
// least `first`. When the highest is already the largest number (only a
// damaged file holds it), the lowest number from `first` on that no record
// holds, so that numbers stay unique.
template <class Record, class Owner>
std::int32_t numberAfterHighest(const Record* head, std::int32_t Owner::*field, std::int32_t first) {
  std::int32_t highest = first - 1;
  for (const Record* record = head; record != nullptr; record = record->next) {
    if (record->*field > highest) highest = record->*field;
  }
  if (highest < std::numeric_limits<std::int32_t>::max()) return highest + 1;
  std::set<std::int32_t> taken;
  for (const Record* record = head; record != nullptr; record = record->next) taken.insert(record->*field);
  std::int32_t candidate = first;
  while (taken.count(candidate) != 0) ++candidate;
  return candidate;
}

// 0-based position of the record in the list, -1 when absent.
template <class Record>
int positionInList(const Record* head, const Record* record) {
  int position = 0;
  for (; head != nullptr; head = head->next, ++position) {
    if (head == record) return position;
  }
  return -1;
}

// Takes the record out of the list without freeing it. Returns false (and
// changes nothing) when it is not in the list.
template <class Record>
bool unlinkFromList(Record*& head, Record* record) {
  if (record == nullptr) return false;
  Record** link = &head;
  while (*link != nullptr && *link != record) link = &(*link)->next;
  if (*link == nullptr) return false;
  *link = record->next;
  record->next = nullptr;
  return true;
}

// The first record of the list with that object ID; null when none has it.
template <class Record, class Id>
Record* findInListById(Record* head, Id id) {
  while (head != nullptr && head->objectId != id) head = head->next;
  return head;
}

}  // namespace kd
