// TUndo's typed setters and record-only operations: each compares, records
// old and new value under its change kind as the recording state allows,
// and (setters only) assigns the field.
#include <cstring>
#include <string_view>

#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_entry.h"
#include "model/undo_history.h"
#include "platform/core/string_list.h"

namespace kd {

// Skips leading blanks, takes one optional minus and then wants digits up to the NUL. A single
// other character makes the whole result 0, so "-12" gives -12, while "12a", "+5" and "7 " give 0,
// as do null, an empty text and a lone minus.
std::int32_t ParseInteger(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  }
  // Unsigned arithmetic wraps like the 32-bit accumulator it stands for.
  std::uint32_t value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
    value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  }
  // Negating while still unsigned keeps the lowest value defined: "-2147483648" accumulates
  // 2147483648, stays the same under 0u - value and converts to the smallest int32.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

namespace {

// A heap copy of a text with its NUL; null for a null or empty text.
char* copyText(const char* text, std::int32_t* length) {
  const std::size_t size = text != nullptr ? std::strlen(text) : 0;
  *length = static_cast<std::int32_t>(size);
  // The length is already set to 0 here, so a null result and a zero length go together.
  if (size == 0) return nullptr;
  // The caller takes over this array and must free it with delete[], as the unique_ptr<char[]>
  // fields do.
  char* copy = new char[size + 1];
  std::memcpy(copy, text, size + 1);
  return copy;
}

// Copies the bytes out instead of dereferencing, so the field needs neither the alignment nor the
// declared type of T. T must be trivially copyable.
template <class T>
T readField(const void* field) {
  T value;
  std::memcpy(&value, field, sizeof(T));
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain values

std::uint8_t TUndo::SetInt(std::int32_t* field, std::int32_t value, UndoNotify notify) {
  // Returns 1 only when the field really changes; an equal value leaves no entry behind.
  if (field == nullptr || readField<std::int32_t>(field) == value) return 0;
  // Recording has to come before the assignment: recordBytes gets the new value and the field's
  // address, so the old value can only be read from the field itself. The other setters here keep
  // the same order.
  recordBytes(UndoChangeKind::Int, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

// Shares the Int change kind with SetInt, since an entry holds only the four raw bytes and these
// are the same for either signedness.
std::uint8_t TUndo::SetUInt(std::uint32_t* field, std::uint32_t value, UndoNotify notify) {
  if (field == nullptr || readField<std::uint32_t>(field) == value) return 0;
  recordBytes(UndoChangeKind::Int, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

std::uint8_t TUndo::SetShort(std::int16_t* field, std::int16_t value, UndoNotify notify) {
  if (field == nullptr || readField<std::int16_t>(field) == value) return 0;
  recordBytes(UndoChangeKind::Short, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

// A null text leaves the field alone, but a text that is no number does not: "abc" parses to 0 and
// 0 is then set.
std::uint8_t TUndo::SetIntText(std::int32_t* field, const char* text, UndoNotify notify) {
  if (text == nullptr) return 0;
  return SetInt(field, ParseInteger(text), notify);
}

// Parses like SetIntText but cannot forward to SetInt, because the entry must carry the KeyText
// kind instead of Int.
std::uint8_t TUndo::SetKeyText(std::int32_t* field, const char* text, UndoNotify notify) {
  if (field == nullptr || text == nullptr) return 0;
  const std::int32_t value = ParseInteger(text);
  if (readField<std::int32_t>(field) == value) return 0;
  recordBytes(UndoChangeKind::KeyText, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

std::uint8_t TUndo::SetFloat(float* field, UndoNotify notify, float value) {
  // This is a floating-point comparison, not one of bytes: 0.0 and -0.0 count as equal, and a NaN
  // never equals anything, so a field holding NaN is recorded and assigned on every call.
  if (field == nullptr || readField<float>(field) == value) return 0;
  recordBytes(UndoChangeKind::Float, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

// Common path of both SetIdPair overloads. The untyped pointer lets signed and unsigned fields
// share it, as all access goes through memcpy.
std::uint8_t TUndo::setIdBytes(void* field, UndoNotify notify, std::uint64_t value) {
  if (field == nullptr || readField<std::uint64_t>(field) == value) return 0;
  recordBytes(UndoChangeKind::IdPair, field, &value, sizeof value, notify);
  std::memcpy(field, &value, sizeof value);
  return 1;
}

std::uint8_t TUndo::SetIdPair(std::uint64_t* field, UndoNotify notify, std::uint64_t value) {
  return setIdBytes(field, notify, value);
}

std::uint8_t TUndo::SetIdPair(std::int64_t* field, UndoNotify notify, std::int64_t value) {
  // The cast keeps the 64-bit pattern, so comparing and storing as unsigned gives the same bytes
  // for negative values.
  return setIdBytes(field, notify, static_cast<std::uint64_t>(value));
}

// The field must point to the first of two adjacent 32-bit values, x and then y. Both go into one
// entry: moving (10, 20) to (12, 20) records all eight bytes although y stays.
std::uint8_t TUndo::SetPoint(std::int32_t* field, std::int32_t x, std::int32_t y, UndoNotify notify) {
  if (field == nullptr) return 0;
  const std::int32_t point[2] = {x, y};
  if (std::memcmp(field, point, sizeof point) == 0) return 0;
  recordBytes(UndoChangeKind::Point, field, point, sizeof point, notify);
  std::memcpy(field, point, sizeof point);
  return 1;
}

// Common path of the one-byte setters; the kind is the only thing in which they differ.
std::uint8_t TUndo::setByteKind(std::uint8_t kind, std::uint8_t* field, std::uint8_t value, UndoNotify notify) {
  if (field == nullptr || *field == value) return 0;
  recordBytes(kind, field, &value, 1, notify);
  *field = value;
  return 1;
}

std::uint8_t TUndo::SetFlagBits41(std::uint8_t* field, std::uint8_t bits, bool on, UndoNotify notify) {
  if (field == nullptr) return 0;
  // Sets or clears just the given bits and leaves the others. With a field of 0x05, switching 0x02
  // on gives 0x07 and switching 0x04 off gives 0x01. The operators work on int, hence the cast
  // back to a byte.
  const auto value = static_cast<std::uint8_t>(on ? *field | bits : *field & ~bits);
  if (*field == value) return 0;
  // recordBytes returns null when nothing was recorded, so the mask is noted only on a real entry.
  // The field is assigned in both cases.
  if (UndoEntry* entry = recordBytes(UndoChangeKind::Byte41, field, &value, 1, notify)) entry->bitMask = bits;
  *field = value;
  return 1;
}

// Pastes the code into both the method name and the change kind, so that SetByte15 cannot record
// under another number. A new byte kind needs its UndoChangeKind constant and its declaration in
// TUndo as well.
#define KD_UNDO_BYTE_SETTER(Code)                                                                 \
  std::uint8_t TUndo::SetByte##Code(std::uint8_t* field, std::uint8_t value, UndoNotify notify) { \
    return setByteKind(UndoChangeKind::Byte##Code, field, value, notify);                         \
  }
KD_UNDO_BYTE_SETTER(15)
KD_UNDO_BYTE_SETTER(21)
KD_UNDO_BYTE_SETTER(28)
KD_UNDO_BYTE_SETTER(29)
KD_UNDO_BYTE_SETTER(31)
KD_UNDO_BYTE_SETTER(34)
KD_UNDO_BYTE_SETTER(35)
KD_UNDO_BYTE_SETTER(38)
KD_UNDO_BYTE_SETTER(39)
KD_UNDO_BYTE_SETTER(41)
KD_UNDO_BYTE_SETTER(42)
#undef KD_UNDO_BYTE_SETTER

std::uint8_t TUndo::SetByte22(std::int8_t* field, std::int32_t value, UndoNotify notify) {
  // The signed byte is widened for the comparison, so a field holding 0xFF equals a value of -1.
  if (field == nullptr || static_cast<std::int32_t>(*field) == value) return 0;
  // Only the low byte is stored and recorded: -1 becomes 0xFF.
  const auto lowByte = static_cast<std::uint8_t>(value);
  recordBytes(UndoChangeKind::Byte22, field, &lowByte, 1, notify);
  std::memcpy(field, &lowByte, 1);
  return 1;
}

std::uint8_t TUndo::SetRouteState(std::uint8_t* field, std::uint8_t value, UndoNotify notify) {
  return setByteKind(UndoChangeKind::RouteState, field, value, notify);
}

std::uint8_t TUndo::InvalidateRoute(std::uint8_t* field, UndoNotify notify) {
  if (field == nullptr) return 0;
  std::uint8_t state;
  // Only the two routed states have an invalidated counterpart. In any other state there is
  // nothing to invalidate, and the call returns 0 without an entry.
  if (*field == RouteState::RoutedAutomatically) {
    state = RouteState::RouteAnew;
  } else if (*field == RouteState::RoutedByHand) {
    state = RouteState::HandRouteMoved;
  } else {
    return 0;
  }
  // Appends the entry directly instead of through recordBytes, as the old bytes here are not those
  // the field holds. Without recording the state still changes below.
  if (beginChange()) {
    // Both copies hold the new state: undoing an invalidation leaves the
    // connection to be routed again rather than restoring a stale route.
    UndoEntry* entry = appendEntry(UndoChangeKind::RouteState, field, 0, notify);
    entry->oldBytes.assign(1, state);
    entry->newBytes.assign(1, state);
  }
  *field = state;
  return 1;
}

std::uint8_t TUndo::SetLinkBlock(ObjectRef* field, const ObjectRef* source, UndoNotify notify) {
  if (field == nullptr || source == nullptr) return 0;
  // Compares the whole object as raw bytes, so a difference in any part of the reference counts as
  // a change.
  if (std::memcmp(field, source, sizeof(ObjectRef)) == 0) return 0;
  const ObjectRef value = *source;  // the source may overlap the field
  recordBytes(UndoChangeKind::LinkBlock, field, &value, sizeof value, notify);
  std::memcpy(static_cast<void*>(field), &value, sizeof value);
  return 1;
}

// ---------------------------------------------------------------------------
// Texts

namespace {

// Whether SetFixedText would change the field: compare while equal, the
// field not ended and fewer than `size` characters compared. A text longer
// than the field whose first size - 1 characters equal it is no change.
bool fixedTextDiffers(const char* field, const char* text, std::size_t size) {
  std::size_t position = 0;
  while (position < size && text[position] == field[position] && field[position] != '\0') ++position;
  // Reached only when the field has no NUL within its size and the text matches every character of
  // it.
  if (position == size) return false;
  if (text[position] == field[position]) return false;  // both ended
  // The field is full and the text goes on. With size 4, a field "abc" and a text "abcdef" stop at
  // position 3, where the field has its NUL; assigning would store "abc" again.
  if (position == size - 1 && field[position] == '\0') return false;
  return true;
}

// Copies up to `size` characters and terminates: the last position is
// always NUL when the text fills the field. Bytes after the NUL stay.
void assignFixedText(std::uint8_t* field, const char* text, std::size_t size) {
  std::size_t position = 0;
  while (position < size && text[position] != '\0') {
    field[position] = static_cast<std::uint8_t>(text[position]);
    ++position;
  }
  // The text filled the field, so its last copied character gives way to the NUL: with size 4,
  // "abcdef" is first copied as "abcd" and ends as "abc".
  if (position == size) {
    field[size - 1] = '\0';
  } else {
    field[position] = '\0';
  }
}

}  // namespace

std::uint8_t TUndo::SetFixedText(char* field, const char* text, std::size_t size, UndoNotify notify) {
  if (field == nullptr || size == 0) return 0;
  // A null text clears the field just as an empty one does.
  if (text == nullptr) text = "";
  if (!fixedTextDiffers(field, text, size)) return 0;
  // The entry keeps the whole field before and after, so undo restores its
  // bytes exactly, whatever followed the old text.
  std::vector<std::uint8_t> image(size);
  // The new image starts as a copy of the field, so the bytes behind the new NUL keep their old
  // values in the entry and in the field alike.
  std::memcpy(image.data(), field, size);
  assignFixedText(image.data(), text, size);
  if (UndoEntry* entry = recordBytes(UndoChangeKind::FixedText, field, image.data(), size, notify)) {
    // The entry also notes the field size, which the change kind alone does not tell.
    entry->lengthOrOwner = static_cast<std::int32_t>(size);
  }
  std::memcpy(field, image.data(), size);
  return 1;
}

// Replaces the text without recording and frees the old one, whatever the last argument says. A
// null or empty text leaves a null pointer with length 0. The result is true even for a null
// field.
bool TUndo::SetTextDirect(TextField* field, const char* text, bool /*freeOld*/) {
  if (field == nullptr) return true;
  std::int32_t length = 0;
  // The copy is made before reset frees the old array, so the text may point into the field's own
  // text.
  field->text.reset(copyText(text, &length));
  field->length = length;
  return true;
}

std::uint8_t TUndo::SetText(TextField* field, const char* text, UndoNotify notify) {
  if (field == nullptr) return 0;
  const char* present = field->text.get();
  // Null and empty count as the same text here: only two non-null texts are compared by content,
  // otherwise a change needs one side with at least one character.
  const bool differs = (present != nullptr && text != nullptr)
                           ? std::strcmp(present, text) != 0
                           : (present != nullptr && present[0] != '\0') || (text != nullptr && text[0] != '\0');
  if (!differs) return 0;
  if (!beginChange()) {
    SetTextDirect(field, text);
    return 1;
  }
  UndoEntry* entry = appendEntry(UndoChangeKind::Text, field, kFieldHoldsNew, notify);
  entry->oldLength = field->length;
  // The old array moves into the entry without being copied. From here on the field no longer owns
  // it, and it stays readable even if the text argument points into it.
  entry->oldText = field->text.release();
  entry->newText = copyText(text, &entry->newLength);
  // Field and entry now point to the same array, which may be freed only once; kFieldHoldsNew,
  // passed above, marks the field as its holder.
  field->text.reset(entry->newText);
  field->length = entry->newLength;
  return 1;
}

// Assigns the field as well as recording it, with the same handover of arrays as SetText.
std::uint8_t TUndo::RecordCString(std::unique_ptr<char[]>* field, const char* text, UndoNotify notify) {
  if (field == nullptr) return 0;
  const char* present = field->get();
  // Unlike in SetText, a null and an empty string are different here.
  const bool differs = (present != nullptr && text != nullptr) ? std::strcmp(present, text) != 0
                                                               : (present == nullptr) != (text == nullptr);
  if (!differs) return 0;
  // copyText needs somewhere to put the length; a plain C string field has no place for it, so it
  // is dropped.
  std::int32_t length = 0;
  if (!beginChange()) {
    field->reset(copyText(text, &length));
    return 1;
  }
  UndoEntry* entry = appendEntry(UndoChangeKind::CString, field, kFieldHoldsNew, notify);
  entry->oldText = field->release();
  entry->newText = copyText(text, &length);
  field->reset(entry->newText);
  return 1;
}

std::uint8_t TUndo::SetControlText(StringList* list, const char* text, UndoNotify notify) {
  if (list == nullptr || text == nullptr) return 0;
  // The list's text is taken once as a single string, which serves for the comparison and then
  // moves into the entry as the old value.
  std::string present = list->text();
  if (present == text) return 0;
  if (beginChange()) {
    UndoEntry* entry = appendEntry(UndoChangeKind::ControlText, list, 0, notify);
    entry->oldString = std::move(present);
    entry->newString = text;
  }
  list->setText(text);
  return 1;
}

// ---------------------------------------------------------------------------
// Record-only operations

void TUndo::recordInsertDelete(std::uint8_t objectKind, void* object, bool deleted) {
  // All RecordInsertDelete overloads end here. The object kind and the direction select the change
  // kind; the object itself is neither linked nor unlinked, which is the caller's part.
  if (object == nullptr) return;
  std::uint8_t kind = 0;
  switch (objectKind) {
    case UndoObjectKind::PlacedSymbol:
      kind = deleted ? UndoChangeKind::PlacedSymbolRemoved : UndoChangeKind::PlacedSymbolInserted;
      break;
    case UndoObjectKind::Connection:
      kind = deleted ? UndoChangeKind::ConnectionRemoved : UndoChangeKind::ConnectionInserted;
      break;
    case UndoObjectKind::SheetObject:
      kind = deleted ? UndoChangeKind::SheetObjectRemoved : UndoChangeKind::SheetObjectInserted;
      break;
    case UndoObjectKind::GraphNode:
      kind = deleted ? UndoChangeKind::GraphNodeRemoved : UndoChangeKind::GraphNodeInserted;
      break;
    case UndoObjectKind::PathDescription:
      kind = deleted ? UndoChangeKind::PathDescriptionRemoved : UndoChangeKind::PathDescriptionInserted;
      break;
    case UndoObjectKind::ContactRow:
      kind = deleted ? UndoChangeKind::ContactRowRemoved : UndoChangeKind::ContactRowInserted;
      break;
    default:
      // An unknown object kind leaves before beginChange, so it cannot start a change that would
      // get no entry.
      return;
  }
  if (!beginChange()) {
    // Nobody else holds a removed object any more: keep it until Clear
    // rather than leak it or free it under a caller that still reads it.
    if (deleted) keepUnrecorded(objectKind, object);
    return;
  }
  const UndoNotify notify = objectKind == UndoObjectKind::Connection ? UndoNotify::Connection : UndoNotify::None;
  // The state says who holds the object: the entry after a removal, the model after an insertion.
  // It must match what the caller did, as ownership follows from it.
  UndoEntry* entry = appendEntry(kind, object, deleted ? kObjectInEntry : kObjectInModel, notify);
  entry->object = object;
}

void TUndo::RecordInsertDelete(std::uint8_t objectKind, void* object, bool deleted) {
  recordInsertDelete(objectKind, object, deleted);
}
// The typed overloads derive the object kind from the pointer type, so caller and kind cannot
// disagree as they could with the untyped form.
void TUndo::RecordInsertDelete(SymbolListendefinition* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::PlacedSymbol, object, deleted);
}
void TUndo::RecordInsertDelete(Verbindungsdefinition* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::Connection, object, deleted);
}
void TUndo::RecordInsertDelete(Blattobjekt* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::SheetObject, object, deleted);
}
void TUndo::RecordInsertDelete(GraphListNode* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::GraphNode, object, deleted);
}
void TUndo::RecordInsertDelete(Pfadbeschreibungsdefinition* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::PathDescription, object, deleted);
}
void TUndo::RecordInsertDelete(Spiegelkontaktdefinition* object, bool deleted) {
  recordInsertDelete(UndoObjectKind::ContactRow, object, deleted);
}

void TUndo::RecordLink(IdListendefinition** list, IdListendefinition* node, bool removed) {
  if (list == nullptr || node == nullptr) return;
  if (!beginChange()) {
    // An unlinked node has no other holder, so it is kept just like a removed object; an added one
    // still belongs to its list.
    if (removed) keepUnrecorded(UndoObjectKind::LinkRecord, node);
    return;
  }
  UndoEntry* entry = appendEntry(removed ? UndoChangeKind::LinkRemoved : UndoChangeKind::LinkAdded, nullptr,
                                 removed ? kObjectInEntry : kObjectInModel, UndoNotify::None);
  entry->object = node;
  entry->record = UndoLinkRecord{list, node};
  // The address can be taken only after the assignment: std::get needs the link record to be the
  // variant's active member, and the target points inside the entry itself.
  entry->target = &std::get<UndoLinkRecord>(entry->record);
}

// The caller saves the order first, rearranges the sheet and then calls this: the new order is
// read from the sheet as it stands now.
void TUndo::RecordGraphOrder(Blattdefinition* sheet, std::vector<GraphListNode*> before) {
  if (sheet == nullptr) return;
  std::vector<GraphListNode*> after = ElementNodes(sheet->graphics);
  // The comparison comes first, so an unchanged order does not even call beginChange.
  if (after == before || !beginChange()) return;
  UndoEntry* entry = appendEntry(UndoChangeKind::GraphOrder, sheet, 0, UndoNotify::None);
  entry->record = UndoGraphOrderRecord{sheet, std::move(before), std::move(after)};
}

// True means that the entry has taken the list and the caller's pointer is null. On false nothing
// was touched, and the list is still the caller's to deal with.
bool TUndo::TakeAltTextList(Alternativtextdefinition** list) {
  if (list == nullptr || *list == nullptr) return false;
  if (!beginChange()) return false;
  UndoEntry* entry = appendEntry(UndoChangeKind::AltTextsRemoved, list, kObjectInEntry, UndoNotify::None);
  entry->object = *list;
  *list = nullptr;
  return true;
}

// Counterpart for a list that was added: call it once the pointer is set. The list stays in the
// model and the entry only refers to it.
void TUndo::RecordAltTextList(Alternativtextdefinition** list) {
  if (list == nullptr || *list == nullptr) return;
  if (!beginChange()) return;
  UndoEntry* entry = appendEntry(UndoChangeKind::AltTextsAdded, list, kObjectInModel, UndoNotify::None);
  entry->object = *list;
}

// Stores the offset alone, without point coordinates; a shift by (0, 0) leaves no entry.
void TUndo::RecordShift(Verbindungsdefinition* connection, std::int32_t bendNumber, std::int32_t dx, std::int32_t dy) {
  if (connection == nullptr || (dx == 0 && dy == 0)) return;
  if (!beginChange()) return;
  UndoEntry* entry = appendEntry(UndoChangeKind::Shift, nullptr, 0, UndoNotify::None);
  UndoShiftRecord record;
  record.bendNumber = bendNumber;
  record.dx = dx;
  record.dy = dy;
  record.connection = connection;
  entry->record = std::move(record);
  entry->target = &std::get<UndoShiftRecord>(entry->record);
}

void TUndo::RecordShift(Verbindungsdefinition* connection, std::int32_t bendNumber, std::int32_t dx, std::int32_t dy,
                        const std::vector<VerbindungspunktStored>& before) {
  if (connection == nullptr || (dx == 0 && dy == 0)) return;
  if (!beginChange()) return;
  UndoShiftRecord record;
  record.bendNumber = bendNumber;
  record.dx = dx;
  record.dy = dy;
  record.connection = connection;
  std::uint32_t index = 0;
  // Call this after the points have moved, with coordinates saved beforehand by routeCoordinates.
  // Both sequences are walked in step and the shorter one ends the walk.
  for (const Verbindungspunkt* point = connection->routePoints; point != nullptr && index < before.size();
       point = point->next, ++index) {
    const VerbindungspunktStored& old = before[index];
    // Keeps only points that moved, each with its place in the route. If (10,10), (20,10), (20,30)
    // became (10,10), (25,10), (25,30), the moves are index 1 from (20,10) to (25,10) and index 2
    // from (20,30) to (25,30).
    if (old.x != point->x || old.y != point->y) record.moves.push_back({index, old.x, old.y, point->x, point->y});
  }
  UndoEntry* entry = appendEntry(UndoChangeKind::Shift, nullptr, 0, UndoNotify::None);
  entry->record = std::move(record);
  entry->target = &std::get<UndoShiftRecord>(entry->record);
}

void UndoRouteNodeDeleter::operator()(Verbindungspunkt* node) const {
  delete node;
}

std::uint8_t TUndo::InvalidateRoute(Verbindungsdefinition& connection, UndoNotify notify) {
  Verbindungspunkt* first = connection.routePoints;
  // True for exactly two route points, which make a single segment.
  const bool oneSegment = first != nullptr && first->next != nullptr && first->next->next == nullptr;
  // Also a route the step has already shifted (state 5, its points recorded
  // one by one): undo gives those points back to the same two nodes.
  const bool kept =
      connection.routeState == RouteState::RoutedByHand || connection.routeState == RouteState::HandRouteMoved;
  // beginChange comes last in the condition, so it is called here only if there is a route to
  // keep.
  if (kept && oneSegment && beginChange()) {
    UndoShiftRecord record;
    record.connection = &connection;
    record.wholeRoute = true;
    for (Verbindungspunkt* point = first; point != nullptr; point = point->next) {
      // Nodes and coordinates are pushed in pairs: route[i] belongs to nodes[i], and both lists
      // must stay equally long.
      record.nodes.push_back(point);
      record.route.push_back({point->x, point->y});
    }
    UndoEntry* entry = appendEntry(UndoChangeKind::Shift, nullptr, 0, UndoNotify::None);
    entry->record = std::move(record);
    entry->target = &std::get<UndoShiftRecord>(entry->record);
  }
  // The result tells only whether the state changed. A route already in HandRouteMoved gets its
  // Shift entry above, yet this returns 0.
  return InvalidateRoute(&connection.routeState, notify);
}

std::vector<VerbindungspunktStored> routeCoordinates(const Verbindungsdefinition& connection) {
  std::vector<VerbindungspunktStored> points;
  for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
    points.push_back({point->x, point->y});
  }
  return points;
}

void TUndo::RecordOwnerChange(Blattobjekt* marker, ObjectId installationId, ObjectId sheetId,
                              ObjectId newInstallationId, ObjectId newSheetId, ObjectId newObjectId) {
  // Only the target object id decides whether there is a change; the new installation and sheet
  // ids are not compared.
  if (marker == nullptr || newObjectId == marker->crossReference.targetMarkerId) return;
  if (!beginChange()) return;
  UndoEntry* entry = appendEntry(UndoChangeKind::OwnerChange, nullptr, 0, UndoNotify::None);
  UndoLinkTargetRecord record;
  // The previous target is read from the marker, so this must be called before the caller writes
  // the new one.
  record.previousInstallationId = marker->crossReference.targetInstallationId;
  record.previousSheetId = marker->crossReference.targetSheetId;
  record.previousObjectId = marker->crossReference.targetMarkerId;
  record.installationId = installationId;
  record.sheetId = sheetId;
  // The entry names the marker by installation, sheet and object id and keeps no pointer to it.
  record.objectId = marker->objectId;
  record.newInstallationId = newInstallationId;
  record.newSheetId = newSheetId;
  record.newObjectId = newObjectId;
  entry->record = record;
  entry->target = &std::get<UndoLinkTargetRecord>(entry->record);
}

void TUndo::RecordFieldBlock(Blattobjekt* terminal, std::int32_t newStripKey, std::int32_t newNumber,
                             std::int32_t newPosition, std::uint8_t newFlags, std::int32_t newLevel) {
  // Records only: the caller assigns the new values, and must do so afterwards, because the
  // previous ones are read from the terminal here.
  if (terminal == nullptr) return;
  const TerminalPointPart& part = terminal->terminal;
  // The position is not compared: it follows from the number.
  if (newStripKey == part.stripKey && newFlags == part.flags && newNumber == part.number &&
      newLevel == static_cast<std::int32_t>(part.level)) {
    return;
  }
  if (!beginChange()) return;
  UndoEntry* entry = appendEntry(UndoChangeKind::FieldBlock, nullptr, 0, UndoNotify::None);
  UndoTerminalAssignmentRecord record;
  record.terminal = terminal;
  record.previous = {part.stripKey, part.flags, part.number, part.position, static_cast<std::int32_t>(part.level)};
  // Same member order as for the previous values: strip key, flags, number, position, level. The
  // parameters come in a different order, so take care when adding one.
  record.next = {newStripKey, newFlags, newNumber, newPosition, newLevel};
  entry->record = record;
  entry->target = &std::get<UndoTerminalAssignmentRecord>(entry->record);
}

}  // namespace kd
