/*
 * Fills a table from a contact mirror or a component list on a sheet, edits it as a user would,
 * and checks what the write-back leaves in the project. The fill functions load both the table and
 * a SpiegelState; the table holds the visible cells, the state holds the references behind the
 * rows, and the Apply functions bring the two together in the records. A fill therefore has to
 * come before any edit or write-back. Results are compared as byte snapshots of a sheet, taken
 * before and after, so that Undo and Redo can be checked against them. The component list tests
 * inherit the same project, table and state and switch the state to another mode.
 */
#include "lists/contact_mirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/table/table_model.h"
#include "geometry/cross_references.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"
#include "platform/core/text_metrics.h"
#include "platform/core/ui_services.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// The literal is split because a hex escape takes in all hex digits that follow: the "e" of "er"
// would otherwise become part of \xDF. The table cells hold Windows-1252 text.
const std::string kSchliesser =
    "Schlie\xDF"
    "er";
// Split for the same reason, as both letters "f" are hex digits.
const std::string kOeffner =
    "\xD6"
    "ffner";
const std::string kWechsler = "Wechsler";

// The IDs are all different and not zero; a zero in any part of an owner reference makes
// sheetBytes treat it as no owner.
constexpr ObjectId kInstallation = 0x100;
constexpr ObjectId kSheet = 0x200;
constexpr ObjectId kOtherSheet = 0x201;
constexpr ObjectId kDevice = 0x300;
constexpr ObjectId kOwnContact = 0x301;    // belongs to the device
constexpr ObjectId kFreeContact = 0x302;   // has no owner
constexpr ObjectId kOtherContact = 0x303;  // belongs to another device
constexpr ObjectId kOtherDevice = 0x304;
constexpr ObjectId kOwnContact2 = 0x305;  // belongs to the device

// Appends the raw bytes of the static type. Callers cast to the Stored base first, which keeps the
// list pointers of the full record out of the comparison; the bytes would otherwise change
// whenever a record is allocated anew.
template <class Stored>
void appendBytes(std::string& out, const Stored& stored) {
  out.append(reinterpret_cast<const char*>(&stored), sizeof(Stored));
}

// What a sheet stores of contact mirrors, owners and component lists.
std::string sheetBytes(const Blattdefinition& sheet) {
  std::string out;
  for (const SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr; placed = placed->next) {
    appendBytes(out, static_cast<const SymbolListendefinitionStored&>(*placed));
    const ObjectRef* owner = placed->owner.get();
    // An owner with a zero part counts as none and adds nothing, so a missing owner and an
    // incomplete one compare equal.
    if (owner != nullptr && owner->objectId != 0 && owner->sheetId != 0 && owner->installationId != 0) {
      appendBytes(out, *owner);
    }
    for (const IdListendefinition* node = placed->idLinks; node != nullptr; node = node->next) {
      appendBytes(out, node->id);
    }
    // Closes the record. The ID list before it varies in length, and the mark keeps its end apart
    // from the next record.
    out += '|';
  }
  for (const Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) {
    appendBytes(out, static_cast<const BlattobjektStored&>(*object));
    for (const Spiegelkontaktdefinition* row = object->contactRows; row != nullptr; row = row->next) {
      appendBytes(out, static_cast<const SpiegelkontaktdefinitionStored&>(*row));
      for (const Alternativtextdefinition* text = row->texts; text != nullptr; text = text->next) {
        appendBytes(out, static_cast<const AlternativtextdefinitionStored&>(*text));
        // The text lives outside the stored part, so it is added by its characters rather than by
        // its address.
        out += text->text.c_str();
        out += ';';
      }
    }
    for (const IdListendefinition* node = object->idLinks; node != nullptr; node = node->next) {
      appendBytes(out, node->id);
    }
    out += '|';
  }
  return out;
}

