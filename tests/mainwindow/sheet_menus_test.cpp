// The context menus' preparation and the sheet-menu handlers, on the sheet
// editor's fixture without a window.
#include "mainwindow/editor/sheet_menus.h"

#include <gtest/gtest.h>

#include "geometry/cross_references.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/undo_history.h"
#include "render/connection_hit_test.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::SheetEditorFixture;
using Item = SheetMenuItem;

// Base of the sheet-menu tests. Each test gets its own sheet and menus, sets up a selection, and
// then compares what the menu preparation returns or what a click handler changed in the model.
class SheetMenusTest : public ::testing::Test {
 protected:
  SheetMenusTest() : menus(*f.editor) {}

  // Makes `object` the selection, starting from an empty one so that a table of cases can call it
  // again and again. Kinds used here are 1 for a placed symbol, 4 for a sheet object, 5 for a
  // label and 6 for a graphic. Only 1, 4 and 6 also mark the object; for a label or for nothing,
  // the two selection fields are all that is set.
  void select(std::uint8_t kind, void* object) {
    f.state.MarkSelection(0, false, nullptr);
    f.state.selection.kind = kind;
    f.state.selection.object = object;
    if (kind == 1 || kind == 4 || kind == 6) f.state.MarkSelection(kind, true, object);
  }
  // Undo position. Tests take it before an action and compare afterwards, so one user action must
  // raise it by exactly one however many fields it changes.
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }
  // The indices of the shown items (separators left out).
  static std::vector<int> shown(const SheetMenuValues& values) {
    // The indices come out in ascending order and the vectors are compared element by element, so
    // expected lists must name the items in index order, not in any order.
    std::vector<int> out;
    for (int index = 0; index < Item::Count; ++index) {
      // These are fixed positions. An item added to the menu ahead of a separator shifts it, and
      // the numbers here have to move along.
      if (index == 1 || index == 14 || index == 16) continue;
      if (values.items[static_cast<std::size_t>(index)].visible) out.push_back(index);
    }
    return out;
  }
  // Reduces submenu entries to their captions, so that one comparison checks number, order and
  // wording together.
  static std::vector<std::string> captions(const std::vector<MenuItemValues>& items) {
    std::vector<std::string> out;
    for (const MenuItemValues& item : items) out.push_back(item.caption);
    return out;
  }

  // Must stay declared before `menus`: members are constructed in declaration order, and `menus`
  // is built from this fixture's editor.
  SheetEditorFixture f;
  SheetMenus menus;
};

