// The real main window offscreen with the system clipboard: Ctrl+C puts the
// selection on the clipboard under the program's MIME type and enables
// "Einfügen", Ctrl+V pastes it as one step, "Ausschneiden" from the menu
// cuts, and "Einfügen" follows what the clipboard offers. A linked
// cross-reference marker moved by cut and paste onto another sheet keeps its
// pair; a copy leaves the pair with the original. A pair of markers cut
// together and pasted on another sheet is a pair there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <utility>
#include <vector>

#include "geometry/geometry_hooks.h"
#include "mainwindow/commands/sheet_tab_commands.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/clipboard_port.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

int placedCount(const Blattdefinition* sheet) {
  return listLength(sheet->placedSymbols);
}

// The two ways a marker pair leaves its sheet: a cut moves the pair, a copy
// leaves its links with the originals.
struct CutOrCopy {
  const char* name;
  Qt::Key key;
  bool movesPair;
};
constexpr CutOrCopy kCutOrCopy[] = {{"cut", Qt::Key_X, true}, {"copy", Qt::Key_C, false}};

// Points `marker` at `partner` on `sheet` of `installation`, linked.
void linkMarker(Blattobjekt& marker, const Anlagendefinition& installation, const Blattdefinition& sheet,
                const Blattobjekt& partner) {
  marker.crossReference.targetInstallationId = installation.objectId;
  marker.crossReference.targetSheetId = sheet.objectId;
  marker.crossReference.targetMarkerId = partner.objectId;
  marker.crossReference.linked = 1;
}

// A cross-reference marker at (x, y) of `sheet`; `direction` non-zero makes
// it a start.
Blattobjekt* newMarker(EditorState& state, Blattdefinition* sheet, std::int32_t x, std::int32_t y,
                       std::uint8_t direction) {
  Blattobjekt* marker = state.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, nullptr);
  marker->x = x;
  marker->y = y;
  marker->crossReference.direction = direction;
  return marker;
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

// Wrong: a terminal pasted into another project kept the key of its strip,
// which named no strip there; the next strip made in that project took the
// same key from its own counter, and the terminal showed that strip's
// designation with a number outside its numbering, missing from its plan.
// Right: pasted where its strip is missing, it belongs to no strip.
TEST_F(ClipboardWindowTest, ATerminalPastedWhereItsStripIsMissingBelongsToNoStrip) {
  showWindow();
  EditorState& state = window.editor();
  Klemmendefinition* strip = state.NewKlemme(state.project->installations, "X2", false, false);
  ASSERT_NE(strip, nullptr);
  const std::int32_t stripKey = strip->key;
  Blattobjekt* terminal = state.NewBlattobjekt(state.currentSheet, SheetObjectType::TerminalPoint, true, nullptr);
  terminal->x = 1400;
  terminal->y = 800;
  terminal->terminal.stripKey = stripKey;
  state.MarkSelection(SelectionKinds::SheetObject, true, terminal);
  key(Qt::Key_C);
  ASSERT_TRUE(clipboardHoldsBlock());

  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Neu"), QStringLiteral("Projekt"));
  ASSERT_NE(state.currentSheet->sheetObjects, terminal);
  window.PaintBox1->setFocus();
  key(Qt::Key_V);
  const Blattobjekt* pasted = state.currentSheet->sheetObjects;
  while (pasted != nullptr && pasted->type != SheetObjectType::TerminalPoint) pasted = pasted->next;
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->terminal.stripKey, 0);
  // The strips this project makes from now on have none of its terminals.
  for (int made = 0; made < 3; ++made) {
    const Klemmendefinition* later = state.NewKlemme(state.currentInstallation, "X9", false, false);
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later->key, pasted->terminal.stripKey);
  }
}

