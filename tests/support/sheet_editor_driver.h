// What the sheet-editor suites share: a recording view surface (preview and
// XOR layers on recording canvases, the cursor number, the status panels,
// popup requests and repaints), a fixture project on a kind-3 sheet at zoom 1,
// scroll 0 and origin 0 (so a view pixel is a sheet unit) with a fixed clock
// and fixed text metrics, and a driver that feeds the editor the events a
// mouse and keyboard would, keeping track of the buttons held.
//
// Header-only; used by tests/mainwindow. The fixture owns the editor state,
// the surface and the editor.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/clock.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "support/symbol_elements.h"

namespace kd::test {

class RecordingViewSurface final : public SheetViewSurface {
 public:
  RecordingViewSurface()
      : preview(CanvasRole::SheetView, 96, DeviceSize{2000, 2000}, metrics),
        xorLayer(CanvasRole::SheetView, 96, DeviceSize{2000, 2000}, metrics),
        measure(CanvasRole::OffscreenSheet, 96, DeviceSize{2000, 2000}, metrics) {
    buttons[SurfaceButton::Auswahl] = true;
  }

  ViewMapping mapping() const override { return view; }
  void setZoomAndScroll(int x, int y, float zoom) override {
    zoomRequests.push_back(ZoomRequest{x, y, zoom});
    view.zoom = zoom;
  }
  bool buttonDown(SurfaceButton button) const override {
    const auto found = buttons.find(button);
    return found != buttons.end() && found->second;
  }
  void setButtonDown(SurfaceButton button, bool down) override { buttons[button] = down; }
  int gridIndex() const override { return grid; }
  int symbolPage() const override { return page; }
  bool symbolPagesShown() const override { return pagesShown; }
  ScrollBarState scrollBars() const override { return bars; }
  void setScrollBars(int x, int y) override {
    bars.x = x;
    bars.y = y;
    scrollRequests.push_back(DevicePoint{x, y});
  }
  Canvas& previewCanvas() override { return preview; }
  Canvas& xorCanvas() override { return xorLayer; }
  void clearPreview(const DeviceRect& rect) override { clearedRects.push_back(rect); }
  void updateView() override { ++viewUpdates; }
  Canvas& measureCanvas() override { return measure; }
  const TextMetrics& textMetrics() const override { return metrics; }
  void showStatusText(int panel, const std::string& text) override {
    statusTexts[panel] = text;
    statusWrites.push_back(StatusWrite{panel, text});
  }
  void setCursorId(int cursorId) override { cursor = cursorId; }
  void showPopupMenu(int x, int y) override { popups.push_back(DevicePoint{x, y}); }
  void repaint() override { ++repaints; }
  void focusView() override { ++focusRequests; }
  bool treeDragActive() const override { return treeDrag; }

  struct ZoomRequest {
    int x;
    int y;
    float zoom;
  };
  struct StatusWrite {
    int panel;
    std::string text;
  };

  FixedTextMetrics metrics;
  RecordingCanvas preview;
  RecordingCanvas xorLayer;
  RecordingCanvas measure;
  ViewMapping view;  // zoom 1, scroll 0, origin 0
  std::map<SurfaceButton, bool> buttons;
  int grid = 0;
  int page = 0;
  bool pagesShown = false;
  ScrollBarState bars;  // no range: no pan
  std::vector<DevicePoint> scrollRequests;
  bool treeDrag = false;
  std::vector<ZoomRequest> zoomRequests;
  std::vector<DeviceRect> clearedRects;
  std::map<int, std::string> statusTexts;
  std::vector<StatusWrite> statusWrites;
  std::vector<DevicePoint> popups;
  int cursor = 0;
  int repaints = 0;
  int viewUpdates = 0;
  int focusRequests = 0;
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Feeds the editor mouse and key events, keeping the buttons held.
class SheetEditorDriver {
 public:
  explicit SheetEditorDriver(SheetEditor& editor) : m_editor(editor) {}

