// The placed-symbol and symbol-definition frame through the driver, with
// the scripted modal run acting on the frame's values.
#include <cstring>

#include "dialog_test_support.h"
#include "dialogs/logic/symbol_frame.h"
#include "dialogs/symbol_frame_widget.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/stored_record.h"

namespace kd::test {
namespace {

// Shared by the definition and the three placed symbols, which is how the frame finds the pages
// and texts they have in common.
constexpr ObjectId kDefinitionId = 0x500;

// Builds one definition with two page names and a small table of alternative texts, and places
// three symbols of it. Tests script the dialog through editPlaced() and then compare the symbols
// with what they were.
class SymbolFrameTest : public DialogFixture {
 protected:
  SymbolFrameTest() {
    catalogue.add(symbolFrameRegistration());
    definition->objectId = kDefinitionId;
    definition->drawing = std::make_unique<GraphDaten>();
    const char names[] = "Aus\0Ein\0";
    // The names are stored one after another, each with its own NUL. The array has nine bytes, one
    // of them the NUL that the compiler adds, so eight are copied.
    definition->drawing->pageNames.assign(names, names + sizeof names - 1);
    Alternativtextdefinition** tail = &definition->drawing->altTexts;
    // Choice 1 gives text 1 "Aus" and text 2 "Ein", choice 3 text 1 "x".
    struct Row {
      std::int32_t text;
      std::int32_t choice;
      const char* value;
    };
    // The order matters: the rows are linked as they stand here. Choice 2 has no row on purpose,
    // which leaves a gap that the list in the frame has to show.
    for (const Row row : {Row{1, 1, "Aus"}, Row{2, 1, "Ein"}, Row{1, 3, "x"}}) {
      *tail = altText(row.text, row.value, row.choice);
      tail = &(*tail)->next;
    }
    third = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    third->objectId = 0x303;
    CopyFixedText("K3", third->name);
    for (SymbolListendefinition* placed : {first, second, third}) {
      placed->symbolId = kDefinitionId;
      placed->scale = 1.0f;
    }
  }

  // The new row is handed over to whichever list it is linked into. Own texts of a placed symbol
  // are made with number 0, which sets them apart from the definition's rows.
  static Alternativtextdefinition* altText(std::int32_t number, const char* text, std::int32_t choice = 1) {
    auto* row = new Alternativtextdefinition;
    row->index = number;
    row->value = choice;
    SetTextField(&row->text, text);
    return row;
  }

  void selectAll() {
    for (SymbolListendefinition* placed : {first, second, third}) placed->selected = 1;
    editor.selection.placedSymbols = 3;
  }

  // A run that changes the frame's values and presses OK (a refused OK
  // ends the run with "Abbruch").
  using Edit = std::function<void(FrameState&)>;
  // Returns the runner instead of installing it, because the library test puts it into the dialog
  // of another host.
  TObjekt_Eigenschaften::Runner editAndOk(Edit edit) {
    return [this, edit](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(FrameSlot::Symbol1);
      frame->pullState();
      shown_ = frame->state();
      if (edit) edit(frame->state());
      frame->pushState();
      shown.Button1Click();
      refused = shown.result() != kModalOk;
      // A refused OK leaves the dialog open. Nobody would close it in a test, so the runner ends
      // it as a cancel and records the refusal in `refused`.
      if (refused) shown.done(kModalCancel);
      return shown.result();
    };
  }
  bool editPlaced(SymbolListendefinition* placed, Edit edit) {
    dialog().setRunner(editAndOk(std::move(edit)));
    // The `this->` is needed because the parameter `edit` hides the inherited function.
    return this->edit(1, placed);
  }

  // Title and value are appended to the stored record with a NUL between them, so that text moving
  // from one to the other still shows as a difference.
  static std::vector<std::uint8_t> bytes(const SymbolListendefinition& placed) {
    auto stored = encodeStored(placed);
    std::vector<std::uint8_t> all(stored.begin(), stored.end());
    all.insert(all.end(), placed.title.view().begin(), placed.title.view().end());
    all.push_back(0);
    all.insert(all.end(), placed.value.view().begin(), placed.value.view().end());
    return all;
  }

