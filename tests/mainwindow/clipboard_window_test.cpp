// The real main window offscreen with the system clipboard: Ctrl+C puts the
// selection on the clipboard under the program's MIME type and enables
// "Einfügen", Ctrl+V pastes it as one step, "Ausschneiden" from the menu
// cuts, and "Einfügen" follows what the clipboard offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clipboard_port.h"
#include "platform/qt/back_image_widget.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

int placedCount(const Blattdefinition* sheet) {
  return listLength(sheet->placedSymbols);
}

class ClipboardWindowTest : public ::testing::Test {
 protected:
  ClipboardWindowTest() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    Symboldefinition* definition =
        state.NewSymbol(&state.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    placed = state.NewPlacedSymbol(state.project.get(), state.currentSheet, true, definition->objectId);
    placed->x = 1000;
    placed->y = 800;
    SetTextField(&placed->title, "K1");
    state.updatePlacedSymbolBox(placed);
    QGuiApplication::clipboard()->clear();
  }

  void showWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    window.PaintBox1->setFocus();
  }
  void key(Qt::Key code) { QTest::keyClick(window.windowHandle(), code, Qt::ControlModifier); }
  std::uint32_t step() { return window.editor().undoHistory->currentStep(); }
  bool clipboardHoldsBlock() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(QString::fromLatin1(kClipboardBlockMimeType));
  }

  test::ScriptedUiServices ui;
  Form1 window;
  SymbolListendefinition* placed = nullptr;
};

TEST_F(ClipboardWindowTest, CtrlCCtrlVAndTheCutItemGoThroughTheSystemClipboard) {
  showWindow();
  EditorState& state = window.editor();
  Blattdefinition* sheet = state.currentSheet;
  EXPECT_FALSE(window.action("Paste")->isEnabled());
  state.MarkSelection(1, true, placed);
  ASSERT_TRUE(window.action("Kopieren")->isEnabled());

  key(Qt::Key_C);
  EXPECT_TRUE(clipboardHoldsBlock());
  EXPECT_TRUE(window.action("Paste")->isEnabled());

  const std::uint32_t start = step();
  key(Qt::Key_V);
  ASSERT_EQ(placedCount(sheet), 2);
  EXPECT_EQ(step(), start + 1);
  SymbolListendefinition* copy = placed->next;
  EXPECT_EQ(copy->selected, 1);
  EXPECT_EQ(placed->selected, 0);
  EXPECT_STREQ(copy->title.c_str(), "K1");
  EXPECT_NE(copy->objectId, placed->objectId);

  // "Bearbeiten" / "Ausschneiden": the copy goes, in one more step.
  window.action("Cut")->trigger();
  EXPECT_EQ(placedCount(sheet), 1);
  EXPECT_EQ(step(), start + 2);
  EXPECT_FALSE(window.action("Cut")->isEnabled());
  EXPECT_FALSE(window.action("Kopieren")->isEnabled());
  EXPECT_TRUE(window.action("Paste")->isEnabled());
  key(Qt::Key_Z);
  EXPECT_EQ(placedCount(sheet), 2);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ClipboardWindowTest, EinfuegenFollowsTheClipboardsOffer) {
  showWindow();
  window.editor().MarkSelection(1, true, placed);
  window.action("Kopieren")->trigger();
  ASSERT_TRUE(window.action("Paste")->isEnabled());
  // Another program copies text: nothing of ours to paste.
  QGuiApplication::clipboard()->setText(QStringLiteral("Hallo"));
  QApplication::processEvents();
  EXPECT_FALSE(window.action("Paste")->isEnabled());
  // A block from another instance, and the activation check.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kClipboardBlockMimeType), QByteArray(28, '\0'));
  QGuiApplication::clipboard()->setMimeData(data);
  QApplication::processEvents();
  EXPECT_TRUE(window.action("Paste")->isEnabled());
  QGuiApplication::clipboard()->clear();
  window.applicationActivated();
  EXPECT_FALSE(window.action("Paste")->isEnabled());
}

}  // namespace
}  // namespace kd
