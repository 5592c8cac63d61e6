// The tool commands through the real main window offscreen (the window's
// dialog runner, never exec()): "Strompfadbezeichnung bearbeiten",
// "Alternativtext" / "Parameter" and the choices of the sheet menu,
// "Textgenerator" and "Sammelschienenassistent".
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/pfad_dialog.h"
#include "dialogs/property_frame.h"
#include "dialogs/text_abfrage.h"
#include "dialogs/titel_dialog.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/stored_record.h"
#include "model/undo_history.h"
#include "sheet_window_support.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class ToolCommandsTest : public ::testing::Test {
 protected:
  ToolCommandsTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    window.setDialogRunner([this](QDialog& dialog) {
      ++shown;
      return script ? script(dialog) : int(QDialog::Rejected);
    });
  }
  EditorState& state() { return window.editor(); }
  TUndo& undo() { return *state().undoHistory; }
  QAction* item(const char* handler, const QString& caption) const {
    for (QAction* entry : window.items()) {
      if (entry->property("handler").toByteArray() == handler && entry->text() == caption) return entry;
    }
    return nullptr;
  }
  // A placed symbol of a new definition, selected.
  SymbolListendefinition* selectedSymbol(Symboldefinition*& definition) {
    definition = test::addDefinition(*state().project, 4242);
    SymbolListendefinition* placed = test::addPlaced(*state().currentSheet, 4242, 1000, 800);
    state().MarkSelection(1, true, placed);
    state().selection.kind = 1;
    state().selection.object = placed;
    return placed;
  }

  test::ScriptedUiServices ui;
  Form1 window;
  int shown = 0;
  std::function<int(QDialog&)> script;
};

TEST_F(ToolCommandsTest, PathDescriptionsFromTheToolsMenu) {
  Blattdefinition* sheet = state().currentSheet;
  Anlagendefinition* installation = state().currentInstallation;
  ASSERT_NE(sheet, nullptr);
  installation->currentPathCount = 8;
  sheet->currentPathCount = -1;
  QAction* menu = item("Pfadbezeichnung1Click", QStringLiteral("Strompfadbezeichnung bearbeiten"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  EXPECT_NE(item("Pfadbezeichnung1Click", QStringLiteral("Pfadbezeichnung")), nullptr);

  // Cancel changes nothing.
  const auto bytes = encodeStored(*sheet);
  const std::uint32_t before = undo().currentStep();
  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TPfadDialog&>(dialog);
    form.Liste->SetCell(3, 1, "Netz");
    form.Grenze->setChecked(true);
    form.Taste2Click();
    return form.result();
  };
  menu->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(sheet->pathDescriptions, nullptr);
  EXPECT_EQ(encodeStored(*sheet), bytes);

  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TPfadDialog&>(dialog);
    EXPECT_EQ(form.Liste->GetRowCount(true, 0), 9);
    EXPECT_EQ(form.Liste->GetCell(0, 1, 0), "1");
    EXPECT_EQ(form.Liste->GetCell(1, 3, 0), "");  // filled afresh
    EXPECT_FALSE(form.Grenze->isChecked());
    form.Liste->SetCell(3, 1, "Netz\nL1");
    form.Grenze->setChecked(true);
    form.Taste1Click();
    return form.result();
  };
  menu->trigger();
  ASSERT_NE(sheet->pathDescriptions, nullptr);
  EXPECT_EQ(sheet->pathDescriptions->pathNumber, 3);
  EXPECT_STREQ(sheet->pathDescriptions->text.get(), "Netz\r\nL1");
  EXPECT_EQ(sheet->descriptionLines, 2);
  EXPECT_NE(sheet->flags & SheetFlag::SeparatorLines, 0);
  EXPECT_EQ(undo().currentStep(), before + 1);
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(sheet->pathDescriptions, nullptr);
  EXPECT_EQ(encodeStored(*sheet), bytes);
}

