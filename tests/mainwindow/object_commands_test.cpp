// The object commands of the main window over a scripted properties dialog:
// what each creates, changes or leaves alone, and the undo steps and
// modified marks they leave.
#include "mainwindow/commands/object_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow/shell/place_dialog.h"
#include "model/graph_data.h"
#include "model/jpeg_picture.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"
#include "platform/core/jpeg_codec.h"
#include "support/comma_locale.h"
#include "support/failing_paths.h"
#include "support/scripted_object_dialog.h"

namespace kd {
namespace {

using test::ScriptedDialog;

// Each test starts from a new project. The two pointers at the end are copies taken from the
// editor in the constructor, so a test that loads or makes another project has to fetch them again
// before using them.
class ObjectCommandsTest : public test::WiredEditorTest {
 protected:
  // NewProject must run first, since the installation and the current sheet are read from what it
  // sets up.
  ObjectCommandsTest() {
    editor.NewProject();
    installation = editor.project->installations;
    sheet = editor.currentSheet;
  }

  // The tests compare these two counters before and after a command. The stamp rises when the
  // project is marked modified, the step when an undo step is recorded. A command may move the
  // stamp and leave the step alone, as the new busbar from the menu does, so a test has to check
  // the one it means.
  std::uint32_t stamp() const { return editor.undoHistory->GetChangeStamp(); }
  std::uint32_t step() const { return editor.undoHistory->currentStep(); }
  int childCount(std::uint8_t code) const { return childrenOf(editor.rootBranch(code)); }
  // Counts direct children, not deeper levels. A null branch counts as 0, so a missing root branch
  // looks the same as an empty one.
  static int childrenOf(const TreeElement* branch) {
    int count = 0;
    for (const TreeElement* child = branch ? branch->firstChild : nullptr; child; child = child->nextSibling) ++count;
    return count;
  }
  // Gives null for a null or childless branch. Callers use name() on the result directly, so they
  // must know that a child exists; most check the count first.
  static const TreeElement* lastChild(const TreeElement* branch) {
    const TreeElement* last = branch ? branch->firstChild : nullptr;
    while (last != nullptr && last->nextSibling != nullptr) last = last->nextSibling;
    return last;
  }

