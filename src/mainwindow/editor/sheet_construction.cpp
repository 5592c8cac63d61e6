// The drawing tools: the construction clicks, the live preview on the
// preview layer, the commit at the release (with the properties frame of
// text boxes, pictures and tables first), and the terminal and marker tools
// that create at the press. See ConstructionMode in sheet_modes.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/auto_connect.h"
#include "geometry/connection_maintenance.h"
#include "geometry/drawing_helpers.h"
#include "mainwindow/editor/sheet_modes.h"
#include "model/fixed_point.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/colorref.h"
#include "platform/core/ui_services.h"
#include "platform/qt/canvas.h"
#include "render/connection_hit_test.h"
#include "render/graph_elements.h"
#include "render/render_context.h"

namespace kd {

namespace {

constexpr COLORREF kPreviewRed = RGB(255, 0, 0);
constexpr COLORREF kPreviewBlue = RGB(0, 0, 255);
constexpr COLORREF kHandleGray = RGB(128, 128, 128);
constexpr COLORREF kHandleNavy = RGB(0, 0, 128);
// Drawn around the click point for contacts and reference points; scaled by the zoom, unlike the
// handle squares.
constexpr std::int32_t kContactRadius = 8;  // sheet units

// Sheet kinds whose pens come from `SymStifte`.
constexpr std::uint8_t kFirstEditingKind = 97;
// Lies above the first editing kind, so such a sheet takes its pens from `SymStifte` as well and
// additionally restricts the picture frame.
constexpr std::uint8_t kTitleBlockEditing = 98;

// Frame names of the dialog for the three boxed tools.

// Selection kind of a graphic element.
constexpr std::uint8_t kSelectionGraphic = 6;

// These tools show their properties frame before the element is created, and a frame left without
// OK creates nothing.
bool boxedTool(std::uint8_t tool) {
  return tool == Tool::Textbox || tool == Tool::Bild || tool == Tool::Tabelle;
}

ModelPoint pointAt(const DrawingState& drawing, int index) {
  return ModelPoint{drawing.points[index][0], drawing.points[index][1]};
}

void setPoint(DrawingState& drawing, int index, ModelPoint point) {
  drawing.points[index][0] = point.x;
  drawing.points[index][1] = point.y;
}

// Copies the points into the form CurveControlPoint() works on; takeDrawingPoints() brings all
// four back, changed or not.
DrawingPoints drawingPoints(const DrawingState& drawing) {
  DrawingPoints points{};
  for (int index = 0; index < 4; ++index) points[static_cast<std::size_t>(index)] = pointAt(drawing, index);
  return points;
}

void takeDrawingPoints(DrawingState& drawing, const DrawingPoints& points) {
  for (int index = 0; index < 4; ++index) setPoint(drawing, index, points[static_cast<std::size_t>(index)]);
}

// Sets every pen property afresh, since the preview code changes the colour between figures. The
// clear brush keeps boxes and circles from covering the sheet below.
void previewPen(Canvas& canvas, COLORREF colour) {
  canvas.pen().setColor(colour);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setMode(PenMode::Copy);
  canvas.pen().setWidth(1);
  canvas.brush().setStyle(BrushStyle::Clear);
}

// Sized in pixels, so handles look alike at every zoom: around 100 the square runs from 97 to 104.
void handleSquare(Canvas& canvas, DevicePoint at) {
  canvas.rectangle(at.x - 3, at.y - 3, at.x + 4, at.y + 4);
}

// The integer of a frame's edit field, 0 decimals.
std::int32_t frameInt(const ObjectDialogFrame& frame, const char* control) {
  const std::string text = frame.text(control);
  return static_cast<std::int32_t>(ParseFixedPoint(text.c_str(), 0));
}

// A frame without this list, or a list with a negative index, reads as the first choice.
int choiceIndex(ObjectDialogFrame& frame, const char* control) {
  ChoiceList* list = frame.choice(control);
  return list != nullptr ? std::max(0, list->GetIndex()) : 0;
}

}  // namespace

// Stores the list text as cells that each end in a zero byte, replacing table data the element
// already had. "A", CR, LF, "B" becomes A, 0, B, 0: the carriage return is dropped and the line
// feed turns into the separator.
void AttachTableData(GraphElement& element, const std::string& listText) {
  std::string cells;
  cells.reserve(listText.size() + 1);
  for (const char character : listText) {
    if (character == '\r') continue;
    cells.push_back(character == '\n' ? '\0' : character);
  }
  // Empty text still yields one empty cell, and text that ends in a line feed gets no second
  // terminator.
  if (cells.empty() || cells.back() != '\0') cells.push_back('\0');
  auto data = std::make_unique<TableData>();
  // The length leaves out the last cell's terminator: 3 for the four bytes of A, 0, B, 0. The
  // buffer gets one more zero byte behind them.
  data->cells.length = static_cast<std::int32_t>(cells.size()) - 1;
  data->cells.text = std::make_unique<char[]>(cells.size() + 1);
  std::memcpy(data->cells.text.get(), cells.data(), cells.size());
  data->cells.text[cells.size()] = '\0';
  element.tableData = std::move(data);
}

// --- press ---

void ConstructionMode::press(const EditorEvent& event, ModelPoint snapped) {
  SheetEditorState& s = m_editor.editorState();
  if (event.button != kLeftButton) return;
  // From here elementComplete() can tell a drag from a plain click, as only a move sets the flag
  // again.
  m_draft.movedSincePress = false;
  // Both tools create their object at once and count no clicks, so the release that follows finds
  // no element to commit.
  if (s.ToolMode == Tool::Verweis || s.ToolMode == Tool::Klemmstelle) {
    if (m_editor.selectedCount() > 0) m_editor.model().MarkSelection(0, false, nullptr);
    if (s.ToolMode == Tool::Verweis) {
      placeMarker(snapped);
    } else {
      placeTerminal();
    }
    return;
  }
  constructionClick(event, snapped);
}

// Advances the drawing by one click. Points are kept twice, in sheet units for the element and in
// pixels for the preview, and each branch has to keep the two in step.
void ConstructionMode::constructionClick(const EditorEvent& event, ModelPoint snapped) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  const int clicks = ConstructionClicks(s.ToolMode);
  // Leaves tools that take no construction clicks, and a count that has already reached the tool's
  // number.
  if (clicks == 0 || s.ClickCount >= clicks) return;
  if (m_editor.selectedCount() > 0) {
    model.MarkSelection(0, false, nullptr);
    // The marks go with the next repaint; the moves that follow only draw the preview over the last picture.
    m_editor.surface().repaint();
  }
  // Without the empty last node of the graphic list nothing can be created.
  if (s.ClickCount == 0 && (model.drawing.node == nullptr || model.drawing.node->element != nullptr)) {
    currentUiServices().beep(0);
    return;
  }
  DrawingState& drawing = model.drawing;
  const DevicePoint pixel = m_editor.toPixel(snapped.x, snapped.y);
  const std::uint8_t tool = s.ToolMode;
  // The first click fixes point 0 and wipes what the previous drawing left in the other points. A
  // contact gets both its points here, so it is usable without a move.
  if (s.ClickCount == 0) {
    setPoint(drawing, 0, snapped);
    setPoint(drawing, 1, tool == Tool::Kontakt ? snapped : ModelPoint{});
    setPoint(drawing, 2, ModelPoint{});
    setPoint(drawing, 3, ModelPoint{});
    s.PreviewPoints = {};
    s.PreviewPoints[0] = pixel;
    if (tool == Tool::Kontakt) s.PreviewPoints[1] = pixel;
    s.PreviewAngle = 0;
  } else if (s.ClickCount == 1 && event.ctrl && tool == Tool::Rechteck) {
    // With Ctrl the second click is the opposite corner of an upright rectangle. From (10,10) and
    // a click at (50,40) the other corners become (50,10) and (10,40).
    const ModelPoint p0 = pointAt(drawing, 0);
    setPoint(drawing, 1, ModelPoint{snapped.x, p0.y});
    setPoint(drawing, 2, snapped);
    setPoint(drawing, 3, ModelPoint{p0.x, snapped.y});
    for (int index = 1; index < 4; ++index) {
      const ModelPoint point = pointAt(drawing, index);
      s.PreviewPoints[static_cast<std::size_t>(index)] = m_editor.toPixel(point.x, point.y);
    }
    // The increment below makes this 4, as if all four corners had been clicked.
    s.ClickCount = 3;
  } else if ((s.ClickCount == 1 || s.ClickCount == 2) && event.ctrl && tool == Tool::Dreieck) {
    DrawingPoints points = drawingPoints(drawing);
    // The second click passes the chord's apex and the third the bulge; the helper derives the
    // points from the click, so both previews are converted again afterwards.
    CurveControlPoint(snapped.x, snapped.y, s.ClickCount == 1 ? kCurveChordApex : kCurveBulge, points);
    takeDrawingPoints(drawing, points);
    for (int index = 1; index < 3; ++index) {
      const ModelPoint point = pointAt(drawing, index);
      s.PreviewPoints[static_cast<std::size_t>(index)] = m_editor.toPixel(point.x, point.y);
    }
    s.ClickCount = 2;
  } else if (s.ClickCount == 2 && event.ctrl && tool == Tool::Rechteck) {
    // With Ctrl the third click completes a parallelogram. For (0,0), (40,0) and a click at
    // (50,30) the fourth corner is (0+50-40, 0+30-0), that is (10,30).
    const ModelPoint p0 = pointAt(drawing, 0);
    const ModelPoint p1 = pointAt(drawing, 1);
    setPoint(drawing, 2, snapped);
    setPoint(drawing, 3, ModelPoint{p0.x + snapped.x - p1.x, p0.y + snapped.y - p1.y});
    s.PreviewPoints[2] = pixel;
    const ModelPoint p3 = pointAt(drawing, 3);
    s.PreviewPoints[3] = m_editor.toPixel(p3.x, p3.y);
    s.ClickCount = 3;
  } else if (s.ClickCount == 3) {
    // Corner four is taken from the click itself, so it is right even when no move came before.
    setPoint(drawing, 3, snapped);
    s.PreviewPoints[3] = pixel;
  }
  // Any other click keeps the point where the last move left it.
  ++s.ClickCount;
  // The limit of 3 keeps the index within the four points. Text is left out because
  // drawClickFeedback() works out its second point from the size of the drawn word.
  if (s.ClickCount < clicks && s.ClickCount <= 3 && tool != Tool::Text) {
    // The point the moves now lead starts where this click was: a click that
    // follows without a move (the second press of a double click) puts it
    // there, not at the paper's corner.
    setPoint(drawing, s.ClickCount, snapped);
    s.PreviewPoints[static_cast<std::size_t>(s.ClickCount)] = pixel;
  }
  // Replaces the count by one marker for all tools; drawPreview() turns it back into the tool's
  // number of clicks.
  if (s.ClickCount >= clicks) s.ClickCount = kElementComplete;
  drawClickFeedback(snapped, pixel);
}