class ContactMirrorTest : public ::testing::Test {
 protected:
  // Builds one installation with two sheets. The device is on the current sheet, its two contacts,
  // a free one and one of another device are on the other sheet, so a reference has to cross
  // sheets. The tree and the project must be set before BuildProjectTree, and the history is
  // switched to the current sheet before a test writes anything.
  ContactMirrorTest() {
    editor.PListe = &tree;
    editor.project = std::make_unique<Projektdefinition>();
    editor.shownProject = editor.project.get();
    editor.BuildProjectTree();
    installation = appendToList(editor.project->installations, new Anlagendefinition);
    installation->objectId = kInstallation;
    std::strcpy(installation->name, "Halle");
    sheet = addSheet(kSheet, 256);
    otherSheet = addSheet(kOtherSheet, 512);
    editor.currentInstallation = installation;
    editor.currentSheet = sheet;
    editor.undoHistory->SelectHistory(sheet, false);
    device = addSymbol(*sheet, kDevice, nullptr);
    // addSymbol fills in the sheet and installation of the owner; the object ID is set here to
    // complete the link.
    addSymbol(*otherSheet, kOwnContact, sheet)->owner->objectId = kDevice;
    addSymbol(*otherSheet, kOwnContact2, sheet)->owner->objectId = kDevice;
    addSymbol(*otherSheet, kFreeContact, nullptr);
    addSymbol(*otherSheet, kOtherContact, sheet)->owner->objectId = kOtherDevice;
    // Gives the table its empty new-record row at the end. The row counts in the tests include it
    // and the heading.
    table.NeuerDatensatz = true;
  }

  Blattdefinition* addSheet(ObjectId id, std::uint32_t number) {
    auto* added = new Blattdefinition;
    added->objectId = id;
    added->installationId = kInstallation;
    added->number = number;
    // The sheets are linked both ways by hand. The new sheet points back at the old last one, and
    // the head is set just for the first sheet; lastSheet and sheetCount must follow, or later
    // additions would hang on the wrong sheet.
    added->previous = installation->lastSheet;
    if (installation->lastSheet != nullptr) {
      installation->lastSheet->next = added;
    } else {
      installation->sheets = added;
    }
    installation->lastSheet = added;
    ++installation->sheetCount;
    return added;
  }

  // ownerSheet non-null: an owner link (object ID to be set) on that sheet.
  SymbolListendefinition* addSymbol(Blattdefinition& on, ObjectId id, const Blattdefinition* ownerSheet) {
    auto* placed = appendToList(on.placedSymbols, new SymbolListendefinition);
    placed->objectId = id;
    if (ownerSheet != nullptr) {
      placed->owner = std::make_unique<ObjectRef>();
      placed->owner->sheetId = ownerSheet->objectId;
      placed->owner->installationId = kInstallation;
    }
    return placed;
  }

  SymbolListendefinition* symbol(ObjectId id) {
    // Looks on both sheets, since the tests place contacts on one and the device on the other.
    // Null means that neither has the ID.
    for (Blattdefinition* s : {sheet, otherSheet}) {
      if (auto* found = EditorState::FindPlacedSymbol(s->placedSymbols, -1, id)) return found;
    }
    return nullptr;
  }

  // A contact mirror of the device with rows of the kinds, each with texts "a<n>", "b<n>".
  Blattobjekt* addMirror(const std::vector<std::uint8_t>& kinds) {
    auto* mirror = appendToList(sheet->sheetObjects, new Blattobjekt);
    mirror->objectId = 0x400;
    mirror->type = SheetObjectType::ContactMirror;
    mirror->mirror.symbolId = kDevice;
    // A height that no expected result uses, so a different value after the write-back shows that
    // it was calculated anew.
    mirror->mirror.height = 99;
    int n = 0;
    for (std::uint8_t kind : kinds) {
      Spiegelkontaktdefinition* row = AddSpiegelkontakt(&mirror->contactRows, kind);
      // All rows refer to the same contact of the device, which raises no owner question; tests
      // that need another reference overwrite it.
      row->contact = ObjectRef{kOwnContact, kOtherSheet, kInstallation};
      ++n;
      // Texts 1 and 2 of a row appear in table columns 2 and 3.
      AddAltText(&row->texts, 1, ("a" + std::to_string(n)).c_str(), 0);
      AddAltText(&row->texts, 2, ("b" + std::to_string(n)).c_str(), 0);
    }
    return mirror;
  }

