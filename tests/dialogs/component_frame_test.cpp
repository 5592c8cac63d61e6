// The component frame through the driver: texts, dimensions and the
// symbol's pages shown; the group and manufacturer lists built from the
// library's groups on the first opening and afterwards only while the
// library change count moved; the write-back of a project component
// (project marked, nothing to undo) and of a library component (library
// flag, project untouched); FillBauteilSymbol's lookups.
#include "dialogs/logic/component_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/owner_component_frames.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/record_list.h"

namespace kd::test {
namespace {

// Opens the component frame on a component whose symbol, page, group and manufacturer are all set,
// and compares the fill and the record after OK. The run method keeps a copy of the filled state,
// so one test can check what was shown and what was written although its script changes the frame
// in between.
class ComponentFrame : public DialogFixture {
 protected:
  ComponentFrame() {
    catalogue.add(componentFrameRegistration());
    // The third value sorts the groups: 1 goes to the group list, 2 to the manufacturer list, and
    // 0, as for "Motoren", to neither. Order within each list follows this one.
    host.groups = {{11, "Sch\xFCtze", 1}, {12, "Relais", 1}, {21, "Siemens", 2}, {31, "Motoren", 0}, {22, "ABB", 2}};
    definition->objectId = 0x500;
    definition->drawing = std::make_unique<GraphDaten>();
    const char pages[] = "Front\0Seite\0";
    // Page names lie one after another, each ended by a zero. The literal adds a further zero of
    // its own, so sizeof gives 13 and 12 bytes are taken.
    definition->drawing->pageNames.assign(pages, pages + sizeof pages - 1);
    component = appendToList(editor.project->components, new Bauteildefinition);
    component->objectId = 0x700;
    CopyFixedText("K1 Sch\xFCtz", component->name);
    CopyFixedText("3RT2016", component->type);
    component->width = 45;
    component->height = 80;
    component->depth = 70;
    component->libraryGroupId = 12;
    component->manufacturerId = 22;
    component->symbolId = definition->objectId;
    // Pages count from 0, so 1 selects "Seite".
    component->symbolPage = 1;
    // The records were set up without the dialog. Marking the state as saved last makes IsModified
    // report only what a test does afterwards.
    undo().MarkSaved();
  }

  using Edit = std::function<void(FrameState&)>;
  // Runs one opening in a fixed order: pull the controls into the state, copy it, let the script
  // change it, push it back, press OK. The push has to come before Button1Click, or the script's
  // changes would not be in the controls. A null script means OK without changes.
  bool run(Bauteildefinition* target, Edit script, ObjectOrigin origin = ObjectOrigin::Project) {
    dialog().setRunner([this, script](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(FrameSlot::SBauteil1);
      frame->pullState();
      shown_ = frame->state();
      if (script) script(frame->state());
      frame->pushState();
      shown.Button1Click();
      return shown.result();
    });
    return edit(21, target, origin);
  }
  static std::vector<std::string> names(const ControlState& list) {
    std::vector<std::string> all;
    for (const auto& entry : list.choice.entries()) all.push_back(entry.name);
    return all;
  }
  static std::string chosen(const ControlState& list) {
    const int index = list.choice.GetIndex();
    // A negative index means that nothing is chosen and must not be used as a subscript.
    return index >= 0 ? list.choice.entries()[static_cast<std::size_t>(index)].name : "(none)";
  }