TEST_F(SheetMenusTest, ItemsShownForWhatIsSelected) {
  struct Case {
    const char* name;
    std::uint8_t sheetKind;
    std::uint8_t kind;
    void* object;
    std::vector<int> items;
  };
  // The placed symbol's row has no `Bildindex`, `Optionen` or `Parameter`, because the fixture's
  // definition brings no pages, options or parameters. SymbolSubmenusFromItsDefinition adds them
  // and sees the items appear.
  const Case cases[] = {
      {"nothing on a circuit diagram",
       SheetKind::Schaltplan,
       0,
       nullptr,
       {Item::ObjektEinfuegen, Item::VerweisEinfuegen, Item::Eigenschaften, Item::Pfadbezeichnung}},
      {"nothing on a terminal plan",
       SheetKind::Klemmenplan,
       0,
       nullptr,
       {Item::ObjektEinfuegen, Item::VerweisEinfuegen, Item::Eigenschaften}},
      {"nothing on a symbol editing sheet", SheetKind::SymbolEditing, 0, nullptr, {Item::Eigenschaften}},
      {"busbar point",
       SheetKind::Schaltplan,
       4,
       f.busbarPoint,
       {Item::Loeschen, Item::Sammelschiene, Item::Eigenschaften}},
      {"marker", SheetKind::Schaltplan, 4, f.startMarker, {Item::Loeschen, Item::ZielSetzen, Item::Eigenschaften}},
      {"terminal point",
       SheetKind::Schaltplan,
       4,
       f.terminal,
       {Item::Loeschen, Item::Bauteilliste, Item::Eigenschaften}},
      {"placed symbol",
       SheetKind::Schaltplan,
       1,
       f.symbol,
       {Item::Loeschen, Item::Alternativtext, Item::Eigentuemer, Item::Kontaktspiegel, Item::Bauteilliste,
        Item::SymbolBearbeiten, Item::Eigenschaften}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.sheet->kind = c.sheetKind;
    select(c.kind, c.object);
    const SheetMenuValues values = menus.PopupMenu1Popup();
    EXPECT_EQ(shown(values), c.items);
    // Being visible and being enabled are separate: with nothing selected on a symbol editing
    // sheet the properties entry is shown but disabled, and it is enabled in the other rows. The
    // comparison relies on the ordinary sheet kinds being numbered below `SymbolEditing`.
    EXPECT_EQ(values.items[Item::Eigenschaften].enabled, c.sheetKind < SheetKind::SymbolEditing || c.kind != 0);
  }
}

TEST_F(SheetMenusTest, InsertEntryStartsWithTheFirstDefinitionAndIsDisabledWithoutOne) {
  SheetMenuValues values = menus.PopupMenu1Popup();
  EXPECT_EQ(values.firstDefinition, "Schuetz");
  EXPECT_TRUE(values.items[Item::ObjektEinfuegen].enabled);
  // Writing the first character is enough for the name "Z", as the rest of the name field is zero.
  // The new definition goes to the end of the list, so the first one and its name stay as they
  // were.
  test::addDefinition(*f.project, 99)->name[0] = 'Z';
  EXPECT_EQ(menus.definitionNames(), (std::vector<std::string>{"Schuetz", "Z"}));

  // An empty catalogue: shown, but disabled.
  Symboldefinition* catalogue = f.project->symbols;
  // Only the head pointer is taken away, the records themselves stay alive. It is put back at the
  // end, as otherwise the project could no longer reach its catalogue.
  f.project->symbols = nullptr;
  // The values are a snapshot of the model at the time of the call, so each change to the model
  // needs a new call before checking.
  values = menus.PopupMenu1Popup();
  EXPECT_TRUE(values.items[Item::ObjektEinfuegen].visible);
  EXPECT_FALSE(values.items[Item::ObjektEinfuegen].enabled);
  EXPECT_EQ(values.firstDefinition, "");
  f.project->symbols = catalogue;
}

TEST_F(SheetMenusTest, BusbarDirectionFollowsThePlacementBit) {
  select(4, f.busbarPoint);
  EXPECT_EQ(menus.PopupMenu1Popup().busbarDirection, "Nach Unten");
  // 3 sets the two lowest bits at once. The selection is left alone, which shows that the caption
  // is read from the selected point at each popup and not when it is selected.
  f.busbarPoint->busbar.positioning = 3;
  EXPECT_EQ(menus.PopupMenu1Popup().busbarDirection, "Nach Oben");
}

TEST_F(SheetMenusTest, SymbolSubmenusFromItsDefinition) {
  GraphDaten& drawing = *f.definition->drawing;
  const char pages[] = "Seite A\0Seite B\0Seite C";  // the last without its NUL
  // The array has 24 bytes, three names of 7 characters with a NUL after each. Taking one less
  // stores 23, so the last name ends at the end of the data and must still be listed.
  drawing.pageNames.assign(pages, pages + sizeof(pages) - 1);
  SetTextField(&test::addOption(drawing, 0x1, 0)->text, "Hilfskontakt");
  SetTextField(&test::addOption(drawing, 0x6, 0)->text, "Spule");
  // One parameter is enough for the submenu entry to show; its contents don't matter here.
  appendToList(drawing.parameters, new Parameterdefinition);
  f.symbol->page = 1;
  // Bit 0x4 against the masks: 0x4 & 0x1 is 0, so the first option is unticked; 0x4 & 0x6 is 0x4,
  // so the second is ticked although only one of its two bits is set.
  f.symbol->options = 0x4;
  // All parts of the link are nonzero, which is what enables the owner search. Further down,
  // `sheetId` alone is set to 0 and that suffices to disable it.
  f.symbol->owner = std::make_unique<ObjectRef>(ObjectRef{1, 2, 3});
  select(1, f.symbol);

  SheetMenuValues values = menus.PopupMenu1Popup();
  EXPECT_TRUE(values.items[Item::Bildindex].visible);
  EXPECT_TRUE(values.items[Item::Optionen].visible);
  EXPECT_TRUE(values.items[Item::Parameter].visible);
  EXPECT_EQ(captions(values.pages), (std::vector<std::string>{"Seite A", "Seite B", "Seite C"}));
  EXPECT_EQ(values.pages[1].tag, 1);
  EXPECT_TRUE(values.pages[1].checked);
  EXPECT_FALSE(values.pages[0].checked);
  EXPECT_EQ(captions(values.options), (std::vector<std::string>{"Hilfskontakt", "Spule"}));
  EXPECT_EQ(values.options[1].tag, 6);
  EXPECT_FALSE(values.options[0].checked);
  EXPECT_TRUE(values.options[1].checked);  // the mask meets the bits
  EXPECT_TRUE(values.ownerSearchEnabled);
  // The definition has no alternative texts yet, so the entry stays a simple command without a
  // submenu.
  EXPECT_EQ(values.altTextMenu, AltTextMenu::Plain);

  // A contact mirror of this symbol hides "Kontaktspiegel hinzufügen"; an
  // owner link with a zero ID disables "Suchen".
  f.mirror->mirror.symbolId = f.symbol->objectId;
  f.symbol->owner->sheetId = 0;
  values = menus.PopupMenu1Popup();
  EXPECT_FALSE(values.items[Item::Kontaktspiegel].visible);
  EXPECT_FALSE(values.ownerSearchEnabled);

  // Without its definition the symbol's submenus go and "Alternativtext" keeps what it had.
  f.symbol->symbolId = 12345;
  values = menus.PopupMenu1Popup();
  EXPECT_FALSE(values.items[Item::Bildindex].visible);
  EXPECT_FALSE(values.items[Item::Optionen].visible);
  EXPECT_FALSE(values.items[Item::Parameter].visible);
  EXPECT_TRUE(values.items[Item::Alternativtext].visible);
  EXPECT_EQ(values.altTextMenu, AltTextMenu::Keep);
}

TEST_F(SheetMenusTest, AlternativeTextChoicesByNumberWithTheirTexts) {
  // The first number tells texts of one choice apart, the second is the choice. Choice 1 therefore
  // gets two texts and choice 3 one, while choice 2 is left out on purpose.
  GraphDaten& drawing = *f.definition->drawing;
  test::addAltText(drawing.altTexts, 1, 1, "a");
  test::addAltText(drawing.altTexts, 2, 1, "b");
  test::addAltText(drawing.altTexts, 1, 3, "c");
  test::addAltText(drawing.altTexts, 1, 0, "never");                     // choice 0 is the standard
  test::addAltText(drawing.altTexts, 1, kMaxAltTextChoice + 1, "huge");  // beyond the menu
  f.symbol->altText = 3;
  select(1, f.symbol);

  SheetMenuValues values = menus.PopupMenu1Popup();
  ASSERT_EQ(values.altTextMenu, AltTextMenu::Submenu);
  // The entries run from the standard up to the highest usable choice, here 3, with the
  // user-defined one last. Texts of the same choice are quoted and joined by a semicolon, and the
  // gap at choice 2 keeps an entry with an empty caption, so position and number still agree.
  EXPECT_EQ(captions(values.altTexts),
            (std::vector<std::string>{"Standard", "'a';'b'", "", "'c'", "Benutzerdefiniert"}));
  std::vector<int> tags;
  std::vector<bool> ticks;
  for (const MenuItemValues& item : values.altTexts) {
    tags.push_back(item.tag);
    ticks.push_back(item.checked);
  }
  // The tag is the choice number that an entry stands for; -1 marks the user-defined entry, which
  // has no number.
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, -1}));
  EXPECT_EQ(ticks, (std::vector<bool>{false, false, false, true, false}));

  // The symbol's own texts tick "Benutzerdefiniert" alone; a number out of range ticks nothing.
  test::addAltText(f.symbol->altTexts, 1, 1, "eigen");
  values = menus.PopupMenu1Popup();
  // `altText` is still 3 at this point, so the symbol's own texts take precedence over the stored
  // number.
  EXPECT_TRUE(values.altTexts.back().checked);
  EXPECT_FALSE(values.altTexts[3].checked);
  // Removes the symbol's only own text, so that the number counts again. 7 lies above the highest
  // choice of 3, and no entry takes its place, not even the standard.
  f.state.DeleteAltText(&f.symbol->altTexts, f.symbol->altTexts);
  f.symbol->altText = 7;
  values = menus.PopupMenu1Popup();
  for (const MenuItemValues& item : values.altTexts) EXPECT_FALSE(item.checked) << item.caption;
}

