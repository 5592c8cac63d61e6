// The program as main() builds it, offscreen, from a project path on the
// command line to closing: the start-up window's three ticks open a project
// file the test wrote through the writer; a line and a rectangle are drawn,
// a symbol of the project is dragged from the tree onto the sheet, two of
// its pins are connected by hand, the selection moves by an arrow key, is
// copied and pasted; Ctrl+Z back to the start leaves the project as it was,
// Ctrl+W brings every step back; "Drucken" prints one page per sheet,
// "Speichern" then writes a file that reads back with the same content, and
// closing asks nothing. Also: the demo project under tests/fixtures opens cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "dialogs/print_dialog.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/startup_window.h"
#include "model/chunk_writer.h"
#include "model/project_records.h"
#include "model/project_writer.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/recording_printers.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

// The demo project: a new project with a second sheet and the definition
// "Schuetz" (a box with a pin at its top and one at its bottom, 100 units
// from its origin) in its catalogue, saved through the writer.
bool writeDemoProject(const std::string& path) {
  EditorState maker;
  maker.settings.applyDefaults();
  maker.NewProject();
  Projektdefinition* project = maker.project.get();
  maker.NewBlatt(project, project->installations, false, true, SheetKind::Schaltplan);
  // Both sheets open in their tabs when the project is read.
  for (Blattdefinition* sheet = project->installations->sheets; sheet != nullptr; sheet = sheet->next) {
    sheet->flags |= SheetFlag::HasTab;
  }
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.push_back(SymbolBox(40, 60));
  drawing->elements.push_back(SymbolPin(-100, -60, 1, 0x01));
  drawing->elements.push_back(SymbolPin(100, 60, 2, 0x01));
  maker.NewSymbol(&project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
  return maker.SaveProjectFile(path.c_str());
}

std::vector<std::uint8_t> projectBytes(Projektdefinition* project) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  EXPECT_EQ(writeProjectChunks(writer, project, ProjectWriteContext()), SaveCode::Saved);
  return output.takeBytes();
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    folder = dir.path().toStdString() + "/";
    window.settingsPath = folder + "Kordala.INI";
    window.editor().settings.applyDefaults();  // as main() does before the first step
    auto fake = std::make_unique<test::RecordingPrinters>(std::vector<std::string>{"Laser"}, 0);
    printers = fake.get();
    printers->pdfPath = dir.filePath(QStringLiteral("blaetter.pdf"));
    window.setPrinters(std::move(fake));
    window.setDialogRunner([](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      form->Alle->setChecked(true);
      form->accept();
      return form->result();
    });
  }

  // The three start-up ticks over the command-line project; the engine is
  // looked for in the temporary folder, where there is none.
  void start(const std::string& projectPath) {
    startup = std::make_unique<TLadestatus>(window, projectPath);
    startup->show();
    startup->databaseFolder = folder;
    startup->FormActivate();
    for (int tick = 0; tick < 3; ++tick) startup->Timer1Timer();
    startup->Timer1->stop();
  }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }
  void click(std::int32_t x, std::int32_t y) {
    QTest::mouseMove(window.PaintBox1, pixelOf(x, y));
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(x, y));
  }
  void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window.windowHandle(), code, modifiers);
    QApplication::processEvents();
  }
  // The project's bytes after a repaint (which routes what is pending).
  std::vector<std::uint8_t> bytesAfterRepaint() {
    window.PaintBox1Paint(nullptr);
    return projectBytes(window.editor().project.get());
  }

  QTemporaryDir dir;
  std::string folder;
  test::ScriptedUiServices ui;
  Form1 window;
  std::unique_ptr<TLadestatus> startup;
  test::RecordingPrinters* printers = nullptr;
};

