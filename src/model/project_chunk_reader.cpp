// Reading the chunk tree of a project file: the structure check of each
// chunk against its parent, the record it makes through the factories, the
// size check of its stored bytes, its texts and pictures, and the tree nodes
// and choice-list entries of the current project's records.
//
// Each open chunk's stack entry holds the record it made; the type of that
// record follows from the entry's tag (PRJ a Projektdefinition, SYM a
// Symboldefinition, ..., a text chunk the text it filled). A sheet's entry
// also keeps the sheet's free graphics node as its last child.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "model/chunk_nesting.h"
#include "model/chunk_reader.h"
#include "model/editor_state.h"
#include "model/jpeg_picture.h"
#include "model/project_reader.h"
#include "platform/core/little_endian.h"

namespace kd {

namespace {

// The level of an open chunk: inside which main record it stands.
constexpr std::uint8_t kLevelProject = chunkContext(ChunkTag::PRJ);
// Only the makers of the four main records (project, symbol, installation, sheet) write one of
// these levels into their entry; the other makers leave entry.level as it came. checkStructure
// passes the level on when it looks for a chunk's proper parent.
constexpr std::uint8_t kLevelSymbol = chunkContext(ChunkTag::SYM);
constexpr std::uint8_t kLevelInstallation = chunkContext(ChunkTag::ANL);
constexpr std::uint8_t kLevelSheet = chunkContext(ChunkTag::BLT);

// Byte offsets read from payloads before the record is made: the kind of a
// sheet, the type of a sheet object, the symbol of a placed symbol.
constexpr std::size_t kSheetKindOffset = 88;
// A type byte at offset 20 needs a payload of at least 21 bytes, and the symbol ID at 104 needs
// 112, because the ID is 8 bytes long. Shorter payloads fall back to a default in the maker.
constexpr std::size_t kSheetObjectTypeOffset = 20;
constexpr std::size_t kPlacedSymbolIdOffset = 104;
// A name that fills all 8 bytes has no NUL of its own in the file, which is why makePlaceholder
// turns these bytes into a string before it hands them to the factory.
constexpr std::size_t kPlaceholderGroupNameSize = 8;
constexpr ObjectId kNoSymbolId = ~ObjectId{0};

// Widens through the unsigned type so that a negative key is not sign-extended: key -1 becomes
// 4294967295, with the upper 32 bits of the tree ID staying 0.
std::uint64_t keyId(std::int32_t key) {
  return static_cast<std::uint32_t>(key);
}

// A copy of the payload with a NUL appended; the length is the payload's,
// embedded NULs included.
void assignText(std::unique_ptr<char[]>& text, std::int32_t& length, std::span<const std::uint8_t> payload) {
  text = std::make_unique<char[]>(payload.size() + 1);
  // An empty span may carry a null pointer, which memcpy must not be given even for a size of 0.
  // The NUL below is written in either case, so an empty payload becomes an empty string and not a
  // null text.
  if (!payload.empty()) std::memcpy(text.get(), payload.data(), payload.size());
  text[payload.size()] = '\0';
  length = static_cast<std::int32_t>(payload.size());
}
void assignText(TextField& field, std::span<const std::uint8_t> payload) {
  assignText(field.text, field.length, payload);
}

// The payload as a NUL-terminated string: up to its first NUL or its end.
std::string cText(std::span<const std::uint8_t> payload) {
  const auto end = std::find(payload.begin(), payload.end(), std::uint8_t{0});
  return std::string(payload.begin(), end);
}

// Unlike assignText this adds no closing NUL, and unlike cText it does not stop at one: the block
// is exactly the payload, as the text blocks and page names need it.
std::vector<char> byteBlock(std::span<const std::uint8_t> payload) {
  return std::vector<char>(payload.begin(), payload.end());
}

// Factories hand out keys from the project's key counter; a record read from
// a file brings its own key, and the counter stays as the file stored it.
class KeyCounterGuard {
 public:
  // Stands around a factory call: if the counter is 57 and the factory takes a key from it, the
  // counter is 57 again when the guard goes. Either pointer may be null. Both may name the same
  // project; then both saved values are equal and the order of the two restores does not matter.
  KeyCounterGuard(Projektdefinition* destination, Projektdefinition* current)
      : m_destination(destination), m_current(current) {
    if (m_destination != nullptr) m_destinationCounter = m_destination->keyCounter;
    if (m_current != nullptr) m_currentCounter = m_current->keyCounter;
  }
  // Runs on each way out of the scope, so the counters are put back also when the factory returns
  // null or throws.
  ~KeyCounterGuard() {
    if (m_current != nullptr) m_current->keyCounter = m_currentCounter;
    if (m_destination != nullptr) m_destination->keyCounter = m_destinationCounter;
  }
  // A copy would write the saved counters back a second time, at a moment when they may have moved
  // on.
  KeyCounterGuard(const KeyCounterGuard&) = delete;
  KeyCounterGuard& operator=(const KeyCounterGuard&) = delete;

 private:
  Projektdefinition* m_destination;
  Projektdefinition* m_current;
  std::int32_t m_destinationCounter = 0;
  std::int32_t m_currentCounter = 0;
};

// Turns the chunks that a ChunkReader delivers into records of one project. For each chunk
// makeRecord checks the place in the tree, dispatch picks the maker by tag, and the maker attaches
// a new record to the parent's record and fills it from the payload. The pointer it returns
// becomes entry.record, which the makers of the child chunks cast back by the parent's tag, so the
// tag and the returned type must stay in step.
class ProjectChunkFormat final : public ChunkFormatHandler {
 public:
  // `target` is kept by reference and must outlive this object. Whether the editor's own project
  // is being read is decided by the address of the slot, since the slot is still empty at this
  // point.
  ProjectChunkFormat(EditorState& editor, const ProjectReadTarget& target, const ChunkImageConversion* conversion)
      : m_editor(editor), m_target(target), m_conversion(conversion), m_current(target.slot == &editor.project) {}

  void beforeChunk(std::uint64_t inputPosition) override {
    if (m_target.progress) m_target.progress(inputPosition);
  }
  void makeRecord(ChunkReader& reader, ChunkStackEntry& entry, std::span<const std::uint8_t> payload) override;
  std::string recordName(const ChunkStackEntry& entry) const override;