  SymbolListendefinition* third = nullptr;
  FrameState shown_;  // the values as the fill left them
  bool refused = false;
};

// 0.7f is slightly less than 0.7, and cutting it to hundredths gives 0,69. If an untouched OK
// wrote the shown text back, the scale would shrink from 0.7 to 0.69; therefore only a typed text
// is written.
TEST_F(SymbolFrameTest, ScaleShowsTruncatedHundredthsAndIsWrittenOnlyWhenTyped) {
  EXPECT_EQ(ScaleText(1.0f), "  1,00");
  EXPECT_EQ(ScaleText(0.7f), "  0,69");
  first->scale = 0.7f;
  const auto before = bytes(*first);
  const std::size_t entries = undo().currentEntryCount();
  ASSERT_TRUE(editPlaced(first, nullptr));
  EXPECT_EQ(shown_["LO_Skal"].text, "  0,69");
  EXPECT_EQ(bytes(*first), before);
  EXPECT_EQ(undo().currentEntryCount(), entries);

  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) { frame["LO_Skal"].text = "0,75"; }));
  // 0.75 has an exact binary form, so the comparison needs no tolerance.
  EXPECT_EQ(first->scale, 0.75f);
  EXPECT_EQ(undo().currentStep(), 1u);
}

// A name is typed along with the bad scale to show that the check comes before any writing: the
// name must not arrive either.
TEST_F(SymbolFrameTest, ScaleOfZeroOrBelowIsRefusedAndNothingWritten) {
  for (const char* typed : {"0", "-1"}) {
    // The refusal shows a message, and its answer has to be scripted before the dialog runs.
    ui.scriptAnswer(IDOK);
    const auto before = bytes(*first);
    EXPECT_FALSE(editPlaced(first, [typed](FrameState& frame) {
      frame["LO_Skal"].text = typed;
      frame["LO_Name"].text = "Neu";
    }));
    EXPECT_TRUE(refused);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, kScaleMessage);
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_EQ(bytes(*first), before);
  }
}

// Differing titles open as an empty box with the clicked symbol's title in defaultText, and an
// untouched box writes nothing. A typed title reaches all three symbols, while counter and
// function go to the clicked one only.
TEST_F(SymbolFrameTest, MixedTitleKeepsEachTitleUntilOneIsTyped) {
  selectAll();
  SetTextField(&first->title, "A1");
  SetTextField(&second->title, "B2");
  SetTextField(&third->title, "C3");
  first->counter = 4;
  const auto secondBefore = bytes(*second);
  const auto thirdBefore = bytes(*third);
  ASSERT_TRUE(editPlaced(first, nullptr));
  EXPECT_EQ(shown_["LO_Titel"].text, "");
  EXPECT_EQ(shown_["LO_Titel"].defaultText, "A1");
  EXPECT_EQ(bytes(*second), secondBefore);
  EXPECT_EQ(bytes(*third), thirdBefore);
  EXPECT_STREQ(first->title.c_str(), "A1");

  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) {
    frame["LO_Titel"].text = "Neu";
    frame["LO_Counter"].text = "9";
    frame["LO_Funktion"].text = "Pumpe";
  }));
  for (SymbolListendefinition* placed : {first, second, third}) EXPECT_STREQ(placed->title.c_str(), "Neu");
  EXPECT_EQ(first->counter, 9);
  EXPECT_EQ(second->counter, 0);
  ASSERT_TRUE(first->function);
  EXPECT_STREQ(first->function->c_str(), "Pumpe");
  EXPECT_FALSE(second->function);
  EXPECT_EQ(undo().currentStep(), 1u);
}

