/*
 * Checks how links between cross-reference markers and references from placed symbols to their
 * targets are set, undone, described and read back as texts. A shared fixture builds one
 * installation with two sheets and three unlinked markers, and each test gets its own copy of it.
 * Tests of changes call the editing functions on the shared editor state, then compare the
 * markers, the step count of the undo history and the messages recorded by the scripted UI. Tests
 * of lookups pass a reference made of object, sheet and installation ids and compare the result. A
 * derived fixture adds a symbol with numbered texts for the contact lookups.
 */
#include "geometry/cross_references.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geometry_test_support.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

constexpr ObjectId kInstallation = 11;
constexpr ObjectId kSheet1 = 21;
constexpr ObjectId kSheet2 = 22;

// Snapshot of a marker's reference, so that one comparison covers all four fields and a failing
// test cannot overlook a half-written link. {0, 0, 0, 0} is the unlinked state.
struct Link {
  ObjectId installation, sheet, marker;
  std::uint8_t linked;
  friend bool operator==(const Link&, const Link&) = default;
};

Link linkOf(const Blattobjekt& marker) {
  return Link{marker.crossReference.targetInstallationId, marker.crossReference.targetSheetId,
              marker.crossReference.targetMarkerId, marker.crossReference.linked};
}

// Writes the fields directly, bypassing the code under test and the undo history. A test can thus
// prepare existing links while the step count stays at 0.
void setLink(Blattobjekt& marker, Link link) {
  marker.crossReference.targetInstallationId = link.installation;
  marker.crossReference.targetSheetId = link.sheet;
  marker.crossReference.targetMarkerId = link.marker;
  marker.crossReference.linked = link.linked;
}

class CrossReferences : public ::testing::Test {
 protected:
  CrossReferences() {
    state.project = std::make_unique<Projektdefinition>();
    installation = addInstallation(*state.project);
    installation->objectId = kInstallation;
    std::strcpy(installation->name, "Anlage");
    std::strcpy(installation->shortForm, "=A1");
    sheet1 = addSheet(*installation);
    sheet1->objectId = kSheet1;
    // The sheet number packs two parts: the high byte is the main number and the low byte the
    // sub-number. 2 * 256 + 1 = 513 on the second sheet is therefore shown as "2.1" in the
    // DescribeZiel test.
    sheet1->number = 256;
    sheet2 = addSheet(*installation);
    sheet2->objectId = kSheet2;
    sheet2->number = 2 * 256 + 1;
    state.currentInstallation = installation;
    state.currentSheet = sheet1;
    // The step counts and Undo calls in the tests refer to the history selected here, that of
    // sheet1, even where the changed marker lies on sheet2.
    history().SelectHistory(sheet1, false);
    a = marker(*sheet1, 31);
    b = marker(*sheet2, 32);
    c = marker(*sheet2, 33);
  }

  static Blattobjekt* marker(Blattdefinition& sheet, ObjectId id) {
    auto* created = appendToList(sheet.sheetObjects, new Blattobjekt);
    created->type = SheetObjectType::CrossReference;
    created->objectId = id;
    return created;
  }
  TUndo& history() { return *state.undoHistory; }
  // The first installation and sheet belong to the source marker, which comes last. Between them
  // stand the target marker, its sheet and its installation. Swapping the two sheets would still
  // compile but would store the wrong sheet ids in both markers.
  void linkAToB() { CompleteCrossReference(state, installation, sheet1, b, sheet2, installation, a); }

  EditorState state;
  ScriptedUiServices ui;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet1 = nullptr;
  Blattdefinition* sheet2 = nullptr;
  Blattobjekt* a = nullptr;
  Blattobjekt* b = nullptr;
  Blattobjekt* c = nullptr;
};

