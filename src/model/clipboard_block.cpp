// The private clipboard block: writer and bounded reader (layout in
// clipboard_block.h).
#include "model/clipboard_block.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "model/record_factories.h"
#include "model/text_field.h"
#include "platform/core/little_endian.h"
#include "platform/core/string_list.h"

namespace kd {

namespace {

// --- writing ---

// The writer's output: appends to a buffer, or only counts with none, so
// that the size and the block come from the same code.
class BlockOut {
 public:
  // The buffer is borrowed and must outlive this object. Null selects counting, in which every
  // call advances the size but stores nothing.
  explicit BlockOut(std::vector<std::uint8_t>* buffer) : m_buffer(buffer) {}

  void bytes(const void* data, std::size_t byteCount) {
    if (m_buffer != nullptr && byteCount > 0) {
      const auto* begin = static_cast<const std::uint8_t*>(data);
      m_buffer->insert(m_buffer->end(), begin, begin + byteCount);
    }
    // Counted in both modes, which makes size() the offset of the next byte when the buffer was
    // empty at the start; writeSymbol relies on that for its end offset.
    m_size += byteCount;
  }
  template <class Image>
  void image(const Image& value) {
    // Copies the object's memory as it stands, so it suits only plain records without pointers
    // that the reader needs; the reader fills the same type with the same number of bytes.
    bytes(&value, sizeof value);
  }
  void word(std::uint32_t value) {
    std::uint8_t image[sizeof value];
    storeLe(image, value);
    bytes(image, sizeof image);
  }
  void tag() { word(kClipboardRecordTag); }
  void text(std::string_view value) { bytes(value.data(), value.size()); }
  void nul() { image(std::uint8_t{0}); }
  std::size_t size() const { return m_size; }
  // Overwrites a word written before (the end offset of a symbol record).
  void patchWord(std::size_t byteOffset, std::uint32_t value) {
    // The word must have been appended already, since this writes over existing bytes and does not
    // grow the buffer. When counting there is nothing to change, and the size stays right because
    // the word was counted when it was first written.
    if (m_buffer != nullptr) storeLe(m_buffer->data() + byteOffset, value);
  }