TEST_F(SheetMenusTest, AlignmentAndFixTicks) {
  // A text at 90 degrees, right aligned; a text box turned 0 degrees, centred; a fixed contact.
  GraphListNode* text = test::addGraphic(*f.sheet, test::makeText({0, 0}, {100, 50}, 0, 2, 900), false);
  GraphElement boxElement = test::makeElement(ElementKind::Textbox, {{0, 0}, {100, 50}});
  boxElement.textBox.alignment = 1;
  GraphListNode* box = test::addGraphic(*f.sheet, std::move(boxElement), false);
  GraphElement contactElement = test::makeContact({0, 0}, {0, 10});
  contactElement.flags = 1;
  GraphListNode* contact = test::addGraphic(*f.sheet, std::move(contactElement), false);

  select(6, text);
  SheetMenuValues values = menus.PopupMenu1Popup();
  EXPECT_EQ(shown(values), (std::vector<int>{Item::Loeschen, Item::Ausrichtung, Item::Eigenschaften, Item::Fixieren}));
  // The first three ticks are left, centre and right, matching alignments 0, 1 and 2; the last two
  // are upright and horizontal. Exactly one in each group is set: alignment 2 at 90 degrees gives
  // the third and the fourth.
  EXPECT_EQ(values.layoutTicks, (std::array<bool, 5>{false, false, true, true, false}));
  // The pair is yes and no. Bit 0 of the element's `flags` decides: clear for this text, so "no"
  // is ticked, and set for the contact below, so "yes" is.
  EXPECT_EQ(values.fixTicks, (std::array<bool, 2>{false, true}));

  select(6, box);
  values = menus.PopupMenu1Popup();
  EXPECT_EQ(values.layoutTicks, (std::array<bool, 5>{false, true, false, false, true}));

  select(6, contact);
  values = menus.PopupMenu1Popup();
  EXPECT_TRUE(values.items[Item::BezeichnerSetzen].visible);
  EXPECT_FALSE(values.items[Item::Ausrichtung].visible);
  EXPECT_EQ(values.fixTicks, (std::array<bool, 2>{true, false}));

  // A label: its owner's stored bytes.
  f.symbol->titleAlignment = 1;
  f.symbol->titleUpright = 1;
  // The reference points into the symbol's own fields, so the ticks come from the alignment and
  // upright bytes set just above and not from a graphic element.
  f.state.labelHandle = LabelReference{&f.symbol->title,
                                       nullptr,
                                       kLabelKindTitle,
                                       &f.symbol->x,
                                       &f.symbol->y,
                                       &f.symbol->titleX,
                                       &f.symbol->titleY,
                                       &f.symbol->selected,
                                       0,
                                       false};
  select(5, &f.state.labelHandle);
  values = menus.PopupMenu1Popup();
  EXPECT_TRUE(values.items[Item::Ausrichtung].visible);
  EXPECT_EQ(values.layoutTicks, (std::array<bool, 5>{false, true, false, true, false}));
}