  // Moves the text out, so it is meant to be called once, after the reader has run.
  std::string takeMessages() { return std::move(m_messages); }
  bool picturesOverSum() const { return m_picturesOverSum; }

 private:
  using Payload = std::span<const std::uint8_t>;

  bool checkStructure(ChunkStackEntry& entry);
  void* dispatch(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload);
  Projektdefinition* destination() const { return m_target.slot->get(); }

  // Copies the payload over the stored bytes `present` (the record's bytes
  // as made), converting an older layout first; reports code 3 when the
  // size differs from the one the file's version stores.
  ConversionNotes copyImage(const ChunkStackEntry& entry, Payload payload, std::span<std::uint8_t> present);
  template <class Record>
  ConversionNotes copyStored(const ChunkStackEntry& entry, Payload payload, Record& record) {
    // The record is encoded first so that the payload is laid over the values it was made with:
    // where a file stores fewer bytes than the record has, the rest keeps those values instead of
    // becoming garbage.
    auto present = encodeStored(record);
    const ConversionNotes notes = copyImage(entry, payload, present);
    decodeStored(record, present);
    return notes;
  }
  void copyTerminalStrip(const ChunkStackEntry& entry, Payload payload, Klemmendefinition& strip);
  // The tree node a factory just added, or null when it added none.
  TreeElement* lastInsert() const { return m_editor.PListe != nullptr ? m_editor.PListe->GetLastInsert() : nullptr; }
  // Gives the node a factory has just added the ID of the finished record. `before` is the last
  // inserted node as it was ahead of the factory call.
  void bindNode(TreeElement* before, std::uint64_t id);