 private:
  std::vector<std::uint8_t>* m_buffer;
  std::size_t m_size = 0;
};

std::uint32_t presence(const void* pointer) {
  return pointer != nullptr ? 1u : 0u;
}

// The characters of a text field; none without a text.
std::string_view fieldText(const TextField& field) {
  // A field without a text and one with an empty text both give length 0. Callers that must tell
  // them apart write a presence word as well.
  return field.text ? field.view() : std::string_view();
}
std::uint32_t fieldLength(const TextField& field) {
  return static_cast<std::uint32_t>(fieldText(field).size());
}

void writeIdList(BlockOut& out, const IdListendefinition* list) {
  // The count goes first because the ids carry no link flag; an empty list is the single word 0.
  out.word(static_cast<std::uint32_t>(listLength(list)));
  for (; list != nullptr; list = list->next) out.image(list->id);
}

void writeAltTexts(BlockOut& out, const Alternativtextdefinition* entry) {
  // An empty list writes nothing at all, not even a count. The record in front has to carry a
  // presence word, or the reader would take the following bytes for an entry.
  for (; entry != nullptr; entry = entry->next) {
    ClipAltTextImage image;
    image.stored = *entry;
    image.textLength = static_cast<std::int32_t>(fieldLength(entry->text));
    // Replaces the next pointer in the block: 1 says that another entry follows, 0 ends the list.
    // Three entries are written with the links 1, 1, 0.
    image.link = presence(entry->next);
    out.image(image);
    out.text(fieldText(entry->text));
  }
}

void writeDrawing(BlockOut& out, const GraphDaten& drawing) {
  ClipDrawingImage header;
  // Copies just the stored part of the drawing; the containers and lists are described by the
  // lengths and presence words below and follow the header in a fixed order.
  header.stored = drawing;
  header.elementCount = static_cast<std::int32_t>(drawing.elements.size());
  header.textLength = drawing.textBlockLength();
  header.pageNamesLength = drawing.pageNamesLength();
  header.pageNamesPresent = drawing.pageNames.empty() ? 0u : 1u;
  header.pensPresent = presence(drawing.pens);
  header.altTextsPresent = presence(drawing.altTexts);
  header.parametersPresent = presence(drawing.parameters);
  header.optionsPresent = presence(drawing.options);
  out.image(header);
  for (const GraphElement& element : drawing.elements) out.image(encodeStored(element));
  // The length of the text block is in the block twice, here and in the header, and readDrawing
  // refuses the drawing unless both agree.
  out.word(static_cast<std::uint32_t>(drawing.textBlock.size()));
  out.bytes(drawing.textBlock.data(), drawing.textBlock.size());
  if (header.pageNamesPresent != 0) out.bytes(drawing.pageNames.data(), drawing.pageNames.size());
  for (const Stiftdefinition* pen = drawing.pens; pen != nullptr; pen = pen->next) {
    ClipPenImage image;
    image.stored = *pen;
    image.link = presence(pen->next);
    out.image(image);
  }
  writeAltTexts(out, drawing.altTexts);
  // The options go before the parameters, although the header sets their presence words the other
  // way round. readDrawing takes the lists in this same order, so the two must change together.
  for (const Optionsdefinition* option = drawing.options; option != nullptr; option = option->next) {
    ClipOptionImage image;
    image.textLength = static_cast<std::int32_t>(fieldLength(option->text));
    image.stored = *option;
    image.link = presence(option->next);
    out.image(image);
    out.text(fieldText(option->text));
  }
  for (const Parameterdefinition* parameter = drawing.parameters; parameter != nullptr; parameter = parameter->next) {
    ClipParameterImage image;
    image.stored = *parameter;
    image.firstLength = static_cast<std::int32_t>(fieldLength(parameter->firstText));
    image.secondLength = static_cast<std::int32_t>(fieldLength(parameter->secondText));
    image.link = presence(parameter->next);
    out.image(image);
    // The two texts follow each other without a separator; the lengths in the image tell the
    // reader where the first one ends.
    out.text(fieldText(parameter->firstText));
    out.text(fieldText(parameter->secondText));
  }
}

void writeSymbol(BlockOut& out, const Symboldefinition& symbol) {
  out.tag();
  ClipSymbolImage image;
  image.stored = symbol;
  image.drawingPresent = presence(symbol.drawing.get());
  // Only the lowest bit travels, so a favourite value of 3 arrives as 1 and a value of 2 as 0.
  image.favouriteWord = static_cast<std::uint32_t>(symbol.favourite) & 1u;
  out.image(image);
  // Remembers where the end offset belongs, as it is known only after the drawing is written. With
  // the word at offset 100 and a drawing of 500 bytes, the word covers 100 to 103 and is patched
  // to 604, counted from the start of the block.
  const std::size_t endOffsetAt = out.size();
  out.word(0);
  if (symbol.drawing != nullptr) writeDrawing(out, *symbol.drawing);
  out.patchWord(endOffsetAt, static_cast<std::uint32_t>(out.size()));
}

void writeComponent(BlockOut& out, const Bauteildefinition& component) {
  out.tag();
  ClipComponentImage image;
  image.stored = component;
  image.favouriteWord = static_cast<std::uint32_t>(component.favourite) & 1u;
  out.image(image);
}

void writeBusbar(BlockOut& out, const Schienendefinition& busbar) {
  out.tag();
  ClipBusbarImage image;
  image.stored = busbar;
  image.textLength = static_cast<std::int32_t>(fieldLength(busbar.abbreviation));
  out.image(image);
  out.text(fieldText(busbar.abbreviation));
}

// A text written as its characters and a NUL, when present.
void writeTextWithNul(BlockOut& out, const TextField& field) {
  // Nothing is written for a missing text, while an empty one still gives its NUL. The reader
  // decides by the presence word of the record, which is taken from the same pointer.
  if (field.text == nullptr) return;
  out.text(fieldText(field));
  out.nul();
}

void writePlacedSymbol(BlockOut& out, const SymbolListendefinition& placed) {
  out.tag();
  ClipPlacedSymbolImage image;
  image.stored = placed;
  // The length leaves out the NUL that writeTextWithNul adds, and readTextWithNul takes that byte
  // on top of it.
  image.titleLength = static_cast<std::int32_t>(fieldLength(placed.title));
  image.titlePresent = presence(placed.title.text.get());
  image.valueLength = static_cast<std::int32_t>(fieldLength(placed.value));
  image.valuePresent = presence(placed.value.text.get());
  image.altTextsPresent = presence(placed.altTexts);
  image.parameterValuesPresent = presence(placed.parameterValues);
  image.selected = placed.selected;
  out.image(image);
  // The parts behind the image have no markers of their own: alternative texts, parameter values,
  // title, value, location and id links have to stay in the order in which readPlacedSymbol takes
  // them.
  writeAltTexts(out, placed.altTexts);
  for (const Parameterwertdefinition* value = placed.parameterValues; value != nullptr; value = value->next) {
    ClipParameterValueImage valueImage;
    valueImage.stored = *value;
    valueImage.textLength = static_cast<std::int32_t>(fieldLength(value->value));
    valueImage.link = presence(value->next);
    out.image(valueImage);
    out.text(fieldText(value->value));
  }
  writeTextWithNul(out, placed.title);
  writeTextWithNul(out, placed.value);
  const TextField none;
  // The empty field stands in for a missing location, so the length word is written in either
  // case. The reader therefore cannot tell a missing location from an empty one and creates none
  // for length 0.
  const TextField& location = placed.function != nullptr ? *placed.function : none;
  out.word(fieldLength(location));
  out.text(fieldText(location));
  writeIdList(out, placed.idLinks);
}

void writeGraphic(BlockOut& out, const GraphElement& element) {
  out.tag();
  out.image(encodeStored(element));
  switch (element.kind) {
    case ElementKind::Text: {
      // The view ends at the first NUL of the element's text. An element without one is written as
      // length 0.
      const std::string_view text = element.ownText ? std::string_view(element.ownText.get()) : std::string_view();
      out.word(static_cast<std::uint32_t>(text.size()));
      out.text(text);
      break;
    }
    case ElementKind::Textbox:
      if (element.lines != nullptr) out.text(element.lines->text());
      // Both NULs of a text box are written even without lines or a font, because the reader looks
      // for two terminated strings. An element with neither gives just two zero bytes.
      out.nul();
      if (element.font != nullptr) out.text(std::string_view(element.font->name.c_str()));
      out.nul();
      break;
    case ElementKind::Tabelle:
      if (element.tableData == nullptr) {
        // A flag byte of 0 stands for an element without table data and ends the record; after a 1
        // the reader expects the cells and one more value.
        out.image(std::uint8_t{0});
      } else {
        out.image(std::uint8_t{1});
        out.word(fieldLength(element.tableData->cells));
        out.text(fieldText(element.tableData->cells));
        // The table record's fifth word (byte 16 of the record).
        out.image(element.tableData->words[2]);
      }
      break;
    default:
      break;
  }
}

void writeConnection(BlockOut& out, const Verbindungsdefinition& connection) {
  out.tag();
  ClipConnectionImage image;
  image.stored = connection;
  // The label is announced before the route points but written after them; the reader follows the
  // same order.
  image.labelPresent = presence(connection.label.get());
  image.routePointsPresent = presence(connection.routePoints);
  image.selected = connection.selected;
  out.image(image);
  for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
    ClipRoutePointImage pointImage;
    pointImage.stored = *point;
    pointImage.link = presence(point->next);
    out.image(pointImage);
  }
  if (connection.label != nullptr) {
    const Bezeichnungsdefinition& label = *connection.label;
    ClipLabelImage labelImage;
    labelImage.stored = label;
    out.image(labelImage);
    // The length comes from the label's own count and not from a NUL, so NULs inside the text are
    // kept. A missing text or a count below 1 gives length 0 and no bytes.
    const std::uint32_t length =
        label.text != nullptr && label.textLength > 0 ? static_cast<std::uint32_t>(label.textLength) : 0u;
    out.word(length);
    if (length > 0) out.bytes(label.text.get(), length);
  }
}

void writeSheetObject(BlockOut& out, const Blattobjekt& object) {
  out.tag();
  ClipSheetObjectImage image;
  image.stored = object;
  // Works on the copy in the image, so the object being copied stays as it is. The reader clears
  // the same slots again and does not depend on the writer having done so.
  clearPointerSlots(image.stored);
  image.labelLength = static_cast<std::int32_t>(fieldLength(object.label));
  image.labelPresent = presence(object.label.text.get());
  image.selected = object.selected;
  out.image(image);
  writeTextWithNul(out, object.label);
  // Only this type has a text and id links behind its label. The reader makes the same test on the
  // type it finds in the image, so a change to the condition has to be made on both sides.
  if (object.type == SheetObjectType::TerminalPoint) {
    const TextField none;
    const TextField& text = object.function != nullptr ? *object.function : none;
    out.word(fieldLength(text));
    out.text(fieldText(text));
    writeIdList(out, object.idLinks);
  }
}

void writeBlock(BlockOut& out, const ClipboardSelection& selection) {
  // The counts in the header are all the reader has to find the end of each section. The order of
  // the loops below is part of the format and is repeated in ReadClipboardBlock. The pointers in
  // the selection are followed without a test and must not be null.
  ClipboardHeader header;
  header.symbolDefinitions = static_cast<std::uint32_t>(selection.symbols.size());
  header.busbars = static_cast<std::uint32_t>(selection.busbars.size());
  header.placedSymbols = static_cast<std::uint32_t>(selection.placedSymbols.size());
  header.graphicElements = static_cast<std::uint32_t>(selection.graphics.size());
  header.connections = static_cast<std::uint32_t>(selection.connections.size());
  header.sheetObjects = static_cast<std::uint32_t>(selection.sheetObjects.size());
  header.componentDefinitions = static_cast<std::uint32_t>(selection.components.size());
  out.image(header);
  for (const Symboldefinition* symbol : selection.symbols) writeSymbol(out, *symbol);
  for (const Bauteildefinition* component : selection.components) writeComponent(out, *component);
  for (const Schienendefinition* busbar : selection.busbars) writeBusbar(out, *busbar);
  for (const SymbolListendefinition* placed : selection.placedSymbols) writePlacedSymbol(out, *placed);
  for (const GraphElement* element : selection.graphics) writeGraphic(out, *element);
  for (const Verbindungsdefinition* connection : selection.connections) writeConnection(out, *connection);
  for (const Blattobjekt* object : selection.sheetObjects) writeSheetObject(out, *object);
}

// --- reading ---

// A cursor over the block. Every take checks the bytes left; the first
// failure sets the error flag, after which every take fails.
class BlockIn {
 public:
  // The block is not copied: views handed out by text() point into it and are valid only as long
  // as it is.
  explicit BlockIn(std::span<const std::uint8_t> block) : m_block(block) {}

