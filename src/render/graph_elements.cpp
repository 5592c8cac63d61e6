// Graphic element drawing: entry, visibility, pens and colours, and the
// shapes. Texts, contacts, editor helpers, text boxes and pictures are in
// graph_element_texts.cpp.
#include "render/graph_elements.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/element_transform.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "platform/core/colorref.h"
#include "platform/qt/canvas.h"
#include "render/device_math.h"
#include "render/graph_elements_internal.h"
#include "render/render_context.h"

namespace kd {

// Sets the drawing alone and leaves the other members at their defaults. When the drawing is
// present, resolveText takes its text block in preference to the title block's, and takes its
// alternative texts where an element asks for them.
ElementSource ElementSource::ofDrawing(const GraphDaten* drawing) {
  ElementSource source;
  source.drawing = drawing;
  return source;
}

// Keeps a pointer into the title block, not a copy of its texts, so the title block must outlive
// the drawing call. A null title block leaves the source at its defaults.
ElementSource ElementSource::ofTitleBlock(const Schriftfelddefinition* titleBlock) {
  ElementSource source;
  if (titleBlock != nullptr) source.textBlock = &titleBlock->textBlock;
  return source;
}

// The list is kept as a bare pointer. In the MirrorRow mode resolveText looks up each text
// element's number in it.
ElementSource ElementSource::ofMirrorRow(const Alternativtextdefinition* rowTexts) {
  ElementSource source;
  source.rowTexts = rowTexts;
  return source;
}

namespace element_drawing {

// Subtracts the amount from each of the three colour bytes and stops at zero; the top byte passes
// through unchanged. With amount 34, 0x00FF4020 becomes 0x00DD1E00: 255 gives 221, 64 gives 30,
// and 32 would fall below zero and gives 0.
COLORREF darkened(COLORREF color, int amount) {
  amount = std::max(amount, 0);
  COLORREF result = color & 0xFF000000U;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel = static_cast<int>((color >> shift) & 0xFFU);
    // A channel at or below the amount stays zero in the result; subtracting regardless would go
    // negative and spill into the neighbouring bytes.
    if (channel > amount) result |= static_cast<COLORREF>(channel - amount) << shift;
  }
  return result;
}

// Changes the pen to grey and width 1 without restoring it, and fills with whatever brush is set.
// Callers therefore draw the shape first and make sure the brush is clear.
void grabHandle(Canvas& canvas, DevicePoint point) {
  canvas.pen().setWidth(1);
  canvas.pen().setColor(kGrey);
  canvas.rectangle(point.x - 3, point.y - 3, point.x + 4, point.y + 4);
}

void clearBrush(Canvas& canvas) {
  canvas.brush().setStyle(BrushStyle::Clear);
}

}  // namespace element_drawing

using namespace element_drawing;

