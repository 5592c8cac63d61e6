// The reader of the old fixed-record project format (versions 5 to 9). The
// file is a fixed sequence: counts, the project record, the catalogue
// lists, the project title block, the installations with their busbars,
// strips, sheets and title blocks, the text table and the pictures. Each
// record is made by its factory (so the tree and the choice lists follow),
// overwritten with the stored bytes in the present layout, and fixed where
// the old layout differed. Any short read, impossible count or unknown
// marker stops the read; what was read so far stays in the project.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/jpeg_picture.h"
#include "model/legacy_reader.h"
#include "model/project_reader.h"
#include "platform/core/file_io.h"
#include "platform/core/little_endian.h"

namespace kd {

namespace {

constexpr std::size_t kInlineTextSize = 12;
// An old text position takes 16 bytes in the file but 12 in the present layout, so offsets after
// one differ between file and image.
constexpr std::size_t kOldPositionSize = 16;
// The element size from version 6 on, and in installation title blocks of version 5 too; the other
// elements of version 5 have 76 bytes.
constexpr std::size_t kElementSize = 80;
constexpr std::int32_t kOldBusbarRowSpacing = 70;
constexpr ObjectId kNoSymbolId = ~ObjectId{0};

// Goes through the unsigned 32-bit type so that a negative key is not sign-extended: -1 becomes
// 4294967295, not 64 one bits.
std::uint64_t keyId(std::int32_t key) {
  return static_cast<std::uint32_t>(key);
}

// A text may fill all 12 bytes and then has no terminating zero; the search ends at the field's
// end in that case.
std::string inlineText(const std::uint8_t (&field)[kInlineTextSize]) {
  const auto* end = std::find(std::begin(field), std::end(field), std::uint8_t{0});
  return std::string(std::begin(field), end);
}

// The length leaves out the added terminator: 5 bytes allocate 6 and give length 5. Zero bytes
// inside the data are kept, so the length, not the first zero, marks the end.
void assignBytes(TextField& field, const std::vector<std::uint8_t>& bytes) {
  field.text = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(field.text.get(), bytes.data(), bytes.size());
  field.text[bytes.size()] = '\0';
  field.length = static_cast<std::int32_t>(bytes.size());
}

// Where the element array of a title block comes from and which fixes apply.
enum class ElementSource : std::uint8_t { ProjectTitleBlock, InstallationTitleBlock, Sheet };

// Reads one project through one LegacyInput. The input's position is shared by all read methods,
// so the order of calls is the file layout, and bytes that are not wanted must still be read. A
// failure sets m_error, which stays set; the loops test it, and many callers ignore the returned
// bool for that reason.
class LegacyProjectReader {
 public:
  LegacyProjectReader(EditorState& editor, LegacyInput& input, int version)
      : m_editor(editor), m_in(input), m_version(version) {}

  // True when the whole file was read without error.
  bool read();

 private:
  Projektdefinition* project() const { return m_editor.project.get(); }
  TreeElement* lastInsert() const { return m_editor.PListe != nullptr ? m_editor.PListe->GetLastInsert() : nullptr; }
  // Gives the tree node a factory has just added the id of its record. `before` must be taken
  // ahead of the factory call: if the last inserted node is still the same, the factory added
  // none, and an older node must not be given a new id.
  void bindNode(TreeElement* before, std::uint64_t id) {
    if (m_editor.PListe == nullptr) return;
    TreeElement* added = lastInsert();
    if (added != nullptr && added != before) m_editor.PListe->SetDatenID(added, id);
  }

  // Returns false so that a caller can record the error and leave in one statement.
  bool fail() {
    m_error = true;
    return false;
  }
  bool readBytes(void* out, std::size_t count) { return m_in.read(out, count) || fail(); }
  bool readInt32(std::int32_t& value) { return readBytes(&value, sizeof value); }
  // A count of records of `each` bytes that must still fit in the file.
  bool readCount(std::int32_t& count, std::size_t each) {
    // Checked before anything is allocated or looped over, so that a damaged count cannot ask for
    // more records than the remaining bytes could hold.
    return (readInt32(count) && m_in.fits(count, each)) || fail();
  }
  // `count` marker bytes, each 99 (present) or 11 (absent).
  bool readMarkers(bool* present, std::size_t count);
  bool readInlineText(std::string& text);
  bool readOldPosition(std::uint8_t* present);
  bool readTextBytes(std::vector<std::uint8_t>& bytes);

  bool readCatalogue(const std::int32_t (&counts)[6]);
  bool readSymbol();
  bool readTitleBlock(std::unique_ptr<Schriftfelddefinition>* slot, ElementSource source);
  bool readElement(GraphElement& element, ElementSource source);
  bool readInstallation();
  bool readBusbar(Anlagendefinition* installation);
  bool readStrip(Anlagendefinition* installation);
  bool readSheet(Anlagendefinition* installation);
  bool readSheetHeader(Anlagendefinition* installation, Blattdefinition*& sheet);
  bool readConnection(Blattdefinition* sheet);
  bool readPlacedSymbol(Blattdefinition* sheet);
  bool readPlacedSymbolLists(SymbolListendefinition* placed);
  bool readGraphic(GraphListNode*& freeNode);
  bool readElementExtras(GraphElement& element);
  bool readSheetObject(Blattdefinition* sheet);
  bool readTextTable();
  void assignTexts(const std::vector<char>& block);
  bool readPictures();