  bool failed() const { return m_failed; }
  // Returns false so that a reader can record a fault and leave in one statement.
  bool fail() {
    m_failed = true;
    return false;
  }
  std::size_t position() const { return m_position; }
  std::size_t remaining() const { return m_block.size() - m_position; }

  bool bytes(void* target, std::size_t byteCount) {
    // Compares with the bytes left instead of adding to the position, which could overflow for a
    // huge count. On a fault neither the target nor the position changes.
    if (m_failed || byteCount > remaining()) return fail();
    if (byteCount > 0) std::memcpy(target, m_block.data() + m_position, byteCount);
    m_position += byteCount;
    return true;
  }
  template <class Image>
  bool image(Image& value) {
    return bytes(&value, sizeof value);
  }
  bool word(std::uint32_t& value) {
    std::uint8_t image[sizeof value];
    if (!bytes(image, sizeof image)) return false;
    value = loadLe<std::uint32_t>(image);
    return true;
  }
  // The record tag; a wrong one is a fault.
  bool tag() {
    std::uint32_t value = 0;
    return word(value) && (value == kClipboardRecordTag || fail());
  }
  // `length` bytes as a view into the block; a negative length or one the
  // block cannot hold is a fault.
  bool text(std::int64_t length, std::string_view& value) {
    // The 64-bit length takes both kinds of length field without changing their value: a signed -1
    // stays negative and is refused, while an unsigned 0xFFFFFFFF stays 4294967295 and is measured
    // against the bytes left.
    if (m_failed || length < 0 || static_cast<std::uint64_t>(length) > remaining()) return fail();
    value =
        std::string_view(reinterpret_cast<const char*>(m_block.data() + m_position), static_cast<std::size_t>(length));
    m_position += static_cast<std::size_t>(length);
    return true;
  }
  // A text up to its NUL, which is passed; no NUL before the end is a fault.
  bool textToNul(std::string& value) {
    if (m_failed) return false;
    const auto* begin = reinterpret_cast<const char*>(m_block.data() + m_position);
    const void* nul = std::memchr(begin, '\0', remaining());
    if (nul == nullptr) return fail();
    value.assign(begin, static_cast<const char*>(nul));
    // Steps over the text and its NUL: for "abc" the position moves by 4, for an empty text by 1.
    m_position += value.size() + 1;
    return true;
  }
  // Continues at an end offset, which must lie inside the block and not
  // before the position.
  bool seek(std::uint32_t byteOffset) {
    // An offset equal to the block size is accepted, as the last record may end exactly there.
    // Going backwards is refused, so bytes already taken are not read twice.
    if (m_failed || byteOffset < m_position || byteOffset > m_block.size()) return fail();
    m_position = byteOffset;
    return true;
  }