TEST_F(CrossReferences, LinkBothMarkersAsOneUndoStep) {
  linkAToB();
  EXPECT_EQ(linkOf(*a), (Link{kInstallation, kSheet2, 32, 1}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet1, 31, 1}));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(history().currentStep(), 1u);

  // A single Undo must clear both ends; two separate steps would leave one marker pointing at a
  // partner that no longer points back.
  history().Undo();
  EXPECT_EQ(linkOf(*a), (Link{0, 0, 0, 0}));
  EXPECT_EQ(linkOf(*b), (Link{0, 0, 0, 0}));
  history().Redo();
  EXPECT_EQ(linkOf(*a), (Link{kInstallation, kSheet2, 32, 1}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet1, 31, 1}));
}

TEST_F(CrossReferences, MarkersThatAlreadyNameEachOtherStayAsTheyAre) {
  setLink(*a, {kInstallation, kSheet2, 32, 1});
  setLink(*b, {kInstallation, kSheet1, 31, 1});
  linkAToB();
  EXPECT_EQ(linkOf(*a), (Link{kInstallation, kSheet2, 32, 1}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet1, 31, 1}));
  EXPECT_TRUE(ui.messages().empty());
  // Linking an already matching pair records no step, so the user never gets an Undo that changes
  // nothing.
  EXPECT_EQ(history().currentStep(), 0u);
}

// b and c are already linked to each other, so linking a to b would break a connection the user
// did not pick. Answering no leaves all three markers untouched; answering yes links a with b and
// clears c.
TEST_F(CrossReferences, TakingOverATargetThatNamesAThirdMarkerAsksFirst) {
  setLink(*b, {kInstallation, kSheet2, 33, 1});
  setLink(*c, {kInstallation, kSheet2, 32, 1});
  ui.scriptAnswer(IDNO);
  linkAToB();
  // Stops the test when no message was recorded, because the following lines index the first one.
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Der Zielverweis ist schon anderwertig belegt!\nSoll diese Verbindung wirklich gelöst werden und dafür "
            "eine Verbindung zu diesem Verweis eingetragen werden?");
  EXPECT_EQ(ui.messages()[0].caption, "Sicher?");
  EXPECT_EQ(ui.messages()[0].flags, MB_YESNO);
  EXPECT_EQ(linkOf(*a), (Link{0, 0, 0, 0}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet2, 33, 1}));
  EXPECT_EQ(linkOf(*c), (Link{kInstallation, kSheet2, 32, 1}));

  ui.scriptAnswer(IDYES);
  linkAToB();
  EXPECT_EQ(linkOf(*a), (Link{kInstallation, kSheet2, 32, 1}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet1, 31, 1}));
  EXPECT_EQ(linkOf(*c), (Link{0, 0, 0, 0}));

  // Releasing c belongs to the same step as the new link, so one Undo restores the old pair b and
  // c completely.
  history().Undo();
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet2, 33, 1}));
  EXPECT_EQ(linkOf(*c), (Link{kInstallation, kSheet2, 32, 1}));
}

// Here the old partner c hangs on the source a, not on the target. It is cleared silently, since
// only a target that is already taken calls for a question.
TEST_F(CrossReferences, TheMarkerTheSourceNamedBeforeIsReleasedWithoutAQuestion) {
  setLink(*a, {kInstallation, kSheet2, 33, 1});
  setLink(*c, {kInstallation, kSheet1, 31, 1});
  linkAToB();
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(linkOf(*c), (Link{0, 0, 0, 0}));
  EXPECT_EQ(linkOf(*a), (Link{kInstallation, kSheet2, 32, 1}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet1, 31, 1}));
}

TEST_F(CrossReferences, AMissingTargetPartIsWrittenAsZeroAndLeavesTheSourceUnlinked) {
  setLink(*b, {kInstallation, kSheet2, 33, 1});  // would ask if the target were complete
  CompleteCrossReference(state, installation, sheet1, b, sheet2, nullptr, a);
  EXPECT_TRUE(ui.messages().empty());
  // The known parts, sheet and marker id, are still stored, but linked stays 0 because the
  // installation is missing. The target is not written back, so b keeps its link to marker 33.
  EXPECT_EQ(linkOf(*a), (Link{0, kSheet2, 32, 0}));
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet2, 33, 1}));

  CompleteCrossReference(state, installation, sheet1, b, sheet2, installation, nullptr);
  EXPECT_EQ(linkOf(*b), (Link{kInstallation, kSheet2, 33, 1}));
}