  EditorState& m_editor;
  LegacyInput& m_in;
  int m_version;
  bool m_error = false;
};

// Takes at most 4 markers at a time. A byte that is neither value fails the read, which also
// catches a position that has gone astray in the file.
bool LegacyProjectReader::readMarkers(bool* present, std::size_t count) {
  std::uint8_t markers[4] = {};
  if (count > sizeof markers || !readBytes(markers, count)) return fail();
  for (std::size_t index = 0; index < count; ++index) {
    if (markers[index] != kLegacyPresent && markers[index] != kLegacyAbsent) return fail();
    present[index] = markers[index] == kLegacyPresent;
  }
  return true;
}

bool LegacyProjectReader::readInlineText(std::string& text) {
  std::uint8_t field[kInlineTextSize];
  if (!readBytes(field, sizeof field)) return false;
  text = inlineText(field);
  return true;
}

// Reads 16 bytes and writes the converted position to `present`, where callers leave 12 bytes of
// room.
bool LegacyProjectReader::readOldPosition(std::uint8_t* present) {
  std::uint8_t old[kOldPositionSize];
  if (!readBytes(old, sizeof old)) return false;
  ConvertOldTextPosition(old, present);
  return true;
}

// A 32-bit length and that many bytes.
bool LegacyProjectReader::readTextBytes(std::vector<std::uint8_t>& bytes) {
  std::int32_t length = 0;
  if (!readCount(length, 1)) return false;
  // The length was checked against the rest of the file by readCount, so this never allocates more
  // than the file can fill.
  bytes.resize(static_cast<std::size_t>(length));
  return readBytes(bytes.data(), bytes.size());
}

// Builds an empty project and fills it in file order. Each stage runs only when the one before
// succeeded. The text table comes after the installations because assignTexts walks the sheets
// they brought. After an error the partly filled project remains in the editor.
bool LegacyProjectReader::read() {
  // The open command has freed the old project already; a direct caller may not have.
  if (m_editor.project != nullptr) m_editor.FreeProject(&m_editor.project);
  m_editor.project = m_editor.AllocProjekt();
  m_editor.BuildProjectTree();
  // In order: installations, wires, potentials, pens, symbols and components. Before version 9
  // there is no sixth count; it stays 0 and readCatalogue returns before using it.
  std::int32_t counts[6] = {};
  const int countCount = m_version >= 9 ? 6 : 5;
  for (int index = 0; index < countCount && !m_error; ++index) readInt32(counts[index]);
  std::uint8_t projectBytes[sizeof(ProjektdefinitionStored)];
  if (m_error || !readBytes(projectBytes, sizeof projectBytes)) return false;
  decodeStored(*project(), projectBytes);
  // Must follow decodeStored, which would otherwise overwrite the fixed spacing.
  if (m_version <= 8) project()->busbarRowSpacing = kOldBusbarRowSpacing;
  // Factories hand out keys while reading; the file's counter is the one that holds.
  const std::int32_t keyCounter = project()->keyCounter;

  if (readCatalogue(counts)) {
    EditorState::ConvertPageConditions(project()->symbols);
    if (readTitleBlock(&project()->titleBlock, ElementSource::ProjectTitleBlock)) {
      for (std::int32_t index = 0; index < counts[0] && !m_error; ++index) readInstallation();
    }
  }
  project()->keyCounter = keyCounter;
  if (!m_error && readTextTable()) readPictures();
  // Set a second time because readPictures makes its records through a factory too.
  project()->keyCounter = keyCounter;
  return !m_error;
}

// Reads the lists in the order wires, potentials, pens, symbols, components. The counts were read
// at the start of the file, so each is checked against the remaining bytes only when its list
// begins.
bool LegacyProjectReader::readCatalogue(const std::int32_t (&counts)[6]) {
  constexpr std::size_t kWireSize = sizeof(LeitungsdefinitionStored);
  constexpr std::size_t kPotentialSize = sizeof(PotentialdefinitionStored);
  constexpr std::size_t kPenSize = sizeof(StiftdefinitionStored);
  constexpr std::size_t kComponentSize = sizeof(BauteildefinitionStored);
  if (!m_in.fits(counts[1], kWireSize)) return fail();
  for (std::int32_t index = 0; index < counts[1]; ++index) {
    std::uint8_t bytes[kWireSize];
    TreeElement* before = lastInsert();
    // The bytes are read before the factory is called, so a short read leaves no record with mere
    // default values in the list.
    Leitungsdefinition* wire = readBytes(bytes, sizeof bytes) ? m_editor.NewLeitung(project(), true) : nullptr;
    if (wire == nullptr) return fail();
    decodeStored(*wire, bytes);
    // Wires, potentials, pens, strips and pictures are bound by a 32-bit number, while symbols,
    // components, busbars and sheets use their object id. Both are known only after decodeStored.
    bindNode(before, keyId(wire->key));
    ChoiceList* list = m_editor.Leitungsliste;
    // decodeStored has just replaced the name and key the factory gave, so the last entry of the
    // choice list is rewritten to match the record.
    if (list != nullptr && list->GetCount() > 0) list->SetDaten(list->GetCount() - 1, fixedText(wire->name), wire->key);
  }
  if (!m_in.fits(counts[2], kPotentialSize)) return fail();
  for (std::int32_t index = 0; index < counts[2]; ++index) {
    std::uint8_t bytes[kPotentialSize];
    TreeElement* before = lastInsert();
    Potentialdefinition* potential =
        readBytes(bytes, sizeof bytes) ? m_editor.NewPotential(project(), nullptr, true) : nullptr;
    if (potential == nullptr) return fail();
    decodeStored(*potential, bytes);
    bindNode(before, keyId(potential->key));
  }
  if (!m_in.fits(counts[3], kPenSize)) return fail();
  for (std::int32_t index = 0; index < counts[3]; ++index) {
    std::uint8_t bytes[kPenSize];
    TreeElement* before = lastInsert();
    Stiftdefinition* pen =
        readBytes(bytes, sizeof bytes) ? m_editor.NewStift(&project()->pens, nullptr, false) : nullptr;
    if (pen == nullptr) return fail();
    decodeStored(*pen, bytes);
    bindNode(before, keyId(pen->key));
    ChoiceList* list = m_editor.Stiftliste;
    if (list != nullptr && list->GetCount() > 0) list->SetDaten(list->GetCount() - 1, fixedText(pen->name), pen->key);
  }
  if (m_editor.Leitungsliste != nullptr) m_editor.Leitungsliste->SetIndex(0);
  if (m_editor.Stiftliste != nullptr) m_editor.Stiftliste->SetIndex(0);
  // A symbol is followed by a drawing of varying length, so the count cannot be checked by size; a
  // count that is too high ends in a short read.
  if (counts[4] < 0) return fail();
  for (std::int32_t index = 0; index < counts[4]; ++index) {
    if (!readSymbol()) return false;
  }
  if (m_version < 9) return true;
  if (!m_in.fits(counts[5], kComponentSize)) return fail();
  for (std::int32_t index = 0; index < counts[5]; ++index) {
    std::uint8_t bytes[kComponentSize];
    TreeElement* before = lastInsert();
    Bauteildefinition* component = readBytes(bytes, sizeof bytes)
                                       ? m_editor.NewBauteil(&project()->components, nullptr, true, false, -1, -1)
                                       : nullptr;
    if (component == nullptr) return fail();
    decodeStored(*component, bytes);
    bindNode(before, component->objectId);
  }
  return true;
}

// The file holds 52 bytes, two old positions of 16 and a tail of 36 or 40. In the present layout
// the positions shrink to 24 bytes, so the tail starts at 52 + 24 = 76.
bool LegacyProjectReader::readSymbol() {
  std::uint8_t head[52];
  std::uint8_t positions[24];
  std::uint8_t tail[40] = {};
  const std::size_t tailSize = m_version == 5 ? 36 : 40;
  if (!readBytes(head, sizeof head) || !readOldPosition(positions) || !readOldPosition(positions + 12) ||
      !readBytes(tail, tailSize)) {
    return false;
  }
  TreeElement* before = lastInsert();
  Symboldefinition* symbol = m_editor.NewSymbol(&project()->symbols, nullptr, false, -1, -1, nullptr);
  if (symbol == nullptr) return fail();
  // Starting from the new symbol's own encoding keeps the factory's values for bytes the file
  // lacks, such as 112 to 115 in version 5, where the tail ends at 76 + 36 = 112.
  auto image = encodeStored(*symbol);
  std::memcpy(image.data(), head, sizeof head);
  std::memcpy(image.data() + 52, positions, sizeof positions);
  std::memcpy(image.data() + 76, tail, tailSize);
  decodeStored(*symbol, image);
  bindNode(before, symbol->objectId);
  // The drawing follows its symbol directly. The symbol is already in the project by now, so it
  // stays there even when its drawing cannot be read.
  if (ReadGraphDaten(m_editor, m_in, &symbol->drawing, legacyElementMode(m_version)) != kGraphReadOk) return fail();
  return true;
}

// One element of a title block or of a sheet, in the file's layout, with the
// fixes of its source.
bool LegacyProjectReader::readElement(GraphElement& element, ElementSource source) {
  std::uint8_t bytes[kElementSize] = {};
  // Installation title blocks have the 80-byte layout in version 5 as well; converting them would
  // put every following read 4 bytes off.
  if (m_version == 5 && source != ElementSource::InstallationTitleBlock) {
    std::uint8_t old[76];
    if (!readBytes(old, sizeof old)) return false;
    ConvertVersion5Element(old, bytes);
  } else if (!readBytes(bytes, sizeof bytes)) {
    return false;
  }
  GraphElementStored stored;
  std::memcpy(&stored, bytes, sizeof stored);
  element = GraphElement(stored);
  // The fixes below concern text elements only. Text of version 7 and later is taken as stored, as
  // is that of installation title blocks in all versions.
  if (source == ElementSource::InstallationTitleBlock || element.kind != ElementKind::Text) return true;
  if (source == ElementSource::ProjectTitleBlock && m_version <= 6) {
    element.text.lineCount = 1;
    element.text.fixedSize = 0;
  } else if (source == ElementSource::Sheet && m_version == 5) {
    element.text.lineCount = 1;
    element.text.fixedSize = 0;
    element.text.textSlot = 0;
  } else if (source == ElementSource::Sheet && m_version == 6) {
    // Sheet texts of version 6 get fixedSize 1, whereas those of version 5 and project title
    // blocks up to version 6 get 0.
    element.text.lineCount = 1;
    element.text.fixedSize = 1;
  }
  return true;
}

// The file holds one marker for the whole block, two for its parts, the header, then the elements
// and the text. An absent title block is no error and leaves `slot` as it was.
bool LegacyProjectReader::readTitleBlock(std::unique_ptr<Schriftfelddefinition>* slot, ElementSource source) {
  bool present = false;
  bool parts[2] = {};
  if (!readMarkers(&present, 1)) return false;
  if (!present) return true;
  std::uint8_t header[sizeof(SchriftfelddefinitionStored)];
  if (!readMarkers(parts, 2) || !readBytes(header, sizeof header)) return false;
  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  decodeStored(*titleBlock, header);
  bool ok = true;
  if (parts[0]) {
    // Must agree with the size readElement takes for the same version and source, since the count
    // is checked against it.
    const std::size_t each = (m_version == 5 && source == ElementSource::ProjectTitleBlock) ? 76 : kElementSize;
    std::int32_t count = 0;
    ok = readCount(count, each);
    for (std::int32_t index = 0; ok && index < count; ++index) {
      GraphElement element;
      ok = readElement(element, source);
      // The project title block keeps its points ordered left to right.
      if (ok && source == ElementSource::ProjectTitleBlock && element.x2 < element.x1)
        std::swap(element.x1, element.x2);
      if (ok) titleBlock->elements.push_back(std::move(element));
    }
  }
  if (ok && parts[1]) {
    std::vector<std::uint8_t> text;
    ok = readTextBytes(text);
    titleBlock->textBlock.assign(text.begin(), text.end());
  }
  // Whatever was read stays, also after an error.
  *slot = std::move(titleBlock);
  return ok;
}

// Reads the record, its counts and markers, then busbars, strips, sheets and the title block. The
// counts are stored even for absent parts, so a negative one fails the read in any case.
bool LegacyProjectReader::readInstallation() {
  AnlagendefinitionStored stored;
  std::uint8_t bytes[sizeof stored] = {};
  const std::size_t size = m_version == 5 ? 188 : 192;
  if (!readBytes(bytes, size)) return false;
  // Versions 6 to 9 have 192 + 8 bytes. The first 4 of the extra 8 go to offset 196 and the others
  // are dropped; 192 to 195 stay 0.
  if (m_version >= 6) {
    std::uint8_t more[8];
    if (!readBytes(more, sizeof more)) return false;
    std::memcpy(bytes + 196, more, 4);
  }
  std::memcpy(&stored, bytes, sizeof stored);
  // Set in the stored form before NewAnlage, because the factory takes the installation's values
  // from it.
  stored.connectionFontSize = 6;
  stored.pathDescriptionFontSize = 10;
  Anlagendefinition* installation = m_editor.NewAnlage(project(), 0, false, &stored, nullptr);
  if (installation == nullptr) return fail();
  if (m_version == 5) installation->valueFontSize = installation->titleFontSize;
  std::int32_t busbars = 0;
  std::int32_t strips = 0;
  std::int32_t sheets = 0;
  // Marker 0 stands for the busbars, 1 for the strips and 3 for the sheets. Marker 2 must be valid
  // as well, but nothing is read for it.
  bool parts[4] = {};
  if (!readInt32(busbars) || !readInt32(strips) || !readInt32(sheets) || !readMarkers(parts, 4)) return false;
  // The three kinds of record vary in length, so only the sign is checked here; a count that is
  // too high stops at the first short read through m_error.
  if (busbars < 0 || strips < 0 || sheets < 0) return fail();
  for (std::int32_t index = 0; parts[0] && index < busbars && !m_error; ++index) readBusbar(installation);
  for (std::int32_t index = 0; parts[1] && index < strips && !m_error; ++index) readStrip(installation);
  // Has to wait until the strips are read, as the key is taken from the head of their list.
  if (installation->terminalStrips != nullptr) installation->lastTerminalStripKey = installation->terminalStrips->key;
  for (std::int32_t index = 0; parts[3] && index < sheets && !m_error; ++index) readSheet(installation);
  if (m_error) return false;
  return readTitleBlock(&installation->titleBlock, ElementSource::InstallationTitleBlock);
}

// The file has the name in 20 bytes, the abbreviation in 12 and 44 more. Name and tail go to
// offsets 0 and 32 of the image; bytes 20 to 31 keep the new record's encoding, and the
// abbreviation is set separately.
bool LegacyProjectReader::readBusbar(Anlagendefinition* installation) {
  std::uint8_t name[20];
  std::string abbreviation;
  std::uint8_t tail[44];
  if (!readBytes(name, sizeof name) || !readInlineText(abbreviation) || !readBytes(tail, sizeof tail)) return false;
  TreeElement* before = lastInsert();
  Schienendefinition* busbar = m_editor.NewSchiene(installation, nullptr, false);
  if (busbar == nullptr) return fail();
  auto image = encodeStored(*busbar);
  std::memcpy(image.data(), name, sizeof name);
  std::memcpy(image.data() + 32, tail, sizeof tail);
  decodeStored(*busbar, image);
  // Comes after decodeStored, which fills the whole record from the image; the field is emptied
  // first and then given the file's inline text.
  busbar->abbreviation = TextField();
  SetTextField(&busbar->abbreviation, abbreviation.c_str());
  busbar->autoEnd = 0;
  if (m_version <= 6) busbar->withArrows = 0;
  bindNode(before, busbar->objectId);
  return true;
}

bool LegacyProjectReader::readStrip(Anlagendefinition* installation) {
  // The strip as the layout before the designation text moved out: the
  // designation inline at 40, the values from 52.
  std::uint8_t old[92] = {};
  if (!readBytes(old, 52) || !readOldPosition(old + 52) || !readBytes(old + 64, 24)) return false;
  // The parts read so far end at 64 + 24 = 88, so bytes 88 to 91 would stay 0. They get a copy of
  // the last word read, the one at 84.
  storeLe<std::int32_t>(old + 88, loadLe<std::int32_t>(old + 84));
  // The level count, quietly kept in range.
  storeLe<std::int32_t>(old + 72, std::clamp(loadLe<std::int32_t>(old + 72), 1, 4));
  TreeElement* before = lastInsert();
  Klemmendefinition* strip = m_editor.NewKlemme(installation, nullptr, true, true);
  if (strip == nullptr || !EditorState::ConvertKlemmleiste(old, strip)) return fail();
  strip->changeCount = 1;
  strip->renumberedCount = 1;
  bindNode(before, keyId(strip->key));
  bool parts[2] = {};
  if (!readMarkers(parts, 2)) return false;
  if (parts[0]) return fail();  // nothing was ever stored there
  if (!parts[1]) return true;
  std::int32_t count = 0;
  if (!readCount(count, sizeof(KlemmfolgedefinitionStored))) return false;
  for (std::int32_t index = 0; index < count; ++index) {
    std::uint8_t bytes[sizeof(KlemmfolgedefinitionStored)];
    if (!readBytes(bytes, sizeof bytes)) return false;
    Klemmfolgedefinition* terminal = AddKlemmfolge(&strip->entries, 0, 0);
    if (terminal == nullptr) return fail();
    decodeStored(*terminal, bytes);
    // The position follows the terminal's number, whatever the record held; readSheetObject does
    // the same for terminal points.
    terminal->position = terminal->number;
  }
  return true;
}

// Builds the present header from the old one: most bytes keep their offset, a few move, and the
// old flag bytes are packed into one. Bytes not written here keep what the factory gave the new
// sheet. `sheet` is set for the caller, who reads the contents into it.
bool LegacyProjectReader::readSheetHeader(Anlagendefinition* installation, Blattdefinition*& sheet) {
  // The stored bytes in present offsets 0 to 131; version 5 lacks 56 to 71.
  std::uint8_t bytes[132] = {};
  const bool version5 = m_version == 5;
  if (version5 ? !(readBytes(bytes, 56) && readBytes(bytes + 72, 60)) : !readBytes(bytes, 132)) return false;
  TreeElement* before = lastInsert();
  // Byte 88 is the sheet's kind. The factory needs it before the record is decoded.
  sheet = m_editor.NewBlatt(project(), installation, false, false, bytes[88]);
  if (sheet == nullptr) return fail();
  auto image = encodeStored(*sheet);
  std::uint8_t* present = image.data();
  if (version5) {
    std::memcpy(present, bytes, 56);
    // 72 + 24 = 96, so version 5 fills the same range as later versions except 56 to 71, which
    // keep the factory's values.
    std::memcpy(present + 72, bytes + 72, 24);
  } else {
    std::memcpy(present, bytes, 96);
  }
  // The word at 104 moves to 100. The old byte 100 is a flag, which is why the flags below are
  // taken from `bytes` and not from `present`.
  storeLe<std::int32_t>(present + 100, loadLe<std::int32_t>(bytes + 104));
  storeLe<std::int32_t>(present + 104, 0);
  std::memcpy(present + 112, bytes + 112, 16);  // creation and change dates
  // Three old flag bytes become bits 0, 1 and 2: with 1, 0 and 1 stored, the result is 1 + 0 + 4 =
  // 5.
  present[128] = static_cast<std::uint8_t>(bytes[100] + 2 * bytes[129] + 4 * bytes[130]);
  std::memset(present + 129, 0, 8);
  // Must follow the memset, which clears bytes 129 to 136.
  if (present[88] == SheetKind::Querverweise) present[129] = 3;  // the number of tables
  decodeStored(*sheet, image);
  bindNode(before, sheet->objectId);
  // Tested after decodeStored, so that the flags from the file decide and not those of the new
  // sheet.
  if ((sheet->flags & SheetFlag::HasTab) != 0) m_editor.AddBlattToAnlage(installation, sheet);
  return true;
}

// All four markers come first; then each present part has its own count directly before its
// records: connections, placed symbols, graphics and sheet objects. The records go through the
// helpers, whose results are read from m_error.
bool LegacyProjectReader::readSheet(Anlagendefinition* installation) {
  Blattdefinition* sheet = nullptr;
  bool parts[4] = {};
  if (!readSheetHeader(installation, sheet) || !readMarkers(parts, 4)) return false;
  // Graphics are put into the last node of the list, so the search for it is done once here and
  // readGraphic moves the pointer on.
  GraphListNode* freeNode = sheet->graphics;
  while (freeNode != nullptr && freeNode->next != nullptr) freeNode = freeNode->next;
  std::int32_t counts[4] = {};
  // The least a record can take in any version, for checking the counts: 68 bytes for a
  // connection, 194 for a placed symbol, 76 for a graphic (80 from version 6 on) and 80 for a
  // sheet object. Two placed symbols thus need at least 388 bytes.
  constexpr std::size_t kLeastSizes[4] = {64 + 4, 40 + 12 + 16 + 12 + 16 + 96 + 2, 76, 8 + 12 + 16 + 44};
  for (int part = 0; part < 4 && !m_error; ++part) {
    if (!parts[part] || !readCount(counts[part], kLeastSizes[part])) continue;
    for (std::int32_t index = 0; index < counts[part] && !m_error; ++index) {
      switch (part) {
        case 0:
          readConnection(sheet);
          break;
        case 1:
          readPlacedSymbol(sheet);
          break;
        case 2:
          readGraphic(freeNode);
          break;
        default:
          readSheetObject(sheet);
          break;
      }
    }
  }
  return !m_error;
}

// Of the 64 bytes before the point count, the 4 at 52 have no place in the present layout. They
// are read to keep the position and skipped, so the last 8 move from 56 to 52.
bool LegacyProjectReader::readConnection(Blattdefinition* sheet) {
  std::uint8_t head[52];
  std::uint8_t discarded[4];
  std::uint8_t tail[8];
  std::int32_t pointCount = 0;
  if (!readBytes(head, sizeof head) || !readBytes(discarded, sizeof discarded) || !readBytes(tail, sizeof tail) ||
      !readCount(pointCount, sizeof(VerbindungspunktStored))) {
    return false;
  }
  Verbindungsdefinition* connection = m_editor.NewVerbindung(&sheet->connections, false, nullptr);
  if (connection == nullptr) return fail();
  auto image = encodeStored(*connection);
  std::memcpy(image.data(), head, sizeof head);
  std::memcpy(image.data() + 52, tail, sizeof tail);
  decodeStored(*connection, image);
  Verbindungspunkt* last = nullptr;
  for (std::int32_t index = 0; index < pointCount; ++index) {
    std::uint8_t bytes[sizeof(VerbindungspunktStored)];
    if (!readBytes(bytes, sizeof bytes)) return false;
    // Each point is linked to the connection as soon as it is decoded, in file order, so the
    // points already read stay with their connection after a short read.
    auto* point = new Verbindungspunkt;
    decodeStored(*point, bytes);
    (last == nullptr ? connection->routePoints : last->next) = point;
    last = point;
  }
  // A connection without stored points has no route to show, so it is marked for routing anew.
  if (pointCount == 0) connection->routeState = RouteState::RouteAnew;
  return true;
}

// The record's 192 bytes become an image of 160: the two inline texts (24 bytes) are kept aside
// and each of the two positions shrinks by 4. The parts land at 0, 40, 52 and 64.
bool LegacyProjectReader::readPlacedSymbol(Blattdefinition* sheet) {
  std::uint8_t image[sizeof(SymbolListendefinitionStored)] = {};
  std::string title;
  std::string value;
  if (!readBytes(image, 40) || !readInlineText(title) || !readOldPosition(image + 40) || !readInlineText(value) ||
      !readOldPosition(image + 52) || !readBytes(image + 64, 96)) {
    return false;
  }
  // The id lies in the last part of the image and is fetched early because the factory needs it.
  // Only the argument changes for an id of 0; the image still holds the 0 that decodeStored reads.
  auto symbolId = loadLe<ObjectId>(image + 104);
  // A placed symbol read from a file never makes a catalogue symbol.
  if (symbolId == 0) symbolId = kNoSymbolId;
  SymbolListendefinition* placed = m_editor.NewPlacedSymbol(project(), sheet, false, symbolId);
  if (placed == nullptr) return fail();
  decodeStored(*placed, image);
  placed->title = TextField();
  placed->value = TextField();
  SetTextField(&placed->title, title.c_str());
  SetTextField(&placed->value, value.c_str());
  placed->fuseOverview = 0;
  // Applies to version 7 alone; other versions keep the stored value.
  if (m_version == 7) placed->indexCorrection = 0;
  return readPlacedSymbolLists(placed);
}

bool LegacyProjectReader::readPlacedSymbolLists(SymbolListendefinition* placed) {
  constexpr std::size_t kOldAltTextSize = 20;
  bool parts[2] = {};
  if (!readMarkers(parts, 2)) return false;
  if (parts[0]) {
    std::int32_t count = 0;
    // A list marked present must have at least one entry. Each takes 24 bytes or more: the 20 of
    // the record and 4 for the text length.
    if (!readCount(count, kOldAltTextSize + 4) || count < 1) return fail();
    for (std::int32_t index = 0; index < count; ++index) {
      std::uint8_t bytes[kOldAltTextSize];
      std::vector<std::uint8_t> text;
      if (!readBytes(bytes, sizeof bytes) || !readTextBytes(text)) return false;
      Alternativtextdefinition* alt = AddAltText(&placed->altTexts, 0, nullptr, 0);
      if (alt == nullptr) return fail();
      decodeStored(*alt, bytes);
      // The text counts only when it agrees with the record's own length.
      if (!text.empty() && static_cast<std::int32_t>(text.size()) == loadLe<std::int32_t>(bytes + 8)) {
        assignBytes(alt->text, text);
      }
    }
  }
  if (parts[1]) {
    auto owner = std::make_unique<ObjectRef>();
    if (!readBytes(owner.get(), sizeof(ObjectRef))) return false;
    placed->owner = std::move(owner);
  }
  return true;
}

// Puts one element into the free node and appends a new empty node, so the list always ends in
// one. `freeNode` is a reference: the caller's pointer moves on to the new node for the next call.
bool LegacyProjectReader::readGraphic(GraphListNode*& freeNode) {
  auto element = std::make_unique<GraphElement>();
  if (!readElement(*element, ElementSource::Sheet)) return false;
  element->flags = 0;
  if (element->kind == ElementKind::Textbox && m_version == 5) {
    // memmove is needed because source and target overlap: 4 to 15 moves to 8 to 19.
    std::memmove(element->kindBytes + 8, element->kindBytes + 4, 12);  // bytes 20-31 to 24-35
    element->textBox.angle = 0;
  }
  // Done before an element can be dropped, so that the next read starts at the next element.
  if (!readElementExtras(*element)) return false;
  if (element->kind < ElementKind::Linie) return true;  // dropped; the node stays free
  // Fails when the sheet has no node to fill or its last node is already in use, rather than
  // replacing an element.
  if (freeNode == nullptr || freeNode->element != nullptr) return fail();
  freeNode->element = std::move(element);
  auto* next = new GraphListNode;
  next->previous = freeNode;
  freeNode->next = next;
  freeNode = next;
  // The editor's drawing state has to follow the free node too, or it would point to one that is
  // now filled.
  m_editor.drawing.node = next;
  return true;
}

// What follows a text box or a table in the file.
bool LegacyProjectReader::readElementExtras(GraphElement& element) {
  if (element.kind != ElementKind::Textbox && element.kind != ElementKind::Tabelle) return true;
  bool parts[2] = {};
  if (!readMarkers(parts, 2)) return false;
  if (element.kind == ElementKind::Textbox) {
    // Made even when no text is stored, so a text box read from a file always has a line list.
    element.lines = std::make_unique<StringList>();
    std::vector<std::uint8_t> bytes;
    if (parts[0]) {
      if (!readTextBytes(bytes)) return false;
      // The text ends at its first zero byte, or at the last byte if there is none; the font name
      // below is cut in the same way.
      element.lines->setText(std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)));
    }
    if (parts[1]) {
      if (!readTextBytes(bytes)) return false;
      element.font = std::make_unique<Schriftdefinition>();
      element.font->name.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
    }
    return true;
  }
  if (!parts[0]) return true;
  // A new cell block (its further words 0, the last 1) with the stored cell texts.
  std::vector<std::uint8_t> cells;
  if (!readTextBytes(cells)) return false;
  element.tableData = std::make_unique<TableData>();
  // Copied whole, unlike the text box content: zero bytes among the cell texts stay, and the
  // length covers all of them.
  assignBytes(element.tableData->cells, cells);
  return true;
}