  void fill(Blattobjekt* mirror) { FillKontaktspiegel(state, table, editor, mirror, kDevice, kSheet, kInstallation); }

  std::vector<Spiegelkontaktdefinition*> rowsOf(const Blattobjekt* mirror) {
    std::vector<Spiegelkontaktdefinition*> rows;
    for (Spiegelkontaktdefinition* row = mirror->contactRows; row != nullptr; row = row->next) rows.push_back(row);
    return rows;
  }

  // Undo gives the sheet as it was, Redo as the write-back left it.
  void expectUndoAndRedo(const std::string& before) {
    // Must run straight after the write-back, as the current bytes serve as the expected result of
    // Redo. It ends with the change redone, so a caller that wants the old sheet has to undo once
    // more. Only the current sheet is compared.
    const std::string after = sheetBytes(*sheet);
    editor.undoHistory->Undo();
    EXPECT_EQ(sheetBytes(*sheet), before);
    editor.undoHistory->Redo();
    EXPECT_EQ(sheetBytes(*sheet), after);
  }

  test::ScriptedUiServices ui;
  // Declared before the editor, which keeps a pointer to it, so the tree is destroyed after the
  // editor.
  ElementTree tree;
  EditorState editor;
  FixedTextMetrics metrics{96, 50};
  TableModel table{metrics};
  SpiegelState state;
  // These four point into the lists of the project that the editor owns; the fixture does not free
  // them.
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Blattdefinition* otherSheet = nullptr;
  SymbolListendefinition* device = nullptr;
  ObjectRef target{kDevice, kSheet, kInstallation};
};

TEST_F(ContactMirrorTest, WriteBackGivesKindsAndHeightsInOneUndoStep) {
  // Schliesser is stored as 0, Oeffner as 1 and Wechsler as 2. An empty table still yields a
  // mirror, with the same height of 30 as a single Wechsler.
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::uint8_t> expected;
    std::int32_t height;
  };
  const Case cases[] = {
      {{kSchliesser, kWechsler, kOeffner}, {0, 2, 1}, 115},
      {{kWechsler}, {2}, 30},
      {{}, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds.size());
    // Without a mirror the table is filled for a new one, so nothing typed in the previous case is
    // left over.
    fill(nullptr);
    // Row 0 is the heading, so the first kind goes into row 1; column 1 holds the kind.
    for (std::size_t i = 0; i < c.kinds.size(); ++i) table.SetCell(static_cast<unsigned>(i + 1), 1, c.kinds[i]);
    const std::string before = sheetBytes(*sheet);
    // A null mirror asks for a new one to be created on the sheet of the target.
    Blattobjekt* mirror = ApplyKontaktspiegel(editor, state, table, nullptr, &target);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->type, SheetObjectType::ContactMirror);
    EXPECT_EQ(mirror->mirror.symbolId, kDevice);
    EXPECT_EQ(mirror->mirror.height, c.height);
    std::vector<std::uint8_t> kinds;
    for (const Spiegelkontaktdefinition* row : rowsOf(mirror)) kinds.push_back(row->kind);
    EXPECT_EQ(kinds, c.expected);
    expectUndoAndRedo(before);
    // The helper left the change redone. This takes it back, which proves that creating the mirror
    // was one step and leaves the sheet empty for the next case.
    editor.undoHistory->Undo();
    EXPECT_EQ(sheet->sheetObjects, nullptr);
  }
}

