// The edit bar's "Neue Seite", "Neue Option" and settings button through the
// real main window offscreen: the text prompt proposes the next name, OK adds
// it to the edit and to the edit bar, Cancel changes nothing; the symbol
// properties dialog writes name, group, flags, pages and options back into
// the edit record.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "mainwindow/windows/symbol_properties_dialog.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/stored_record.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/qt/qt_text_metrics.h"
#include "sheet_window_support.h"
#include "support/real_click.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

constexpr int kNoAnswer = -1;

class SymbolEditBarTest : public ::testing::Test {
 protected:
  SymbolEditBarTest() {
    editor().settings.applyDefaults();
    editor().NewProject();
    installGeometryHooks(editor(), window.textMetrics(), {});
    if (window.smallWindows().Textchange == nullptr) {
      window.smallWindows().Textchange = new TTextchange(editor(), &window);
    }
    window.setDialogRunner([this](QDialog& dialog) {
      if (auto* properties = dynamic_cast<TSymEigenschaften*>(&dialog)) {
        if (!inDialog) return int(QDialog::Rejected);
        // A script that presses "OK" or "Abbruch" decides; one that does
        // not stands for "OK".
        properties->setResult(kNoAnswer);
        inDialog(*properties);
        QApplication::processEvents();
        return properties->result() == kNoAnswer ? int(QDialog::Accepted) : properties->result();
      }
      auto* prompt = dynamic_cast<TTextchange*>(&dialog);
      if (prompt == nullptr) return 0;
      proposed.push_back(prompt->Edit1->text());
      if (answer.empty()) return int(QDialog::Rejected);
      prompt->Edit1->setText(answer);
      return int(QDialog::Accepted);
    });
    test::showSheetWindow(window);
  }