  // Declared before the commands because their constructor takes its address. Members are built in
  // this order and destroyed in reverse, so the port outlives the commands that point to it.
  test::ScriptedObjectDialogPort port;
  ObjectCommands commands{editor, &port};
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

// --- created through the dialog ---

struct CreateCase {
  // The kind serves three times in the test: it picks the command to run, is compared with the
  // kind handed to the dialog, and is the selection kind expected after OK.
  const char* name;
  std::uint8_t kind;
  std::uint8_t branch;  // root branch, or 0 for the installation's strips
  // GoogleTest finds this friend through the argument type and prints the case's name in failure
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const CreateCase& value, std::ostream* out) { *out << value.name; }
};

class CreateThroughDialog : public ObjectCommandsTest, public ::testing::WithParamInterface<CreateCase> {
 protected:
  // Kind 12, the terminal strip, has no label of its own and takes the default branch here and in
  // records(). A further kind added to the cases would run the strip command unless it gets its
  // own label in both.
  void run() {
    switch (GetParam().kind) {
      case 13:
        commands.NeueLeitung1Click();
        break;
      case 8:
        commands.ToolButton3Click();
        break;
      default:
        commands.ToolButton15Click();
        break;
    }
  }
  // Counts the project's own list and not the tree, so the test can tell a record left in the
  // model from a node left in the tree.
  int records() const {
    switch (GetParam().kind) {
      case 13:
        return listLength(editor.project->wireTypes);
      case 8:
        return listLength(editor.project->potentials);
      default:
        return listLength(installation->terminalStrips);
    }
  }
  // Looked up again on each call, so counts taken before and after a command both start from the
  // branch as it is then.
  const TreeElement* branch() const {
    return GetParam().branch != 0 ? editor.rootBranch(GetParam().branch) : editor.installationBranch(installation, 1);
  }
};

// One body covers Cancel and then OK on the same project. The counts taken at the top stay valid
// for the second half because the first half proves that Cancel changed none of them.
TEST_P(CreateThroughDialog, CancelLeavesNothingAndOkAddsTheNode) {
  const int recordsBefore = records();
  const int nodesBefore = childrenOf(branch());
  const int wiresListed = wireList.GetCount();
  const int stripsListed = stripList.GetCount();
  const std::uint32_t before = stamp();
  // A known selection is set so that the checks after Cancel can tell whether the command put it
  // back. The record exists while the dialog is open, so the command may have selected it by then.
  editor.selection.kind = 0;
  editor.selection.object = sheet;

  port.scriptEditResult(kDialogCancel);
  run();
  ASSERT_EQ(port.editCalls.size(), 1u);
  EXPECT_EQ(port.editCalls[0].kind, GetParam().kind);
  // Commands started from the main window use the shared global dialog; the nested ones further
  // down use a temporary dialog.
  EXPECT_TRUE(port.editCalls[0].global);
  EXPECT_EQ(records(), recordsBefore);
  EXPECT_EQ(childrenOf(branch()), nodesBefore);
  EXPECT_EQ(wireList.GetCount(), wiresListed);
  EXPECT_EQ(stripList.GetCount(), stripsListed);
  EXPECT_EQ(stamp(), before);
  // The pair no longer names the freed record.
  EXPECT_EQ(editor.selection.kind, 0);
  EXPECT_EQ(editor.selection.object, sheet);

  // The script keeps the address of the object the dialog was given. After OK the selection must
  // hold that same address, which shows that the edited record is the one kept and not a copy.
  void* created = nullptr;
  port.scriptEdit([&](ScriptedDialog&, std::uint8_t, void* object) {
    created = object;
    return kDialogOk;
  });
  run();
  EXPECT_EQ(records(), recordsBefore + 1);
  ASSERT_EQ(childrenOf(branch()), nodesBefore + 1);
  EXPECT_EQ(editor.selection.object, created);
  EXPECT_EQ(editor.selection.kind, GetParam().kind);
  EXPECT_GT(stamp(), before);
  // Strips are also offered in a list in the main window, which must gain the new strip and choose
  // it by its key. The name ends in 2 because the new project already has one strip.
  if (GetParam().kind == 12) {
    auto* strip = static_cast<Klemmendefinition*>(created);
    EXPECT_EQ(stripList.GetCount(), stripsListed + 1);
    EXPECT_EQ(stripList.GetIndexZeiger(), strip->key);
    EXPECT_STREQ(lastChild(branch())->name(), "Klemme 2");
  }
  // A scripted answer left over would mean that a command never opened its dialog.
  EXPECT_EQ(port.unusedSteps(), 0u);
}

// The last argument turns each case name into the test's suffix. GoogleTest accepts letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Records, CreateThroughDialog,
                         ::testing::Values(CreateCase{"WireType", 13, ProjectBranch::Leitungen},
                                           CreateCase{"Potential", 8, ProjectBranch::Potentiale},
                                           CreateCase{"TerminalStrip", 12, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected counts of 1 are the wire type and the strip that every new project brings along, so
// 1 means that nothing was added.
TEST_F(ObjectCommandsTest, CreateCommandsNeedTheirOwnerAndADialog) {
  port.canCreate = false;
  commands.NeueLeitung1Click();
  commands.ToolButton3Click();
  // The dialog is allowed again so that the missing installation is the one reason left for the
  // strip command to stop.
  port.canCreate = true;
  editor.currentInstallation = nullptr;
  commands.ToolButton15Click();
  EXPECT_TRUE(port.editCalls.empty());
  EXPECT_EQ(listLength(editor.project->wireTypes), 1);
  EXPECT_EQ(listLength(installation->terminalStrips), 1);
}

// The nested form fills the wire frame itself and reads it back after OK. The script therefore
// answers the run of the dialog and works on its controls, where the tests above answer an edit
// call for an object.
TEST_F(ObjectCommandsTest, NestedWireTypeOffersDefaultsAndJoinsTheConnectionFrame) {
  port.scriptRun([](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameLeitung);
    EXPECT_TRUE(frame.isVisible);
    EXPECT_EQ(frame.text("L_Name"), "Leitung 2");
    EXPECT_EQ(frame.text("L_Quer"), "1,00");
    EXPECT_EQ(frame.text("L_Anzahl"), "1");
    EXPECT_EQ(frame.color("Farbe"), kBlack);
    return kDialogCancel;
  });
  commands.NeueLeitung1Click(true);
  EXPECT_EQ(listLength(editor.project->wireTypes), 1);
  // One temporary dialog was made for the one nested call so far. The global dialog may be open
  // underneath and must keep its own contents.
  EXPECT_EQ(port.temporaryCount, 1);

  const std::uint32_t before = stamp();
  port.scriptRun([](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameLeitung);
    frame.setText("L_Name", "Steuerleitung");
    // 0.29 x 100 is 28.999... in binary: the entry must still give 29.
    frame.setText("L_Quer", "0,29");
    frame.setText("L_Anzahl", "7");
    // The script fills the two choice lists itself. Kennz_Art has its second entry chosen, whose
    // data 1 must arrive as coreMarking; the data is stored, not the text.
    frame.setColor("Farbe", kRed);
    frame.entries("Kennz_Art").AddDaten("Keine", 0, false);
    frame.entries("Kennz_Art").AddDaten("Zahlen", 1, false);
    frame.entries("Kennz_Art").SetIndex(1);
    // No SetIndex follows here: the single entry in the list is expected to count as chosen, so
    // its data 1 must end up as the wire's pen key.
    frame.entries("SListe").AddDaten("Gestrichelt", 1, false);
    return kDialogOk;
  });
  commands.NeueLeitung1Click(true);
  Leitungsdefinition* wire = editor.project->wireTypes->next;
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(fixedText(wire->name), "Steuerleitung");
  EXPECT_EQ(wire->crossSection, 29);
  EXPECT_EQ(wire->coreCount, 7);
  EXPECT_EQ(wire->colour, static_cast<std::int32_t>(kRed));
  EXPECT_EQ(wire->coreMarking, 1);
  EXPECT_EQ(wire->penKey, 1);
  EXPECT_EQ(wireList.entries().back().name, "Steuerleitung");
  EXPECT_STREQ(lastChild(editor.rootBranch(ProjectBranch::Leitungen))->name(), "Steuerleitung");
  // The connection frame belongs to the global dialog, not to the temporary one the wire was
  // edited in. The new wire must be added there and chosen by its key, so that the connection
  // being edited can use it at once.
  ChoiceEntries& connectionWires = port.global().scriptedFrame(kFrameVerbindung).entries("L_Verbindung");
  ASSERT_EQ(connectionWires.GetCount(), 1);
  EXPECT_EQ(connectionWires.GetIndexZeiger(), wire->key);
  EXPECT_GT(stamp(), before);
}

// ScaledDecimal takes a comma or a point, a leading blank and a sign, multiplies by the scale and
// gives a whole number: "0,2" at scale 10 is 2, "-1,5" is -15. Text without a number, an empty
// entry and a value too large for 32 bits, such as 1e300, all give 0.
TEST_F(ObjectCommandsTest, DecimalEntriesAndPictureNames) {
  struct Entry {
    const char* text;
    int scale;
    std::int32_t value;
  };
  const Entry entries[] = {{"1,00", 100, 100}, {"0,2", 10, 2},  {"2.5", 10, 25}, {"2,5", 100, 250}, {" +0,25", 100, 25},
                           {"-1,5", 10, -15},  {"abc", 100, 0}, {"", 100, 0},    {"1e300", 100, 0}};
  for (const Entry& entry : entries) EXPECT_EQ(ScaledDecimal(entry.text, entry.scale), entry.value) << entry.text;
  {
    // A German desktop: the C library reads "2.5" as 2 there; the dialogs' numbers must not change with it.
    test::CommaNumericLocale comma;
    // Without such a locale the second round would prove nothing, so the test fails instead of
    // passing silently.
    if (comma.active()) {
      // Shows that the locale is really in force before the entries are tried: strtod stops at the
      // point and returns 2.
      ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);
      for (const Entry& entry : entries) {
        EXPECT_EQ(ScaledDecimal(entry.text, entry.scale), entry.value) << entry.text << " in a comma locale";
      }
    } else {
      ADD_FAILURE() << "no locale with a decimal comma could be made (localedef and the locales package)";
    }
  }
  // The folder goes first, at either kind of slash, and then the last extension. In "/x.y/Logo"
  // the dot belongs to the folder and cuts nothing; "Plan.Logo.jpg" loses only its last part;
  // "/tmp/.jpg" leaves an empty name.
  const std::pair<const char*, const char*> names[] = {
      {"/home/a/Plan.Logo.jpg", "Plan.Logo"},
      {"C:\\Bilder\\Logo.jpg", "Logo"},
      {"/x.y/Logo", "Logo"},
      {"a.jpg", "a"},
      {"/tmp/.jpg", ""},
      {"", ""},
      {"x", "x"},
  };
  for (const auto& [path, name] : names) EXPECT_EQ(PictureNameOfFile(path), name) << path;
}

// --- busbars ---

TEST_F(ObjectCommandsTest, NewBusbarFromTheMenuMarksModifiedWithoutAStep) {
  // Both counters are read because the command must move one and not the other: the stamp rises
  // while the undo step stays.
  const std::uint32_t before = stamp();
  const std::uint32_t stepBefore = step();
  port.scriptRun([&](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameSchiene);
    EXPECT_TRUE(frame.isVisible);
    EXPECT_EQ(frame.text("SMS_Name"), "Schiene 1");
    EXPECT_EQ(frame.text("SMS_Titel"), "L1");
    EXPECT_TRUE(frame.checked("SQuer"));
    ChoiceEntries& potentials = frame.entries("PListe");
    // Seven potentials of the project follow the entry for no assignment. A list index is
    // therefore one more than the position among the potentials, and index 2 stands for the second
    // one, checked below as potentials->next.
    EXPECT_EQ(potentials.GetCount(), 8);
    EXPECT_EQ(potentials.entries()[0].name, "Keine Zuordnung");
    EXPECT_EQ(potentials.GetIndex(), 0);
    potentials.SetIndex(2);  // "L2"
    frame.setChecked("SPfeile", true);
    frame.setText("SMS_Titel", "L+");
    return kDialogOk;
  });
  commands.NeueSammelschine1Click();
  EXPECT_EQ(port.global().placements, std::vector<DialogPlacement>{DialogPlacement::MousePosition});
  Schienendefinition* busbar = installation->busbars;
  ASSERT_NE(busbar, nullptr);
  EXPECT_EQ(fixedText(busbar->name), "Schiene 1");
  EXPECT_EQ(busbar->abbreviation.view(), "L+");
  EXPECT_EQ(busbar->potentialKey, editor.project->potentials->next->key);
  EXPECT_EQ(busbar->crossReferences, 1);
  EXPECT_EQ(busbar->withArrows, 1);
  EXPECT_EQ(busbar->terminals, 0);
  // The global dialog is reused, so its frame must be hidden again once the command is done, or it
  // would still show when the dialog opens for something else.
  EXPECT_FALSE(port.global().scriptedFrame(kFrameSchiene).isVisible);
  EXPECT_GT(stamp(), before);
  EXPECT_EQ(step(), stepBefore);

