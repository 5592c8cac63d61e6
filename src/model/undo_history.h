// TUndo: the undo/redo history through which the editor changes the model.
// A typed setter compares the new value with the field and, when they
// differ, records old and new value under a change kind and assigns the
// field; record-only operations record insertions, removals and a few
// compound changes that the caller makes itself. Changes are numbered in
// steps, a group makes many changes one step, and there is one step list per
// document (a sheet, editing sheets included), selected with SelectHistory.
// Undo and Redo copy bytes and texts back themselves and leave everything
// that touches the model's lists to the object callback.
//
// The same object keeps the project's change stamp: a generation counter
// that rises with every new step, undo, redo and MarkModified and never
// returns to an earlier value. The project counts as modified while the
// stamp differs from the one taken at the last save (or the last Clear).
//
// Ownership: owned by the editor state, one per program. Owns its histories,
// their entries, the copies and records the entries hold, and every object
// that left the model through a recorded removal or the undo of a recorded
// insertion, until that entry is freed; such objects are freed through the
// per-kind deleter (default: delete the one record). Holds non-owning
// pointers to the changed fields and to the documents, which are only
// compared. No Qt, no window: the three actions and the two callbacks into
// the editor state are plain functions. Used by the editor state (which
// owns and wires it) and by every editing operation that changes a sheet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "model/undo_records.h"

namespace kd {

struct Blattdefinition;
struct Blattobjekt;
struct GraphListNode;
struct IdListendefinition;
struct ObjectRef;
struct Pfadbeschreibungsdefinition;
struct Spiegelkontaktdefinition;
struct SymbolListendefinition;
struct TextField;
struct Alternativtextdefinition;
struct Verbindungsdefinition;
struct VerbindungspunktStored;
class StringList;
struct UndoHistory;
struct UndoEntry;

// Re-inserts (remove false) or takes out (remove true) a model object; see
// UndoObjectKind for what `object` points at.
using UndoObjectCallback = std::function<void(std::uint8_t objectKind, void* object, bool remove)>;
// Refreshes what depends on a field after an entry with a notify code was
// undone or redone.
using UndoFieldCallback = std::function<void(std::uint8_t changeKind, void* target, UndoNotify notify)>;
// Sets the enabled state of one of the main window's actions (save, undo,
// redo); the editor state wires it to its enabled-commands observer.
using UndoActionState = std::function<void(bool enabled)>;
// Frees one object of an object kind with everything it owns.
using UndoObjectDeleter = std::function<void(void* object)>;
// Called with true before the history frees a run of objects through the
// deleters and with false after it, so that the model can purge what they
// held once for the whole run.
using UndoFreeingScope = std::function<void(bool open)>;

// Reads a decimal whole number: leading blanks, an optional '-', then digits
// to the end of the text (32-bit, wrapping). Null, empty and any other
// character give 0.
std::int32_t ParseInteger(const char* text);

// The coordinates of a connection's route points, first to last.
std::vector<VerbindungspunktStored> routeCoordinates(const Verbindungsdefinition& connection);

class TUndo {
 public:
  TUndo();
  ~TUndo();  // frees every history; the actions are not touched
  TUndo(const TUndo&) = delete;
  TUndo& operator=(const TUndo&) = delete;

  // Wiring. Unset callbacks and actions are skipped.
  void setObjectCallback(UndoObjectCallback callback) { m_objectCallback = std::move(callback); }
  void setFieldCallback(UndoFieldCallback callback) { m_fieldCallback = std::move(callback); }
  void setSaveAction(UndoActionState action) { m_saveAction = std::move(action); }
  void setUndoAction(UndoActionState action) { m_undoAction = std::move(action); }
  void setRedoAction(UndoActionState action) { m_redoAction = std::move(action); }
  // Replaces the deleter of an object kind; a null deleter restores the
  // default (delete the one record). Deleters may run until the history is
  // destroyed (the destructor frees what the entries own).
  void setObjectDeleter(std::uint8_t objectKind, UndoObjectDeleter deleter);
  void setFreeingScope(UndoFreeingScope scope) { m_freeingScope = std::move(scope); }

