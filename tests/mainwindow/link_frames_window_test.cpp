// The connection, owner, component and placeholder-group frames in the real
// main window, reached through its own commands: the sheet menu's
// "Eigenschaften" on a selected connection and "Eigentümer" / "Eigenschaften"
// on a placed symbol (one undo step each), the project tree's
// "Eigenschaften" on a placeholder group and on a component (the project
// marked modified, nothing to undo).
#include <gtest/gtest.h>

#include <QAction>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Drives the properties dialog without a user and checks what its frames write back into the
// records. A test builds a record through `state`, makes it the selection or the marked tree node,
// and hands `onFrame` the edit for the frame it expects. The command that follows opens the
// dialog, and the runner installed by `onFrame` fills in the frame and presses OK. `onFrame`
// therefore has to come before the command. Afterwards the test reads `shown`, the record and the
// undo history.
class LinkFramesWindow : public ::testing::Test {
 protected:
  LinkFramesWindow() {
    state.settings.applyDefaults();
    state.NewProject();
  }

  // Returns the first item whose "handler" property matches; `except` skips one by object name
  // when several items share a handler.
  QAction* item(const char* handler, const char* except = nullptr) {
    for (QAction* action : window.items()) {
      if (action->property("handler").toByteArray() == handler &&
          (except == nullptr || action->objectName() != QString::fromLatin1(except))) {
        return action;
      }
    }
    // This failure is non-fatal, so the test goes on with the null pointer.
    ADD_FAILURE() << "no item runs " << handler;
    return nullptr;
  }

  // Runs `edit` on the frame when the properties dialog shows it, then OK.
  void onFrame(FrameSlot wanted, std::function<void(PropertyFrame&)> edit) {
    // `wanted` and `edit` are captured by value because the runner is called after `onFrame` has
    // returned.
    window.setDialogRunner([this, wanted, edit](QDialog& dialog) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      FrameSlot slot;
      // For another dialog or frame the edit is skipped and `shown` stays 0, so the tests'
      // `ASSERT_EQ(shown, 1)` also catches a wrong frame. `slot` is read only once `visibleFrame`
      // has returned true.
      if (properties == nullptr || !properties->state().visibleFrame(&slot) || slot != wanted) return 0;
      ++shown;
      edit(*properties->frame(slot));
      properties->Button1Click();
      return properties->result();
    });
  }

  // Declaration order matters: the services are built before the window and destroyed after it,
  // and `state` can bind only to a window that already exists.
  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  int shown = 0;
};

TEST_F(LinkFramesWindow, ConnectionPropertiesChangeTheSelectedConnectionInOneStep) {
  Leitungsdefinition* wire = state.NewLeitung(state.project.get(), false);
  ASSERT_NE(wire, nullptr);
  CopyFixedText("NYM", wire->name);
  Verbindungsdefinition* connection = state.NewVerbindung(&state.currentSheet->connections, true, nullptr);
  connection->routeState = RouteState::RoutedByHand;
  // With an unknown key the frame falls back to index 0, and OK then stores the key of the first
  // wire type.
  connection->wireKey = wire->key + 100;  // no such wire type
  connection->flags = 0x0021;
  connection->selected = 1;
  state.selection.kind = 2;
  state.selection.object = connection;
  state.selection.connections = 1;
  onFrame(FrameSlot::SVerbindung1, [](PropertyFrame& frame) {
    EXPECT_EQ(frame.choice("L_Verbindung")->getIndex(), 0);  // the first wire type
    frame.choice("A_Verbindung")->setIndex(0);               // "Automatisch"
    frame.in("L_Ader")->setText("W1");
  });
  // Read just before the command, so `step + 1` below means that route, wire type and label
  // together make one step.
  const std::uint32_t step = state.undoHistory->currentStep();
  item("Eigenschaften2Click", "Eigenschaften5")->trigger();
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(connection->routeState, RouteState::RouteAnew);
  EXPECT_EQ(connection->wireKey, state.project->wireTypes->key);
  EXPECT_EQ(connection->flags, 0x0021);
  ASSERT_NE(connection->label, nullptr);
  EXPECT_STREQ(connection->label->text.get(), "W1");
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
  // Undo takes back the text, while the label record itself is still there to be read.
  EXPECT_FALSE(connection->label->text);
}