  // Wrong: the next new busbar came with the marks and pen of the one shown
  // before (and its feed mark). Right: a new one starts from the defaults.
  {
    // Fills the shared frame with leftovers a new busbar must not inherit. SPfeile needs no line
    // here: the script above checked it and the frame still holds it.
    test::ScriptedFrame& frame = port.global().scriptedFrame(kFrameSchiene);
    for (const char* mark : {"SKlemm", "SSchleife", "SEnde"}) frame.setChecked(mark, true);
    frame.setControlVisible("SEinsp", true);
    frame.entries("SListe").AddDaten("Standard", 0, false);
    frame.entries("SListe").AddDaten("Stift 5", 5, false);
    frame.entries("SListe").SetIndex(1);
  }
  port.scriptRun([](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameSchiene);
    EXPECT_EQ(frame.text("SMS_Name"), "Schiene 2");
    EXPECT_TRUE(frame.checked("SQuer"));
    for (const char* mark : {"SKlemm", "SSchleife", "SPfeile", "SEnde"}) EXPECT_FALSE(frame.checked(mark)) << mark;
    EXPECT_FALSE(frame.shown.at("SEinsp"));
    EXPECT_EQ(frame.entries("SListe").GetIndex(), 0);
    return kDialogCancel;
  });
  commands.NeueSammelschine1Click();
  // The second run was cancelled, so the busbar from the first one is still alone.
  EXPECT_EQ(listLength(installation->busbars), 1);
}

