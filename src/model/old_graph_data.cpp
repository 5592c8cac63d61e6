// The drawing block of the old project format: its 44-byte header, the
// elements in the layout of the file's version, the two byte arrays (field
// texts and page names), pens, alternative texts and options. Also the small
// field conversions the old reader shares: version-5 elements, the old
// label-position block and the old busbar point.
#include <cstring>
#include <vector>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/legacy_reader.h"
#include "model/record_factories.h"
#include "platform/core/little_endian.h"

namespace kd {

namespace {

constexpr std::size_t kElementSize = 80;
// Version 5 stored an element in four bytes less than the 80 of later versions, so a count of ten
// needs 760 bytes of file instead of 800.
constexpr std::size_t kVersion5ElementSize = 76;
constexpr std::size_t kOldHeaderSize = 44;
constexpr std::size_t kPenSize = 40;
constexpr std::size_t kOldAltTextSize = 20;
constexpr std::size_t kOldAltTextLengthOffset = 8;

// Versions 5 and 6 knew no line count or fixed size of a text element.
void fixOldTextElement(GraphElement& element) {
  if (element.kind != ElementKind::Text) return;
  element.text.lineCount = 1;
  element.text.fixedSize = 0;
}

int readElements(LegacyInput& input, std::uint32_t count, LegacyElementMode mode, std::vector<GraphElement>& out) {
  const std::size_t each = mode == LegacyElementMode::Version5 ? kVersion5ElementSize : kElementSize;
  // A count beyond the file is a damaged block, never an allocation.
  if (!input.fits(count, each)) {
    return mode == LegacyElementMode::Current ? kGraphReadDamaged : kGraphReadShortElement;
  }
  out.reserve(count);
  for (std::uint32_t index = 0; index < count; ++index) {
    std::uint8_t bytes[kElementSize] = {};
    if (mode == LegacyElementMode::Version5) {
      std::uint8_t old[kVersion5ElementSize];
      if (!input.read(old, sizeof old)) return kGraphReadShortElement;
      ConvertVersion5Element(old, bytes);
    } else if (!input.read(bytes, sizeof bytes)) {
      return mode == LegacyElementMode::Current ? kGraphReadDamaged : kGraphReadShortElement;
    }
    GraphElementStored stored;
    std::memcpy(&stored, bytes, sizeof stored);
    GraphElement element(stored);
    if (mode != LegacyElementMode::Current) fixOldTextElement(element);
    out.push_back(std::move(element));
  }
  return kGraphReadOk;
}

// A byte array announced by a marker; `length` from the block header.
int readByteArray(LegacyInput& input, std::int32_t length, std::vector<char>& out) {
  std::uint8_t marker = 0;
  if (!input.readByte(marker)) return kGraphReadDamaged;
  // A present marker needs a length other than 0: with length 0 it falls through to the last line
  // and counts as damage. An absent marker is accepted whatever the length says, and nothing is
  // read.
  if (marker == kLegacyPresent && length != 0) {
    if (length < 0 || !input.fits(length, 1)) return kGraphReadDamaged;
    out.resize(static_cast<std::size_t>(length));
    return input.read(out.data(), out.size()) ? kGraphReadOk : kGraphReadDamaged;
  }
  return marker == kLegacyAbsent ? kGraphReadOk : kGraphReadDamaged;
}

// Reads a marker and, when it announces a list, the list's positive count.
// `present` false: the list is absent.
int readListCount(LegacyInput& input, std::size_t leastEach, bool& present, std::int32_t& count) {
  std::uint8_t marker = 0;
  present = false;
  if (!input.readByte(marker)) return kGraphReadDamaged;
  if (marker == kLegacyAbsent) return kGraphReadOk;
  if (marker != kLegacyPresent) return kGraphReadDamaged;
  // An empty list must be written as absent; a present marker with count 0 is damage. The room
  // check bounds the caller's loop: 1000 pens pass only if 40000 bytes fit.
  if (!input.readInt32(count) || count <= 0 || !input.fits(count, leastEach)) return kGraphReadDamaged;
  present = true;
  return kGraphReadOk;
}

int readPens(EditorState& editor, LegacyInput& input, GraphDaten& drawing) {
  bool present = false;
  std::int32_t count = 0;
  if (const int code = readListCount(input, kPenSize, present, count); code != kGraphReadOk || !present) return code;
  for (std::int32_t index = 0; index < count; ++index) {
    std::uint8_t bytes[kPenSize];
    // Read before the factory is asked, so a skipped pen still uses up its 40 bytes and the next
    // one starts at the right place.
    if (!input.read(bytes, sizeof bytes)) return kGraphReadDamaged;
    Stiftdefinition* pen = editor.NewStift(&drawing.pens, nullptr, true);
    if (pen == nullptr) continue;  // a pen that cannot be made is skipped
    decodeStored(*pen, bytes);
  }
  return kGraphReadOk;
}

void assignBytes(TextField& field, const std::vector<std::uint8_t>& bytes) {
  field.text = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(field.text.get(), bytes.data(), bytes.size());
  field.text[bytes.size()] = '\0';
  field.length = static_cast<std::int32_t>(bytes.size());
}

int readAltTexts(LegacyInput& input, GraphDaten& drawing) {
  bool present = false;
  std::int32_t count = 0;
  const std::size_t leastEach = kOldAltTextSize + sizeof(std::int32_t);
  if (const int code = readListCount(input, leastEach, present, count); code != kGraphReadOk || !present) return code;
  for (std::int32_t index = 0; index < count; ++index) {
    // The record joins the drawing's list before its bytes are read; when a read fails, the
    // half-filled one is freed with the drawing.
    Alternativtextdefinition* alt = AddAltText(&drawing.altTexts, 0, nullptr, 0);
    if (alt == nullptr) return kGraphReadNoMemory;
    std::uint8_t bytes[kOldAltTextSize];
    std::int32_t length = 0;
    if (!input.read(bytes, sizeof bytes) || !input.readInt32(length)) return kGraphReadDamaged;
    decodeStored(*alt, bytes);
    const std::int32_t storedLength = loadLe<std::int32_t>(bytes + kOldAltTextLengthOffset);
    // Text follows only when both lengths agree and are not 0. With 12 and 12 the next 12 bytes
    // are text; with 12 and 0 the next entry starts at once.
    if (length != storedLength || length == 0) continue;  // no text follows
    if (length < 0 || !input.fits(length, 1)) return kGraphReadDamaged;
    std::vector<std::uint8_t> text(static_cast<std::size_t>(length));
    if (!input.read(text.data(), text.size())) return kGraphReadDamaged;
    assignBytes(alt->text, text);
  }
  return kGraphReadOk;
}

int readOptions(LegacyInput& input, GraphDaten& drawing, LegacyElementMode mode) {
  bool present = false;
  std::int32_t count = 0;
  // The smallest entry is a length of 0 and a mask, 8 bytes. Later versions add a flags byte, so
  // for them this is a lower bound and each read below is still checked.
  const std::size_t leastEach = 2 * sizeof(std::int32_t);
  if (const int code = readListCount(input, leastEach, present, count); code != kGraphReadOk || !present) return code;
  for (std::int32_t index = 0; index < count; ++index) {
    Optionsdefinition* option = AddOption(&drawing.options, nullptr);
    if (option == nullptr) return kGraphReadNoMemory;
    std::int32_t length = 0;
    if (!input.readInt32(length)) return kGraphReadDamaged;
    if (length > 0) {
      if (!input.fits(length, 1)) return kGraphReadDamaged;
      std::vector<std::uint8_t> text(static_cast<std::size_t>(length));
      if (!input.read(text.data(), text.size())) return kGraphReadDamaged;
      assignBytes(option->text, text);
    }
    // Version 5 has no flags byte; the mode is tested first so that no byte is consumed and the
    // option keeps the flags it was made with.
    if (mode != LegacyElementMode::Version5 && !input.readByte(option->flags)) return kGraphReadDamaged;
    std::int32_t mask = 0;
    if (!input.readInt32(mask)) return kGraphReadDamaged;
    option->mask = static_cast<std::uint32_t>(mask);
  }
  return kGraphReadOk;
}

// Steps 2 to 7 into `drawing`; the result code.
int readBlockBody(EditorState& editor, LegacyInput& input, GraphDaten& drawing, LegacyElementMode mode) {
  std::uint8_t header[kOldHeaderSize];
  if (!input.read(header, sizeof header)) return kGraphReadNoMemory;
  drawing.field0 = loadLe<std::int32_t>(header);
  drawing.field4 = loadLe<std::int32_t>(header + 4);
  const auto headerCount = static_cast<std::uint32_t>(loadLe<std::int32_t>(header + 8));
  const std::int32_t textLength = loadLe<std::int32_t>(header + 16);
  const std::int32_t pageNamesLength = loadLe<std::int32_t>(header + 20);
  std::int32_t count = 0;
  // The count is stored in the header and repeated after it. Both are compared as unsigned, so a
  // stored -1 becomes 4294967295 and is left to the room check in readElements.
  if (!input.readInt32(count) || static_cast<std::uint32_t>(count) != headerCount) return kGraphReadDamaged;
  // From here on the parts follow each other without offsets, so this order is the file's order,
  // and each reader must consume exactly its own bytes or the next one starts at the wrong place.
  if (const int code = readElements(input, headerCount, mode, drawing.elements); code != kGraphReadOk) return code;
  if (const int code = readByteArray(input, textLength, drawing.textBlock); code != kGraphReadOk) return code;
  if (const int code = readByteArray(input, pageNamesLength, drawing.pageNames); code != kGraphReadOk) return code;
  if (const int code = readPens(editor, input, drawing); code != kGraphReadOk) return code;
  if (const int code = readAltTexts(input, drawing); code != kGraphReadOk) return code;
  return readOptions(input, drawing, mode);
}

}  // namespace

LegacyElementMode legacyElementMode(int version) {
  if (version <= 5) return LegacyElementMode::Version5;
  if (version == 6) return LegacyElementMode::Version6;
  return LegacyElementMode::Current;
}

void ConvertVersion5Element(const std::uint8_t (&old)[76], std::uint8_t (&present)[80]) {
  // Four bytes are inserted at 56: what stood at 56 to 75 moves to 60 to 79, so the kind goes from
  // byte 56 to byte 60.
  std::memcpy(present, old, 56);
  std::memcpy(present + 60, old + 56, 20);
  std::memset(present + 52, 0, 8);  // page offsets
  std::memset(present + 61, 0, 3);
  // A reference into the output, so the renumbering below is written at once and the tests after
  // it see the present number.
  std::uint8_t& kind = present[60];
  // The first numbering had no Bezier curve (kind 2).
  if (kind > ElementKind::Linie) ++kind;
  if (kind < ElementKind::Kontakt) {
    // The value at 48 is moved to 40 before bytes 44 to 51 are cleared, since that range includes
    // its old place.
    storeLe<std::int32_t>(present + 40, loadLe<std::int32_t>(present + 48));
    std::memset(present + 44, 0, 8);
  } else if (kind == ElementKind::Kontakt) {
    const std::int32_t stepX = loadLe<std::int32_t>(present + 28);
    const std::int32_t stepY = loadLe<std::int32_t>(present + 32);
    // These two writes fill the page offsets cleared above; done earlier, they would be wiped by
    // that clearing.
    storeLe<std::int32_t>(present + 52, stepX);
    storeLe<std::int32_t>(present + 56, stepY);
    storeLe<std::int32_t>(present + 36, 0);
  }
}

// Shrinks 16 bytes to 12: bytes 0 to 7 stay, old byte 12 becomes byte 10, and the other old bytes
// are dropped. `present` must have room for 12 bytes.
void ConvertOldTextPosition(const std::uint8_t (&old)[16], std::uint8_t* present) {
  std::memcpy(present, old, 8);
  present[8] = 0;
  present[9] = 0;
  present[10] = old[12];
  present[11] = 0;
}

// Reorders the fields of a record whose stored bytes still have the old meaning. It must run once
// per object: a second run would shuffle the fields again.
void ConvertOldSchienenobjekt(Blattobjekt* object) {
  if (object == nullptr || object->type != SheetObjectType::BusbarPoint) return;
  auto bytes = encodeStored(*object);
  std::uint8_t* b = bytes.data();
  // Every old value is taken before the first one is written.
  const std::uint8_t b36 = b[36];
  const std::uint8_t b37 = b[37];
  const std::int32_t d32 = loadLe<std::int32_t>(b + 32);
  const std::int32_t d40 = loadLe<std::int32_t>(b + 40);
  const std::int32_t d44 = loadLe<std::int32_t>(b + 44);
  const std::int32_t d48 = loadLe<std::int32_t>(b + 48);
  const std::int32_t d56 = loadLe<std::int32_t>(b + 56);
  const auto w52 = loadLe<std::int16_t>(b + 52);
  const auto w60 = loadLe<std::int16_t>(b + 60);
  storeLe<std::int32_t>(b + 32, d40);
  storeLe<std::int32_t>(b + 36, d44);
  storeLe<std::int32_t>(b + 40, d32);
  // With values of 0 or 1 the two bytes become two bits of one: 1 and 1 give 3, 0 and 1 give 2.
  // The write hits the 16-bit value at 60, which is already held in w60.
  b[60] = static_cast<std::uint8_t>(b36 | (b37 * 2));
  std::memset(b + 44, 0, 4);
  storeLe<std::int32_t>(b + 48, d48);
  storeLe<std::int32_t>(b + 52, d56);
  storeLe(b + 56, w52);
  storeLe(b + 58, w60);
  decodeStored(*object, bytes);
}

// kGraphReadOk with `*out` still empty means that the block holds no drawing. On success the
// caller owns the drawing; on an error nothing is handed out.
int ReadGraphDaten(EditorState& editor, LegacyInput& input, std::unique_ptr<GraphDaten>* out, LegacyElementMode mode) {
  if (out == nullptr) return kGraphReadDamaged;
  out->reset();
  std::uint8_t markers[2];
  if (!input.read(markers, sizeof markers)) return kGraphReadOk;
  if (markers[0] != kLegacyPresent) {
    return markers[0] == kLegacyAbsent && markers[1] == kLegacyAbsent ? kGraphReadOk : kGraphReadDamaged;
  }
  auto drawing = std::make_unique<GraphDaten>();
  int code = readBlockBody(editor, input, *drawing, mode);
  if (code == kGraphReadOk && markers[1] != kLegacyPresent && markers[1] != kLegacyAbsent) code = kGraphReadDamaged;
  if (code != kGraphReadOk) {
    // The pens, alternative texts and options hang on raw list heads, so a half-read drawing is
    // given back through the editor's own release routine.
    editor.FreeGraphDaten(&drawing);
    return code;
  }
  *out = std::move(drawing);
  return kGraphReadOk;
}

}  // namespace kd