TEST_F(CrossReferences, OwnerReferenceIsCreatedOnceAndReplacedInPlace) {
  SymbolListendefinition* placed = addPlaced(*sheet1, 0);
  SymbolListendefinition* first = addPlaced(*sheet2, 0);
  first->objectId = 41;
  SymbolListendefinition* second = addPlaced(*sheet1, 0);
  second->objectId = 42;

  SetSymbolZiel(state, placed, installation, first, sheet2);
  ASSERT_NE(placed->owner, nullptr);
  // The raw pointer is kept on purpose: the later checks read through it, which works only while
  // the same ObjectRef object is reused and not replaced by a new one.
  const ObjectRef* reference = placed->owner.get();
  EXPECT_EQ(reference->objectId, 41u);
  EXPECT_EQ(reference->sheetId, kSheet2);
  EXPECT_EQ(reference->installationId, kInstallation);

  SetSymbolZiel(state, placed, installation, second, sheet1);
  EXPECT_EQ(placed->owner.get(), reference);
  EXPECT_EQ(reference->objectId, 42u);
  EXPECT_EQ(reference->sheetId, kSheet1);
  EXPECT_EQ(history().currentStep(), 2u);
  // Goes back one of the two steps, so the reference names the first target again instead of
  // becoming empty.
  history().Undo();
  EXPECT_EQ(reference->objectId, 41u);
  EXPECT_EQ(reference->sheetId, kSheet2);

  // Clearing the target empties the reference but keeps the object, as reference is still read
  // afterwards.
  SetSymbolZiel(state, placed, nullptr, nullptr, nullptr);
  EXPECT_TRUE(reference->isEmpty());
}

TEST_F(CrossReferences, APickStartsFromTheSelection) {
  SymbolListendefinition* placed = addPlaced(*sheet1, 0);
  GraphListNode* node = addGraphic(*sheet1, makeElement(ElementKind::Linie, {{0, 0}, {1, 1}}), true);
  auto* terminal = appendToList(sheet1->sheetObjects, new Blattobjekt);
  struct Row {
    std::uint8_t kind;
    void* object;
    std::uint8_t mode;
  };
  // Kind 4 appears twice: a has the type CrossReference and gives mode 1, while the sheet object
  // without that type gives mode 3. The mode thus depends on the object itself and not just on the
  // selection kind.
  const Row rows[] = {{4, a, 1}, {1, placed, 2}, {6, node, 3}, {4, terminal, 3}, {2, placed, 3}};
  for (const Row& row : rows) {
    state.selection.kind = row.kind;
    state.selection.object = row.object;
    // A leftover value that the click must reset to 0.
    state.pick.mirrorRow = 7;
    Zielsetzen1Click(state, false, 0, 5);
    EXPECT_EQ(state.pick.mode, row.mode);
    EXPECT_EQ(state.pick.mirrorRow, 0);
    EXPECT_EQ(state.pick.source, row.object);
    EXPECT_EQ(state.pick.installationId, kInstallation);
    EXPECT_EQ(state.pick.sheetId, kSheet1);
    EXPECT_EQ(state.pick.tabIndex, 5);
  }

  // The selection from the last row is still active and gave mode 3 before; with the flag set, the
  // mode becomes 4 and the row is taken over.
  Zielsetzen1Click(state, true, 3, 2);
  EXPECT_EQ(state.pick.mode, 4);
  EXPECT_EQ(state.pick.mirrorRow, 3);

  // Without a current sheet the click returns with the pick unchanged: tabIndex keeps the 2 of the
  // previous call instead of taking 9.
  state.currentSheet = nullptr;
  Zielsetzen1Click(state, false, 0, 9);
  EXPECT_EQ(state.pick.tabIndex, 2);
}