TEST_F(SheetMenusTest, ObjectInsertPlacesTheDefinitionAtTheSnappedRightPress) {
  // Becomes the second entry of the catalogue. The title and value positions set on it are
  // distinctive numbers, to show that a placed symbol takes them over from its definition.
  Symboldefinition* second =
      f.state.NewSymbol(&f.project->symbols, "Zweites", true, -1, -1, std::make_unique<GraphDaten>());
  second->titleX = 33;
  second->valueY = 44;
  // Another symbol is selected beforehand, to show that inserting neither selects the new one nor
  // drops the existing selection.
  select(1, f.symbol);
  f.surface.grid = 4;  // 5,0mm
  f.s().DownX = 1234;  // pixels at zoom 1
  f.s().DownY = 568;
  const std::uint32_t before = step();
  // The argument is the zero-based position in the catalogue list, so 1 means the definition
  // created above.
  menus.Objekteinfgen1Click(1);

  // New symbols are appended, so the new one is at the tail. Before the click the tail was
  // `f.third`, and finding that one again would mean that nothing was placed.
  SymbolListendefinition* placed = f.sheet->placedSymbols;
  while (placed->next != nullptr) placed = placed->next;
  ASSERT_NE(placed, f.third);
  EXPECT_EQ(placed->symbolId, second->objectId);
  const ModelPoint pressed = f.editor->modelPosition(1234, 568);
  EXPECT_EQ(placed->x, f.editor->SnapToGrid(pressed.x, kSnapX));
  EXPECT_EQ(placed->y, f.editor->SnapToGrid(pressed.y, kSnapY));
  EXPECT_NE(placed->x, pressed.x);  // not on the 5 mm grid
  EXPECT_EQ(placed->page, 0);
  EXPECT_EQ(placed->titleX, 33);
  EXPECT_EQ(placed->valueY, 44);
  EXPECT_EQ(placed->selected, 0);
  EXPECT_EQ(f.state.selection.object, f.symbol);
  EXPECT_EQ(f.state.selection.placedSymbols, 1);
  EXPECT_EQ(step(), before + 1);
  f.state.Undo();
  // Looks through the whole list, as a symbol left behind by the undo need not be at the end.
  for (SymbolListendefinition* left = f.sheet->placedSymbols; left != nullptr; left = left->next) {
    EXPECT_NE(left->symbolId, second->objectId);
  }
  // A position beyond the catalogue places nothing.
  menus.Objekteinfgen1Click(5);
  // The catalogue has two entries, so position 5 finds none. With the earlier insertion undone,
  // `f.third` must be the tail again.
  EXPECT_EQ(f.third->next, nullptr);
}