 private:
  std::span<const std::uint8_t> m_block;
  std::size_t m_position = 0;
  bool m_failed = false;
};

template <std::size_t Size>
void terminate(char (&field)[Size]) {
  // A name array copied from the block may have no NUL in it, and later string calls would run
  // past its end. A full array loses its last character: "ABCD" in four bytes becomes "ABC".
  field[Size - 1] = '\0';
}

// A text field set to exactly these bytes (NULs inside kept), with a NUL
// behind them.
void assignBytes(TextField& field, std::string_view bytes) {
  field.text = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(field.text.get(), bytes.data(), bytes.size());
  field.text[bytes.size()] = '\0';
  field.length = static_cast<std::int32_t>(bytes.size());
}

void setText(TextField& field, std::string_view bytes) {
  // The view has no NUL behind it, hence the temporary string. The call receives no length, so a
  // NUL inside the bytes ends the text there; assignBytes is for texts that must keep theirs.
  SetTextField(&field, std::string(bytes).c_str());
}

// `length` + 1 bytes: the text and its NUL (whose byte is not looked at).
bool readTextWithNul(BlockIn& in, std::int32_t length, TextField& field) {
  std::string_view text;
  std::string_view terminator;
  // The NUL is taken separately, which avoids adding 1 to a length that may already be the largest
  // 32-bit value.
  if (!in.text(length, text) || !in.text(1, terminator)) return false;
  setText(field, text);
  return true;
}

bool readIdList(BlockIn& in, IdListendefinition** head) {
  std::uint32_t count = 0;
  if (!in.word(count)) return false;
  // Refuses a count the block cannot hold before any entry is created. If ids took 4 bytes and 10
  // were left, 2 would pass and 3 would fail. Dividing avoids the overflow that multiplying the
  // count could bring.
  if (count > in.remaining() / sizeof(ObjectId)) return in.fail();
  IdListendefinition** tail = head;
  for (std::uint32_t index = 0; index < count; ++index) {
    ObjectId id = 0;
    // Needs no test, as the count was checked against the bytes left above.
    in.image(id);
    // The tail is the address of the link to fill next, so each id is appended without walking the
    // list and the order is kept.
    tail = &AddIdListEntry(tail, id)->next;
  }
  return true;
}

bool readAltTexts(BlockIn& in, Alternativtextdefinition** head) {
  Alternativtextdefinition** tail = head;
  // Reads at least one entry, so it may be called only when the presence word was set. Each round
  // uses up the bytes of one image, so a chain of links that does not end fails at the end of the
  // block instead of looping on.
  for (;;) {
    ClipAltTextImage image;
    std::string_view text;
    if (!in.image(image) || !in.text(image.textLength, text)) return false;
    tail = &AddAltText(tail, image.stored.index, std::string(text).c_str(), image.stored.value)->next;
    if (image.link == 0) return true;
  }
}

bool readDrawing(BlockIn& in, GraphDaten& drawing) {
  ClipDrawingImage header;
  if (!in.image(header)) return false;
  static_cast<GraphDatenStored&>(drawing) = header.stored;
  // Checked before the reserve, so that a false count cannot ask for a huge amount of memory. It
  // also guarantees the bytes for every element, which is why the loop does not test its reads.
  if (header.elementCount < 0 ||
      static_cast<std::uint64_t>(header.elementCount) > in.remaining() / sizeof(GraphElementStored)) {
    return in.fail();
  }
  drawing.elements.reserve(static_cast<std::size_t>(header.elementCount));
  for (std::int32_t index = 0; index < header.elementCount; ++index) {
    GraphElementStored stored;
    in.image(stored);
    drawing.elements.emplace_back(stored);
  }
  std::uint32_t textLength = 0;
  std::string_view text;
  if (!in.word(textLength)) return false;
  // Compared as 64-bit values: a negative header length cannot equal the unsigned word, even where
  // the 32 bits are the same.
  if (static_cast<std::int64_t>(textLength) != header.textLength) return in.fail();
  if (!in.text(header.textLength, text)) return false;
  drawing.textBlock.assign(text.begin(), text.end());
  if (header.pageNamesPresent != 0) {
    std::string_view names;
    // A negative length needs no test here, since text() refuses it.
    if (!in.text(header.pageNamesLength, names)) return false;
    drawing.pageNames.assign(names.begin(), names.end());
  }
  if (header.pensPresent != 0) {
    Stiftdefinition** tail = &drawing.pens;
    for (;;) {
      ClipPenImage image;
      if (!in.image(image)) return false;
      // Created only after its image has been read, so a block that ends early leaves no pen
      // outside the list. The options and parameters below also take their texts first for this
      // reason.
      auto* pen = new Stiftdefinition;
      static_cast<StiftdefinitionStored&>(*pen) = image.stored;
      terminate(pen->name);
      *tail = pen;
      tail = &pen->next;
      if (image.link == 0) break;
    }
  }
  if (header.altTextsPresent != 0 && !readAltTexts(in, &drawing.altTexts)) return false;
  if (header.optionsPresent != 0) {
    Optionsdefinition** tail = &drawing.options;
    for (;;) {
      ClipOptionImage image;
      std::string_view optionText;
      // The text has to be taken before the next image, even for length 0, because it lies between
      // the two.
      if (!in.image(image) || !in.text(image.textLength, optionText)) return false;
      auto* option = new Optionsdefinition;
      static_cast<OptionsdefinitionStored&>(*option) = image.stored;
      setText(option->text, optionText);
      *tail = option;
      tail = &option->next;
      if (image.link == 0) break;
    }
  }
  if (header.parametersPresent != 0) {
    Parameterdefinition** tail = &drawing.parameters;
    for (;;) {
      ClipParameterImage image;
      std::string_view first;
      std::string_view second;
      // Taken from left to right: the image supplies both lengths, and the first text lies in
      // front of the second.
      if (!in.image(image) || !in.text(image.firstLength, first) || !in.text(image.secondLength, second)) {
        return false;
      }
      auto* parameter = new Parameterdefinition;
      static_cast<ParameterdefinitionStored&>(*parameter) = image.stored;
      setText(parameter->firstText, first);
      setText(parameter->secondText, second);
      *tail = parameter;
      tail = &parameter->next;
      if (image.link == 0) break;
    }
  }
  return true;
}

bool readSymbol(BlockIn& in, ClipboardContent& content) {
  ClipSymbolImage image;
  std::uint32_t endOffset = 0;
  if (!in.tag() || !in.image(image) || !in.word(endOffset)) return false;
  // The end offset counts from the start of the block, and the sum on the right is the block size.
  // Checking it first means that a symbol with a false offset is refused before its drawing is
  // built.
  if (endOffset < in.position() || endOffset > in.position() + in.remaining()) return in.fail();
  auto symbol = std::make_unique<Symboldefinition>();
  static_cast<SymboldefinitionStored&>(*symbol) = image.stored;
  terminate(symbol->name);
  // Masked again on reading, so the field is 0 or 1 whatever the other bits of the word hold.
  symbol->favourite = static_cast<std::int32_t>(image.favouriteWord & 1u);
  if (image.drawingPresent != 0) {
    // The drawing must end within its record.
    auto drawing = std::make_unique<GraphDaten>();
    if (!readDrawing(in, *drawing)) return false;
    // The drawing is read against the whole block, not against its record, so an overrun into the
    // next record shows only here.
    if (in.position() > endOffset) return in.fail();
    symbol->drawing = std::move(drawing);
  }
  content.symbols.push_back(std::move(symbol));
  // Skips whatever lies between the end of the drawing and the end of the record. The checks above
  // have already established both bounds, so this does not fail once the symbol is in the list.
  return in.seek(endOffset);
}

bool readComponent(BlockIn& in, ClipboardContent& content) {
  ClipComponentImage image;
  if (!in.tag() || !in.image(image)) return false;
  auto component = std::make_unique<Bauteildefinition>();
  static_cast<BauteildefinitionStored&>(*component) = image.stored;
  // Each of these arrays came from the block as raw bytes and gets its own NUL; a new character
  // array in the stored part would need one too.
  terminate(component->name);
  terminate(component->type);
  terminate(component->articleNumber);
  terminate(component->internalNumber);
  component->favourite = static_cast<std::int32_t>(image.favouriteWord & 1u);
  // Added once the record is complete. The other readers also append at the end, so a record that
  // breaks off is dropped and not left half filled in the content.
  content.components.push_back(std::move(component));
  return true;
}

bool readBusbar(BlockIn& in, ClipboardContent& content) {
  ClipBusbarImage image;
  std::string_view text;
  if (!in.tag() || !in.image(image) || !in.text(image.textLength, text)) return false;
  auto busbar = std::make_unique<Schienendefinition>();
  static_cast<SchienendefinitionStored&>(*busbar) = image.stored;
  terminate(busbar->name);
  // The abbreviation lies outside the stored image and has been taken already as a view; this
  // gives the busbar a text of its own.
  setText(busbar->abbreviation, text);
  content.busbars.push_back(std::move(busbar));
  return true;
}

bool readPlacedSymbol(BlockIn& in, ClipboardContent& content) {
  ClipPlacedSymbolImage image;
  if (!in.tag() || !in.image(image)) return false;
  auto placed = std::make_unique<SymbolListendefinition>();
  static_cast<SymbolListendefinitionStored&>(*placed) = image.stored;
  terminate(placed->name);
  placed->selected = image.selected;
  // Each optional part is taken only when its presence word is set. Reading one that was not
  // written would shift everything behind it.
  if (image.altTextsPresent != 0 && !readAltTexts(in, &placed->altTexts)) return false;
  if (image.parameterValuesPresent != 0) {
    Parameterwertdefinition** tail = &placed->parameterValues;
    for (;;) {
      ClipParameterValueImage valueImage;
      std::string_view text;
      if (!in.image(valueImage) || !in.text(valueImage.textLength, text)) return false;
      // Only the number is passed on from the stored image; the value comes from the text that
      // follows it.
      tail = &AddParameterwert(tail, valueImage.stored.number, std::string(text).c_str())->next;
      if (valueImage.link == 0) break;
    }
  }
  // A title that is present with length 0 still has its NUL in the block, so the test is on the
  // presence word and not on the length.
  if (image.titlePresent != 0 && !readTextWithNul(in, image.titleLength, placed->title)) return false;
  if (image.valuePresent != 0 && !readTextWithNul(in, image.valueLength, placed->value)) return false;
  std::uint32_t locationLength = 0;
  std::string_view location;
  if (!in.word(locationLength) || !in.text(locationLength, location)) return false;
  // Length 0 leaves the pointer null, which the writer turns back into length 0.
  if (!location.empty()) {
    placed->function = std::make_unique<TextField>();
    setText(*placed->function, location);
  }
  if (!readIdList(in, &placed->idLinks)) return false;
  content.placedSymbols.push_back(std::move(placed));
  return true;
}

bool readGraphic(BlockIn& in, ClipboardContent& content) {
  GraphElementStored stored;
  if (!in.tag() || !in.image(stored)) return false;
  auto element = std::make_unique<GraphElement>(stored);
  // The kind comes from the image just read and decides what follows. It has to select the same
  // layouts as writeGraphic; a kind without a case has nothing behind its image.
  switch (element->kind) {
    case ElementKind::Text: {
      std::uint32_t length = 0;
      std::string_view text;
      if (!in.word(length) || !in.text(length, text)) return false;
      if (!text.empty()) {
        // One byte more than the block supplies, for the NUL: writeGraphic finds the end of this
        // text by it.
        element->ownText = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(element->ownText.get(), text.data(), text.size());
        element->ownText[text.size()] = '\0';
      }
      break;
    }
    case ElementKind::Textbox: {
      std::string lines;
      std::string fontName;
      // Both strings are taken before anything is attached, and the NUL of an empty font name is
      // passed as well.
      if (!in.textToNul(lines) || !in.textToNul(fontName)) return false;
      element->lines = std::make_unique<StringList>(lines);
      if (!fontName.empty()) element->font = std::make_unique<Schriftdefinition>(Schriftdefinition{fontName});
      break;
    }
    case ElementKind::Tabelle: {
      std::uint8_t flag = 0;
      if (!in.image(flag)) return false;
      if (flag == 1) {
        std::uint32_t length = 0;
        std::string_view cells;
        std::int32_t value = 0;
        if (!in.word(length) || !in.text(length, cells) || !in.image(value)) return false;
        auto data = std::make_unique<TableData>();
        // Cells are kept byte for byte with their NULs, which setText would cut off at the first
        // one.
        assignBytes(data->cells, cells);
        data->words[2] = value;
        // Set here for each table read, as the block carries no value for it.
        data->lastWord = 1;
        element->tableData = std::move(data);
      } else if (flag != 0) {
        return in.fail();
      }
      break;
    }
    default:
      break;
  }
  content.graphics.push_back(std::move(element));
  return true;
}

bool readConnection(BlockIn& in, ClipboardContent& content) {
  ClipConnectionImage image;
  if (!in.tag() || !in.image(image)) return false;
  auto connection = std::make_unique<Verbindungsdefinition>();
  static_cast<VerbindungsdefinitionStored&>(*connection) = image.stored;
  connection->selected = image.selected;
  // The points come as a linked chain without a count. An empty chain is marked by the presence
  // word alone, so the loop can expect at least one point.
  if (image.routePointsPresent != 0) {
    Verbindungspunkt** tail = &connection->routePoints;
    for (;;) {
      ClipRoutePointImage pointImage;
      if (!in.image(pointImage)) return false;
      auto* point = new Verbindungspunkt;
      static_cast<VerbindungspunktStored&>(*point) = pointImage.stored;
      *tail = point;
      tail = &point->next;
      if (pointImage.link == 0) break;
    }
  }
  if (image.labelPresent != 0) {
    ClipLabelImage labelImage;
    std::uint32_t length = 0;
    std::string_view text;
    if (!in.image(labelImage) || !in.word(length) || !in.text(length, text)) return false;
    auto label = std::make_unique<Bezeichnungsdefinition>();
    static_cast<BezeichnungsdefinitionStored&>(*label) = labelImage.stored;
    // The length of the bytes that came is the label's, whatever the image says.
    label->textLength = static_cast<std::int32_t>(text.size());
    // A label without characters keeps a null text next to its length of 0, a pair that
    // writeConnection accepts.
    if (!text.empty()) {
      label->text = std::make_unique<char[]>(text.size() + 1);
      std::memcpy(label->text.get(), text.data(), text.size());
      label->text[text.size()] = '\0';
    }
    connection->label = std::move(label);
  }
  content.connections.push_back(std::move(connection));
  return true;
}

bool readSheetObject(BlockIn& in, ClipboardContent& content) {
  ClipSheetObjectImage image;
  if (!in.tag() || !in.image(image)) return false;
  auto object = std::make_unique<Blattobjekt>();
  static_cast<BlattobjektStored&>(*object) = image.stored;
  // The image comes from outside this object, so whatever these slots hold is cleared before the
  // object is used.
  clearPointerSlots(static_cast<BlattobjektStored&>(*object));
  object->selected = image.selected;
  if (image.labelPresent != 0 && !readTextWithNul(in, image.labelLength, object->label)) return false;
  // Tests the type that came with the image. For other types the record ends behind the label, and
  // the next tag follows.
  if (object->type == SheetObjectType::TerminalPoint) {
    std::uint32_t length = 0;
    std::string_view text;
    if (!in.word(length) || !in.text(length, text)) return false;
    if (!text.empty()) {
      object->function = std::make_unique<TextField>();
      setText(*object->function, text);
    }
    if (!readIdList(in, &object->idLinks)) return false;
  }
  content.sheetObjects.push_back(std::move(object));
  return true;
}

template <class ReadRecord>
void readSection(BlockIn& in, std::uint32_t count, ClipboardContent& content, ReadRecord readRecord) {
  // The reader's result can be ignored because a fault stays recorded in the cursor. A count far
  // too large ends at the first missing record, since each record takes at least the bytes of its
  // tag.
  for (std::uint32_t index = 0; index < count && !in.failed(); ++index) readRecord(in, content);
}

}  // namespace