namespace {

// The pens of the definition edited in the selected sheet tab.
const Stiftdefinition* editedDefinitionPens(const EditorState* editor) {
  // Every stage can be absent: no editor, no tab control, no selected tab, no view behind it or no
  // edit in progress. Each of these yields null, meaning no pen list.
  if (editor == nullptr || editor->Tab == nullptr) return nullptr;
  const int tab = editor->Tab->SelectedTab();
  if (tab < 0) return nullptr;
  const Ansichtsdefinition* view = editor->Tab->TabView(tab);
  // The edit's own copy: pens made while editing are not the definition's yet.
  return view != nullptr && view->editing != nullptr ? view->editing->pens : nullptr;
}

Stiftdefinition* lookUpPen(const ElementCall& call, std::int32_t key) {
  Stiftdefinition* head = nullptr;
  const RenderContext& context = *call.context;
  // A placed symbol brings its own pens, so its keys are looked up in its drawing. Other elements
  // use the project's pens on ordinary sheets; in an editing sheet, or without a sheet, they use
  // the pens of the definition being edited.
  if (call.drawMode == DrawMode::Symbol && call.source.drawing != nullptr) {
    head = call.source.drawing->pens;
  } else if (context.sheet != nullptr && context.sheet->kind < SheetKind::SymbolEditing) {
    head = context.project != nullptr ? context.project->pens : nullptr;
  } else {
    head = const_cast<Stiftdefinition*>(editedDefinitionPens(call.services->editor));
  }
  return EditorState::FindStift(head, key, -1);
}

// Step 4 and 5: pen colour, width and line style of the element.
void choosePen(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const float scale = call.context->scale;
  // Keys below kFirstPenKey name no pen record: the key itself is the line style, with negative
  // keys taken as 0, and the pen is black at the context's width.
  if (element.penKey < kFirstPenKey) {
    canvas.pen().setColor(kBlack);
    call.lineStyle = static_cast<std::uint8_t>(element.penKey < 0 ? 0 : element.penKey);
    canvas.pen().setWidth(call.context->penWidth);
    call.keptPen = nullptr;
    call.penRecordApplies = false;
  } else {
    // The record found is kept in the call across elements, so a run of elements with the same key
    // searches the list once. A failed search leaves null and is repeated for the next element.
    if (call.keptPen == nullptr || call.keptPen->key != element.penKey) {
      call.keptPen = lookUpPen(call, element.penKey);
    }
    if (call.keptPen != nullptr) {
      canvas.pen().setColor(static_cast<COLORREF>(call.keptPen->colour));
      // The record's width is scaled and truncated, but never falls below one pixel: width 3 at
      // scale 0.25 gives 0.75, truncates to 0 and is drawn as 1.
      canvas.pen().setWidth(std::max(1, truncToInt(static_cast<float>(call.keptPen->width) * scale)));
      call.lineStyle = call.keptPen->style;
      // Tells chooseColours that the pen colour came from a record, so that the element's own
      // colour does not replace it.
      call.penRecordApplies = true;
    } else {
      canvas.pen().setColor(kBlack);
      canvas.pen().setWidth(call.context->penWidth);
      call.lineStyle = 0;
      call.penRecordApplies = false;
    }
  }
  if (call.selected && canvas.role() == CanvasRole::VariantPicker) {
    // A pen of any positive width ends up exactly 3 wide here: 1 is tripled to 3, and 2 would give
    // 6 but is capped at 3.
    canvas.pen().setWidth(std::min(canvas.pen().width() * 3, 3));
  }
  canvas.pen().setStyle(PenStyle::Solid);
}

bool isFilledShape(std::uint8_t kind) {
  return kind == ElementKind::Viereck || kind == ElementKind::Dreieck || kind == ElementKind::Ellipse;
}

// Step 7 and 8: pen and brush colours.
void chooseColours(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const bool fillable = isFilledShape(element.kind);
  const COLORREF colour = static_cast<COLORREF>(element.shape.colour);
  // Elements of another page are greyed while a symbol or title block is edited. Title and value
  // positions are exempt because drawPositionBox sets their colours itself.
  const bool greyed = call.editorView && element.page != call.page && element.kind != ElementKind::Titelposition &&
                      element.kind != ElementKind::Wertposition;
  if (greyed) {
    canvas.pen().setColor(kGrey);
    if (fillable && colour != 0) {
      canvas.brush().setColor(kGrey);
      canvas.brush().setStyle(BrushStyle::Solid);
    } else {
      clearBrush(canvas);
    }
  } else {
    // For the filled shapes the element's colour is the fill, and 0 means no fill rather than
    // black.
    if (fillable && colour != 0) {
      canvas.brush().setColor(colour);
      canvas.brush().setStyle(BrushStyle::Solid);
    } else {
      clearBrush(canvas);
      // Kinds numbered below Viereck have no fill, so their colour goes to the pen instead, unless
      // a pen record has already decided it. This test depends on the numeric order of the kinds.
      if (element.kind < ElementKind::Viereck && !call.penRecordApplies && colour != 0) {
        canvas.pen().setColor(colour);
      }
    }
  }
  // Must come last, so that the selection colour wins over the grey and the element's own colour.
  // The fill is left as chosen.
  if (call.marking) canvas.pen().setColor(call.selectionColour());
}

// Replaces whatever pen and brush were chosen before, so a frame looks the same whether or not it
// is selected.
void drawFrame(ElementCall& call) {
  Canvas& canvas = *call.canvas;
  clearBrush(canvas);
  canvas.pen().setWidth(1);
  canvas.pen().setColor(kGrey);
  canvas.rectangle(call.rect());
}

void drawLine(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const DevicePoint* p = call.device.data();
  if (call.lineStyle != 0) {
    DrawDashedPolyline(&canvas, call.lineStyle, call.context->scale, 1, std::span(p, 2));
  } else {
    canvas.moveTo(p[0].x, p[0].y);
    canvas.lineTo(p[1].x, p[1].y);
    // Sets the end point explicitly, so that it carries the pen's colour even where the line
    // itself stops short of it.
    canvas.setPixel(p[1].x, p[1].y, canvas.pen().color());
  }
  if (call.marking && call.drawMode != DrawMode::Symbol && call.drawMode != DrawMode::MirrorRow &&
      !isGroupMember(element)) {
    grabHandle(canvas, p[0]);
    grabHandle(canvas, p[1]);
  }
}

void drawBezier(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const DevicePoint* p = call.device.data();
  canvas.polyBezier(std::span(p, 4));
  // Handles appear only on selected elements that are edited directly: with a text source the
  // curve belongs to a placed drawing, and a group member is not shaped on its own.
  if (!call.marking || call.source.present() || isGroupMember(element)) return;
  clearBrush(canvas);
  grabHandle(canvas, p[0]);
  grabHandle(canvas, p[3]);
  // Green must be set after the end handles, since grabHandle leaves the pen grey. The control
  // points get filled green circles, each tied to its own end of the curve by a line.
  canvas.brush().setColor(kGreen);
  canvas.brush().setStyle(BrushStyle::Solid);
  canvas.pen().setColor(kGreen);
  for (const DevicePoint& control : {p[1], p[2]}) {
    canvas.ellipse(control.x - 3, control.y - 3, control.x + 4, control.y + 4);
  }
  canvas.moveTo(p[0].x, p[0].y);
  canvas.lineTo(p[1].x, p[1].y);
  canvas.moveTo(p[3].x, p[3].y);
  canvas.lineTo(p[2].x, p[2].y);
}

// The faces of an extruded rectangle or triangle, in a darker brush.
void drawExtrusionFaces(Canvas& canvas, const GraphElement& element, const DevicePoint* p, bool rectangle) {
  const int dx = element.shape.drawValue32;
  const int dy = element.shape.drawValue36;
  // The brush stays darkened on return; drawPolygonShape saves it beforehand and puts it back
  // before the front face is drawn.
  canvas.brush().setColor(darkened(canvas.brush().color(), 34));
  struct Edge {
    int bit;
    int from;
    int to;
  };
  // Bit n of the element's sides selects edge n. For a rectangle, sides 5 gives the edges 0-1 and
  // 2-3. In a triangle edge 2 closes the outline from corner 2 back to 0.
  const std::array<Edge, 4> edges{Edge{0, 0, 1}, Edge{1, 2, 1}, Edge{2, 2, rectangle ? 3 : 0}, Edge{3, 0, 3}};
  for (const Edge& edge : edges) {
    if ((element.shape.sides & (1U << edge.bit)) == 0) continue;
    // A triangle has no fourth corner, so bit 3 is ignored for it whatever the file holds.
    if (edge.bit == 3 && !rectangle) continue;
    const DevicePoint a = p[edge.from];
    const DevicePoint b = p[edge.to];
    // The offset is the file's own number: the shifted corners are held to the device range.
    const std::array<DevicePoint, 4> face{a, DevicePoint{truncToInt(wide(a.x) + dx), truncToInt(wide(a.y) + dy)},
                                          DevicePoint{truncToInt(wide(b.x) + dx), truncToInt(wide(b.y) + dy)}, b};
    // The corners run a, shifted a, shifted b, b, so the outline does not cross itself. Edge
    // (10,10)-(50,10) with offset (5,-5) gives (10,10), (15,5), (55,5), (50,10).
    canvas.polygon(face);
  }
}

void drawPolygonShape(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const bool rectangle = element.kind == ElementKind::Viereck;
  const int corners = rectangle ? 4 : 3;
  const DevicePoint* p = call.device.data();
  // The side faces are drawn before the front, so that the front's outline and fill lie on top of
  // them.
  if (element.shape.drawValue32 != 0 || element.shape.drawValue36 != 0) {
    const Brush saved = canvas.brush();
    drawExtrusionFaces(canvas, element, p, rectangle);
    // A shape without fill keeps its clear brush: only its faces are filled.
    canvas.brush() = saved;
  }
  if (call.lineStyle != 0) {
    DrawDashedPolyline(&canvas, call.lineStyle, call.context->scale, corners, std::span(p, corners));
  } else {
    canvas.polygon(std::span(p, corners));
  }
  if (call.marking && call.drawMode != DrawMode::Symbol && !isGroupMember(element)) {
    clearBrush(canvas);
    for (int i = 0; i < corners; ++i) grabHandle(canvas, p[i]);
  }
}

// At most this many steps along the half rim: a rim of a million pixels (a
// deep zoom, or a damaged file's size, whose offset may carry every line
// across the canvas) is shaded in steps of many pixels instead of for
// minutes; a rim up to 40,000 pixels across keeps its steps of a pixel.
constexpr double kMostCylinderSteps = 1 << 16;

// The side of a cylinder (device pixels): half the ellipse's rim, facing the
// extrusion offset, is joined line by line to its shifted copy; the shade
// lightens by one every band of a 64th of a half turn. Lines wholly off the
// drawable part are counted but not drawn.
void drawCylinderSide(Canvas& canvas, const GraphElement& element, const DeviceRect& box) {
  // The offset is the file's own number: shifted points are held to the device range.
  const int dx = element.shape.drawValue32;
  const int dy = element.shape.drawValue36;
  const COLORREF savedPen = canvas.pen().color();
  const COLORREF brushColour = canvas.brush().color();
  // The half axes are truncated and the centre is counted from the left and top edges, so a box
  // 101 wide gives rx 50.
  const int rx = truncToInt((wide(box.right) - box.left) * 0.5);
  const int ry = truncToInt((wide(box.bottom) - box.top) * 0.5);
  const int cx = box.left + rx;
  const int cy = box.top + ry;
  // One over the larger half axis moves the point by about one pixel per step. The fixed 0.1
  // covers a box without extent, where that division would have no usable divisor.
  const double step = (rx <= 0 && ry <= 0) ? 0.1 : std::max(1.0 / std::max(rx, ry), kPi / kMostCylinderSteps);
  // A half axis of 100 gives step 0.01 and band length 4. The countdown runs through zero, so a
  // band lasts 5 steps, and the shade falls from 69 to about 7 over the half turn.
  const int bandLength = static_cast<int>(kPi / step * 0.015625);
  int bandRemaining = bandLength;
  const double theta = std::atan2(static_cast<double>(dx), static_cast<double>(dy));
  // Finds the rim angle where the tangent is parallel to the offset; the half rim starts there and
  // ends at the opposite point. Offset (10,0) gives phi a quarter turn, so the walk goes from the
  // top over the right side to the bottom.
  const double phi = std::atan2(ry * std::sin(theta), rx * std::cos(theta));
  double a = dx >= 0 ? 2 * kPi - phi : -phi;
  const double end = a + kPi;
  const DeviceRect clip = canvas.clipRect();
  // A start value that marks no previous point; the test for last.x above 0 keeps it out of the
  // diagonal check.
  DevicePoint last{-1, -1};
  int shade = 69;
  while (a < end) {
    const double u = a > 2 * kPi ? a - 2 * kPi : a;
    DevicePoint point{truncToInt(std::cos(u) * rx + cx), truncToInt(std::sin(u) * ry + cy)};
    if (point != last) {
      // A diagonal move would leave gaps between neighbouring lines, so a point at the old x and
      // new y is put in between. From (10,20) to (11,21) it draws (10,21) first. Taking the step
      // back repeats the angle, which then yields (11,21), and the band count is raised to offset
      // the extra pass.
      if (last.x > 0 && std::abs(point.x - last.x) == 1 && std::abs(point.y - last.y) == 1) {
        a -= step;
        point.x = last.x;
        bandRemaining += 1;
      }
      last = point;
      const DevicePoint shifted{truncToInt(wide(point.x) + dx), truncToInt(wide(point.y) + dy)};
      const bool off = std::max(point.x, shifted.x) < clip.left - 1 || std::min(point.x, shifted.x) > clip.right ||
                       std::max(point.y, shifted.y) < clip.top - 1 || std::min(point.y, shifted.y) > clip.bottom;
      if (!off) {
        canvas.pen().setColor(darkened(brushColour, shade));
        canvas.moveTo(point.x, point.y);
        canvas.lineTo(shifted.x, shifted.y);
        // Dots in the outline colour at the far ends build up the rim of the shifted ellipse,
        // while the joining lines have the shaded fill colour.
        canvas.setPixel(shifted.x, shifted.y, savedPen);
      }
    }
    a += step;
    if (bandRemaining == 0) {
      shade -= 1;
      bandRemaining = bandLength;
    } else {
      bandRemaining -= 1;
    }
  }
  canvas.pen().setColor(savedPen);
}

void drawEllipseShape(ElementCall& call, const GraphElement& element) {
  Canvas& canvas = *call.canvas;
  const DeviceRect box = call.rect();
  // The side goes first, so that the ellipse drawn next covers the inner ends of its lines.
  if (element.shape.drawValue32 != 0 || element.shape.drawValue36 != 0) drawCylinderSide(canvas, element, box);
  if (call.lineStyle != 0) {
    DrawDashedEllipse(&canvas, call.lineStyle, call.context->scale, box);
  } else {
    canvas.ellipse(box);
  }
  if (call.marking && call.drawMode != DrawMode::Symbol && !isGroupMember(element)) {
    canvas.pen().setWidth(1);
    clearBrush(canvas);
    canvas.pen().setColor(kGrey);
    canvas.rectangle(box);
    canvas.rectangle(box.left - 2, box.top - 2, box.left + 4, box.top + 4);
    canvas.rectangle(box.right - 4, box.bottom - 4, box.right + 2, box.bottom + 2);
  }
}

void drawTable(ElementCall& call, const GraphElement& element) {
  // The table drawing is supplied by the caller; without it a table element draws nothing.
  if (!call.services->drawListTable) return;
  call.services->drawListTable(*call.context, element, call.rect(), call.context->sheet, call.marking);
}

void drawElement(ElementCall& call, const GraphElement& element) {
  switch (element.kind) {
    case ElementKind::Frame:
      drawFrame(call);
      break;
    case ElementKind::Linie:
      drawLine(call, element);
      break;
    case ElementKind::Bezier:
      drawBezier(call, element);
      break;
    case ElementKind::Viereck:
    case ElementKind::Dreieck:
      drawPolygonShape(call, element);
      break;
    case ElementKind::Ellipse:
      drawEllipseShape(call, element);
      break;
    case ElementKind::Text:
      drawTextElement(call, element);
      break;
    case ElementKind::Kontakt:
      drawContact(call, element);
      break;
    case ElementKind::Referenz:
      drawReference(call, element);
      break;
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      drawPositionBox(call, element);
      break;
    case ElementKind::Textbox:
    case ElementKind::Bild:
      drawBoxElement(call, element);
      break;
    case ElementKind::Tabelle:
      drawTable(call, element);
      break;
    default:
      break;
  }
}

void drawOne(ElementCall& call, const GraphElement& element) {
  // Kinds from Gruppenauswahl upwards are not drawn, so they return before any pen or geometry
  // state changes.
  if (element.kind >= ElementKind::Gruppenauswahl) return;
  if (!isElementOnPage(element, call.page)) return;
  if (!optionsAllow(element.valueMask, element.orMask, static_cast<std::uint32_t>(call.context->options))) return;
  call.placed = PlacedElementGeometry(&element, call.orientation, call.scaleFactor, call.page);
  // Texts, text boxes and the kinds numbered after them are described by two points. Their other
  // two device points are zeroed, so that nothing remains from the element drawn before.
  const bool allFour = element.kind != ElementKind::Text && element.kind < ElementKind::Textbox;
  for (int i = 0; i < 4; ++i) {
    if (i >= 2 && !allFour) {
      call.device[i] = DevicePoint{};
      continue;
    }
    call.device[i] =
        call.toDevice(wide(call.xOffset) + call.placed.points[i].x, wide(call.yOffset) + call.placed.points[i].y);
  }
  // The order matters: chooseColours reads penRecordApplies and may override the pen colour set by
  // choosePen, and the shape functions rely on both having run.
  choosePen(call, element);
  chooseColours(call, element);
  drawElement(call, element);
}

}  // namespace