// Writes "[template|counter|kind]" so that the tests see what was expanded.
ExpandTextCodesFunction recordingExpansion() {
  return [](const char* textTemplate, std::int32_t counter, const Anlagendefinition*, const Blattdefinition*,
            const SymbolListendefinition*, const void*, int objectKind, unsigned) {
    return "[" + std::string(textTemplate) + "|" + std::to_string(counter) + "|" + std::to_string(objectKind) + "]";
  };
}

TEST_F(CrossReferences, DescribeZielNamesPlaceAndDesignation) {
  SymbolListendefinition* placed = addPlaced(*sheet2, 0);
  placed->objectId = 41;
  placed->counter = 3;
  SetTextField(&placed->title, "K%C");
  ObjectRef reference{41, kSheet2, kInstallation};

  ZielDescription found = DescribeZiel(state, &reference, recordingExpansion());
  EXPECT_EQ(found.status, kZielFound);
  // The first line is the place: short form of the installation, then sheet 513 as 2.1. The second
  // is the expanded title, called with the symbol's counter 3 and object kind 1.
  EXPECT_EQ(found.text, "=A1 - 2.1\r\n[K%C|3|1]");
  EXPECT_EQ(found.ownerId, 0u);

  // With an empty short form, the installation's name takes its place.
  installation->shortForm[0] = '\0';
  EXPECT_EQ(DescribeZiel(state, &reference, recordingExpansion()).text, "Anlage - 2.1\r\n[K%C|3|1]");

  placed->owner = std::make_unique<ObjectRef>(ObjectRef{77, kSheet1, kInstallation});
  found = DescribeZiel(state, &reference, recordingExpansion());
  EXPECT_EQ(found.status, kZielFound);
  // A symbol with an owner is described through that owner: the place line disappears, the
  // template is "%o" with counter 0 and kind 25, and the owner's id is passed on to the caller.
  EXPECT_EQ(found.text, "[%o|0|25]");
  EXPECT_EQ(found.ownerId, 77u);
}

// An empty or null reference means that no target was set and gives no text. A filled one whose
// symbol cannot be found gives a question mark for each of the two lines.
TEST_F(CrossReferences, DescribeZielReportsMissingSymbolsButNotEmptyReferences) {
  const ObjectRef empty{};
  ZielDescription result = DescribeZiel(state, &empty, recordingExpansion());
  EXPECT_EQ(result.status, kZielNone);
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(DescribeZiel(state, nullptr, recordingExpansion()).status, kZielNone);

  const ObjectRef deleted{99, kSheet2, kInstallation};
  result = DescribeZiel(state, &deleted, recordingExpansion());
  EXPECT_EQ(result.status, kZielMissing);
  EXPECT_EQ(result.text, "?\r\n?");

  state.currentSheet = nullptr;
  const ObjectRef elsewhere{41, kSheet2, kInstallation};
  EXPECT_EQ(DescribeZiel(state, &elsewhere, recordingExpansion()).text, "?\r\n?");
}

