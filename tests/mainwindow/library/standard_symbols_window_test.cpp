// The shipped standard library in the real main window: every symbol of
// "Standardsymbole" is dragged with the mouse from the library tree onto
// one sheet, takes connections drawn with the mouse at each of its pins,
// and prints with its designation and running number through the window's
// print command (the renderer's text, read from the PDF).
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../sheet_window_support.h"
#include "controls/input/drag_manager.h"
#include "controls/input/t_baum.h"
#include "dialogs/print_dialog.h"
#include "library/library_backup.h"
#include "library/library_database.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/variant_popup.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "platform/core/cp1252.h"
#include "platform/qt/back_image_widget.h"
#include "support/pdf_text.h"
#include "support/recording_printers.h"
#include "support/scripted_ui_services.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

// Every symbol the area ships, with the letter of its designation after
// EN 81346 (none: the symbol is not designated).
const std::map<std::string, std::string> kLetterOf = {
    {"Schließer", "K"},
    {"Öffner", "K"},
    {"Wechsler", "K"},
    {"Taster Schließer", "S"},
    {"Taster Öffner", "S"},
    {"Not-Halt", "S"},
    {"Wahlschalter", "S"},
    {"Positionsschalter", "B"},
    {"Druckschalter", "B"},
    {"Temperaturschalter", "B"},
    {"Schließer anzugsverzögert", "K"},
    {"Schließer abfallverzögert", "K"},
    {"Schützspule", "Q"},
    {"Hilfsschützspule", "K"},
    {"Zeitrelais anzugsverzögert", "K"},
    {"Zeitrelais abfallverzögert", "K"},
    {"Schütz", "Q"},
    {"Hauptkontakte 3-polig", "Q"},
    {"Sicherung", "F"},
    {"Leitungsschutzschalter 1-polig", "F"},
    {"Leistungsschalter 3-polig", "Q"},
    {"Motorschutzschalter", "Q"},
    {"Motorschutzrelais", "F"},
    {"FI-Schutzschalter", "F"},
    {"Drehstrommotor", "M"},
    {"Wechselstrommotor", "M"},
    {"Transformator", "T"},
    {"Netzgerät", "T"},
    {"Meldeleuchte", "P"},
    {"Hupe", "P"},
    {"Klemme", "X"},
    {"Schutzleiterklemme", "X"},
    {"Steckverbindung", "X"},
    {"SPS Digitaleingang", "K"},
    {"SPS Digitalausgang", "K"},
    {"SPS Analogeingang", "K"},
    {"SPS Analogausgang", "K"},
    {"Erde", ""},
    {"Schutzerde", ""},
    {"Schirm", ""},
    {"Kabelkennzeichnung", "W"},
    {"Näherungsschalter induktiv", "B"},
};

// A pin of a placed symbol: its number and where it lies on the sheet.
struct PlacedPin {
  SymbolListendefinition* placed;
  std::int32_t number;
  ModelPoint at;
};

class StandardSymbolsWindowTest : public test::WindowLibraryTest {
 protected:
  // The first start fills the standard area from the shipped file.
  void libraryCreated() override { FillStandardLibrary(window->library(), nullptr, KORDALA_STANDARD_LIBRARY, nullptr); }
  void SetUp() override {
    WindowLibraryTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // One sheet in A3 landscape holds every symbol.
    EditorState& editor = window->editor();
    editor.project->installations->paperWidth = 2970;
    editor.project->installations->paperHeight = 4200;
    auto fake = std::make_unique<test::RecordingPrinters>(std::vector<std::string>{"Laser"}, 0);
    printers = fake.get();
    printers->pdfPath = m_output.filePath(QStringLiteral("standardsymbole.pdf"));
    window->setPrinters(std::move(fake));
    window->setDialogRunner([](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      form->Alle->setChecked(true);
      form->accept();
      return form->result();
    });
    test::showSheetWindow(*window);
  }