  void mouseDown(int x, int y, std::uint8_t button = kLeftButton, Modifiers modifiers = {}) {
    m_held |= button;
    send(EditorEventType::Press, button, x, y, modifiers);
  }
  void mouseMove(int x, int y, Modifiers modifiers = {}) { send(EditorEventType::Move, kNoButton, x, y, modifiers); }
  void mouseUp(int x, int y, std::uint8_t button = kLeftButton, Modifiers modifiers = {}) {
    m_held &= static_cast<std::uint8_t>(~button);
    send(EditorEventType::Release, button, x, y, modifiers);
  }
  // As the sheet view sends a double click: the double click, then the
  // second press.
  void dblClick(int x, int y, Modifiers modifiers = {}) {
    send(EditorEventType::DoubleClick, kLeftButton, x, y, modifiers);
    mouseDown(x, y, kLeftButton, modifiers);
  }
  void click(int x, int y, std::uint8_t button = kLeftButton, Modifiers modifiers = {}) {
    mouseDown(x, y, button, modifiers);
    mouseUp(x, y, button, modifiers);
  }
  void keyDown(std::int32_t key, Modifiers modifiers = {}, bool autoRepeat = false) {
    EditorEvent event = make(EditorEventType::KeyDown, kNoButton, m_x, m_y, modifiers);
    event.key = key;
    event.autoRepeat = autoRepeat;
    m_editor.handle(event);
  }
  void keyUp(std::int32_t key, Modifiers modifiers = {}) {
    EditorEvent event = make(EditorEventType::KeyUp, kNoButton, m_x, m_y, modifiers);
    event.key = key;
    m_editor.handle(event);
  }
  void wheel(int x, int y, int delta, Modifiers modifiers = {}) {
    EditorEvent event = make(EditorEventType::Wheel, kNoButton, x, y, modifiers);
    event.wheelDelta = delta;
    m_editor.handle(event);
  }
  std::uint8_t held() const { return m_held; }

 private:
  EditorEvent make(EditorEventType type, std::uint8_t button, int x, int y, Modifiers modifiers) const {
    EditorEvent event;
    event.type = type;
    event.button = button;
    event.heldButtons = m_held;
    event.shift = modifiers.shift;
    event.ctrl = modifiers.ctrl;
    event.alt = modifiers.alt;
    event.x = x;
    event.y = y;
    return event;
  }
  void send(EditorEventType type, std::uint8_t button, int x, int y, Modifiers modifiers) {
    m_x = x;
    m_y = y;
    m_editor.handle(make(type, button, x, y, modifiers));
  }

  SheetEditor& m_editor;
  std::uint8_t m_held = kNoButton;
  int m_x = 0;
  int m_y = 0;
};

// The fixture project, at view pixel = sheet unit:
// - "Schuetz" placed three times: `symbol` at (300, 300) and the overlapping
//   `second` (700, 300) and `third` (720, 300). Bounds (-40, -100)-(40, 100);
//   a rectangle (-40, -60)-(40, 60); contact pins with their connection
//   points at (0, -100) (pin 1) and (0, 100) (pin 2). `symbol`'s title "K1"
//   stands at offset (60, -40).
// - `wire`: a connection routed (100, 300) - (500, 300) - (500, 500), across
//   `symbol`, fed from `busbarPoint` (end 1 a busbar point, pin number 1).
// - `terminal` and `secondTerminal` (strip "Klemme 1") at (300, 600) and
//   (400, 600), their labels empty.
// - `busbarPoint` at (100, 800), 600 long.
// - `startMarker` at (900, 300) and `targetMarker` ("Ziel") at (900, 500).
// - `mirror`, a contact mirror at x 1100, 200 high, under the sheet's
//   contact-mirror line 400 (box 1045..1155 x 383..583).
class SheetEditorFixture {
 public:
  SheetEditorFixture() : clock(46000.5), scopedClock(clock) {
    state.settings.applyDefaults();
    state.NewProject();
    project = state.project.get();
    installation = project->installations;
    sheet = installation->sheets;
    sheet->kind = SheetKind::Schaltplan;
    sheet->contactMirrorY = 400;
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    build();
    editor = std::make_unique<SheetEditor>(state, surface);
  }

  SheetEditorState& s() { return editor->editorState(); }
  HoverState& hover() { return state.hover; }