TEST_F(ObjectCommandsTest, BusbarFromThePointFrameIsNewOrTheChosenOne) {
  // The record gets values that differ from those of a new busbar: the third potential, a feed
  // point, a loop mark and no cross references. If the frame showed the defaults instead of the
  // record, the checks in the script would fail.
  Schienendefinition* existing = editor.NewSchiene(installation, nullptr, true);
  existing->potentialKey = editor.project->potentials->next->next->key;  // "L3"
  existing->feedPoint = 77;
  existing->loopThrough = 1;
  existing->crossReferences = 0;
  ChoiceEntries& chosen = port.global().scriptedFrame(kFrameSammelpunkt).entries("SListe");

  // Editing with nothing chosen, or outside the open dialog, does nothing.
  commands.NeueSammelschine1Click(ObjectCommands::BusbarRequest::EditChosen);
  // The first call above stops because the global dialog is not open, this second one because the
  // list is still empty. The empty log covers both.
  port.global().showingForTest = true;
  commands.NeueSammelschine1Click(ObjectCommands::BusbarRequest::EditChosen);
  EXPECT_EQ(port.log, std::vector<std::string>{});

  // The entry's data is the busbar's address, not its key as in the wire and pen lists. A busbar
  // freed while it is still listed would leave a dangling address here.
  chosen.AddDaten("Schiene 1", reinterpret_cast<std::intptr_t>(existing), false);
  const std::uint32_t before = stamp();
  port.scriptRun([](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameSchiene);
    EXPECT_EQ(frame.text("SMS_Name"), "Schiene 1");
    EXPECT_EQ(frame.text("SMS_Titel"), "L1");
    EXPECT_FALSE(frame.checked("SQuer"));
    EXPECT_TRUE(frame.checked("SSchleife"));
    EXPECT_TRUE(frame.shown.at("SEinsp"));
    // The third potential is at index 3, since index 0 means no assignment.
    EXPECT_EQ(frame.entries("PListe").GetIndex(), 3);
    frame.setText("SMS_Name", "Hauptschiene");
    return kDialogOk;
  });
  commands.NeueSammelschine1Click(ObjectCommands::BusbarRequest::EditChosen);
  // The point frame is open in the global dialog, so the busbar is edited in a temporary one on
  // top of it.
  EXPECT_EQ(port.temporaryCount, 1);
  EXPECT_EQ(listLength(installation->busbars), 1);
  EXPECT_EQ(fixedText(existing->name), "Hauptschiene");
  EXPECT_EQ(existing->loopThrough, 1);
  EXPECT_GT(stamp(), before);

  // OK without touching a control takes the proposed values as they are, which is why the name
  // checked below is the next free one.
  port.scriptResult(kDialogOk);
  commands.NeueSammelschine1Click(ObjectCommands::BusbarRequest::NewFromPointFrame);
  ASSERT_EQ(listLength(installation->busbars), 2);
  EXPECT_EQ(fixedText(existing->next->name), "Schiene 2");
  // The new busbar joins the open frame's list and becomes the chosen one, so the point being
  // edited can take it straight away.
  EXPECT_EQ(chosen.GetCount(), 2);
  EXPECT_EQ(chosen.GetIndexZeiger(), reinterpret_cast<std::intptr_t>(existing->next));
}

// --- pens ---

TEST_F(ObjectCommandsTest, NewProjectPenProposesStiftFourAndMarksModified) {
  // The project has no pens of its own yet, but the pen list already holds four entries, as the
  // count of 5 after OK shows. The proposed number matches the number of entries: 4 now, 5 for the
  // next pen.
  port.scriptRun([](ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameStift);
    EXPECT_EQ(frame.text("Stift_Name"), "Stift 4");
    EXPECT_EQ(frame.text("Stift_Breite"), "0,2");
    EXPECT_EQ(frame.color("Panel2"), kBlack);
    return kDialogCancel;
  });
  commands.ToolButton7Click();
  EXPECT_EQ(editor.project->pens, nullptr);

  const std::uint32_t before = stamp();
  port.scriptResult(kDialogOk);
  commands.ToolButton7Click();
  Stiftdefinition* pen = editor.project->pens;
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(fixedText(pen->name), "Stift 4");
  // Pen widths are stored in tenths: the proposed "0,2" becomes 2 and "0,5" below becomes 5. Wire
  // cross sections are stored in hundredths.
  EXPECT_EQ(pen->width, 2);
  EXPECT_EQ(pen->colour, static_cast<std::int32_t>(kBlack));
  EXPECT_EQ(penList.GetCount(), 5);
  EXPECT_GT(stamp(), before);
  EXPECT_EQ(port.global().placements.back(), DialogPlacement::MainWindowCentre);

  // From the wire-type frame: a temporary dialog, and the frame's pen list
  // shows the new pen chosen.
  ChoiceEntries& framePens = port.global().scriptedFrame(kFrameLeitung).entries("SListe");
  // The frame's list is filled with the same five entries as the main pen list, at indices 0 to 4.
  // The new pen must therefore land at index 5.
  for (const auto& entry : penList.entries()) framePens.AddDaten(entry.name, entry.data, false);
  port.scriptRun([](ScriptedDialog& dialog) {
    EXPECT_EQ(dialog.scriptedFrame(kFrameStift).text("Stift_Name"), "Stift 5");
    dialog.scriptedFrame(kFrameStift).setText("Stift_Breite", "0,5");
    return kDialogOk;
  });
  commands.ToolButton7Click(ObjectCommands::PenRequest::FromWireFrame);
  EXPECT_EQ(port.temporaryCount, 1);
  ASSERT_NE(pen->next, nullptr);
  EXPECT_EQ(pen->next->width, 5);
  EXPECT_EQ(framePens.GetIndex(), 5);
  EXPECT_EQ(framePens.GetIndexZeiger(), pen->next->key);
}

// --- busbar point ---

