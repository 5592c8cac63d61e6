// UndoChangeSet (see undo_change_set.h).
#include "model/undo_change_set.h"

#include <cassert>

namespace kd {

UndoChangeSet::UndoChangeSet(TUndo* undo, UndoNesting nesting) : m_undo(undo) {
  if (m_undo == nullptr) return;
  const int depthBefore = m_undo->groupDepth();
  assert(nesting == UndoNesting::JoinOpen || depthBefore == 0);
  (void)nesting;
  m_mark = m_undo->currentMark();
  m_undo->Group(true);
  // Without a current history the history opens nothing; then there is
  // nothing to close either.
  m_open = m_undo->groupDepth() > depthBefore;
  m_outermost = m_open && depthBefore == 0;
}

UndoChangeSet::~UndoChangeSet() {
  if (!m_open) return;
  const bool rollBack = m_outermost;
  close();
  if (!rollBack) return;
  // A destructor may run while an exception unwinds: a rollback that fails
  // leaves the step closed and kept rather than ending the program.
  try {
    m_undo->DiscardSince(m_mark);
  } catch (...) {
  }
}

void UndoChangeSet::commit() {
  close();
}

void UndoChangeSet::close() {
  if (!m_open) return;
  m_open = false;
  m_undo->Group(false);
}

}  // namespace kd