// Wrong: a click on a terminal selects it and starts a wire from it; Ctrl+C
// then copied the terminal, but Ctrl+V did nothing at all while that wire
// followed the mouse, and Ctrl+X copied without cutting. Right: paste and
// cut end the wire first, as Esc does, and act in one step.
TEST_F(ClipboardWindowTest, CtrlVAfterAClickThatStartedAWirePastes) {
  showWindow();
  QTRY_VERIFY(window.PaintBox1->width() > 200 && window.Zoom > 0.05F);
  EditorState& state = window.editor();
  Blattobjekt* terminal = state.NewBlattobjekt(state.currentSheet, SheetObjectType::TerminalPoint, true, nullptr);
  terminal->x = 1400;
  terminal->y = 800;
  window.PaintBox1Paint(nullptr);
  const QPoint at = test::sheetPixel(window, terminal->x, terminal->y);
  QTest::mouseMove(window.PaintBox1, at);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, at);
  ASSERT_EQ(terminal->selected, 1);
  ASSERT_EQ(window.sheetEditor().editorState().ConnectState, 10) << "the click started a wire";
  QTest::mouseMove(window.PaintBox1, at + QPoint(40, 30));
  key(Qt::Key_C);
  ASSERT_TRUE(clipboardHoldsBlock());
  const std::uint32_t start = step();
  key(Qt::Key_V);
  EXPECT_EQ(listLength(state.currentSheet->sheetObjects), 2);
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
  EXPECT_EQ(state.currentSheet->connections, nullptr) << "the wire begun is gone";
  EXPECT_EQ(step(), start + 1);
  key(Qt::Key_Z);
  EXPECT_EQ(listLength(state.currentSheet->sheetObjects), 1);

  // Ctrl+X after such a click cuts: it copied before, and left the terminal.
  QTest::mouseMove(window.PaintBox1, at);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, at);
  ASSERT_EQ(window.sheetEditor().editorState().ConnectState, 10);
  key(Qt::Key_X);
  EXPECT_EQ(state.currentSheet->sheetObjects, nullptr);
  EXPECT_EQ(state.currentSheet->connections, nullptr);
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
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