TEST_F(ObjectCommandsTest, BusbarPointIsOneStepOrNothing) {
  Blattdefinition* other = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
  // The flag is set by hand on both sheets, so the test can see it survive Cancel on the edited
  // sheet and be cleared on both by OK. A new point can change references on other sheets too, so
  // clearing it on one sheet would not be enough.
  sheet->flags |= SheetFlag::ReferencesCurrent;
  other->flags |= SheetFlag::ReferencesCurrent;
  // Read after the second sheet was made, so a step recorded for that sheet is not counted as the
  // command's.
  const std::uint32_t stepBefore = step();

  port.scriptEditResult(kDialogCancel);
  commands.ToolButton18Click();
  // The point exists while the dialog is open; Cancel has to take it off the sheet again without
  // leaving an undo step.
  EXPECT_EQ(sheet->sheetObjects, nullptr);
  EXPECT_EQ(step(), stepBefore);
  EXPECT_NE(sheet->flags & SheetFlag::ReferencesCurrent, 0);

  port.scriptEditResult(kDialogOk);
  commands.ToolButton18Click();
  ASSERT_NE(sheet->sheetObjects, nullptr);
  EXPECT_EQ(sheet->sheetObjects->type, SheetObjectType::BusbarPoint);
  EXPECT_EQ(port.editCalls.back().kind, 4);
  // Creating the point and editing it count as one step, so the single Undo below removes the
  // point completely.
  EXPECT_EQ(step(), stepBefore + 1);
  EXPECT_EQ(sheet->flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(other->flags & SheetFlag::ReferencesCurrent, 0);
  editor.Undo();
  EXPECT_EQ(sheet->sheetObjects, nullptr);

  // Only on a "Schaltplan".
  sheet->kind = SheetKind::Klemmenplan;
  commands.ToolButton18Click();
  // The count still stands at the two calls from above, so no dialog was opened on the other kind
  // of sheet.
  EXPECT_EQ(port.editCalls.size(), 2u);
}

// --- pictures ---

class PictureCommands : public ObjectCommandsTest {
 protected:
  // Encodes a small grey image with the real codec, so the damaged files below derive from valid
  // JPEG data. The buffer is sized by rowBytes, which holds whatever row layout the codec expects.
  std::vector<std::uint8_t> jpegBytes() {
    RgbImage image;
    image.width = 8;
    image.height = 4;
    image.pixels.assign(image.rowBytes() * 4, 0x80);
    std::vector<std::uint8_t> bytes;
    // An ASSERT cannot stand here, because it returns without a value and this function has one. A
    // failed encoding is still reported by the test.
    EXPECT_TRUE(encodeJpeg(image, 75, bytes));
    return bytes;
  }
  void choose(const std::string& path) { ui.scriptFileDialog(FileDialogResult{path, 1}); }
};

TEST_F(PictureCommands, PictureIsNamedAfterTheFile) {
  choose(file(jpegBytes(), "Plan.Logo.jpg"));
  const std::uint32_t before = stamp();
  commands.NeueGrafik1Click();
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "JPG Dateien|*.jpg");
  EXPECT_EQ(ui.fileDialogs()[0].filterIndex, 1);
  Bilddefinition* picture = editor.project->pictures;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(fixedText(picture->name), "Plan.Logo");
  // The cast checks the kind of picture stored, and the image below checks that the file was
  // decoded and not merely remembered by name.
  auto* jpeg = dynamic_cast<JpegPicture*>(picture->picture.get());
  ASSERT_NE(jpeg, nullptr);
  ASSERT_NE(jpeg->image(), nullptr);
  EXPECT_EQ(jpeg->image()->width, 8);
  EXPECT_GT(stamp(), before);
  EXPECT_NE(editor.rootBranch(ProjectBranch::Grafiken)->firstChild, nullptr);

  // An empty result is a cancelled file dialog: the command returns without creating a second
  // picture.
  ui.scriptFileDialog(std::nullopt);
  commands.NeueGrafik1Click();
  EXPECT_EQ(listLength(editor.project->pictures), 1);
}

// The error has to come before the project is touched. The list is checked after each damaged
// file, the stamp and the tree once at the end for all files together.
TEST_F(PictureCommands, DamagedFilesThrowTheDecodersReasonAndCreateNothing) {
  const std::vector<std::uint8_t> whole = jpegBytes();
  const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3));
  // Cut inside the scan data, where the codec would otherwise fill in the rest.
  const std::vector<std::uint8_t> scanCut(whole.begin(), whole.end() - 20);
  const std::string text = "Dies ist kein Bild.\n";
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"truncated.jpg", truncated},
      {"scan_cut.jpg", scanCut},
      {"text.jpg", std::vector<std::uint8_t>(text.begin(), text.end())},
      {"empty.jpg", {}},
  };
  const std::uint32_t before = stamp();
  for (const auto& [name, bytes] : files) {
    choose(file(bytes, name));
    // Starts empty for each file, so a call that throws nothing and one that throws an empty
    // message both fail the check below.
    std::string reason;
    try {
      commands.NeueGrafik1Click();
    } catch (const std::runtime_error& error) {
      reason = error.what();
    }
    EXPECT_FALSE(reason.empty()) << name;
    EXPECT_EQ(editor.project->pictures, nullptr) << name;
  }
  // A file that cannot be read: once the system's reason alone, now the file
  // is named with it.
  for (const test::FailingPath& failing : test::unreadablePaths(folder(), "bild.jpg")) {
    SCOPED_TRACE(failing.name);
    choose(failing.path);
    std::string reason;
    try {
      commands.NeueGrafik1Click();
    } catch (const std::runtime_error& error) {
      reason = error.what();
    }
    // The whole message is compared: what failed, which file, and the system's reason, each on its
    // own line.
    EXPECT_EQ(reason, "Die Datei konnte nicht gelesen werden\nDatei: " + failing.path + "\nGrund: " + failing.reason);
  }
  EXPECT_EQ(editor.project->pictures, nullptr);
  EXPECT_EQ(stamp(), before);
  EXPECT_EQ(editor.rootBranch(ProjectBranch::Grafiken)->firstChild, nullptr);
}

// --- selection commands ---

TEST_F(ObjectCommandsTest, NachUntenFlipsThePointInOneStepAndReroutes) {
  // Two connections are laid out: one ends at a busbar point, the other runs from pin to pin. The
  // command must reset the route of the first and leave the second alone, so that unrelated wires
  // keep their course.
  Blattobjekt* point = editor.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, nullptr);
  point->busbar.positioning = 0x02;
  point->busbar.stackOffset = 120;
  Verbindungsdefinition* atPoint = editor.NewVerbindung(&sheet->connections, true, nullptr);
  atPoint->end2Kind = EndKind::BusbarPoint;
  atPoint->routeState = 1;
  Verbindungsdefinition* elsewhere = editor.NewVerbindung(&sheet->connections, true, nullptr);
  elsewhere->end1Kind = EndKind::Pin;
  elsewhere->end2Kind = EndKind::Pin;
  elsewhere->routeState = 1;
  editor.selection.kind = 4;
  editor.selection.object = point;
  const int repaints = window.repaints;
  const std::uint32_t stepBefore = step();

  commands.NachUnten1Click();
  // Only the lowest bit flips, from 0x02 to 0x03, and the bit beside it stays. The stack offset
  // goes back to 0, and since both changes belong to one step, Undo restores 0x02 and 120
  // together.
  EXPECT_EQ(point->busbar.positioning, 0x03);
  EXPECT_EQ(point->busbar.stackOffset, 0);
  EXPECT_EQ(step(), stepBefore + 1);
  EXPECT_EQ(atPoint->routeState, 0);
  EXPECT_EQ(elsewhere->routeState, 1);
  EXPECT_GT(window.repaints, repaints);
  editor.Undo();
  EXPECT_EQ(point->busbar.positioning, 0x02);
  EXPECT_EQ(point->busbar.stackOffset, 120);

  // "Ausblenden" leaves the point as it is; a terminal point is no busbar point.
  atPoint->routeState = 1;
  commands.NachUnten1Click(true);
  EXPECT_EQ(point->busbar.positioning, 0x02);
  EXPECT_EQ(atPoint->routeState, 0);
  // The type is changed under the same selection. The command must look at the object's type and
  // not just at the selection kind, which is 4 for both sorts of point.
  point->type = SheetObjectType::TerminalPoint;
  atPoint->routeState = 1;
  commands.NachUnten1Click();
  EXPECT_EQ(atPoint->routeState, 1);
}