// The entry's position is the number of the choice. Choice 2 has no texts but keeps a blank entry,
// otherwise 'x' would move from 3 to 2 and picking it would store the wrong number.
TEST_F(SymbolFrameTest, AlternativeTextsListJoinsNumbersAndOwnListIsRestoredByOneUndo) {
  ASSERT_TRUE(editPlaced(first, nullptr));
  const auto& entries = shown_["LO_Alt"].choice.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "Standard");
  EXPECT_EQ(entries[1].name, "'Aus';'Ein'");
  EXPECT_EQ(entries[2].name, "");
  EXPECT_EQ(entries[3].name, "'x'");
  for (std::size_t entry = 0; entry < entries.size(); ++entry)
    EXPECT_EQ(entries[entry].data, static_cast<std::intptr_t>(entry));
  EXPECT_TRUE(shown_["LO_Alt"].enabled);
  EXPECT_EQ(shown_["LO_Index"].choice.entries().size(), 2u);

  // The entry shown is the symbol's choice, and the one picked becomes it:
  // the sheet then draws that choice's texts.
  first->altText = 3;
  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) {
    // Read inside the edit, so this is the opening value: choice 3 opens on entry 3.
    EXPECT_EQ(frame["LO_Alt"].choice.GetIndex(), 3);
    frame["LO_Alt"].choice.SetIndex(1);
  }));
  EXPECT_EQ(first->altText, 1);
  EXPECT_STREQ(EditorState::FindAltText(definition->drawing->altTexts, 2, first->altText), "Ein");
  undo().Undo();
  EXPECT_EQ(first->altText, 3);

  first->altText = 2;
  // A symbol with texts of its own gets an additional last entry, and the frame opens on it
  // although altText is 2.
  first->altTexts = altText(0, "eigen");
  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) { frame["LO_Alt"].choice.SetIndex(0); }));
  EXPECT_EQ(shown_["LO_Alt"].choice.entries().back().name, "Benutzerdefiniert");
  EXPECT_EQ(shown_["LO_Alt"].choice.GetIndex(), 4);
  EXPECT_EQ(first->altText, 0);
  EXPECT_EQ(first->altTexts, nullptr);
  // The list itself was dropped by the run, so Undo has to bring back the texts together with the
  // number, and Redo has to drop them again.
  undo().Undo();
  EXPECT_EQ(first->altText, 2);
  ASSERT_NE(first->altTexts, nullptr);
  EXPECT_STREQ(first->altTexts->text.c_str(), "eigen");
  undo().Redo();
  EXPECT_EQ(first->altTexts, nullptr);
}

// The clicked symbol's own texts are given to the others. Each gets a separate copy, because a
// shared list would let a change or removal on one symbol affect the others.
TEST_F(SymbolFrameTest, OwnListChosenForSeveralGivesTheOthersACopyAndNumberZero) {
  selectAll();
  first->altTexts = altText(0, "eigen");
  second->altText = 3;
  second->altTexts = altText(0, "zweit");
  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) {
    ControlState& alt = frame["LO_Alt"];
    // The entry for own texts is the last one, so its index follows from the count. The mixed mark
    // is cleared because the symbols started with different choices.
    alt.choice.SetIndex(alt.choice.GetCount() - 1);
    alt.mixed = false;
  }));
  for (SymbolListendefinition* other : {second, third}) {
    EXPECT_EQ(other->altText, 0);
    ASSERT_NE(other->altTexts, nullptr);
    EXPECT_STREQ(other->altTexts->text.c_str(), "eigen");
    EXPECT_NE(other->altTexts, first->altTexts);
  }
  // Redo gives the copies back, also where a list of its own was dropped.
  undo().Undo();
  // The second symbol had its own text "zweit" replaced and must get it back, while the third had
  // none and must return to null.
  ASSERT_NE(second->altTexts, nullptr);
  EXPECT_STREQ(second->altTexts->text.c_str(), "zweit");
  EXPECT_EQ(third->altTexts, nullptr);
  undo().Redo();
  for (SymbolListendefinition* other : {second, third}) {
    ASSERT_NE(other->altTexts, nullptr);
    EXPECT_STREQ(other->altTexts->text.c_str(), "eigen");
  }
}

// Pages and text choices have no common meaning across definitions, so both controls are locked
// and an OK must not carry the clicked symbol's values to the others.
TEST_F(SymbolFrameTest, DifferentDefinitionsDisableIndexAndAltAndOkChangesNothing) {
  selectAll();
  // No definition is set up with this ID, so the frame opened on the second symbol has no pages or
  // texts to offer.
  second->symbolId = 0x777;
  second->altText = 1;
  first->altText = 1;
  third->altText = 1;
  first->page = 1;
  third->page = 1;
  std::vector<std::vector<std::uint8_t>> before;
  for (SymbolListendefinition* placed : {first, second, third}) before.push_back(bytes(*placed));
  // Clicked on a symbol whose definition has pictures, and on one whose has none (its only entry "Standard"
  // once gave the others picture 0).
  for (SymbolListendefinition* clicked : {first, second}) {
    SCOPED_TRACE(clicked->objectId);
    ASSERT_TRUE(editPlaced(clicked, nullptr));
    EXPECT_FALSE(shown_["LO_Index"].enabled);
    EXPECT_FALSE(shown_["LO_Alt"].enabled);
    int at = 0;
    for (SymbolListendefinition* placed : {first, second, third}) EXPECT_EQ(bytes(*placed), before[at++]);
    EXPECT_EQ(undo().currentStep(), 0u);
  }
}