// Gives an answer at the click for text, contacts and reference points. The other tools have
// nothing to show before the next move.
void ConstructionMode::drawClickFeedback(ModelPoint snapped, DevicePoint pixel) {
  SheetEditorState& s = m_editor.editorState();
  DrawingState& drawing = m_editor.model().drawing;
  Canvas& canvas = m_editor.surface().previewCanvas();
  previewPen(canvas, kPreviewRed);
  const float zoom = m_editor.surface().mapping().zoom;
  if (s.ToolMode == Tool::Text) {
    canvas.font().setHeight(-static_cast<int>(30.0F * zoom));
    canvas.font().setColor(kPreviewRed);
    canvas.textOut(pixel.x, pixel.y, "Text");
    // Measured only after the font height is set, because the width and height follow from the
    // current font.
    const int width = canvas.textWidth("Text") + 1;
    const int height = canvas.textHeight("A") + 1;
    s.PreviewPoints[1] = DevicePoint{pixel.x + width, pixel.y + height};
    const ModelPoint corner = m_editor.modelPosition(s.PreviewPoints[1].x, s.PreviewPoints[1].y);
    // Converts the pixel corner back to sheet units and goes one unit beyond it, so the text's
    // second point lies outside the measured word.
    setPoint(drawing, 1, ModelPoint{corner.x + 1, corner.y + 1});
  } else if (s.ToolMode == Tool::Kontakt) {
    const DevicePoint from = m_editor.toPixel(snapped.x - kContactRadius, snapped.y - kContactRadius);
    const DevicePoint to = m_editor.toPixel(snapped.x + kContactRadius, snapped.y + kContactRadius);
    canvas.ellipse(from.x, from.y, to.x, to.y);
  } else if (s.ToolMode == Tool::Referenzpunkt) {
    const int radius = static_cast<int>(kContactRadius * zoom);
    canvas.ellipse(pixel.x - radius, pixel.y - radius, pixel.x + radius, pixel.y + radius);
  }
  m_editor.surface().updateView();
}

