// The real main window offscreen, keys given to its platform window as the
// platform gives them: Del deletes the selection once (through the action's
// shortcut or the window's key filter) in one step that Ctrl+Z and Ctrl+W
// take back and repeat, also from a tool-bar choice; the arrows pass the
// grid choice by; Ctrl+Tab and Space switch tabs before any control sees
// them; the variant picker's key releases reach the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <functional>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "platform/qt/back_image_widget.h"
#include "support/real_click.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

template <class Stored>
void appendBytes(std::vector<std::uint8_t>& bytes, const Stored& stored) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&stored);
  bytes.insert(bytes.end(), first, first + sizeof(Stored));
}

class MainWindowKeysTest : public ::testing::Test {
 protected:
  MainWindowKeysTest() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    sheet = state.currentSheet;
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    Symboldefinition* definition =
        state.NewSymbol(&state.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    for (const std::int32_t x : {1000, 1400}) {
      SymbolListendefinition* placed = state.NewPlacedSymbol(state.project.get(), sheet, true, definition->objectId);
      placed->x = x;
      placed->y = 800;
      placed->scale = 1.0F;
      SetTextField(&placed->title, "");
      SetTextField(&placed->value, "");
      // The box as undo computes it for a symbol that comes back.
      state.updatePlacedSymbolBox(placed);
      symbols.push_back(placed);
    }
    wire = state.NewVerbindung(&sheet->connections, true, nullptr);
    wire->end1Kind = EndKind::Free;
    wire->end2Kind = EndKind::Free;
    wire->routeState = RouteState::RoutedByHand;
    for (const std::int32_t x : {1100, 1300}) {
      auto* point = new Verbindungspunkt;
      point->x = x;
      point->y = 900;
      point->next = wire->routePoints;
      wire->routePoints = point;
    }
  }

  void showWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
  }
  // A key as the platform delivers it: to the window, shortcuts first.
  void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.windowHandle(), code, modifiers);
  }
  std::uint32_t step() { return window.editor().undoHistory->currentStep(); }
  std::vector<std::uint8_t> sheetBytes() const {
    std::vector<std::uint8_t> bytes;
    for (const SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      appendBytes(bytes, static_cast<const SymbolListendefinitionStored&>(*placed));
    }
    for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
         connection = connection->next) {
      VerbindungsdefinitionStored stored = *connection;
      stored.routeState = 0;  // the next repaint routes what came back
      appendBytes(bytes, stored);
    }
    return bytes;
  }
  void selectAll() {
    EditorState& state = window.editor();
    state.MarkSelection(1, true, symbols[0]);
    state.MarkSelection(2, true, wire);
  }

  Form1 window;
  Blattdefinition* sheet = nullptr;
  std::vector<SymbolListendefinition*> symbols;
  Verbindungsdefinition* wire = nullptr;
};

// Del with the view focused runs the action's shortcut; with the grid
// choice focused (which keeps shortcuts from its plain keys) the window's
// key filter runs the delete. Either way once, as one step.
TEST_F(MainWindowKeysTest, DelDeletesOnceAndUndoRedoReplayTheStep) {
  showWindow();
  for (QWidget* focus : {static_cast<QWidget*>(window.PaintBox1), static_cast<QWidget*>(window.Raster)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    const std::vector<std::uint8_t> before = sheetBytes();
    selectAll();
    ASSERT_TRUE(window.action("Delete")->isEnabled());
    focus->setFocus();
    const std::uint32_t start = step();
    key(Qt::Key_Delete);
    EXPECT_EQ(step(), start + 1);
    EXPECT_NE(sheet->placedSymbols, symbols[0]);
    EXPECT_EQ(sheet->placedSymbols, symbols[1]);
    EXPECT_EQ(sheet->connections, nullptr);
    EXPECT_FALSE(window.action("Delete")->isEnabled());
    const std::vector<std::uint8_t> after = sheetBytes();

    window.PaintBox1->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheetBytes(), before);
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(sheetBytes(), after);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheetBytes(), before);
  }
}