// The file's 80 bytes become an image of 64: the 12-byte label is kept aside and the position
// shrinks from 16 bytes to 12. The last part therefore starts at 20, and its first byte is the
// object type the factory needs.
bool LegacyProjectReader::readSheetObject(Blattdefinition* sheet) {
  std::uint8_t image[sizeof(BlattobjektStored)] = {};
  std::string label;
  if (!readBytes(image, 8) || !readInlineText(label) || !readOldPosition(image + 8) || !readBytes(image + 20, 44)) {
    return false;
  }
  Blattobjekt* object = m_editor.NewBlattobjekt(sheet, image[20], false, nullptr);
  if (object == nullptr) return fail();
  decodeStored(*object, image);
  object->label = TextField();
  SetTextField(&object->label, label.c_str());
  // Both conversions work on the decoded values, so they come after decodeStored. A terminal point
  // drops its links and function, and its position is set from its number.
  if (object->type == SheetObjectType::BusbarPoint) {
    ConvertOldSchienenobjekt(object);
  } else if (object->type == SheetObjectType::TerminalPoint) {
    freeList(object->idLinks);
    object->function.reset();
    object->terminal.position = object->terminal.number;
  }
  return true;
}

bool LegacyProjectReader::readTextTable() {
  bool present = false;
  std::int32_t size = 0;
  if (!readMarkers(&present, 1)) return false;
  if (!present) return true;
  if (!readCount(size, 1)) return false;
  // From version 7 on a second number follows the size and must not exceed it. Older files lack
  // it, so it is taken as equal to the size and the check passes.
  std::int32_t count = size;
  if (m_version >= 7 && !readInt32(count)) return false;
  if (size < count) return fail();
  std::vector<char> block(static_cast<std::size_t>(size));
  if (!readBytes(block.data(), block.size())) return false;
  try {
    assignTexts(block);
  } catch (const std::bad_alloc&) {
    // Every element gets its own copy of its text: a file whose elements
    // share one huge text can ask for more than there is. It fails as a
    // damaged file does, with what was read so far.
    return fail();
  }
  return true;
}