TEST_F(SheetMenusTest, OptionAndPageEntriesRunTheChoiceServiceInOneStep) {
  select(1, f.symbol);
  const std::uint32_t before = step();
  menus.ToggleOptionItem(2);  // no service: nothing
  EXPECT_EQ(step(), before);

  std::vector<std::pair<std::int32_t, int>> calls;
  // Changes two different symbols through the undo history, so the test can tell whether the
  // handler gathers everything the service does into a single step. Mode 2 comes from an option
  // entry and mode 1 from a page entry.
  menus.applySymbolChoice = [&](SymbolListendefinition* placed, std::int32_t value, int mode) {
    calls.emplace_back(value, mode);
    f.state.undoHistory->SetUInt(&placed->options, placed->options ^ static_cast<std::uint32_t>(value));
    f.state.undoHistory->SetInt(&f.second->x, f.second->x + 1);
    return true;
  };
  menus.ToggleOptionItem(0);  // a Tag of 0 toggles nothing
  menus.ToggleOptionItem(6);
  menus.SelectPageItem(2);
  EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, int>>{{6, 2}, {2, 1}}));
  // Two steps for three clicks, as the one with tag 0 never reaches the service.
  EXPECT_EQ(step(), before + 2);
  f.state.Undo();
  f.state.Undo();
  // The options went from 0 to 6 and then, by 6 ^ 2, to 4, while `f.second` moved from 700 to 702.
  // Two undos must bring both back.
  EXPECT_EQ(f.symbol->options, 0U);
  EXPECT_EQ(f.second->x, 700);

  select(4, f.terminal);  // not a placed symbol
  menus.SelectPageItem(1);
  EXPECT_EQ(calls.size(), 2U);
}