TEST_F(ContactMirrorTest, WriteBackStopsAtTheFirstEmptyKindAndUndoBringsRowsAndTextsBack) {
  Blattobjekt* mirror = addMirror({0, 0, 1, 2, 0});
  fill(mirror);
  ASSERT_EQ(table.GetRowCount(true, -1), 7);  // heading, five rows, new-record row
  EXPECT_EQ(table.GetCell(0, 5), "5");
  EXPECT_EQ(table.GetCell(1, 3), kOeffner);
  EXPECT_EQ(table.GetCell(2, 2), "a2");
  // Row 3 loses its kind, so the write-back ends there: rows 4 and 5 are dropped although they
  // still have one. Of five rows two remain, the first now a Wechsler and the second with a new
  // second text.
  table.SetCell(3, 1, "");
  table.SetCell(1, 1, kWechsler);
  table.SetCell(2, 3, "neu");
  const std::string before = sheetBytes(*sheet);
  // An existing mirror is changed in place, so the same pointer comes back and references to it
  // stay valid.
  ASSERT_EQ(ApplyKontaktspiegel(editor, state, table, mirror, &target), mirror);
  const auto rows = rowsOf(mirror);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->kind, 2);
  EXPECT_EQ(rows[1]->kind, 0);
  // The reference is not typed into the table; it comes back from the state entry of the row.
  EXPECT_EQ(rows[1]->contact.objectId, kOwnContact);
  EXPECT_STREQ(EditorState::FindAltText(rows[1]->texts, 2, 0), "neu");
  EXPECT_EQ(mirror->mirror.height, 60);
  expectUndoAndRedo(before);
}

TEST_F(ContactMirrorTest, PickedDefinitionsPresetTheKind) {
  struct Case {
    ObjectId definition;
    std::string name;
  };
  // Two different definitions lead to Schliesser. A definition that is not known, such as 0x1234,
  // leaves the kind empty for the user to fill in.
  const Case cases[] = {{0x3F9B1519C4B50000ULL, kWechsler},
                        {0x3E1E187896140000ULL, kOeffner},
                        {0x3E1E1710AC180000ULL, kSchliesser},
                        {0x3F9ADA70A18300C0ULL, kSchliesser},
                        {0x1234, ""}};
  for (const Case& c : cases) {
    fill(nullptr);
    // The row is selected in the table and in the state before the reference is set, so both agree
    // on the current row.
    table.SetRow(1);
    SpiegelSelectRow(state, 1);
    SpiegelSetReference(state, table, editor, 1, 0, c.definition, kOwnContact, kOtherSheet, kInstallation);
    EXPECT_EQ(table.GetCell(1, 1), c.name);
    // The contact already belongs to the device of the mirror, so there is nothing to ask.
    EXPECT_TRUE(ui.messages().empty());
  }
}

