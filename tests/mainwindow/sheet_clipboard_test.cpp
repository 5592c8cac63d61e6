// Copy, cut and paste through the sheet editor over a fake clipboard: what
// a copy takes, a paste into the same project (copies over the originals,
// one undo step that undo takes back byte for byte) and into another one
// (the definition, component and busbars it lacks), the kind filters of the
// editing sheets, damaged blocks, the writer's size check and the enabled
// state of "Einfügen".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/chunk_writer.h"
#include "model/clipboard_block.h"
#include "model/editor_fakes.h"
#include "model/project_writer.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "platform/core/clipboard_port.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::SheetEditorFixture;

// The two bytes C3 BC are "ü" in UTF-8. They can stand inside the literal because the next
// character, "g", is no hex digit and so ends the escape.
const char* const kPasteError =
    "Beim Einf\xC3\xBCgen der Daten ist ein Fehler aufgetreten!\n(Datenformat der Zwischenablage oder Speicherfehler)";

// Keeps the block in memory where a test can read, replace or drop it. Both sheets of a copy
// between projects share one instance, and a paste only reads, so the same block can be pasted
// many times.
class FakeClipboard final : public ClipboardPort {
 public:
  // An empty vector still counts as an offered block; only an empty optional means that there is
  // nothing to paste.
  bool offersBlock() const override { return block.has_value(); }
  std::optional<std::vector<std::uint8_t>> readBlock() const override { return block; }
  bool writeBlock(std::span<const std::uint8_t> bytes) override {
    block.emplace(bytes.begin(), bytes.end());
    ++writes;
    return true;
  }
  std::optional<std::vector<std::uint8_t>> block;
  // Counts successful writes, so a test can tell a clipboard that was left alone from one that was
  // rewritten with the same bytes.
  int writes = 0;
};

// A fixture sheet wired to the fake clipboard, a recording window and the
// geometry hooks.
struct ClipboardSheet {
  // The state keeps the address of this object's own window, and the services keep that of the
  // clipboard. So a ClipboardSheet must stay where it was built, and the clipboard must outlive
  // it.
  ClipboardSheet(FakeClipboard& clipboard) {
    installGeometryHooks(f.state, f.surface.metrics, [] { return 0; });
    f.state.window = &window;
    f.editor->services().clipboard = &clipboard;
  }
  // Serialises the whole project into memory, so that two snapshots can be compared byte by byte.
  // The save code is checked with EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  std::vector<std::uint8_t> projectBytes() {
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    EXPECT_EQ(writeProjectChunks(writer, f.project, ProjectWriteContext()), SaveCode::Saved);
    return output.takeBytes();
  }
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }
  // A connection from a pin of `placed` to `target` (a sheet object).
  Verbindungsdefinition* connect(SymbolListendefinition* placed, Blattobjekt* target, std::uint8_t routeState) {
    // The first end is fixed at pin 1 of the symbol. The kind of the second follows the target's
    // type: anything but a terminal point is entered as a busbar point, so only these two kinds of
    // object may be passed.
    Verbindungsdefinition* connection = f.state.NewVerbindung(&f.sheet->connections, true, nullptr);
    connection->end1Kind = EndKind::Pin;
    connection->end1Target = placed->objectId;
    connection->end1Number = 1;
    connection->end2Kind =
        target->type == SheetObjectType::TerminalPoint ? EndKind::TerminalPoint : EndKind::BusbarPoint;
    connection->end2Target = target->objectId;
    connection->routeState = routeState;
    return connection;
  }
  // Fills the node at the end of the graphic list and returns it for marking. The pointer is
  // fetched before the call because drawing.node stands for the next free node, which is another
  // one once this is used up.
  GraphListNode* addElement(std::uint8_t kind) {
    GraphListNode* node = f.state.drawing.node;
    f.state.drawing.points[0][0] = 100;
    f.state.drawing.points[0][1] = 100;
    f.state.drawing.points[1][0] = 200;
    f.state.drawing.points[1][1] = 150;
    f.state.NewGraphElement(kind, kind == ElementKind::Text ? "Text" : nullptr, 0);
    return node;
  }

  SheetEditorFixture f;
  test::RecordingWindow window;
};

class SheetClipboard : public ::testing::Test {
 protected:
  // The clipboard is declared before the sheet, so it exists when the sheet takes its address and
  // is destroyed after it.
  SheetClipboard() : a(clipboard) {}