std::size_t ClipboardBlockSize(const ClipboardSelection& selection) {
  // Runs the complete writer without a buffer, so the result is the size WriteClipboardBlock gives
  // for the same selection, and a new field needs no separate size calculation.
  BlockOut counter(nullptr);
  writeBlock(counter, selection);
  return counter.size();
}

std::vector<std::uint8_t> WriteClipboardBlock(const ClipboardSelection& selection) {
  std::vector<std::uint8_t> block;
  // The vector starts empty, which makes the offsets that writeSymbol patches equal to offsets
  // from the start of the block.
  BlockOut out(&block);
  writeBlock(out, selection);
  return block;
}

ClipboardContent ReadClipboardBlock(std::span<const std::uint8_t> block) {
  ClipboardContent content;
  BlockIn in(block);
  // Without a complete header there are no counts to go by, so the content is returned with no
  // records and the error set.
  if (!in.image(content.header)) {
    content.error = true;
    return content;
  }
  const ClipboardHeader& header = content.header;
  // After a fault the remaining sections are passed over, since readSection tests the cursor
  // before each record. The order has to match writeBlock.
  readSection(in, header.symbolDefinitions, content, readSymbol);
  readSection(in, header.componentDefinitions, content, readComponent);
  readSection(in, header.busbars, content, readBusbar);
  readSection(in, header.placedSymbols, content, readPlacedSymbol);
  readSection(in, header.graphicElements, content, readGraphic);
  readSection(in, header.connections, content, readConnection);
  readSection(in, header.sheetObjects, content, readSheetObject);
  // Records read before the fault stay in the content, so a caller has to look at this flag before
  // taking them as the whole selection. Bytes behind the last section are not looked at and do not
  // set it.
  content.error = in.failed();
  return content;
}

}  // namespace kd