  EditorState& editor() { return window.editor(); }
  Bearbeitungsdefinition& editing() {
    SheetTabs& tabs = *editor().Tab;
    return *tabs.TabView(tabs.SelectedTab())->editing;
  }
  // Opens a project symbol with two options in an edit tab.
  void openSymbol() {
    symbol = editor().NewSymbol(&editor().project->symbols, "Relais", true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    AddOption(&symbol->drawing->options, "Hand");
    AddOption(&symbol->drawing->options, "Auto");
    window.EditSymbol(symbol, 1, nullptr);
    ASSERT_EQ(editor().currentSheet->kind, SheetKind::SymbolEditing);
  }
  void trigger(const char* name) {
    QAction* item = window.action(name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
  }
  // A text of the edit sheet released for alternative texts.
  GraphElement* releasedText(const char* text) {
    GraphElement* element = editor().NewGraphElement(ElementKind::Text, text, 0);
    element->text.flags |= 1U;
    if (element->text.textNumber <= 0) element->text.textNumber = 1;
    return element;
  }
  std::vector<std::string> penChoice() {
    std::vector<std::string> names;
    for (int index = 0; index < window.SymStifte->getCount(); ++index)
      names.push_back(*window.SymStifte->getString(index));
    return names;
  }
  std::vector<std::string> optionChoice() {
    std::vector<std::string> names;
    for (int index = 0; index < window.SymOption->getCount(); ++index)
      names.push_back(*window.SymOption->getString(index));
    return names;
  }

  test::ScriptedUiServices ui;
  Form1 window;
  Symboldefinition* symbol = nullptr;
  std::vector<std::string> proposed;
  std::string answer;
  std::function<void(TSymEigenschaften&)> inDialog;  // empty: Cancel
};

// Types a text into a cell as the table's cell editor does: the change
// handler first, then the cell.
void typeInto(TIconTab& table, int row, int col, std::string text) {
  bool enabled = true;
  if (table.OnCellChange) table.OnCellChange(table, row, col, text, -1, enabled);
  if (enabled) table.SetCell(static_cast<unsigned>(row), static_cast<unsigned>(col), text, 0, -1, 0);
}

// Presses a button as the mouse does (a disabled one takes no press).
void press(TTaste& button) {
  QTest::mouseClick(&button, Qt::LeftButton);
  QApplication::processEvents();
}

// Chooses entry `steps` below the cell's current one in a choice cell
// through the table's cell editor: opened on the cell, its list dropped
// down with Space, stepped with Down and taken with Enter.
void chooseInCell(TIconTab& table, int row, int col, int steps) {
  table.SetRow(row);
  table.Set_Eingabefocus(col, row, -1);
  QApplication::processEvents();
  QTest::keyClick(&table, Qt::Key_Space);
  for (int step = 0; step < steps; ++step) QTest::keyClick(&table, Qt::Key_Down);
  QTest::keyClick(&table, Qt::Key_Return);
  QApplication::processEvents();
}

// Clicks a button of the edit bar where a person sees it.
void clickEditBar(Form1& window, const char* name) {
  auto* button = window.BLeiste->findChild<QToolButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_EQ(test::clickCentre(button), button) << name;
  QApplication::processEvents();
}

int lastCol(TIconTab& table) {
  return table.GetTabelle(0, false)->RealCols - 1;
}

using Bytes = std::vector<std::uint8_t>;

template <class Value>
void appendValue(Bytes& out, const Value& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}
template <class Record>
void appendStored(Bytes& out, const Record& record) {
  const auto bytes = encodeStored(record);
  out.insert(out.end(), bytes.begin(), bytes.end());
}
void appendText(Bytes& out, const TextField& text) {
  out.push_back(text.hasText() ? 1 : 0);
  out.insert(out.end(), text.view().begin(), text.view().end());
  out.push_back(0);
}

// Everything of an edit record the dialog writes, as bytes.
Bytes recordBytes(const Bearbeitungsdefinition& editing) {
  Bytes out(editing.name, editing.name + sizeof editing.name);
  appendValue(out, editing.groupKey);
  appendValue(out, editing.optionsChanged);
  appendValue(out, editing.altTextsChanged);
  appendValue(out, editing.parametersChanged);
  appendValue(out, editing.releaseFlags);
  for (const std::string& page : editing.pageNames) {
    out.insert(out.end(), page.begin(), page.end());
    out.push_back(0);
  }
  out.push_back(0xFF);
  for (const Optionsdefinition* option = editing.options; option != nullptr; option = option->next) {
    appendStored(out, *option);
    appendText(out, option->text);
  }
  out.push_back(0xFF);
  for (const Alternativtextdefinition* text = editing.altTexts; text != nullptr; text = text->next) {
    appendStored(out, *text);
    appendText(out, text->text);
  }
  out.push_back(0xFF);
  for (const Stiftdefinition* pen = editing.pens; pen != nullptr; pen = pen->next) appendStored(out, *pen);
  out.push_back(0xFF);
  for (const Parameterdefinition* parameter = editing.parameters; parameter != nullptr; parameter = parameter->next) {
    appendStored(out, *parameter);
    appendText(out, parameter->firstText);
    appendText(out, parameter->secondText);
  }
  return out;
}

TEST_F(SymbolEditBarTest, PropertiesDialogWritesNameFlagsPagesAndOptionsIntoTheEdit) {
  openSymbol();
  const std::string before(editing().name, sizeof editing().name);
  trigger("Button7");  // cancelled
  EXPECT_EQ(std::string(editing().name, sizeof editing().name), before);
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));
  ASSERT_NE(window.definitionCommands().symEigenschaften(), nullptr);
  EXPECT_EQ(window.definitionCommands().symEigenschaften()->Mat_Name->text(), "Relais");
  // OK without a change marks nothing.
  inDialog = [](TSymEigenschaften&) {};
  trigger("Button7");
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));
  // Nor with a name of a definition's full 39 characters, which comes back whole.
  const std::string longName(39, 'N');
  CopyFixedText(longName.c_str(), editing().name);
  trigger("Button7");
  EXPECT_EQ(fixedText(editing().name), longName);
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));

  inDialog = [](TSymEigenschaften& dialog) {
    EXPECT_EQ(dialog.Mat_Name->maxLength(), 39);
    dialog.Mat_Name->setText("Relais 2");
    dialog.FRG_Quer->setChecked(true);
    EXPECT_EQ(dialog.Seiten->GetCell(0, 1, 0), "Standard");
    typeInto(*dialog.Seiten, 2, 0, "Seite 2");
    EXPECT_EQ(dialog.Optionen->GetCell(0, 3, 0), "Auto");
    typeInto(*dialog.Optionen, 4, 0, "Not-Aus");
    typeInto(*dialog.Optionen, 4, 1, "Nein");
    // A pen typed into the last row.
    typeInto(*dialog.Stifte, 2, 0, "Dick");
    EXPECT_EQ(dialog.Stifte->GetCell(1, 2, 0), "   0,2");
  };
  trigger("Button7");
  EXPECT_EQ(std::string(fixedText(editing().name)), "Relais 2");
  EXPECT_EQ(editing().releaseFlags, 1U);
  EXPECT_EQ(editing().pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Seite 2"));
  std::vector<std::string> texts;
  const Optionsdefinition* last = nullptr;
  for (const Optionsdefinition* option = editing().options; option != nullptr; option = option->next) {
    texts.emplace_back(option->text.view());
    last = option;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Hand", "Auto", "Not-Aus"}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->flags, 1);
  EXPECT_EQ(last->mask, 4U);
  EXPECT_EQ(optionChoice(), texts);
  ASSERT_NE(editing().pens, nullptr);
  EXPECT_EQ(fixedText(editing().pens->name), "Dick");
  EXPECT_EQ(editing().pens->key, 4);
  EXPECT_EQ(editing().pens->width, 2);
  EXPECT_EQ(*window.SymStifte->getString(4), "Dick");
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
  // The definition itself is untouched until the edit is taken over.
  EXPECT_EQ(fixedText(symbol->name), "Relais");
}

// Regression: the options table's blue title read "Definierte Optione", its
// last letter cut at the table's edge. The title of each table on the first
// page is drawn whole, clear of the edge, with many rows (and so a vertical
// bar) or few, and the table lies inside its page.
TEST_F(SymbolEditBarTest, EachTableTitleOnTheFirstPageIsDrawnWhole) {
  openSymbol();
  for (const int options : {2, 20}) {
    SCOPED_TRACE(options);
    for (int option = 0; option < options; ++option) {
      AddOption(&editing().options, ("Option " + std::to_string(option)).c_str());
    }
    editing().optionsChanged = 1;
    int looked = 0;
    inDialog = [&](TSymEigenschaften& dialog) {
      dialog.show();
      QApplication::processEvents();
      for (TIconTab* table : {dialog.Seiten, dialog.Optionen}) {
        SCOPED_TRACE(table->objectName().toStdString());
        ++looked;
        EXPECT_TRUE(table->parentWidget()->rect().contains(table->geometry()));
        const QImage picture = table->grab().toImage();
        const int clientRight = 2 + table->ClientWidth();  // inside the frame and the bar
        int rightmost = -1;
        for (int y = 2; y < 30 && y < picture.height(); ++y) {  // the title row
          for (int x = 0; x < clientRight && x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qBlue(pixel) > 160 && qRed(pixel) < 90 && qGreen(pixel) < 90) rightmost = std::max(rightmost, x);
          }
        }
        EXPECT_GT(rightmost, 40);  // the title is there
        EXPECT_LE(rightmost, clientRight - 4) << "client right " << clientRight;
      }
      dialog.hide();
    };
    trigger("Button7");
    EXPECT_EQ(looked, 2);
  }
}

