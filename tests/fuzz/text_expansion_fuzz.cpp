// Fuzz target of the two text expansions that texts from outside files go
// through: the title-block variables with their %-sections (GetSymStr) and
// the one-letter text codes of designation templates (ExpandTextCodes).
//
// Input: byte 0 holds the list flag (bit 0), the text-code flags (bits 1 to
// 3) and the object the codes are expanded for (bits 4 to 7, an index into
// ProjectFixture::objects); bytes 1 to 4 are the counter value handed in
// (int32, little-endian); the rest is Windows-1252 text whose NUL-separated
// pieces are expanded in turn over one small project, so that the running
// numbers one piece writes back are read by the next. Every piece goes
// through both expansions; neither may throw (an exception is left uncaught,
// so that the report shows where it was thrown), read out of bounds or give
// more than kGrowthPerByte bytes of output per byte of its text: no value of
// the project comes near that, so a longer output is text that runs away.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus
// (text_expansion_replay_main.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/date_time.h"
#include "render/render_context.h"
#include "render/text_codes.h"
#include "render/title_block_variables.h"

namespace {

using kd::operator""_w1252;

constexpr std::size_t kHeaderSize = 5;
// The longest result of one variable, section or code over the project below
// is under 40 bytes ("%O" of a marker: designation, contact text, place), and
// each takes at least two bytes of text.
constexpr std::size_t kGrowthPerByte = 32;

template <typename Record>
Record* appendTo(Record*& head) {
  auto* record = new Record;
  Record** tail = &head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = record;
  return record;
}

double day(int year, int month, int dayOfMonth) {
  return *kd::encodeDate(year, month, dayOfMonth);
}

// The object an input's codes are expanded for, with its kind.
struct CodeObject {
  void* object;
  std::uint8_t kind;
};

// A small project with everything the two expansions look at. Installation
// "Pumpwerk" (code "PW", id 101; paper 1000 high, ten current paths) with
// sheet 3 (id 201, the current one, changed in the undo history) and sheet 12
// (id 202); installation "Nord" (no code, id 102) with a sheet 12 (id 203).
// One symbol definition (id 601) gives every placed symbol its drawing:
// options "Licht" and "Heizung", parameters "Strom" and "Spannung", three
// field texts, alternative texts, and a contact (pin 2) labelled by field 2.
// Sheet 3 holds placed symbol A (owned by K3 in "Nord", with its own
// alternative texts and parameter values) and B (numbered alternatives, rack
// 2, index correction), a connection with a wire type, three terminal
// points on strips X1 (one level) and X2 (two levels, the second in a row
// behind the first with "Gruppenautomatik"), and cross-reference markers to
// a pin, to a terminal point and to a marker that is gone. Sheet 12 holds
// the linked markers, the relay K7 (owned by A) and a terminal point; the
// project has a wire type and placeholder groups "SPS" and "Antriebe".
// The editor state owns the project; the fixture owns the rest.
class ProjectFixture {
  // Declared first, so that they outlive the editor state: its undo history
  // holds the changed field's address.
  std::int32_t m_changedField = 0;
  kd::FakeClock m_clock;
  kd::ScopedClock m_scopedClock;