// The window's tab change, as far as these commands need it.
class TabFollowingWindow : public test::RecordingWindow {
 public:
  explicit TabFollowingWindow(EditorState& state) : m_state(state) {}
  void TabChange() override {
    test::RecordingWindow::TabChange();
    Ansichtsdefinition* view = m_state.Tab->TabView(m_state.Tab->SelectedTab());
    m_state.currentSheet = view->sheet;
    m_state.currentInstallation = view->installation;
    m_state.selection = SelectionState();
  }

 private:
  EditorState& m_state;
};

TEST_F(ObjectCommandsTest, SuchenOpensTheOwnersSheetAndSelectsTheOwner) {
  TabFollowingWindow follower(editor);
  // The window is a local object, so the editor gets its usual one back at the end of the test
  // before this one is destroyed.
  editor.window = &follower;
  Blattdefinition* ownerSheet = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
  SymbolListendefinition* ownerSymbol = editor.NewPlacedSymbol(editor.project.get(), ownerSheet, true, 0);
  // A second symbol on the owner's sheet, so the test notices if the command selects just any
  // symbol there or the last one.
  editor.NewPlacedSymbol(editor.project.get(), ownerSheet, true, 0);
  SymbolListendefinition* contact = editor.NewPlacedSymbol(editor.project.get(), sheet, true, 0);
  // The contact names its owner by three ids, for symbol, sheet and installation, and not by
  // address. The command has to look all of them up before it can open the sheet.
  contact->owner =
      std::make_unique<ObjectRef>(ObjectRef{ownerSymbol->objectId, ownerSheet->objectId, installation->objectId});
  editor.selection.kind = 1;
  editor.selection.object = contact;
  ASSERT_EQ(tabs.TabCount(), 1);

  commands.Suchen2Click();
  ASSERT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(tabs.TabView(tabs.SelectedTab())->sheet, ownerSheet);
  EXPECT_NE(ownerSheet->flags & SheetFlag::HasTab, 0);
  EXPECT_EQ(editor.currentSheet, ownerSheet);
  EXPECT_EQ(ownerSymbol->selected, 1);
  EXPECT_EQ(editor.selection.placedSymbols, 1);
  EXPECT_EQ(editor.selection.object, ownerSymbol);

  // Again from the first sheet: the open tab is used.
  tabs.SelectTab(0);
  // Selecting a tab does not run the window's handler in this setup, so it is called by hand to
  // bring the editor back to the first sheet. It also clears the selection, which is why the
  // contact is selected again afterwards.
  follower.TabChange();
  editor.selection.kind = 1;
  editor.selection.object = contact;
  commands.Suchen2Click();
  EXPECT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(editor.currentSheet, ownerSheet);
  editor.window = &window;
}

TEST_F(ObjectCommandsTest, OwnerAndPropertiesGoToTheirFrameOrTheMirror) {
  SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), sheet, true, 0);
  commands.Eigentmer1Click();  // not a placed symbol: nothing
  EXPECT_TRUE(port.editCalls.empty());
  editor.selection.kind = 1;
  editor.selection.object = placed;
  port.scriptEditResult(kDialogOk);
  commands.Eigentmer1Click();
  ASSERT_EQ(port.editCalls.size(), 1u);
  EXPECT_EQ(port.editCalls[0].kind, 19);
  EXPECT_EQ(port.editCalls[0].object, placed);

  Blattobjekt* mirror = editor.NewBlattobjekt(sheet, SheetObjectType::ContactMirror, true, nullptr);
  std::vector<Blattobjekt*> shown;
  // The contact mirror is shown through this hook and not in the properties dialog, so the number
  // of edit calls must stay at 1.
  commands.hooks.showKontaktspiegel = [&](Blattobjekt* object) { shown.push_back(object); };
  editor.selection.kind = 4;
  editor.selection.object = mirror;
  commands.Eigenschaften2Click();
  EXPECT_EQ(shown, std::vector<Blattobjekt*>{mirror});
  EXPECT_EQ(port.editCalls.size(), 1u);

  // From the tab menu: the current sheet's properties.
  port.scriptEditResult(kDialogCancel);
  // The mirror is still selected here. With the argument set, the command ignores the selection
  // and takes the current sheet.
  commands.Eigenschaften2Click(true);
  ASSERT_EQ(port.editCalls.size(), 2u);
  EXPECT_EQ(port.editCalls[1].kind, 0);
  EXPECT_EQ(port.editCalls[1].object, sheet);
}

TEST_F(ObjectCommandsTest, InBibliothekNeedsTheDatabaseAndTakesAComponentsSymbolAlong) {
  Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, "Schuetz", true, 0, 0, nullptr);
  Bauteildefinition* component = editor.NewBauteil(&editor.project->components, "K1", true, true, 0, 0);
  // The component refers to its symbol by id. That link makes the command import the symbol along
  // with the component.
  component->symbolId = symbol->objectId;
  Symboldefinition* library = nullptr;
  // The editor holds the address of a local list head, here an empty library. It is set back to
  // null at the end of the test, before that variable goes away.
  editor.librarySymbols = &library;
  std::vector<std::pair<void*, int>> imported;
  commands.hooks.importToLibrary = [&](void* record, int group, bool) { imported.emplace_back(record, group); };
  tree.setMarked(tree.GetZweig(component->objectId, nullptr));

  // The hook that reports a database is not set yet, and that counts as having none.
  commands.InBibliothek1Click(ObjectCommands::TreeMenuTarget::PListe, kLibraryUserArea);
  EXPECT_TRUE(imported.empty());  // no database
  bool database = true;
  commands.hooks.databaseAvailable = [&] { return database; };
  commands.InBibliothek1Click(ObjectCommands::TreeMenuTarget::BListe, kLibraryUserArea);
  EXPECT_TRUE(imported.empty());  // opened on another tree

  commands.InBibliothek1Click(ObjectCommands::TreeMenuTarget::PListe, kLibraryStandardArea);
  // The component comes first and its symbol second, both into the same area. With the symbol
  // alone marked, as below, one record is imported.
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[0], std::make_pair(static_cast<void*>(component), kLibraryStandardArea));
  EXPECT_EQ(imported[1], std::make_pair(static_cast<void*>(symbol), kLibraryStandardArea));

  tree.setMarked(tree.GetZweig(symbol->objectId, nullptr));
  commands.InBibliothek1Click(ObjectCommands::TreeMenuTarget::PListe, kLibraryUserArea);
  ASSERT_EQ(imported.size(), 3u);
  EXPECT_EQ(imported[2], std::make_pair(static_cast<void*>(symbol), kLibraryUserArea));
  editor.librarySymbols = nullptr;
}