TEST_F(SheetMenusTest, ReferenceToolAndPick) {
  menus.Zu1Click(SheetMenus::ReferenceItem::Ziel);
  EXPECT_EQ(f.s().ToolMode, Tool::Verweis);
  EXPECT_TRUE(f.s().MarkerIsTarget);
  // The tool is already active, so this click changes only which end of the reference is placed
  // next.
  menus.Zu1Click(SheetMenus::ReferenceItem::Start);
  EXPECT_EQ(f.s().ToolMode, Tool::Verweis);
  EXPECT_FALSE(f.s().MarkerIsTarget);
  f.s().ToolMode = Tool::Auswahl;

  select(4, f.startMarker);
  // Only starts the pick: the marker and its sheet are remembered as the source, and no target is
  // set yet.
  menus.Zielsetzen1Click();
  EXPECT_EQ(f.state.pick.mode, kPickCrossReference);
  EXPECT_EQ(f.state.pick.source, f.startMarker);
  EXPECT_EQ(f.state.pick.sheetId, f.sheet->objectId);
}

TEST_F(SheetMenusTest, TextLayoutOfALabelAndFixingAreOneStepEach) {
  f.state.labelHandle = LabelReference{&f.symbol->title,
                                       nullptr,
                                       kLabelKindTitle,
                                       &f.symbol->x,
                                       &f.symbol->y,
                                       &f.symbol->titleX,
                                       &f.symbol->titleY,
                                       &f.symbol->selected,
                                       0,
                                       false};
  select(5, &f.state.labelHandle);
  // Resolves the label reference back to the symbol that owns the text; the layout commands have
  // to write to that owner.
  const SelectedLabel label = SelectedLabelOf(f.state);
  EXPECT_EQ(label.kind, SelectedLabel::SymbolTitle);
  EXPECT_EQ(label.owner, f.symbol);
  std::uint32_t before = step();
  menus.Links1Click(TextLayout::Right);
  EXPECT_EQ(f.symbol->titleAlignment, 2);
  EXPECT_EQ(step(), before + 1);
  // Alignment and direction are stored in separate fields, so this leaves the right alignment
  // alone and makes a step of its own. The two undos below take them back one by one.
  menus.Links1Click(TextLayout::Upright);
  EXPECT_EQ(f.symbol->titleUpright & 1, 1);
  f.state.Undo();
  f.state.Undo();
  EXPECT_EQ(f.symbol->titleAlignment, 0);
  EXPECT_EQ(f.symbol->titleUpright, 0);

  GraphListNode* line = test::addGraphic(*f.sheet, test::makeElement(ElementKind::Linie, {{0, 0}, {50, 0}}), false);
  select(6, line);
  before = step();
  menus.Ja1Click(true);
  EXPECT_EQ(line->element->flags & 1, 1);
  // Fixing also takes away the mark that `select` had set, so a fixed element doesn't stay
  // selected.
  EXPECT_EQ(line->selected, 0);
  EXPECT_EQ(step(), before + 1);
  f.state.Undo();
  EXPECT_EQ(line->element->flags & 1, 0);
}