 public:
  ProjectFixture() : m_clock(day(2026, 12, 14) + 0.5), m_scopedClock(m_clock) {
    state.project = std::make_unique<kd::Projektdefinition>();
    kd::Projektdefinition& project = *state.project;
    kd::CopyFixedText(std::string("Kläranlage"_w1252).c_str(), project.name);
    project.createdDate = day(2025, 3, 1);
    project.ownerText = std::make_unique<kd::TextField>();
    kd::SetTextField(project.ownerText.get(), "Stadtwerke");
    project.customerText = std::make_unique<kd::TextField>();
    kd::SetTextField(project.customerText.get(), "Landkreis");
    addPlaceholders(project);
    auto* wire = appendTo(project.wireTypes);
    kd::CopyFixedText("NYM-J 3x1,5", wire->name);
    wire->key = 9;
    addDefinition(project);

    kd::Anlagendefinition* pumpwerk = addInstallation("Pumpwerk", "PW", 101);
    kd::Anlagendefinition* nord = addInstallation("Nord", "", 102);
    sheet3 = addSheet(pumpwerk, 3, 201);
    kd::Blattdefinition* sheet12 = addSheet(pumpwerk, 12, 202);
    kd::Blattdefinition* nordSheet12 = addSheet(nord, 12, 203);
    kd::CopyFixedText("Steuerung", sheet3->name);
    kd::CopyFixedText("Halle 2", sheet3->place);
    sheet3->createdDate = day(2026, 2, 3);
    sheet3->changedDate = day(2026, 3, 1) + 0.25;
    addStrip(pumpwerk, "X1", 5, 1);
    addStrip(pumpwerk, "X2", 7, 2);
    addStrip(pumpwerk, "", 8, 1);
    anlage = pumpwerk;

    kd::SymbolListendefinition* far = addSymbol(nordSheet12, "-Q%R.%C", 304, 350);
    far->counter = 3;
    symbolA = addSymbol(sheet3, "-M%C", 301, 120);
    symbolA->owner = std::make_unique<kd::ObjectRef>(kd::ObjectRef{304, 203, 102});
    symbolA->options = 0x4;
    symbolA->page = 1;
    addAltText(symbolA->altTexts, 1, 1, "Pumpe P1");
    addAltText(symbolA->altTexts, 4, 1, "Ersatz");
    addParameterValue(symbolA, 2, "16 A");
    addParameterValue(symbolA, 3, "");
    symbolB = addSymbol(sheet3, "-K%C", 302, 640);
    symbolB->altText = 2;
    symbolB->rackPosition = 2;
    symbolB->indexCorrection = 1;
    symbolB->counter = 7;
    symbolB->options = 0x8;
    kd::SymbolListendefinition* relay = addSymbol(sheet12, "-K%R.%C", 701, 640);
    relay->counter = 0;
    relay->owner = std::make_unique<kd::ObjectRef>(kd::ObjectRef{301, 201, 101});

    wireConnection = appendTo(sheet3->connections);
    wireConnection->wireKey = 9;
    kd::Blattobjekt* first = addTerminal(sheet3, 501, 5, 3, 200, 500);
    kd::Blattobjekt* second = addTerminal(sheet3, 502, 5, 4, 300, 500);
    second->terminal.groupAutomatic = 1;
    kd::Blattobjekt* levelled = addTerminal(sheet3, 503, 7, 3, 600, 700);
    levelled->terminal.level = 2;
    kd::Blattobjekt* toPin = addMarker(sheet3, 401, 202, 402, 0);
    kd::Blattobjekt* toTerminal = addMarker(sheet3, 404, 202, 403, 0);
    kd::Blattobjekt* toNothing = addMarker(sheet3, 405, 202, 999, 0);
    addMarker(sheet12, 402, 0, 0, 350);
    addMarker(sheet12, 403, 0, 0, 380);
    kd::Blattobjekt* farTerminal = addTerminal(sheet12, 504, 7, 8, 700, 500);
    farTerminal->terminal.level = 1;
    kd::SetTextField(&farTerminal->label, "%O%B.%C");
    connect(sheet12, kd::EndKind::Pin, 701, 2, kd::EndKind::CrossReference, 402);
    connect(sheet12, kd::EndKind::CrossReference, 403, -1, kd::EndKind::TerminalPoint, 504)->flags = 0x100;

    contactRow.contact = kd::ObjectRef{701, 202, 101};
    objects = {CodeObject{nullptr, kd::TextCodeObject::None},
               {symbolA, kd::TextCodeObject::PlacedSymbol},
               {symbolB, kd::TextCodeObject::PlacedSymbol},
               {wireConnection, kd::TextCodeObject::Connection},
               {first, kd::TextCodeObject::SheetObject},
               {second, kd::TextCodeObject::SheetObject},
               {levelled, kd::TextCodeObject::SheetObject},
               {toPin, kd::TextCodeObject::SheetObject},
               {toTerminal, kd::TextCodeObject::SheetObject},
               {toNothing, kd::TextCodeObject::SheetObject},
               {&contactRow, kd::TextCodeObject::ContactRow},
               {&foundTarget, kd::TextCodeObject::CrossReferenceTarget},
               {&missingTarget, kd::TextCodeObject::CrossReferenceTarget}};

    state.undoHistory = std::make_unique<kd::TUndo>();
    state.undoHistory->SelectHistory(sheet3, false);
    state.undoHistory->SetInt(&m_changedField, 5);
  }

  const kd::GraphDaten* drawing() const { return state.project->symbols->drawing.get(); }

  kd::EditorState state;
  kd::TitleCounters counters;
  kd::Anlagendefinition* anlage = nullptr;
  kd::Blattdefinition* sheet3 = nullptr;
  kd::SymbolListendefinition* symbolA = nullptr;
  kd::SymbolListendefinition* symbolB = nullptr;
  kd::Verbindungsdefinition* wireConnection = nullptr;
  kd::Spiegelkontaktdefinition contactRow;
  kd::ObjectRef foundTarget{304, 203, 102};
  kd::ObjectRef missingTarget{999, 203, 102};
  std::array<CodeObject, 13> objects{};

