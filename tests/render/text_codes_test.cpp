/*
 * Expands %-codes such as %O or %C for one object and checks the text, then checks what
 * GetTerminalTarget finds at the far end of a marker's wire. The fixture builds the project from
 * linked lists whose records refer to each other by object id or key, so a test depends on
 * matching ids. An object goes into ExpandTextCodes as an untyped pointer beside its kind, and the
 * two must agree. Running numbers come from one counter table shared by the expansions of a test,
 * so their order matters. A second fixture adds a marker on sheet 3 linked to one on sheet 12,
 * where the connections lie.
 */
#include "render/text_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"

namespace kd {
namespace {

// One project: installation "Pumpwerk" (code "PW") with sheets 3 and 12 of
// ten current paths 100 wide (path 1 starts at x 0), terminal strips X1 (one
// level), X12 and a two-level strip X2; installation "Nord" (code "A2") with
// a sheet 12.
class TextCodes : public ::testing::Test {
 protected:
  TextCodes() {
    state.project = std::make_unique<Projektdefinition>();
    anlage = addInstallation("Pumpwerk", "PW", 101);
    other = addInstallation("Nord", "A2", 102);
    sheet3 = addSheet(anlage, 3, 201);
    sheet12 = addSheet(anlage, 12, 202);
    otherSheet12 = addSheet(other, 12, 203);
    addStrip(anlage, "X1", 5, 1);
    addStrip(anlage, "X12", 6, 1);
    addStrip(anlage, "X2", 7, 2);
    // Strip key 8 has no designation: a terminal on it shows its number alone.
    addStrip(anlage, "", 8, 1);
  }

  Anlagendefinition* addInstallation(const char* name, const char* code, ObjectId id) {
    auto* installation = new Anlagendefinition;
    CopyFixedText(name, installation->name);
    CopyFixedText(code, installation->shortForm);
    installation->objectId = id;
    // 1000 over ten paths makes a path 100 wide. x 350 has three whole paths before it and so lies
    // in path 4, which is the 4 in results such as "12/4".
    installation->paperHeight = 1000;
    installation->currentPathCount = 10;
    Anlagendefinition** tail = &state.project->installations;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = installation;
    return installation;
  }
  Blattdefinition* addSheet(Anlagendefinition* installation, std::uint32_t number, ObjectId id) {
    auto* sheet = new Blattdefinition;
    // The number is held in 256ths: sheet 3 is stored as 768 and still reads "3" in the texts.
    sheet->number = number * 256;
    sheet->objectId = id;
    // -1 gives the sheet no path count of its own; the ten paths of the installation apply.
    sheet->currentPathCount = -1;
    // The old last sheet has to be read before lastSheet moves on to the new one, otherwise the
    // sheet would become its own predecessor.
    sheet->previous = installation->lastSheet;
    if (installation->lastSheet != nullptr)
      installation->lastSheet->next = sheet;
    else
      installation->sheets = sheet;
    installation->lastSheet = sheet;
    return sheet;
  }
  // A strip is named "Klemme <key>" and designated `designation` (none when
  // empty), as the factory makes them: labels must show the designation.
  void addStrip(Anlagendefinition* installation, const char* designation, std::int32_t key, std::int32_t levels) {
    auto* strip = new Klemmendefinition;
    CopyFixedText(("Klemme " + std::to_string(key)).c_str(), strip->name);
    if (designation[0] != '\0') SetTextField(&strip->designation, designation);
    strip->key = key;
    strip->levelCount = levels;
    Klemmendefinition** tail = &installation->terminalStrips;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = strip;
  }
  // An id is needed where a connection ends on the terminal and has to look it up; tests that hand
  // over the pointer leave it 0.
  Blattobjekt* addTerminal(Blattdefinition* sheet, std::int32_t stripKey, std::int32_t number, std::int32_t x,
                           std::int32_t y = 500, ObjectId id = 0) {
    auto* point = new Blattobjekt;
    point->objectId = id;
    point->type = SheetObjectType::TerminalPoint;
    point->terminal.stripKey = stripKey;
    point->terminal.number = number;
    point->x = x;
    point->y = y;
    append(sheet, point);
    return point;
  }
  // The walk moves a pointer to the link, not to the object, so an empty list needs no case of its
  // own: the first object is written straight into sheetObjects.
  static void append(Blattdefinition* sheet, Blattobjekt* object) {
    Blattobjekt** tail = &sheet->sheetObjects;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = object;
  }
  SymbolListendefinition* addSymbol(Blattdefinition* sheet, const char* title, ObjectId id, std::int32_t x) {
    auto* symbol = new SymbolListendefinition;
    SetTextField(&symbol->title, title);
    symbol->objectId = id;
    symbol->x = x;
    // -1 stands for no number yet; an expansion that counts writes the number back here.
    symbol->counter = -1;
    symbol->rackPosition = -1;
    SymbolListendefinition** tail = &sheet->placedSymbols;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = symbol;
    return symbol;
  }