TEST_F(ObjectCommandsTest, SymbolEditingFindsTheDefinitionByOrigin) {
  Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, "Lampe", true, 0, 0, nullptr);
  Symboldefinition* library = nullptr;
  editor.librarySymbols = &library;
  struct Call {
    Symboldefinition* symbol;
    std::uint8_t origin;
    SymbolListendefinition* placed;
  };
  std::vector<Call> calls;
  commands.hooks.editSymbol = [&](Symboldefinition* definition, std::uint8_t origin, SymbolListendefinition* placed) {
    calls.push_back({definition, origin, placed});
  };
  tree.setMarked(tree.GetZweig(symbol->objectId, nullptr));
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::PListe);
  EXPECT_TRUE(calls.empty());  // a symbol without a drawing is not opened

  symbol->drawing = std::make_unique<GraphDaten>();
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::PListe);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].symbol, symbol);
  EXPECT_EQ(calls[0].origin, 1);
  // The text holds the name of what was opened: the definition's name from the tree, but the
  // placed symbol's own name when the command comes from the drawing, as checked at the end.
  EXPECT_EQ(commands.ScratchText, "Lampe");
  // The library tree does not fall back to the project's symbols.
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::BListe);
  EXPECT_EQ(calls.size(), 1u);

  SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), sheet, true, symbol->objectId);
  CopyFixedText("-H1", placed->name);
  editor.selection.kind = 1;
  editor.selection.object = placed;
  // From the drawing the marked tree node plays no part: the definition is found through the
  // placed symbol's id, and the origin passed on is 0 instead of 1.
  commands.Bearbeiten2Click(true);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].symbol, symbol);
  EXPECT_EQ(calls[1].origin, 0);
  EXPECT_EQ(calls[1].placed, placed);
  EXPECT_EQ(commands.ScratchText, "-H1");
  editor.librarySymbols = nullptr;
}

TEST_F(ObjectCommandsTest, ALibrarySymbolIsLoadedFirstAndOpenedOnlyWithADrawing) {
  ElementTree libraryTree;
  // Owned by the library list, whose head is the variable below, and freed with that list at the
  // end of the test. The tree node carries the same address.
  auto* entry = new Symboldefinition;
  entry->objectId = 4711;
  Symboldefinition* library = entry;
  editor.librarySymbols = &library;
  editor.BListe = &libraryTree;
  libraryTree.setMarked(libraryTree.Add(nullptr, "Relais", entry, entry->objectId, true));
  std::vector<Symboldefinition*> opened;
  commands.hooks.editSymbol = [&](Symboldefinition* definition, std::uint8_t origin, SymbolListendefinition*) {
    EXPECT_EQ(origin, 2);
    opened.push_back(definition);
  };
  int loads = 0;
  bool readable = false;
  // Stands in for reading from the library: it counts the calls and supplies a drawing only once
  // the test allows it. The count shows when the command asks for a load at all.
  commands.hooks.loadLibrarySymbol = [&](Symboldefinition* symbol) {
    ++loads;
    if (readable) symbol->drawing = std::make_unique<GraphDaten>();
  };
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::BListe);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(opened.empty());  // a drawing that cannot be read opens nothing
  readable = true;
  // This call loads again because the failed attempt left no drawing behind, and then opens the
  // symbol. The next call finds the drawing in place and opens it without loading, so the count
  // stops at 2.
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::BListe);
  commands.Bearbeiten2Click(false, ObjectCommands::TreeMenuTarget::BListe);
  EXPECT_EQ(loads, 2);  // once loaded, the drawing stays
  EXPECT_EQ(opened, (std::vector<Symboldefinition*>{entry, entry}));
  editor.BListe = nullptr;
  editor.librarySymbols = nullptr;
  freeList(library);
}

TEST_F(ObjectCommandsTest, OptionButtonSwitchesTheEditingTabsBits) {
  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = sheet;
  view->installation = installation;
  // The presence of this part is what makes the tab an editing tab; the tab at index 0, used at
  // the end, takes no options.
  view->editing = std::make_unique<Bearbeitungsdefinition>();
  // Taken before the move below, which hands the view to the tab list and leaves the local pointer
  // empty.
  Ansichtsdefinition* editing = view.get();
  tabs.SelectTab(tabs.InsertTab(1, "Symbol", std::move(view)));
  ChoiceEntries options;
  // The data of each entry is the bit it stands for in the tab's options.
  options.AddDaten("Schließer", 0x01, false);
  options.AddDaten("Öffner", 0x04, false);
  commands.SymOption = &options;
  std::vector<bool> states;
  commands.hooks.setOptionButtonDown = [&](bool down) { states.push_back(down); };

  // The click toggles the chosen bit, so the options go from 0 to 0x04 and, on the second click
  // further down, back to 0. The clicks report nothing to the hook; the three change calls report
  // whether the chosen bit is set: true for 0x04, false for 0x01, and false for 0x04 once it is
  // cleared.
  options.SetIndex(1);
  commands.ToolButton53Click();
  EXPECT_EQ(editing->options, 0x04u);
  commands.SymOptionChange();
  options.SetIndex(0);
  commands.SymOptionChange();
  options.SetIndex(1);
  commands.ToolButton53Click();
  commands.SymOptionChange();
  EXPECT_EQ(editing->options, 0u);
  EXPECT_EQ(states, (std::vector<bool>{true, false, false}));

  // A drawing tab has no options.
  tabs.SelectTab(0);
  commands.ToolButton53Click();
  commands.SymOptionChange();
  // Still the three states from above: neither call did anything on the drawing tab.
  EXPECT_EQ(states.size(), 3u);
}

