// The chunk tree of a project file: which record goes under which, in which
// order, and which records and texts are left out. Every chunk is followed by
// its children and its own END, except the project chunk, which the last END
// of the file closes.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/jpeg_picture.h"
#include "model/project_records.h"
#include "model/project_writer.h"
#include "platform/core/date_time.h"

namespace kd {

namespace {

// Size limits of single payloads: texts and the title block's element array
// must fit one piece; a symbol drawing's element array may be split.
constexpr std::size_t kTextLimit = 0xFFFF;
// 1048575 bytes, against 65535 for a text. Only the element array of a symbol drawing gets this
// larger limit.
constexpr std::size_t kDrawingElementsLimit = 0xFFFFF;
constexpr std::size_t kNoLimit = kMaxChunkPayload;

// Bit 7 of a connection label's flags: the label sits on a vertical segment.
constexpr std::uint32_t kLabelOnVerticalSegment = 0x80;
// Bit 0 of a contact mirror's flags: it keeps its own contact rows.
constexpr std::uint8_t kMirrorOwnRows = 0x01;

// The span only points into the caller's memory, so that memory must outlive the write. The length
// counts bytes, and a terminating null is included only if the caller adds it.
std::span<const std::uint8_t> bytesOf(const char* text, std::size_t length) {
  return {reinterpret_cast<const std::uint8_t*>(text), length};
}

// Walks the linked records of a project depth first and turns each into a chunk. The first error
// is kept in m_error, and from then on open() and end() write nothing. That is why the methods
// below can mostly call on without testing each result.
class ChunkTreeWriter {
 public:
  // Both references are kept, not copied, so the writer and the context must outlive this object.
  ChunkTreeWriter(ChunkWriter& writer, const ProjectWriteContext& context) : m_writer(writer), m_context(context) {}

  int writeFile(Projektdefinition* project);

 private:
  bool ok() const { return m_error == SaveCode::Saved; }
  // Keeps the first error, so a follow-up failure cannot hide the cause. The result is false in
  // every case, which lets callers record the error and return in one expression.
  bool fail(int code) {
    if (ok()) m_error = code;
    return false;
  }

  // Writes a chunk whose children and END follow.
  bool open(ChunkTag tag, std::span<const std::uint8_t> payload, std::size_t limit = kNoLimit);
  // The encoded bytes live until open() has returned, so the span passed on stays valid during the
  // write. The caller must still write the children and call end().
  template <class Record>
  bool openRecord(ChunkTag tag, const Record& record) {
    const auto bytes = encodeStored(record);
    return open(tag, bytes);
  }
  bool end();
  // A chunk without children, closed at once.
  bool leaf(ChunkTag tag, std::span<const std::uint8_t> payload, std::size_t limit = kNoLimit) {
    return open(tag, payload, limit) && end();
  }
  template <class Record>
  bool leafRecord(ChunkTag tag, const Record& record) {
    return openRecord(tag, record) && end();
  }
  // A text leaf, left out when the text is missing or empty.
  bool text(ChunkTag tag, const char* text, std::int64_t length, std::size_t limit = kNoLimit) {
    // A missing text counts as success, so chains such as openRecord && text && end still reach
    // their END. The test for zero or less also keeps a negative length from becoming a huge
    // size_t.
    if (text == nullptr || length <= 0) return ok();
    return leaf(tag, bytesOf(text, static_cast<std::size_t>(length)), limit);
  }
  bool text(ChunkTag tag, const TextField& field, std::size_t limit = kNoLimit) {
    return text(tag, field.text.get(), field.length, limit);
  }
  bool text(ChunkTag tag, const TextField* field, std::size_t limit = kNoLimit) {
    return field == nullptr || text(tag, *field, limit);
  }
  // Writes `each` for the records of a list until the first error.
  template <class Record, class Each>
  bool forEach(Record* head, Each each) {
    // The link to the next record is read after the callback, so the callback must not free its
    // record. Callback results are ignored; an error ends the loop through ok().
    for (Record* record = head; record != nullptr && ok(); record = record->next) each(*record);
    return ok();
  }