// Values set once in the frame reach all selected symbols in one undo step. Rotation entry 3 and
// the tick in "LO_Ver" together give the transform 4 + 16.
TEST_F(SymbolFrameTest, TransformationAndPageReachTheSymbolsAndCounterFollowsKorrektur) {
  selectAll();
  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) {
    frame["LO_Drehung"].choice.SetIndex(3);
    frame["LO_Drehung"].mixed = false;
    frame["LO_Ver"].checked = true;
    frame["LO_Index"].choice.SetIndex(1);
  }));
  EXPECT_FALSE(shown_["LO_Counter"].enabled);
  for (SymbolListendefinition* placed : {first, second, third}) {
    EXPECT_EQ(placed->transform, 4 + 16);
    EXPECT_EQ(placed->page, 1);
  }
  EXPECT_EQ(undo().currentStep(), 1u);

  first->indexCorrection = 1;
  ASSERT_TRUE(editPlaced(first, nullptr));
  // The counter can be edited only when the clicked symbol has its index correction set; in the
  // first run it was 0.
  EXPECT_TRUE(shown_["LO_Counter"].enabled);
}

// A definition from the library is saved through the host, with a mask of the changed columns, and
// leaves undo and the sheet alone. A definition from the project is written in place and sends
// nothing to the database.
TEST_F(SymbolFrameTest, DefinitionFromLibraryUpdatesOnlyMarkedColumnsWithoutUndo) {
  struct Saving : RecordingHost {
    using RecordingHost::RecordingHost;
    void saveSymbolToDatabase(const Symboldefinition&, std::uint32_t columns) override { saved.push_back(columns); }
    std::vector<std::uint32_t> saved;
  };
  // The driver reaches the database through the host; count what it sends.
  Saving saving(editor, catalogue);
  auto run = [&](ObjectOrigin origin, Edit edit) {
    // The runner goes into the dialog of the local host, since that is the one
    // EditObjectProperties is given here.
    saving.applicationDialog()->setRunner(editAndOk(std::move(edit)));
    editor.selection.kind = 3;
    editor.selection.object = definition;
    return EditObjectProperties(editor, saving, editor.selection, nullptr, origin);
  };
  ASSERT_TRUE(run(ObjectOrigin::Library, [](FrameState& frame) { frame["LO_Name"].text = "Pumpe"; }));
  EXPECT_EQ(saving.saved, std::vector<std::uint32_t>{kSymbolColumnName});
  ASSERT_TRUE(run(ObjectOrigin::Library, nullptr));
  // Still one entry: the OK without a change saved nothing.
  EXPECT_EQ(saving.saved.size(), 1u);
  EXPECT_EQ(undo().currentStep(), 0u);
  EXPECT_FALSE(undo().IsModified(sheet));

  ASSERT_TRUE(run(ObjectOrigin::Project, [](FrameState& frame) {
    frame["LO_Titel"].text = "ABCDEFGHIJKLMNO";
    frame["LO_Name"].text = std::string(45, 'n');
  }));
  // Texts are cut to fit the fixed fields, the title to 11 characters and the name from 45 to 39.
  EXPECT_EQ(std::string(definition->defaultTitle), "ABCDEFGHIJK");
  EXPECT_EQ(std::strlen(definition->name), 39u);
  EXPECT_EQ(saving.saved.size(), 1u);
  EXPECT_EQ(undo().currentStep(), 0u);
}

// Input that is not a number, such as "12x", stores 0 as the rack position, and a name that is too
// long is cut. The second half cancels with three symbols selected and expects them unchanged.
TEST_F(SymbolFrameTest, BadInputAndCancelLeaveSafeValues) {
  ASSERT_TRUE(editPlaced(first, [](FrameState& frame) {
    frame["LO_RekY"].text = "12x";
    frame["LO_Name"].text = std::string(45, 'k');
  }));
  EXPECT_EQ(first->rackPosition, 0);
  EXPECT_EQ(std::strlen(first->name), 39u);

  selectAll();
  first->altTexts = altText(0, "eigen");
  std::vector<std::vector<std::uint8_t>> before;
  for (SymbolListendefinition* placed : {first, second, third}) before.push_back(bytes(*placed));
  dialog().setRunner(cancelBy(kModalCancel));
  EXPECT_FALSE(edit(1, first));
  int at = 0;
  for (SymbolListendefinition* placed : {first, second, third}) EXPECT_EQ(bytes(*placed), before[at++]);
  // The clicked symbol's own texts are checked separately, to show that the cancelled run did not
  // drop the list.
  ASSERT_NE(first->altTexts, nullptr);
}

}  // namespace
}  // namespace kd::test