  // The widget the screen shows at `local` of `widget`; the test fails when
  // it is another one.
  QPoint shownAt(QWidget* widget, QPoint local) {
    const QPoint global = widget->mapToGlobal(local);
    QWidget* found = QApplication::widgetAt(global);
    EXPECT_EQ(found, widget) << "at " << local.x() << "," << local.y() << " the window shows "
                             << (found != nullptr ? found->objectName().toStdString() : std::string("nothing"));
    return local;
  }
  void clickTree(QPoint local) {
    QTest::mouseMove(window->BListe, shownAt(window->BListe, local));
    QTest::mouseClick(window->BListe, Qt::LeftButton, {}, local);
    QApplication::processEvents();
    window->BListe->repaint();  // the rows' positions are those painted
  }
  // A tree node's row: on its name, or on its open box.
  QPoint nodeName(const TreeElement* node) const {
    const int box = window->BListe->icons() != nullptr ? window->BListe->icons()->width : 10;
    return {window->BListe->posX(node) + box + 8, window->BListe->posY(node) + window->BListe->textRowHeight() / 2};
  }
  QPoint nodeBox(const TreeElement* node) const {
    return {window->BListe->posX(node) + 3, window->BListe->posY(node) + window->BListe->textRowHeight() / 2};
  }
  void toggle(TreeElement* node) {
    const bool was = node->open;
    clickTree(nodeBox(node));
    ASSERT_NE(node->open, was) << node->name();
  }

  // The symbol of the node dragged with the mouse onto the sheet at `at`;
  // a symbol of several pages takes its first (the coil of a contactor) in
  // the variant picker.
  SymbolListendefinition* drag(TreeElement* node, ModelPoint at) {
    Blattdefinition* sheet = window->editor().currentSheet;
    const int before = listLength(sheet->placedSymbols);
    const QPoint start = nodeName(node);
    QTest::mouseMove(window->BListe, shownAt(window->BListe, start));
    QTest::mousePress(window->BListe, Qt::LeftButton, {}, start);
    EXPECT_EQ(window->BListe->GetMarkiert(), node);
    QTest::mouseMove(window->BListe, start + QPoint(8, 0));
    EXPECT_TRUE(DragManager::instance().dragging());
    const QPoint target = shownAt(window->PaintBox1, test::sheetPixel(*window, at.x, at.y));
    QTest::mouseMove(window->PaintBox1, target);
    bool picked = false;
    QTimer::singleShot(0, window.get(), [this, &picked] {
      TSetPlatz* picker = window->SetPlatz;
      if (picker == nullptr || !picker->isVisible()) return;
      const QPoint slot(picker->picker().Slots[0].x, picker->picker().Slots[0].y);
      QTest::mouseMove(picker, shownAt(picker, slot));
      QTest::mouseClick(picker, Qt::LeftButton, {}, slot);
      picked = true;
    });
    QTest::mouseRelease(window->PaintBox1, Qt::LeftButton, {}, target);
    QApplication::processEvents();
    EXPECT_FALSE(DragManager::instance().dragging());
    if (listLength(sheet->placedSymbols) != before + 1) return nullptr;
    SymbolListendefinition* placed = sheet->placedSymbols;
    while (placed->next != nullptr) placed = placed->next;
    const Symboldefinition* definition = definitionOf(*placed);
    const bool pages = definition != nullptr && definition->drawing && !definition->drawing->pageNames.empty();
    EXPECT_EQ(picked, pages);
    return placed;
  }