namespace element_drawing {

DevicePoint ElementCall::toDevice(double x, double y) const {
  // The namespace is needed because the member function hides the free function of the same name.
  return kd::toDevice(*context, x, y);
}

COLORREF ElementCall::selectionColour() const {
  return canvas->role() == CanvasRole::SheetView ? kSelectionBlue : kSelectionRed;
}

}  // namespace element_drawing

void DrawGraphElements(const ElementDrawServices& services, RenderContext* context, const GraphElement* elements,
                       int count, std::uint8_t drawMode, std::int32_t xOffset, std::int32_t yOffset,
                       const ElementSource& source, bool selected, std::uint8_t orientation, float scaleFactor,
                       std::int32_t page) {
  if (context == nullptr || context->canvas == nullptr || elements == nullptr || count <= 0) return;
  Canvas& canvas = *context->canvas;
  Font localSpare;
  // One call state serves all the elements; drawOne refreshes the geometry for each, while the pen
  // record is carried over from one to the next.
  ElementCall call;
  call.services = &services;
  call.context = context;
  call.canvas = &canvas;
  call.source = source;
  call.drawMode = drawMode;
  call.xOffset = xOffset;
  call.yOffset = yOffset;
  call.selected = selected;
  call.orientation = orientation;
  call.scaleFactor = scaleFactor;
  call.page = page;
  // Selection shows on screen only; printed or exported output has no selection colours or
  // handles.
  call.marking = context->onScreen != 0 && selected;
  call.editorView =
      context->onScreen != 0 && context->sheet != nullptr &&
      (context->sheet->kind == SheetKind::SymbolEditing || context->sheet->kind == SheetKind::TitleBlockEditing);
  call.spareFont = services.spareFont != nullptr ? services.spareFont : &localSpare;
  call.spareFont->assign(canvas.font());
  // Kept for two uses: drawContact draws its circle at this width, and the canvas gets it back at
  // the end.
  call.startPenWidth = canvas.pen().width();
  for (int i = 0; i < count; ++i) drawOne(call, elements[i]);
  canvas.pen().setWidth(call.startPenWidth);
}