 private:
  static void addPlaceholders(kd::Projektdefinition& project) {
    kd::Platzhaltergruppendefinition* plc = addGroup(project, "SPS");
    addPlaceholder(plc, "E1", "Not-Aus");
    addPlaceholder(plc, "E1234567", "Eingang 8");
    addPlaceholder(addGroup(project, "Antriebe"), "M1", "Pumpe 1");
  }

  // Group names and keys are 8 bytes, zero-padded.
  static kd::Platzhaltergruppendefinition* addGroup(kd::Projektdefinition& project, const char* name) {
    auto* group = appendTo(project.placeholderGroups);
    kd::CopyFixedText(name, group->name, true);
    return group;
  }

  static void addPlaceholder(kd::Platzhaltergruppendefinition* group, const char* key, const char* text) {
    auto* entry = appendTo(group->entries);
    kd::CopyFixedText(key, entry->searchText, true);
    kd::SetTextField(&entry->replacement, text);
  }

  static void addAltText(kd::Alternativtextdefinition*& list, std::int32_t index, std::int32_t value,
                         const char* text) {
    auto* entry = appendTo(list);
    entry->index = index;
    entry->value = value;
    kd::SetTextField(&entry->text, text);
  }

  static void addParameterValue(kd::SymbolListendefinition* symbol, std::int32_t number, const char* text) {
    auto* value = appendTo(symbol->parameterValues);
    value->number = number;
    kd::SetTextField(&value->value, text);
  }

  static void addDefinition(kd::Projektdefinition& project) {
    auto* definition = appendTo(project.symbols);
    definition->objectId = 601;
    definition->drawing = std::make_unique<kd::GraphDaten>();
    kd::GraphDaten& drawing = *definition->drawing;
    kd::GraphElement pin;
    pin.kind = kd::ElementKind::Kontakt;
    pin.contact.pinNumber = 2;
    pin.contact.labelText = 2;
    kd::GraphElement label;
    label.kind = kd::ElementKind::Text;
    label.text.textNumber = 2;
    drawing.elements.push_back(std::move(pin));
    drawing.elements.push_back(std::move(label));
    const char fields[] =
        "Motor\0"
        "13-14%(\"Licht\";/L;)%!*!\0"
        "Pumpe\0";
    drawing.textBlock.assign(fields, fields + sizeof(fields) - 1);
    addAltText(drawing.altTexts, 1, 2, "Antrieb");
    addAltText(drawing.altTexts, 4, 2, "Reserve");
    for (const auto& [mask, name] : {std::pair{0x4U, "Licht"}, std::pair{0x8U, "Heizung"}}) {
      auto* option = appendTo(drawing.options);
      option->mask = mask;
      kd::SetTextField(&option->text, name);
    }
    for (const auto& [number, name, preset] : {std::tuple{2, "Strom", "10 A"}, std::tuple{3, "Spannung", ""}}) {
      auto* parameter = appendTo(drawing.parameters);
      parameter->number = number;
      kd::SetTextField(&parameter->firstText, name);
      kd::SetTextField(&parameter->secondText, preset);
    }
  }

  kd::Anlagendefinition* addInstallation(const char* name, const char* code, kd::ObjectId id) {
    auto* installation = appendTo(state.project->installations);
    kd::CopyFixedText(name, installation->name);
    kd::CopyFixedText(code, installation->shortForm);
    kd::CopyFixedText("Meier", installation->author);
    kd::CopyFixedText("Z-4711", installation->drawingNumber);
    installation->objectId = id;
    installation->paperHeight = 1000;
    installation->currentPathCount = 10;
    return installation;
  }

  static kd::Blattdefinition* addSheet(kd::Anlagendefinition* installation, std::uint32_t number, kd::ObjectId id) {
    auto* sheet = new kd::Blattdefinition;
    sheet->number = number * 256;
    sheet->objectId = id;
    sheet->installationId = installation->objectId;
    sheet->currentPathCount = -1;
    sheet->previous = installation->lastSheet;
    if (installation->lastSheet != nullptr)
      installation->lastSheet->next = sheet;
    else
      installation->sheets = sheet;
    installation->lastSheet = sheet;
    ++installation->sheetCount;
    return sheet;
  }