  // Expands as seen from sheet 3 of "Pumpwerk", wherever the object lies. Places are written
  // relative to that sheet: an owner at x 350 reads "/4" on sheet 3, "12/4" on sheet 12 and
  // "A2/12/4" in the other installation.
  std::string expand(const char* codeTemplate, void* object, std::uint8_t kind, std::int32_t counter = 0,
                     std::uint8_t flags = 0, const SymbolListendefinition* rackHolder = nullptr) {
    return ExpandTextCodes(services, codeTemplate, counter, anlage, sheet3, rackHolder, object, kind, flags);
  }

  EditorState state;
  TitleCounters counters;
  // Built from state and the address of counters, so both are declared before it. Clearing
  // counters in a test acts on the next expansion.
  TextCodeServices services{state, &counters};
  Anlagendefinition* anlage = nullptr;
  Anlagendefinition* other = nullptr;
  Blattdefinition* sheet3 = nullptr;
  Blattdefinition* sheet12 = nullptr;
  Blattdefinition* otherSheet12 = nullptr;
};

// %B drops the next ordinary character when no text stands before it, so a terminal whose %O is
// empty reads "3" and not ".3".
TEST_F(TextCodes, TerminalPointDesignations) {
  Blattobjekt* third = addTerminal(sheet3, 5, 3, 200);
  EXPECT_EQ(expand("%O%B.%C", third, TextCodeObject::SheetObject), "X1.3");
  Blattobjekt* unnamed = addTerminal(sheet3, 8, 3, 200, 900);
  EXPECT_EQ(expand("%O%B.%C", unnamed, TextCodeObject::SheetObject), "3");
  // Group automatic on: the terminal 100 to the right of terminal 3 of the
  // same strip leaves the strip out; 200 away or with it off it does not.
  Blattobjekt* fourth = addTerminal(sheet3, 5, 4, 300);
  fourth->terminal.groupAutomatic = 1;
  EXPECT_EQ(expand("%O%B.%C", fourth, TextCodeObject::SheetObject), "4");
  fourth->x = 400;
  EXPECT_EQ(expand("%O%B.%C", fourth, TextCodeObject::SheetObject), "X1.4");
  fourth->terminal.groupAutomatic = 0;
  // Back to 100 away, so that the switch alone accounts for the strip being named again.
  fourth->x = 300;
  EXPECT_EQ(expand("%O%B.%C", fourth, TextCodeObject::SheetObject), "X1.4");
  Blattobjekt* levelled = addTerminal(sheet3, 7, 3, 600, 700);
  // On a strip with two levels the level adds a letter to the number: level 2 of terminal 3 is
  // "3B".
  levelled->terminal.level = 2;
  EXPECT_EQ(expand("%O%B.%C", levelled, TextCodeObject::SheetObject), "X2.3B");
  // This template has no character between strip and number. A "/" is put in, as "X123" could not
  // be told from terminal 23 of X1.
  Blattobjekt* twelve = addTerminal(sheet3, 6, 3, 600, 800);
  EXPECT_EQ(expand("%O%C", twelve, TextCodeObject::SheetObject), "X12/3");
}

TEST_F(TextCodes, RackNumberDropsItsPointWhenThereIsNone) {
  SymbolListendefinition* holder = addSymbol(sheet3, "K", 1, 0);
  EXPECT_EQ(expand("%R.%C", nullptr, TextCodeObject::None, 5, 0, holder), "5");
  holder->rackPosition = 2;
  EXPECT_EQ(expand("%R.%C", nullptr, TextCodeObject::None, 5, 0, holder), "2.5");
  // A missing holder is not the same as a holder without a position: %R is empty here too, but the
  // point stays.
  EXPECT_EQ(expand("%R.%C", nullptr, TextCodeObject::None, 5), ".5");
}

TEST_F(TextCodes, OwnerCodeWritesTheOwnersDesignationAndWhereItIs) {
  SymbolListendefinition* owner = addSymbol(sheet12, "K1", 301, 350);
  owner->counter = 0;
  SymbolListendefinition* placed = addSymbol(sheet3, "", 302, 120);
  // The ids are those of the symbol, its sheet and its installation. They have to fit together, so
  // moving the reference to an owner on another sheet means changing sheetId as well.
  placed->owner = std::make_unique<ObjectRef>(ObjectRef{301, 202, 101});
  // The designation goes on a line of its own in front of the whole text, while the place stays
  // where the code stood. That is why "=%O" below has the "=" on the second line.
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol), "K1\n12/4");
  EXPECT_EQ(expand("%o", placed, TextCodeObject::PlacedSymbol), "12/4");
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol, 0, kTextCodeDesignationOnly), "K1");
  // Text before the code counts: the sheet number gets its "/".
  EXPECT_EQ(expand("=%O", placed, TextCodeObject::PlacedSymbol), "K1\n=/12/4");

  SymbolListendefinition* sameSheetOwner = addSymbol(sheet3, "K2", 303, 350);
  sameSheetOwner->counter = 0;
  placed->owner->objectId = 303;
  placed->owner->sheetId = 201;
  // Owner and owned symbol share the sheet, so its number is left out and "/" with the path
  // remains.
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol), "K2\n/4");

  SymbolListendefinition* farOwner = addSymbol(otherSheet12, "K3", 304, 350);
  farOwner->counter = 0;
  *placed->owner = ObjectRef{304, 203, 102};
  // Another installation puts its short form in front; without it this sheet 12 would read like
  // the one of "Pumpwerk".
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol), "K3\nA2/12/4");

  // A referenced sheet that no longer exists ends the code.
  *placed->owner = ObjectRef{304, 999, 102};
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol), "A2");
  // A referenced symbol that is missing gives "?", also where only its place is asked for (it read "A2/12/1",
  // the path of the sheet's left edge, as if the symbol stood there).
  *placed->owner = ObjectRef{999, 203, 102};
  EXPECT_EQ(expand("%O", placed, TextCodeObject::PlacedSymbol), "?");
  EXPECT_EQ(expand("%o", placed, TextCodeObject::PlacedSymbol), "?");
}