// --- terminal and marker tools ---

void ConstructionMode::placeTerminal() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  Klemmendefinition* strip = nullptr;
  // A missing list or an unknown key leaves the strip null. The terminal is then created all the
  // same, with strip key 0.
  if (model.Klemmliste != nullptr) {
    strip = EditorState::FindKlemme(model.currentInstallation,
                                    static_cast<std::uint64_t>(model.Klemmliste->GetIndexZeiger()));
  }
  Blattobjekt* terminal = model.NewBlattobjekt(model.currentSheet, SheetObjectType::TerminalPoint, true, strip);
  if (terminal == nullptr) return;
  TUndo* undo = model.undoHistory.get();
  UndoChangeSet changes(undo);
  undo->SetInt(&terminal->terminal.stripKey, strip != nullptr ? strip->key : 0);
  undo->RecordInsertDelete(terminal, false);
  // Set before the connecting calls below, which are handed the terminal itself.
  terminal->x = s.SnapX;
  terminal->y = s.SnapY;
  Verbindungsdefinition* connection = model.hover.connection;
  // A hovered connection whose route point cannot be found also takes the automatic way.
  Verbindungspunkt* segment = connection != nullptr ? RoutePointAt(*connection, model.hover.routePoint) : nullptr;
  if (connection != nullptr && segment != nullptr) {
    InsertSymbolIntoConnections(model, connection, terminal, segment, s.SnapY, s.SnapX, kAutoConnectTerminal);
  } else {
    AutoConnectSwitches switches;
    switches.buttonDown = m_editor.surface().buttonDown(SurfaceButton::AutoVerb);
    switches.keyAHeld = s.KeyAHeld;
    AutoConnect(model, switches, kAutoConnectTerminal, terminal, true, nullptr, false);
  }
  // The strip renumbers at its next renumbering; not an undoable change.
  if (strip != nullptr) ++strip->changeCount;
  // Comes after the connecting, so that the changes made there fall before the commit as well.
  changes.commit();
  m_editor.surface().repaint();
}