class ZielTextsOfContacts : public CrossReferences {
 protected:
  ZielTextsOfContacts() {
    Symboldefinition* definition = addDefinition(*state.project, 500);
    drawing = definition->drawing.get();
    // The explicit length of 18 (six texts of two characters plus a terminator) is needed because
    // a view built from the bare literal would end at the first zero.
    setTextBlock(*drawing, std::string_view("T1\0T2\0T3\0T4\0T5\0T6\0", 18));
    for (std::int32_t number = 1; number <= 6; ++number) {
      drawing->elements.push_back(makeText({0, 0}, {10, 10}, 2, 0, 0, number));
      // The contact sits between texts 2 and 3, so element index and text position differ from
      // there on. It must not be counted when texts are grouped into rows.
      if (number == 2) drawing->elements.push_back(makeContact({0, 0}, {0, 0}));
    }
    placed = addPlaced(*sheet2, 500);
    placed->objectId = 41;
  }
  // Returns the three texts as strings, with "(null)" for a missing one, and checks on every call
  // that the fixed fields are filled even in entries without text.
  std::array<std::string, 3> texts(std::uint8_t contactKind, std::int32_t row) {
    const ObjectRef reference{41, kSheet2, kInstallation};
    const ZielTexts result = GetZielTexts(state, &reference, contactKind, row);
    std::array<std::string, 3> out;
    for (std::size_t index = 0; index < 3; ++index) {
      EXPECT_EQ(result[index].line, static_cast<std::int32_t>(index + 1));
      EXPECT_EQ(result[index].zero, 0);
      EXPECT_EQ(result[index].one, 1);
      out[index] = result[index].text != nullptr ? result[index].text : "(null)";
    }
    return out;
  }

  GraphDaten* drawing = nullptr;
  SymbolListendefinition* placed = nullptr;
};

// Contact kinds 0 and 1 take two texts per row, kind 2 takes three. Row 2 thus starts at text 3
// for kind 0 and at text 4 for kind 2. Rows count from 1; row 0 and rows past the last text give
// nothing.
TEST_F(ZielTextsOfContacts, TakeTheRowsGroupOfTextElements) {
  EXPECT_EQ(texts(0, 2), (std::array<std::string, 3>{"T3", "T4", "(null)"}));
  EXPECT_EQ(texts(1, 1), (std::array<std::string, 3>{"T1", "T2", "(null)"}));
  EXPECT_EQ(texts(2, 2), (std::array<std::string, 3>{"T4", "T5", "T6"}));
  EXPECT_EQ(texts(2, 3), (std::array<std::string, 3>{"(null)", "(null)", "(null)"}));
  EXPECT_EQ(texts(0, 0), (std::array<std::string, 3>{"(null)", "(null)", "(null)"}));
}

TEST_F(ZielTextsOfContacts, TextNumbersBeyondTheBlockGiveNoText) {
  // Index 4 because the contact occupies index 2. The block holds only six texts, so number 9
  // finds none, while its neighbour T3 is unaffected.
  drawing->elements[4].text.textNumber = 9;  // the fourth text element
  EXPECT_EQ(texts(0, 2), (std::array<std::string, 3>{"T3", "(null)", "(null)"}));
}

TEST_F(ZielTextsOfContacts, AlternativeTextsComeFromTheSymbolFirstThenTheDefinition) {
  drawing->elements[0].text.flags = 3;
  drawing->elements[1].text.flags = 3;
  // Text 1 has its alternative on the placed symbol and text 2 only in the definition's drawing,
  // so one call exercises both sources.
  addAltText(placed->altTexts, 1, 1, "eigen");
  addAltText(drawing->altTexts, 2, 0, "Definition");
  EXPECT_EQ(texts(0, 1), (std::array<std::string, 3>{"eigen", "Definition", "(null)"}));
}

TEST_F(ZielTextsOfContacts, IncompleteOrUnknownReferencesGiveNoTexts) {
  const ObjectRef partial{41, 0, kInstallation};
  EXPECT_EQ(GetZielTexts(state, &partial, 0, 1)[0].text, nullptr);
  EXPECT_EQ(GetZielTexts(state, nullptr, 0, 1)[0].text, nullptr);
  const ObjectRef unknownSymbol{40, kSheet2, kInstallation};
  EXPECT_EQ(GetZielTexts(state, &unknownSymbol, 0, 1)[0].text, nullptr);
  // The reference still finds the placed symbol, but no definition 501 exists, so there is no
  // drawing to take texts from.
  placed->symbolId = 501;
  EXPECT_EQ(texts(0, 1), (std::array<std::string, 3>{"(null)", "(null)", "(null)"}));
}

}  // namespace
}  // namespace kd::test