// Owners that own each other, or a symbol its own owner, with "%O" in their titles: the expansion followed the
// owners round and round until the stack ran out (the program crashed on drawing the sheet). A symbol met again
// in its own chain of owners reads "?".
TEST_F(TextCodes, OwnersThatOwnEachOtherEndInAQuestionMark) {
  SymbolListendefinition* lamp = addSymbol(sheet3, "%O-H", 401, 120);
  SymbolListendefinition* coil = addSymbol(sheet3, "%O-K", 402, 350);
  // Expanding the lamp's title asks for the coil, whose title asks for the lamp again. That gives
  // "?" and the lamp's place "/2", then "-K" from the coil's title and "-H" from the lamp's.
  lamp->owner = std::make_unique<ObjectRef>(ObjectRef{402, 201, 101});
  coil->owner = std::make_unique<ObjectRef>(ObjectRef{401, 201, 101});
  // The owner's designation is written with where its own owner is (paths 2 and 4).
  EXPECT_EQ(expand(lamp->title.c_str(), lamp, TextCodeObject::PlacedSymbol, 0, kTextCodeDesignationOnly), "?\n/2-K-H");
  // Started from the coil, the ring closes at the coil: "?", its place "/4" and the lamp's "-H".
  // There is no "-K", because the template is a bare "%O" and not the coil's title.
  EXPECT_EQ(expand("%O", coil, TextCodeObject::PlacedSymbol, 0, kTextCodeDesignationOnly), "?\n/4-H");
  // The coil is now its own owner. Its title is written once as the owner's designation, and the
  // %O in it reads "?".
  coil->owner->objectId = 402;
  EXPECT_EQ(expand("%O", coil, TextCodeObject::PlacedSymbol, 0, kTextCodeDesignationOnly), "?\n/4-K");
}