TEST_F(ContactMirrorTest, ContactSymbolWithPagesPresetsOneRowPerPageFromTheNewRecordRow) {
  constexpr ObjectId kMultiple = 0x3F9ADA70A18300C0ULL;
  fill(nullptr);
  table.SetRow(1);
  SpiegelSelectRow(state, 1);
  // Row 1 is the new-record row here. The page value 2 gives three rows, 1 to 3, which with the
  // heading and a new empty row makes five.
  SpiegelSetReference(state, table, editor, 1, 2, kMultiple, kOwnContact, kOtherSheet, kInstallation);
  ASSERT_EQ(table.GetRowCount(true, -1), 5);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(table.GetCell(1, row), kSchliesser) << row;
    ASSERT_NE(state.FindEntry(row), nullptr);
    // The added rows share the reference of the first: they stand for pages of one symbol, not for
    // symbols of their own.
    EXPECT_EQ(state.FindEntry(row)->reference.objectId, kOwnContact);
    EXPECT_EQ(state.FindEntry(row)->reference.sheetId, kOtherSheet);
  }
  EXPECT_EQ(table.GetCell(1, 4), "");

  // In the middle of the table only the picked row gets the kind.
  table.SetCell(2, 1, "");
  table.SetCell(3, 1, "");
  table.SetRow(2);
  SpiegelSelectRow(state, 2);
  SpiegelSetReference(state, table, editor, 2, 2, kMultiple, kOwnContact2, kOtherSheet, kInstallation);
  EXPECT_EQ(table.GetCell(1, 2), kSchliesser);
  EXPECT_EQ(table.GetCell(1, 3), "");
  EXPECT_EQ(table.GetRowCount(true, -1), 5);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ContactMirrorTest, ForeignOwnerAsksOnceAndOkTakesTheSymbolOverOnWriteBack) {
  fill(nullptr);
  // Three rows with a kind, so that the write-back at the end does not stop before it reaches the
  // rows with the references.
  for (int row = 1; row <= 3; ++row) {
    table.SetRow(row);
    SpiegelSelectRow(state, row);
    table.SetCell(static_cast<unsigned>(row), 1, kSchliesser);
  }
  // Another owner: the warning; Cancel keeps the row as it was.
  ui.scriptAnswer(IDCANCEL);
  SpiegelSetReference(state, table, editor, 1, 0, 0x1234, kOtherContact, kOtherSheet, kInstallation);
  ASSERT_EQ(ui.messages().size(), 1u);
  // The message box takes UTF-8: the question once reached it in Windows-1252 and read "Eigent\xFCmer" as a
  // broken character; it reads "Eigentümer".
  EXPECT_EQ(ui.messages()[0].text,
            "Das Referenz-Symbol hat nicht den gleichen Eigent\xC3\xBCmer wie der Kontaktspiegel!\n"
            "Der Eigent\xC3\xBCmer wird neu gesetzt!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung!");
  EXPECT_EQ(ui.messages()[0].flags, MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(table.GetCell(kSpiegelColOwnerFlag, 1), "");
  EXPECT_EQ(table.GetCell(kSpiegelColReference, 1), "");
  // Cancel leaves the cells empty, but the entry already holds the picked symbol. Without the flag
  // in the row the write-back does not touch the owner of that symbol.
  EXPECT_EQ(state.FindEntry(1)->reference.objectId, kOtherContact);

  // No owner yet: the plain question; OK marks the row for the owner change.
  ui.scriptAnswer(IDOK);
  SpiegelSetReference(state, table, editor, 2, 0, 0x1234, kFreeContact, kOtherSheet, kInstallation);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[1].text,
            "Das Referenz-Symbol hat noch keinen Eigent\xC3\xBCmer!\n"
            "Der Eigent\xC3\xBCmer des Kontaktspiegels wird \xC3\xBC"
            "bernommen!");
  EXPECT_EQ(ui.messages()[1].flags, MB_OKCANCEL);
  // The flag is what the write-back goes by later; until then the owner of the symbol itself is
  // unchanged.
  EXPECT_EQ(table.GetCell(kSpiegelColOwnerFlag, 2), "1");
  EXPECT_EQ(table.GetZeile(2, nullptr)->Color, kSpiegelOwnerChange);

  // The same symbol in the next row: blue without a question.
  SpiegelSetReference(state, table, editor, 3, 0, 0x1234, kFreeContact, kOtherSheet, kInstallation);
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(table.GetZeile(3, nullptr)->Color, kSpiegelOwnerChange);
  EXPECT_EQ(table.GetCell(kSpiegelColOwnerFlag, 3), "");

  // The owner change happens on the other sheet, where the contact is placed, so the snapshot is
  // taken there.
  const std::string before = sheetBytes(*otherSheet);
  Blattobjekt* mirror = ApplyKontaktspiegel(editor, state, table, nullptr, &target);
  ASSERT_NE(mirror, nullptr);
  const SymbolListendefinition* taken = symbol(kFreeContact);
  ASSERT_NE(taken->owner, nullptr);
  EXPECT_EQ(taken->owner->objectId, kDevice);
  EXPECT_EQ(taken->owner->sheetId, kSheet);
  EXPECT_EQ(taken->owner->installationId, kInstallation);
  EXPECT_EQ(symbol(kOtherContact)->owner->objectId, kOtherDevice);
  // A single Undo takes back both the new mirror and the owner change, although they lie on
  // different sheets.
  editor.undoHistory->Undo();
  EXPECT_EQ(sheetBytes(*otherSheet), before);
  EXPECT_EQ(sheet->sheetObjects, nullptr);
}