TEST_F(ClipboardWindowTest, ACutMarkerPastedOnAnotherSheetKeepsItsPairAndACopyDoesNot) {
  showWindow();
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  Blattdefinition* first = state.currentSheet;
  const int otherTab = state.AddBlattToAnlage(installation, nullptr);
  ASSERT_GE(otherTab, 0);
  window.sheetTabs().SelectSheetTab(otherTab);
  Blattdefinition* other = state.currentSheet;
  ASSERT_NE(other, first);
  Blattobjekt* ziel = newMarker(state, other, 600, 600, 0);

  for (const CutOrCopy& row : kCutOrCopy) {
    SCOPED_TRACE(row.name);
    window.sheetTabs().SelectSheetTab(0);
    ASSERT_EQ(state.currentSheet, first);
    Blattobjekt* start = newMarker(state, first, 400, 400, 1);
    linkMarker(*start, *installation, *other, *ziel);
    linkMarker(*ziel, *installation, *first, *start);
    const ObjectId startId = start->objectId;
    state.MarkSelection(4, true, start);

    key(row.key);
    window.sheetTabs().SelectSheetTab(otherTab);
    ASSERT_EQ(state.currentSheet, other);
    window.PaintBox1->setFocus();
    key(Qt::Key_V);

    Blattobjekt* pasted = ziel->next;
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->type, SheetObjectType::CrossReference);
    const CrossReferencePart& back = ziel->crossReference;
    if (row.movesPair) {
      EXPECT_EQ(state.FindSheetObject(first, 0, startId), nullptr);
      EXPECT_EQ(pasted->crossReference.targetSheetId, other->objectId);
      EXPECT_EQ(pasted->crossReference.targetMarkerId, ziel->objectId);
      EXPECT_EQ(back.targetInstallationId, installation->objectId);
      EXPECT_EQ(back.targetSheetId, other->objectId);
      EXPECT_EQ(back.targetMarkerId, pasted->objectId);
      // One undo step takes the move back on this sheet: the partner names
      // the marker on the first sheet again.
      key(Qt::Key_Z);
      EXPECT_EQ(back.targetSheetId, first->objectId);
      EXPECT_EQ(back.targetMarkerId, startId);
    } else {
      EXPECT_EQ(state.FindSheetObject(first, 0, startId), start);
      EXPECT_EQ(pasted->crossReference.targetMarkerId, 0u);
      EXPECT_EQ(pasted->crossReference.linked, 0);
      EXPECT_EQ(back.targetSheetId, first->objectId);
      EXPECT_EQ(back.targetMarkerId, startId);
    }
  }
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ClipboardWindowTest, APairOfMarkersCutTogetherStaysAPairOnAnotherSheet) {
  showWindow();
  QTRY_VERIFY(window.PaintBox1->width() > 200 && window.Zoom > 0.05F);
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.currentInstallation;
  Blattdefinition* first = state.currentSheet;
  const int otherTab = state.AddBlattToAnlage(installation, nullptr);
  ASSERT_GE(otherTab, 0);
  window.sheetTabs().SelectSheetTab(otherTab);
  Blattdefinition* other = state.currentSheet;
  ASSERT_NE(other, first);
  auto markersOf = [](const Blattdefinition& sheet) {
    std::vector<Blattobjekt*> all;
    for (Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) all.push_back(object);
    return all;
  };
  // Ctrl+click on the broad end of the marker's triangle (the tip of a start
  // points right, of a target left) adds it to the selection; a plain
  // click would start a connection at the marker.
  auto clickMarker = [&](const Blattobjekt& marker) {
    const std::int32_t nearBase = marker.crossReference.direction != 0 ? 18 : 6;
    const QPoint at = test::sheetPixel(window, marker.x + nearBase, marker.y);
    QTest::mouseMove(window.PaintBox1, at);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::ControlModifier, at);
  };

  for (const CutOrCopy& row : kCutOrCopy) {
    SCOPED_TRACE(row.name);
    window.sheetTabs().SelectSheetTab(0);
    ASSERT_EQ(state.currentSheet, first);
    Blattobjekt* start = newMarker(state, first, 400, 400, 0);
    Blattobjekt* ziel = newMarker(state, first, 600, 400, 1);
    linkMarker(*start, *installation, *first, *ziel);
    linkMarker(*ziel, *installation, *first, *start);
    const ObjectId startId = start->objectId;
    const ObjectId zielId = ziel->objectId;
    window.PaintBox1Paint(nullptr);
    clickMarker(*start);
    clickMarker(*ziel);
    ASSERT_EQ(start->selected, 1);
    ASSERT_EQ(ziel->selected, 1);

    key(row.key);
    window.sheetTabs().SelectSheetTab(otherTab);
    ASSERT_EQ(state.currentSheet, other);
    const std::size_t before = markersOf(*other).size();
    window.PaintBox1->setFocus();
    key(Qt::Key_V);

    const std::vector<Blattobjekt*> onOther = markersOf(*other);
    ASSERT_EQ(onOther.size(), before + 2);
    Blattobjekt* pastedStart = onOther[before];
    Blattobjekt* pastedZiel = onOther[before + 1];
    const CrossReferencePart& startLink = pastedStart->crossReference;
    const CrossReferencePart& zielLink = pastedZiel->crossReference;
    if (row.movesPair) {
      EXPECT_EQ(state.FindSheetObject(first, 0, startId), nullptr);
      for (const CrossReferencePart* link : {&startLink, &zielLink}) {
        EXPECT_EQ(link->targetInstallationId, installation->objectId);
        EXPECT_EQ(link->targetSheetId, other->objectId);
        EXPECT_EQ(link->linked, 1);
      }
      EXPECT_EQ(startLink.targetMarkerId, pastedZiel->objectId);
      EXPECT_EQ(zielLink.targetMarkerId, pastedStart->objectId);
    } else {
      // The originals keep their pair; the copies are free.
      EXPECT_EQ(start->crossReference.targetMarkerId, zielId);
      EXPECT_EQ(ziel->crossReference.targetMarkerId, startId);
      EXPECT_EQ(startLink.targetMarkerId, 0u);
      EXPECT_EQ(zielLink.targetMarkerId, 0u);
    }
  }
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd
