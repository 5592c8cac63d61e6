// Helpers of the project writer suites: a hand-built project of every record
// kind with fixed IDs and dates, and a flat reading of a chunk stream
// (tag names with their payloads) to compare against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "model/chunk_format.h"
#include "model/chunk_writer.h"
#include "model/jpeg_picture.h"
#include "model/project_records.h"
#include "model/project_writer.h"
#include "model/stored_record.h"
#include "platform/core/date_time.h"

namespace kd::test {

// The project as the writer stores it (the test fails when the writer refuses it).
inline std::vector<std::uint8_t> writeProject(Projektdefinition* project) {
  // The code check is an expectation, not an assertion, so after a refusal the helper still
  // returns the bytes the output holds and the calling test goes on with them.
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_EQ(writeProjectChunks(writer, project, ProjectWriteContext()), SaveCode::Saved);
  return output.takeBytes();
}

// A record's stored bytes.
template <class Record>
std::vector<std::uint8_t> storedBytes(const Record& record) {
  // Copied into a vector, the type of ReadChunk::payload, so that an encoded record and a chunk
  // read back can be compared directly.
  const auto bytes = encodeStored(record);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// One chunk as readChunks delivers it. The payload is the content alone: marker byte, length
// words, piece words and checksums are already taken off, and a closing tag has an empty payload.
struct ReadChunk {
  std::string tag;  // three letters; "END" for a closing tag
  std::vector<std::uint8_t> payload;
};

// Splits a project file into its chunks (pieces of a split chunk joined).
// Fails the test on a malformed stream.
inline std::vector<ReadChunk> readChunks(const std::vector<std::uint8_t>& file) {
  std::vector<ReadChunk> chunks;
  EXPECT_GE(file.size(), 4u);
  // Reading starts behind the four-byte file header, whose content is left to the caller to
  // compare. A file of fewer than eight bytes skips the loop, and the comparison of offset and
  // size at the end then accepts a bare header but no other such length.
  std::size_t offset = 4;
  // Copies the four bytes instead of casting the pointer, since payload lengths vary and an offset
  // need not be a multiple of four.
  auto u32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    return value;
  };
  while (offset + 4 <= file.size()) {
    std::string tag(reinterpret_cast<const char*>(file.data() + offset + 1), 3);
    EXPECT_EQ(file[offset], 0x99) << "at " << offset;
    offset += 4;
    // A closing tag is just its four bytes, without length word or checksum, so reading goes on
    // directly at the next tag. It is kept as a chunk of its own, which lets tagSequence show the
    // nesting.
    if (tag == "END") {
      chunks.push_back({tag, {}});
      continue;
    }
    const std::uint32_t lengthWord = u32(offset);
    EXPECT_TRUE(lengthWordIsConsistent(lengthWord));
    std::size_t length = lengthWord & 0xFFFF;
    offset += 4;
    ReadChunk chunk{tag, {}};
    // 0xFFFF both marks a run and is the size of its first piece; later pieces bring their own
    // length. A payload of 65600 bytes thus gives 65535 bytes first and has 65 left. A payload of
    // exactly 0xFFFF bytes takes this branch too, and a count of 1 then ends it after one piece.
    if (length == 0xFFFF) {  // a run of pieces, each with its piece word
      // The piece word holds the piece's number, counted from 1, in its first byte and the number
      // of pieces in its second. The count is taken once, from the first piece, and decides when
      // the loop ends.
      const std::uint8_t count = file[offset + 1];
      for (std::uint8_t piece = 1;; ++piece) {
        EXPECT_EQ(file[offset], piece);
        offset += 4;
        chunk.payload.insert(chunk.payload.end(), file.begin() + static_cast<long>(offset),
                             file.begin() + static_cast<long>(offset + length));
        offset += length + 4;
        // Leaving here, before the next tag and length word are consumed, puts the offset on the
        // tag of the chunk that follows the run.
        if (piece == count) break;
        offset += 4;  // the next piece's tag
        length = u32(offset) & 0xFFFF;
        offset += 4;
      }
    } else {
      chunk.payload.assign(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + length));
      // The checksum stands behind the payload and covers the payload alone, not the tag or the
      // length word.
      EXPECT_EQ(u32(offset + length), chunkChecksum(chunk.payload)) << tag;
      offset += length + 4;
    }
    chunks.push_back(std::move(chunk));
  }
  EXPECT_EQ(offset, file.size());
  return chunks;
}

// The tag names in file order, separated by blanks.
inline std::string tagSequence(const std::vector<ReadChunk>& chunks) {
  // The blank goes in front of each tag but the first, so the text has none at either end and can
  // be compared exactly. The bare project gives "PRJ ANL BLT END END END".
  std::string sequence;
  for (const ReadChunk& chunk : chunks) sequence += (sequence.empty() ? "" : " ") + chunk.tag;
  return sequence;
}

// Built from the byte range and not from a C string, so NULs within or at the end of a payload
// stay in the result.
inline std::string payloadText(const ReadChunk& chunk) {
  return std::string(chunk.payload.begin(), chunk.payload.end());
}

inline void setText(TextField& field, const char* text) {
  SetTextField(&field, text);
}
// An empty text still gives a non-null field, so newText("") tests that the writer decides by the
// text and not by the pointer.
inline std::unique_ptr<TextField> newText(const char* text) {
  auto field = std::make_unique<TextField>();
  SetTextField(field.get(), text);
  return field;
}
// The length leaves out the terminating NUL, while buffer and copy include it: "%O" gives length 2
// and three bytes. The text must not point into the slot's old buffer, which is freed before the
// copy.
inline void setCharText(std::unique_ptr<char[]>& slot, std::int32_t& length, const char* text) {
  length = static_cast<std::int32_t>(std::strlen(text));
  slot = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
  std::memcpy(slot.get(), text, static_cast<std::size_t>(length) + 1);
}

// The date must exist in the calendar, since the result of encodeDate is dereferenced directly.
inline double fixedDate(int year, int month, int day) {
  return *encodeDate(year, month, day);
}

// The smallest project with content: one installation with one empty sheet.
inline std::unique_ptr<Projektdefinition> makeBareProject() {
  auto project = std::make_unique<Projektdefinition>();
  CopyFixedText("Plan", project->name);
  project->createdDate = fixedDate(2026, 12, 1);
  project->keyCounter = 1;
  Anlagendefinition* installation = addInstallation(*project, 0x4000000000000001);
  Blattdefinition* sheet = addSheet(*installation, 0x4000000000000002, 0x100);
  sheet->createdDate = fixedDate(2026, 12, 1);
  return project;
}

// A project with every kind of record and text, fixed IDs and dates, no
// pictures.
inline std::unique_ptr<Projektdefinition> makeFullProject() {
  // Values, counts and order here are tied to the expected tag sequence, the chunk indices and the
  // golden file of the writer test, so a change to stored content has to be carried over there.
  auto project = std::make_unique<Projektdefinition>();
  CopyFixedText("Schaltschrank 1", project->name);
  project->createdDate = fixedDate(2026, 12, 1);
  // Above the keys set by hand below, so a key drawn from the counter would not repeat one of
  // them.
  project->keyCounter = 20;
  project->terminalPlanMode = 1;
  project->ownerText = newText("Eigent\xFCmer GmbH");
  project->customerText = newText("");  // empty: left out
  project->standardFont = newText("Arial");

  auto* wire = appendToList(project->wireTypes, new Leitungsdefinition);
  CopyFixedText("H07V-K", wire->name);
  wire->key = 1;
  auto* potential = appendToList(project->potentials, new Potentialdefinition);
  CopyFixedText("L1", potential->name);
  potential->key = 2;
  auto* pen = appendToList(project->pens, new Stiftdefinition);
  CopyFixedText("Dick", pen->name);
  pen->key = 4;
  pen->width = 5;

  auto* symbol = appendToList(project->symbols, new Symboldefinition);
  CopyFixedText(
      "Sch\xFC"
      "tz",
      symbol->name);
  symbol->objectId = 0x4100000000000001;
  symbol->drawing = std::make_unique<GraphDaten>();
  GraphDaten& drawing = *symbol->drawing;
  drawing.elements.emplace_back();
  drawing.elements.back().kind = ElementKind::Linie;
  drawing.elements.back().x2 = 100;
  // These two blocks carry their NULs as content: the text block is stored as the three bytes K, 1
  // and NUL, unlike single texts, which are stored without a terminator.
  drawing.textBlock = {'K', '1', '\0'};
  drawing.pageNames = {'A', '\0'};
  auto* drawingPen = appendToList(drawing.pens, new Stiftdefinition);
  drawingPen->key = 5;
  auto* alt = appendToList(drawing.altTexts, new Alternativtextdefinition);
  alt->index = 1;
  setText(alt->text, "Ein");
  auto* option = appendToList(drawing.options, new Optionsdefinition);
  option->mask = 1;
  setText(option->text, "Hilfskontakt");
  appendToList(drawing.options, new Optionsdefinition);  // no text: left out
  auto* parameter = appendToList(drawing.parameters, new Parameterdefinition);
  parameter->number = 1;
  setText(parameter->firstText, "Spannung");
  setText(parameter->secondText, "24V");

  auto* component = appendToList(project->components, new Bauteildefinition);
  component->objectId = 0x4200000000000001;
  CopyFixedText("Relais", component->name);

  auto* group = appendToList(project->placeholderGroups, new Platzhaltergruppendefinition);
  CopyFixedText("GRP", group->name);
  auto* entry = appendToList(group->entries, new Platzhalterdefinition);
  CopyFixedText("%A", entry->searchText);
  setText(entry->replacement, "Anlage");

  project->titleBlock = std::make_unique<Schriftfelddefinition>();
  project->titleBlock->height = 150;
  project->titleBlock->elements.emplace_back();
  project->titleBlock->elements.back().kind = ElementKind::Text;
  project->titleBlock->textBlock = {'T', '\0'};

  Anlagendefinition* installation = addInstallation(*project, 0x4300000000000001);
  CopyFixedText("Anlage 1", installation->name);
  auto* busbar = appendToList(installation->busbars, new Schienendefinition);
  busbar->objectId = 0x4300000000000002;
  setText(busbar->abbreviation, "L1");
  Klemmendefinition* strip = addStrip(*installation, 7);
  setText(strip->designation, "X1");

  Blattdefinition* sheet = addSheet(*installation, 0x4400000000000001, 0x100);
  CopyFixedText("Hauptstromkreis", sheet->name);
  sheet->createdDate = fixedDate(2026, 12, 1);
  auto* connection = addConnection(*sheet, 0x4500000000000001);
  connection->routeState = RouteState::RoutedAutomatically;
  appendToList(connection->routePoints, new Verbindungspunkt)->x = 10;
  appendToList(connection->routePoints, new Verbindungspunkt)->y = 20;
  connection->label = std::make_unique<Bezeichnungsdefinition>();
  setCharText(connection->label->text, connection->label->textLength, "%O");
  addConnection(*sheet, 0x4500000000000002)->routeState = RouteState::EndMissing;  // left out

  auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
  placed->objectId = 0x4600000000000001;
  placed->symbolId = symbol->objectId;
  placed->scale = 1.0f;
  setText(placed->title, "-K1");
  auto* placedAlt = appendToList(placed->altTexts, new Alternativtextdefinition);
  setText(placedAlt->text, "Aus");
  // The owner is stored because none of its three IDs is zero. The first one belongs to no record
  // of this project, so the writer has to store the reference without resolving it.
  placed->owner = std::make_unique<ObjectRef>(ObjectRef{0x4600000000000002, sheet->objectId, installation->objectId});
  auto* value = appendToList(placed->parameterValues, new Parameterwertdefinition);
  value->number = 1;
  setText(value->value, "230V");
  placed->function = newText("Motor");
  appendToList(placed->idLinks, new IdListendefinition)->id = component->objectId;

  // A new sheet already has one empty graphic node, so the first element is put into it; appending
  // a node would leave an empty one in front.
  GraphListNode* node = sheet->graphics;
  node->element = std::make_unique<GraphElement>();
  node->element->kind = ElementKind::Textbox;
  node->element->lines = std::make_unique<StringList>("Zeile 1\r\nZeile 2");
  node->element->font = std::make_unique<Schriftdefinition>(Schriftdefinition{"Arial"});
  node->next = new GraphListNode;
  node->next->previous = node;
  node->next->element = std::make_unique<GraphElement>();
  node->next->element->kind = ElementKind::Text;
  node->next->element->ownText = std::make_unique<char[]>(6);
  std::memcpy(node->next->element->ownText.get(), "Titel", 6);
  // The list ends with a node without an element, which gives no chunk: the expected sequence has
  // two ZCN for these three nodes.
  node->next->next = new GraphListNode;
  node->next->next->previous = node->next;

  Blattobjekt* terminal = addTerminalPoint(*sheet, *strip, 0x4700000000000001);
  terminal->function = newText("Einspeisung");
  appendToList(terminal->idLinks, new IdListendefinition)->id = component->objectId;
  setText(terminal->label, "%K");
  // addTerminalPoint has already put an entry into the strip's list. This line must come before
  // the free entry is appended, because lastInList would then find that one instead.
  lastInList(strip->entries)->freeFlag = 0;
  auto* freeEntry = appendToList(strip->entries, new Klemmfolgedefinition);
  freeEntry->freeFlag = 1;  // its terminal point left the sheet: left out
  Blattobjekt* mirror = addObject(*sheet, SheetObjectType::ContactMirror, 0x4700000000000002);
  mirror->mirror.flags = 0x01;
  auto* row = appendToList(mirror->contactRows, new Spiegelkontaktdefinition);
  row->kind = 1;
  auto* rowText = appendToList(row->texts, new Alternativtextdefinition);
  setText(rowText->text, "13-14");

  auto* description = appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition);
  description->pathNumber = 3;
  setCharText(description->text, description->textLength, "Motor");

  // Stored behind the installation's sheets, whereas the project's title block comes ahead of the
  // installations. Without elements and text block it is a bare FUS with its END.
  installation->titleBlock = std::make_unique<Schriftfelddefinition>();
  installation->titleBlock->height = 100;
  return project;
}

}  // namespace kd::test