// Wrong: with a tree focused Del always went to the tree, so symbols
// selected on the sheet stayed and the tree asked to delete its marked
// element for good. Right: a selection on the sheet takes Del first, as one
// undoable step; the tree's delete question comes only with nothing selected.
TEST_F(MainWindowKeysTest, DelWithATreeFocusedDeletesTheSheetSelectionFirst) {
  test::ScriptedUiServices ui;
  showWindow();
  TreeElement* node = window.PListe->GetZweig(sheet->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(test::clickAt(*window.PListe, QPoint(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5)));
  ASSERT_EQ(QApplication::focusWidget(), window.PListe);
  ASSERT_EQ(window.PListe->GetMarkiert(), node);

  ui.scriptAnswer(IDNO);
  key(Qt::Key_Delete);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "Sicher");
  EXPECT_EQ(sheet->placedSymbols, symbols[0]);

  key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(window.action("Delete")->isEnabled());
  ASSERT_EQ(QApplication::focusWidget(), window.PListe);
  const std::uint32_t start = step();
  key(Qt::Key_Delete);
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(step(), start + 1);
  EXPECT_EQ(sheet->placedSymbols, nullptr);
  EXPECT_EQ(sheet->connections, nullptr);
}

// Wrong: after a dialog closed with no window manager to hand the
// activation back, a click on the sheet activated the window, the
// activation gave the focus to the tree, and Del asked to delete the tree's
// marked sheet. Right: the clicked view keeps the focus and Del deletes
// what was clicked.
TEST_F(MainWindowKeysTest, DelAfterAClickThatActivatedTheWindowIsTheSheets) {
  test::ScriptedUiServices ui;
  showWindow();
  window.PListe->SetMarkiert(window.PListe->GetWurzel());
  window.PListe->setFocus();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(window.isActiveWindow());
  window.PaintBox1Paint(nullptr);
  const ViewMapping view{window.Zoom, window.ScrollX, window.ScrollY, window.OriginX, window.OriginY};
  const DevicePoint at = view.map(symbols[0]->x - 20, symbols[0]->y);
  QTest::mouseMove(window.PaintBox1, QPoint(at.x, at.y));
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), window.PaintBox1);
  ASSERT_EQ(window.editor().selection.object, symbols[0]);
  key(Qt::Key_Delete);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(sheet->placedSymbols, symbols[1]);
}

TEST_F(MainWindowKeysTest, ArrowsWithTheGridChoiceFocusedMoveTheSelectionOnly) {
  showWindow();
  window.editor().MarkSelection(1, true, symbols[0]);
  window.Raster->setIndex(4);
  window.Raster->setFocus();
  key(Qt::Key_Left);
  EXPECT_EQ(symbols[0]->x, 950);
  EXPECT_EQ(window.Raster->getIndex(), 4);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(symbols[0]->y, 801);
  EXPECT_EQ(window.Raster->getIndex(), 4);
}

// Wrong: the arrows and Ctrl+A typed in the trees' search field also moved
// the sheet's selected symbol (a step each) and selected the whole sheet,
// out of sight. Right: they move the field's caret and select its text; the
// sheet stays as it was, and once the sheet has the focus again they are the
// sheet's.
TEST_F(MainWindowKeysTest, ArrowsAndCtrlAInTheSearchFieldAreTheFieldsOnly) {
  showWindow();
  window.editor().MarkSelection(1, true, symbols[0]);
  const std::uint32_t start = step();
  QWidget* field = test::clickCentre(window.Suchfeld1);
  auto* edit = qobject_cast<QLineEdit*>(field);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  // Letters the tree does not hold are marked as unmatched and replaced by
  // the next; the tree shows the sheet's installation.
  for (const char letter : {'A', 'n', 'l'}) QTest::keyClick(window.windowHandle(), letter);
  const QString typed = edit->text();
  ASSERT_GE(typed.size(), 2);
  edit->deselect();
  for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) key(arrow);
  EXPECT_EQ(edit->cursorPosition(), typed.size() - 1);
  key(Qt::Key_Left);
  EXPECT_EQ(edit->cursorPosition(), typed.size() - 2);
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), typed);
  EXPECT_EQ(symbols[0]->x, 1000);
  EXPECT_EQ(symbols[0]->y, 800);
  EXPECT_EQ(step(), start);
  EXPECT_EQ(window.editor().selection.placedSymbols, 1);
  EXPECT_EQ(window.editor().selection.connections, 0);

  window.PaintBox1->setFocus();
  key(Qt::Key_Right);
  EXPECT_NE(symbols[0]->x, 1000);
  EXPECT_EQ(step(), start + 1);
}