TEST_F(ContactMirrorTest, RowColoursFollowTheReference) {
  Blattobjekt* mirror = addMirror({0, 0, 0});
  // Row 2 names an ID that no sheet has and shows question marks; row 3 has an empty reference and
  // shows nothing. Just the first keeps a contact that can be found.
  rowsOf(mirror)[1]->contact.objectId = 0x999;  // deleted symbol
  rowsOf(mirror)[2]->contact = ObjectRef{};
  fill(mirror);
  EXPECT_EQ(table.GetZeile(1, nullptr)->Color, kSpiegelFound);
  EXPECT_EQ(table.GetZeile(2, nullptr)->Color, kSpiegelMissing);
  EXPECT_EQ(table.GetCell(kSpiegelColReference, 2), "?\r\n?");
  EXPECT_EQ(table.GetZeile(3, nullptr)->Color, kSpiegelNone);
  EXPECT_EQ(table.GetCell(kSpiegelColReference, 3), "");
}

TEST_F(ContactMirrorTest, DeletingARowRenumbersAndMovesItsEntryToTheEnd) {
  Blattobjekt* mirror = addMirror({0, 1, 2, 0});
  fill(mirror);
  // Four rows put the new-record row at 5. It has no record behind it, so it cannot be deleted and
  // the state stays as it is.
  table.SetRow(5);  // the new-record row
  EXPECT_FALSE(SpiegelDeleteRow(state, table));
  table.SetRow(2);
  ASSERT_TRUE(SpiegelDeleteRow(state, table));
  std::vector<int> numbers;
  std::vector<ObjectId> ids;
  for (const SpiegelEintrag& entry : state.entries) {
    numbers.push_back(entry.number);
    ids.push_back(entry.reference.objectId);
  }
  // The four entries keep the numbers 1 to 4. The entry of the deleted row goes to the end with
  // its reference cleared, so entry 2 now belongs to the former row 3.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ids, (std::vector<ObjectId>{kOwnContact, kOwnContact, kOwnContact, 0}));
  EXPECT_EQ(table.GetRowCount(true, -1), 5);
  // The former row 3, kind 2, has moved up into row 2.
  EXPECT_EQ(table.GetCell(1, 2), kWechsler);
  // Written back, the rows follow the table.
  ApplyKontaktspiegel(editor, state, table, mirror, &target);
  ASSERT_EQ(rowsOf(mirror).size(), 3u);
  EXPECT_EQ(rowsOf(mirror)[1]->kind, 2);
}

TEST_F(ContactMirrorTest, OnlyRecordsOfTheProjectCountAsAlive) {
  Blattobjekt* mirror = addMirror({0});
  // A record that is in no list of the project. The check is made by address, so that a mirror or
  // list deleted in the meantime is not written to.
  const Blattobjekt loose;
  EXPECT_TRUE(SpiegelMirrorAlive(editor, mirror));
  EXPECT_FALSE(SpiegelMirrorAlive(editor, &loose));
  EXPECT_FALSE(SpiegelMirrorAlive(editor, nullptr));
  const SymbolListendefinition looseSymbol;
  // The address of the list head is what identifies a list, even when the list is empty, as it is
  // for the device.
  EXPECT_TRUE(SpiegelListAlive(editor, &device->idLinks));
  EXPECT_FALSE(SpiegelListAlive(editor, &looseSymbol.idLinks));
  EXPECT_FALSE(SpiegelListAlive(editor, &loose.idLinks));
}