void ConstructionMode::placeMarker(ModelPoint snapped) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  Blattobjekt* marker = model.NewBlattobjekt(model.currentSheet, SheetObjectType::CrossReference, true, nullptr);
  if (marker == nullptr) return;
  marker->x = snapped.x;
  marker->y = snapped.y;
  // A marker that is not a target keeps the direction and angle it was created with.
  if (s.MarkerIsTarget) {
    marker->crossReference.direction = 1;
    marker->crossReference.angle = 1800;
  }
  model.undoHistory->RecordInsertDelete(marker, false);
  // The marker's green preview goes with the tool: the select tool never draws or erases one, so it would stay
  // over every sheet shown until the view is drawn anew.
  m_editor.eraseSnapMark();
  m_editor.surface().repaint();
  // The select button was never released.
  s.ToolMode = Tool::Auswahl;
}

// --- move ---

void ConstructionMode::move(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  // Stands before the early return because the terminal tool counts no clicks and would otherwise
  // never get here.
  if (s.ToolMode == Tool::Klemmstelle) m_editor.snapTerminalOntoConnection(event);
  if (s.ClickCount == 0 || s.IgnoreUntilUp) return;
  m_draft.movedSincePress = true;
  m_editor.clearPreviewLayer();
  DrawingState& drawing = m_editor.model().drawing;
  // The position comes from the editor's snap state, not from the event, so that state must be
  // current before this call.
  const ModelPoint snap{s.SnapX, s.SnapY};
  const DevicePoint pixel = m_editor.toPixel(snap.x, snap.y);
  const ModelPoint p0 = pointAt(drawing, 0);
  if (s.ClickCount == 1) {
    ModelPoint p1 = snap;
    if (s.ToolMode == Tool::Kontakt) {
      // A contact's second point is held to one axis, the one with the larger distance: from (0,0)
      // a snap at (12,5) gives (12,0). Equal distances give a vertical line.
      if (std::abs(snap.y - p0.y) < std::abs(snap.x - p0.x)) {
        p1.y = p0.y;
      } else {
        p1.x = p0.x;
      }
    }
    if (s.ToolMode == Tool::Kreis && event.ctrl) {
      // A circle of the shorter side: the longer side is pulled in.
      const std::int32_t dx = p1.x - p0.x;
      const std::int32_t dy = p1.y - p0.y;
      const std::int32_t side = std::min(std::abs(dx), std::abs(dy));
      if (std::abs(dx) > std::abs(dy)) {
        // Keeps the direction of the drag. From (100,100) to (60,130) the sides are 40 and 30, so
        // x is pulled in to 70 and the corner becomes (70,130).
        p1.x = p0.x + (dx < 0 ? -side : side);
      } else {
        p1.y = p0.y + (dy < 0 ? -side : side);
      }
    }
    setPoint(drawing, 1, p1);
    s.PreviewPoints[1] = m_editor.toPixel(p1.x, p1.y);
  } else if (s.ClickCount == 2) {
    setPoint(drawing, 2, snap);
    s.PreviewPoints[2] = pixel;
  } else if (s.ClickCount == 3) {
    setPoint(drawing, 3, snap);
    s.PreviewPoints[3] = pixel;
  }
  if (s.ToolMode == Tool::Text) {
    // Text moves as a whole with its first point. The status line below still uses p0 as read
    // before this, so for text it shows the step since the last position.
    setPoint(drawing, 0, snap);
    s.PreviewPoints[0] = pixel;
  }
  m_editor.surface().showStatusText(1,
                                    "DeltaX: " + TenthsText(snap.x - p0.x) + "  DeltaY: " + TenthsText(snap.y - p0.y));
  drawPreview(event);
}

