// Deletion of every kind of record. A deletion either takes one record out
// of its list or empties the list. Single sheet content can be taken out
// without being freed (the undo history then owns it); everything freed
// here is first forgotten by the undo history, so that no later undo or redo
// touches freed memory. The window's choice lists and the factories' tail
// caches are kept in step; tree nodes of single records are the caller's.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/editor_state.h"

namespace kd {

namespace {

// Unlinks `record` from the list at `headCell`; false when it is not there.
// The record keeps its next link: undo puts it back in front of that
// remembered successor. The link is only compared, never followed.
template <class Record>
bool takeOut(Record** headCell, Record* record) {
  // A failed search can be passed straight in: a null record counts as "not in the list" and
  // nothing is touched.
  if (headCell == nullptr || record == nullptr) return false;
  // Saved before the unlinking, so that the link can be put back whatever unlinkFromList leaves in
  // it. Taking B out of A, B, C leaves A, C in the list while B still names C.
  Record* successor = record->next;
  if (!unlinkFromList(*headCell, record)) return false;
  record->next = successor;
  return true;
}

// The records of a small owned list go with their owner.
template <class Record, class Forget>
void forgetList(Record* head, Forget forget) {
  // The next link is read after the call, so `forget` must not free the record.
  for (; head != nullptr; head = head->next) forget(head);
}

}  // namespace

// Queues the record's address range for the undo history and clears the editor state's pointers to
// it at once. While a scope is open the range waits for the outermost one to close. The record may
// be gone by then, so a range is good for comparing addresses only.
void EditorState::forgetUndoOf(const void* begin, std::size_t size) {
  if (begin == nullptr) return;
  m_pendingPurge.push_back({begin, size});
  if (m_purgeDepth == 0) flushUndoPurge();
  dropReferencesTo(begin);
}

void EditorState::flushUndoPurge() {
  // A purge frees what the dropped entries owned, and those frees add
  // ranges of their own: they are purged in the next round.
  ++m_purgeDepth;
  while (!m_pendingPurge.empty()) {
    // Takes the batch and leaves the member empty, so ranges added during the purge start a new
    // round instead of growing the vector being read. If three ranges lead to two more, the second
    // round handles those two, and the loop ends after a round that adds none.
    const std::vector<MemoryRange> ranges = std::exchange(m_pendingPurge, {});
    if (undo != nullptr) undo->PurgeEntriesInto(ranges);
  }
  // The raised depth kept forgetUndoOf from starting a second flush inside this one.
  --m_purgeDepth;
}

// Calls with true and false must be paired. Scopes nest: with two open the depth goes 1, 2, 1, 0,
// and just the last close flushes, so deleting many records costs one pass over the history
// instead of one per record.
void EditorState::openUndoFreeingScope(bool open) {
  if (open) {
    ++m_purgeDepth;
  } else if (--m_purgeDepth == 0) {
    flushUndoPurge();
  }
}

// Compares addresses only, so `record` need not be of a particular type. Pointers held elsewhere,
// such as hover.connection and drawing.node, are cleared by the methods that free those records.
void EditorState::dropReferencesTo(const void* record) {
  // The editor state must not keep pointing at what is freed now.
  if (record == nullptr) return;
  if (hover.object == record) hover.clear();
  if (pick.source == record) pick = PickState();
  if (selection.object == record) {
    selection.object = nullptr;
    selection.kind = 0;
  }
}

bool EditorState::isCurrentProject(const Projektdefinition* owner) const {
  // Without the null test a null owner would count as current whenever no project is open.
  return owner != nullptr && owner == project.get();
}

std::int32_t EditorState::defaultBusbarPointX(const Anlagendefinition* installation, const Blattdefinition* sheet) {
  if (installation == nullptr || sheet == nullptr) return 0;
  // Added in 64 bits, because a margin near the top of the 32-bit range would overflow. A
  // landscape sheet with a bottom margin of 100 gives 180; a margin of 2147483600 gives
  // 2147483680, which is cut to 2147483647.
  const std::int64_t x = std::int64_t{sheet->isPortrait() ? installation->marginLeft : installation->marginBottom} + 80;
  return static_cast<std::int32_t>(std::min<std::int64_t>(x, INT32_MAX));  // a damaged file's margin may be anything
}

// ---------------------------------------------------------------- catalogue

namespace {

// Frees one record of a simple list (found by pointer), or the whole list
// when `record` is null. `forget` is called for each record before it goes.
template <class Record, class Forget>
void deleteOneOrAll(Record** headCell, Record* record, Forget forget) {
  // Null for `record` means the whole list. A caller that looks a record up must therefore return
  // when the search fails and not pass the null on.
  if (headCell == nullptr) return;
  if (record == nullptr) {
    // All records are forgotten while the list is still whole, since the callbacks read what the
    // records own.
    for (Record* entry = *headCell; entry != nullptr; entry = entry->next) forget(entry);
    freeList(*headCell);
    return;
  }
  // A record that is not in this list is neither forgotten nor deleted, so a pointer into another
  // list does no harm here.
  if (!unlinkFromList(*headCell, record)) return;
  forget(record);
  delete record;
}

}  // namespace

// The head is passed by value, so the caller must store the returned one. Deleting A from A, B
// returns B; an unknown ID returns the head unchanged; ID 0 empties the list and returns null.
Symboldefinition* EditorState::DeleteSymbol(Symboldefinition* head, ObjectId id) {
  // The batch has to be a named local: an unnamed temporary would end on this line instead of at
  // the return.
  const PurgeBatch batch(*this);
  auto forget = [this](Symboldefinition* symbol) {
    forgetUndoOfRecord(symbol);
    // The drawing is a separate allocation, which the symbol's own range does not cover.
    forgetUndoOfRecord(symbol->drawing.get());
  };
  if (id == 0) {
    deleteOneOrAll<Symboldefinition>(&head, nullptr, forget);
    return nullptr;
  }
  Symboldefinition* symbol = FindSymbol(head, -1, id);
  if (symbol != nullptr) deleteOneOrAll(&head, symbol, forget);
  return head;
}

// Same contract as DeleteSymbol: ID 0 empties the list, and the caller must take over the returned
// head.
Bauteildefinition* EditorState::DeleteBauteil(Bauteildefinition* head, ObjectId id) {
  const PurgeBatch batch(*this);
  auto forget = [this](Bauteildefinition* component) { forgetUndoOfRecord(component); };
  if (id == 0) {
    deleteOneOrAll<Bauteildefinition>(&head, nullptr, forget);
    return nullptr;
  }
  Bauteildefinition* component = FindBauteil(head, -1, id);
  if (component != nullptr) deleteOneOrAll(&head, component, forget);
  return head;
}

// A negative key empties the list. Key 0 is looked up like any other, unlike in DeleteStift, where
// 0 stands for all.
void EditorState::DeleteLeitung(Projektdefinition* owner, std::int32_t key) {
  const PurgeBatch batch(*this);
  if (owner == nullptr) return;
  auto forget = [this](Leitungsdefinition* wire) { forgetUndoOfRecord(wire); };
  // The choice list belongs to the open project; a deletion in another project must not remove one
  // of its rows.
  const bool current = isCurrentProject(owner);
  if (key < 0) {
    deleteOneOrAll<Leitungsdefinition>(&owner->wireTypes, nullptr, forget);
    if (current && Leitungsliste != nullptr) Leitungsliste->DelListe(-1);
    return;
  }
  // Counts the records in front of the match, which is the row to remove from the choice list.
  // With keys 3, 5, 7 and key 7 wanted, the position is 2. It has to be known before the record
  // goes.
  int position = 0;
  Leitungsdefinition* wire = owner->wireTypes;
  for (; wire != nullptr && wire->key != key; wire = wire->next) ++position;
  // Must return here: deleteOneOrAll would take the null as an order to empty the list.
  if (wire == nullptr) return;
  deleteOneOrAll(&owner->wireTypes, wire, forget);
  if (current && Leitungsliste != nullptr) Leitungsliste->DelListe(position);
}

void EditorState::DeleteStift(Stiftdefinition** headCell, std::int32_t key) {
  const PurgeBatch batch(*this);
  if (headCell == nullptr) return;
  auto forget = [this](Stiftdefinition* pen) { forgetUndoOfRecord(pen); };
  // Compares the address of the head cell, not the pens in it, so a pen list kept elsewhere leaves
  // the window's list alone even when both are empty.
  const bool projectPens = (project != nullptr && headCell == &project->pens);
  if (key == 0) {
    deleteOneOrAll<Stiftdefinition>(headCell, nullptr, forget);
    if (projectPens && Stiftliste != nullptr) Stiftliste->DelListe(-1);
    return;
  }
  int position = 0;
  Stiftdefinition* pen = *headCell;
  for (; pen != nullptr && pen->key != key; pen = pen->next) ++position;
  if (pen == nullptr) return;
  deleteOneOrAll(headCell, pen, forget);
  // The pen list shows the four built-in pens first.
  if (projectPens && Stiftliste != nullptr) Stiftliste->DelListe(kFirstPenKey + position);
}

// A null potential empties the owner's list; one from another project changes nothing.
void EditorState::DeletePotential(Projektdefinition* owner, Potentialdefinition* potential) {
  const PurgeBatch batch(*this);
  if (owner == nullptr) return;
  deleteOneOrAll(&owner->potentials, potential, [this](Potentialdefinition* entry) { forgetUndoOfRecord(entry); });
}

// A given picture wins over the number. Without one, a positive number selects the picture, and
// zero or less empties the list.
void EditorState::DeleteBild(Projektdefinition* owner, Bilddefinition* picture, std::int32_t number) {
  const PurgeBatch batch(*this);
  if (owner == nullptr) return;
  if (picture == nullptr && number > 0) {
    for (picture = owner->pictures; picture != nullptr && picture->number != number;) picture = picture->next;
    if (picture == nullptr) return;  // no picture with that number: nothing, not all
  }
  deleteOneOrAll(&owner->pictures, picture, [this](Bilddefinition* entry) { forgetUndoOfRecord(entry); });
}

void EditorState::DeletePlatzhaltergruppe(Projektdefinition* owner, Platzhaltergruppendefinition* group) {
  const PurgeBatch batch(*this);
  if (owner == nullptr) return;
  deleteOneOrAll(&owner->placeholderGroups, group, [this](Platzhaltergruppendefinition* entry) {
    forgetUndoOfRecord(entry);
    // The rows are records of their own and need their own ranges. They are walked now because the
    // group is deleted right after this callback.
    for (Platzhalterdefinition* row = entry->entries; row != nullptr; row = row->next) forgetUndoOfRecord(row);
  });
}

// A null busbar removes all busbars of the installation.
void EditorState::DeleteSchiene(Anlagendefinition* installation, Schienendefinition* busbar) {
  const PurgeBatch batch(*this);
  if (installation == nullptr) return;
  deleteOneOrAll(&installation->busbars, busbar, [this](Schienendefinition* entry) { forgetUndoOfRecord(entry); });
}

void EditorState::DeleteKlemme(Anlagendefinition* installation, Klemmendefinition* strip) {
  const PurgeBatch batch(*this);
  if (installation == nullptr) return;
  auto forget = [this](Klemmendefinition* entry) {
    forgetUndoOfRecord(entry);
    // The rows go with the strip, so the undo history must forget each of them too, while the
    // strip can still be read.
    for (Klemmfolgedefinition* row = entry->entries; row != nullptr; row = row->next) forgetUndoOfRecord(row);
  };
  const bool current = (installation == currentInstallation);
  if (strip == nullptr) {
    deleteOneOrAll<Klemmendefinition>(&installation->terminalStrips, nullptr, forget);
    if (current && Klemmliste != nullptr) Klemmliste->DelListe(-1);
    return;
  }
  // Taken while the strip is still linked, because afterwards its place is lost. The strip at
  // position 0 is row 1 of the choice list.
  const int position = positionInList(installation->terminalStrips, strip);
  if (position < 0) return;
  deleteOneOrAll(&installation->terminalStrips, strip, forget);
  // Entry 0 of the list is "Keine Zuordnung".
  if (current && Klemmliste != nullptr) Klemmliste->DelListe(position + 1);
}

// Really removes the row, whereas releaseTerminalEntry just marks it free. A null entry empties
// the list, and a null head cell is caught in deleteOneOrAll.
void EditorState::DeleteKlemmfolge(Klemmfolgedefinition** headCell, Klemmfolgedefinition* entry) {
  const PurgeBatch batch(*this);
  deleteOneOrAll(headCell, entry, [this](Klemmfolgedefinition* row) { forgetUndoOfRecord(row); });
}

// A null entry empties the list here and in the three methods below.
void EditorState::DeleteAltText(Alternativtextdefinition** headCell, Alternativtextdefinition* entry) {
  const PurgeBatch batch(*this);
  deleteOneOrAll(headCell, entry, [this](Alternativtextdefinition* row) { forgetUndoOfRecord(row); });
}

// Takes out option records only; the masks of elements that depend on an option are not adjusted
// here.
void EditorState::DeleteOption(Optionsdefinition** headCell, Optionsdefinition* entry) {
  const PurgeBatch batch(*this);
  deleteOneOrAll(headCell, entry, [this](Optionsdefinition* row) { forgetUndoOfRecord(row); });
}

void EditorState::DeleteParameter(Parameterdefinition** headCell, Parameterdefinition* entry) {
  const PurgeBatch batch(*this);
  deleteOneOrAll(headCell, entry, [this](Parameterdefinition* row) { forgetUndoOfRecord(row); });
}

void EditorState::DeleteParameterwerte(Parameterwertdefinition** headCell, Parameterwertdefinition* entry) {
  const PurgeBatch batch(*this);
  deleteOneOrAll(headCell, entry, [this](Parameterwertdefinition* row) { forgetUndoOfRecord(row); });
}

// The title block is destroyed at the return, before the batch, because locals go in reverse order
// of their declaration. The batch therefore has to stay declared first.
void EditorState::FreeSchriftfeld(std::unique_ptr<Schriftfelddefinition>* slot) {
  const PurgeBatch batch(*this);
  if (slot == nullptr || *slot == nullptr) return;
  // The slot is cleared before the title block goes.
  std::unique_ptr<Schriftfelddefinition> titleBlock = std::move(*slot);
  forgetUndoOfRecord(titleBlock.get());
}

void EditorState::FreeGraphDaten(std::unique_ptr<GraphDaten>* slot) {
  const PurgeBatch batch(*this);
  if (slot == nullptr || *slot == nullptr) return;
  // Ownership moves to the local first, so the slot is already empty when the drawing is freed at
  // the return.
  std::unique_ptr<GraphDaten> drawingData = std::move(*slot);
  forgetUndoOfRecord(drawingData.get());
}

// ------------------------------------------------------------ sheet content

void EditorState::freePlacedSymbol(SymbolListendefinition* placed) {
  // Generic, since the lists below hold different record types.
  auto forget = [this](const auto* record) { forgetUndoOfRecord(record); };
  // The symbol must already be out of its sheet's list. Its owned parts lie in blocks of their
  // own, so each is forgotten separately; a part that is absent gives a null, which adds no range.
  forgetUndoOfRecord(placed);
  forgetUndoOfRecord(placed->owner.get());
  forgetUndoOfRecord(placed->function.get());
  forgetList(placed->altTexts, forget);
  forgetList(placed->parameterValues, forget);
  forgetList(placed->idLinks, forget);
  dropReferencesTo(placed);
  // An edit opened from it stays open when its sheet or installation goes;
  // its take-over must not reach the freed symbol. Edits live in the editing
  // project: without one, no tab need be looked at.
  for (int index = 0; editingProject != nullptr && Tab != nullptr && index < Tab->TabCount(); ++index) {
    Ansichtsdefinition* view = Tab->TabView(index);
    if (view != nullptr && view->editing != nullptr && view->editing->startedFrom == placed) {
      view->editing->startedFrom = nullptr;
    }
  }
  delete placed;
}

void EditorState::freeVerbindung(Verbindungsdefinition* connection) {
  forgetUndoOfRecord(connection);
  forgetUndoOfRecord(connection->label.get());
  dropReferencesTo(connection);
  // Hover holds a connection in a second pointer, which dropReferencesTo does not compare.
  if (hover.connection == connection) hover.clear();
  delete connection;
}

// The caller has to unlink the object and call releaseTerminalEntry before this; nothing here
// touches the terminal strip.
void EditorState::freeBlattobjekt(Blattobjekt* object) {
  forgetUndoOfRecord(object);
  forgetUndoOfRecord(object->function.get());
  for (Spiegelkontaktdefinition* row = object->contactRows; row != nullptr; row = row->next) forgetUndoOfRecord(row);
  forgetList(object->idLinks, [this](const IdListendefinition* node) { forgetUndoOfRecord(node); });
  dropReferencesTo(object);
  delete object;
}

void EditorState::freeGraphNode(GraphListNode* node) {
  forgetUndoOfRecord(node);
  // The empty last node of a graphics list has no element.
  if (node->element != nullptr) {
    forgetUndoOfRecord(node->element.get());
    // A text box's lines live in their own block (changed through SetControlText).
    forgetUndoOfRecord(node->element->lines.get());
    forgetUndoOfRecord(node->element->font.get());
  }
  // A drawing operation in progress points at its node through this field, which dropReferencesTo
  // does not look at.
  if (drawing.node == node) drawing.node = nullptr;
  dropReferencesTo(node);
  dropReferencesTo(node->element.get());
  delete node;
}

// Hands the symbol back only when `freeRecord` is false, and the caller then owns it. Null can
// mean freed, not found or no sheet, so it does not tell success from failure.
SymbolListendefinition* EditorState::DeletePlacedSymbol(Blattdefinition* sheet, bool freeRecord, ObjectId id) {
  const PurgeBatch batch(*this);
  // The cached tail may be the very symbol that goes, and appending behind it would write into
  // freed memory. Cleared ahead of the first return so that it holds on every path.
  placedSymbolTail.clear();
  if (sheet == nullptr) return nullptr;
  if (id == 0) {
    // The list is detached before anything is freed, so the sheet never shows half of it. The loop
    // moves on to the successor before it frees the current symbol.
    SymbolListendefinition* placed = std::exchange(sheet->placedSymbols, nullptr);
    while (placed != nullptr) freePlacedSymbol(std::exchange(placed, placed->next));
    return nullptr;
  }
  SymbolListendefinition* placed = FindPlacedSymbol(sheet->placedSymbols, -1, id);
  if (!takeOut(&sheet->placedSymbols, placed)) return nullptr;
  // A symbol kept by the caller stays alive, so its undo entries remain valid and are not purged.
  if (!freeRecord) return placed;
  freePlacedSymbol(placed);
  return nullptr;
}

Verbindungsdefinition* EditorState::DeleteVerbindung(Blattdefinition* sheet, Verbindungsdefinition* connection,
                                                     bool freeRecord) {
  const PurgeBatch batch(*this);
  connectionTail.clear();
  if (sheet == nullptr) return nullptr;
  if (connection == nullptr) {
    Verbindungsdefinition* entry = std::exchange(sheet->connections, nullptr);
    while (entry != nullptr) freeVerbindung(std::exchange(entry, entry->next));
    return nullptr;
  }
  // Membership is checked before anything else happens: a connection of another sheet moves no
  // busbar point and is not freed.
  if (!takeOut(&sheet->connections, connection)) return nullptr;
  // The connection that fed a busbar point (end number 1) held the point in
  // place; without it the point goes back to its default x.
  ObjectId feedPointId = 0;
  // End 2 is looked at only when end 1 feeds no point, so at most one point is moved back.
  if (connection->end1Kind == EndKind::BusbarPoint && connection->end1Number == 1) {
    feedPointId = connection->end1Target;
  } else if (connection->end2Kind == EndKind::BusbarPoint && connection->end2Number == 1) {
    feedPointId = connection->end2Target;
  }
  if (feedPointId != 0) {
    Blattobjekt* point = FindSheetObject(sheet, 0, feedPointId);
    const Anlagendefinition* installation = FindAnlageById(project.get(), sheet->installationId);
    // Happens whether the connection is freed or kept. Only x changes: on a landscape sheet with a
    // bottom margin of 50 the point goes to 130.
    if (point != nullptr && installation != nullptr) point->x = defaultBusbarPointX(installation, sheet);
  }
  if (!freeRecord) return connection;
  freeVerbindung(connection);
  return nullptr;
}

// The open project is searched first, then the editing project. The sheet must not be null; the
// result can be.
const Anlagendefinition* EditorState::installationOfSheet(const Blattdefinition* sheet) const {
  const Anlagendefinition* installation = FindAnlageById(project.get(), sheet->installationId);
  return installation != nullptr ? installation : FindAnlageById(editingProject.get(), sheet->installationId);
}

void EditorState::releaseTerminalEntry(const Anlagendefinition* installation, const Blattobjekt* object) {
  // Strip key 0 means the terminal is assigned to no strip.
  if (object->type != SheetObjectType::TerminalPoint || object->terminal.stripKey == 0) return;
  Klemmendefinition* strip = FindKlemme(installation, static_cast<std::uint32_t>(object->terminal.stripKey));
  if (strip == nullptr) return;
  Klemmfolgedefinition* entry = FindKlemmfolge(strip->entries, object->objectId);
  if (entry == nullptr) return;
  // The row is marked free and not removed, so the rows behind it keep their places. The change
  // count rises only when a row was really marked.
  entry->freeFlag = 1;
  ++strip->changeCount;
}

// Two passes: the first frees the terminal rows while all objects are still alive, the second
// deletes the objects. The caller looks the installation up once for the whole sheet.
void EditorState::freeSheetObjects(const Anlagendefinition* installation, Blattdefinition* sheet) {
  for (const Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    releaseTerminalEntry(installation, object);
  }
  Blattobjekt* object = std::exchange(sheet->sheetObjects, nullptr);
  while (object != nullptr) freeBlattobjekt(std::exchange(object, object->next));
}

// Unlinks without freeing and without telling whether it succeeded; the caller keeps the symbol.
void EditorState::takeOutPlacedSymbol(Blattdefinition* sheet, SymbolListendefinition* placed) {
  placedSymbolTail.clear();
  if (sheet != nullptr) takeOut(&sheet->placedSymbols, placed);
}

void EditorState::takeOutBlattobjekt(Blattdefinition* sheet, Blattobjekt* object) {
  // The terminal row is released only after a successful unlinking, so an object that is not on
  // this sheet cannot free one.
  if (sheet != nullptr && takeOut(&sheet->sheetObjects, object))
    releaseTerminalEntry(installationOfSheet(sheet), object);
}

Blattobjekt* EditorState::DeleteBlattobjekt(Blattdefinition* sheet, bool freeRecord, ObjectId id) {
  const PurgeBatch batch(*this);
  if (sheet == nullptr) return nullptr;
  if (id == 0) {
    freeSheetObjects(installationOfSheet(sheet), sheet);
    return nullptr;
  }
  Blattobjekt* object = FindSheetObject(sheet, 0, id);
  if (!takeOut(&sheet->sheetObjects, object)) return nullptr;
  // Done for a kept object as well: while it is off the sheet its terminal row counts as free.
  releaseTerminalEntry(installationOfSheet(sheet), object);
  if (!freeRecord) return object;
  freeBlattobjekt(object);
  return nullptr;
}

Spiegelkontaktdefinition* EditorState::DeleteSpiegelkontakte(Spiegelkontaktdefinition** headCell,
                                                             Spiegelkontaktdefinition* row, bool freeRecord) {
  const PurgeBatch batch(*this);
  if (headCell == nullptr) return nullptr;
  auto forget = [this](Spiegelkontaktdefinition* entry) { forgetUndoOfRecord(entry); };
  if (row == nullptr) {
    deleteOneOrAll<Spiegelkontaktdefinition>(headCell, nullptr, forget);
    return nullptr;
  }
  // A row that is not in the list gives null, so the caller never takes ownership of something
  // another list still holds. `freeRecord` matters for single rows only; emptying the list always
  // frees.
  if (!freeRecord) return takeOut(headCell, row) ? row : nullptr;
  deleteOneOrAll(headCell, row, forget);
  return nullptr;
}

GraphListNode* EditorState::DeleteGraphElement(Blattdefinition* sheet, GraphListNode* node, bool freeRecord) {
  const PurgeBatch batch(*this);
  if (sheet == nullptr) return nullptr;
  // Emptying frees the empty last node too and leaves the sheet with no graphics list at all.
  if (node == nullptr) {
    GraphListNode* entry = std::exchange(sheet->graphics, nullptr);
    while (entry != nullptr) freeGraphNode(std::exchange(entry, entry->next));
    return nullptr;
  }
  // Looks for the node by address first, so a foreign node is not read.
  GraphListNode* member = sheet->graphics;
  while (member != nullptr && member != node) member = member->next;
  // The list must keep its empty last node: new elements are created into it.
  if (member == nullptr || (node->element == nullptr && node->next == nullptr)) return nullptr;
  // This list is linked both ways, so takeOut does not fit: both neighbours have to be joined by
  // hand. The node's own two links stay as they were.
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    sheet->graphics = node->next;
  }
  if (node->next != nullptr) node->next->previous = node->previous;
  // A node kept for the undo history remembers its neighbours: undo links
  // it in behind its predecessor again. They are only compared.
  if (!freeRecord) return node;
  freeGraphNode(node);
  return nullptr;
}