TEST_F(TextCodes, ContactRowsAndTargetsReferToTheirSymbol) {
  SymbolListendefinition* owner = addSymbol(sheet12, "K1", 301, 350);
  owner->counter = 0;
  // A target is itself the reference, and a contact row holds one in contact, so neither needs a
  // placed symbol with an owner.
  ObjectRef target{301, 202, 101};
  EXPECT_EQ(expand("%O", &target, TextCodeObject::CrossReferenceTarget), "K1\n12/4");
  Spiegelkontaktdefinition row;
  row.contact = target;
  EXPECT_EQ(expand("%o", &row, TextCodeObject::ContactRow), "12/4");
  // The contact was deleted: the row says so instead of "12/1".
  row.contact.objectId = 999;
  EXPECT_EQ(expand("%o", &row, TextCodeObject::ContactRow), "?");
}

TEST_F(TextCodes, RunningNumbersFollowListOrderAndIndexCorrection) {
  SymbolListendefinition* first = addSymbol(sheet3, "K", 1, 0);
  SymbolListendefinition* second = addSymbol(sheet3, "K", 2, 0);
  SymbolListendefinition* third = addSymbol(sheet3, "K", 3, 0);
  std::string shown;
  // Counter -1 asks for a running number. The three symbols share the title "K" and are expanded
  // in list order, so they get 1, 2 and 3.
  for (SymbolListendefinition* symbol : {first, second, third}) {
    shown += expand("%C ", symbol, TextCodeObject::PlacedSymbol, -1);
  }
  EXPECT_EQ(shown, "1 2 3 ");
  EXPECT_EQ(third->counter, 3);

  counters.clear();
  // The index correction makes the first symbol keep its stored 7 and the count go on from there,
  // with 8 and 9 for the others.
  first->indexCorrection = 1;
  first->counter = 7;
  shown.clear();
  for (SymbolListendefinition* symbol : {first, second, third}) {
    shown += expand("%C ", symbol, TextCodeObject::PlacedSymbol, -1);
  }
  EXPECT_EQ(shown, "7 8 9 ");

  // Without a table the stored counter is shown; a handed-in counter as it is.
  TextCodeServices noTable{state, nullptr};
  // The second symbol has kept the 8 from the loop above.
  EXPECT_EQ(ExpandTextCodes(noTable, "%C", -1, anlage, sheet3, nullptr, second, TextCodeObject::PlacedSymbol, 0), "8");
  EXPECT_EQ(expand("%C", second, TextCodeObject::PlacedSymbol, 4), "4");
}

TEST_F(TextCodes, SimpleCodesAndPreview) {
  CopyFixedText("Halle", sheet3->place);
  SymbolListendefinition* symbol = addSymbol(sheet3, "K", 1, 350);
  EXPECT_EQ(expand("%A-%S %P%Z%F", symbol, TextCodeObject::PlacedSymbol), "PW-3 Halle\n4");
  // With this flag the paths are numbered one lower: x 350 reads 3 instead of 4.
  anlage->pathFlags = 1;
  EXPECT_EQ(expand("%F", symbol, TextCodeObject::PlacedSymbol), "3");
  // In preview a code is replaced by its name in brackets, so no object is needed, and the values
  // of a given one do not show.
  EXPECT_EQ(expand("%A-%S", nullptr, TextCodeObject::None, 0, kTextCodePreview), "[Anlage]-[Blatt-Nr]");
  EXPECT_EQ(expand("%B%C%F%O%o%P%R%Z", symbol, TextCodeObject::PlacedSymbol, 0, kTextCodePreview),
            "[Bedingt][Anzahl][Strompfad][Eigent\xFCmer][Eigent\xFCmer][Ort][Rack-Nr][Neue Zeile]");
  EXPECT_EQ(ExpandTextCodes(services, "%A%S%P", 0, nullptr, nullptr, nullptr, nullptr, 0, 0), "");
}