// Draws the figure from the preview points alone and erases nothing, so the caller has to clear
// the layer first.
void ConstructionMode::drawPreview(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  Canvas& canvas = m_editor.surface().previewCanvas();
  previewPen(canvas, kPreviewRed);
  const DevicePoint mouse{event.x, event.y};
  // The completion marker is not a usable count, so a complete element is drawn with its tool's
  // full number of points.
  const int placed = s.ClickCount == kElementComplete ? ConstructionClicks(s.ToolMode) : s.ClickCount;
  const float zoom = m_editor.surface().mapping().zoom;
  switch (s.ToolMode) {
    case Tool::Linie:
    case Tool::Kurve:
    case Tool::Rechteck:
    case Tool::Dreieck: {
      // Only clicked points enter the outline; the open end is the raw mouse position, which may
      // differ slightly from the snapped point that gets stored.
      std::vector<DevicePoint> outline(s.PreviewPoints.begin(), s.PreviewPoints.begin() + std::min(placed, 4));
      if (s.ClickCount != kElementComplete) outline.push_back(mouse);
      // The first two clicks are the curve's ends, so up to the second one just a line to the
      // mouse is shown. From then on the preview bends with the mouse as the control points still
      // to come.
      if (s.ToolMode == Tool::Kurve && placed >= 2 && outline.size() >= 3) {
        // Start, control 1, control 2, end; controls not yet placed follow the mouse.
        const DevicePoint start = s.PreviewPoints[0];
        const DevicePoint end = s.PreviewPoints[1];
        const DevicePoint c1 = placed > 2 ? s.PreviewPoints[2] : mouse;
        const DevicePoint c2 = placed > 3 ? s.PreviewPoints[3] : mouse;
        const DevicePoint curve[4] = {start, c1, c2, end};
        canvas.polyBezier(curve);
        canvas.pen().setColor(kHandleGray);
        handleSquare(canvas, start);
        handleSquare(canvas, end);
        canvas.pen().setColor(kHandleNavy);
        canvas.moveTo(start.x, start.y);
        canvas.lineTo(c1.x, c1.y);
        canvas.moveTo(end.x, end.y);
        canvas.lineTo(c2.x, c2.y);
        break;
      }
      // Closed only from three points on; with two the outline would run back over itself.
      if ((s.ToolMode == Tool::Rechteck || s.ToolMode == Tool::Dreieck) && outline.size() >= 3) {
        outline.push_back(outline.front());
      }
      if (outline.size() >= 2) canvas.polyline(outline);
      break;
    }
    case Tool::Kreis:
    case Tool::Textbox:
    case Tool::Bild:
    case Tool::Tabelle: {
      const DevicePoint a = s.PreviewPoints[0];
      const DevicePoint b = s.PreviewPoints[1];
      // The second corner may lie on any side of the first, so the box is put in order here while
      // the handles stay on the two real points.
      const DeviceRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      if (s.ToolMode == Tool::Kreis) {
        canvas.ellipse(box);
        canvas.pen().setColor(kHandleGray);
        canvas.rectangle(box);
        handleSquare(canvas, a);
        handleSquare(canvas, b);
      } else {
        canvas.rectangle(box);
      }
      break;
    }
    case Tool::Text: {
      previewPen(canvas, kPreviewBlue);
      canvas.font().setHeight(-static_cast<int>(30.0F * zoom));
      canvas.font().setColor(kPreviewBlue);
      canvas.font().setEscapement(s.PreviewAngle);
      const DevicePoint at = s.PreviewPoints[0];
      canvas.textOut(at.x, at.y, "Text");
      // The angle is reset before measuring, so the frame around the word is upright and later
      // text on this canvas is not turned.
      canvas.font().setEscapement(0);
      const DevicePoint corner{at.x + canvas.textWidth("Text") + 1, at.y + canvas.textHeight("A") + 1};
      canvas.rectangle(at.x, at.y, corner.x, corner.y);
      handleSquare(canvas, at);
      handleSquare(canvas, corner);
      break;
    }
    case Tool::Kontakt:
    case Tool::Referenzpunkt: {
      const DevicePoint centre = s.PreviewPoints[0];
      const int radius = static_cast<int>(kContactRadius * zoom);
      canvas.ellipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
      if (s.ToolMode == Tool::Kontakt) {
        canvas.moveTo(centre.x, centre.y);
        // Ends at the stored preview point instead of the mouse, which shows the line already held
        // to its axis.
        canvas.lineTo(s.PreviewPoints[1].x, s.PreviewPoints[1].y);
      }
      break;
    }
    default:
      break;
  }
  m_editor.surface().updateView();
}

// --- release: the commit ---

void ConstructionMode::release(const EditorEvent& event) {
  commitAtRelease(event);
}

// An element is finished either by its full number of clicks or by one press dragged to a second
// point. Rectangle, triangle and curve have no drag form and need all their clicks.
bool ConstructionMode::elementComplete(const EditorEvent&) const {
  const SheetEditorState& s = m_editor.editorState();
  if (s.ClickCount == kElementComplete) return true;
  if (s.ClickCount != 1) return false;
  // One click is enough even without a move, since both points were set at that click.
  if (s.ToolMode == Tool::Kontakt) return true;
  if (!m_draft.movedSincePress) return false;
  const DrawingState& drawing = m_editor.model().drawing;
  const std::int32_t dx = drawing.points[1][0] - drawing.points[0][0];
  const std::int32_t dy = drawing.points[1][1] - drawing.points[0][1];
  switch (s.ToolMode) {
    case Tool::Linie:
      // A line may be level or upright, so one differing coordinate is enough. The boxed shapes
      // below need both, and a drag of 40 by 0 stays unfinished.
      return dx != 0 || dy != 0;
    case Tool::Kreis:
    case Tool::Textbox:
    case Tool::Bild:
    case Tool::Tabelle:
      return dx != 0 && dy != 0;
    default:
      return false;
  }
}