// --- placing dialogs ---

TEST(PlaceDialog, CentresOnThePointOrTheMainWindowInsideTheScreen) {
  struct Case {
    const char* name;
    int screenWidth, screenHeight;
    ScreenRect window;
    int width, height, x, y;
    ScreenPoint expected;
  };
  const ScreenRect window{100, 80, 800, 600};
  // The dialog is centred on the point, then kept 50 pixels from each edge. At x = 1000 a width of
  // 400 would start at 800, but 1024 - 400 - 50 allows 574. If less than that is free, the margin
  // is half the free space: (1024 - 1000) / 2 = 12. A dialog larger than the screen starts at 0. A
  // point beyond the screen is folded back, 1524 becoming 500, and a -1 in either coordinate means
  // the centre of the main window.
  const Case cases[] = {
      {"top left clamps to the margin", 1024, 768, window, 400, 300, 10, 10, {50, 50}},
      {"main window centre", 1024, 768, window, 400, 300, -1, -1, {300, 230}},
      {"either -1 counts", 1024, 768, window, 400, 300, 500, -1, {300, 230}},
      {"inside stays centred", 1024, 768, window, 400, 300, 500, 400, {300, 250}},
      {"right clamp", 1024, 768, window, 400, 300, 1000, 400, {574, 250}},
      {"bottom clamp", 1024, 768, window, 400, 300, 500, 760, {300, 418}},
      {"second screen folds", 1024, 768, window, 400, 300, 1024 + 500, 768 + 400, {300, 250}},
      {"small margin", 1024, 768, window, 1000, 700, 500, 400, {12, 34}},
      {"larger than the screen", 1024, 768, window, 1200, 900, 500, 400, {0, 0}},
  };
  for (const Case& test : cases) {
    const ScreenPoint place =
        PlaceDialog(test.screenWidth, test.screenHeight, test.window, test.width, test.height, test.x, test.y);
    EXPECT_EQ(place.x, test.expected.x) << test.name;
    EXPECT_EQ(place.y, test.expected.y) << test.name;
  }
}

// A dialog centred on the main window keeps its whole frame (title bar and
// borders included) on the screen, also when the main window hangs over its
// edges.
TEST(PlaceDialog, CentredOnTheMainWindowTheWholeFrameStaysOnTheScreen) {
  struct Case {
    const char* name;
    ScreenRect owner;
    ScreenPoint expected;
  };
  const ScreenRect screen{0, 0, 1920, 1200};
  // The height of 412 is 380 plus 28 for the title bar and 4 for the bottom border; the width is
  // 492 plus a border on each side.
  const int frameWidth = 500;  // a 492 x 380 dialog with 4-pixel borders and a 28-pixel title bar
  const int frameHeight = 412;
  // There is no margin here, only the screen edge. For the second case the centre of the owner
  // gives 1300 + 550 - 250 = 1600, but 1920 - 500 allows 1420; downwards 894 is cut to 1200 - 412
  // = 788. Negative results become 0.
  const Case cases[] = {
      {"inside: centred", {100, 100, 1100, 800}, {400, 294}},
      {"past the right and bottom edges", {1300, 700, 1100, 800}, {1420, 788}},
      {"past the left and top edges", {-900, -700, 1100, 800}, {0, 0}},
  };
  for (const Case& test : cases) {
    const ScreenPoint place = CentreOnOwner(screen, test.owner, frameWidth, frameHeight);
    EXPECT_EQ(place.x, test.expected.x) << test.name;
    EXPECT_EQ(place.y, test.expected.y) << test.name;
    EXPECT_LE(place.y + frameHeight, screen.height) << test.name;
  }
}

// "Platzhaltergruppe": Cancel leaves no group behind; OK lists the group
// (with itself as the node's data) under the placeholder-group folder.
TEST_F(ObjectCommandsTest, NewPlaceholderGroupListedOnOkAndGoneOnCancel) {
  const std::uint32_t before = stamp();
  const int groups = listLength(editor.project->placeholderGroups);
  const int nodes = childCount(ProjectBranch::Platzhaltergruppen);
  port.scriptEditResult(kDialogCancel);
  commands.Textersetzungsliste1Click();
  ASSERT_EQ(port.editCalls.size(), 1u);
  EXPECT_EQ(port.editCalls[0].kind, 22);
  EXPECT_EQ(listLength(editor.project->placeholderGroups), groups);
  EXPECT_EQ(childCount(ProjectBranch::Platzhaltergruppen), nodes);
  EXPECT_EQ(stamp(), before);

  void* created = nullptr;
  port.scriptEdit([&](ScriptedDialog&, std::uint8_t, void* object) {
    created = object;
    return kDialogOk;
  });
  commands.Textersetzungsliste1Click();
  // Must stop the test on failure, because the walk to the last group below starts from the list
  // head and would crash on an empty list.
  ASSERT_EQ(listLength(editor.project->placeholderGroups), groups + 1);
  const Platzhaltergruppendefinition* last = editor.project->placeholderGroups;
  while (last->next != nullptr) last = last->next;
  // The group edited in the dialog is the last in the list, so new groups are appended and the
  // order of the existing ones stays.
  EXPECT_EQ(created, last);
  ASSERT_EQ(childCount(ProjectBranch::Platzhaltergruppen), nodes + 1);
  const TreeElement* node = lastChild(editor.rootBranch(ProjectBranch::Platzhaltergruppen));
  EXPECT_EQ(node->data, created);
  EXPECT_EQ(std::string(node->name()), std::string(fixedText(last->name)));
  EXPECT_GT(stamp(), before);
  EXPECT_EQ(port.unusedSteps(), 0u);
}

}  // namespace
}  // namespace kd