TEST_F(TextCodes, OrdinaryTextLeadingSpacesAndUnknownCodes) {
  EXPECT_EQ(expand("  a b", nullptr, 0), "a b");
  // An unknown code stays as typed, and "%%" is not shortened to a single "%".
  EXPECT_EQ(expand("%X-%%", nullptr, 0), "%X-%%");
  EXPECT_EQ(expand("x%", nullptr, 0), "x%");
  // The dropped character is the next ordinary one, whatever codes come between.
  EXPECT_EQ(expand("%B%A.x", nullptr, 0), "PWx");
  // %B decides when it is reached: no text stood there yet, so the point goes although %S has
  // written "3" in between. The 5 is the counter handed in.
  EXPECT_EQ(expand("%B%S.%C", nullptr, 0, 5), "35");
  EXPECT_EQ(ExpandTextCodes(services, nullptr, 0, anlage, sheet3, nullptr, nullptr, 0, 0), "");
}

TEST_F(TextCodes, ConnectionsShowTheirWireType) {
  auto* wire = new Leitungsdefinition;
  CopyFixedText("NYM 3x1,5", wire->name);
  wire->key = 9;
  state.project->wireTypes = wire;
  Verbindungsdefinition connection;
  // The connection names its wire type by key. A key that is not in the list gives an empty text
  // and no "?", unlike a missing owner.
  connection.wireKey = 9;
  EXPECT_EQ(expand("W %O", &connection, TextCodeObject::Connection), "W NYM 3x1,5");
  connection.wireKey = 10;
  EXPECT_EQ(expand("W %O", &connection, TextCodeObject::Connection), "W ");
}

// Sets up a pair of markers: 401 on sheet 3 names 402 on sheet 12. The wires are attached to 402,
// so what 401 shows is found through the connections of sheet 12, and its place is that of 402.
class CrossReferenceCodes : public TextCodes {
 protected:
  CrossReferenceCodes() {
    marker = new Blattobjekt;
    marker->objectId = 401;
    marker->type = SheetObjectType::CrossReference;
    marker->crossReference.targetInstallationId = 101;
    marker->crossReference.targetSheetId = 202;
    marker->crossReference.targetMarkerId = 402;
    append(sheet3, marker);
    linked = new Blattobjekt;
    linked->objectId = 402;
    linked->type = SheetObjectType::CrossReference;
    linked->x = 350;
    append(sheet12, linked);
  }
  Verbindungsdefinition* connect(std::uint8_t kind1, ObjectId target1, std::int32_t number1, std::uint8_t kind2,
                                 ObjectId target2, std::int32_t number2, ObjectId id = 0) {
    auto* connection = new Verbindungsdefinition;
    connection->objectId = id;
    connection->end1Kind = kind1;
    connection->end1Target = target1;
    connection->end1Number = number1;
    connection->end2Kind = kind2;
    connection->end2Target = target2;
    connection->end2Number = number2;
    Verbindungsdefinition** tail = &sheet12->connections;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = connection;
    return connection;
  }

  Blattobjekt* marker = nullptr;
  Blattobjekt* linked = nullptr;
};