void ConstructionMode::commitAtRelease(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  // The select tool creates nothing; its click count (a vertex drag made
  // ready at the press) ends with the click.
  if (s.ToolMode == Tool::Auswahl) {
    s.ClickCount = 0;
    return;
  }
  if (!elementComplete(event)) return;
  const DrawingState& drawing = m_editor.model().drawing;
  // Clicks that end on the starting point leave nothing to draw, and the drawing is dropped
  // without an element. Text and contacts are exempt because their second point may coincide with
  // the first.
  const bool samePoints = drawing.points[0][0] == drawing.points[1][0] && drawing.points[0][1] == drawing.points[1][1];
  if (samePoints && s.ToolMode != Tool::Text && s.ToolMode != Tool::Kontakt) {
    s.ClickCount = 0;
    m_editor.clearPreviewLayer();
    return;
  }
  if (boxedTool(s.ToolMode) && !runPropertiesFrame()) {
    // cancel() takes the temporary element out of the selection but leaves the click count and the
    // preview layer to its callers.
    cancel();
    s.ClickCount = 0;
    m_editor.clearPreviewLayer();
    m_editor.surface().repaint();
    return;
  }
  commitElement();
}

// Shows the tool's properties in the modal dialog, with a temporary element selected and drawn
// meanwhile. Returns true only for OK; the values stay in the hidden frame until commitElement()
// has them read.
bool ConstructionMode::runPropertiesFrame() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  ObjectDialogPort* port = m_editor.services().dialogs;
  ObjectDialog* dialog = port != nullptr ? port->globalDialog() : nullptr;
  if (dialog == nullptr) return false;
  ModelPoint first = pointAt(model.drawing, 0);
  ModelPoint second = pointAt(model.drawing, 1);
  // Works on copies, so the drawing's own points keep their order. A box drawn from (80,60) to
  // (20,10) shows left 20, top 10, width 60 and height 50.
  NormalizeRect(first, second);
  // Selected as every graphic element is, through a list node (one of its
  // own, in no list).
  m_draft.temporary = std::make_unique<GraphListNode>();
  m_draft.temporary->element = std::make_unique<GraphElement>();
  GraphElement& temporary = *m_draft.temporary->element;
  temporary.kind = s.ToolMode;
  temporary.x1 = first.x;
  temporary.y1 = first.y;
  temporary.x2 = second.x;
  temporary.y2 = second.y;
  model.selection.kind = kSelectionGraphic;
  // The selection now points into the draft, so the temporary node may only be destroyed after
  // cancel() has cleared this pointer.
  model.selection.object = m_draft.temporary.get();
  ObjectDialogFrame* frame = prepareFrame(*dialog);
  if (s.ToolMode != Tool::Tabelle) {
    frame->setText("Oben", std::to_string(first.y));
    frame->setText("Links", std::to_string(first.x));
    frame->setText("Breite", std::to_string(second.x - first.x));
    frame->setText("Hoehe", std::to_string(second.y - first.y));
  }
  // Beyond the dialog's run, this pointer tells commitElement() that there are values to take
  // over.
  m_draft.frame = frame;
  frame->setVisible(true);
  drawTemporary();
  m_editor.surface().repaint();
  dialog->place(DialogPlacement::MainWindowCentre);
  const int result = dialog->showModal();
  frame->setVisible(false);
  return result == kDialogOk;
}