TEST_F(EndToEnd, OpenEditUndoRedoSavePrintAndClose) {
  const std::string path = folder + "demo.kdr";
  ASSERT_TRUE(writeDemoProject(path));
  start(path);
  EditorState& state = window.editor();
  ASSERT_EQ(state.projectPath, path);
  ASSERT_TRUE(window.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTRY_VERIFY(window.PaintBox1->width() > 200 && window.Zoom > 0.05F);
  const std::size_t startMessages = ui.messages().size();  // the missing engine's warning
  Blattdefinition* sheet = state.currentSheet;
  ASSERT_NE(sheet, nullptr);
  const std::vector<std::uint8_t> initial = bytesAfterRepaint();
  const std::uint32_t firstStep = state.undoHistory->currentStep();

  // A line by press, drag and release, a rectangle by four clicks.
  window.action("Linie")->trigger();
  QTest::mouseMove(window.PaintBox1, pixelOf(300, 300));
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, pixelOf(300, 300));
  QTest::mouseMove(window.PaintBox1, pixelOf(900, 300));
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(900, 300));
  window.action("Rechteck")->trigger();
  for (const ModelPoint& corner :
       {ModelPoint{300, 500}, ModelPoint{900, 500}, ModelPoint{900, 800}, ModelPoint{300, 800}}) {
    click(corner.x, corner.y);
  }
  window.action("Auswahl")->trigger();
  ASSERT_EQ(listLength(sheet->graphics), 3);  // two elements and the empty end node

  // "Schuetz" dragged from the project tree onto the sheet.
  Symboldefinition* definition = state.project->symbols;
  ASSERT_NE(definition, nullptr);
  TreeElement* node = window.PListe->GetZweig(definition->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  window.PageControl1->setCurrentIndex(0);
  node->parent->open = true;
  window.PListe->SetScroller();
  QApplication::processEvents();
  const QPoint nodeAt(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5);
  QTest::mousePress(window.PListe, Qt::LeftButton, {}, nodeAt);
  QTest::mouseMove(window.PListe, nodeAt + QPoint(6, 0));
  const QPoint target = pixelOf(1500, 1000);
  QTest::mouseMove(window.PaintBox1, target);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, target);
  QApplication::processEvents();
  SymbolListendefinition* placed = sheet->placedSymbols;
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->symbolId, definition->objectId);
  window.PaintBox1Paint(nullptr);

  // Pin 1 to pin 2 by hand, round a bend to the right of the symbol.
  click(placed->x, placed->y - 100);
  ASSERT_EQ(window.sheetEditor().editorState().ConnectState, 10);
  click(placed->x + 200, placed->y - 100);
  click(placed->x + 200, placed->y + 100);
  click(placed->x, placed->y + 100);
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
  ASSERT_NE(sheet->connections, nullptr);
  EXPECT_EQ(sheet->connections->end2Kind, EndKind::Pin);

  // Everything selected and moved one grid step to the right.
  window.PaintBox1->setFocus();
  key(Qt::Key_A);
  const std::int32_t placedX = placed->x;
  key(Qt::Key_Right, Qt::NoModifier);
  EXPECT_GT(placed->x, placedX);

  // Copied and pasted over the originals.
  key(Qt::Key_C);
  ASSERT_TRUE(window.action("Paste")->isEnabled());
  key(Qt::Key_V);
  EXPECT_EQ(listLength(sheet->placedSymbols), 2);
  EXPECT_EQ(listLength(sheet->connections), 2);
  EXPECT_EQ(ui.messages().size(), startMessages);
  const std::vector<std::uint8_t> edited = bytesAfterRepaint();
  const std::uint32_t lastStep = state.undoHistory->currentStep();
  EXPECT_EQ(lastStep, firstStep + 6);

  // Back to the start, and forward again.
  for (int undo = 0; undo < 20 && window.action("Rueckgaengig")->isEnabled(); ++undo) key(Qt::Key_Z);
  EXPECT_EQ(state.undoHistory->currentStep(), firstStep);
  EXPECT_EQ(bytesAfterRepaint(), initial);
  for (int redo = 0; redo < 20 && state.undoHistory->currentStep() < lastStep; ++redo) key(Qt::Key_W);
  EXPECT_EQ(bytesAfterRepaint(), edited);

  // "Drucken": every sheet, one page each. Printing notes the print date
  // in the project, which then counts as changed.
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "Drucken1Click" && item->isEnabled()) {
      item->trigger();
      break;
    }
  }
  EXPECT_EQ(test::pdfPageCount(printers->pdfPath), listLength(state.project->installations->sheets));
  EXPECT_EQ(listLength(state.project->installations->sheets), 2);

  // "Speichern" to the command-line path; the file reads back the same.
  window.action("Speichern")->trigger();
  EXPECT_EQ(ui.messages().size(), startMessages);
  EditorState reader;
  reader.settings.applyDefaults();
  std::unique_ptr<Projektdefinition> reread;
  ASSERT_TRUE(reader.LoadProjectFile(path.c_str(), false, &reread));
  EXPECT_EQ(projectBytes(reread.get()), projectBytes(state.project.get()));

  // Closing asks nothing: the project was saved.
  EXPECT_TRUE(window.FormClose());
  EXPECT_EQ(ui.messages().size(), startMessages);
}

// `./run.sh tests/fixtures/demo_schaltplan.kdr` opens this file; it reads
// without a complaint through the window's open path. Writing it anew:
// KORDALA_WRITE_DEMO_PROJECT=<path> with this test.
TEST_F(EndToEnd, TheDemoProjectOpensCleanly) {
  if (const char* target = std::getenv("KORDALA_WRITE_DEMO_PROJECT")) {
    FakeClock clock(46000.5);
    ScopedClock scoped(clock);
    ASSERT_TRUE(writeDemoProject(target));
  }
  const std::string demo = std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr";
  start(demo);
  EXPECT_EQ(window.editor().projectPath, demo);
  ASSERT_NE(window.editor().project->symbols, nullptr);
  // Only the missing engine's warning.
  EXPECT_EQ(ui.messages().size(), 1U);
}

}  // namespace
}  // namespace kd