TEST_F(CrossReferenceCodes, MarkerShowsTheTerminalAtTheOtherEnd) {
  Blattobjekt* terminal = addTerminal(sheet12, 5, 3, 700, 500, 501);
  SetTextField(&terminal->label, "%O%B.%C");
  Verbindungsdefinition* connection = connect(EndKind::CrossReference, 402, -1, EndKind::TerminalPoint, 501, -1);
  connection->flags = 0x100;
  // Strip and number are joined by "-", although the terminal's own label has a point. The place
  // is that of the linked marker at x 350; the terminal at x 700 would give path 8.
  EXPECT_EQ(expand("%O", marker, TextCodeObject::SheetObject), "X1-3\n12/4");
  EXPECT_EQ(expand("%o", marker, TextCodeObject::SheetObject), "12/4");

  TerminalTarget target;
  ASSERT_TRUE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
  EXPECT_EQ(target.designation, "X1");
  EXPECT_EQ(target.contactText, "3");
  EXPECT_EQ(target.x, 700);
  EXPECT_EQ(target.terminalPoint, terminal);
  EXPECT_EQ(target.flag, 1);
}

// Regression: a busbar target was named by the busbar's name ("Schiene 1");
// it is named by the potential it carries, its abbreviation.
TEST_F(CrossReferenceCodes, BusbarTargetIsNamedByItsPotential) {
  auto* busbar = new Schienendefinition;
  CopyFixedText("Schiene 1", busbar->name);
  busbar->objectId = 701;
  SetTextField(&busbar->abbreviation, "L1");
  anlage->busbars = busbar;
  auto* point = new Blattobjekt;
  point->objectId = 502;
  point->type = SheetObjectType::BusbarPoint;
  point->x = 450;
  point->busbar.busbarId = 701;
  append(sheet12, point);
  // The marker sits on end 2 here, so the target is taken from end 1. The connection to the
  // terminal above runs the other way round.
  connect(EndKind::BusbarPoint, 502, 2, EndKind::CrossReference, 402, -1);
  TerminalTarget target;
  ASSERT_TRUE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
  EXPECT_EQ(target.designation, "L1");
  EXPECT_EQ(target.contactText, "");
  EXPECT_EQ(target.x, 450);
  EXPECT_EQ(target.terminalPoint, nullptr);
  // The location is the linked marker's (x 350, path 4).
  EXPECT_EQ(expand("%O", marker, TextCodeObject::SheetObject), "L1\n12/4");
}

TEST_F(CrossReferenceCodes, MissingLinkedMarkerShowsAQuestionMark) {
  marker->crossReference.targetMarkerId = 999;
  EXPECT_EQ(expand("%o", marker, TextCodeObject::SheetObject), "/?/1");
  EXPECT_EQ(expand("%O", marker, TextCodeObject::SheetObject), "?");
}

TEST_F(CrossReferenceCodes, MarkerWithoutConnectionKeepsTheLocation) {
  // With nothing connected there is no designation, and the line break that would follow it is
  // left out too.
  EXPECT_EQ(expand("%O", marker, TextCodeObject::SheetObject), "12/4");
  TerminalTarget target;
  target.designation = "alt";
  EXPECT_FALSE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
  // A null marker or a null result record is answered with false as well.
  EXPECT_FALSE(GetTerminalTarget(services, &target, sheet12, nullptr, anlage));
  EXPECT_FALSE(GetTerminalTarget(services, nullptr, sheet12, linked, anlage));
}