  // Copies the header out with memcpy, since a byte vector promises no alignment for the struct.
  // With no block, or one shorter than a header, the result is a default header, and the count
  // checks of the caller then work on that.
  ClipboardHeader copiedHeader() const {
    ClipboardHeader header;
    EXPECT_TRUE(clipboard.block.has_value());
    if (clipboard.block && clipboard.block->size() >= sizeof header) {
      std::memcpy(&header, clipboard.block->data(), sizeof header);
    }
    return header;
  }

  test::ScriptedUiServices ui;
  FakeClipboard clipboard;
  ClipboardSheet a;
};

// Both placed symbols share one definition, and the one component is linked from two symbols and a
// terminal. Repeated references must therefore still give a count of 1 each.
TEST_F(SheetClipboard, CopyTakesEachDefinitionOnceAndOnlySelectedConnectionsOnCopiedObjects) {
  SheetEditorFixture& f = a.f;
  Bauteildefinition* component = f.state.NewBauteil(&f.project->components, "Schuetz 3RT", false, true, -1, -1);
  AddIdListEntry(&f.symbol->idLinks, component->objectId);
  AddIdListEntry(&f.second->idLinks, component->objectId);
  AddIdListEntry(&f.terminal->idLinks, component->objectId);
  Verbindungsdefinition* atPin = a.connect(f.symbol, f.terminal, RouteState::RoutedAutomatically);
  // Joins the third symbol to the second terminal, neither of which gets selected below. Marking
  // this connection must not be enough to copy it.
  Verbindungsdefinition* between = a.connect(f.third, f.secondTerminal, RouteState::RoutedAutomatically);
  for (void* placed : {static_cast<void*>(f.symbol), static_cast<void*>(f.second)})
    f.state.MarkSelection(1, true, placed);
  for (Blattobjekt* object : {f.terminal, f.busbarPoint}) f.state.MarkSelection(4, true, object);
  // Selected, but none of its ends lies on a copied object.
  f.state.MarkSelection(2, true, between);
  f.state.MarkSelection(2, true, atPin);
  // On the copied busbar point, but not selected.
  ASSERT_EQ(f.wire->selected, 0);

  f.editor->KopierenExecute();
  const ClipboardHeader header = copiedHeader();
  // Two placed symbols, one shared definition: it is written once.
  EXPECT_EQ(header.symbolDefinitions, 1U);
  EXPECT_EQ(header.componentDefinitions, 1U);
  // The busbar itself was never marked; it comes along because the copied busbar point stands on
  // it.
  EXPECT_EQ(header.busbars, 1U);
  EXPECT_EQ(header.placedSymbols, 2U);
  EXPECT_EQ(header.graphicElements, 0U);
  // Of three candidates only atPin has both properties, being selected and touching a copied
  // object. The selected "between" fails the second, and the unselected wire fails the first.
  EXPECT_EQ(header.connections, 1U);
  EXPECT_EQ(header.sheetObjects, 2U);
  const ClipboardContent content = ReadClipboardBlock(*clipboard.block);
  ASSERT_EQ(content.connections.size(), 1U);
  EXPECT_EQ(content.connections[0]->objectId, atPin->objectId);
  EXPECT_EQ(a.window.lastEnabled(EditorCommand::Paste), 1);
}