  void writeProjectTexts(const Projektdefinition& project);
  void writeSymbol(const Symboldefinition& symbol);
  void writeDrawing(const GraphDaten& drawing);
  void writeAltTexts(const Alternativtextdefinition* head);
  void writePlaceholderGroup(const Platzhaltergruppendefinition& group);
  void writeTitleBlock(const Schriftfelddefinition& titleBlock);
  void writeInstallation(Anlagendefinition& installation);
  void writeTerminalStrip(const Klemmendefinition& strip);
  void writeSheet(Blattdefinition& sheet);
  void writeConnection(const Verbindungsdefinition& connection);
  void writePlacedSymbol(const SymbolListendefinition& placed);
  void writeGraphElement(const GraphElement& element);
  void writeSheetObject(const Blattobjekt& object);
  void writePathDescription(const Pfadbeschreibungsdefinition& description);
  void writePicture(const Projektdefinition& project, Bilddefinition& picture);
  void updateSheetDate(Blattdefinition& sheet) const;

  ChunkWriter& m_writer;
  const ProjectWriteContext& m_context;
  int m_error = SaveCode::Saved;
};

// An oversized payload is refused before any byte of its chunk is written: with kTextLimit, 65535
// bytes pass and 65536 end the save with ProgramError.
bool ChunkTreeWriter::open(ChunkTag tag, std::span<const std::uint8_t> payload, std::size_t limit) {
  if (!ok()) return false;
  if (payload.size() > limit) return fail(SaveCode::ProgramError);
  // Only a failed write is reported as WriteFailed. The other two results leave the switch and
  // become ProgramError.
  switch (m_writer.writeChunk(tag, payload)) {
    case ChunkWriteResult::Written:
      return true;
    case ChunkWriteResult::WriteFailed:
      return fail(SaveCode::WriteFailed);
    case ChunkWriteResult::NothingWritten:  // no memory for the piece buffer, or nothing to write
    case ChunkWriteResult::TooLarge:
      break;
  }
  return fail(SaveCode::ProgramError);
}

bool ChunkTreeWriter::end() {
  // No END is written after an error. Callers can therefore call end() unconditionally, even when
  // one of the children failed.
  if (!ok()) return false;
  return m_writer.writeEnd() || fail(SaveCode::WriteFailed);
}

int ChunkTreeWriter::writeFile(Projektdefinition* project) {
  static constexpr std::uint8_t kHeader[4] = {'K', 'D', '1', '6'};
  // The header comes before the null check, so a null project still leaves a started file behind
  // and returns ProgramError.
  if (!m_writer.start(kHeader)) return SaveCode::WriteFailed;
  if (project == nullptr) return SaveCode::ProgramError;

  // If the project record fails, the steps below still run but write nothing, because each of them
  // tests ok() first.
  if (openRecord(ChunkTag::PRJ, *project)) writeProjectTexts(*project);
  forEach(project->wireTypes, [&](const Leitungsdefinition& wire) { leafRecord(ChunkTag::LTG, wire); });
  forEach(project->potentials, [&](const Potentialdefinition& potential) { leafRecord(ChunkTag::POT, potential); });
  forEach(project->pens, [&](const Stiftdefinition& pen) { leafRecord(ChunkTag::SIT, pen); });
  forEach(project->symbols, [&](const Symboldefinition& symbol) { writeSymbol(symbol); });
  forEach(project->components, [&](const Bauteildefinition& component) { leafRecord(ChunkTag::BTL, component); });
  forEach(project->placeholderGroups, [&](const Platzhaltergruppendefinition& group) { writePlaceholderGroup(group); });
  if (project->titleBlock != nullptr && ok()) writeTitleBlock(*project->titleBlock);
  // The installations are passed as non-const because writing a sheet can change its date.
  forEach(project->installations, [&](Anlagendefinition& installation) { writeInstallation(installation); });
  forEach(project->pictures, [&](Bilddefinition& picture) { writePicture(*project, picture); });
  end();  // closes the project chunk
  if (!ok()) return m_error;

  m_writer.releasePieceBuffer();
  // The save counts as complete only once the flush succeeds; until then a write error may still
  // be outstanding.
  return m_writer.flush() ? SaveCode::Saved : SaveCode::WriteFailed;
}

// The same text tags return under other parents, for example STR below drawings, options and
// tables. A text is identified by its parent and its position, so the order of these calls belongs
// to the file format.
void ChunkTreeWriter::writeProjectTexts(const Projektdefinition& project) {
  text(ChunkTag::TIT, project.ownerText.get());
  text(ChunkTag::WRT, project.customerText.get());
  text(ChunkTag::STR, project.standardFont.get());
}

void ChunkTreeWriter::writeSymbol(const Symboldefinition& symbol) {
  if (!openRecord(ChunkTag::SYM, symbol)) return;
  if (symbol.drawing != nullptr) writeDrawing(*symbol.drawing);
  end();
}

// Children go out in a fixed order: elements, text block, page names, pens, alternative texts,
// options, parameters. Empty parts leave no chunk at all.
void ChunkTreeWriter::writeDrawing(const GraphDaten& drawing) {
  if (!openRecord(ChunkTag::GRD, drawing)) return;
  if (!drawing.elements.empty()) leaf(ChunkTag::GRS, encodeElementArray(drawing.elements), kDrawingElementsLimit);
  text(ChunkTag::STR, drawing.textBlock.data(), drawing.textBlockLength(), kTextLimit);
  text(ChunkTag::SEI, drawing.pageNames.data(), drawing.pageNamesLength(), kTextLimit);
  forEach(drawing.pens, [&](const Stiftdefinition& pen) { leafRecord(ChunkTag::SIT, pen); });
  writeAltTexts(drawing.altTexts);
  forEach(drawing.options, [&](const Optionsdefinition& option) {
    if (!option.text.hasText()) return;  // an option without text is not stored
    // END is skipped only when a step failed, and then the save has already ended with an error.
    if (openRecord(ChunkTag::OPT, option) && text(ChunkTag::STR, option.text, kTextLimit)) end();
  });
  forEach(drawing.parameters, [&](const Parameterdefinition& parameter) {
    // The first text decides whether the parameter is stored; one with only a second text is
    // dropped whole. A single STR under PRA is therefore the first text, and two are the first and
    // second in that order.
    if (!parameter.firstText.hasText()) return;
    if (openRecord(ChunkTag::PRA, parameter) && text(ChunkTag::STR, parameter.firstText, kTextLimit) &&
        text(ChunkTag::STR, parameter.secondText, kTextLimit)) {
      end();
    }
  });
  end();
}

// Serves drawings, placed symbols and contact rows alike. Unlike an option, an entry without text
// is still stored, as an ALT chunk with no STR child.
void ChunkTreeWriter::writeAltTexts(const Alternativtextdefinition* head) {
  forEach(head, [&](const Alternativtextdefinition& alt) {
    if (openRecord(ChunkTag::ALT, alt) && text(ChunkTag::STR, alt.text, kTextLimit)) end();
  });
}

void ChunkTreeWriter::writePlaceholderGroup(const Platzhaltergruppendefinition& group) {
  if (!openRecord(ChunkTag::ERS, group)) return;
  forEach(group.entries, [&](const Platzhalterdefinition& entry) {
    if (openRecord(ChunkTag::TLI, entry) && text(ChunkTag::STR, entry.replacement, kTextLimit)) end();
  });
  end();
}

// Used for the project and for each installation; the parent chunk tells which one the block
// belongs to. The element array is held to 65535 bytes here, not to the larger drawing limit.
void ChunkTreeWriter::writeTitleBlock(const Schriftfelddefinition& titleBlock) {
  if (!openRecord(ChunkTag::FUS, titleBlock)) return;
  if (!titleBlock.elements.empty()) leaf(ChunkTag::GRS, encodeElementArray(titleBlock.elements), kTextLimit);
  text(ChunkTag::STR, titleBlock.textBlock.data(), titleBlock.textBlockLength(), kTextLimit);
  end();
}

void ChunkTreeWriter::writeInstallation(Anlagendefinition& installation) {
  if (!openRecord(ChunkTag::ANL, installation)) return;
  forEach(installation.busbars, [&](const Schienendefinition& busbar) {
    if (openRecord(ChunkTag::SMS, busbar) && text(ChunkTag::TIT, busbar.abbreviation)) end();
  });
  forEach(installation.terminalStrips, [&](const Klemmendefinition& strip) { writeTerminalStrip(strip); });
  forEach(installation.sheets, [&](Blattdefinition& sheet) { writeSheet(sheet); });
  if (installation.titleBlock != nullptr && ok()) writeTitleBlock(*installation.titleBlock);
  end();
}

void ChunkTreeWriter::writeTerminalStrip(const Klemmendefinition& strip) {
  // Leaving without END is harmless to the tree logic here, since a false result from either call
  // means that an error is already set.
  if (!openRecord(ChunkTag::KLM, strip) || !text(ChunkTag::TIT, strip.designation)) return;
  forEach(strip.entries, [&](const Klemmfolgedefinition& entry) {
    // The entry of a terminal point that left its sheet is not stored.
    if (entry.freeFlag == 0) leafRecord(ChunkTag::KFO, entry);
  });
  end();
}

void ChunkTreeWriter::updateSheetDate(Blattdefinition& sheet) const {
  // A sheet created today keeps its changed date as it is, and the callback is not even asked.
  // Older sheets get today's date only if the callback is set and reports a modification.
  if (dateOnly(sheet.createdDate) == m_context.today) return;
  if (m_context.sheetModified && m_context.sheetModified(&sheet)) sheet.changedDate = m_context.today;
}

void ChunkTreeWriter::writeSheet(Blattdefinition& sheet) {
  // Must come before openRecord, which encodes the sheet record; a date set later would be missing
  // from the file.
  updateSheetDate(sheet);
  if (!openRecord(ChunkTag::BLT, sheet)) return;
  forEach(sheet.connections, [&](const Verbindungsdefinition& connection) { writeConnection(connection); });
  forEach(sheet.placedSymbols, [&](const SymbolListendefinition& placed) { writePlacedSymbol(placed); });
  // Graphics hang on separate list nodes that point to their elements, so forEach would pass the
  // node instead of the element. Nodes without an element are skipped.
  for (const GraphListNode* node = sheet.graphics; node != nullptr && ok(); node = node->next) {
    if (node->element != nullptr) writeGraphElement(*node->element);
  }
  forEach(sheet.sheetObjects, [&](const Blattobjekt& object) { writeSheetObject(object); });
  forEach(sheet.pathDescriptions,
          [&](const Pfadbeschreibungsdefinition& description) { writePathDescription(description); });
  end();
}

void ChunkTreeWriter::writeConnection(const Verbindungsdefinition& connection) {
  // The test comes before the record is opened, so the route points and the label of such a
  // connection are left out too.
  if (connection.routeState == RouteState::EndMissing) return;  // such connections are not saved
  if (!openRecord(ChunkTag::VBG, connection)) return;
  forEach(connection.routePoints, [&](const Verbindungspunkt& point) { leafRecord(ChunkTag::VBP, point); });
  const Bezeichnungsdefinition* label = connection.label.get();
  if (label != nullptr && ok()) {
    const bool hasText = label->text != nullptr && label->textLength > 0;
    // A label without text is still stored when it carries placement data. With no text, flags
    // 0x81 keep it, because 0x81 & 0x80 is 0x80; flags 0x01 with upright 0 drop it.
    if (hasText || (label->flags & kLabelOnVerticalSegment) != 0 || label->upright != 0) {
      if (openRecord(ChunkTag::BZD, *label) && text(ChunkTag::STR, label->text.get(), label->textLength)) end();
    }
  }
  end();
}

void ChunkTreeWriter::writePlacedSymbol(const SymbolListendefinition& placed) {
  if (!openRecord(ChunkTag::VSY, placed)) return;
  text(ChunkTag::TIT, placed.title);
  text(ChunkTag::WRT, placed.value);
  writeAltTexts(placed.altTexts);
  const ObjectRef* owner = placed.owner.get();
  // An owner reference is stored only when all three ids are set; a single zero leaves out the
  // whole OWR chunk.
  if (owner != nullptr && owner->objectId != 0 && owner->sheetId != 0 && owner->installationId != 0) {
    // The struct goes out as its raw memory, not through encodeStored, so a change to the members
    // or layout of ObjectRef changes the file format.
    leaf(ChunkTag::OWR, bytesOf(reinterpret_cast<const char*>(owner), sizeof(ObjectRef)));
  }
  forEach(placed.parameterValues, [&](const Parameterwertdefinition& parameter) {
    if (openRecord(ChunkTag::SPA, parameter) && text(ChunkTag::STR, parameter.value, kTextLimit)) end();
  });
  text(ChunkTag::FKT, placed.function.get());
  forEach(placed.idLinks, [&](const IdListendefinition& link) { leafRecord(ChunkTag::IDL, link); });
  end();
}

// The element kind decides which children follow the record. Kinds not listed here have the ZCN
// record and its END only.
void ChunkTreeWriter::writeGraphElement(const GraphElement& element) {
  if (!openRecord(ChunkTag::ZCN, element)) return;
  switch (element.kind) {
    case ElementKind::Textbox:
      if (element.lines != nullptr && !element.lines->empty()) {
        std::string lines = element.lines->text();
        // The terminating null is stored too: a text of 3 characters gives 4 bytes, and the
        // longest that fits has 65534. The local string must stay alive until leaf() returns.
        leaf(ChunkTag::STL, bytesOf(lines.c_str(), lines.size() + 1), kTextLimit);
      }
      if (element.font != nullptr && !element.font->name.empty()) {
        leaf(ChunkTag::STR, bytesOf(element.font->name.c_str(), element.font->name.size() + 1), kTextLimit);
      }
      break;
    case ElementKind::Tabelle:
      if (element.tableData != nullptr) text(ChunkTag::STR, element.tableData->cells, kTextLimit);
      break;
    case ElementKind::Text:
      if (element.ownText != nullptr) {
        // Here strlen leaves the terminating null out, unlike in the text box case, and an empty
        // text writes no chunk.
        text(ChunkTag::STR, element.ownText.get(), static_cast<std::int64_t>(std::strlen(element.ownText.get())),
             kTextLimit);
      }
      break;
    default:
      break;
  }
  end();
}

void ChunkTreeWriter::writeSheetObject(const Blattobjekt& object) {
  if (!openRecord(ChunkTag::OBJ, object)) return;
  // Contact rows are written only for a mirror with bit 0 set; rows held by any other object are
  // left out of the file.
  if (object.type == SheetObjectType::ContactMirror && (object.mirror.flags & kMirrorOwnRows) != 0) {
    forEach(object.contactRows, [&](const Spiegelkontaktdefinition& row) {
      // This leaves only the callback for the current row; forEach then stops because the error is
      // set.
      if (!openRecord(ChunkTag::STB, row)) return;
      writeAltTexts(row.texts);
      end();
    });
  }
  if (object.type == SheetObjectType::TerminalPoint) {
    text(ChunkTag::FKT, object.function.get());
    forEach(object.idLinks, [&](const IdListendefinition& link) { leafRecord(ChunkTag::IDL, link); });
  }
  text(ChunkTag::TIT, object.label);
  end();
}

void ChunkTreeWriter::writePathDescription(const Pfadbeschreibungsdefinition& description) {
  if (openRecord(ChunkTag::PFB, description) && text(ChunkTag::STR, description.text.get(), description.textLength)) {
    end();
  }
}

void ChunkTreeWriter::writePicture(const Projektdefinition& project, Bilddefinition& picture) {
  if (!openRecord(ChunkTag::BLD, picture)) return;
  // The cast gives null both for a missing picture and for one that is not a JpegPicture, so both
  // end in the error report below.
  auto* jpeg = dynamic_cast<JpegPicture*>(picture.picture.get());
  if (jpeg != nullptr && jpeg->hasImage()) {
    // Kept bytes are written as they are; only a new or changed picture is
    // encoded here.
    if (!jpeg->prepareForStoring()) {
      fail(SaveCode::ProgramError);
      return;
    }
    leaf(ChunkTag::JPG, jpeg->jpegBytes());
  } else if (m_context.reportPictureError) {
    // A missing image does not fail the save: the BLD record stays in the file without a JPG
    // child, and the next picture follows.
    m_context.reportPictureError(pictureDataErrorMessage(project, picture));
  }
  end();
}

}  // namespace

// Each call builds a new tree writer, so an error from an earlier save does not carry over. The
// project can change during the call, for example in the changed dates of its sheets.
int writeProjectChunks(ChunkWriter& writer, Projektdefinition* project, const ProjectWriteContext& context) {
  ChunkTreeWriter tree(writer, context);
  return tree.writeFile(project);
}

// Addresses appear as decimal numbers. The list head and the next link are printed beside the
// picture's own address, so its place in the list can be compared.
std::string pictureDataErrorMessage(const Projektdefinition& project, const Bilddefinition& picture) {
  // The record addresses help to find a broken picture list in a report.
  auto identity = [](const void* record) { return std::to_string(reinterpret_cast<std::uintptr_t>(record)); };
  return "Datenfehler im Bildverweis:\nBildNr: " + std::to_string(picture.number) + "\nBildAdr: " + identity(&picture) +
         "\nPrjBildAdr: " + identity(project.pictures) + "\nNextAdr: " + identity(picture.next);
}

}  // namespace kd