// Gives every text element of every sheet its text from the table and a
// running text number.
void LegacyProjectReader::assignTexts(const std::vector<char>& block) {
  // Up to version 6 a line feed ends a text too, and a carriage return before it is cut off.
  // "AB\r\nC\0" gives starts 0 and 4 and the texts "AB" and "C"; from version 7 on it is a single
  // text with its line break kept.
  const bool oldSeparators = m_version <= 6;
  auto isEnd = [oldSeparators](char c) { return c == '\0' || (oldSeparators && c == '\n'); };
  // Where each text starts, found in one pass: looked up from the start of
  // the table for every element, many texts behind long ones took minutes.
  std::vector<std::size_t> starts;
  for (std::size_t start = 0; start < block.size();) {
    // Two separators in a row yield an empty text with a start of its own, so the numbers of the
    // texts behind it still fit.
    starts.push_back(start);
    while (start < block.size() && !isEnd(block[start])) ++start;
    ++start;
  }
  for (Anlagendefinition* inst = project()->installations; inst != nullptr; inst = inst->next) {
    for (Blattdefinition* sheet = inst->sheets; sheet != nullptr; sheet = sheet->next) {
      for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
        GraphElement* element = node->element.get();
        // Text numbers count from 1, and 0 or less means the element has no text in the table.
        // Nodes without an element, such as the free one at the end of the list, are skipped.
        if (element == nullptr || element->kind != ElementKind::Text || element->text.textNumber <= 0) continue;
        const auto index = static_cast<std::size_t>(element->text.textNumber - 1);
        // A number beyond the table leaves the element without a text of its own, but it is still
        // renumbered below.
        if (index < starts.size()) {
          const std::size_t start = starts[index];
          std::size_t end = start;
          while (end < block.size() && !isEnd(block[end]) && !(oldSeparators && block[end] == '\r')) ++end;
          element->ownText = std::make_unique<char[]>(end - start + 1);
          std::memcpy(element->ownText.get(), block.data() + start, end - start);
          element->ownText[end - start] = '\0';
        }
        // Must come last, since it replaces the number that was used to find the text.
        element->text.textNumber = m_editor.drawing.textCounter++;
      }
    }
  }
}