  Bauteildefinition* component = nullptr;
  FrameState shown_;
};

TEST_F(ComponentFrame, ShowsTheComponentAndWritesAProjectComponentWithoutUndo) {
  ASSERT_TRUE(run(component, [](FrameState& frame) {
    frame["BBreite"].text = "abc";
    frame["BTyp"].text = "3RT2017";
    frame["BIndex"].choice.SetIndex(0);
    frame["BGruppe"].choice.SetIndex(0);  // "Keine Zuordnung"
  }));
  // These checks run after OK but read the copy made before the script, so the old type, page and
  // group are still visible in it.
  EXPECT_EQ(shown_["BName"].text, "K1 Sch\xFCtz");
  EXPECT_EQ(shown_["BHoehe"].text, "80");
  EXPECT_EQ(shown_["BSymbol"].text, "Motor");
  EXPECT_EQ(names(shown_["BIndex"]), (std::vector<std::string>{"Front", "Seite"}));
  EXPECT_EQ(chosen(shown_["BIndex"]), "Seite");
  EXPECT_EQ(names(shown_["BGruppe"]), (std::vector<std::string>{"Keine Zuordnung", "Sch\xFCtze", "Relais"}));
  EXPECT_EQ(names(shown_["BFirma"]), (std::vector<std::string>{"Keine Zuordnung", "Siemens", "ABB"}));
  EXPECT_EQ(chosen(shown_["BGruppe"]), "Relais");
  EXPECT_EQ(chosen(shown_["BFirma"]), "ABB");

  EXPECT_EQ(component->width, 0);  // not a number
  EXPECT_STREQ(component->type, "3RT2017");
  EXPECT_EQ(component->symbolPage, 0);
  EXPECT_EQ(component->libraryGroupId, 0);
  // The manufacturer was not touched, so its id survives the write-back, while entry 0 of the
  // group list wrote id 0.
  EXPECT_EQ(component->manufacturerId, 22);
  EXPECT_TRUE(undo().IsModified(nullptr));
  EXPECT_EQ(undo().currentStep(), 0u);
  EXPECT_EQ(host.libraryChanges, 0);
}

TEST_F(ComponentFrame, KeyListsAreRebuiltOnlyWhenTheLibraryChangeCountMoved) {
  // The first opening builds both lists even though the change count is still at its starting
  // value.
  ASSERT_TRUE(run(component, nullptr));
  // The library manager adds a group; the count has not moved yet.
  host.groups.push_back({13, "Lampen", 1});
  component->libraryGroupId = 11;
  ASSERT_TRUE(run(component, nullptr));
  // Three entries means that "Lampen" is missing: the old list was reused. The choice itself is
  // set anew on every opening, as the switch to id 11 shows.
  EXPECT_EQ(names(shown_["BGruppe"]).size(), 3u);
  EXPECT_EQ(chosen(shown_["BGruppe"]), "Sch\xFCtze");
  // Only this change lets the next opening read the groups again; without it id 13 would have no
  // entry to select.
  host.changeCounter = 1;
  component->libraryGroupId = 13;
  ASSERT_TRUE(run(component, nullptr));
  EXPECT_EQ(names(shown_["BGruppe"]).back(), "Lampen");
  EXPECT_EQ(chosen(shown_["BGruppe"]), "Lampen");
  EXPECT_EQ(component->libraryGroupId, 13);
}

TEST_F(ComponentFrame, ALibraryComponentChangeSetsTheLibraryFlagOnly) {
  // The component and its symbol live in lists of their own outside the project, so the test has
  // to free them itself at the end.
  Bauteildefinition* libraryList = nullptr;
  Bauteildefinition* library = appendToList(libraryList, new Bauteildefinition);
  CopyFixedText("Taster", library->name);
  Symboldefinition* librarySymbols = nullptr;
  Symboldefinition* symbol = appendToList(librarySymbols, new Symboldefinition);
  symbol->objectId = 0x900;
  CopyFixedText("Taster S", symbol->name);
  // The editor receives the address of the list's head pointer, a local variable here. It is set
  // back to null before the lists are freed.
  editor.librarySymbols = &librarySymbols;
  library->symbolId = 0x900;
  ASSERT_TRUE(run(
      library, [](FrameState& frame) { frame["BName"].text = "Taster 2"; }, ObjectOrigin::Library));
  EXPECT_EQ(shown_["BSymbol"].text, "Taster S");
  // The symbol was made without a drawing, which is what causes the request. In the lookup test
  // below, symbols with drawings cause none.
  EXPECT_EQ(host.drawingLoads, (std::vector<Symboldefinition*>{symbol}));  // its drawing asked for
  EXPECT_STREQ(library->name, "Taster 2");
  EXPECT_EQ(host.libraryChanges, 1);
  EXPECT_FALSE(undo().IsModified(nullptr));
  // Unchanged: no flag.
  ASSERT_TRUE(run(library, nullptr, ObjectOrigin::Library));
  // OK without a change must not raise the count a second time, so it stays at 1.
  EXPECT_EQ(host.libraryChanges, 1);
  editor.librarySymbols = nullptr;
  freeList(librarySymbols);
  freeList(libraryList);
}

TEST_F(ComponentFrame, FillBauteilSymbolLooksInTheListsByWhere) {
  Symboldefinition* librarySymbols = nullptr;
  Symboldefinition* twin = appendToList(librarySymbols, new Symboldefinition);
  // Both lists now hold a symbol with the same id. Only the last argument decides which one is
  // found, and the differing names tell them apart.
  twin->objectId = definition->objectId;
  twin->drawing = std::make_unique<GraphDaten>();
  CopyFixedText("Bibliothek", twin->name);
  editor.librarySymbols = &librarySymbols;
  // The function works on the frame's state alone, so the dialog is not opened here.
  FrameState& panel = dialog().state().frame(FrameSlot::SBauteil1);
  FillBauteilSymbol(panel, editor, host, component, kComponentSymbolFromLibrary);
  EXPECT_EQ(panel["BSymbol"].text, "Bibliothek");
  EXPECT_EQ(panel["BIndex"].choice.GetCount(), 0);  // no page names
  FillBauteilSymbol(panel, editor, host, component, kComponentSymbolFromProject);
  EXPECT_EQ(panel["BSymbol"].text, "Motor");
  component->symbolId = 0x999;
  FillBauteilSymbol(panel, editor, host, component, kComponentSymbolFromLibrary);
  EXPECT_EQ(panel["BSymbol"].text, "Kein Symbol");
  // The project lookup before had filled two pages. An id that is not found has to empty the list
  // again, not leave the pages of the previous symbol.
  EXPECT_EQ(panel["BIndex"].choice.GetCount(), 0);
  // A null component is allowed and is shown like a missing symbol.
  FillBauteilSymbol(panel, editor, host, nullptr, kComponentSymbolFromLibrary);
  EXPECT_EQ(panel["BSymbol"].text, "Kein Symbol");
  EXPECT_TRUE(host.drawingLoads.empty());
  editor.librarySymbols = nullptr;
  freeList(librarySymbols);
}

}  // namespace
}  // namespace kd::test