TEST_F(LinkFramesWindow, PlaceholderGroupPropertiesFromTheProjectTree) {
  Platzhaltergruppendefinition* group = state.NewPlatzhaltergruppe("Texte", true);
  ASSERT_NE(group, nullptr);
  // Relies on the new group's node being the latest insert, so nothing else may be added to the
  // tree in between.
  TreeElement* node = window.PListe->GetLastInsert();
  ASSERT_NE(node, nullptr);
  window.PListe->SetMarkiert(node);
  // Creating the group is marked as saved, so `IsModified` at the end reports the dialog's change.
  state.undoHistory->MarkSaved();
  onFrame(FrameSlot::STextListe1, [](PropertyFrame& frame) {
    TIconTab* table = frame.grid("Liste");
    // A failed ASSERT leaves only this lambda; the runner still presses OK afterwards.
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(true, 0), 2);  // the titles and the new-entry row
    // Row 0 holds the titles, so row 1 is the new-entry row, and filling it makes the group's
    // first entry.
    table->SetCell(1, 0, "%A");
    table->SetCell(1, 1, "Anlage 1");
    frame.in("Name")->setText("Haupt");
  });
  window.bindings().invoke("Lschen1Click", CommandSender{"PListe", 0, "Eigenschaften", nullptr});
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(std::string(group->name, 5), "Haupt");
  ASSERT_NE(group->entries, nullptr);
  EXPECT_EQ(std::string(group->entries->searchText, 2), "%A");
  EXPECT_STREQ(group->entries->replacement.c_str(), "Anlage 1");
  // The group ends up with exactly one entry; no blank one is stored after it.
  EXPECT_EQ(group->entries->next, nullptr);
  EXPECT_TRUE(state.undoHistory->IsModified(nullptr));
  // No undo group is left open by the command.
  EXPECT_EQ(state.undoHistory->groupDepth(), 0);
}

TEST_F(LinkFramesWindow, OwnerCommandOfAPlacedSymbolLinksItsOwner) {
  Symboldefinition* definition =
      state.NewSymbol(&state.project->symbols, "Relais", true, -1, -1, std::make_unique<GraphDaten>());
  // Both symbols share one definition, so only their own object ids tell them apart in the checks
  // below.
  SymbolListendefinition* placed =
      state.NewPlacedSymbol(state.project.get(), state.currentSheet, true, definition->objectId);
  SymbolListendefinition* owner =
      state.NewPlacedSymbol(state.project.get(), state.currentSheet, true, definition->objectId);
  CopyFixedText("K7", owner->name);
  state.selection.kind = 1;
  state.selection.object = placed;
  onFrame(FrameSlot::SOwner1, [](PropertyFrame& frame) {
    TAuswahl* sheets = frame.choice("O_Blatt");
    sheets->setIndex(1);
    // The change handler is called explicitly after the index is set, before the symbol list is
    // read.
    sheets->onChange(*sheets);
    TAuswahl* candidates = frame.choice("O_Symbol");
    // Two symbols stand on the sheet but only one is offered: the symbol being edited is not a
    // candidate for its own owner.
    ASSERT_EQ(candidates->getCount(), 2);  // "Keine Zuordnung" and the other symbol
    candidates->setIndex(1);
  });
  const std::uint32_t step = state.undoHistory->currentStep();
  QAction* command = item("Eigentmer1Click");
  ASSERT_NE(command, nullptr);
  // The selection written by hand above must be enough to enable the command.
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  ASSERT_EQ(shown, 1);
  ASSERT_NE(placed->owner, nullptr);
  // The link is held as ids of symbol, sheet and installation, not as a pointer to the owner.
  EXPECT_EQ(placed->owner->objectId, owner->objectId);
  EXPECT_EQ(placed->owner->sheetId, state.currentSheet->objectId);
  EXPECT_EQ(placed->owner->installationId, state.currentInstallation->objectId);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  // After the undo the owner record still exists but is empty, so it is not compared with null.
  EXPECT_TRUE(placed->owner->isEmpty());
}

TEST_F(LinkFramesWindow, ComponentPropertiesFromTheProjectTree) {
  Bauteildefinition* component = state.NewBauteil(&state.project->components, "Relais", true, true, -1, -1);
  ASSERT_NE(component, nullptr);
  TreeElement* node = window.PListe->GetLastInsert();
  ASSERT_NE(node, nullptr);
  window.PListe->SetMarkiert(node);
  state.undoHistory->MarkSaved();
  onFrame(FrameSlot::SBauteil1, [](PropertyFrame& frame) {
    EXPECT_EQ(frame.in("BName")->text(), "Relais");
    frame.in("BName")->setText("Relais 24V");
    frame.in("BBreite")->setText("120");
  });
  // Taken after the component was created, so an unchanged step shows that the dialog itself added
  // none.
  const std::uint32_t step = state.undoHistory->currentStep();
  window.bindings().invoke("Lschen1Click", CommandSender{"PListe", 0, "Eigenschaften", nullptr});
  ASSERT_EQ(shown, 1);
  EXPECT_STREQ(component->name, "Relais 24V");
  EXPECT_EQ(component->width, 120);
  EXPECT_TRUE(state.undoHistory->IsModified(nullptr));
  EXPECT_EQ(state.undoHistory->currentStep(), step);
  // Editing a component of the project must not flag the library as changed.
  EXPECT_EQ(window.LibraryChanged, 0);
}

}  // namespace
}  // namespace kd