// Each picture is its record, a marker, a length and the JPEG bytes, so one takes at least 5 bytes
// more than the record.
bool LegacyProjectReader::readPictures() {
  constexpr std::size_t kPictureSize = sizeof(BilddefinitionStored);
  std::int32_t count = 0;
  if (!readCount(count, kPictureSize + 5)) return false;
  for (std::int32_t index = 0; index < count; ++index) {
    std::uint8_t bytes[kPictureSize];
    bool present = false;
    std::vector<std::uint8_t> jpeg;
    if (!readBytes(bytes, sizeof bytes)) return false;
    TreeElement* before = lastInsert();
    Bilddefinition* picture = m_editor.NewBild(project(), nullptr);
    if (picture == nullptr) return fail();
    decodeStored(*picture, bytes);
    bindNode(before, keyId(picture->number));
    if (!readMarkers(&present, 1)) return false;
    // A picture record without its bytes counts as damage. The record was made before the marker
    // was read, so it remains in the project without a picture.
    if (!present) return fail();
    if (!readTextBytes(jpeg)) return false;
    // The bytes are handed over undecoded; a damaged JPEG does not stop the read and shows only
    // when JpegPicture::image() is called.
    picture->picture = JpegPicture::fromJpeg(std::move(jpeg));
  }
  return true;
}

}  // namespace

// Accepts versions from kFirstLegacyVersion up to, but not including, kFirstChunkVersion. Any
// other returns false before the present project is touched, whereas a read that fails later has
// already replaced it.
bool EditorState::ReadLegacyProject(std::span<const std::uint8_t> bytes, int version) {
  if (version < kFirstLegacyVersion || version >= kFirstChunkVersion) return false;
  LegacyInput input(bytes);
  LegacyProjectReader reader(*this, input, version);
  return reader.read();
}

// Gathers the rest of the file in blocks of 64 KiB, since the reader checks its counts against the
// bytes in memory. A read of 0 or less ends the loop, and what was gathered by then is parsed.
bool EditorState::LoadLegacyProjectFile(FileHandle& file, int version) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const long long got = file.read(buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // All bytes are in memory by now, so the file is closed before parsing; the caller gets its
  // handle back closed whether or not the read succeeds.
  file.close();
  return ReadLegacyProject(bytes, version);
}

}  // namespace kd