  const Symboldefinition* definitionOf(const SymbolListendefinition& placed) const {
    for (const Symboldefinition* symbol = window->editor().project->symbols; symbol != nullptr; symbol = symbol->next) {
      if (symbol->objectId == placed.symbolId) return symbol;
    }
    return nullptr;
  }
  // The pins the placed symbol shows (those of its page), by number.
  std::vector<PlacedPin> pinsOf(SymbolListendefinition* placed) const {
    std::vector<PlacedPin> pins;
    const Symboldefinition* definition = definitionOf(*placed);
    if (definition == nullptr || !definition->drawing) return pins;
    for (const GraphElement& element : definition->drawing->elements) {
      if (element.kind != ElementKind::Kontakt || element.page != placed->page) continue;
      pins.push_back({placed, element.contact.pinNumber, {placed->x + element.x1, placed->y + element.y1}});
    }
    return pins;
  }
  // The view zoomed in around the point (as with the mouse wheel there),
  // so that a pin is hit as exactly as a person aims at it.
  void zoomTo(ModelPoint at) {
    window->SetZoomAndScroll(0, 0, window->editor().fitZoom, true);
    const QPoint fitted = test::sheetPixel(*window, at.x, at.y);
    window->SetZoomAndScroll(fitted.x(), fitted.y(), 0.6F, true);
    QApplication::processEvents();
  }
  void click(ModelPoint at) {
    zoomTo(at);
    const QPoint pixel = shownAt(window->PaintBox1, test::sheetPixel(*window, at.x, at.y));
    QTest::mouseMove(window->PaintBox1, pixel);
    QTest::mouseClick(window->PaintBox1, Qt::LeftButton, {}, pixel);
    QApplication::processEvents();
  }

  test::RecordingPrinters* printers = nullptr;

 private:
  QTemporaryDir m_output;
};