  void* makeProject(ChunkStackEntry& entry, Payload payload);
  void* makeWireType(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makePotential(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makePen(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeSymbol(ChunkStackEntry& entry, Payload payload);
  void* makeDrawing(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeElementArray(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeDrawingList(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeAltText(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeComponent(ChunkStackEntry& entry, Payload payload);
  void* makePlaceholder(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeTitleBlock(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makePicture(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeJpeg(ChunkStackEntry& parent, Payload payload);
  void* makeInstallation(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeInstallationRecord(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeSheet(ChunkStackEntry& entry, Anlagendefinition& installation, Payload payload);
  void* makeSheetContent(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeGraphElement(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeConnectionPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makePlacedSymbolPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeObjectPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeText(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload);
  void* makeElementText(ChunkStackEntry& entry, GraphElement& element, Payload payload);

  EditorState& m_editor;
  const ProjectReadTarget& m_target;
  const ChunkImageConversion* m_conversion;  // null for the current version
  // Decides whether tree nodes, choice lists, sheet tabs and the editor's drawing position are
  // touched; a second project read beside the open one must leave them alone.
  const bool m_current;
  // Set at the start of makeRecord and used by the helpers without a null check, so they may be
  // called only from there.
  ChunkReader* m_reader = nullptr;
  std::string m_messages;
  // Initialized from m_target, so it must stay declared after that member. Each decoded picture
  // takes its width times its height off: 1000 by 800 pixels use up 800000.
  std::int64_t m_picturePixelsLeft = m_target.picturePixels;
  // Set when a picture fails for its size under a limit that the remaining sum had made smaller
  // than the usual one. A picture too large for the usual limit alone does not set it.
  bool m_picturesOverSum = false;
};

// The structure check: a chunk whose parent is not one it may stand under
// drops the open entries above its proper parent, as if their END were
// missing. False when the stack ran empty (the chunk makes no record).
bool ProjectChunkFormat::checkStructure(ChunkStackEntry& entry) {
  // The new chunk is not on the stack yet, so the top entry is the parent it would get.
  const ChunkStackEntry* top = m_reader->top();
  const std::optional<ChunkTag> target = misplacedChunkTarget(
      entry.type, top != nullptr ? std::optional(top->type) : std::nullopt, entry.level, ChunkFileReader::Project);
  if (!target) return true;
  // If the proper parent is ANL and the open chunks are PRJ, ANL, BLT, ZCN, the loop drops ZCN and
  // BLT and stops with ANL on top. The chunk is then made there and only the structure error
  // remains.
  m_reader->report(entry, LoadErrorCode::Structure);
  while (m_reader->top() != nullptr && m_reader->top()->type != *target) m_reader->popTop();
  if (m_reader->top() != nullptr) return true;
  m_reader->report(entry, LoadErrorCode::MissingEnd);
  return false;
}

void ProjectChunkFormat::makeRecord(ChunkReader& reader, ChunkStackEntry& entry, Payload payload) {
  // Must come before checkStructure, which reaches the stack through m_reader.
  m_reader = &reader;
  if (!checkStructure(entry)) return;
  // Taken only after the structure check, because that may have dropped entries and so changed the
  // parent.
  ChunkStackEntry* parent = reader.top();
  if (entry.type != ChunkTag::PRJ && (parent == nullptr || parent->record == nullptr)) {
    // Under a chunk that made nothing (and was reported): skipped silently.
    // Outside every chunk there is no project for it: that is reported.
    if (parent == nullptr) reader.report(entry, LoadErrorCode::Structure);
    // Set in both cases, reported or not. entry.record stays null, so the chunks below this one
    // end here as well.
    reader.setErrorState();
    return;
  }
  if (entry.type == ChunkTag::BOX || entry.type == ChunkTag::GRP) {
    // No record: the chunks below find no parent record and are skipped.
    reader.report(entry, LoadErrorCode::NotEvaluated);
    return;
  }
  // Everything a maker refuses, such as a wrong parent, a second picture or a failed factory,
  // comes back as null and is reported here in one place. A maker must therefore return a non-null
  // pointer also for an empty but valid payload.
  entry.record = dispatch(entry, parent, payload);
  if (entry.record == nullptr) {
    reader.report(entry, LoadErrorCode::Create);
    reader.setErrorState();
  }
}

void* ProjectChunkFormat::dispatch(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload) {
  // The project chunk goes first because it is the one that needs no parent and that fills the
  // slot; the check below relies on the slot for the rest.
  if (entry.type == ChunkTag::PRJ) return makeProject(entry, payload);
  if (parent == nullptr || destination() == nullptr) return nullptr;
  switch (entry.type) {
    case ChunkTag::LTG:
      return makeWireType(entry, *parent, payload);
    case ChunkTag::POT:
      return makePotential(entry, *parent, payload);
    case ChunkTag::SIT:
      return makePen(entry, *parent, payload);
    case ChunkTag::SYM:
      return makeSymbol(entry, payload);
    case ChunkTag::GRD:
      return makeDrawing(entry, *parent, payload);
    case ChunkTag::GRS:
      return makeElementArray(entry, *parent, payload);
    case ChunkTag::SEI:
    case ChunkTag::PRA:
    case ChunkTag::OPT:
      return makeDrawingList(entry, *parent, payload);
    case ChunkTag::ALT:
      return makeAltText(entry, *parent, payload);
    case ChunkTag::BTL:
      return makeComponent(entry, payload);
    case ChunkTag::ERS:
    case ChunkTag::TLI:
      return makePlaceholder(entry, *parent, payload);
    case ChunkTag::FUS:
      return makeTitleBlock(entry, *parent, payload);
    case ChunkTag::BLD:
      return makePicture(entry, *parent, payload);
    case ChunkTag::JPG:
      return makeJpeg(*parent, payload);
    case ChunkTag::ANL:
      return makeInstallation(entry, *parent, payload);
    case ChunkTag::SMS:
    case ChunkTag::KLM:
    case ChunkTag::KFO:
    case ChunkTag::BLT:
      return makeInstallationRecord(entry, *parent, payload);
    case ChunkTag::ZCN:
    case ChunkTag::STL:
    case ChunkTag::VBG:
    case ChunkTag::VBP:
    case ChunkTag::BZD:
    case ChunkTag::VSY:
    case ChunkTag::OWR:
    case ChunkTag::SPA:
    case ChunkTag::IDL:
    case ChunkTag::OBJ:
    case ChunkTag::STB:
    case ChunkTag::PFB:
      return makeSheetContent(entry, *parent, payload);
    default:
      // A text tag says little by itself, so makeText goes by the parent. Other tags without a
      // case give null, which makeRecord reports.
      return isTextChunkTag(entry.type) ? makeText(entry, *parent, payload) : nullptr;
  }
}

ConversionNotes ProjectChunkFormat::copyImage(const ChunkStackEntry& entry, Payload payload,
                                              std::span<std::uint8_t> present) {
  if (m_conversion == nullptr) {
    // The present version has the same layout in file and record, so the payload goes straight
    // over the bytes and there is nothing to note.
    m_reader->copyPayload(entry, payload, present);
    return {};
  }
  // An older version: the stored image, where the payload is short, keeps
  // the record's bytes as made (same layout) or zeros (another layout);
  // then it is converted.
  const std::size_t storedSize = m_conversion->storedSize(entry.type, present.size());
  std::vector<std::uint8_t> storedImage(storedSize, 0);
  if (storedSize == present.size()) std::copy(present.begin(), present.end(), storedImage.begin());
  m_reader->copyPayload(entry, payload, storedImage);
  // The notes carry what an old layout held and the present record has no place for, such as the
  // single ID link that makeSheetContent turns into a list entry.
  return m_conversion->toPresentLayout(entry.type, storedImage, present);
}

// Strips of versions 10 to 14 hold their designation inside the record;
// the conversion empties the entry list before the KFO children come.
void ProjectChunkFormat::copyTerminalStrip(const ChunkStackEntry& entry, Payload payload, Klemmendefinition& strip) {
  if (m_conversion == nullptr || !m_conversion->stripKeepsDesignation()) {
    copyStored(entry, payload, strip);
    return;
  }
  // This image starts as zeros and not as the fresh record's bytes, because the old layout with
  // its designation cannot be laid over the present one.
  std::vector<std::uint8_t> storedImage(m_conversion->storedSize(entry.type, kStoredSize<Klemmendefinition>), 0);
  m_reader->copyPayload(entry, payload, storedImage);
  ConversionNotes notes;
  const std::vector<std::uint8_t> oldImage = m_conversion->terminalStripImage(storedImage, notes);
  EditorState::ConvertKlemmleiste(oldImage, &strip);
  if (notes.levelCountLimited) {
    // Reported only after the conversion, since the strip has its name from the old image by then.
    m_reader->report(entry, LoadErrorCode::TerminalLevels, fixedText(strip.name));
  }
}

// The factories add their node before the stored bytes are in the record, with the key or ID they
// made up themselves. The makers therefore call this after copyStored, when the file's own value
// is known.
void ProjectChunkFormat::bindNode(TreeElement* before, std::uint64_t id) {
  if (!m_current || m_editor.PListe == nullptr) return;
  TreeElement* added = lastInsert();
  // If the factory added no node, the last insert is still the one from before; binding it would
  // give an earlier record's node the wrong ID.
  if (added != nullptr && added != before) m_editor.PListe->SetDatenID(added, id);
}

std::string ProjectChunkFormat::recordName(const ChunkStackEntry& entry) const {
  // An entry has no record while its own chunk is still being made, or when making it failed; its
  // name is then empty. The casts below repeat the pairing of tag and record type set by the
  // makers.
  if (entry.record == nullptr) return {};
  switch (entry.type) {
    case ChunkTag::SYM:
      return std::string(fixedText(static_cast<const Symboldefinition*>(entry.record)->name));
    case ChunkTag::LTG:
      return std::string(fixedText(static_cast<const Leitungsdefinition*>(entry.record)->name));
    case ChunkTag::POT:
      return std::string(fixedText(static_cast<const Potentialdefinition*>(entry.record)->name));
    case ChunkTag::TLI:
      return std::string(fixedText(static_cast<const Platzhalterdefinition*>(entry.record)->searchText));
    case ChunkTag::BTL:
      return std::string(fixedText(static_cast<const Bauteildefinition*>(entry.record)->name));
    case ChunkTag::ANL:
      return std::string(fixedText(static_cast<const Anlagendefinition*>(entry.record)->name));
    case ChunkTag::BLT:
      return std::string(fixedText(static_cast<const Blattdefinition*>(entry.record)->name));
    default:
      return {};
  }
}

// ------------------------------------------------------------ project level

void* ProjectChunkFormat::makeProject(ChunkStackEntry& entry, Payload payload) {
  // A filled slot is never overwritten, so the caller has to pass an empty one; otherwise the
  // first project chunk is refused like a second one.
  if (*m_target.slot != nullptr) return nullptr;  // a second project chunk
  *m_target.slot = m_editor.AllocProjekt();
  Projektdefinition* owner = destination();
  // The tree has to stand before the first child chunk comes, because the factories add nodes to
  // it and bindNode looks for them there.
  if (m_current) m_editor.BuildProjectTree();
  copyStored(entry, payload, *owner);
  entry.level = kLevelProject;
  return owner;
}

void* ProjectChunkFormat::makeWireType(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  Leitungsdefinition* wire = nullptr;
  // Noted ahead of the factory call so that bindNode can tell a new node from an old one.
  TreeElement* before = lastInsert();
  {
    // The inner braces end the guard right after the factory call, so the project's counter is
    // back at the value read from the file before anything else happens.
    KeyCounterGuard keys(destination(), m_editor.project.get());
    wire = m_editor.NewLeitung(destination(), true);
  }
  if (wire == nullptr) return nullptr;
  copyStored(entry, payload, *wire);
  bindNode(before, keyId(wire->key));
  // The entry for the new wire type is the last one in the list, number 4 of five. It is given the
  // name and key from the file, which the factory did not know.
  if (m_current && m_editor.Leitungsliste != nullptr && m_editor.Leitungsliste->GetCount() > 0) {
    m_editor.Leitungsliste->SetDaten(m_editor.Leitungsliste->GetCount() - 1, fixedText(wire->name), wire->key);
  }
  return wire;
}

void* ProjectChunkFormat::makePotential(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  Potentialdefinition* potential = nullptr;
  TreeElement* before = lastInsert();
  {
    // The key the factory hands out lives only until copyStored replaces it with the stored one,
    // so it must not use up a number of the project.
    KeyCounterGuard keys(destination(), m_editor.project.get());
    potential = m_editor.NewPotential(destination(), nullptr, true);
  }
  if (potential == nullptr) return nullptr;
  copyStored(entry, payload, *potential);
  bindNode(before, keyId(potential->key));
  return potential;
}

// Pens stand under the project or under a symbol drawing, and the parent decides which list takes
// them. With another parent there is no list and the chunk is refused.
void* ProjectChunkFormat::makePen(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  Stiftdefinition** headCell = nullptr;
  const bool projectPen = parent.type == ChunkTag::PRJ;
  if (projectPen) {
    headCell = &destination()->pens;
  } else if (parent.type == ChunkTag::GRD) {
    headCell = &static_cast<GraphDaten*>(parent.record)->pens;
  } else {
    return nullptr;
  }
  // Only the current project's own pens belong in the window's pen lists.
  const bool listed = projectPen && m_current;
  TreeElement* before = lastInsert();
  Stiftdefinition* pen = m_editor.NewStift(headCell, nullptr, !listed);
  if (pen == nullptr) return nullptr;
  copyStored(entry, payload, *pen);
  // A drawing's pens and those of a second project have no tree node or list entry of their own,
  // so there is nothing to bind.
  if (!listed) return pen;
  bindNode(before, keyId(pen->key));
  if (m_editor.Stiftliste != nullptr && m_editor.Stiftliste->GetCount() > 0) {
    m_editor.Stiftliste->SetDaten(m_editor.Stiftliste->GetCount() - 1, fixedText(pen->name), pen->key);
  }
  return pen;
}

void* ProjectChunkFormat::makeSymbol(ChunkStackEntry& entry, Payload payload) {
  TreeElement* before = lastInsert();
  Symboldefinition* symbol = m_editor.NewSymbol(&destination()->symbols, nullptr, false, -1, -1, nullptr);
  if (symbol == nullptr) return nullptr;
  copyStored(entry, payload, *symbol);
  // Symbols are bound by their 64-bit object ID as it stands, while wire types, potentials and
  // pens go through keyId with their 32-bit key.
  bindNode(before, symbol->objectId);
  entry.level = kLevelSymbol;
  return symbol;
}

void* ProjectChunkFormat::makeDrawing(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* symbol = static_cast<Symboldefinition*>(parent.record);
  // A second drawing chunk under the same symbol replaces the first. The old drawing is released
  // through the editor because its pens and texts hang on raw list heads.
  m_editor.FreeGraphDaten(&symbol->drawing);
  symbol->drawing = std::make_unique<GraphDaten>();
  copyStored(entry, payload, *symbol->drawing);
  // The symbol owns the drawing; the entry only borrows the pointer, so that elements, pens, texts
  // and options below can find it.
  return symbol->drawing.get();
}

void* ProjectChunkFormat::makeElementArray(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  std::vector<GraphElement>* elements = nullptr;
  if (parent.type == ChunkTag::GRD) {
    elements = &static_cast<GraphDaten*>(parent.record)->elements;
  } else if (parent.type == ChunkTag::FUS) {
    elements = &static_cast<Schriftfelddefinition*>(parent.record)->elements;
  } else {
    return nullptr;
  }
  constexpr std::size_t kElementSize = kStoredSize<GraphElement>;
  // Rounds down to whole elements: with 80 bytes each, a payload of 250 bytes gives 240, which is
  // three elements. The 10 bytes left over are reported and dropped, and the three are kept.
  const std::size_t wholeSize = payload.size() / kElementSize * kElementSize;
  if (wholeSize != payload.size()) m_reader->report(entry, LoadErrorCode::Size);
  // Decoding clears each element's pointer slots by its kind.
  if (m_conversion == nullptr) {
    *elements = decodeElementArray(payload.first(wholeSize));
    return elements;
  }
  std::vector<std::uint8_t> image(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(wholeSize));
  // Walks from the last element to the first. `offset` is unsigned and is tested against 0 before
  // the size is taken off, so it cannot wrap: 240 bytes are fixed at 160, 80 and 0. An empty image
  // skips the loop.
  for (std::size_t offset = wholeSize; offset > 0; offset -= kElementSize) {
    m_conversion->fixElement(std::span<std::uint8_t>(image).subspan(offset - kElementSize, kElementSize));
  }
  *elements = decodeElementArray(image);
  return elements;
}

// The page names, parameters and options of a symbol drawing.
void* ProjectChunkFormat::makeDrawingList(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* drawing = static_cast<GraphDaten*>(parent.record);
  if (entry.type == ChunkTag::SEI) {
    drawing->pageNames = byteBlock(payload);
    // Returns the address of the member, not of its data, so an empty list of page names does not
    // look like a failure.
    return &drawing->pageNames;
  }
  if (entry.type == ChunkTag::PRA) {
    Parameterdefinition* parameter = AddParameter(&drawing->parameters, nullptr, nullptr);
    copyStored(entry, payload, *parameter);
    return parameter;
  }
  Optionsdefinition* option = AddOption(&drawing->options, nullptr);
  if (option == nullptr) return nullptr;  // all 32 option bits in use
  copyStored(entry, payload, *option);
  return option;
}

// Three kinds of record own a list of alternative texts. The parent's tag picks the cast and with
// it the list head; the record itself is then made the same way for each.
void* ProjectChunkFormat::makeAltText(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  Alternativtextdefinition** headCell = nullptr;
  if (parent.type == ChunkTag::GRD) {
    headCell = &static_cast<GraphDaten*>(parent.record)->altTexts;
  } else if (parent.type == ChunkTag::VSY) {
    headCell = &static_cast<SymbolListendefinition*>(parent.record)->altTexts;
  } else if (parent.type == ChunkTag::STB) {
    headCell = &static_cast<Spiegelkontaktdefinition*>(parent.record)->texts;
  } else {
    return nullptr;
  }
  Alternativtextdefinition* alt = AddAltText(headCell, 0, nullptr, 0);
  copyStored(entry, payload, *alt);
  return alt;
}

// Takes no parent: components go into the project's list, as symbols do in makeSymbol.
void* ProjectChunkFormat::makeComponent(ChunkStackEntry& entry, Payload payload) {
  TreeElement* before = lastInsert();
  Bauteildefinition* component = m_editor.NewBauteil(&destination()->components, nullptr, true, false, -1, -1);
  if (component == nullptr) return nullptr;
  copyStored(entry, payload, *component);
  bindNode(before, component->objectId);
  return component;
}

void* ProjectChunkFormat::makePlaceholder(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (entry.type == ChunkTag::TLI) {
    // An entry stands in a group and not in the project, so this branch comes before the group is
    // made and casts the parent to the group type.
    if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
    auto* group = static_cast<Platzhaltergruppendefinition*>(parent.record);
    auto* placeholder = appendToList(group->entries, new Platzhalterdefinition);
    copyStored(entry, payload, *placeholder);
    return placeholder;
  }
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  // The groups of a second project stay there until a merge takes them over
  // with the installations. The stored name is given to the factory so that
  // the tree, which keeps a copy, shows it.
  const std::string name = cText(payload.first(std::min(payload.size(), kPlaceholderGroupNameSize)));
  Platzhaltergruppendefinition* group = m_editor.NewPlatzhaltergruppe(destination(), name.c_str(), true);
  if (group == nullptr) return nullptr;
  copyStored(entry, payload, *group);
  return group;
}

void* ProjectChunkFormat::makeTitleBlock(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  std::unique_ptr<Schriftfelddefinition>* slot = nullptr;
  if (parent.type == ChunkTag::PRJ) {
    slot = &static_cast<Projektdefinition*>(parent.record)->titleBlock;
  } else if (parent.type == ChunkTag::ANL) {
    slot = &static_cast<Anlagendefinition*>(parent.record)->titleBlock;
  } else {
    return nullptr;
  }
  // The old title block is released first, so a repeated chunk replaces it. Project and
  // installation have one each, and the parent decides which is meant.
  m_editor.FreeSchriftfeld(slot);
  *slot = std::make_unique<Schriftfelddefinition>();
  copyStored(entry, payload, **slot);
  return slot->get();
}

void* ProjectChunkFormat::makePicture(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  Bilddefinition* picture = nullptr;
  TreeElement* before = lastInsert();
  {
    KeyCounterGuard keys(destination(), m_editor.project.get());
    picture = m_editor.NewBild(destination(), nullptr);
  }
  if (picture == nullptr) return nullptr;
  copyStored(entry, payload, *picture);
  // A picture's key is its number; the value bound here is the one from the file.
  bindNode(before, keyId(picture->number));
  return picture;
}

// The picture keeps the file's JPEG bytes, also when they cannot be decoded
// (then it shows nothing, and saving writes the bytes back unchanged).
void* ProjectChunkFormat::makeJpeg(ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(ChunkTag::JPG, parent.type)) return nullptr;
  auto* picture = static_cast<Bilddefinition*>(parent.record);
  // A picture holds one JPEG. A second chunk is refused, and the first picture stays as it is.
  if (picture->picture != nullptr) return nullptr;
  auto jpeg = JpegPicture::fromJpeg(std::vector<std::uint8_t>(payload.begin(), payload.end()));
  // The plain pointer is taken before the move, since `jpeg` is null afterwards while the object
  // lives on in the picture record.
  JpegPicture* made = jpeg.get();
  picture->picture = std::move(jpeg);
  JpegLimits limits;
  // The limit is the smaller of the usual one per picture and what is left of the sum; a sum below
  // 0 counts as 0.
  limits.maxPixels = std::min(limits.maxPixels, std::max<std::int64_t>(m_picturePixelsLeft, 0));
  std::string failure;
  const RgbImage* image = made->image(&failure, limits);
  // One factor is widened before the multiplication: 50000 by 50000 is 2500000000 and would not
  // fit in 32 signed bits. A picture that could not be decoded takes nothing off the sum.
  if (image != nullptr) m_picturePixelsLeft -= static_cast<std::int64_t>(image->width) * image->height;
  // Too big for what is left of the sum (a damaged picture fails with another text).
  if (image == nullptr && failure == kJpegTooLargeText && limits.maxPixels < JpegLimits().maxPixels)
    m_picturesOverSum = true;
  if (image == nullptr) {
    // One line for each failed picture; the break goes in front, so the text neither starts nor
    // ends with an empty line.
    if (!m_messages.empty()) m_messages += '\n';
    m_messages += "Fehler beim Laden der Bilddaten von: ";
    m_messages += fixedText(picture->name);
  }
  // Returned also when decoding failed: the bytes are kept, so the chunk counts as made and is not
  // reported as a failed creation.
  return made;
}

// ------------------------------------------------------- installation level

void* ProjectChunkFormat::makeInstallation(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  // The factory takes the stored installation as a whole; a short payload is
  // completed with zeros and reported, never read past.
  AnlagendefinitionStored stored;
  std::array<std::uint8_t, sizeof(AnlagendefinitionStored)> image{};
  // The defaults are copied into a byte array because copyImage works on bytes, and back again
  // after the payload or its conversion has been laid over them.
  std::memcpy(image.data(), &stored, sizeof(stored));
  copyImage(entry, payload, image);
  std::memcpy(&stored, image.data(), sizeof(stored));
  // The factory gets the stored values with the call, so no copyStored or bindNode follows here as
  // it does in the other makers.
  Anlagendefinition* installation = m_editor.NewAnlage(destination(), 0, false, &stored, nullptr);
  if (installation == nullptr) return nullptr;
  entry.level = kLevelInstallation;
  return installation;
}

void* ProjectChunkFormat::makeInstallationRecord(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  // A terminal stands under its strip. It is handled before the cast to an installation below,
  // which would be wrong for a strip.
  if (entry.type == ChunkTag::KFO) {
    if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
    Klemmfolgedefinition* terminal = AddKlemmfolge(&static_cast<Klemmendefinition*>(parent.record)->entries, 0, 0);
    copyStored(entry, payload, *terminal);
    return terminal;
  }
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* installation = static_cast<Anlagendefinition*>(parent.record);
  TreeElement* before = lastInsert();
  if (entry.type == ChunkTag::SMS) {
    Schienendefinition* busbar = m_editor.NewSchiene(installation, nullptr, false);
    if (busbar == nullptr) return nullptr;
    copyStored(entry, payload, *busbar);
    bindNode(before, busbar->objectId);
    return busbar;
  }
  if (entry.type == ChunkTag::KLM) {
    Klemmendefinition* strip = nullptr;
    {
      // The strip's stored key replaces the factory's, so the counter must not move for it.
      KeyCounterGuard keys(destination(), m_editor.project.get());
      // The designation comes with its own text chunk.
      strip = m_editor.NewKlemme(installation, nullptr, true, true);
    }
    if (strip == nullptr) return nullptr;
    // Has to be finished before the first KFO child comes, as a conversion empties the entry list
    // those children fill.
    copyTerminalStrip(entry, payload, *strip);
    bindNode(before, keyId(strip->key));
    // Set for each strip with the key from the file, so the last strip read wins: keys 3 and then
    // 7 leave 7.
    installation->lastTerminalStripKey = strip->key;
    return strip;
  }
  return makeSheet(entry, *installation, payload);
}

void* ProjectChunkFormat::makeSheet(ChunkStackEntry& entry, Anlagendefinition& installation, Payload payload) {
  // The factory needs the kind to make the sheet, but the record's bytes are copied only
  // afterwards, so it is read from the payload directly. With fewer than 89 bytes there is no kind
  // and the sheet is made as a Schaltplan.
  const std::uint8_t kind =
      payload.size() > kSheetKindOffset ? payload[kSheetKindOffset] : std::uint8_t{SheetKind::Schaltplan};
  TreeElement* before = lastInsert();
  Blattdefinition* sheet = m_editor.NewBlatt(destination(), &installation, false, false, kind);
  if (sheet == nullptr) return nullptr;
  copyStored(entry, payload, *sheet);
  bindNode(before, sheet->objectId);
  // The flag comes from the file and is therefore tested only after copyStored. Sheets of a second
  // project get no tab.
  if ((sheet->flags & SheetFlag::HasTab) != 0 && m_current) m_editor.AddBlattToAnlage(&installation, sheet);
  // The sheet's free graphics node: where its next ZCN goes.
  GraphListNode* node = sheet->graphics;
  while (node != nullptr && node->next != nullptr) node = node->next;
  // Kept in the entry so that each graphics element finds the free node at once instead of walking
  // the list again. If the sheet has no node, this is null and makeGraphElement refuses the
  // element.
  entry.lastChild = node;
  entry.level = kLevelSheet;
  return sheet;
}

// ------------------------------------------------------------- sheet level

void* ProjectChunkFormat::makeSheetContent(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  // Chunks that stand under a connection, a placed symbol or a sheet object leave here for makers
  // of their own, along with the graphics elements. What passes the switch stands directly on a
  // sheet, which the cast below depends on.
  switch (entry.type) {
    case ChunkTag::ZCN:
    case ChunkTag::STL:
      return makeGraphElement(entry, parent, payload);
    case ChunkTag::VBP:
    case ChunkTag::BZD:
      return makeConnectionPart(entry, parent, payload);
    case ChunkTag::OWR:
    case ChunkTag::SPA:
      return makePlacedSymbolPart(entry, parent, payload);
    case ChunkTag::IDL:
    case ChunkTag::STB:
      return makeObjectPart(entry, parent, payload);
    default:
      break;
  }
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* sheet = static_cast<Blattdefinition*>(parent.record);
  if (entry.type == ChunkTag::VBG) {
    Verbindungsdefinition* connection = m_editor.NewVerbindung(&sheet->connections, false, nullptr);
    if (connection == nullptr) return nullptr;
    copyStored(entry, payload, *connection);
    return connection;
  }
  if (entry.type == ChunkTag::VSY) {
    ObjectId symbolId = 0;
    // The ID is needed for the factory call, before the record is filled. A payload under 112
    // bytes does not hold it whole, and the ID stays 0.
    if (payload.size() >= kPlacedSymbolIdOffset + sizeof(ObjectId)) {
      symbolId = loadLe<ObjectId>(payload.data() + kPlacedSymbolIdOffset);
    }
    // A placed symbol read from a file never makes a catalogue symbol: for a
    // stored 0 the factory is given an ID that names none (the stored bytes
    // replace whatever it took from a definition).
    if (symbolId == 0) symbolId = kNoSymbolId;
    SymbolListendefinition* placed = m_editor.NewPlacedSymbol(destination(), sheet, false, symbolId);
    if (placed == nullptr) return nullptr;
    const ConversionNotes notes = copyStored(entry, payload, *placed);
    // An older layout kept one link inside the record; it becomes the first entry of the list. A
    // value of 0 means that there was none.
    if (notes.idLink != 0) AddIdListEntry(&placed->idLinks, notes.idLink);
    return placed;
  }
  if (entry.type == ChunkTag::OBJ) {
    // Read ahead because the factory makes the object by its type. A payload too short to hold the
    // byte gives type 0.
    const std::uint8_t type = payload.size() > kSheetObjectTypeOffset ? payload[kSheetObjectTypeOffset] : 0;
    Blattobjekt* object = m_editor.NewBlattobjekt(sheet, type, false, nullptr);
    if (object == nullptr) return nullptr;
    const ConversionNotes notes = copyStored(entry, payload, *object);
    // Tests the type the record has after copying. Terminal points are the only sheet objects that
    // may hold ID links, the same rule makeObjectPart applies to link chunks.
    if (notes.idLink != 0 && object->type == SheetObjectType::TerminalPoint) {
      AddIdListEntry(&object->idLinks, notes.idLink);
    }
    return object;
  }
  // PFB: appended at the end, its number taken from the file.
  Pfadbeschreibungsdefinition* description = SetPfadbeschreibung(&sheet->pathDescriptions, nullptr, -1);
  copyStored(entry, payload, *description);
  // The stored length speaks of a text that is not there yet. Left as read, a description without
  // a text chunk would announce bytes it does not have.
  description->textLength = 0;  // the text comes with its own chunk
  return description;
}

void* ProjectChunkFormat::makeGraphElement(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (entry.type == ChunkTag::STL) {
    if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
    auto* element = static_cast<GraphElement*>(parent.record);
    // Lines belong to a text box and come once; another kind of element or a second set is
    // refused.
    if (element->kind != ElementKind::Textbox || element->lines != nullptr) return nullptr;
    element->lines = std::make_unique<StringList>(cText(payload));
    return element->lines.get();
  }
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  // The parent entry holds the empty node at the end of the sheet's list, put there by makeSheet
  // or by the element before.
  auto* node = static_cast<GraphListNode*>(parent.lastChild);
  if (node == nullptr || node->element != nullptr) return nullptr;
  auto element = std::make_unique<GraphElement>();
  // The element is filled completely before it is hung into the list.
  copyStored(entry, payload, *element);
  node->element = std::move(element);
  // The list must end in a node without an element, so each element that fills the last node adds
  // a new one behind it: three elements on a fresh sheet give four nodes. parent.lastChild has to
  // follow, or the next element would meet a filled node and be refused.
  auto* freeNode = new GraphListNode;
  freeNode->previous = node;
  node->next = freeNode;
  parent.lastChild = freeNode;
  // The editor's drawing position moves along, so after reading it stands at the free node of the
  // last sheet that had an element.
  if (m_current) m_editor.drawing.node = freeNode;
  return node->element.get();
}

void* ProjectChunkFormat::makeConnectionPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* connection = static_cast<Verbindungsdefinition*>(parent.record);
  if (entry.type == ChunkTag::VBP) {
    // Appended at the end, so the points of a route keep the order they have in the file.
    auto* point = appendToList(connection->routePoints, new Verbindungspunkt);
    copyStored(entry, payload, *point);
    return point;
  }
  Bezeichnungsdefinition* label = NewBezeichnung(&connection->label);
  copyStored(entry, payload, *label);
  // Same rule as for path descriptions: the length stays 0 until makeText brings text and length
  // together.
  label->textLength = 0;  // the text comes with its own chunk
  return label;
}

void* ProjectChunkFormat::makePlacedSymbolPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  if (!chunkMayStandIn(entry.type, parent.type)) return nullptr;
  auto* placed = static_cast<SymbolListendefinition*>(parent.record);
  if (entry.type == ChunkTag::OWR) {
    // A placed symbol has one owner; a second chunk is refused instead of replacing it.
    if (placed->owner != nullptr) return nullptr;
    ObjectRef owner;
    // The reference is copied as plain bytes, starting from zeros, so a short payload leaves its
    // missing part 0.
    std::array<std::uint8_t, sizeof(ObjectRef)> image{};
    copyImage(entry, payload, image);
    std::memcpy(&owner, image.data(), sizeof(owner));
    placed->owner = std::make_unique<ObjectRef>(owner);
    return placed->owner.get();
  }
  Parameterwertdefinition* value = AddParameterwert(&placed->parameterValues, 0, nullptr);
  copyStored(entry, payload, *value);
  return value;
}

// ID links of placed symbols and terminal points, contact rows of mirrors.
void* ProjectChunkFormat::makeObjectPart(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  // Null unless the parent is a sheet object, so the tests below refuse contact rows under a
  // placed symbol and do not touch a record of another type.
  auto* object = parent.type == ChunkTag::OBJ ? static_cast<Blattobjekt*>(parent.record) : nullptr;
  if (entry.type == ChunkTag::STB) {
    if (object == nullptr || object->type != SheetObjectType::ContactMirror) return nullptr;
    Spiegelkontaktdefinition* row = AddSpiegelkontakt(&object->contactRows, 0);
    copyStored(entry, payload, *row);
    return row;
  }
  IdListendefinition** headCell = nullptr;
  if (parent.type == ChunkTag::VSY) {
    headCell = &static_cast<SymbolListendefinition*>(parent.record)->idLinks;
  } else if (object != nullptr && object->type == SheetObjectType::TerminalPoint) {
    headCell = &object->idLinks;
  } else {
    return nullptr;
  }
  // The 0 only fills the place until copyStored writes the link from the file.
  IdListendefinition* link = AddIdListEntry(headCell, 0);
  copyStored(entry, payload, *link);
  return link;
}

// ------------------------------------------------------------------- texts

void* ProjectChunkFormat::makeText(ChunkStackEntry& entry, ChunkStackEntry& parent, Payload payload) {
  // The parent's type picks the record, and the tag matters only where a record has several texts.
  // The returned pointer is the field or the text buffer, never null for an empty text, so an
  // empty chunk is not taken for a failure.
  const ChunkTag tag = entry.type;
  // For texts held by a pointer, where null means that there is none: a new field is made and
  // replaces an older one. setField below fills a field that is part of the record.
  auto newField = [&payload](std::unique_ptr<TextField>& slot) {
    slot = std::make_unique<TextField>();
    assignText(*slot, payload);
    return slot.get();
  };
  auto setField = [&payload](TextField& field) {
    assignText(field, payload);
    return &field;
  };
  switch (parent.type) {
    case ChunkTag::PRJ: {
      auto* owner = static_cast<Projektdefinition*>(parent.record);
      if (tag == ChunkTag::TIT) return newField(owner->ownerText);
      if (tag == ChunkTag::WRT) return newField(owner->customerText);
      if (tag == ChunkTag::STR) return newField(owner->standardFont);
      return nullptr;
    }
    case ChunkTag::GRD: {
      auto* drawing = static_cast<GraphDaten*>(parent.record);
      // The fields' texts stay together in one block with their NULs, so the bytes are taken as
      // they are and not as a string.
      drawing->textBlock = byteBlock(payload);
      return &drawing->textBlock;
    }
    case ChunkTag::FUS: {
      auto* titleBlock = static_cast<Schriftfelddefinition*>(parent.record);
      titleBlock->textBlock = byteBlock(payload);
      return &titleBlock->textBlock;
    }
    case ChunkTag::TLI:
      return setField(static_cast<Platzhalterdefinition*>(parent.record)->replacement);
    case ChunkTag::PRA: {
      auto* parameter = static_cast<Parameterdefinition*>(parent.record);
      // The two texts have no marks of their own and are told apart by order: the first free field
      // takes the text.
      if (!parameter->firstText.hasText()) return setField(parameter->firstText);
      if (!parameter->secondText.hasText()) return setField(parameter->secondText);
      return nullptr;  // a third text
    }
    case ChunkTag::OPT:
      return setField(static_cast<Optionsdefinition*>(parent.record)->text);
    case ChunkTag::ALT:
      return setField(static_cast<Alternativtextdefinition*>(parent.record)->text);
    case ChunkTag::SPA:
      return setField(static_cast<Parameterwertdefinition*>(parent.record)->value);
    case ChunkTag::PFB: {
      auto* description = static_cast<Pfadbeschreibungsdefinition*>(parent.record);
      // Here text and length are two separate members and not a TextField, so the buffer itself is
      // returned as the record. Label texts of connections work the same way.
      assignText(description->text, description->textLength, payload);
      return description->text.get();
    }
    case ChunkTag::SMS:
      return setField(static_cast<Schienendefinition*>(parent.record)->abbreviation);
    case ChunkTag::KLM:
      return setField(static_cast<Klemmendefinition*>(parent.record)->designation);
    case ChunkTag::BZD: {
      auto* label = static_cast<Bezeichnungsdefinition*>(parent.record);
      assignText(label->text, label->textLength, payload);
      return label->text.get();
    }
    case ChunkTag::VSY: {
      auto* placed = static_cast<SymbolListendefinition*>(parent.record);
      if (tag == ChunkTag::TIT) return setField(placed->title);
      if (tag == ChunkTag::WRT) return setField(placed->value);
      if (tag == ChunkTag::FKT) return newField(placed->function);
      return nullptr;
    }
    case ChunkTag::OBJ: {
      auto* object = static_cast<Blattobjekt*>(parent.record);
      // The function has its own tag; a text with another tag under a sheet object becomes its
      // label.
      if (tag == ChunkTag::FKT) return newField(object->function);
      return setField(object->label);
    }
    case ChunkTag::ZCN:
      return makeElementText(entry, *static_cast<GraphElement*>(parent.record), payload);
    default:
      return nullptr;
  }
}

void* ProjectChunkFormat::makeElementText(ChunkStackEntry& /*entry*/, GraphElement& element, Payload payload) {
  // The same chunk means something different for each kind: the font of a text box, whose lines
  // come in an STL chunk, the cells of a table, or the text of a text element. Other kinds take no
  // text and give null.
  switch (element.kind) {
    case ElementKind::Textbox:
      element.font = std::make_unique<Schriftdefinition>(Schriftdefinition{cText(payload)});
      return element.font.get();
    case ElementKind::Tabelle: {
      auto cells = std::make_unique<TableData>();
      assignText(cells->cells, payload);
      element.tableData = std::move(cells);
      return element.tableData.get();
    }
    case ElementKind::Text: {
      // Only assignText needs this length; the element keeps none, so its text ends for later
      // readers at the first NUL.
      std::int32_t length = 0;
      assignText(element.ownText, length, payload);
      return element.ownText.get();
    }
    default:
      return nullptr;
  }
}

}  // namespace

ProjectFileHeader parseProjectFileHeader(std::span<const std::uint8_t, 4> bytes) {
  ProjectFileHeader header;
  std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
  // Tests only that the bits of the letters are set, so other bits may be set as well: a
  // lower-case "kd" passes too, because 0x6B & 0x4B is 0x4B and 0x64 & 0x44 is 0x44.
  header.lettersMatch = (bytes[0] & 'K') == 'K' && (bytes[1] & 'D') == 'D';
  // The characters '1' and '4' give 10 * 1 + 4 = 14. Bytes that are not digits are not refused:
  // two zero bytes give -528, so the caller has to check the range.
  header.version = 10 * (bytes[2] - '0') + (bytes[3] - '0');
  return header;
}

ProjectReadResult readProjectChunks(EditorState& editor, ChunkInput& input, const ProjectReadTarget& target,
                                    LoadErrorReport& report) {
  ProjectReadResult result;
  // Without a slot nothing is read, and the result keeps its default values.
  if (target.slot == nullptr) return result;
  // Files of older versions are converted with the editor's settings unless
  // the caller brings a conversion.
  std::unique_ptr<ChunkImageConversion> ownConversion;
  const ChunkImageConversion* conversion = target.conversion;
  if (conversion == nullptr) {
    // Owned by this function because the format keeps only a plain pointer to it; it must live
    // until the reader has finished. The result is null when no conversion is needed.
    ownConversion = chunkImageConversionFor(target.version, editor.settings.block.currentPathTextHeight);
    conversion = ownConversion.get();
  }
  ProjectChunkFormat format(editor, target, conversion);
  {
    // The reader gets its own scope and is gone before the format's messages are taken. The damage
    // count has to be fetched inside that scope.
    ChunkReader reader(input, format, report, ChunkReadRules{.oneOutermostChunk = true});
    result.streamComplete = reader.run();
    result.damaged = reader.damageCount() > 0;
  }
  result.messageText = format.takeMessages();
  result.picturesOverSum = format.picturesOverSum();
  if (target.slot != &editor.project) {
    // The tail caches may name lists of the second project, which its
    // caller frees on its own.
    editor.placedSymbolTail.clear();
    editor.connectionTail.clear();
  }
  return result;
}

}  // namespace kd