// A connection goes along only with an object it ends on, so a selection of nothing else gives no
// block. The three bytes put there first must survive, and the paste command must not be touched.
TEST_F(SheetClipboard, OnlyConnectionsSelectedCopiesNothing) {
  clipboard.block = std::vector<std::uint8_t>{1, 2, 3};
  a.f.state.MarkSelection(2, true, a.f.wire);
  a.f.editor->KopierenExecute();
  EXPECT_EQ(clipboard.writes, 0);
  EXPECT_EQ(clipboard.block, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(a.window.lastEnabled(EditorCommand::Paste), -1);
}

TEST_F(SheetClipboard, PasteIntoTheSameProjectLiesOverTheOriginalsAsOneUndoStep) {
  SheetEditorFixture& f = a.f;
  // Both connections end on the same busbar point but differ in route state, which decides what
  // the paste does with their routes.
  Verbindungsdefinition* byHand = a.connect(f.symbol, f.busbarPoint, RouteState::RoutedByHand);
  Verbindungsdefinition* automatic = a.connect(f.second, f.busbarPoint, RouteState::RoutedAutomatically);
  GraphListNode* line = a.addElement(ElementKind::Linie);
  for (void* placed : {static_cast<void*>(f.symbol), static_cast<void*>(f.second)})
    f.state.MarkSelection(1, true, placed);
  f.state.MarkSelection(4, true, f.busbarPoint);
  // The first argument names the kind of thing marked: 1 placed symbols, 2 connections, 4 sheet
  // objects, 6 graphic elements. One of every kind is in this selection, so the single undo step
  // has to span them all.
  f.state.MarkSelection(6, true, line);
  f.state.MarkSelection(2, true, byHand);
  f.state.MarkSelection(2, true, automatic);
  f.editor->KopierenExecute();

  // The counts, the snapshot and the step are taken after the copy and right before the paste, so
  // whatever differs later comes from the paste alone.
  const int symbols = listLength(f.project->symbols);
  const int busbars = listLength(f.installation->busbars);
  const int placedBefore = listLength(f.sheet->placedSymbols);
  const std::vector<std::uint8_t> before = a.projectBytes();
  const std::uint32_t start = a.step();
  f.editor->PasteExecute();
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(a.step(), start + 1);
  // The definitions and busbars are found in the project again by the paste and reused; a second
  // set would raise these counts.
  EXPECT_EQ(listLength(f.project->symbols), symbols);
  EXPECT_EQ(listLength(f.installation->busbars), busbars);
  ASSERT_EQ(listLength(f.sheet->placedSymbols), placedBefore + 2);

  // The copies are the selection, at the originals' places, with new IDs.
  SymbolListendefinition* copy = lastInList(f.sheet->placedSymbols);
  // The paste moves the selection from the originals to the copies. The four counters below match
  // what was copied, 2, 2, 1 and 1, so no original is still counted.
  EXPECT_EQ(f.symbol->selected, 0);
  EXPECT_EQ(copy->selected, 1);
  EXPECT_EQ(copy->x, f.second->x);
  EXPECT_EQ(copy->y, f.second->y);
  EXPECT_NE(copy->objectId, f.second->objectId);
  EXPECT_EQ(f.state.selection.placedSymbols, 2);
  EXPECT_EQ(f.state.selection.connections, 2);
  EXPECT_EQ(f.state.selection.sheetObjects, 1);
  EXPECT_EQ(f.state.selection.graphics, 1);
  // Hand routes stay as drawn, automatic ones are routed again; the ends
  // follow the pasted objects.
  const Verbindungsdefinition* pastedByHand = byHand->next->next;
  // New connections go to the end of the list. It now runs byHand, automatic, copy of byHand, copy
  // of automatic, so two steps from byHand lead to its copy.
  ASSERT_NE(pastedByHand, nullptr);
  EXPECT_EQ(pastedByHand->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(pastedByHand->next->routeState, RouteState::RouteAnew);
  EXPECT_NE(pastedByHand->end1Target, f.symbol->objectId);
  // The new target ID is looked up among the placed symbols. That the symbol found is selected
  // proves it to be a copy, since the originals lost their selection.
  EXPECT_EQ(f.state.FindPlacedSymbol(f.sheet->placedSymbols, -1, pastedByHand->end1Target)->selected, 1);
  EXPECT_EQ(pastedByHand->end2Target, lastInList(f.sheet->sheetObjects)->objectId);

  f.state.Undo();
  // The route states of the two originals are put back by hand before the comparison. Equality
  // thus covers the rest of the saved project but says nothing about whether undo restores these
  // two values.
  byHand->routeState = RouteState::RoutedByHand;
  automatic->routeState = RouteState::RoutedAutomatically;
  EXPECT_EQ(a.projectBytes(), before);
  EXPECT_EQ(listLength(f.sheet->placedSymbols), placedBefore);
}

TEST_F(SheetClipboard, PasteIntoAnotherProjectAddsWhatItLacks) {
  SheetEditorFixture& f = a.f;
  GraphDaten& drawing = *f.definition->drawing;
  // Gives the definition an entry in its pens, alternative texts, options and parameters, so that
  // the import has to carry over every one of these side lists and not just the drawn elements.
  drawing.pens = new Stiftdefinition;
  CopyFixedText("Dick", drawing.pens->name);
  drawing.pens->key = 4;
  AddAltText(&drawing.altTexts, 1, "Ein", 1);
  AddOption(&drawing.options, "Hilfskontakt");
  AddParameter(&drawing.parameters, "Spannung", "24 V");
  Bauteildefinition* component = f.state.NewBauteil(&f.project->components, "Schuetz 3RT", false, true, -1, -1);
  AddIdListEntry(&f.symbol->idLinks, component->objectId);
  // This busbar has no counterpart of its name in the second project, unlike the one under
  // f.busbarPoint. The two points together exercise both ways, creating a busbar and using one
  // that is there.
  Schienendefinition* special = f.state.NewSchiene(f.installation, "Sonder", true);
  Blattobjekt* specialPoint = f.state.NewBlattobjekt(f.sheet, SheetObjectType::BusbarPoint, true, special);
  // Any value other than -1 will do. Without it the check for -1 after the paste would also pass
  // if the old neighbour reference were simply copied.
  f.busbarPoint->busbar.previousSheetNumber = 0x200;
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(4, true, f.busbarPoint);
  f.state.MarkSelection(4, true, specialPoint);
  f.editor->KopierenExecute();

  // A second project on the same clipboard object, which is how the block gets from one to the
  // other.
  ClipboardSheet b(clipboard);
  ElementTree tree;
  SheetEditorFixture& g = b.f;
  g.state.PListe = &tree;
  // The tree is built before the paste, so branches for the imported symbol and component can only
  // be there later if the paste adds them.
  g.state.BuildProjectTree();
  // The namesake of the busbar the copied point stands on ("Schiene 1").
  Schienendefinition* namesake = g.installation->busbars;
  // A precondition of the test: both fixtures start with a busbar of the same name. If that
  // changes, the paste would create a busbar, and the count below would no longer mean what it
  // should.
  ASSERT_STREQ(namesake->name, f.installation->busbars->name);
  const int busbars = listLength(g.installation->busbars);
  const int placed = listLength(g.sheet->placedSymbols);
  g.editor->PasteExecute();
  EXPECT_TRUE(ui.messages().empty());

  // Looked up by the ID from the source project: an imported definition keeps its ID, and so do
  // the component and the new busbar below.
  Symboldefinition* imported = g.state.FindSymbol(nullptr, -1, f.definition->objectId);
  ASSERT_NE(imported, nullptr);
  ASSERT_NE(imported->drawing, nullptr);
  EXPECT_EQ(imported->drawing->elements.size(), drawing.elements.size());
  EXPECT_STREQ(imported->drawing->pens->name, "Dick");
  EXPECT_STREQ(imported->drawing->altTexts->text.c_str(), "Ein");
  EXPECT_STREQ(imported->drawing->options->text.c_str(), "Hilfskontakt");
  EXPECT_STREQ(imported->drawing->parameters->secondText.c_str(), "24 V");
  EXPECT_NE(tree.GetZweig(imported->objectId, nullptr), nullptr);
  ASSERT_NE(g.state.FindBauteil(nullptr, -1, component->objectId), nullptr);
  EXPECT_NE(tree.GetZweig(component->objectId, nullptr), nullptr);
  // "Sonder" is new; "Schiene 1" is the namesake's.
  EXPECT_EQ(listLength(g.installation->busbars), busbars + 1);
  Schienendefinition* made = EditorState::FindSchiene(g.installation, special->objectId);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "Sonder");
  Blattobjekt* pastedPoint = nullptr;
  for (Blattobjekt* object = g.sheet->sheetObjects; object != nullptr; object = object->next) {
    // The wanted point is a pasted one, hence selected, that now stands on the busbar of this
    // project. A match proves that its busbar ID was changed from the source's to the namesake's.
    if (object->selected != 0 && object->busbar.busbarId == namesake->objectId) pastedPoint = object;
  }
  ASSERT_NE(pastedPoint, nullptr);
  // Links to neighbouring sheets and paths mean nothing in another project, so all four are reset
  // to -1, including the 0x200 set above.
  EXPECT_EQ(pastedPoint->busbar.previousSheetNumber, -1);
  EXPECT_EQ(pastedPoint->busbar.nextSheetNumber, -1);
  EXPECT_EQ(pastedPoint->busbar.previousPath, -1);
  EXPECT_EQ(pastedPoint->busbar.nextPath, -1);

  // Undo takes the pasted objects; the imports stay.
  ASSERT_EQ(listLength(g.sheet->placedSymbols), placed + 1);
  g.state.Undo();
  EXPECT_EQ(listLength(g.sheet->placedSymbols), placed);
  // Compares the pointer, not just the presence: the very definition imported by the paste is
  // still there after the undo.
  EXPECT_EQ(g.state.FindSymbol(nullptr, -1, f.definition->objectId), imported);
  EXPECT_NE(EditorState::FindSchiene(g.installation, special->objectId), nullptr);
}

// Onto the editing sheets only graphic elements go: on a symbol sheet the
// shapes, texts, pins and label positions (on the page shown; pins with
// fresh numbers), on title-block and component sheets the shapes and texts.
TEST_F(SheetClipboard, EditingSheetsTakeOnlyTheirGraphicKinds) {
  SheetEditorFixture& f = a.f;
  const std::uint8_t kinds[] = {ElementKind::Linie, ElementKind::Text, ElementKind::Kontakt, ElementKind::Titelposition,
                                ElementKind::Textbox};
  // The symbol and the terminal marked after these elements give the filter something to drop
  // besides the text box, which none of the three sheets takes.
  for (std::uint8_t kind : kinds) f.state.MarkSelection(6, true, a.addElement(kind));
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(4, true, f.terminal);
  f.editor->KopierenExecute();

  struct Case {
    std::uint8_t sheetKind;
    // The order counts, because the result is compared as a vector in list order. The paste has to
    // keep the order of the copy.
    std::vector<std::uint8_t> taken;
  };
  const Case cases[] = {
      {SheetKind::SymbolEditing,
       {ElementKind::Linie, ElementKind::Text, ElementKind::Kontakt, ElementKind::Titelposition}},
      {SheetKind::TitleBlockEditing, {ElementKind::Linie, ElementKind::Text}},
      {SheetKind::ComponentEditing, {ElementKind::Linie, ElementKind::Text}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.sheetKind));
    ClipboardSheet b(clipboard);
    SheetEditorFixture& g = b.f;
    g.sheet->kind = test.sheetKind;
    Ansichtsdefinition view;
    view.editing = std::make_unique<Bearbeitungsdefinition>();
    g.state.shownView = &view;
    // With the counter at 5 the pasted pin must get number 6, whatever number it had in the block.
    g.state.drawing.pinCounter = 5;
    g.surface.page = 2;
    const int placed = listLength(g.sheet->placedSymbols);
    const int objects = listLength(g.sheet->sheetObjects);
    g.editor->PasteExecute();
    std::vector<std::uint8_t> pasted;
    for (GraphListNode* node = g.sheet->graphics; node != nullptr; node = node->next) {
      // Skips the empty last node, which has no element, and all elements that did not come from
      // the paste.
      if (node->element == nullptr || node->selected == 0) continue;
      pasted.push_back(node->element->kind);
      // Only a symbol has pages here: its elements get the page shown, 2, while those on the other
      // two sheets stay on page 0.
      EXPECT_EQ(node->element->page, test.sheetKind == SheetKind::SymbolEditing ? 2 : 0);
      if (node->element->kind == ElementKind::Kontakt) {
        EXPECT_EQ(node->element->contact.pinNumber, 6);
      }
    }
    EXPECT_EQ(pasted, test.taken);
    EXPECT_EQ(listLength(g.sheet->placedSymbols), placed);
    EXPECT_EQ(listLength(g.sheet->sheetObjects), objects);
    // What the filter drops must leave nothing behind: the definition of the symbol that was not
    // pasted is not imported either.
    EXPECT_EQ(g.state.FindSymbol(nullptr, -1, f.definition->objectId), nullptr);
  }
}

