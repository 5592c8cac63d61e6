/*
 * Checks TUndo's setters field type by field type: which value counts as a change, what is stored,
 * what undo and redo bring back and who frees text buffers. One table drives its setters through
 * the same sequence of change, repeat, undo and redo; the tests after it cover edge cases of
 * single setters and the switches. The setters in the table return 1 when they assigned a new
 * value and 0 when nothing changed, and an equal value must neither make an entry nor call an
 * action. Each table row starts from a new SetterBench, so entries and reported kinds cannot carry
 * over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"
#include "platform/core/string_list.h"

namespace kd {
namespace {

// The records a setter test writes into, and a history on one sheet whose
// field callback reports the change kind of every undone entry.
struct SetterBench {
  SetterBench() {
    undo.setFieldCallback([this](std::uint8_t kind, void*, UndoNotify) { notifiedKinds.push_back(kind); });
    undo.setSaveAction([this](bool enabled) { saveEnabled = enabled; });
    undo.setUndoAction([this](bool enabled) { undoEnabled = enabled; });
    undo.setRedoAction([this](bool enabled) { redoEnabled = enabled; });
    undo.SelectHistory(&sheet, false);
    // SelectHistory itself calls actions. Emptying the optionals here means that a value found in
    // them later was put there by the calls under test.
    saveEnabled.reset();
    undoEnabled.reset();
  }

  Blattdefinition sheet;
  SymbolListendefinition symbol;
  Blattobjekt sheetObject;
  Verbindungsdefinition connection;
  Pfadbeschreibungsdefinition description;
  Spiegelkontaktdefinition row;
  StringList lines{"alt"};
  Verbindungsdefinition* pointerField = nullptr;
  std::vector<std::uint8_t> notifiedKinds;
  std::optional<bool> saveEnabled, undoEnabled, redoEnabled;
  TUndo undo;  // last: destroyed first, while the fields still exist
};

std::string idText(std::uint64_t id) {
  return std::to_string(id);
}

struct SetterCase {
  const char* name;
  std::uint8_t kind;
  std::function<std::uint8_t(SetterBench&)> change;  // notify code 2, a new value
  std::function<std::string(SetterBench&)> read;
};

const std::vector<SetterCase>& setterCases() {
  constexpr auto kNotify = UndoNotify::PlacedSymbolBox;
  static const std::vector<SetterCase> cases = {
      {"SetInt", 13, [](SetterBench& b) { return b.undo.SetInt(&b.symbol.x, 120, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.x); }},
      {"SetUInt", 13, [](SetterBench& b) { return b.undo.SetUInt(&b.symbol.options, 0x80000001u, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.options); }},
      {"SetShort", 32, [](SetterBench& b) { return b.undo.SetShort(&b.sheetObject.field16, -3, kNotify); },
       [](SetterBench& b) { return std::to_string(b.sheetObject.field16); }},
      {"SetIntText", 13, [](SetterBench& b) { return b.undo.SetIntText(&b.symbol.counter, "42", kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.counter); }},
      {"SetKeyText", 16, [](SetterBench& b) { return b.undo.SetKeyText(&b.symbol.rackPosition, " 7", kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.rackPosition); }},
      {"SetFloat", 17, [](SetterBench& b) { return b.undo.SetFloat(&b.symbol.scale, kNotify, 2.5f); },
       [](SetterBench& b) { return std::to_string(b.symbol.scale); }},
      {"SetPointer colour", 27, [](SetterBench& b) { return b.undo.SetPointer(&b.symbol.altText, 0x00FF00, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.altText); }},
      {"SetPointer pointer", 27,
       [](SetterBench& b) { return b.undo.SetPointer(&b.pointerField, &b.connection, kNotify); },
       [](SetterBench& b) { return std::to_string(reinterpret_cast<std::uintptr_t>(b.pointerField)); }},
      {"SetIdPair", 14,
       [](SetterBench& b) { return b.undo.SetIdPair(&b.symbol.symbolId, kNotify, 0x1122334455667788ull); },
       [](SetterBench& b) { return idText(b.symbol.symbolId); }},
      {"SetIdPair signed", 14,
       [](SetterBench& b) { return b.undo.SetIdPair(&b.symbol.legacyComponentId, kNotify, -2); },
       [](SetterBench& b) { return std::to_string(b.symbol.legacyComponentId); }},
      {"SetPoint", 20, [](SetterBench& b) { return b.undo.SetPoint(&b.symbol.x, 0, 35, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.x) + "," + std::to_string(b.symbol.y); }},
      {"SetByte15", 15, [](SetterBench& b) { return b.undo.SetByte15(&b.symbol.transform, 1, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.transform); }},
      {"SetByte21", 21, [](SetterBench& b) { return b.undo.SetByte21(&b.symbol.crossReferences, 1, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.crossReferences); }},
      {"SetByte42", 42, [](SetterBench& b) { return b.undo.SetByte42(&b.row.kind, 2, kNotify); },
       [](SetterBench& b) { return std::to_string(b.row.kind); }},
      {"SetByte22", 22, [](SetterBench& b) { return b.undo.SetByte22(&b.symbol.titleAlignment, -2, kNotify); },
       [](SetterBench& b) { return std::to_string(b.symbol.titleAlignment); }},
      {"SetRouteState", 23, [](SetterBench& b) { return b.undo.SetRouteState(&b.connection.routeState, 6, kNotify); },
       [](SetterBench& b) { return std::to_string(b.connection.routeState); }},
      {"SetFixedText", 26, [](SetterBench& b) { return b.undo.SetFixedText(b.symbol.name, "-K1", kNotify); },
       [](SetterBench& b) { return std::string(fixedText(b.symbol.name)); }},
      {"SetText", 43, [](SetterBench& b) { return b.undo.SetText(&b.symbol.title, "Motor", kNotify); },
       [](SetterBench& b) { return b.symbol.title.text ? std::string(b.symbol.title.c_str()) : "(null)"; }},
      {"RecordCString", 18, [](SetterBench& b) { return b.undo.RecordCString(&b.description.text, "Pumpe", kNotify); },
       [](SetterBench& b) { return b.description.text ? std::string(b.description.text.get()) : "(null)"; }},
      {"SetControlText", 19, [](SetterBench& b) { return b.undo.SetControlText(&b.lines, "neu\r\nzwei\r\n", kNotify); },
       [](SetterBench& b) { return b.lines.text(); }},
      {"SetLinkBlock", 44,
       [](SetterBench& b) {
         // A new source with equal contents is built on each call and ends with it. So the second
         // call returns 0 only if the contents are compared, and redo works only from values kept
         // by the entry.
         const ObjectRef source{7, 8, 9};
         return b.undo.SetLinkBlock(&b.row.contact, &source, kNotify);
       },
       [](SetterBench& b) {
         return idText(b.row.contact.objectId) + "/" + idText(b.row.contact.sheetId) + "/" +
                idText(b.row.contact.installationId);
       }},
  };
  return cases;
}

TEST(UndoSetters, EachKindRecordsOnceOnAChangeAndUndoesAndRedoesIt) {
  for (const SetterCase& row : setterCases()) {
    SCOPED_TRACE(row.name);
    SetterBench bench;
    const std::string before = row.read(bench);

    EXPECT_EQ(row.change(bench), 1);
    const std::string after = row.read(bench);
    EXPECT_NE(after, before);
    EXPECT_EQ(bench.undo.currentEntryCount(), 1u);
    EXPECT_EQ(bench.undo.currentStep(), 1u);
    EXPECT_EQ(bench.undoEnabled, true);

    // The same value again is no change and records nothing.
    EXPECT_EQ(row.change(bench), 0);
    EXPECT_EQ(bench.undo.currentEntryCount(), 1u);
    EXPECT_EQ(bench.undo.currentStep(), 1u);

    bench.undo.Undo();
    EXPECT_EQ(row.read(bench), before);
    // Exactly one report at this point also shows that the change itself did not call the field
    // callback; it is Undo and Redo that do.
    ASSERT_EQ(bench.notifiedKinds.size(), 1u);
    EXPECT_EQ(bench.notifiedKinds[0], row.kind);

    bench.undo.Redo();
    EXPECT_EQ(row.read(bench), after);
    EXPECT_EQ(bench.notifiedKinds.size(), 2u);
  }
}

TEST(UndoSetters, EqualValueReturnsZeroAndLeavesTheUndoActionAlone) {
  SetterBench bench;
  bench.symbol.x = 5;
  EXPECT_EQ(bench.undo.SetInt(&bench.symbol.x, 5), 0);
  EXPECT_EQ(bench.undo.SetInt(nullptr, 5), 0);
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, ""), 0);  // null field and "" are equal
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, nullptr), 0);
  // A null text leaves the field at 5. An empty text is something else: SetIntText parses it to 0
  // and stores that.
  EXPECT_EQ(bench.undo.SetIntText(&bench.symbol.x, nullptr), 0);
  EXPECT_EQ(bench.undo.SetControlText(&bench.lines, nullptr), 0);
  // The list holds the single line alt and gives its text with CR LF after each line, so this is
  // the same content and no change.
  EXPECT_EQ(bench.undo.SetControlText(&bench.lines, "alt\r\n"), 0);
  EXPECT_EQ(bench.undo.SetLinkBlock(&bench.row.contact, nullptr), 0);
  EXPECT_EQ(bench.undo.currentEntryCount(), 0u);
  EXPECT_FALSE(bench.undoEnabled.has_value());
  EXPECT_FALSE(bench.saveEnabled.has_value());
}

TEST(UndoSetters, IntTextParsesLeadingBlanksAndSignAndGivesZeroForAnythingElse) {
  struct Row {
    const char* text;
    std::int32_t value;
  };
  // The whole text has to fit: a letter or a blank after the digits gives 0, not the 12 read so
  // far. Leading blanks and a minus sign are accepted, a plus sign is not.
  const Row rows[] = {{"12a", 0}, {"  -7", -7}, {"", 0}, {"-", 0}, {"12 ", 0}, {"+5", 0}, {"00042", 42}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseInteger(row.text), row.value);
    SetterBench bench;
    // No row yields 99, so each call is a change and returns 1, also where the text parses to 0.
    bench.symbol.counter = 99;
    EXPECT_EQ(bench.undo.SetIntText(&bench.symbol.counter, row.text), 1);
    EXPECT_EQ(bench.symbol.counter, row.value);
  }
  EXPECT_EQ(ParseInteger(nullptr), 0);
}

TEST(UndoSetters, FixedTextKeepsTheFieldTerminatedAndIgnoresTheCutOffTail) {
  SetterBench bench;
  char field[8];
  std::memcpy(field, "ab\0XYZW", 8);  // bytes after the NUL must come back on undo
  // Eight bytes hold seven characters and the NUL, so the text is cut after G. The comparison uses
  // the cut text: storing the same ten characters again, or just ABCDEFG, is no change.
  EXPECT_EQ(bench.undo.SetFixedText(field, "ABCDEFGHIJ"), 1);
  EXPECT_EQ(std::memcmp(field, "ABCDEFG\0", 8), 0);
  EXPECT_EQ(bench.undo.SetFixedText(field, "ABCDEFGHIJ"), 0);
  EXPECT_EQ(bench.undo.SetFixedText(field, "ABCDEFG"), 0);
  EXPECT_EQ(bench.undo.SetFixedText(field, "ABCDEF"), 1);
  EXPECT_EQ(std::memcmp(field, "ABCDEF\0\0", 8), 0);
  EXPECT_EQ(bench.undo.currentEntryCount(), 2u);

  bench.undo.Undo();
  bench.undo.Undo();
  EXPECT_EQ(std::memcmp(field, "ab\0XYZW", 8), 0);
  EXPECT_EQ(bench.undo.SetFixedText(field, "x", 0), 0);  // a field of size 0 never changes
}

TEST(UndoSetters, InvalidateRouteTurnsHandRoutesIntoMovedAndAutoRoutesIntoAnew) {
  struct Row {
    std::uint8_t state;
    std::uint8_t after;
    bool changed;
  };
  // Only states 1 and 2 change: 1 becomes 0 and 2 becomes 5. The others stay as they are, return 0
  // and make no entry.
  const Row rows[] = {{0, 0, false}, {1, 0, true},  {2, 5, true}, {3, 3, false},
                      {4, 4, false}, {5, 5, false}, {6, 6, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.state));
    SetterBench bench;
    bench.connection.routeState = row.state;
    EXPECT_EQ(bench.undo.InvalidateRoute(&bench.connection.routeState), row.changed ? 1 : 0);
    EXPECT_EQ(bench.connection.routeState, row.after);
    EXPECT_EQ(bench.undo.currentEntryCount(), row.changed ? 1u : 0u);
    // Undoing an invalidation leaves the connection to be routed again.
    bench.undo.Undo();
    // For state 1 this expects 0 and for state 2 it expects 5, the values after the change. Unlike
    // the setters in the table, undo does not bring back the old state here.
    EXPECT_EQ(bench.connection.routeState, row.after);
  }
}

TEST(UndoSetters, SignedByteComparesWidenedAndStoresTheLowByte) {
  SetterBench bench;
  bench.symbol.titleAlignment = -1;
  EXPECT_EQ(bench.undo.SetByte22(&bench.symbol.titleAlignment, -1), 0);
  // The argument is wider than the field and is compared with the field's value widened, so 255
  // differs from -1. Stored, 255 is the byte 0xFF and reads as -1 again: the call reports a change
  // although the field looks the same.
  EXPECT_EQ(bench.undo.SetByte22(&bench.symbol.titleAlignment, 255), 1);  // -1 widened is not 255
  EXPECT_EQ(bench.symbol.titleAlignment, -1);
  EXPECT_EQ(bench.undo.SetByte22(&bench.symbol.titleAlignment, 0x102), 1);
  EXPECT_EQ(bench.symbol.titleAlignment, 2);
}

// Regression: undoing a text set on an empty field must give back the empty
// (null) field, not keep the new text; and no buffer may leak or be freed
// twice whatever order undo, redo and freeing take (run under ASan).
TEST(UndoSetters, TextOnAnEmptyFieldUndoesToNullAndFreesEveryBuffer) {
  SetterBench bench;
  // Two steps follow, null to Motor and Motor to Pumpe. The length is kept beside the buffer, so
  // undo and redo must move both together or c_str and length would disagree.
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "Motor"), 1);
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "Pumpe"), 1);
  EXPECT_EQ(bench.symbol.title.length, 5);
  bench.undo.Undo();
  EXPECT_STREQ(bench.symbol.title.c_str(), "Motor");
  bench.undo.Undo();
  EXPECT_EQ(bench.symbol.title.text, nullptr);
  EXPECT_EQ(bench.symbol.title.length, 0);
  bench.undo.Redo();
  EXPECT_STREQ(bench.symbol.title.c_str(), "Motor");
  EXPECT_EQ(bench.symbol.title.length, 5);
  // A new change drops the undone "Pumpe" step with its buffer.
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "Ventil"), 1);
  EXPECT_EQ(bench.undo.currentEntryCount(), 2u);

  EXPECT_EQ(bench.undo.RecordCString(&bench.description.text, "A"), 1);
  EXPECT_EQ(bench.undo.RecordCString(&bench.description.text, ""), 1);  // empty text: the field becomes null
  EXPECT_EQ(bench.description.text, nullptr);
  // The field is null at this point because an empty text is stored as no buffer. The first undo
  // has to put back A, the second the null from before A.
  bench.undo.Undo();
  EXPECT_STREQ(bench.description.text.get(), "A");
  bench.undo.Undo();
  EXPECT_EQ(bench.description.text, nullptr);
}

// Regression: a text field replaced without recording after its change was
// recorded must not leak the replacement nor free the old text twice.
TEST(UndoSetters, TextReplacedWithoutRecordingIsTakenOverOnUndo) {
  SetterBench bench;
  SetTextField(&bench.symbol.title, "alt");
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "neu"), 1);
  SetTextField(&bench.symbol.title, "anders");  // frees "neu", the entry's new copy
  // The entry cannot take back its own new copy, as that buffer is gone. It takes over whatever
  // the field holds, here anders, and puts alt back, so Redo brings anders and not neu.
  bench.undo.Undo();
  EXPECT_STREQ(bench.symbol.title.c_str(), "alt");
  bench.undo.Redo();
  EXPECT_STREQ(bench.symbol.title.c_str(), "anders");
  EXPECT_EQ(bench.symbol.title.length, 6);

  bench.description.text = std::make_unique<char[]>(2);
  bench.description.text[0] = 'x';
  EXPECT_EQ(bench.undo.RecordCString(&bench.description.text, "y"), 1);
  // The assignment frees the buffer with y and leaves an empty string in the field. Undo must work
  // with the buffer it finds there and still return x, without relying on the pointer stored
  // earlier.
  bench.description.text = std::make_unique<char[]>(2);  // replaced without recording
  bench.undo.Undo();
  EXPECT_STREQ(bench.description.text.get(), "x");
}

// SetTextDirect with free-old 0 used to abandon the previous buffer; a
// TextField owns its buffer alone, so that was a leak (caught by ASan).
TEST(UndoSetters, TextDirectStoresACopyOrNullAndNeverLeaksThePrevious) {
  SetterBench bench;
  // Writes the field without making an entry, as the count of 0 at the end shows. An empty text is
  // stored as null with length 0, and a null field is accepted and still returns true.
  EXPECT_TRUE(bench.undo.SetTextDirect(&bench.symbol.title, "Schalter", false));
  EXPECT_STREQ(bench.symbol.title.c_str(), "Schalter");
  EXPECT_EQ(bench.symbol.title.length, static_cast<std::int32_t>(std::strlen("Schalter")));
  EXPECT_TRUE(bench.undo.SetTextDirect(&bench.symbol.title, "", false));
  EXPECT_EQ(bench.symbol.title.text, nullptr);
  EXPECT_EQ(bench.symbol.title.length, 0);
  EXPECT_TRUE(bench.undo.SetTextDirect(nullptr, "x", true));
  EXPECT_EQ(bench.undo.currentEntryCount(), 0u);
}

TEST(UndoSetters, SuspendedAssignsAndMarksModifiedButRecordsAndCountsNothing) {
  SetterBench bench;
  bench.undo.SetInt(&bench.symbol.x, 1);
  bench.undo.Undo();  // leaves a redo tail
  const std::uint32_t stamp = bench.undo.GetChangeStamp();
  bench.undo.MarkSaved();

  // Both switches return the state they now have: true here, and false for SetEnabled(false) in
  // the next test.
  EXPECT_TRUE(bench.undo.SetSuspended(true));
  EXPECT_EQ(bench.undo.SetInt(&bench.symbol.y, 4), 1);
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "frei"), 1);
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "neu"), 1);  // the old buffer is freed directly
  EXPECT_EQ(bench.undo.RecordCString(&bench.description.text, "d"), 1);
  EXPECT_EQ(bench.symbol.y, 4);
  EXPECT_STREQ(bench.symbol.title.c_str(), "neu");
  EXPECT_EQ(bench.saveEnabled, true);
  // The stamp still equals the saved one, so this true comes from the separate mark that
  // unrecorded changes leave.
  EXPECT_TRUE(bench.undo.IsModified(nullptr));
  EXPECT_EQ(bench.undo.GetChangeStamp(), stamp);
  // A recorded change would have dropped the undone step. Nothing is recorded here, so setting x
  // to 1 can still be redone.
  EXPECT_EQ(bench.undo.currentEntryCount(), 1u);  // the redo tail stays
  EXPECT_EQ(bench.undo.currentStepLimit(), 1u);
  bench.undo.SetSuspended(false);
}

TEST(UndoSetters, DisabledAssignsWithoutRecordingOrMarkingAndWinsOverSuspended) {
  SetterBench bench;
  EXPECT_FALSE(bench.undo.SetEnabled(false));
  // Suspended alone would turn the save action on and mark the project modified. With the history
  // disabled as well, the values are assigned and neither of these happens.
  bench.undo.SetSuspended(true);
  EXPECT_EQ(bench.undo.SetInt(&bench.symbol.x, 9), 1);
  EXPECT_EQ(bench.undo.SetText(&bench.symbol.title, "Bibliothek"), 1);
  EXPECT_EQ(bench.symbol.x, 9);
  EXPECT_STREQ(bench.symbol.title.c_str(), "Bibliothek");
  EXPECT_FALSE(bench.saveEnabled.has_value());
  EXPECT_FALSE(bench.undo.IsModified(nullptr));
  EXPECT_EQ(bench.undo.currentEntryCount(), 0u);
  EXPECT_EQ(bench.undo.GetChangeStamp(), 0u);
}

TEST(UndoSetters, NotCountedHistoryNeverEnablesSaveNorMovesTheStamp) {
  SetterBench bench;
  Blattdefinition libraryEditSheet;
  // True makes a history that is not counted. Steps, undo and redo work as usual, but they move
  // neither the stamp nor the save action, so the project stays unmodified while the sheet itself,
  // at step 1, counts as modified.
  bench.undo.SelectHistory(&libraryEditSheet, true);
  EXPECT_EQ(bench.undo.SetInt(&bench.symbol.x, 3), 1);
  bench.undo.Undo();
  bench.undo.Redo();
  EXPECT_EQ(bench.undo.currentStep(), 1u);
  EXPECT_FALSE(bench.saveEnabled.has_value());
  EXPECT_EQ(bench.undo.GetChangeStamp(), 0u);
  EXPECT_FALSE(bench.undo.IsModified(nullptr));
  EXPECT_TRUE(bench.undo.IsModified(&libraryEditSheet));
}

TEST(UndoSetters, WithoutASelectedDocumentChangesAreAssignedButNotRecorded) {
  TUndo undo;
  std::int32_t field = 0;
  // No SelectHistory came before, so there is no history to take an entry. The setter still
  // assigns and returns 1, because the return value tells whether the field changed, not whether
  // the change was recorded.
  EXPECT_EQ(undo.SetInt(&field, 8), 1);
  EXPECT_EQ(field, 8);
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  EXPECT_EQ(undo.GetChangeStamp(), 0u);
}

}  // namespace
}  // namespace kd