class ComponentListTest : public ContactMirrorTest {
 protected:
  ComponentListTest() {
    // The project gets the components 0x501 to 0x505.
    for (ObjectId id = 1; id <= 5; ++id) addComponent(editor.project->components, 0x500 + id, "K");
    // The editor receives the address of the head pointer, which is still null at this point; the
    // next line adds the first component and the editor sees it through the same pointer.
    editor.libraryComponents = &library;
    addComponent(library, 0x600, "Lib");
    // The mirror and the component list share the state, so the mode is set before the first fill.
    SpiegelSetMode(state, kSpiegelComponents);
  }
  // The library list hangs on a plain pointer of the fixture and not on the project, so it is
  // freed here.
  ~ComponentListTest() override { freeList(library); }

  static Bauteildefinition* addComponent(Bauteildefinition*& head, ObjectId id, const char* name) {
    auto* component = appendToList(head, new Bauteildefinition);
    component->objectId = id;
    // The name is the prefix with the ID in hex: "K" and 0x502 give "K502". The size limit keeps
    // it inside the fixed field.
    std::snprintf(component->name, sizeof component->name, "%s%llx", name, static_cast<unsigned long long>(id));
    std::strcpy(component->type, "Typ");
    return component;
  }
  std::vector<ObjectId> idsOf(const IdListendefinition* node) {
    std::vector<ObjectId> ids;
    for (; node != nullptr; node = node->next) ids.push_back(node->id);
    return ids;
  }

  Bauteildefinition* library = nullptr;
};

TEST_F(ComponentListTest, ASecondShorterListLeavesOnlyItsEntries) {
  SymbolListendefinition* five = addSymbol(*sheet, 0x700, nullptr);
  SymbolListendefinition* two = addSymbol(*sheet, 0x701, nullptr);
  for (ObjectId id = 1; id <= 5; ++id) AddIdListEntry(&five->idLinks, 0x500 + id);
  AddIdListEntry(&two->idLinks, 0x502);
  AddIdListEntry(&two->idLinks, 0x999);  // not in the project
  // The list of five is filled first and then replaced by the one of two. Entries left over from
  // the first would be written into the second list by the write-back.
  FillBauteilliste(state, table, editor, &five->idLinks);
  FillBauteilliste(state, table, editor, &two->idLinks);
  EXPECT_EQ(state.entries.size(), 2u);
  EXPECT_EQ(table.GetCell(0, 1), "1");
  EXPECT_EQ(table.GetCell(1, 1), "K502");
  EXPECT_EQ(table.GetRowCount(true, -1), 4);
  // An ID without a component in the project keeps its row, marked "Unbekannt" and without a name,
  // so that the entry is not lost.
  EXPECT_EQ(table.GetCell(0, 2), "Unbekannt");
  EXPECT_EQ(table.GetCell(1, 2), "");
  const std::string before = sheetBytes(*sheet);
  // Written back without a change, the list keeps the unknown ID as well and the sheet does not
  // differ by a byte.
  ApplyBauteilliste(editor, state, &two->idLinks);
  EXPECT_EQ(idsOf(two->idLinks), (std::vector<ObjectId>{0x502, 0x999}));
  EXPECT_EQ(sheetBytes(*sheet), before);

  // A deleted row's entry ends the list: the write-back cuts the rest off.
  table.SetRow(1);
  ASSERT_TRUE(SpiegelDeleteRow(state, table));
  ApplyBauteilliste(editor, state, &two->idLinks);
  EXPECT_EQ(idsOf(two->idLinks), (std::vector<ObjectId>{0x999}));
  // The earlier snapshot still applies, since the first write-back altered nothing.
  expectUndoAndRedo(before);
}