  static void addStrip(kd::Anlagendefinition* installation, const char* designation, std::int32_t key,
                       std::int32_t levels) {
    auto* strip = appendTo(installation->terminalStrips);
    kd::CopyFixedText(("Klemme " + std::to_string(key)).c_str(), strip->name);
    if (designation[0] != '\0') kd::SetTextField(&strip->designation, designation);
    strip->key = key;
    strip->levelCount = levels;
    strip->owner = installation;
  }

  static kd::SymbolListendefinition* addSymbol(kd::Blattdefinition* sheet, const char* title, kd::ObjectId id,
                                               std::int32_t x) {
    auto* symbol = appendTo(sheet->placedSymbols);
    kd::SetTextField(&symbol->title, title);
    symbol->objectId = id;
    symbol->symbolId = 601;
    symbol->x = x;
    symbol->counter = -1;
    symbol->rackPosition = -1;
    return symbol;
  }

  static kd::Blattobjekt* addTerminal(kd::Blattdefinition* sheet, kd::ObjectId id, std::int32_t stripKey,
                                      std::int32_t number, std::int32_t x, std::int32_t y) {
    auto* point = appendTo(sheet->sheetObjects);
    point->objectId = id;
    point->type = kd::SheetObjectType::TerminalPoint;
    point->terminal.stripKey = stripKey;
    point->terminal.number = number;
    point->x = x;
    point->y = y;
    return point;
  }

  // A marker pointing at `targetMarker` on `targetSheet` of "Pumpwerk"
  // (none for 0).
  static kd::Blattobjekt* addMarker(kd::Blattdefinition* sheet, kd::ObjectId id, kd::ObjectId targetSheet,
                                    kd::ObjectId targetMarker, std::int32_t x) {
    auto* marker = appendTo(sheet->sheetObjects);
    marker->objectId = id;
    marker->type = kd::SheetObjectType::CrossReference;
    marker->x = x;
    if (targetSheet != 0) {
      marker->crossReference.targetInstallationId = 101;
      marker->crossReference.targetSheetId = targetSheet;
      marker->crossReference.targetMarkerId = targetMarker;
    }
    return marker;
  }

  static kd::Verbindungsdefinition* connect(kd::Blattdefinition* sheet, std::uint8_t startKind, kd::ObjectId start,
                                            std::int32_t startNumber, std::uint8_t farKind, kd::ObjectId far) {
    auto* connection = appendTo(sheet->connections);
    connection->end1Kind = startKind;
    connection->end1Target = start;
    connection->end1Number = startNumber;
    connection->end2Kind = farKind;
    connection->end2Target = far;
    connection->end2Number = -1;
    return connection;
  }
};

void checkLength(const std::string& expanded, std::string_view text) {
  if (expanded.size() > kGrowthPerByte * (text.size() + 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const bool listFlag = (data[0] & 1) != 0;
  const auto codeFlags = static_cast<std::uint8_t>((data[0] >> 1) & 7);
  std::uint32_t counterBits = 0;
  for (std::size_t byteIndex = 4; byteIndex >= 1; --byteIndex) counterBits = counterBits << 8 | data[byteIndex];
  const auto counter = static_cast<std::int32_t>(counterBits);
  ProjectFixture fixture;
  const CodeObject chosen = fixture.objects[static_cast<std::size_t>(data[0] >> 4) % fixture.objects.size()];
  kd::SymbolListendefinition* placed = chosen.object == fixture.symbolB ? fixture.symbolB : fixture.symbolA;

  kd::RenderContext context;
  context.project = fixture.state.project.get();
  context.anlage = fixture.anlage;
  context.sheet = fixture.sheet3;
  context.placedSymbol = placed;
  context.onScreen = listFlag ? 0 : 1;
  const kd::TextCodeServices services{fixture.state, &fixture.counters};

  // The pieces as C strings: a NUL ends each, as it ends a text of a record.
  const std::string texts(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  for (std::size_t begin = 0; begin <= texts.size();) {
    std::size_t end = texts.find('\0', begin);
    if (end == std::string::npos) end = texts.size();
    const std::string piece = texts.substr(begin, end - begin);
    checkLength(kd::GetSymStr(piece.c_str(), fixture.drawing(), &context, listFlag, fixture.state.undoHistory.get()),
                piece);
    checkLength(kd::ExpandTextCodes(services, piece.c_str(), counter, fixture.anlage, fixture.sheet3, placed,
                                    chosen.object, chosen.kind, codeFlags),
                piece);
    begin = end + 1;
  }
  return 0;
}