  FakeClock clock;
  ScopedClock scopedClock;
  EditorState state;
  RecordingViewSurface surface;
  std::unique_ptr<SheetEditor> editor;
  Projektdefinition* project = nullptr;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Symboldefinition* definition = nullptr;
  SymbolListendefinition* symbol = nullptr;
  SymbolListendefinition* second = nullptr;
  SymbolListendefinition* third = nullptr;
  Verbindungsdefinition* wire = nullptr;
  Blattobjekt* terminal = nullptr;
  Blattobjekt* secondTerminal = nullptr;
  Blattobjekt* busbarPoint = nullptr;
  Blattobjekt* startMarker = nullptr;
  Blattobjekt* targetMarker = nullptr;
  Blattobjekt* mirror = nullptr;

 private:
  SymbolListendefinition* place(std::int32_t x, std::int32_t y) {
    SymbolListendefinition* placed = state.NewPlacedSymbol(project, sheet, true, definition->objectId);
    placed->x = x;
    placed->y = y;
    placed->scale = 1.0F;
    const std::int32_t bounds[4] = {-40, -100, 40, 100};
    for (int index = 0; index < 4; ++index) placed->bounds[index] = bounds[index];
    SetTextField(&placed->title, "");
    SetTextField(&placed->value, "");
    return placed;
  }

  void build() {
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    drawing->elements.push_back(SymbolPin(-100, -60, 1));
    drawing->elements.push_back(SymbolPin(100, 60, 2));
    definition = state.NewSymbol(&project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    symbol = place(300, 300);
    SetTextField(&symbol->title, "K1");
    symbol->titleX = 60;
    symbol->titleY = -40;
    second = place(700, 300);
    third = place(720, 300);

    Klemmendefinition* strip = installation->terminalStrips;
    terminal = state.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, strip);
    terminal->x = 300;
    terminal->y = 600;
    SetTextField(&terminal->label, "");
    secondTerminal = state.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, strip);
    secondTerminal->x = 400;
    secondTerminal->y = 600;
    SetTextField(&secondTerminal->label, "");

    Schienendefinition* busbar = state.NewSchiene(installation, nullptr, true);
    busbarPoint = state.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, busbar);
    busbarPoint->x = 100;
    busbarPoint->y = 800;
    busbarPoint->busbar.length = 600;
    busbarPoint->labelX = 0;
    busbarPoint->labelY = -400;  // out of the way

    startMarker = state.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, nullptr);
    startMarker->x = 900;
    startMarker->y = 300;
    startMarker->crossReference.direction = 0;
    SetTextField(&startMarker->label, "");
    targetMarker = state.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, nullptr);
    targetMarker->x = 900;
    targetMarker->y = 500;
    targetMarker->crossReference.direction = 1;  // "Ziel"
    SetTextField(&targetMarker->label, "");

    mirror = state.NewBlattobjekt(sheet, SheetObjectType::ContactMirror, true, nullptr);
    mirror->x = 1100;
    // As a mirror is made: its record keeps y 0, it is drawn on the line.
    mirror->y = 0;
    mirror->mirror.height = 200;

    wire = state.NewVerbindung(&sheet->connections, true, nullptr);
    wire->end1Kind = EndKind::BusbarPoint;
    wire->end1Target = busbarPoint->objectId;
    wire->end1Number = 1;
    wire->end2Kind = EndKind::Free;
    wire->routeState = RouteState::RoutedAutomatically;
    if (project->wireTypes != nullptr) wire->wireKey = project->wireTypes->key;
    const ModelPoint route[3] = {{100, 300}, {500, 300}, {500, 500}};
    Verbindungspunkt** tail = &wire->routePoints;
    for (const ModelPoint& point : route) {
      auto* node = new Verbindungspunkt;
      node->x = point.x;
      node->y = point.y;
      *tail = node;
      tail = &node->next;
    }
  }
};

// How many connections a sheet holds.
inline int connectionCount(const Blattdefinition* sheet) {
  int count = 0;
  for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
       connection = connection->next) {
    ++count;
  }
  return count;
}

}  // namespace kd::test