TEST_F(ComponentListTest, ADroppedLibraryComponentEntersTheProjectOnlyOnWriteBack) {
  SymbolListendefinition* placed = addSymbol(*sheet, 0x700, nullptr);
  AddIdListEntry(&placed->idLinks, 0x501);
  FillBauteilliste(state, table, editor, &placed->idLinks);

  ElementTree libraryTree;
  TreeElement* leaf = libraryTree.Add(nullptr, "Lib600", library, 0x600, true);
  Bauteildefinition* dragged = SpiegelDraggedComponent(editor, SpiegelDragSource::ComponentTree, leaf);
  ASSERT_EQ(dragged, library);
  // The library component is refused as a project component, because the project has no component
  // 0x600.
  EXPECT_EQ(SpiegelDraggedComponent(editor, SpiegelDragSource::ProjectTree, leaf), nullptr);
  // A project node carries no record here; the component is found by the node's ID, 0x503.
  TreeElement* projectNode = tree.Add(editor.rootBranch(ProjectBranch::Bauteile), "K503", nullptr, 0x503, true);
  EXPECT_EQ(SpiegelDraggedComponent(editor, SpiegelDragSource::ProjectTree, projectNode),
            editor.FindBauteil(editor.project->components, -1, 0x503));

  // The drop fills the new-record row, row 2, and adds an empty one below. The project has no copy
  // yet, so a dialog that is cancelled leaves nothing behind.
  SpiegelDropComponent(state, table, *dragged);
  EXPECT_EQ(table.GetCell(0, 2), "2");
  EXPECT_EQ(table.GetCell(1, 2), "Lib600");
  EXPECT_EQ(table.GetRowCount(true, -1), 4);
  EXPECT_EQ(editor.FindBauteil(editor.project->components, -1, 0x600), nullptr);
  std::uint8_t flag = 0;
  EXPECT_EQ(state.GetEntry(2, &flag), 0x600u);
  // The flag marks an entry that comes from the library and still has to be copied into the
  // project.
  EXPECT_EQ(flag, 1);

  ApplyBauteilliste(editor, state, &placed->idLinks);
  EXPECT_EQ(idsOf(placed->idLinks), (std::vector<ObjectId>{0x501, 0x600}));
  const Bauteildefinition* copy = editor.FindBauteil(editor.project->components, -1, 0x600);
  ASSERT_NE(copy, nullptr);
  // The project gets a record of its own. Sharing the library record would leave two lists holding
  // the same object, and the library list is freed separately.
  EXPECT_NE(copy, library);
  EXPECT_NE(tree.GetZweig(0x600, editor.rootBranch(ProjectBranch::Bauteile)->firstChild), nullptr);
}

TEST_F(ComponentListTest, LoeschenEmptiesTheSelectedTerminalPointsListInOneStep) {
  auto* point = appendToList(sheet->sheetObjects, new Blattobjekt);
  point->objectId = 0x800;
  point->type = SheetObjectType::TerminalPoint;
  // The record is marked here and the selection counter is raised below; both are set by hand
  // because no click selects the point.
  point->selected = 1;
  auto* other = appendToList(sheet->sheetObjects, new Blattobjekt);
  other->objectId = 0x801;
  other->type = SheetObjectType::TerminalPoint;
  for (ObjectId id = 1; id <= 3; ++id) {
    AddIdListEntry(&point->idLinks, 0x500 + id);
    AddIdListEntry(&other->idLinks, 0x500 + id);
  }
  editor.selection.sheetObjects = 1;
  const std::string before = sheetBytes(*sheet);
  Loeschen1Click(editor);
  EXPECT_EQ(point->idLinks, nullptr);
  // The second terminal point has the same type and the same entries but is not selected, so it
  // keeps all three.
  EXPECT_EQ(idsOf(other->idLinks).size(), 3u);
  expectUndoAndRedo(before);
}

}  // namespace
}  // namespace kd