std::int32_t TextElementAngle(std::int32_t angle, std::uint32_t textFlags, std::uint8_t orientation) {
  // Without this flag the text keeps its stored angle, however the symbol is turned or mirrored.
  if ((textFlags & kTextTurnsWithSymbol) == 0) return angle;
  switch (orientation & kRotationCodeMask) {
    case 1:
      angle -= 900;
      break;
    case 2:
      angle += 1800;
      break;
    case 4:
      angle += 900;
      break;
    default:
      break;
  }
  // An angle that was only rotated is returned as it is, possibly outside 0 to 3599: angle 0 with
  // code 1 gives -900.
  if ((orientation & (kMirrorY | kMirrorX)) == 0) return angle;
  // Mirroring follows the rotation. Angle 900 with code 4 becomes 1800, and kMirrorY then gives 0.
  // With both mirror bits the results combine to a half turn, 3600 - (1800 - angle).
  if ((orientation & kMirrorY) != 0) angle = 1800 - angle;
  if ((orientation & kMirrorX) != 0) angle = 3600 - angle;
  // Adds a single turn at most, enough for angles that start within one turn: 2700 with code 4 and
  // kMirrorY gives 1800 - 3600 = -1800, returned as 1800.
  if (angle < 0) angle += 3600;
  if (angle == 3600) angle = 0;
  return angle;
}

}  // namespace kd