TEST_F(StandardSymbolsWindowTest, EverySymbolDropsNumberedConnectsAtItsPinsAndPrints) {
  const auto started = std::chrono::steady_clock::now();
  EditorState& editor = window->editor();
  Blattdefinition* sheet = editor.currentSheet;
  ASSERT_NE(sheet, nullptr);

  // The library page, chosen at its tab; the standard root opened.
  QTabBar* tabs = window->PageControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, shownAt(tabs, tabs->tabRect(1).center()));
  ASSERT_EQ(window->PageControl1->currentIndex(), 1);
  window->BListe->repaint();
  TreeElement* root = window->BListe->GetZweig(kStandardEntriesKey, nullptr);
  ASSERT_NE(root, nullptr);
  if (!root->open) toggle(root);

  // Each group opened in turn, each of its symbols dragged onto the next
  // place of a 7-column grid (wide enough for the names
  // shown beside the symbols), the group closed again.
  struct Dropped {
    std::string name;
    SymbolListendefinition* placed;
  };
  std::vector<Dropped> dropped;
  for (TreeElement* group = root->firstChild; group != nullptr; group = group->nextSibling) {
    SCOPED_TRACE(group->name());
    toggle(group);
    for (TreeElement* node = group->firstChild; node != nullptr; node = node->nextSibling) {
      const std::string name = cp1252::toUtf8(node->name());
      SCOPED_TRACE(name);
      const int index = static_cast<int>(dropped.size());
      SymbolListendefinition* placed = drag(node, ModelPoint{350 + (index % 7) * 560, 400 + (index / 7) * 400});
      ASSERT_NE(placed, nullptr);
      dropped.push_back({name, placed});
    }
    toggle(group);
  }
  std::set<std::string> names;
  for (const Dropped& entry : dropped) names.insert(entry.name);
  std::set<std::string> expectedNames;
  for (const auto& [name, letter] : kLetterOf) expectedNames.insert(name);
  EXPECT_EQ(names, expectedNames);
  ASSERT_EQ(dropped.size(), kLetterOf.size());

  // Every pin in table order joined to the next by a connection drawn with
  // the mouse: a click on the one pin, a click on the other.
  std::vector<PlacedPin> pins;
  for (const Dropped& entry : dropped) {
    const std::vector<PlacedPin> own = pinsOf(entry.placed);
    EXPECT_EQ(own.empty(), entry.name == "Kabelkennzeichnung") << entry.name;
    pins.insert(pins.end(), own.begin(), own.end());
  }
  const int connectionsBefore = listLength(sheet->connections);
  std::vector<Verbindungsdefinition*> drawn;
  for (std::size_t index = 0; index + 1 < pins.size(); ++index) {
    const PlacedPin& from = pins[index];
    const PlacedPin& to = pins[index + 1];
    SCOPED_TRACE(std::to_string(index) + " " + cp1252::toUtf8(definitionOf(*from.placed)->name) + " pin " +
                 std::to_string(from.number) + " to " + cp1252::toUtf8(definitionOf(*to.placed)->name) + " pin " +
                 std::to_string(to.number));
    click(from.at);
    ASSERT_EQ(window->sheetEditor().editorState().ConnectState, 10);
    click(to.at);
    EXPECT_EQ(window->sheetEditor().editorState().ConnectState, 0);
    Verbindungsdefinition* connection = sheet->connections;
    while (connection != nullptr && connection->next != nullptr) connection = connection->next;
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->end1Kind, EndKind::Pin);
    EXPECT_EQ(connection->end1Target, from.placed->objectId);
    EXPECT_EQ(connection->end1Number, from.number);
    EXPECT_EQ(connection->end2Kind, EndKind::Pin);
    EXPECT_EQ(connection->end2Target, to.placed->objectId);
    EXPECT_EQ(connection->end2Number, to.number);
    drawn.push_back(connection);
  }
  EXPECT_EQ(listLength(sheet->connections), connectionsBefore + static_cast<int>(drawn.size()));

  // Drawn, the whole sheet in view again: each connection routed from the
  // one pin to the other.
  window->SetZoomAndScroll(0, 0, editor.fitZoom, true);
  window->PaintBox1Paint(nullptr);
  for (std::size_t index = 0; index < drawn.size(); ++index) {
    const Verbindungspunkt* first = drawn[index]->routePoints;
    ASSERT_NE(first, nullptr) << index;
    const Verbindungspunkt* last = first;
    while (last->next != nullptr) last = last->next;
    EXPECT_EQ((ModelPoint{first->x, first->y}), pins[index].at) << index;
    EXPECT_EQ((ModelPoint{last->x, last->y}), pins[index + 1].at) << index;
  }

  // Each designated symbol has its letter's title and a running number of
  // its own; the others none.
  std::set<std::string> designations;
  for (const Dropped& entry : dropped) {
    SCOPED_TRACE(entry.name);
    const std::string& letter = kLetterOf.at(entry.name);
    const std::string title(entry.placed->title.c_str());
    if (letter.empty()) {
      EXPECT_EQ(title, "");
      continue;
    }
    EXPECT_EQ(title, "-" + letter + "%C");
    ASSERT_GE(entry.placed->counter, 1);
    const std::string designation = "-" + letter + std::to_string(entry.placed->counter);
    EXPECT_TRUE(designations.insert(designation).second) << designation << " twice";
  }
  // Per letter the numbers run 1, 2, ... without a gap.
  std::map<char, int> perLetter;
  for (const std::string& designation : designations) ++perLetter[designation[1]];
  for (const auto& [letter, count] : perLetter) {
    for (int number = 1; number <= count; ++number) {
      EXPECT_EQ(designations.count(std::string("-") + letter + std::to_string(number)), 1U) << letter << number;
    }
  }

  // "Drucken" on the window prints the sheet through the renderer (fitted
  // to the printer's paper); the PDF's text holds every designation, none
  // as "-S-1", no "%C" left.
  ui.scriptAnswer(IDYES);
  for (QAction* item : window->items()) {
    if (item->property("handler").toByteArray() == "Drucken1Click" && item->isEnabled()) {
      item->trigger();
      break;
    }
  }
  ASSERT_EQ(test::pdfPageCount(printers->pdfPath), 1);
  const std::vector<std::string> pages = test::pdfPageTexts(printers->pdfPath);
  ASSERT_EQ(pages.size(), 1U);
  const std::string& printed = pages[0];
  const QRegularExpression unnumbered(QStringLiteral("-[A-Z]-\\d|%C"));
  EXPECT_FALSE(unnumbered.match(QString::fromStdString(printed)).hasMatch()) << printed;
  for (const std::string& designation : designations) {
    EXPECT_NE(printed.find(designation), std::string::npos) << designation;
  }
  // The table of 42 symbols stays a quick test.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

}  // namespace
}  // namespace kd
