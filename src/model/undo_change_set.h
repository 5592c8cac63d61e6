// UndoChangeSet: the one way a command makes its changes one undo step.
// The command opens a change set before its first change and commits it
// after its last; everything recorded in between is one step. A change set
// dropped without commit (an early return that forgot it, an exception)
// closes its step all the same, so no group ever stays open, and when it
// opened the step itself it takes back what the step recorded and frees
// it: a command that fails halfway leaves neither half a change nor a step.
//
// Nesting is said, not guessed: a command opens its own step
// (UndoNesting::OwnStep), and only a command that may run while a caller
// has a step open joins that step (UndoNesting::JoinOpen; with none open it
// opens its own). A joined set neither ends the caller's step nor rolls it
// back: the set that opened the step decides for the whole step.
//
// Ownership: a scope object on the command's stack; holds a non-owning
// pointer to the history (null: the command records nothing and the set
// does nothing), which must outlive it. No Qt.
#pragma once

#include <cstdint>

#include "model/undo_history.h"

namespace kd {

enum class UndoNesting : std::uint8_t {
  OwnStep,   // no step may be open yet (a debug build asserts; a release build joins)
  JoinOpen,  // joins the step a caller has open, or opens one
};

class UndoChangeSet {
 public:
  explicit UndoChangeSet(TUndo* undo, UndoNesting nesting = UndoNesting::OwnStep);
  explicit UndoChangeSet(TUndo& undo, UndoNesting nesting = UndoNesting::OwnStep) : UndoChangeSet(&undo, nesting) {}
  ~UndoChangeSet();
  UndoChangeSet(const UndoChangeSet&) = delete;
  UndoChangeSet& operator=(const UndoChangeSet&) = delete;

  // Ends the set and keeps its changes; changes after it are steps of their
  // own. Calling it again does nothing.
  void commit();

 private:
  void close();

  TUndo* m_undo;
  TUndo::StepMark m_mark;
  bool m_open = false;       // this set raised the group depth and lowers it once
  bool m_outermost = false;  // this set opened the step
};

}  // namespace kd
