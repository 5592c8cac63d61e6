// Every command of the main window's command table that changes the
// project, run once through the real window offscreen: its item (as the
// menus and bars trigger it), the selection it works on, its dialogs
// answered through the window's dialog runner and its questions through the
// scripted services. It leaves exactly one undo step (none where it makes
// none by design), no group open, and Undo then Redo bring back the very
// bytes the command left. Every handler of the table is a row here or left
// out with its reason, so a new command gets classified when it is added.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/pfad_dialog.h"
#include "dialogs/property_frame.h"
#include "dialogs/text_abfrage.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "geometry/graphic_groups.h"
#include "mainwindow/shell/command_table.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/chunk_writer.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/project_writer.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {
// Named apart: the units of a test batch share one translation unit.
namespace command_steps {

// Declared ahead because the two types refer to each other: the prepare pointers of CommandCase
// take the fixture, while the fixture derives from TestWithParam<CommandCase>.
class CommandUndoSteps;

// One row of the table, filled by position in kCommands, so a new field belongs at the end with a
// default, as questions has; otherwise every row must be changed.
struct CommandCase {
  // Becomes the last part of the generated test's name, so it must be unique in the table, not
  // empty, and made of letters, digits and underscores only.
  const char* name;
  // Compared with the item's "handler" property. Several items may share one handler; the item
  // field then tells them apart.
  const char* handler;
  const char* item;  // the item's text or object name; "" for the handler's first item
  // Runs before the step number and the bytes are recorded, so whatever it changes is not counted
  // as the command's work. Null when the command needs no preparation.
  void (*prepare)(CommandUndoSteps&);
  // Fills in the dialog and returns its result code, which the dialog runner hands back to the
  // command. With null the test expects that no dialog was shown at all.
  int (*answer)(QDialog&);  // the dialog the command shows; null: none
  // How far the history's current step must advance. With 0 the project's bytes must still change,
  // but the undo and redo part is skipped.
  int steps;
  // Queued in this order before the item is triggered. All of them must have been used afterwards,
  // so a question that is no longer asked fails the row.
  std::vector<int> questions{};  // scripted answers of its message boxes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CommandCase& command, std::ostream* out) {
  *out << command.name;
}

// Gives each row a fresh window with a small project: two placed symbols, two lines, a text and
// two sheet objects. The members are public because the prepare functions are free functions that
// receive the fixture by reference.
class CommandUndoSteps : public ::testing::TestWithParam<CommandCase> {
 public:
  CommandUndoSteps() {
    EditorState& editor = state();
    editor.settings.applyDefaults();
    editor.NewProject();
    installGeometryHooks(editor, window.textMetrics(), {});
    // Stands in for running a dialog modally, which would wait for a user. Each dialog is counted,
    // and one that the row does not expect is rejected, so the command returns and the count then
    // fails the test.
    window.setDialogRunner([this](QDialog& dialog) {
      ++dialogs;
      const CommandCase& command = GetParam();
      return command.answer != nullptr ? command.answer(dialog) : int(QDialog::Rejected);
    });
    // The drawing is moved into the new definition, so later changes go through
    // definition->drawing, as in selectFirstWithAltTexts.
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    drawing->elements.push_back(SymbolPin(-100, -60, 1, 0x01));
    drawing->elements.push_back(SymbolPin(100, 60, 2, 0x01));
    definition = editor.NewSymbol(&editor.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    // Only K1 is kept in a member, since the rows select just that one. K2 is a second placement
    // of the same definition that stays unselected.
    first = place(definition, 1000, 800, "K1");
    place(definition, 3000, 800, "K2");
    Blattdefinition& sheet = *editor.currentSheet;
    lines[0] = test::addGraphic(sheet, test::makeElement(ElementKind::Linie, {{500, 2000}, {1500, 2000}}), false);
    lines[1] = test::addGraphic(sheet, test::makeElement(ElementKind::Linie, {{500, 2400}, {1500, 2600}}), false);
    text = test::addGraphic(sheet, test::makeText({500, 3000}, {1500, 3200}, 0), false);
    // The two sheet objects differ in type because their rows do: the busbar point is turned by a
    // menu choice, the terminal point is edited in the properties dialog.
    busbarPoint = editor.NewBlattobjekt(editor.currentSheet, SheetObjectType::BusbarPoint, true, nullptr);
    busbarPoint->x = 4000;
    busbarPoint->y = 2000;
    terminalPoint = editor.NewBlattobjekt(editor.currentSheet, SheetObjectType::TerminalPoint, true, nullptr);
    terminalPoint->x = 4000;
    terminalPoint->y = 3000;
  }

  EditorState& state() { return window.editor(); }
  // Places a symbol of the given definition, which is looked up by its objectId, so the definition
  // must already belong to the project.
  SymbolListendefinition* place(Symboldefinition* definition, std::int32_t x, std::int32_t y, const char* title) {
    SymbolListendefinition* placed =
        state().NewPlacedSymbol(state().project.get(), state().currentSheet, true, definition->objectId);
    placed->x = x;
    placed->y = y;
    SetTextField(&placed->title, title);
    // Comes last because the creating call was given neither position nor title; the box has to be
    // brought up to date with the values set above.
    state().updatePlacedSymbolBox(placed);
    return placed;
  }
  // Marks the object and also makes it the current selection. The pointer is untyped, so kind must
  // match it: here 1 goes with a placed symbol, 4 with a Blattobjekt and 6 with a graphic list
  // node.
  void select(std::uint8_t kind, void* object) {
    state().MarkSelection(kind, true, object);
    state().selection.kind = kind;
    state().selection.object = object;
  }
  // Marks both lines; the selection record names the one passed last, lines[1].
  void selectLines() {
    for (GraphListNode* line : lines) select(6, line);
  }
  // Finds the item to trigger, by handler first and then by name. The first match wins, and null
  // means no match, which the test reports before using the result.
  QAction* item(const char* handler, const char* name) const {
    for (QAction* entry : window.items()) {
      if (entry->property("handler").toByteArray() != handler) continue;
      // An item can be named either way: "Nein" is found by its text among the items of Ja1Click,
      // "ToolButton28" by its object name among those of ToolButton17Click. Texts are compared
      // whole, so a changed caption needs a changed row.
      if (*name == '\0' || entry->text() == QString::fromUtf8(name) || entry->objectName() == QLatin1String(name)) {
        return entry;
      }
    }
    return nullptr;
  }
  // The project's bytes after a repaint (which routes what is pending).
  std::vector<std::uint8_t> projectBytes() {
    // Done before each snapshot, so that two snapshots differ by what the command did and not by
    // routing that one of them had still to come.
    window.PaintBox1Paint(nullptr);
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_EQ(writeProjectChunks(writer, state().project.get(), ProjectWriteContext()), SaveCode::Saved);
    return output.takeBytes();
  }

  // Declared before the window, so the scripted services are constructed first and destroyed last,
  // and are there for the window's whole life.
  test::ScriptedUiServices ui;
  Form1 window;
  // Counted by the dialog runner and compared with 1 or 0 after the command, depending on whether
  // the row has an answer function.
  int dialogs = 0;
  Symboldefinition* definition = nullptr;
  SymbolListendefinition* first = nullptr;
  GraphListNode* lines[2] = {};
  GraphListNode* text = nullptr;
  Blattobjekt* busbarPoint = nullptr;
  Blattobjekt* terminalPoint = nullptr;
};

// Takes a snapshot, triggers the item, checks the step count and takes another, then goes one step
// back and forward through the window's own Undo and Redo actions.
TEST_P(CommandUndoSteps, LeavesItsStepsAndUndoRedoGiveItsBytesBack) {
  const CommandCase& command = GetParam();
  if (command.prepare != nullptr) command.prepare(*this);
  for (const int answer : command.questions) ui.scriptAnswer(answer);
  QAction* entry = item(command.handler, command.item);
  ASSERT_NE(entry, nullptr);
  // QAction::trigger() does nothing on a disabled action. Checked after prepare, since an item may
  // depend on the selection, this tells a disabled item from a command that made no step.
  ASSERT_TRUE(entry->isEnabled());
  TUndo& undo = *state().undoHistory;
  // Read after prepare on purpose: selectGroup runs the Group command, and its step must not be
  // counted for Aufheben.
  const std::uint32_t before = undo.currentStep();
  const std::vector<std::uint8_t> unchanged = projectBytes();

  entry->trigger();
  // Lets work that the handler posted to the event loop finish before anything is checked.
  QApplication::processEvents();
  EXPECT_EQ(dialogs, command.answer != nullptr ? 1 : 0);
  EXPECT_EQ(ui.unusedAnswers(), 0u);
  EXPECT_EQ(undo.groupDepth(), 0);
  // Fatal, because with another number of steps the single Undo below would not lead back to the
  // state before the command. If before is 3 and the row says 1, the step must now be 4.
  ASSERT_EQ(undo.currentStep(), before + command.steps);
  const std::vector<std::uint8_t> changed = projectBytes();
  // Holds for the rows with 0 steps too: they must change the project, so a command that silently
  // did nothing cannot pass as one that makes no step.
  EXPECT_NE(changed, unchanged);
  // Without a step of its own there is nothing of this command for Undo to take back.
  if (command.steps == 0) return;

  // Triggered once, so one Undo must undo the whole command. A row with more than one step would
  // need as many triggers here and for Redo.
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(undo.currentStep(), before);
  window.action("Redo")->trigger();
  EXPECT_EQ(undo.currentStep(), before + command.steps);
  EXPECT_EQ(projectBytes(), changed);
}

// Types a title into the terminal frame and confirms. If that frame is absent or hidden it
// rejects, the command then makes no step, and the row fails at the step count. The reference cast
// throws std::bad_cast if another kind of dialog comes up.
int answerTerminalFrame(QDialog& dialog) {
  auto& properties = dynamic_cast<TObjekt_Eigenschaften&>(dialog);
  PropertyFrame* frame = properties.frame(FrameSlot::SKlemme1);
  // isHidden() rather than !isVisible(): a child of a dialog that is not on screen is never
  // visible, whereas isHidden() tells whether the frame itself was hidden.
  if (frame == nullptr || frame->isHidden()) return QDialog::Rejected;
  frame->in("Klemm_Titel")->setText("X1");
  properties.Button1Click();
  return properties.result();
}

// Enters one description and checks Grenze before confirming, so the command has a change to write
// back.
int answerPathDescriptions(QDialog& dialog) {
  auto& form = dynamic_cast<TPfadDialog&>(dialog);
  form.Liste->SetCell(3, 1, "Netz");
  form.Grenze->setChecked(true);
  form.Taste1Click();
  return form.result();
}

// Clears markers 1 to 3 and leaves the rest of the assistant as it opened, then accepts it
// directly instead of through a button.
int answerBusbarAssistant(QDialog& dialog) {
  auto& form = dynamic_cast<TS_Assi&>(dialog);
  for (int index : {1, 2, 3}) form.Marker[index]->setChecked(false);
  form.accept();
  return form.result();
}

// OK on whatever frame the properties dialog shows.
int answerOk(QDialog& dialog) {
  auto& properties = dynamic_cast<TObjekt_Eigenschaften&>(dialog);
  properties.Button1Click();
  return properties.result();
}

// The cell is set by code, so TabCellChange is called by hand, as after an edit in the table,
// before the dialog is confirmed. "K7" differs from the "K1" that selectFirstWithAltTexts stored,
// so the bytes change.
int answerAltTexts(QDialog& dialog) {
  auto& form = dynamic_cast<TTextAbfrage&>(dialog);
  form.Tab->SetCell(1, 1, "K7");
  form.TabCellChange();
  form.Button1Click();
  return form.result();
}

// Like answerOk, but names the new group in its list frame first.
int answerPlaceholderGroup(QDialog& dialog) {
  auto& properties = dynamic_cast<TObjekt_Eigenschaften&>(dialog);
  properties.frame(FrameSlot::STextListe1)->in("Name")->setText("Haupt");
  properties.Button1Click();
  return properties.result();
}

// Relies on makeProjectProperties having put a TPrjEigen in place; the new name is what makes the
// project's bytes differ.
int answerProjectProperties(QDialog& dialog) {
  auto& form = dynamic_cast<TPrjEigen&>(dialog);
  form.Name->setText("Fertig");
  form.accept();
  return form.result();
}

// Creates the window for the Projekteigenschaften row beforehand; answerProjectProperties expects
// the dialog it is given to be of this type.
void makeProjectProperties(CommandUndoSteps& test) {
  test.window.smallWindows().PrjEigen = new TPrjEigen(&test.window);
}
void selectFirst(CommandUndoSteps& test) {
  test.select(1, test.first);
}
void selectLines(CommandUndoSteps& test) {
  test.selectLines();
}
// Builds the group with the real command, so Aufheben gets what a user would have, including the
// selection that grouping leaves behind.
void selectGroup(CommandUndoSteps& test) {
  test.selectLines();
  test.window.action("Group")->trigger();
}
// Sets the flag straight on the elements, which records no step. "Nein" needs fixed lines to
// release; on loose ones the bytes would stay the same and the row would fail.
void selectFixedLines(CommandUndoSteps& test) {
  for (GraphListNode* line : test.lines) line->element->flags |= kElementFixed;
  test.selectLines();
}
void selectText(CommandUndoSteps& test) {
  test.select(6, test.text);
}
void selectBusbarPoint(CommandUndoSteps& test) {
  test.select(4, test.busbarPoint);
}
void selectTerminalPoint(CommandUndoSteps& test) {
  test.select(4, test.terminalPoint);
}
// Fills the clipboard through the Copy action, so that Paste has something to insert.
void copyFirst(CommandUndoSteps& test) {
  test.select(1, test.first);
  test.window.action("Kopieren")->trigger();
}
// Gives the symbol a component link, because the command deletes from that list and would have
// nothing to remove otherwise.
void linkFirstToAComponent(CommandUndoSteps& test) {
  AddIdListEntry(&test.first->idLinks, 4711);
  test.select(1, test.first);
}
// Adds a text to the symbol's definition and an alternative text to the placed symbol, so the
// dialog has an entry for answerAltTexts to overwrite. The definition changes before the first
// snapshot, so only the typed text counts as the command's change.
void selectFirstWithAltTexts(CommandUndoSteps& test) {
  GraphDaten& drawing = *test.definition->drawing;
  drawing.elements.push_back(test::makeText({0, 0}, {100, 50}, 1, 0, 0, 1));
  // The length is given because a string_view made from the literal alone would end before the
  // zero byte; here the block is three bytes, 'M', '1' and the terminator.
  test::setTextBlock(drawing, std::string_view("M1\0", 3));
  test::addAltText(test.first->altTexts, 1, 1, "K1");
  test.select(1, test.first);
}
// Writes the counts directly into the records, so they make no undo step and are already part of
// the first snapshot.
void pathCount(CommandUndoSteps& test) {
  test.state().currentInstallation->currentPathCount = 8;
  test.state().currentSheet->currentPathCount = -1;
}

// Each row becomes a test of its own. Rows may share a handler, as the three of ToolButton17Click
// do, if their item differs; an empty item is enough where the handler's first item will do.
const CommandCase kCommands[] = {
    {"Loeschen", "DeleteExecute", "", selectFirst, nullptr, 1},
    {"Ausschneiden", "CutExecute", "", selectFirst, nullptr, 1},
    {"Einfuegen", "PasteExecute", "", copyFirst, nullptr, 1},
    {"Gruppieren", "Gruppieren", "", selectLines, nullptr, 1},
    {"Aufheben", "Aufheben", "", selectGroup, nullptr, 1},
    {"Drehen", "ToolButton17Click", "ToolButton17", selectFirst, nullptr, 1},
    {"VertikalSpiegeln", "ToolButton17Click", "ToolButton28", selectFirst, nullptr, 1},
    {"HorizontalSpiegeln", "ToolButton17Click", "ToolButton29", selectFirst, nullptr, 1},
    {"FixierenJa", "Ja1Click", "Ja", selectLines, nullptr, 1},
    {"FixierenNein", "Ja1Click", "Nein", selectFixedLines, nullptr, 1},
    {"TextRechts", "Links1Click", "Rechts", selectText, nullptr, 1},
    {"TextHochkant", "Links1Click", "Hochkant", selectText, nullptr, 1},
    {"SammelschieneNachUnten", "NachUnten1Click", "Nach Unten", selectBusbarPoint, nullptr, 1},
    {"BauteillisteLoeschen", "Loeschen1Click", "Loeschen", linkFirstToAComponent, nullptr, 1},
    {"Eigenschaften", "Eigenschaften2Click", "", selectTerminalPoint, answerTerminalFrame, 1},
    {"Strompfadbezeichnung", "Pfadbezeichnung1Click", "Strompfadbezeichnung bearbeiten", pathCount,
     answerPathDescriptions, 1},
    {"Sammelschienenassistent", "Sammelschienenassistent1Click", "", nullptr, answerBusbarAssistant, 1},
    {"MarkierungAlsSymbol", "MarkierungzuSymbol1Click", "", selectLines, nullptr, 1, {IDYES}},
    {"NeueSammelschiene", "ToolButton18Click", "", nullptr, answerOk, 1},
    // The text query's typed texts are a step, as the choices of the same
    // menu are: the list goes through the history both ways.
    {"Alternativtexte", "Alternativtext1Click", "Alternativtext", selectFirstWithAltTexts, answerAltTexts, 1},
    // A new installation comes with a sheet of its own, in a new tab with a
    // new history: the installation and the sheet themselves are no step.
    {"NeueAnlage", "NeueAnlage1Click", "", nullptr, nullptr, 0},
    // The project's own record and its catalogue (placeholder groups,
    // potentials, wire types, terminal strips, busbars, pens) lie in no
    // sheet's history: a change there marks the project modified and makes
    // no step.
    {"Projekteigenschaften", "Eigenschaften4Click", "", makeProjectProperties, answerProjectProperties, 0},
    {"NeuePlatzhaltergruppe", "Textersetzungsliste1Click", "Platzhaltergruppe", nullptr, answerPlaceholderGroup, 0},
    {"NeuesPotential", "ToolButton3Click", "", nullptr, answerOk, 0},
    {"NeueLeitung", "NeueLeitung1Click", "", nullptr, answerOk, 0},
    {"NeueKlemmleiste", "ToolButton15Click", "", nullptr, answerOk, 0},
    {"NeueSammelschienendefinition", "NeueSammelschine1Click", "", nullptr, answerOk, 0},
    {"NeuerStift", "ToolButton7Click", "", nullptr, answerOk, 0},
};

// Names each test after its row instead of its index, so it ends in "/Drehen", for example, and
// can be filtered by that name even when rows are moved.
INSTANTIATE_TEST_SUITE_P(Table, CommandUndoSteps, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                           return std::string(info.param.name);
                         });

// The handlers not run above, each with its reason.
struct LeftOut {
  // Must not appear in kCommands or twice in this list; the table test below reports either case.
  const char* handler;
  // Must not be empty, which the table test checks as well.
  const char* reason;
};
// A handler that gets a row in kCommands has to be taken out here in the same change.
const LeftOut kLeftOut[] = {
    {"RueckgaengigExecute", "is Undo itself"},
    {"RedoExecute", "is Redo itself"},
    // The project as a whole: replaced, read, written, printed or closed.
    {"Projekt1Click", "replaces the project: the history starts afresh"},
    {"ToolButton5Click", "replaces the project from a file"},
    {"Projektffnen1Click", "replaces the project from a file"},
    {"ffnen1Click", "replaces the project from a file"},
    {"Open1Click", "replaces the project with a recent file"},
    {"Projekthinzufgen1Click", "merges another file's project; needs that file"},
    {"SpeichernExecute", "writes the file, changes nothing"},
    {"Speichernals1Click", "writes a file, changes nothing"},
    {"ProjektSpeichernals1Click", "writes a file, changes nothing"},
    {"Vorlagespeichern1Click", "writes a template file, changes nothing"},
    {"Schriftfeldspeichern1Click", "writes a title-block file, changes nothing"},
    {"Bitmapexport1Click", "writes a picture, changes nothing"},
    {"ListenExport1Click", "writes lists, changes nothing"},
    {"Drucken1Click", "prints, changes nothing"},
    {"Beenden1Click", "closes the program"},
    {"DXFImport1Click", "reads a drawing file; the import's one step is shown by the DXF import tests"},
    // The view, the tools and windows that change nothing themselves.
    {"KopierenExecute", "fills the clipboard, changes nothing"},
    {"AuswahlClick", "chooses a drawing tool"},
    {"GitterClick", "shows the grid"},
    {"RasterChange", "chooses the snap grid"},
    {"SizeRahmenClick", "shows the resize frame"},
    {"Zielsetzen1Click", "starts a pick; the click that ends it makes the step"},
    {"Objekteinfgen1Click", "its entries are made at run time from the project's symbols"},
    {"Zu1Click", "starts placing a cross-reference; the click that places it makes the step"},
    {"Suchen2Click", "shows the owner's sheet"},
    {"Blattschlieen1Click", "closes sheet tabs"},
    {"Blattschliessen1Click", "closes sheet tabs"},
    {"Info1Click", "shows the program's information"},
    {"Info2Click", "shows the project's information"},
    {"Option1Click", "the program's options, not the project"},
    {"AusrichtenVertikal1Click", "shows the alignment window, whose buttons make the step"},
    {"Titelgenerator1Click", "shows the text generator, whose button makes the step"},
    {"Kontaktspiegelhinzufgen1Click", "shows the contact-mirror window, whose OK makes the step"},
    {"Bauteilliste1Click", "shows the component-list window, whose OK makes the step"},
    // The library, not the project.
    {"Biblitheksverwaltung1Click", "the library's window"},
    {"InBibliothek1Click", "copies into the library"},
    {"ZuFavoriten1Click", "the library's favourites"},
    // Sheets and definitions edited in tabs of their own, each with its own
    // history, and the tree's commands on the catalogue.
    {"ToolButton4Click", "a new sheet: a new tab with a history of its own"},
    {"Blatteinfgen1Click", "a new sheet: a new tab with a history of its own"},
    {"Blattnummerierung1Click", "renumbers sheets with recording suspended: no step by design"},
    {"NeuesObjekt1Click", "opens a new symbol in an editing tab"},
    {"Bearbeiten2Click", "opens the symbol in an editing tab"},
    {"Bauteil1Click", "opens a new component in an editing tab"},
    {"Bauteilbearbeiten1Click", "opens the component in an editing tab"},
    {"Schriftfeld1Click", "opens a new title block in an editing tab"},
    {"Schriftfeldbearbeiten1Click", "opens the title block in an editing tab"},
    {"ToolButton46Click", "the symbol editing tab's new page"},
    {"ToolButton47Click", "the symbol editing tab's new option"},
    {"ToolButton50Click", "the symbol editing tab's properties"},
    {"ToolButton53Click", "the symbol editing tab's option switch"},
    {"SymOptionChange", "the symbol editing tab's option choice"},
    {"Button8Click", "closes an editing tab, taking its result over"},
    {"Button1Click", "closes an editing tab, dropping its result"},
    {"NeueGrafik1Click", "a new picture: reads a picture file"},
    {"Lschen1Click", "acts on the node marked in a tree (the tree deletion tests)"},
    {"GanznachOben1Click", "orders the installations, which no sheet's history holds (marks the project modified)"},
    {"Eigentmer1Click", "the owner frame: written back through the properties driver as the Eigenschaften row is"},
};

// Collects the handlers of both lists in one set and then looks up each handler of the window's
// table, so a newly added command fails here until it is put in one of the lists.
TEST(CommandUndoStepsTable, EveryHandlerOfTheTableIsRunOrLeftOutWithItsReason) {
  std::set<std::string> classified;
  // The result of insert is ignored here, since several rows may run the same handler through
  // different items.
  for (const CommandCase& command : kCommands) classified.insert(command.handler);
  for (const LeftOut& entry : kLeftOut) {
    // insert reports false when the name is already there, so this catches a handler that is also
    // run above, and one that is listed twice here.
    EXPECT_TRUE(classified.insert(entry.handler).second) << entry.handler << " is run and left out";
    EXPECT_NE(*entry.reason, '\0') << entry.handler;
  }
  // A set holds a name at most once, so the count is 0 or 1, and 0 means the handler is in neither
  // list.
  for (const std::string& handler : tableHandlerNames()) EXPECT_EQ(classified.count(handler), 1u) << handler;
}

}  // namespace command_steps
}  // namespace
}  // namespace kd