TEST_F(SymbolEditBarTest, NewPageProposesTheNextNumberAndAddsTheTab) {
  openSymbol();
  ASSERT_EQ(window.SymTab->count(), 1);
  trigger("Button5");  // cancelled
  EXPECT_EQ(proposed, (std::vector<std::string>{"Seite 2"}));
  EXPECT_EQ(window.SymTab->count(), 1);
  EXPECT_TRUE(editing().pageNames.empty());
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));

  answer = "Seite 2";
  trigger("Button5");
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->currentIndex(), 1);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Seite 2"));
  EXPECT_EQ(editing().pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
}

TEST_F(SymbolEditBarTest, NewOptionKeepsTheDefinitionsOptionsAndAddsTheNextBit) {
  openSymbol();
  answer = "Not-Aus";
  trigger("Button6");
  EXPECT_EQ(proposed, (std::vector<std::string>{"Option 3"}));
  std::vector<std::string> texts;
  const Optionsdefinition* last = nullptr;
  for (const Optionsdefinition* option = editing().options; option != nullptr; option = option->next) {
    texts.emplace_back(option->text.view());
    last = option;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Hand", "Auto", "Not-Aus"}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mask, 4U);
  EXPECT_EQ(editing().optionsChanged, 1);
  EXPECT_EQ(optionChoice(), texts);
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
  // The definition keeps its own until the edit is taken over.
  EXPECT_EQ(symbol->drawing->options->next->next, nullptr);
}

TEST_F(SymbolEditBarTest, CancelLeavesTheEditRecordAsItWasWhateverTheDialogShowed) {
  openSymbol();
  Bearbeitungsdefinition& edit = editing();
  edit.pageNames = {"Standard", "Seite 2"};
  window.showPageTabs(edit.pageNames);
  TakeOverDefinitionOptions(edit);
  editor().NewStift(&edit.pens, "Dick", true);
  AddParameter(&edit.parameters, "U", "230");
  edit.parametersChanged = 1;
  const GraphElement* text = releasedText("Schalter");
  AddAltText(&edit.altTexts, text->text.textNumber, "Ein", 1);
  edit.altTextsChanged = 1;
  edit.releaseFlags = 2;
  const Bytes before = recordBytes(edit);
  const std::vector<std::string> options = optionChoice();
  const std::vector<std::string> pens = penChoice();

  ui.scriptColour(RGB(1, 2, 3));
  inDialog = [this](TSymEigenschaften& dialog) {
    dialog.show();
    dialog.Mat_Name->setText("Anders");
    dialog.FRG_Quer->setChecked(true);
    dialog.FRG_Fuse->setChecked(false);
    dialog.Mat_Gruppe->setIndex(dialog.Mat_Gruppe->getCount() - 1);
    dialog.Seiten->SetRow(2);
    press(*dialog.Button3);
    typeInto(*dialog.Optionen, 4, 0, "Neu");
    dialog.Optionen->SetRow(2);
    press(*dialog.Button4);
    dialog.PageControl1->setCurrentIndex(1);
    chooseInCell(*dialog.Stifte, 2, 3, kCustomColour);
    dialog.Stifte->SetRow(2);
    press(*dialog.Button6);
    typeInto(*dialog.Parameter, 2, 1, "400");
    dialog.Parameter->SetRow(2);
    press(*dialog.Button7);
    typeInto(*dialog.Alter, 1, lastCol(*dialog.Alter), "Aus");
    press(*dialog.Button5);
    for (TIconTab* table : {dialog.Seiten, dialog.Optionen, dialog.Stifte, dialog.Parameter, dialog.Alter}) {
      EXPECT_EQ(table->TabID, 1) << table->objectName().toStdString();
    }
    press(*dialog.Button2);
  };
  trigger("Button7");
  EXPECT_EQ(ui.colourRequests().size(), 1u);
  EXPECT_EQ(recordBytes(editing()), before);
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Seite 2"));
  EXPECT_EQ(optionChoice(), options);
  EXPECT_EQ(penChoice(), pens);
}

TEST_F(SymbolEditBarTest, ACustomPenColourAndNewChoicesComeThroughTheDialogsOwnControls) {
  openSymbol();
  editor().NewStift(&editing().pens, "Dick", true);
  const GraphElement* text = releasedText("Schalter");
  const std::int32_t number = text->text.textNumber;
  const COLORREF chosen = RGB(10, 20, 30);
  ui.scriptColour(chosen);
  inDialog = [&](TSymEigenschaften& dialog) {
    dialog.show();
    dialog.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(dialog.Stifte->GetCell(3, 2, 0), "Schwarz");
    chooseInCell(*dialog.Stifte, 2, 3, kCustomColour);
    EXPECT_EQ(dialog.Stifte->GetCell(3, 2, 0), "Benutzerdefiniert");
    EXPECT_EQ(dialog.Stifte->GetCell(6, 2, 0), std::to_string(chosen));
    EXPECT_EQ(dialog.Stifte->TabID, 1);
    // The colour cell shows a swatch of it.
    DeviceRect cell{};
    ASSERT_TRUE(dialog.Stifte->GetZellRect(cell, 3, 2, nullptr));
    const QImage shown = dialog.Stifte->grab().toImage();
    EXPECT_EQ(shown.pixelColor((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), QColor(10, 20, 30));

    // The key's row and the single choice "Wahl 1": nothing to delete yet.
    dialog.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(dialog.Alter->GetCell(0, 1, 0), "Schalter");
    ASSERT_EQ(lastCol(*dialog.Alter), 1);
    EXPECT_FALSE(dialog.Button5->isEnabled());
    EXPECT_EQ(dialog.Button5->caption(), "Wahl L\xF6schen");
    typeInto(*dialog.Alter, 1, 1, "Aus");
    typeInto(*dialog.Alter, 1, 2, "Hand");
    typeInto(*dialog.Alter, 1, 3, "Weg");
    EXPECT_EQ(dialog.Alter->GetCell(4, 0, 0), "Neue Wahl");
    EXPECT_TRUE(dialog.Button5->isEnabled());
    EXPECT_EQ(dialog.Button5->caption(), "Wahl 3 L\xF6schen");
    press(*dialog.Button5);  // "Wahl 3" goes
    EXPECT_EQ(dialog.Button5->caption(), "Wahl 2 L\xF6schen");
    press(*dialog.Button5);
    press(*dialog.Button5);  // two columns left: off, its caption kept
    EXPECT_FALSE(dialog.Button5->isEnabled());
    EXPECT_EQ(dialog.Button5->caption(), "Wahl 1 L\xF6schen");
    press(*dialog.Button5);
    EXPECT_EQ(lastCol(*dialog.Alter), 1);
    // "Neue Wahl" typed into becomes "Wahl 1" again.
    typeInto(*dialog.Alter, 1, 1, "Ein");
    EXPECT_TRUE(dialog.Button5->isEnabled());
    EXPECT_EQ(lastCol(*dialog.Alter), 2);
    press(*dialog.Button1);
  };
  trigger("Button7");
  EXPECT_EQ(ui.colourRequests(), std::vector<COLORREF>{0});
  ASSERT_NE(editing().pens, nullptr);
  EXPECT_EQ(static_cast<COLORREF>(editing().pens->colour), chosen);
  // Read back without its "Neue Wahl" column: one entry for the key.
  ASSERT_NE(editing().altTexts, nullptr);
  EXPECT_EQ(editing().altTexts->index, number);
  EXPECT_EQ(editing().altTexts->value, 1);
  EXPECT_EQ(editing().altTexts->text.view(), "Ein");
  EXPECT_EQ(editing().altTexts->next, nullptr);
  EXPECT_EQ(editing().altTextsChanged, 1);
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
}

TEST_F(SymbolEditBarTest, TheFirstPageStaysAndAGoneCurrentPageTurnsTheBarToTheFirst) {
  openSymbol();
  editing().pageNames = {"Standard", "Seite 2", "Seite 3"};
  window.showPageTabs(editing().pageNames);
  window.SymTab->setCurrentIndex(2);
  inDialog = [this](TSymEigenschaften& dialog) {
    dialog.Seiten->SetRow(1);
    press(*dialog.Button3);
    ASSERT_EQ(ui.messages().size(), 1u);
    // Shown in UTF-8.
    EXPECT_EQ(ui.messages().back().text,
              "Die erste Seite ist eine Standardseite\n und kann nicht gel\xC3\xB6scht werden!");
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_EQ(dialog.Seiten->GetCell(0, 1, 0), "Standard");
    EXPECT_EQ(dialog.Seiten->TabID, 0);
    dialog.Seiten->SetRow(3);
    press(*dialog.Button3);
    EXPECT_EQ(dialog.Seiten->TabID, 1);
    press(*dialog.Button1);
  };
  const int renders = window.renderCount();
  trigger("Button7");
  QApplication::processEvents();
  EXPECT_EQ(editing().pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->currentIndex(), 0);
  EXPECT_GT(window.renderCount(), renders);

  // Renamed pages keep the page shown.
  window.SymTab->setCurrentIndex(1);
  inDialog = [](TSymEigenschaften& dialog) { typeInto(*dialog.Seiten, 2, 0, "Hilfskontakte"); };
  trigger("Button7");
  EXPECT_EQ(window.SymTab->currentIndex(), 1);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Hilfskontakte"));
}

TEST_F(SymbolEditBarTest, OptionsAllDeletedInTheDialogStayOffTheEditBarAfterATabSwitch) {
  openSymbol();
  const int editTab = editor().Tab->SelectedTab();
  ASSERT_GE(editor().Tab->TabCount(), 2);
  inDialog = [](TSymEigenschaften& dialog) {
    for (int option = 0; option < 2; ++option) {
      dialog.Optionen->SetRow(2);
      press(*dialog.Button4);
    }
  };
  trigger("Button7");
  EXPECT_EQ(editing().options, nullptr);
  EXPECT_EQ(editing().optionsChanged, 1);
  EXPECT_TRUE(optionChoice().empty());
  editor().Tab->SelectTab(editTab == 0 ? 1 : 0);
  window.TabChange();
  editor().Tab->SelectTab(editTab);
  window.TabChange();
  EXPECT_TRUE(optionChoice().empty());
}

// Wrong: deleting an option left the elements that depended on it with a
// condition on its bit; they vanished from every placed symbol, and the
// next new option, which takes the freed bit, hid them when switched off.
// Right: the condition on the deleted option is dropped, the one on a kept
// option stays.
TEST_F(SymbolEditBarTest, AnElementDropsItsConditionOnADeletedOptionAndKeepsTheOthers) {
  openSymbol();
  const int w = window.PaintBox1->width();
  const int h = window.PaintBox1->height();
  const auto shownView = [this] {
    QApplication::processEvents();
    return window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage empty = shownView();
  // A line across the middle of the view, then unselected by a click below it.
  test::clickToolButton(window, "Linie");
  const QPoint from(w / 4, h / 2);
  const QPoint to(3 * w / 4, h / 2);
  test::dragOnView(window, from, to);
  test::clickToolButton(window, "Auswahl");
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, QPoint(w / 2, h * 7 / 8));
  GraphElement* line = nullptr;
  for (GraphListNode* node = editor().currentSheet->graphics; node != nullptr && node->element != nullptr;
       node = node->next) {
    if (node->element->kind == ElementKind::Linie) line = node->element.get();
  }
  ASSERT_NE(line, nullptr);
  line->valueMask = 1U | 2U;  // "Und" on "Hand" and on "Auto"
  line->orMask = ~(1U | 2U);
  // Whether the view differs from the empty one about the line's middle.
  const auto lineShown = [&] {
    const QImage view = shownView();
    for (int x = 5 * w / 12; x <= 7 * w / 12; x += 4) {
      for (int y = h / 2 - 3; y <= h / 2 + 3; ++y) {
        if (view.pixel(x, y) != empty.pixel(x, y)) return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(lineShown());

  // "Hand" deleted and a new option typed in, which takes the freed bit.
  inDialog = [](TSymEigenschaften& dialog) {
    dialog.Optionen->SetRow(2);
    press(*dialog.Button4);
    typeInto(*dialog.Optionen, 3, 0, "Lampe");
    press(*dialog.Button1);
  };
  clickEditBar(window, "Button7");
  ASSERT_EQ(optionChoice(), (std::vector<std::string>{"Auto", "Lampe"}));
  ASSERT_EQ(editing().options->next->mask, 1U);
  EXPECT_EQ(line->valueMask, 2U);
  EXPECT_EQ(line->orMask, ~2U);
  // Switched off in the view through the edit bar: the option chosen by its
  // first letter, then the switch.
  const auto switchOff = [this](char letter) {
    ASSERT_EQ(test::clickCentre(window.SymOption), window.SymOption);
    QTest::keyClick(window.SymOption, letter);
    QTest::keyClick(window.SymOption, Qt::Key_Return);
    QApplication::processEvents();
    clickEditBar(window, "Button10");
  };
  switchOff('L');
  EXPECT_TRUE(lineShown());
  switchOff('A');
  EXPECT_FALSE(lineShown());
}

// Regression: the empty last row of the pen table, where a new pen is typed, shows "Keine Angaben" in each
// column, but "Breite in mm" was only as wide as its heading and read "Keine Angabe". Every table of the
// dialog draws that placeholder whole in each of its columns.
TEST_F(SymbolEditBarTest, TheEmptyLastRowOfEachTableShowsItsPlaceholderWhole) {
  openSymbol();
  int looked = 0;
  inDialog = [&](TSymEigenschaften& dialog) {
    dialog.show();
    QApplication::processEvents();
    const struct {
      TIconTab* table;
      int page;
    } tables[] = {{dialog.Seiten, 0}, {dialog.Optionen, 0}, {dialog.Stifte, 1}, {dialog.Parameter, 1}};
    for (const auto& shown : tables) {
      TIconTab& table = *shown.table;
      SCOPED_TRACE(table.objectName().toStdString());
      QTabBar* pages = dialog.PageControl1->tabBar();
      QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(shown.page).center());
      QApplication::processEvents();
      Tabdefinition* tab = table.GetTabelle(0, false);
      ASSERT_NE(tab, nullptr);
      Font font(table.font());
      font.setSize(tab->FontSize);
      const int textWidth = currentTextMetrics().cp1252Extent(font, "Keine Angaben").cx;
      const QImage picture = table.grab().toImage();
      constexpr int kFrame = 2;  // the control's edge around its client area
      for (int column = 0; column < tab->VisibleCols; ++column) {
        ++looked;
        DeviceRect cell;
        ASSERT_TRUE(table.GetZellRect(cell, column, tab->Rows - 1, tab)) << column;
        // The text's dark pixels between the cell's borders; the last column is drawn up to the client's edge.
        const int end = column == tab->VisibleCols - 1 ? table.ClientWidth() : cell.right - 1;
        int left = picture.width();
        int right = -1;
        for (int y = cell.top + 1; y < cell.bottom; ++y) {
          for (int x = cell.left + 1; x < end; ++x) {
            if (qGray(picture.pixel(x + kFrame, y + kFrame)) >= 100) continue;
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
        EXPECT_GE(right - left + 1, textWidth - 2) << "column " << column << " of width " << cell.right - cell.left;
      }
    }
    dialog.hide();
  };
  trigger("Button7");
  EXPECT_EQ(looked, 1 + 2 + 4 + 2);
}

// Texts typed into a choice column go down it: Enter moves to the next key's
// row of the same choice, and no new choice is begun.
TEST_F(SymbolEditBarTest, EnterInTheAlternativeTextsGoesDownTheChoiceColumn) {
  openSymbol();
  releasedText("Schalter");
  releasedText("Taster")->text.textNumber = 2;
  bool looked = false;
  inDialog = [&](TSymEigenschaften& dialog) {
    dialog.show();
    QApplication::processEvents();
    QTabBar* pages = dialog.PageControl1->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(2).center());
    QApplication::processEvents();
    TIconTab& table = *dialog.Alter;
    Tabdefinition* tab = table.GetTabelle(0, false);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->Rows, 3);
    DeviceRect cell;
    ASSERT_TRUE(table.GetZellRect(cell, 1, 1, tab));
    constexpr int kFrame = 2;  // the control's edge around its client area
    const QPoint at((cell.left + cell.right) / 2 + kFrame, (cell.top + cell.bottom) / 2 + kFrame);
    ASSERT_EQ(QApplication::widgetAt(table.mapToGlobal(at)), &table);
    QTest::mouseClick(&table, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    for (const char* text : {"A", "B"}) {
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents();
    }
    EXPECT_EQ(table.GetCell(1, 1, 0), "A");
    EXPECT_EQ(table.GetCell(1, 2, 0), "B");
    EXPECT_EQ(lastCol(table), 2);  // "Wahl 1" and "Neue Wahl"
    looked = true;
    dialog.hide();
  };
  trigger("Button7");
  EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace kd