TEST_F(ToolCommandsTest, AlternativeTextsAndParametersOfTheSelectedSymbol) {
  Symboldefinition* definition = nullptr;
  SymbolListendefinition* placed = selectedSymbol(definition);
  QAction* texts = window.action("Alternativtext1");
  QAction* parameters = window.action("Parameter1");
  ASSERT_NE(texts, nullptr);
  ASSERT_NE(parameters, nullptr);
  ASSERT_TRUE(texts->isEnabled());
  texts->trigger();
  parameters->trigger();
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "Keine Alternativtexte freigegeben");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[1].text, "Keine Parameter vorhanden!");

  definition->drawing->elements.push_back(test::makeText({0, 0}, {100, 50}, 1, 0, 0, 1));
  test::setTextBlock(*definition->drawing, std::string_view("M1\0", 3));
  test::addAltText(placed->altTexts, 1, 1, "K1");
  // OK without an edit counts as "Abbruch": the list stays.
  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TTextAbfrage&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alternativtextabfrage"));
    EXPECT_EQ(form.Tab->GetCell(0, 1, 0), "M1");
    EXPECT_EQ(form.Tab->GetCell(1, 1, 0), "K1");
    form.Button1Click();
    return form.result();
  };
  Alternativtextdefinition* kept = placed->altTexts;
  const std::uint32_t untouched = undo().GetChangeStamp();
  texts->trigger();
  EXPECT_EQ(placed->altTexts, kept);
  EXPECT_EQ(undo().GetChangeStamp(), untouched);

  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TTextAbfrage&>(dialog);
    form.Tab->SetCell(1, 1, "K7");
    form.TabCellChange();
    form.Button1Click();
    return form.result();
  };
  const std::uint32_t stamp = undo().GetChangeStamp();
  texts->trigger();
  ASSERT_NE(placed->altTexts, nullptr);
  EXPECT_EQ(placed->altTexts->text.view(), "K7");
  EXPECT_EQ(placed->altTexts->index, 1);
  EXPECT_EQ(placed->altTexts->value, 1);
  EXPECT_NE(undo().GetChangeStamp(), stamp);

  // Parameters: rebuilt per column and key, empty texts kept.
  AddParameter(&definition->drawing->parameters, "Strom", nullptr);
  AddParameter(&definition->drawing->parameters, "Spannung", nullptr);
  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TTextAbfrage&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parameterabfrage"));
    form.Tab->SetCell(2, 1, "400V");
    form.TabCellChange();
    form.Button1Click();
    return form.result();
  };
  parameters->trigger();
  ASSERT_NE(placed->parameterValues, nullptr);
  EXPECT_EQ(placed->parameterValues->number, 1);
  EXPECT_EQ(placed->parameterValues->value.view(), "");
  ASSERT_NE(placed->parameterValues->next, nullptr);
  EXPECT_EQ(placed->parameterValues->next->value.view(), "400V");
}

TEST_F(ToolCommandsTest, ChoiceEntriesAreOneUndoStepAndPagesAndOptionsAreBound) {
  EXPECT_TRUE(window.bindings().isBound("SelectPageItem"));
  EXPECT_TRUE(window.bindings().isBound("ToggleOptionItem"));
  Symboldefinition* definition = nullptr;
  SymbolListendefinition* placed = selectedSymbol(definition);
  test::addAltText(placed->altTexts, 1, 1, "eigen");
  const std::uint32_t before = undo().currentStep();
  ASSERT_TRUE(window.bindings().invoke("Alternativtext1Click", CommandSender{"", 2, "", nullptr}));
  EXPECT_EQ(placed->altText, 2);
  EXPECT_EQ(placed->altTexts, nullptr);
  EXPECT_EQ(undo().currentStep(), before + 1);
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(placed->altText, 0);
  ASSERT_NE(placed->altTexts, nullptr);
  EXPECT_EQ(placed->altTexts->text.view(), "eigen");
}

TEST_F(ToolCommandsTest, TextGeneratorIsShownNotModalWithTitleChecked) {
  QAction* menu = item("Titelgenerator1Click", QStringLiteral("Textgenerator"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  window.toolCommands().createTextGenerator();
  ASSERT_NE(window.toolCommands().Titel, nullptr);
  TTitel* made = window.toolCommands().Titel;
  window.toolCommands().Titel->WAlter->setChecked(true);
  menu->trigger();
  EXPECT_EQ(window.toolCommands().Titel, made);
  EXPECT_TRUE(window.toolCommands().Titel->isVisible());
  EXPECT_FALSE(window.toolCommands().Titel->isModal());
  EXPECT_TRUE(window.toolCommands().Titel->WTitel->isChecked());
  EXPECT_EQ(shown, 0);
  window.toolCommands().Titel->Button5Click();
  EXPECT_FALSE(window.toolCommands().Titel->isVisible());
}

// Wrong: the tool window chosen (again) while the main window was active
// came up behind the keys, which kept going to the main window. Right: it is
// shown active, the first time and every time it is chosen.
TEST_F(ToolCommandsTest, ToolWindowsChosenFromTheMenuAreTheActiveWindow) {
  test::showSheetWindow(window);
  const std::vector<std::pair<QString, std::function<QWidget*()>>> windows = {
      {QStringLiteral("Textgenerator"), [this] { return window.toolCommands().Titel; }},
      {QStringLiteral("Ausrichtung"), [this] { return window.smallWindows().Ausrichtung; }},
  };
  for (const auto& [caption, shown] : windows) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(caption.toStdString() + " " + std::to_string(round));
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      test::clickMenuItem(window, QStringLiteral("Tools"), caption);
      QWidget* tool = shown();
      ASSERT_NE(tool, nullptr);
      ASSERT_TRUE(tool->isVisible());
      EXPECT_TRUE(QTest::qWaitForWindowActive(tool));
    }
    shown()->hide();
  }
}