  // Switches, histories and counts. Group nests by depth: the outermost
  // begin opens a step and the matching end closes it. Commands reach it
  // only through UndoChangeSet (model/undo_change_set.h), which pairs the
  // two calls however the command ends.
  void Group(bool begin);
  bool SetSuspended(bool suspended);  // returns the flag
  bool SetEnabled(bool enabled);      // returns the flag
  void SelectHistory(const Blattdefinition* document, bool notCounted);
  // No sheet shown: no history is current, and undo and redo are off (a
  // step replayed then would reach no sheet, while its records stay linked
  // in the sheet it belongs to).
  void SelectNoHistory();
  bool IsModified(const Blattdefinition* document) const;
  std::uint32_t GetChangeStamp() const { return m_changeStamp; }
  void MarkModified();
  void MarkSaved();
  void UpdateSaveAction();
  void SetDocumentModified(bool modified);

  // Stores a copy of `text` in the field (null and length 0 for a null or
  // empty text), without recording. Always true. A TextField owns its
  // buffer alone, so the previous text is always freed; `freeOld` false,
  // which once left a buffer shared with a copied record alone, would now
  // only leak it and is accepted for the callers' sake.
  bool SetTextDirect(TextField* field, const char* text, bool freeOld = true);

  // Setters: each returns 1 when the field changed (and was recorded as the
  // recording state allows), 0 when the value was equal or the field null.
  std::uint8_t SetInt(std::int32_t* field, std::int32_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetUInt(std::uint32_t* field, std::uint32_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetShort(std::int16_t* field, std::int16_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetIntText(std::int32_t* field, const char* text, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetKeyText(std::int32_t* field, const char* text, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetFloat(float* field, UndoNotify notify, float value);
  std::uint8_t SetIdPair(std::uint64_t* field, UndoNotify notify, std::uint64_t value);
  std::uint8_t SetIdPair(std::int64_t* field, UndoNotify notify, std::int64_t value);
  // `field` is the x of an (x, y) pair of adjacent int32 fields.
  std::uint8_t SetPoint(std::int32_t* field, std::int32_t x, std::int32_t y, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte15(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte21(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte28(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte29(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte31(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte34(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte35(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte38(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte39(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte41(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetByte42(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  // Sets (on) or clears `bits` of a flag byte as kind 41; undo and redo
  // turn only those bits, whatever else of the byte changed meanwhile.
  std::uint8_t SetFlagBits41(std::uint8_t* field, std::uint8_t bits, bool on, UndoNotify notify = UndoNotify::None);
  // Differs when the field, widened with its sign, is not `value`; the low
  // byte is stored.
  std::uint8_t SetByte22(std::int8_t* field, std::int32_t value, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetRouteState(std::uint8_t* field, std::uint8_t value, UndoNotify notify = UndoNotify::None);
  // Hand and automatic routes become "to be routed": 1 -> 0, 2 -> 5; other
  // states are left alone. Undo and redo both leave the new state.
  std::uint8_t InvalidateRoute(std::uint8_t* field, UndoNotify notify = UndoNotify::None);
  // The same for the route of `connection` when one of its ends moves. A
  // hand route of one segment is kept whole with the step besides: following
  // the moved end may give it corners, and undo gives back the segment.
  std::uint8_t InvalidateRoute(Verbindungsdefinition& connection, UndoNotify notify = UndoNotify::None);
  // A char array of `size` bytes; at most size - 1 characters are stored
  // and the field stays terminated. A null text counts as empty.
  std::uint8_t SetFixedText(char* field, const char* text, std::size_t size, UndoNotify notify = UndoNotify::None);
  template <std::size_t Size>
  std::uint8_t SetFixedText(char (&field)[Size], const char* text, UndoNotify notify = UndoNotify::None) {
    return SetFixedText(field, text, Size, notify);
  }
  std::uint8_t SetText(TextField* field, const char* text, UndoNotify notify = UndoNotify::None);
  // A heap text held by the record; an empty new text leaves it null.
  std::uint8_t RecordCString(std::unique_ptr<char[]>* field, const char* text, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetControlText(StringList* list, const char* text, UndoNotify notify = UndoNotify::None);
  std::uint8_t SetLinkBlock(ObjectRef* field, const ObjectRef* source, UndoNotify notify = UndoNotify::None);
  // A pointer-sized field, or a 32-bit colour value kept where the stored
  // layout once had one; the copy has the field's own size.
  template <class T>
  requires(std::is_pointer_v<T> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>) std::uint8_t
      SetPointer(T* field, T value, UndoNotify notify = UndoNotify::None) {
    if (field == nullptr || *field == value) return 0;
    recordBytes(UndoChangeKind::Pointer, field, &value, sizeof(T), notify);
    *field = value;
    return 1;
  }

  // Record-only operations: the caller has just linked (deleted false) or
  // unlinked (deleted true) the object. A removed object belongs to the
  // history from here on; when the removal cannot be recorded (recording
  // suspended or disabled, no document selected) it is kept aside and freed
  // with the next Clear. The kind-taking form needs `object` to be of the
  // record type UndoObjectKind names.
  void RecordInsertDelete(std::uint8_t objectKind, void* object, bool deleted);
  void RecordInsertDelete(SymbolListendefinition* object, bool deleted);
  void RecordInsertDelete(Verbindungsdefinition* object, bool deleted);
  void RecordInsertDelete(Blattobjekt* object, bool deleted);
  void RecordInsertDelete(GraphListNode* object, bool deleted);
  void RecordInsertDelete(Pfadbeschreibungsdefinition* object, bool deleted);
  void RecordInsertDelete(Spiegelkontaktdefinition* object, bool deleted);
  void RecordShift(Verbindungsdefinition* connection, std::int32_t bendNumber, std::int32_t dx, std::int32_t dy);
  // The same, for a drag that has just moved points of the route `before`
  // (its coordinates before the drag, routeCoordinates): the moved points
  // are kept with the record, and undo and redo restore them exactly.
  void RecordShift(Verbindungsdefinition* connection, std::int32_t bendNumber, std::int32_t dx, std::int32_t dy,
                   const std::vector<VerbindungspunktStored>& before);
  void RecordOwnerChange(Blattobjekt* marker, ObjectId installationId, ObjectId sheetId, ObjectId newInstallationId,
                         ObjectId newSheetId, ObjectId newObjectId);
  void RecordFieldBlock(Blattobjekt* terminal, std::int32_t newStripKey, std::int32_t newNumber,
                        std::int32_t newPosition, std::uint8_t newFlags, std::int32_t newLevel);
  void RecordLink(IdListendefinition** list, IdListendefinition* node, bool removed);
  // Records that the sheet's element nodes (those holding an element), in
  // the order `before`, now stand in their present order (nothing when it is
  // the same): undo and redo put them back in either order.
  void RecordGraphOrder(Blattdefinition* sheet, std::vector<GraphListNode*> before);
  // Takes a placed symbol's own alternative-text list out of `*list` into a
  // new entry, which owns it from here on: Undo puts it back, Redo takes it
  // out again. False, and the list left where it is, when the removal cannot
  // be recorded (recording suspended or disabled, no document): the caller
  // then frees it as before (EditorState::DeleteAltText for the whole list).
  bool TakeAltTextList(Alternativtextdefinition** list);
  // The counterpart: the caller has just put a new list into the empty
  // `*list`. Undo takes it out into the entry, which owns it until Redo
  // puts it back. Nothing is recorded for an empty list or while recording
  // is off (the list then simply stays).
  void RecordAltTextList(Alternativtextdefinition** list);

  // Undo and redo of the current history's steps.
  void Undo();
  void Redo();

  // Where a change set began: the current history (only compared) and its
  // step.
  struct StepMark {
    const UndoHistory* history = nullptr;
    std::uint32_t step = 0;
  };
  StepMark currentMark() const;
  // Takes back what was recorded after `mark` and frees it, so that no Redo
  // brings it back: the rollback of a change set dropped unfinished. Does
  // nothing while a group is open, when another history has become the
  // current one, or when nothing was recorded (the steps that Redo could
  // bring back then stay).
  void DiscardSince(const StepMark& mark);
  // Frees every entry above `fromStep` of the document's history (null: the
  // current one).
  void FreeEntries(std::uint32_t fromStep, const Blattdefinition* document = nullptr);
  void RemoveHistory(const Blattdefinition* document);
  void Clear();
  // Drops every entry of every history that points into [begin, begin +
  // size): its target, the object it inserted or removed, or what its record
  // names (connection, terminal point, ID-link list or node, a contact row's
  // list). The model calls this before it frees that memory outside the
  // history. What the dropped entries own is freed; steps left without
  // entries are closed up, so each remaining step still undoes something.
  // Must not be called from inside the object callback.
  void PurgeEntriesInto(const void* begin, std::size_t size);
  // The same for many ranges at once, in one pass over the histories: a
  // deletion that frees many records purges once, not once per record. The
  // records may already be freed: entries are only compared with the
  // ranges, never followed into them.
  void PurgeEntriesInto(std::span<const MemoryRange> ranges);
  // Entries looked at by purges so far: the work a purge costs grows with
  // the entries of all histories, not with their product with the records.
  std::uint64_t purgeEntryVisits() const { return m_purgeEntryVisits; }

  // State of the current history (0 without one) and of the switches.
  std::uint32_t currentStep() const;
  std::uint32_t currentStepLimit() const;
  std::size_t currentEntryCount() const;
  int groupDepth() const { return m_groupDepth; }
  bool isSuspended() const { return m_suspended; }
  bool isEnabled() const { return m_enabled; }

 private:
  class FreeingScope;
  bool beginChange();
  UndoEntry* appendEntry(std::uint8_t kind, void* target, std::int32_t length, UndoNotify notify);
  // Records old and new bytes of a field; the entry, or null when nothing
  // was recorded.
  UndoEntry* recordBytes(std::uint8_t kind, void* field, const void* newValue, std::size_t size, UndoNotify notify);
  std::uint8_t setByteKind(std::uint8_t kind, std::uint8_t* field, std::uint8_t value, UndoNotify notify);
  std::uint8_t setIdBytes(void* field, UndoNotify notify, std::uint64_t value);
  void recordInsertDelete(std::uint8_t objectKind, void* object, bool deleted);
  void keepUnrecorded(std::uint8_t objectKind, void* object);

  UndoHistory* findHistory(const Blattdefinition* document) const;
  void freeEntriesAbove(UndoHistory& history, std::uint32_t fromStep);
  // Frees entries already taken out of every history, so that a deleter
  // may call back into the history (PurgeEntriesInto) safely.
  void freeDetached(std::vector<std::unique_ptr<UndoEntry>>& entries);
  void closeEmptySteps(UndoHistory& history);
  void freeEntry(UndoEntry& entry);
  void freeAll();
  void deleteObject(std::uint8_t objectKind, void* object);
  void applyUndo(UndoEntry& entry);
  void applyRedo(UndoEntry& entry);
  void notifyField(const UndoEntry& entry);
  void callObject(std::uint8_t objectKind, void* object, bool remove);
  bool projectModified() const;
  void updateSaveAfterReplay();
  static void setAction(const UndoActionState& action, bool enabled);

  UndoObjectCallback m_objectCallback;
  UndoFieldCallback m_fieldCallback;
  std::uint32_t m_groupStartStep = 0;
  int m_groupDepth = 0;
  std::uint32_t m_savedStamp = 0;
  std::uint32_t m_changeStamp = 0;
  bool m_suspended = false;
  bool m_modifiedWithoutUndo = false;
  bool m_enabled = true;
  bool m_replaying = false;  // inside Undo or Redo: callbacks record nothing
  UndoActionState m_saveAction;
  UndoActionState m_undoAction;
  UndoActionState m_redoAction;
  UndoHistory* m_current = nullptr;
  std::vector<std::unique_ptr<UndoHistory>> m_histories;  // in creation order
  std::array<UndoObjectDeleter, 32> m_deleters;
  UndoFreeingScope m_freeingScope;
  // Removed objects that no entry could take; freed with the next Clear.
  std::vector<std::pair<std::uint8_t, void*>> m_unrecordedObjects;
  std::uint64_t m_purgeEntryVisits = 0;
};

}  // namespace kd
