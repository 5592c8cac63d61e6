// TUndo's histories, steps and counts, undo and redo, and the freeing of
// entries and the objects they own. The setters and record-only operations
// are in undo_setters.cpp.
#include "model/undo_history.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_entry.h"
#include "platform/core/string_list.h"

namespace kd {

TUndo::TUndo() {
  Clear();
}

TUndo::~TUndo() {
  freeAll();
}

void TUndo::setObjectDeleter(std::uint8_t objectKind, UndoObjectDeleter deleter) {
  if (objectKind < m_deleters.size()) m_deleters[objectKind] = std::move(deleter);
}

void TUndo::setAction(const UndoActionState& action, bool enabled) {
  if (action) action(enabled);
}

// ---------------------------------------------------------------------------
// Switches, histories and counts

void TUndo::Group(bool begin) {
  if (m_current == nullptr) return;
  if (begin) {
    if (m_groupDepth == 0) {
      m_groupStartStep = m_current->step;
      m_current->groupOpen = true;
    }
    ++m_groupDepth;
    return;
  }
  if (m_groupDepth > 0) --m_groupDepth;
  if (m_groupDepth == 0) {
    // Every history, not just the current one: a group left open on a sheet
    // that was switched away from would merge all its later changes.
    for (auto& history : m_histories) history->groupOpen = false;
  }
}

bool TUndo::SetSuspended(bool suspended) {
  m_suspended = suspended;
  return suspended;
}

bool TUndo::SetEnabled(bool enabled) {
  m_enabled = enabled;
  return enabled;
}

UndoHistory* TUndo::findHistory(const Blattdefinition* document) const {
  for (const auto& history : m_histories) {
    if (history->document == document) return history.get();
  }
  return nullptr;
}

void TUndo::SelectHistory(const Blattdefinition* document, bool notCounted) {
  UndoHistory* history = findHistory(document);
  if (history == nullptr) {
    auto created = std::make_unique<UndoHistory>();
    created->document = document;
    created->notCounted = notCounted;
    history = created.get();
    m_histories.push_back(std::move(created));
  }
  m_current = history;
  setAction(m_undoAction, history->step != 0);
  setAction(m_redoAction, history->step < history->stepLimit);
}

void TUndo::SelectNoHistory() {
  m_current = nullptr;
  setAction(m_undoAction, false);
  setAction(m_redoAction, false);
}

bool TUndo::IsModified(const Blattdefinition* document) const {
  if (document != nullptr) {
    const UndoHistory* history = findHistory(document);
    return history != nullptr && (history->step != 0 || history->modified);
  }
  return projectModified();
}

// The stamp never returns to an earlier value, so "differs from the stamp of
// the last save" is exact: an undo on one sheet and a change on another no
// longer cancel out.
bool TUndo::projectModified() const {
  return m_changeStamp != m_savedStamp || m_modifiedWithoutUndo;
}

void TUndo::MarkModified() {
  m_modifiedWithoutUndo = true;
  setAction(m_saveAction, true);
  ++m_changeStamp;
}

void TUndo::MarkSaved() {
  setAction(m_saveAction, false);
  m_savedStamp = m_changeStamp;
  m_modifiedWithoutUndo = false;
}

void TUndo::UpdateSaveAction() {
  setAction(m_saveAction, projectModified());
}

void TUndo::SetDocumentModified(bool modified) {
  if (m_current != nullptr) m_current->modified = modified;
}

std::uint32_t TUndo::currentStep() const {
  return m_current ? m_current->step : 0;
}
std::uint32_t TUndo::currentStepLimit() const {
  return m_current ? m_current->stepLimit : 0;
}
std::size_t TUndo::currentEntryCount() const {
  return m_current ? m_current->entries.size() : 0;
}

// ---------------------------------------------------------------------------
// Recording

// Opens or continues the step the next entry belongs to. True when an entry
// is to be recorded.
bool TUndo::beginChange() {
  if (!m_enabled || m_replaying) return false;
  if (m_suspended) {
    m_modifiedWithoutUndo = true;
    setAction(m_saveAction, true);
    return false;
  }
  UndoHistory* history = m_current;
  if (history == nullptr) return false;
  // A new change after undo drops the steps that could have been redone.
  if (history->step < history->stepLimit) freeEntriesAbove(*history, history->step);
  if (!history->notCounted) setAction(m_saveAction, true);
  if (history->step == 0) setAction(m_undoAction, true);
  if (!history->groupOpen || history->step == m_groupStartStep) {
    ++history->step;
    if (!history->notCounted) ++m_changeStamp;
  }
  history->stepLimit = history->step;
  setAction(m_redoAction, false);
  return true;
}

UndoEntry* TUndo::appendEntry(std::uint8_t kind, void* target, std::int32_t length, UndoNotify notify) {
  auto entry = std::make_unique<UndoEntry>();
  entry->step = m_current->step;
  entry->kind = kind;
  entry->target = target;
  entry->lengthOrOwner = length;
  entry->notify = notify;
  m_current->entries.push_back(std::move(entry));
  return m_current->entries.back().get();
}

UndoEntry* TUndo::recordBytes(std::uint8_t kind, void* field, const void* newValue, std::size_t size,
                              UndoNotify notify) {
  if (!beginChange()) return nullptr;
  UndoEntry* entry = appendEntry(kind, field, 0, notify);
  const auto* oldBytes = static_cast<const std::uint8_t*>(field);
  const auto* newBytes = static_cast<const std::uint8_t*>(newValue);
  entry->oldBytes.assign(oldBytes, oldBytes + size);
  entry->newBytes.assign(newBytes, newBytes + size);
  return entry;
}

void TUndo::keepUnrecorded(std::uint8_t objectKind, void* object) {
  m_unrecordedObjects.emplace_back(objectKind, object);
}

// ---------------------------------------------------------------------------
// Undo and redo

void TUndo::callObject(std::uint8_t objectKind, void* object, bool remove) {
  if (m_objectCallback) m_objectCallback(objectKind, object, remove);
}

void TUndo::notifyField(const UndoEntry& entry) {
  if (entry.notify != UndoNotify::None && m_fieldCallback) m_fieldCallback(entry.kind, entry.target, entry.notify);
}

namespace {

// Kinds 18 and 43 share a buffer between field and entry. When the field no
// longer holds the buffer the entry expects, it was replaced without
// recording (and the expected buffer freed by whoever replaced it): the
// entry adopts the field's present text in its place. The length is
// compared too, since a new block may land where the freed one was.
void adoptReplacedText(char* fieldText, std::int32_t fieldLength, char*& expected, std::int32_t& expectedLength) {
  if (fieldText == expected && fieldLength == expectedLength) return;
  expected = fieldText;
  expectedLength = fieldLength;
}

// Links the sheet's element nodes in the recorded order, the empty node new
// elements are created into after them, when the list holds just those
// element nodes; otherwise (which a history in step with its sheet never
// meets) the list stays as it is. The empty node is not part of the order:
// every new element fills it and a fresh one follows, outside the history.
void relinkGraphics(Blattdefinition& sheet, const std::vector<GraphListNode*>& order) {
  std::vector<GraphListNode*> present;
  std::vector<GraphListNode*> empty;
  for (GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    (node->element != nullptr ? present : empty).push_back(node);
  }
  std::vector<GraphListNode*> wanted = order;
  std::sort(present.begin(), present.end());
  std::sort(wanted.begin(), wanted.end());
  if (present != wanted) return;
  GraphListNode* previous = nullptr;
  sheet.graphics = nullptr;
  for (const std::vector<GraphListNode*>* run : {&order, static_cast<const std::vector<GraphListNode*>*>(&empty)}) {
    for (GraphListNode* node : *run) {
      node->previous = previous;
      if (previous != nullptr) {
        previous->next = node;
      } else {
        sheet.graphics = node;
      }
      previous = node;
    }
  }
  if (previous != nullptr) previous->next = nullptr;
}

// A value entry's bytes back into its field; a flag entry's bits only.
void putBytes(const UndoEntry& entry, const std::vector<std::uint8_t>& bytes) {
  if (entry.bitMask != 0 && bytes.size() == 1) {
    auto* field = static_cast<std::uint8_t*>(entry.target);
    *field = static_cast<std::uint8_t>((*field & ~entry.bitMask) | (bytes[0] & entry.bitMask));
    return;
  }
  std::memcpy(entry.target, bytes.data(), bytes.size());
}

void restoreTextField(TextField& field, char*& leaving, std::int32_t& leavingLength, char* coming,
                      std::int32_t comingLength) {
  adoptReplacedText(field.text.get(), field.length, leaving, leavingLength);
  (void)field.text.release();  // now held by the entry through `leaving`
  field.text.reset(coming);
  field.length = comingLength;
}

void restoreCString(std::unique_ptr<char[]>& field, char*& leaving, char* coming) {
  std::int32_t unusedLength = 0;
  adoptReplacedText(field.get(), 0, leaving, unusedLength);
  (void)field.release();
  field.reset(coming);
}

}  // namespace

// Brackets a run of deleter calls for the freeing scope, if one is set.
class TUndo::FreeingScope {
 public:
  explicit FreeingScope(const UndoFreeingScope& scope) : m_scope(scope) {
    if (m_scope) m_scope(true);
  }
  ~FreeingScope() {
    if (m_scope) m_scope(false);
  }
  FreeingScope(const FreeingScope&) = delete;
  FreeingScope& operator=(const FreeingScope&) = delete;