TEST_F(ToolCommandsTest, BusbarAssistant) {
  QAction* menu = item("Sammelschienenassistent1Click", QStringLiteral("Sammelschienenassistent"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  Blattdefinition* sheet = state().currentSheet;
  Anlagendefinition* installation = state().currentInstallation;

  // Not on a cover sheet: the message, no dialog.
  sheet->kind = SheetKind::Deckblatt;
  menu->trigger();
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Sammelschienen können hier nicht eingefügt werden");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  sheet->kind = SheetKind::Schaltplan;

  // Every marker cleared.
  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TS_Assi&>(dialog);
    for (TMarker* marker : form.Marker) {
      EXPECT_TRUE(marker->isChecked());
      marker->setChecked(false);
    }
    form.accept();
    return form.result();
  };
  menu->trigger();
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[1].text, "Keine Sammelschiene zum erzeugen ausgewählt!");
  EXPECT_EQ(ui.messages()[1].caption, "Auswahl");
  EXPECT_EQ(sheet->sheetObjects, nullptr);

  // "L1" and "PE" only.
  script = [](QDialog& dialog) {
    auto& form = dynamic_cast<TS_Assi&>(dialog);
    EXPECT_EQ(form.size(), QSize(231, 192));
    for (int index : {1, 2, 3}) form.Marker[index]->setChecked(false);
    form.accept();
    return form.result();
  };
  const std::uint32_t before = undo().currentStep();
  menu->trigger();
  int points = 0;
  for (const Blattobjekt* object = sheet->sheetObjects; object; object = object->next) ++points;
  EXPECT_EQ(points, 2);
  std::vector<std::string> names;
  for (const Schienendefinition* busbar = installation->busbars; busbar; busbar = busbar->next) {
    names.emplace_back(fixedText(busbar->name));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"L1", "PE"}));
  EXPECT_EQ(undo().currentStep(), before + 1);
  window.action("Rueckgaengig")->trigger();
  EXPECT_EQ(sheet->sheetObjects, nullptr);
}

TEST_F(ToolCommandsTest, NewPlaceholderGroupThroughItsFrame) {
  QAction* menu = item("Textersetzungsliste1Click", QStringLiteral("Platzhaltergruppe"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  auto shows = [this](bool ok) {
    script = [ok](QDialog& dialog) {
      auto& properties = dynamic_cast<TObjekt_Eigenschaften&>(dialog);
      FrameSlot slot;
      EXPECT_TRUE(properties.state().visibleFrame(&slot));
      EXPECT_EQ(slot, FrameSlot::STextListe1);
      properties.frame(FrameSlot::STextListe1)->in("Name")->setText("Haupt");
      if (ok) {
        properties.Button1Click();
        return properties.result();
      }
      return int(QDialog::Rejected);
    };
  };
  TreeElement* folder = state().rootBranch(ProjectBranch::Platzhaltergruppen);
  ASSERT_NE(folder, nullptr);
  auto children = [folder] {
    std::vector<const TreeElement*> nodes;
    for (const TreeElement* child = folder->firstChild; child; child = child->nextSibling) nodes.push_back(child);
    return nodes;
  };
  const int groups = listLength(state().project->placeholderGroups);
  const std::size_t nodes = children().size();
  const std::uint32_t stamp = undo().GetChangeStamp();
  shows(false);
  menu->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(listLength(state().project->placeholderGroups), groups);
  EXPECT_EQ(children().size(), nodes);
  EXPECT_EQ(undo().GetChangeStamp(), stamp);

  shows(true);
  menu->trigger();
  ASSERT_EQ(listLength(state().project->placeholderGroups), groups + 1);
  Platzhaltergruppendefinition* group = state().project->placeholderGroups;
  while (group->next != nullptr) group = group->next;
  EXPECT_EQ(std::string(group->name, 5), "Haupt");
  ASSERT_EQ(children().size(), nodes + 1);
  EXPECT_EQ(children().back()->data, group);
  EXPECT_STREQ(children().back()->name(), "Haupt");
  EXPECT_NE(undo().GetChangeStamp(), stamp);
}

}  // namespace
}  // namespace kd