// Wrong: a choice of the tool bar took every key from the shortcuts, so
// Ctrl+Z and Ctrl+W did nothing while it had the focus. Right: it uses no
// Ctrl key, and undo and redo run from there as from the sheet.
TEST_F(MainWindowKeysTest, UndoAndRedoRunWhileAToolBarChoiceHasTheFocus) {
  showWindow();
  window.editor().MarkSelection(1, true, symbols[0]);
  window.PaintBox1->setFocus();
  key(Qt::Key_Right);
  const std::int32_t moved = symbols[0]->x;
  ASSERT_NE(moved, 1000);
  // A click on the choice focuses it and opens its list; Esc closes the list.
  ASSERT_EQ(test::clickCentre(window.Leitungsliste), window.Leitungsliste);
  key(Qt::Key_Escape);
  ASSERT_EQ(QApplication::focusWidget(), window.Leitungsliste);
  const int chosen = window.Leitungsliste->getIndex();
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(symbols[0]->x, 1000);
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(symbols[0]->x, moved);
  EXPECT_EQ(window.Leitungsliste->getIndex(), chosen);
  EXPECT_EQ(QApplication::focusWidget(), window.Leitungsliste);
}

// Ctrl+Tab moves to the next sheet tab before the page control of the
// trees could turn its page; Space goes back to the tab shown before.
TEST_F(MainWindowKeysTest, CtrlTabAndSpaceSwitchSheetTabs) {
  EditorState& state = window.editor();
  state.AddBlattToAnlage(state.currentInstallation, nullptr);
  showWindow();
  ASSERT_EQ(window.Tab->TabCount(), 2);
  window.PListe->setFocus();
  const int page = window.PageControl1->currentIndex();
  const int first = window.Tab->SelectedTab();
  key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window.Tab->SelectedTab(), 1 - first);
  EXPECT_EQ(window.PageControl1->currentIndex(), page);
  EXPECT_EQ(state.currentSheet, window.Tab->TabView(1 - first)->sheet);
  window.PaintBox1->setFocus();
  key(Qt::Key_Space);
  EXPECT_EQ(window.Tab->SelectedTab(), first);
  EXPECT_EQ(state.currentSheet, sheet);
}

// Wrong: neither a lone Alt nor F10 reached the menu bar, whose captions
// carry no mnemonic letters: the menus could not be opened from the
// keyboard. Right: either key lights the first title, Right walks the
// titles, Down opens the lit menu, Esc closes it and then leaves the bar,
// and the sheet's selection stays where it was (the arrows were the bar's).
TEST_F(MainWindowKeysTest, AltOrF10WalkTheMenuBarAndEscGivesTheFocusBack) {
  showWindow();
  QMenuBar* bar = window.menuBar();
  const QList<QAction*> titles = bar->actions();
  ASSERT_GE(titles.size(), 2);
  const QColor highlight = bar->palette().color(QPalette::Highlight);
  auto titleLit = [&](QAction* title) {
    const QImage picture = bar->grab(bar->actionGeometry(title)).toImage();
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixelColor(x, y) == highlight) return true;
      }
    }
    return false;
  };
  struct Start {
    const char* name;
    std::function<void()> enter;
  };
  const Start starts[] = {
      {"Alt",
       [&] {
         QTest::keyPress(window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
         QTest::keyRelease(window.windowHandle(), Qt::Key_Alt);
       }},
      {"F10", [&] { key(Qt::Key_F10); }},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    window.editor().MarkSelection(1, true, symbols[0]);
    window.PaintBox1->setFocus();
    ASSERT_FALSE(titleLit(titles[0]));
    start.enter();
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_EQ(bar->activeAction(), titles[0]);
    EXPECT_TRUE(titleLit(titles[0]));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), titles[1]);
    EXPECT_FALSE(titleLit(titles[0]));
    key(Qt::Key_Down);
    QMenu* opened = titles[1]->menu();
    EXPECT_EQ(QApplication::activePopupWidget(), opened);
    QTest::keyClick(opened, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), window.PaintBox1);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(symbols[0]->x, 1000);
    EXPECT_EQ(symbols[0]->y, 800);
  }
}

// A held A survives the platform's auto-repeat releases until its real
// release, also when the release reaches the window from the variant picker.
TEST_F(MainWindowKeysTest, HeldKeysFollowTheRealRelease) {
  showWindow();
  SheetEditorState& s = window.sheetEditor().editorState();
  window.PaintBox1->setFocus();
  QTest::keyPress(window.windowHandle(), Qt::Key_A);
  EXPECT_TRUE(s.KeyAHeld);
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QApplication::sendEvent(window.windowHandle(), &repeatRelease);
  EXPECT_TRUE(s.KeyAHeld);
  QTest::keyRelease(window.windowHandle(), Qt::Key_A);
  EXPECT_FALSE(s.KeyAHeld);

  QTest::keyPress(window.windowHandle(), Qt::Key_S);
  EXPECT_TRUE(s.KeySHeld);
  QKeyEvent pickerRelease(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  window.FormKeyUp(&pickerRelease);
  EXPECT_FALSE(s.KeySHeld);
}

}  // namespace
}  // namespace kd
