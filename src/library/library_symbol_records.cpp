// Symbol rows of the library: the 48-byte summary, the Daten BLOB with the drawing, loading it by ID and the
// save statement of symbols (see library_database.h).
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "library/library_database.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "platform/core/little_endian.h"

namespace kd {
namespace {

// Converts symbols between memory and their database row. Saving collects the columns picked by a
// mask into one SQL statement and packs the drawing into a length-prefixed BLOB; loading fetches
// that BLOB, checks its header and rebuilds the drawing through a bounds-checked cursor. Writer
// and reader share no format table: the order of sections, the twelve header words and the next
// flags after list entries are spelled out in both, so a change to one needs the same change in
// the other. A new drawing replaces the symbol's old one only after the whole BLOB was read.
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kDrawingHeaderSize = 48;
constexpr std::size_t kElementSize = 80;
// Pens are stored as raw struct bytes, so changing the layout of StiftdefinitionStored also
// changes what existing BLOBs mean.
constexpr std::size_t kPenStoredSize = sizeof(StiftdefinitionStored);  // the pen image is these bytes and a slot

void putWord(std::string& out, std::int32_t value) {
  appendLe(out, value);
}
std::int32_t present(bool yes) {
  return yes ? 1 : 0;
}

// Writes a length word and then the bytes without a terminator; a field without text still gets a
// zero length word, which the reader of alternative texts and options consumes.
void putText(std::string& out, const TextField& field) {
  putWord(out, field.hasText() ? field.length : 0);
  if (field.hasText()) out.append(field.text.get(), static_cast<std::size_t>(field.length));
}

// Appends the drawing as twelve header words, elements, text block, page names and then the lists.
// An empty drawing takes 56 bytes: 48 for the header and 4 for each of the two zero block lengths.
void writeDrawing(std::string& out, const GraphDaten& drawing) {
  // readDrawing and the list readers address these words by index: 2 to 4 are counts and lengths,
  // 5 to 11 tell which parts are present.
  const std::int32_t words[12] = {drawing.field0,
                                  drawing.field4,
                                  static_cast<std::int32_t>(drawing.elementCount()),
                                  drawing.textBlockLength(),
                                  drawing.pageNamesLength(),
                                  present(!drawing.elements.empty()),
                                  present(!drawing.textBlock.empty()),
                                  present(!drawing.pageNames.empty()),
                                  present(drawing.pens != nullptr),
                                  present(drawing.altTexts != nullptr),
                                  present(drawing.parameters != nullptr),
                                  present(drawing.options != nullptr)};
  for (std::int32_t word : words) putWord(out, word);
  // The reader expects exactly 80 bytes per element counted in header word 2, with no length word
  // in front.
  const std::vector<std::uint8_t> elements = encodeElementArray(drawing.elements);
  out.append(reinterpret_cast<const char*>(elements.data()), elements.size());
  putWord(out, drawing.textBlockLength());
  out.append(drawing.textBlock.data(), drawing.textBlock.size());
  putWord(out, drawing.pageNamesLength());
  out.append(drawing.pageNames.data(), drawing.pageNames.size());
  // The header flag announces the first entry and each entry tells whether another follows. Two
  // pens give header word 8 = 1, then next words 1 and 0.
  for (const Stiftdefinition* pen = drawing.pens; pen != nullptr; pen = pen->next) {
    out.append(reinterpret_cast<const char*>(static_cast<const StiftdefinitionStored*>(pen)), kPenStoredSize);
    putWord(out, present(pen->next != nullptr));
  }
  for (const Alternativtextdefinition* text = drawing.altTexts; text != nullptr; text = text->next) {
    const std::int32_t words5[5] = {text->index, text->value, text->text.hasText() ? text->text.length : 0,
                                    present(text->text.hasText()), present(text->next != nullptr)};
    for (std::int32_t word : words5) putWord(out, word);
    putText(out, text->text);
  }
  // Options go out before parameters, although their header flags stand the other way round (11
  // for options, 10 for parameters).
  for (const Optionsdefinition* option = drawing.options; option != nullptr; option = option->next) {
    const std::int32_t words5[5] = {option->text.hasText() ? option->text.length : 0, present(option->text.hasText()),
                                    option->flags, static_cast<std::int32_t>(option->mask),
                                    present(option->next != nullptr)};
    for (std::int32_t word : words5) putWord(out, word);
    putText(out, option->text);
  }
  for (const Parameterdefinition* parameter = drawing.parameters; parameter != nullptr; parameter = parameter->next) {
    const bool first = parameter->firstText.hasText();
    const bool second = parameter->secondText.hasText();
    const std::int32_t words6[6] = {parameter->number, first ? parameter->firstText.length : 0,
                                    present(first),    second ? parameter->secondText.length : 0,
                                    present(second),   present(parameter->next != nullptr)};
    for (std::int32_t word : words6) putWord(out, word);
    // Unlike the other lists, a missing parameter text leaves no length word behind; the reader
    // must skip it by the flag alone.
    if (first) putText(out, parameter->firstText);
    if (second) putText(out, parameter->secondText);
  }
}

// Reads parts of a BLOB, never beyond its stored length. Every count and length is checked against what
// remains before anything is allocated for it.
class BlobReader {
 public:
  // The blob must hold at least the 12 header bytes, because reading starts behind them and
  // remaining() subtracts without a check.
  explicit BlobReader(std::string_view blob) : m_blob(blob) {}
  std::size_t remaining() const { return m_blob.size() - m_position; }
  // Copies and advances only when the whole size is available; on failure neither the target nor
  // the position changes.
  bool bytes(void* target, std::size_t size) {
    if (size > remaining()) return false;
    if (size > 0) std::memcpy(target, m_blob.data() + m_position, size);
    m_position += size;
    return true;
  }
  bool word(std::int32_t& value) {
    // Goes through a byte image so that the value is decoded as little-endian whatever the host's
    // byte order.
    std::uint8_t image[sizeof value];
    if (!bytes(image, sizeof image)) return false;
    value = loadLe<std::int32_t>(image);
    return true;
  }
  // A text of `length` bytes into a field, after its length word, which must equal `length`.
  bool text(TextField& field, std::int32_t length) {
    std::int32_t stored = 0;
    // The length is known twice, from the entry's words and from the word in front of the text; a
    // mismatch means the reader has lost its place. The sign is tested before the cast, since a
    // negative length would become a huge size.
    if (!word(stored) || stored != length || length < 0 || static_cast<std::size_t>(length) > remaining()) return false;
    // One byte more than stored, for the terminator that the BLOB does not carry. The field is
    // touched only after the checks have passed.
    auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
    bytes(buffer.get(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    field.text = std::move(buffer);
    field.length = length;
    return true;
  }

 private:
  std::string_view m_blob;
  std::size_t m_position = kHeaderSize;
};

template <typename Record>
Record* appendNew(Record*& head) {
  // Walking a pointer to the link rather than to the node lets an empty list and a filled one be
  // extended by the same assignment.
  Record** cell = &head;
  while (*cell != nullptr) cell = &(*cell)->next;
  *cell = new Record;
  return *cell;
}

// Each list ends after the entry whose next slot was zero.
bool readLists(BlobReader& reader, GraphDaten& drawing, const std::int32_t* header) {
  for (bool more = header[8] != 0; more;) {
    // Covers the pen and its next word together, before the node is created, which is why the
    // results of the two reads below are not tested.
    if (reader.remaining() < kPenStoredSize + 4) return false;
    Stiftdefinition* pen = appendNew(drawing.pens);
    std::int32_t next = 0;
    reader.bytes(static_cast<StiftdefinitionStored*>(pen), kPenStoredSize);
    reader.word(next);
    pen->name[sizeof pen->name - 1] = '\0';  // the name ends within its 20 bytes
    more = next != 0;
  }
  for (bool more = header[9] != 0; more;) {
    std::int32_t words[5];
    if (!reader.bytes(words, sizeof words)) return false;
    Alternativtextdefinition* text = AddAltText(&drawing.altTexts, words[0], nullptr, words[1]);
    if (text == nullptr) return false;
    if (words[3] != 0) {
      if (!reader.text(text->text, words[2])) return false;
    } else {
      // An entry without text must show length zero in both places, otherwise the following bytes
      // would be taken for the wrong thing.
      std::int32_t length = 0;
      if (!reader.word(length) || length != 0 || words[2] != 0) return false;
    }
    more = words[4] != 0;
  }
  return true;
}

// Must run after readLists on the same reader, as the options start where the alternative texts
// end.
bool readOptionsAndParameters(BlobReader& reader, GraphDaten& drawing, const std::int32_t* header) {
  for (bool more = header[11] != 0; more;) {
    std::int32_t words[5];
    if (!reader.bytes(words, sizeof words)) return false;
    // AddOption creates and links the entry; the stored flags and mask then overwrite the ones it
    // starts with. A null result ends the reading as a failure.
    Optionsdefinition* option = AddOption(&drawing.options, nullptr);
    if (option == nullptr) return false;
    option->flags = static_cast<std::uint8_t>(words[2]);
    option->mask = static_cast<std::uint32_t>(words[3]);
    if (words[1] != 0) {
      if (!reader.text(option->text, words[0])) return false;
    } else {
      // The length word is there even without a text and has to be consumed, or the next option
      // would start four bytes early.
      std::int32_t length = 0;
      if (!reader.word(length)) return false;
    }
    more = words[4] != 0;
  }
  for (bool more = header[10] != 0; more;) {
    std::int32_t words[6];
    if (!reader.bytes(words, sizeof words)) return false;
    Parameterdefinition* parameter = AddParameter(&drawing.parameters, nullptr, nullptr);
    if (parameter == nullptr) return false;
    parameter->number = words[0];
    // Without the flag nothing is read, not even a length word, as writeDrawing leaves it out too.
    if (words[2] != 0 && !reader.text(parameter->firstText, words[1])) return false;
    if (words[4] != 0 && !reader.text(parameter->secondText, words[3])) return false;
    more = words[5] != 0;
  }
  return true;
}

// False on a failed check; the drawing keeps what was read.
bool readDrawing(BlobReader& reader, GraphDaten& drawing, int version) {
  std::int32_t header[12];
  if (!reader.bytes(header, sizeof header)) return false;
  drawing.field0 = header[0];
  drawing.field4 = header[1];
  if (header[5] != 0) {
    // Dividing what remains avoids an overflowing multiplication and limits the allocation: with
    // 200 bytes left, at most 2 elements are accepted.
    if (header[2] < 0 || static_cast<std::size_t>(header[2]) > reader.remaining() / kElementSize) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header[2]) * kElementSize);
    if (!reader.bytes(bytes.data(), bytes.size())) return false;
    // In version 1 BLOBs bytes 61 to 63 of each element are cleared before decoding; for the
    // second element these are bytes 141 to 143 of the array.
    if (version == 1) {
      for (std::size_t at = 0; at < bytes.size(); at += kElementSize)
        bytes[at + 61] = bytes[at + 62] = bytes[at + 63] = 0;
    }
    drawing.elements = decodeElementArray(bytes);
  }
  std::int32_t length = 0;
  // The text block's length word is stored even for an empty block, so it is read without asking
  // header word 6.
  if (!reader.word(length) || length != header[3] || length < 0 ||
      static_cast<std::size_t>(length) > reader.remaining())
    return false;
  drawing.textBlock.resize(static_cast<std::size_t>(length));
  if (!reader.bytes(drawing.textBlock.data(), drawing.textBlock.size())) return false;
  if (!reader.word(length)) return false;
  // With page names present the length must match header word 4; without them both must be zero.
  if (header[7] != 0) {
    if (length != header[4] || length < 0 || static_cast<std::size_t>(length) > reader.remaining()) return false;
    drawing.pageNames.resize(static_cast<std::size_t>(length));
    reader.bytes(drawing.pageNames.data(), drawing.pageNames.size());
    if (!drawing.pageNames.empty()) drawing.pageNames.back() = '\0';  // the last name ends within the block
  } else if (length != 0 || header[4] != 0) {
    return false;
  }
  return readLists(reader, drawing, header) && readOptionsAndParameters(reader, drawing, header);
}

}  // namespace

// Packs title, position data and flags at fixed offsets; the unused bytes stay zero. A title of 5
// characters leaves bytes 5 to 11 zero. The result can contain NUL bytes, so its length must come
// from the string, not from a terminator.
std::string BuildSymbolSummary(const Symboldefinition& symbol) {
  std::string summary(48, '\0');
  std::size_t length = 0;
  while (length < sizeof symbol.defaultTitle && symbol.defaultTitle[length] != '\0') ++length;
  std::memcpy(summary.data(), symbol.defaultTitle, length);
  const auto* stored = reinterpret_cast<const char*>(static_cast<const SymboldefinitionStored*>(&symbol));
  // Takes 28 consecutive bytes starting at titleX, so the order and size of the members from there
  // on are part of the stored format.
  std::memcpy(summary.data() + 12, stored + offsetof(SymboldefinitionStored, titleX), 28);
  summary[40] = static_cast<char>(symbol.field96);
  std::memcpy(summary.data() + 44, &symbol.flags, 4);
  return summary;
}

std::string BuildSymbolBlob(const Symboldefinition& symbol) {
  std::string blob = "Ver2";
  // Room for the two length words, which are known only once the drawing has been written. Both
  // hold the total including this header: a symbol without a drawing gives 12 and 12.
  blob.append(8, '\0');
  if (symbol.drawing != nullptr) writeDrawing(blob, *symbol.drawing);
  const auto length = static_cast<std::int32_t>(blob.size());
  // Taken only now, because appending may move the string's buffer.
  auto* header = reinterpret_cast<std::uint8_t*>(blob.data());
  storeLe(header + 4, length);
  storeLe(header + 8, length);
  return blob;
}

// Replaces only the symbol's drawing. Returns null for a null symbol or an unreadable BLOB;
// returns the symbol unchanged when the database is unavailable, the row has no data or the BLOB
// holds no drawing. A non-null result therefore does not prove that something was loaded.
Symboldefinition* LibraryDatabase::LoadSymbolFromDatabase(Symboldefinition* symbol, std::uint64_t id, bool report) {
  // `report` silences only the messages about the BLOB itself; an unavailable database is reported
  // regardless.
  const auto unreadable = [&](unsigned code) -> Symboldefinition* {
    if (report) ShowDatabaseError(code);
    return nullptr;
  };
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return symbol;
  }
  if (symbol == nullptr) return nullptr;
  const StoredBlob stored = SelectDaten(kTableSymbole, id);
  if (!stored.present) return symbol;
  // Without the engine's length nothing can be read safely: the BLOB counts as damaged.
  if (!stored.bounded) return unreadable(5);
  const std::string_view data = stored.bytes;
  int version = 0;
  if (data.substr(0, 4) == "Ver1") version = 1;
  if (data.substr(0, 4) == "Ver2") version = 2;
  // Data shorter than four bytes cannot show a version and falls through to the length check,
  // which gives code 5 instead of 4.
  if (version == 0 && data.size() >= 4) return unreadable(4);
  if (data.size() < kHeaderSize) return unreadable(5);
  const auto* header = reinterpret_cast<const std::uint8_t*>(data.data());
  const std::int32_t lengths[2] = {loadLe<std::int32_t>(header + 4), loadLe<std::int32_t>(header + 8)};
  // Differing length words or a total below 48 count as no drawing rather than as an error; the
  // 12-byte BLOB of a symbol without one ends here.
  if (lengths[0] != lengths[1] || lengths[0] < static_cast<std::int32_t>(kDrawingHeaderSize)) {
    return symbol;
  }
  if (static_cast<std::size_t>(lengths[0]) > data.size()) return unreadable(5);
  // Read into a drawing of its own: a damaged BLOB leaves the record's drawing as it was.
  bool read = false;
  auto drawing = std::make_unique<GraphDaten>();
  try {
    // The reader sees only the stated length; further bytes the database delivered are ignored.
    BlobReader reader(data.substr(0, static_cast<std::size_t>(lengths[0])));
    read = readDrawing(reader, *drawing, version);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  if (!read) return unreadable(5);
  // The previous drawing is destroyed here, so pointers into it must not be used after a
  // successful load.
  symbol->drawing = std::move(drawing);
  return symbol;
}

// True does not always mean that a row was written: a symbol with ID 0 is skipped and still counts
// as success. An update with an empty mask returns false.
bool LibraryDatabase::SaveSymbolToDatabase(std::uint8_t mask, Symboldefinition* symbol, bool insert, bool favourite,
                                           std::uint64_t mainId) {
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return false;
  }
  if (symbol == nullptr || (mask == 0 && !insert)) return false;
  if (symbol->objectId == 0) return true;
  // The INSERT names no columns, so every value must be present and the add calls below must keep
  // the table's column order.
  if (insert) mask = 0xFF;
  std::string statement = insert ? "INSERT INTO Symbole VALUES(" : "UPDATE Symbole SET ";
  bool first = true;
  // Adds a selected, non-empty value, with its column name only for an update. ID 7 with the ID
  // and favourite bits gives UPDATE Symbole SET ID=7,Favorit=1 WHERE ID=7.
  auto add = [&](std::uint8_t bit, const char* fragment, const std::string& value) {
    if ((mask & bit) == 0 || value.empty()) return;
    if (!first) statement += ',';
    first = false;
    if (!insert) statement += fragment;
    statement += value;
  };
  const std::size_t nameLength = FieldLength(symbol->name, sizeof symbol->name);
  std::uint64_t changed;
  // The date's bit pattern is stored as a decimal integer, not as a readable date, so reading it
  // back must reverse the copy.
  std::memcpy(&changed, &symbol->changeDate, sizeof changed);
  add(kSymbolId, "ID=", DecimalText(symbol->objectId));
  // An empty name is left out of an update; an insert, which needs every value, stores "Unbekannt".
  add(kSymbolName, "Name=",
      nameLength > 0 ? QuotedSqlField(symbol->name, sizeof symbol->name)
      : insert       ? "\"Unbekannt\""
                     : "");
  add(kSymbolMainId, "HauptID=", DecimalText(mainId));
  add(kSymbolGroupId, "GruppeID=", DecimalText(static_cast<std::uint64_t>(symbol->libraryGroupId)));
  add(kSymbolChanged, "Ge\xE4ndert=", "\"" + DecimalText(changed) + "\"");
  add(kSymbolFavourite, "Favorit=", favourite ? "1" : "0");
  // Tested here as well as in add, because the argument would otherwise be built before add looks
  // at the mask; for the drawing below that means encoding it whole.
  if ((mask & kSymbolSummary) != 0) {
    add(kSymbolSummary, "Symbol=", QuotedSqlText(BuildSymbolSummary(*symbol)));
  }
  if ((mask & kSymbolData) != 0) {
    add(kSymbolData, "Daten=", QuotedSqlText(BuildSymbolBlob(*symbol)));
  }
  // An update whose only column was an empty name has nothing to change: nothing is sent.
  if (first) return true;
  statement += insert ? ")" : " WHERE ID=" + DecimalText(symbol->objectId);
  if (!Sql(statement, static_cast<std::int32_t>(statement.size() + 1))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

}  // namespace kd