// Needs no fixture: the items depend only on the tree, the marked entry and the number of
// installations. An entry's data is either a branch code made by `branchData` or the address of a
// record.
TEST(TreeMenu, ItemsByBranchCode) {
  using T = TreeMenuItem;
  ElementTree tree;
  TreeElement* catalogue = tree.Add(nullptr, "Objektkatalog", branchData(ProjectBranch::Objektkatalog), 0, true);
  Symboldefinition projectSymbol;
  TreeElement* symbol = tree.Add(catalogue, "Schuetz", &projectSymbol, 5, true);
  TreeElement* installation = tree.Add(nullptr, "Anlage", nullptr, 9, true);
  tree.Add(installation, "Sammelschienen", branchData(ProjectBranch::Sammelschienen), 9, true);
  TreeElement* sheets = tree.Add(installation, "Blätter", branchData(ProjectBranch::Blaetter), 9, true);
  // Any address will do as the sheet's record, since the items for a sheet don't depend on what
  // the record holds.
  int sheetRecord = 0;
  TreeElement* sheet = tree.Add(sheets, "1", &sheetRecord, 10, true);
  TreeElement* components = tree.Add(nullptr, "Bauteile", branchData(ProjectBranch::Bauteile), 0, true);
  Bauteildefinition projectComponent;
  TreeElement* component = tree.Add(components, "Motor", &projectComponent, 11, true);
  TreeElement* pens = tree.Add(nullptr, "Stifte", branchData(ProjectBranch::Stifte), 0, true);

  ElementTree library;
  TreeElement* group = library.Add(nullptr, "Standardsymbole", nullptr, 300, true);
  Symboldefinition librarySymbol;
  TreeElement* entry = library.Add(group, "Lampe", &librarySymbol, 12, true);
  Bauteildefinition libraryComponent;
  // Set before the table runs, so this component is offered removal from the favourites, while the
  // library symbol, not yet a favourite, is offered adding.
  libraryComponent.favourite = 1;
  TreeElement* part = library.Add(group, "Schalter", &libraryComponent, 13, true);

  struct Case {
    const char* name;
    MenuTree tree;
    const TreeElement* marked;
    // Decides about `Reihenfolge` alone: with one installation there is nothing to reorder and it
    // is hidden, with two it shows.
    int installations;
    std::vector<int> items;
  };
  const Case cases[] = {
      {"nothing marked", MenuTree::PListe, nullptr, 1, {}},
      {"project symbol",
       MenuTree::PListe,
       symbol,
       1,
       {T::Eigenschaften, T::Loeschen, T::InBibliothek, T::SymbolBearbeiten, T::NeuesSymbol}},
      {"catalogue branch", MenuTree::PListe, catalogue, 1, {T::NeuesSymbol}},
      {"one installation", MenuTree::PListe, installation, 1, {T::Eigenschaften, T::Loeschen}},
      {"two installations", MenuTree::PListe, installation, 2, {T::Eigenschaften, T::Loeschen, T::Reihenfolge}},
      {"sheet branch", MenuTree::PListe, sheets, 1, {}},
      {"sheet",
       MenuTree::PListe,
       sheet,
       1,
       {T::Eigenschaften, T::Loeschen, T::BlattSchliessen, T::AlleBlaetterSchliessen}},
      {"project component",
       MenuTree::PListe,
       component,
       1,
       {T::Eigenschaften, T::Loeschen, T::InBibliothek, T::BauteilBearbeiten, T::NeuesBauteil}},
      {"pens branch", MenuTree::PListe, pens, 1, {T::NeuerStift}},
      {"library symbol",
       MenuTree::BListe,
       entry,
       1,
       {T::Eigenschaften, T::Loeschen, T::SymbolBearbeiten, T::ZuFavoriten}},
      {"library group", MenuTree::BListe, group, 1, {}},
      {"library component, a favourite",
       MenuTree::TeilListe,
       part,
       1,
       {T::Eigenschaften, T::Loeschen, T::BauteilBearbeiten, T::AusFavoriten}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = PopupMenu2Popup(c.tree, c.marked, c.installations);
    std::vector<int> items;
    for (int index = 0; index < T::Count; ++index) {
      if (shown[static_cast<std::size_t>(index)]) items.push_back(index);
    }
    EXPECT_EQ(items, c.items);
  }
  // The tree refers to the record itself, so the changed mark takes effect at the next popup
  // without rebuilding the tree. The two favourites items exclude each other.
  librarySymbol.favourite = 1;
  EXPECT_TRUE(PopupMenu2Popup(MenuTree::BListe, entry, 1)[T::AusFavoriten]);
  EXPECT_FALSE(PopupMenu2Popup(MenuTree::BListe, entry, 1)[T::ZuFavoriten]);
}

}  // namespace
}  // namespace kd