 private:
  const UndoFreeingScope& m_scope;
};

namespace {

// Marks an undo or redo in progress, also when a callback throws.
class ReplayGuard {
 public:
  explicit ReplayGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~ReplayGuard() { m_flag = false; }
  ReplayGuard(const ReplayGuard&) = delete;
  ReplayGuard& operator=(const ReplayGuard&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

void TUndo::applyUndo(UndoEntry& entry) {
  const std::uint8_t objectKind = objectKindOfChange(entry.kind);
  if (objectKind != 0) {
    void* object = entry.object;
    if (objectKind == UndoObjectKind::LinkRecord) object = &std::get<UndoLinkRecord>(entry.record);
    const bool removal = isRemovalKind(entry.kind);
    callObject(objectKind, object, !removal);
    entry.lengthOrOwner = removal ? kObjectInModel : kObjectInEntry;
    return;
  }
  switch (entry.kind) {
    case UndoChangeKind::Shift:
      callObject(UndoObjectKind::Shift, &std::get<UndoShiftRecord>(entry.record), true);
      return;
    case UndoChangeKind::OwnerChange:
      callObject(UndoObjectKind::LinkTarget, &std::get<UndoLinkTargetRecord>(entry.record), true);
      return;
    case UndoChangeKind::FieldBlock:
      callObject(UndoObjectKind::TerminalAssignment, &std::get<UndoTerminalAssignmentRecord>(entry.record), true);
      return;
    case UndoChangeKind::CString:
      restoreCString(*static_cast<std::unique_ptr<char[]>*>(entry.target), entry.newText, entry.oldText);
      entry.lengthOrOwner = kFieldHoldsOld;
      return;
    case UndoChangeKind::Text:
      restoreTextField(*static_cast<TextField*>(entry.target), entry.newText, entry.newLength, entry.oldText,
                       entry.oldLength);
      entry.lengthOrOwner = kFieldHoldsOld;
      return;
    case UndoChangeKind::ControlText:
      static_cast<StringList*>(entry.target)->setText(entry.oldString);
      return;
    case UndoChangeKind::GraphOrder: {
      const auto& order = std::get<UndoGraphOrderRecord>(entry.record);
      relinkGraphics(*order.sheet, order.before);
      return;
    }
    case UndoChangeKind::AltTextsRemoved:
      *static_cast<Alternativtextdefinition**>(entry.target) = static_cast<Alternativtextdefinition*>(entry.object);
      entry.lengthOrOwner = kObjectInModel;
      return;
    case UndoChangeKind::AltTextsAdded:
      *static_cast<Alternativtextdefinition**>(entry.target) = nullptr;
      entry.lengthOrOwner = kObjectInEntry;
      return;
    default:
      putBytes(entry, entry.oldBytes);
      return;
  }
}

void TUndo::applyRedo(UndoEntry& entry) {
  const std::uint8_t objectKind = objectKindOfChange(entry.kind);
  if (objectKind != 0) {
    void* object = entry.object;
    if (objectKind == UndoObjectKind::LinkRecord) object = &std::get<UndoLinkRecord>(entry.record);
    const bool removal = isRemovalKind(entry.kind);
    callObject(objectKind, object, removal);
    entry.lengthOrOwner = removal ? kObjectInEntry : kObjectInModel;
    return;
  }
  switch (entry.kind) {
    case UndoChangeKind::Shift:
      callObject(UndoObjectKind::Shift, &std::get<UndoShiftRecord>(entry.record), false);
      return;
    case UndoChangeKind::OwnerChange:
      callObject(UndoObjectKind::LinkTarget, &std::get<UndoLinkTargetRecord>(entry.record), false);
      return;
    case UndoChangeKind::FieldBlock:
      callObject(UndoObjectKind::TerminalAssignment, &std::get<UndoTerminalAssignmentRecord>(entry.record), false);
      return;
    case UndoChangeKind::CString:
      restoreCString(*static_cast<std::unique_ptr<char[]>*>(entry.target), entry.oldText, entry.newText);
      entry.lengthOrOwner = kFieldHoldsNew;
      return;
    case UndoChangeKind::Text:
      restoreTextField(*static_cast<TextField*>(entry.target), entry.oldText, entry.oldLength, entry.newText,
                       entry.newLength);
      entry.lengthOrOwner = kFieldHoldsNew;
      return;
    case UndoChangeKind::ControlText:
      static_cast<StringList*>(entry.target)->setText(entry.newString);
      return;
    case UndoChangeKind::GraphOrder: {
      const auto& order = std::get<UndoGraphOrderRecord>(entry.record);
      relinkGraphics(*order.sheet, order.after);
      return;
    }
    case UndoChangeKind::AltTextsRemoved:
      *static_cast<Alternativtextdefinition**>(entry.target) = nullptr;
      entry.lengthOrOwner = kObjectInEntry;
      return;
    case UndoChangeKind::AltTextsAdded:
      *static_cast<Alternativtextdefinition**>(entry.target) = static_cast<Alternativtextdefinition*>(entry.object);
      entry.lengthOrOwner = kObjectInModel;
      return;
    default:
      putBytes(entry, entry.newBytes);
      return;
  }
}

void TUndo::updateSaveAfterReplay() {
  if (m_current != nullptr && !m_current->notCounted) setAction(m_saveAction, projectModified());
}

void TUndo::Undo() {
  UndoHistory* history = m_current;
  if (history != nullptr && history->step != 0) {
    const ReplayGuard guard(m_replaying);
    // Newest first; entries of undone steps above are passed over, the first
    // entry of an earlier step ends the walk.
    for (auto it = history->entries.rbegin(); it != history->entries.rend(); ++it) {
      UndoEntry& entry = **it;
      if (entry.step > history->step) continue;
      if (entry.step < history->step) break;
      applyUndo(entry);
      notifyField(entry);
    }
    --history->step;
    // Undo changes the content, so the stamp moves on (never back).
    if (!history->notCounted) ++m_changeStamp;
  }
  if (history != nullptr && history->step == 0) setAction(m_undoAction, false);
  setAction(m_redoAction, true);
  updateSaveAfterReplay();
}

void TUndo::Redo() {
  UndoHistory* history = m_current;
  if (history != nullptr && history->step < history->stepLimit) {
    ++history->step;
    if (!history->notCounted) ++m_changeStamp;
    const ReplayGuard guard(m_replaying);
    for (auto& entry : history->entries) {
      if (entry->step < history->step) continue;
      if (entry->step > history->step) break;
      applyRedo(*entry);
      notifyField(*entry);
    }
  }
  if (history != nullptr && history->step == history->stepLimit) setAction(m_redoAction, false);
  setAction(m_undoAction, true);
  updateSaveAfterReplay();
}

TUndo::StepMark TUndo::currentMark() const {
  return StepMark{m_current, m_current != nullptr ? m_current->step : 0};
}

void TUndo::DiscardSince(const StepMark& mark) {
  UndoHistory* history = m_current;
  if (history == nullptr || history != mark.history || m_groupDepth != 0 || history->step <= mark.step) return;
  while (history->step > mark.step) Undo();
  freeEntriesAbove(*history, mark.step);
  history->stepLimit = history->step;
  setAction(m_redoAction, false);
}

// ---------------------------------------------------------------------------
// Freeing

void TUndo::deleteObject(std::uint8_t objectKind, void* object) {
  if (object == nullptr) return;
  if (objectKind < m_deleters.size() && m_deleters[objectKind]) {
    m_deleters[objectKind](object);
    return;
  }
  switch (objectKind) {
    case UndoObjectKind::PlacedSymbol:
      delete static_cast<SymbolListendefinition*>(object);
      return;
    case UndoObjectKind::Connection:
      delete static_cast<Verbindungsdefinition*>(object);
      return;
    case UndoObjectKind::SheetObject:
      delete static_cast<Blattobjekt*>(object);
      return;
    case UndoObjectKind::GraphNode:
      delete static_cast<GraphListNode*>(object);
      return;
    case UndoObjectKind::PathDescription:
      delete static_cast<Pfadbeschreibungsdefinition*>(object);
      return;
    case UndoObjectKind::ContactRow:
      delete static_cast<Spiegelkontaktdefinition*>(object);
      return;
    case UndoObjectKind::LinkRecord:
      delete static_cast<IdListendefinition*>(object);
      return;
    default:
      return;
  }
}

// Frees what the entry holds beyond its own members: the object it owns and
// the text buffer the model does not hold.
void TUndo::freeEntry(UndoEntry& entry) {
  const std::uint8_t objectKind = objectKindOfChange(entry.kind);
  if (objectKind != 0) {
    if (entry.lengthOrOwner == kObjectInEntry) deleteObject(objectKind, entry.object);
    entry.object = nullptr;
    return;
  }
  if (entry.kind == UndoChangeKind::AltTextsRemoved || entry.kind == UndoChangeKind::AltTextsAdded) {
    auto* row = static_cast<Alternativtextdefinition*>(entry.object);
    if (entry.lengthOrOwner == kObjectInEntry) {
      while (row != nullptr) {
        Alternativtextdefinition* next = row->next;
        delete row;
        row = next;
      }
    }
    entry.object = nullptr;
    return;
  }
  if (entry.kind == UndoChangeKind::CString || entry.kind == UndoChangeKind::Text) {
    char*& unheld = entry.lengthOrOwner == kFieldHoldsNew ? entry.oldText : entry.newText;
    delete[] unheld;
    unheld = nullptr;
  }
}

void TUndo::freeEntriesAbove(UndoHistory& history, std::uint32_t fromStep) {
  auto& entries = history.entries;
  // Steps never decrease along the list, so the entries to free are a tail.
  auto firstFreed = entries.end();
  while (firstFreed != entries.begin() && (*std::prev(firstFreed))->step > fromStep) --firstFreed;
  std::vector<std::unique_ptr<UndoEntry>> freed(std::make_move_iterator(firstFreed),
                                                std::make_move_iterator(entries.end()));
  entries.erase(firstFreed, entries.end());
  freeDetached(freed);
}

void TUndo::freeDetached(std::vector<std::unique_ptr<UndoEntry>>& entries) {
  // The histories no longer hold these entries: a deleter that purges the
  // history for the object it frees finds them gone.
  const FreeingScope scope(m_freeingScope);
  for (auto& entry : entries) freeEntry(*entry);
  entries.clear();
}

void TUndo::FreeEntries(std::uint32_t fromStep, const Blattdefinition* document) {
  UndoHistory* history = document != nullptr ? findHistory(document) : m_current;
  if (history != nullptr) freeEntriesAbove(*history, fromStep);
}

void TUndo::RemoveHistory(const Blattdefinition* document) {
  auto found = m_histories.begin();
  while (found != m_histories.end() && (*found)->document != document) ++found;
  if (found == m_histories.end()) return;
  std::unique_ptr<UndoHistory> history = std::move(*found);
  m_histories.erase(found);
  if (history.get() == m_current) {
    setAction(m_saveAction, false);
    setAction(m_undoAction, false);
    setAction(m_redoAction, false);
    m_current = nullptr;
  }
  // The stamp is left as it is: it never goes back, and the caller marks
  // the removal of the sheet itself.
  freeEntriesAbove(*history, 0);
}

void TUndo::freeAll() {
  // Detach everything first: the deleters may call back into the history.
  std::vector<std::unique_ptr<UndoHistory>> histories = std::move(m_histories);
  m_histories.clear();
  m_current = nullptr;
  std::vector<std::pair<std::uint8_t, void*>> unrecorded = std::move(m_unrecordedObjects);
  m_unrecordedObjects.clear();
  const FreeingScope scope(m_freeingScope);
  for (auto& history : histories) freeEntriesAbove(*history, 0);
  for (const auto& [objectKind, object] : unrecorded) deleteObject(objectKind, object);
}

void TUndo::Clear() {
  freeAll();
  m_groupStartStep = 0;
  m_groupDepth = 0;
  // The stamp keeps counting (a list cache must never see an old value
  // again); the project counts as saved from here.
  m_savedStamp = m_changeStamp;
  m_suspended = false;
  m_modifiedWithoutUndo = false;
  m_enabled = true;
  setAction(m_saveAction, false);
  setAction(m_undoAction, false);
  setAction(m_redoAction, false);
}

}  // namespace kd