// A single node is never freed here but handed to the caller, who then owns it. Only emptying the
// list frees.
IdListendefinition* EditorState::RemoveIdListEntry(IdListendefinition** headCell, IdListendefinition* node) {
  const PurgeBatch batch(*this);
  if (headCell == nullptr) return nullptr;
  if (node == nullptr) {
    deleteOneOrAll<IdListendefinition>(headCell, nullptr,
                                       [this](IdListendefinition* entry) { forgetUndoOfRecord(entry); });
    return nullptr;
  }
  return takeOut(headCell, node) ? node : nullptr;
}

Pfadbeschreibungsdefinition* EditorState::DeletePfadbezeichnung(Pfadbeschreibungsdefinition** headCell,
                                                                Pfadbeschreibungsdefinition* description,
                                                                bool freeRecord) {
  const PurgeBatch batch(*this);
  if (headCell == nullptr) return nullptr;
  auto forget = [this](Pfadbeschreibungsdefinition* entry) { forgetUndoOfRecord(entry); };
  if (description == nullptr) {
    deleteOneOrAll<Pfadbeschreibungsdefinition>(headCell, nullptr, forget);
    return nullptr;
  }
  // With `freeRecord` false the caller becomes the owner, but only if the description really was
  // in this list.
  if (!freeRecord) return takeOut(headCell, description) ? description : nullptr;
  deleteOneOrAll(headCell, description, forget);
  return nullptr;
}

}  // namespace kd