TEST_F(CrossReferenceCodes, PinTargetsGiveTheSymbolAndItsContactLabel) {
  auto* definition = new Symboldefinition;
  definition->objectId = 601;
  definition->drawing = std::make_unique<GraphDaten>();
  GraphElement pin;
  pin.kind = ElementKind::Kontakt;
  // The connection's end names this pin number. labelText leads on to the text element with the
  // same textNumber, and that number picks the field of textBlock, counted from 1: 2 is
  // "13-14%!L!".
  pin.contact.pinNumber = 2;
  pin.contact.labelText = 2;
  GraphElement label;
  label.kind = ElementKind::Text;
  label.text.textNumber = 2;
  label.text.flags = 0;
  definition->drawing->elements.push_back(std::move(pin));
  definition->drawing->elements.push_back(std::move(label));
  // The fields are separate literals on purpose: written as one, "\0" followed by "13" would be
  // read as the single octal escape "\013".
  const char fields[] =
      "K\0"
      "13-14%!L!\0";
  // One less than sizeof leaves out the zero the compiler adds; the two written zeros stay and end
  // the two fields.
  definition->drawing->textBlock.assign(fields, fields + sizeof(fields) - 1);
  state.project->symbols = definition;
  SymbolListendefinition* relay = addSymbol(sheet12, "K7", 701, 640);
  relay->symbolId = 601;
  relay->counter = 0;
  // The connection runs from the pin to the marker: its start end is taken.
  connect(EndKind::Pin, 701, 2, EndKind::CrossReference, 402, -1);

  TerminalTarget target;
  ASSERT_TRUE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
  EXPECT_EQ(target.designation, "K7");
  // The "%!L!" part is kept without its marks, as in a text expanded for a list.
  EXPECT_EQ(target.contactText, "13-14L");
  EXPECT_EQ(target.x, 640);
  EXPECT_EQ(target.terminalPoint, nullptr);
  EXPECT_EQ(expand("%O", marker, TextCodeObject::SheetObject), "K7-13-14L\n12/4");

  // An alternative text for the field replaces it when the text allows it.
  definition->drawing->elements[1].text.flags = 1;
  auto* alternative = new Alternativtextdefinition;
  // The index is the number of the field to replace, here the label's field 2.
  alternative->index = 2;
  alternative->value = 1;
  SetTextField(&alternative->text, "21-22");
  relay->altTexts = alternative;
  ASSERT_TRUE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
  EXPECT_EQ(target.contactText, "21-22");
}

TEST_F(CrossReferenceCodes, JunctionsFollowTheGuideBitsOfTheConnection) {
  addTerminal(sheet12, 5, 1, 100, 500, 511);
  addTerminal(sheet12, 5, 2, 900, 500, 512);
  // The joined connection runs from terminal 1 at x 100 to terminal 2 at x 900.
  Verbindungsdefinition* joined = connect(EndKind::TerminalPoint, 511, -1, EndKind::TerminalPoint, 512, -1, 801);
  for (const auto& [x, y] : {std::pair{100, 500}, std::pair{900, 500}}) {
    auto* point = new Verbindungspunkt;
    point->x = x;
    point->y = y;
    Verbindungspunkt** tail = &joined->routePoints;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = point;
  }
  // The marker's connection comes down onto it at x 400.
  Verbindungsdefinition* branch = connect(EndKind::CrossReference, 402, -1, EndKind::Junction, 801, -1);
  // The branch ends at (400, 500), which lies on the joined line from (100, 500) to (900, 500).
  for (const auto& [x, y] : {std::pair{400, 300}, std::pair{400, 500}}) {
    auto* point = new Verbindungspunkt;
    point->x = x;
    point->y = y;
    Verbindungspunkt** tail = &branch->routePoints;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = point;
  }
  // Move the branch to the front so that it decides.
  sheet12->connections = branch;
  // joined came first and still points to branch. Its link has to be cut, or the two would form a
  // ring and a walk through the list would not end.
  joined->next = nullptr;
  branch->next = joined;

  struct Case {
    std::uint16_t flags;
    const char* contact;
  };
  // The flag 0x80 leads to the terminal at the joined connection's second end; 0 and 0x40 lead to
  // the one at its first end.
  for (const Case& row : {Case{0, "1"}, Case{0x80, "2"}, Case{0x40, "1"}}) {
    branch->flags = row.flags;
    TerminalTarget target;
    ASSERT_TRUE(GetTerminalTarget(services, &target, sheet12, linked, anlage));
    // These terminals have no label, so the contact text is empty and the terminal reached is told
    // by its number.
    EXPECT_EQ(target.contactText, "") << row.flags;
    ASSERT_NE(target.terminalPoint, nullptr);
    EXPECT_EQ(std::to_string(target.terminalPoint->terminal.number), row.contact) << row.flags;
  }
}

}  // namespace
}  // namespace kd