// The frame of the tool with its prefills (the box fields are the caller's).
ObjectDialogFrame* ConstructionMode::prepareFrame(ObjectDialog& dialog) {
  // Every tool other than text box and picture ends in the table frame, so only the three boxed
  // tools may come here.
  const std::uint8_t tool = m_editor.editorState().ToolMode;
  const EditorState& model = m_editor.model();
  GraphElement& temporary = *m_draft.temporary->element;
  ObjectDialogFrame* frame = nullptr;
  if (tool == Tool::Textbox) {
    frame = dialog.frame(kFrameTextbox);
    frame->setText("T_Text", "");
    frame->setChecked("T_Rahmen", true);
    frame->setChecked("T_Umbruch", false);
    frame->setControlEnabled("T_Umbruch", false);
    if (ChoiceList* list = frame->choice("T_Aus")) list->SetIndex(0);
    if (ChoiceList* list = frame->choice("T_Drehung")) list->SetIndex(0);
    // The frame's values are not the only source: writeFrameValues() takes the font size from this
    // temporary element, so the 8 reaches the finished text box unless it is changed meanwhile.
    temporary.textBox.fontSize = 8;
    temporary.textBox.frame = 1;
    temporary.lines = std::make_unique<StringList>();
  } else if (tool == Tool::Bild) {
    frame = dialog.frame(kFrameBild);
    const bool titleBlockSheet = model.currentSheet->kind == kTitleBlockEditing;
    if (ChoiceList* pictures = frame->choice("Bild_Grafik")) {
      pictures->DelListe(-1);
      // On a title block sheet the single entry is a placeholder and the list is locked. The
      // picture number is therefore not read back for such a sheet.
      if (titleBlockSheet) {
        pictures->SetIndex(pictures->AddDaten("Logo", 0, false));
      } else if (model.project != nullptr) {
        for (Bilddefinition* picture = model.project->pictures; picture != nullptr; picture = picture->next) {
          // Each entry carries the address of its picture record, which writeFrameValues() casts
          // back, so the records must outlive the dialog.
          pictures->AddDaten(fixedText(picture->name), reinterpret_cast<std::intptr_t>(picture), false);
        }
        pictures->SetIndex(-1);
      }
      pictures->SetEnabled(!titleBlockSheet);
    }
    frame->setControlEnabled("B_Neu", !titleBlockSheet);
    frame->setChecked("Bild_Rahmen", true);
    if (ChoiceList* list = frame->choice("Bild_Art")) list->SetIndex(0);
  } else {
    frame = dialog.frame(kFrameTabelle);
    if (ChoiceList* list = frame->choice("Tab_Art")) list->SetIndex(0);
    frame->setText("Tab_Col", "2");
    frame->setText("Tab_Row", "2");
    frame->setText("Tab_Ab", "0");
    frame->setChecked("Tab_Fett", false);
    frame->setChecked("Tab_Auto", true);
    frame->setText("Tab_Liste", "");
    // While the tag is 0 the list counts as unused, and no cell data is attached at the commit.
    frame->setControlTag("Tab_Liste", 0);
    // Matches the two columns and rows prefilled in the frame, so the drawn copy and the fields
    // agree from the start.
    temporary.table.columns = 2;
    temporary.table.rows = 2;
  }
  return frame;
}

// The working copy on the preview layer while the frame is shown.
void ConstructionMode::drawTemporary() {
  EditorState& model = m_editor.model();
  const ViewMapping view = m_editor.surface().mapping();
  RenderContext context;
  InitRenderContext(&context, &m_editor.surface().previewCanvas(), model.currentSheet, model.currentInstallation,
                    model.project.get());
  context.scale = view.zoom;
  // The scroll offset is taken off the origin to bring the element to the place where the sheet is
  // shown at present.
  context.originX = view.originX - view.scrollX;
  context.originY = view.originY - view.scrollY;
  ElementDrawServices services;
  services.editor = &model;
  DrawGraphElements(services, &context, m_draft.temporary->element.get(), 1, DrawMode::FreeGraphics, 0, 0,
                    ElementSource{}, false, 0, 1.0F, 0);
  m_editor.surface().updateView();
}

// Needs the frame and the temporary element of the draft, so it has to run before cancel(). What
// the frame has no field for comes from the temporary element.
void ConstructionMode::writeFrameValues(GraphElement& element) {
  ObjectDialogFrame& frame = *m_draft.frame;
  const GraphElement& temporary = *m_draft.temporary->element;
  // The box is read back because the user may have changed it: left 20 and width 60 give x2 = 80.
  // A table has no such fields here and keeps the box it was created with.
  if (element.kind == ElementKind::Textbox || element.kind == ElementKind::Bild) {
    element.x1 = frameInt(frame, "Links");
    element.y1 = frameInt(frame, "Oben");
    element.x2 = element.x1 + frameInt(frame, "Breite");
    element.y2 = element.y1 + frameInt(frame, "Hoehe");
  }
  if (element.kind == ElementKind::Textbox) {
    element.textBox.frame = frame.checked("T_Rahmen") ? 1 : 0;
    element.textBox.wordWrap = frame.checked("T_Umbruch") ? 1 : 0;
    if (element.lines == nullptr) element.lines = std::make_unique<StringList>();
    element.lines->setText(frame.text("T_Text"));
    element.textBox.alignment = static_cast<std::uint8_t>(choiceIndex(frame, "T_Aus"));
    // The choices are quarter turns, so index 3 gives 270.
    element.textBox.angle = choiceIndex(frame, "T_Drehung") * 90;
    element.textBox.fontSize = temporary.textBox.fontSize;
    element.textBox.bold = temporary.textBox.bold;
    element.textBox.italic = temporary.textBox.italic;
    element.textBox.colour = temporary.textBox.colour;
    // A copy of its own, since the temporary element and its font end with the draft.
    if (temporary.font != nullptr) element.font = std::make_unique<Schriftdefinition>(*temporary.font);
  } else if (element.kind == ElementKind::Bild) {
    element.picture.frame = frame.checked("Bild_Rahmen") ? 1 : 0;
    if (m_editor.model().currentSheet->kind != kTitleBlockEditing) {
      ChoiceList* pictures = frame.choice("Bild_Grafik");
      const auto* picture =
          pictures != nullptr ? reinterpret_cast<const Bilddefinition*>(pictures->GetIndexZeiger()) : nullptr;
      // No picture behind the chosen entry is stored as number 0.
      element.picture.pictureNumber = picture != nullptr ? picture->number : 0;
    }
    element.picture.fitMode = static_cast<std::uint8_t>(choiceIndex(frame, "Bild_Art"));
  } else if (element.kind == ElementKind::Tabelle) {
    element.table.columns = frameInt(frame, "Tab_Col");
    element.table.rows = frameInt(frame, "Tab_Row");
    element.table.firstRow = frameInt(frame, "Tab_Ab");
    element.table.heading = frame.checked("Tab_Fett") ? 1 : 0;
    element.table.autoWidth = frame.checked("Tab_Auto") ? 1 : 0;
    element.table.tableKind = static_cast<std::uint8_t>(choiceIndex(frame, "Tab_Art"));
    // Cell text belongs to table kind 0 only, and only when the list's tag was set since the frame
    // was prepared.
    if (element.table.tableKind == 0 && frame.controlTag("Tab_Liste") != 0) {
      AttachTableData(element, frame.text("Tab_Liste"));
    }
  }
}