TEST_F(SheetClipboard, ADamagedBlockKeepsWhatCameBeforeTheFaultAsOneStep) {
  SheetEditorFixture& f = a.f;
  for (void* placed : {static_cast<void*>(f.symbol), static_cast<void*>(f.second)})
    f.state.MarkSelection(1, true, placed);
  f.editor->KopierenExecute();
  // The last 100 bytes lie within the second placed symbol's record.
  const std::vector<std::uint8_t> good = *clipboard.block;

  // A fixed seed gives the same 300 bytes in every run, since the standard lays down the output of
  // this generator.
  std::mt19937 random(17);
  std::vector<std::uint8_t> noise(300);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> wrongTag = good;
  // Changes a single byte and keeps the length, so the fault has to be found in the content and
  // not by a block that ends too early.
  wrongTag[28] = 0x98;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    int pasted;
  };
  // The cut block still holds the first symbol's record whole, so one symbol arrives before the
  // fault. The other three fail before any object is complete and paste nothing.
  const Case cases[] = {
      {"wrong first tag", wrongTag, 0},
      {"cut in the second placed symbol", std::vector<std::uint8_t>(good.begin(), good.end() - 100), 1},
      {"empty payload", {}, 0},
      {"random bytes", noise, 0},
  };
  QTemporaryDir folder;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ClipboardSheet b(clipboard);
    SheetEditorFixture& g = b.f;
    clipboard.block = test.block;
    const int placed = listLength(g.sheet->placedSymbols);
    const std::uint32_t start = b.step();
    // The message list is shared by all cases, so each is measured against its own starting count.
    // The check for exactly one more is an ASSERT, as back() on an empty vector would be
    // undefined.
    const std::size_t shown = ui.messages().size();
    g.editor->PasteExecute();
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().back().text, kPasteError);
    EXPECT_EQ(ui.messages().back().caption, "Fehler!");
    EXPECT_EQ(ui.messages().back().flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(listLength(g.sheet->placedSymbols), placed + test.pasted);
    // A step is made only if something was pasted. A failure with no result must not leave an
    // empty step in the undo history.
    EXPECT_EQ(b.step(), start + (test.pasted > 0 ? 1U : 0U));
    // The project stays whole: it saves and reads back.
    const std::string path = folder.filePath(QString::fromLatin1(test.name).replace(' ', '_') + ".kdr").toStdString();
    EXPECT_TRUE(g.state.SaveProjectFile(path.c_str()));
    std::unique_ptr<Projektdefinition> reread;
    EXPECT_TRUE(g.state.LoadProjectFile(path.c_str(), false, &reread));
  }
}