// Turns the finished drawing into an element in the graphic list's empty last node, leaves it
// selected and puts the tool back to its start. The order matters: drawing state first, then the
// factory, then the frame's values, and the draft is dropped last.
void ConstructionMode::commitElement() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  DrawingState& drawing = model.drawing;
  GraphListNode* node = drawing.node;
  // The same condition as at the first click, tested again because the node is about to be filled;
  // here the whole drawing is given up.
  if (node == nullptr || node->element != nullptr) {
    currentUiServices().beep(0);
    cancel();
    s.ClickCount = 0;
    m_editor.clearPreviewLayer();
    return;
  }
  // The mark on the node and the count of selected graphics have to change together.
  node->selected = 1;
  ++model.selection.graphics;
  // The record names the node, which the factory fills below.
  model.undoHistory->RecordInsertDelete(node, false);
  const bool editingSheet = model.currentSheet->kind >= kFirstEditingKind;
  ChoiceList* pens = editingSheet ? model.SymStifte : model.Stiftliste;
  // Without a pen list the element gets pen key 0.
  drawing.penKey = pens != nullptr ? static_cast<std::int32_t>(pens->GetIndexZeiger()) : 0;
  if (s.ToolMode == Tool::Kurve) {
    // Clicked start, end, control 1, control 2; stored start, control 1, control 2, end.
    const ModelPoint end = pointAt(drawing, 1);
    // The end was saved first because this overwrites its slot. Clicked A, D, B, C thus becomes A,
    // B, C, D.
    setPoint(drawing, 1, pointAt(drawing, 2));
    setPoint(drawing, 2, pointAt(drawing, 3));
    setPoint(drawing, 3, end);
  }
  const bool pagesShown = m_editor.surface().symbolPagesShown();
  drawing.page = static_cast<std::int16_t>(pagesShown ? m_editor.surface().symbolPage() : 0);
  // Set to 1 only when pages are shown and page 0 is chosen; with the pages hidden both values are
  // 0.
  drawing.pageCondition = static_cast<std::int16_t>(pagesShown && drawing.page == 0 ? 1 : 0);
  // Points, pen and page must be in the drawing state by now, since the call itself passes only
  // the tool and the text.
  GraphElement* element = model.NewGraphElement(s.ToolMode, s.ToolMode == Tool::Text ? "Text" : nullptr, 0);
  // If no element came back the values are skipped, but the clean-up below still runs.
  if (element != nullptr && boxedTool(s.ToolMode) && m_draft.frame != nullptr) writeFrameValues(*element);
  if (model.window != nullptr) {
    model.window->SetCommandEnabled(EditorCommand::Cut, true);
    model.window->SetCommandEnabled(EditorCommand::Kopieren, true);
    model.window->SetCommandEnabled(EditorCommand::Delete, true);
    // Only the new element is marked, as the first click had cleared the earlier selection, so
    // there is nothing to group.
    model.window->SetCommandEnabled(EditorCommand::Group, false);
    model.window->SetCommandEnabled(EditorCommand::UnGroup, false);
  }
  if (model.updateSelectionBounds) model.updateSelectionBounds();
  cancel();
  s.ClickCount = 0;
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

// Drops the draft and the preview points. The click count, the preview layer and the drawing's
// sheet points are left as they are.
void ConstructionMode::cancel() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  // Must precede the reset of the draft, which destroys the node, or the selection would point to
  // freed memory. A selection that has moved on to something else is kept.
  if (m_draft.temporary != nullptr && model.selection.object == m_draft.temporary.get()) {
    model.selection.kind = 0;
    model.selection.object = nullptr;
  }
  m_draft = Draft{};
  s.PreviewPoints = {};
  s.PreviewAngle = 0;
}

}  // namespace kd