TEST_F(SheetClipboard, AWriterThatMissesItsSizeLeavesTheClipboardAlone) {
  a.f.state.MarkSelection(1, true, a.f.symbol);
  // Replaces the writer by one that returns a byte too many. The copy has to notice this before it
  // hands the block to the clipboard.
  a.f.editor->services().writeClipboardBlock = [](const ClipboardSelection& selection) {
    std::vector<std::uint8_t> block = WriteClipboardBlock(selection);
    block.push_back(0);
    return block;
  };
  a.f.editor->KopierenExecute();
  EXPECT_EQ(clipboard.writes, 0);
  ASSERT_EQ(ui.messages().size(), 1U);
  // The literal is split after the escape because the following "b" is a hex digit and would
  // otherwise be read as part of it.
  EXPECT_EQ(ui.messages()[0].text,
            "Programmfehler beim \xC3\xBC"
            "bertragen der Daten in die Zwischenablage!Bitte das Programm neu Startten!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(a.window.lastEnabled(EditorCommand::Paste), -1);
}

TEST_F(SheetClipboard, CutCopiesAndDeletesInOneStepAndActivationFollowsTheOffer) {
  SheetEditorFixture& f = a.f;
  // Encodes the placed symbols in list order, so comparing two results shows a changed order as
  // well as changed contents.
  const auto placedBytes = [&f] {
    std::vector<std::uint8_t> bytes;
    for (const SymbolListendefinition* placed = f.sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      const auto stored = encodeStored(*placed);
      bytes.insert(bytes.end(), stored.begin(), stored.end());
    }
    return bytes;
  };
  // The box as undo computes it for a symbol that comes back.
  f.state.updatePlacedSymbolBox(f.third);
  const std::vector<std::uint8_t> before = placedBytes();
  f.state.MarkSelection(1, true, f.third);
  const std::uint32_t start = a.step();
  f.editor->CutExecute();
  EXPECT_EQ(copiedHeader().placedSymbols, 1U);
  EXPECT_EQ(a.step(), start + 1);
  // The third symbol stood right behind the second, which is now the last in the list.
  EXPECT_EQ(f.second->next, nullptr);
  // After the cut nothing is selected, so every command that needs a selection has to be off.
  for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                EditorCommand::Group, EditorCommand::UnGroup}) {
    EXPECT_EQ(a.window.lastEnabled(command), 0);
  }
  f.state.Undo();
  EXPECT_EQ(placedBytes(), before);

  // On activation the state of the paste command is set from what the clipboard offers at that
  // moment: on while the cut block is there, off once it has been dropped.
  f.editor->ApplicationActivate();
  EXPECT_EQ(a.window.lastEnabled(EditorCommand::Paste), 1);
  clipboard.block.reset();
  f.editor->ApplicationActivate();
  EXPECT_EQ(a.window.lastEnabled(EditorCommand::Paste), 0);
}

}  // namespace
}  // namespace kd
