// The select tool: the hover test between presses, selection clicks with
// and without Ctrl, the vertex-drag preparation, the four picks, the double
// click, the rubber band and the pan with the right button. See SelectMode
// in sheet_modes.h.
#include <algorithm>
#include <cstdlib>

#include "geometry/auto_connect.h"
#include "geometry/cross_references.h"
#include "geometry/graph_hit_test.h"
#include "mainwindow/editor/sheet_drag.h"
#include "mainwindow/editor/sheet_modes.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/colorref.h"
#include "platform/qt/canvas.h"

namespace kd {

namespace {

constexpr std::uint8_t kPickCrossReferenceMode = 1;
constexpr std::uint8_t kPickOwnerMode = 2;
constexpr std::uint8_t kPickGraphicLinkMode = 3;
constexpr std::uint8_t kPickMirrorRowMode = 4;

constexpr int kPanSlack = 2;  // pixels before a right drag pans

// Graphic element flags.
constexpr std::uint16_t kElementFixed = 0x01;
constexpr std::uint16_t kElementHidden = 0x02;

constexpr COLORREF kBandGray = RGB(128, 128, 128);

bool inside(const BoundingBox& box, std::int32_t x, std::int32_t y) {
  return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}

// The band's focus rectangle inverts: drawn again it goes.
void toggleBand(Canvas& canvas, const DeviceRect& rect) {
  canvas.brush().setColor(kBandGray);
  canvas.drawFocusRect(rect);
}

}  // namespace

// --- press ---

void SelectMode::press(const EditorEvent& event, ModelPoint) {
  const SelectionState& selection = m_editor.model().selection;
  const bool onPin = selection.kind == HoverKinds::PlacedSymbol && selection.part.pin != nullptr;
  // A press on a pin selects nothing: its release starts a connection.
  if (event.button == kRightButton || (event.button == kLeftButton && !onPin)) selectionClick(event);
}

bool SelectMode::isMarked(std::uint8_t kind, const void* object) const {
  switch (kind) {
    case HoverKinds::PlacedSymbol:
      return static_cast<const SymbolListendefinition*>(object)->selected != 0;
    case HoverKinds::Connection:
      return static_cast<const Verbindungsdefinition*>(object)->selected != 0;
    case HoverKinds::SheetObject:
      return static_cast<const Blattobjekt*>(object)->selected != 0;
    case HoverKinds::GraphicNode:
      return static_cast<const GraphListNode*>(object)->selected != 0;
    default:
      return false;
  }
}

// Without Ctrl the object becomes the only mark unless it is marked already
// (then a drag moves the whole selection, and the release keeps it alone);
// with Ctrl its mark toggles.
void SelectMode::markObject(std::uint8_t kind, void* object, bool ctrl) {
  EditorState& model = m_editor.model();
  const bool marked = isMarked(kind, object);
  if (ctrl) {
    model.MarkSelection(kind, !marked, object);
  } else if (!marked) {
    model.MarkSelection(0, false, nullptr);
    model.MarkSelection(kind, true, object);
  }
}

void SelectMode::selectionClick(const EditorEvent& event) {
  EditorState& model = m_editor.model();
  const SelectionState& selection = model.selection;
  switch (selection.kind) {
    case HoverKinds::Connection:
    case HoverKinds::PlacedSymbol:
    case HoverKinds::SheetObject:
      if (selection.object != nullptr) markObject(selection.kind, selection.object, event.ctrl);
      break;
    case HoverKinds::GraphicNode: {
      auto* node = static_cast<GraphListNode*>(selection.object);
      if (node == nullptr) break;
      markObject(HoverKinds::GraphicNode, node, event.ctrl);
      const GraphHit& hit = m_editor.editorState().graphHit;
      if (!event.ctrl && hit.handleIndex >= 0 && hit.handleNode == node) prepareVertexDrag(node);
      break;
    }
    case HoverKinds::None:
      if (!event.ctrl) model.MarkSelection(0, false, nullptr);
      break;
    default:
      break;  // a text label changes no mark
  }
  m_editor.surface().repaint();
}

void SelectMode::prepareVertexDrag(GraphListNode* node) {
  SheetEditorState& s = m_editor.editorState();
  const EditorState& model = m_editor.model();
  const GraphElement* element = node->element.get();
  if (element == nullptr) return;
  switch (element->kind) {
    case ElementKind::Frame:
    case ElementKind::Bezier:
    case ElementKind::Viereck:
      s.ClickCount = 4;
      break;
    case ElementKind::Linie:
    case ElementKind::Kontakt:
      s.ClickCount = 2;
      break;
    case ElementKind::Dreieck:
      s.ClickCount = 3;
      break;
    default:
      if (element->kind > ElementKind::Tabelle) return;
      s.ClickCount = kElementComplete;
      break;
  }
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  const int page = m_editor.surface().symbolPage();
  if (model.currentSheet->kind == SheetKind::SymbolEditing && m_editor.surface().symbolPagesShown() && page > 0 &&
      (element->pageStepX != 0 || element->pageStepY != 0)) {
    offsetX = page * element->pageStepX;
    offsetY = page * element->pageStepY;
  }
  s.PreviewPoints[0] = m_editor.toPixel(element->x1 + offsetX, element->y1 + offsetY);
  s.PreviewPoints[1] = m_editor.toPixel(element->x2 + offsetX, element->y2 + offsetY);
  if (element->kind == ElementKind::Text) {
    s.PreviewAngle = element->text.angle;
  } else if (element->kind < ElementKind::Textbox) {
    s.PreviewPoints[2] = m_editor.toPixel(element->shape.x3 + offsetX, element->shape.y3 + offsetY);
    s.PreviewPoints[3] = m_editor.toPixel(element->shape.x4 + offsetX, element->shape.y4 + offsetY);
  }
}

// --- picks ---

bool SelectMode::completePick(const EditorEvent&) {
  EditorState& model = m_editor.model();
  const PickState pick = model.pick;
  // Copied: showing the sheet the pick began on clears the hover.
  const HoverState hover = model.hover;
  void* clicked = hover.object;
  Anlagendefinition* clickedInstallation = model.currentInstallation;
  Blattdefinition* clickedSheet = model.currentSheet;
  const bool otherTab = clickedSheet->objectId != pick.sheetId ||
                        (clickedInstallation != nullptr && clickedInstallation->objectId != pick.installationId);
  SheetEditorServices& services = m_editor.services();
  const bool crossReference = pick.mode == kPickCrossReferenceMode && hover.kind == HoverKinds::SheetObject &&
                              static_cast<Blattobjekt*>(clicked)->type == SheetObjectType::CrossReference;
  const bool owner = pick.mode == kPickOwnerMode && hover.kind == HoverKinds::PlacedSymbol;
  const bool mirrorRow = pick.mode == kPickMirrorRowMode && hover.kind == HoverKinds::PlacedSymbol &&
                         services.contactMirror != nullptr && services.contactMirror->exists();
  bool sourceShown = true;
  if (otherTab && (crossReference || owner || mirrorRow)) {
    // Back to the tab of the sheet the pick began on, looked up now (tabs
    // closed or opened meanwhile move it, and its old place may show another
    // sheet), before the change is recorded: it is that sheet's undo step.
    // With that tab closed the pick ends without a change; no other sheet's
    // history may take it.
    const int sourceTab = model.FindBlattTab(pick.sheetId, pick.installationId);
    sourceShown = sourceTab >= 0;
    if (sourceShown && crossReference) {
      if (services.selectSheetTab) services.selectSheetTab(sourceTab);
    } else if (sourceShown && services.changeTab) {
      services.changeTab(sourceTab);
    }
  }
  TUndo* undo = model.undoHistory.get();
  UndoChangeSet changes(undo);
  if (!sourceShown) {
    // Nothing to write: the sheet the pick began on has no tab any more.
  } else if (crossReference) {
    Anlagendefinition* sourceInstallation = EditorState::FindAnlageById(model.project.get(), pick.installationId);
    Blattdefinition* sourceSheet = EditorState::FindBlattById(sourceInstallation, pick.sheetId);
    CompleteCrossReference(model, sourceInstallation, sourceSheet, static_cast<Blattobjekt*>(clicked), clickedSheet,
                           clickedInstallation, static_cast<Blattobjekt*>(pick.source));
  } else if (owner) {
    SetSymbolZiel(model, static_cast<SymbolListendefinition*>(pick.source), clickedInstallation,
                  static_cast<SymbolListendefinition*>(clicked), clickedSheet);
  } else if (pick.mode == kPickGraphicLinkMode && hover.kind == HoverKinds::GraphicNode) {
    const GraphElement* text = static_cast<GraphListNode*>(clicked)->element.get();
    GraphElement* contact = pick.source != nullptr ? static_cast<GraphListNode*>(pick.source)->element.get() : nullptr;
    if (text != nullptr && text->kind == ElementKind::Text && contact != nullptr &&
        contact->kind == ElementKind::Kontakt) {
      undo->SetInt(&contact->contact.labelText, text->text.textNumber);
    }
  } else if (mirrorRow) {
    const auto* placed = static_cast<const SymbolListendefinition*>(clicked);
    services.contactMirror->SetReference(pick.mirrorRow, static_cast<std::int16_t>(placed->page), placed->symbolId,
                                         placed->objectId, clickedSheet->objectId,
                                         clickedInstallation != nullptr ? clickedInstallation->objectId : 0);
  }
  changes.commit();
  // The pick ends with the press that completes it. A question asked on the way is modal and takes this
  // press's release, the place where a pick otherwise ends; a pick left pending would take the next ordinary
  // click on a symbol as its target.
  if (pick.mode == kPickMirrorRowMode && services.contactMirror != nullptr && services.contactMirror->exists()) {
    services.contactMirror->showAndFocus();
  }
  model.pick.mode = 0;
  m_editor.surface().repaint();
  return true;
}

// --- double click ---

void SelectMode::handleDoubleClick() {
  SheetEditor& editor = m_editor;
  SheetEditorState& s = editor.editorState();
  EditorState& model = editor.model();
  SheetViewSurface& surface = editor.surface();
  const bool selectDown = surface.buttonDown(SurfaceButton::Auswahl);
  if (selectDown && !surface.buttonDown(SurfaceButton::ToolButton10) && s.ConnectState != 10) {
    const SelectionState& selection = model.selection;
    auto* object = selection.kind == HoverKinds::SheetObject ? static_cast<Blattobjekt*>(selection.object) : nullptr;
    if (object != nullptr && object->type == SheetObjectType::CrossReference &&
        model.settings.block.markerDoubleClickJumps != 0 && object->crossReference.targetInstallationId != 0 &&
        object->crossReference.targetSheetId != 0) {
      jumpToTarget(object);
    } else if (object != nullptr && object->type == SheetObjectType::ContactMirror) {
      if (editor.services().contactMirror != nullptr) editor.services().contactMirror->ShowKontaktspiegel(object);
    } else if (editor.services().properties) {
      editor.services().properties();
    }
  }
  s.DoubleClicked = false;
  if (selectDown) s.IgnoreUntilUp = true;
}

void SelectMode::jumpToTarget(Blattobjekt* marker) {
  EditorState& model = m_editor.model();
  const ObjectId installationId = marker->crossReference.targetInstallationId;
  const ObjectId sheetId = marker->crossReference.targetSheetId;
  const ObjectId targetId = marker->crossReference.targetMarkerId;
  Anlagendefinition* installation = EditorState::FindAnlageById(model.project.get(), installationId);
  Blattdefinition* sheet = EditorState::FindBlattById(installation, sheetId);
  int tab = model.FindBlattTab(sheetId, installationId);
  if (tab < 0 && installation != nullptr && sheet != nullptr) tab = model.AddBlattToAnlage(installation, sheet);
  Blattobjekt* target = tab >= 0 ? EditorState::FindSheetObject(sheet, 0, targetId) : nullptr;
  if (target == nullptr || !m_editor.services().selectSheetTab) {
    if (m_editor.services().properties) m_editor.services().properties();
    return;
  }
  m_editor.services().selectSheetTab(tab);
  model.MarkSelection(0, false, nullptr);
  model.MarkSelection(HoverKinds::SheetObject, true, target);
  m_editor.surface().repaint();
}

// --- move: hover, band and pan ---

void SelectMode::move(const EditorEvent& event) {
  SheetEditor& editor = m_editor;
  const SheetEditorState& s = editor.editorState();
  const EditorState& model = editor.model();
  if (model.currentSheet->kind == SheetKind::ComponentEditing) return;
  const bool rightOnlyWithLabel = event.heldButtons == kRightButton && model.selection.kind == HoverKinds::Label;
  if (event.heldButtons == kNoButton || rightOnlyWithLabel || s.ConnectState == 10 || !s.MouseIsDown) {
    editor.hoverTest(event);
    return;
  }
  if (s.IgnoreUntilUp) return;
  if (editor.dragMode().applies(event)) {
    editor.dragMode().move(event);
    return;
  }
  // Band and pan start from a press that hit nothing.
  if (model.selection.kind != HoverKinds::None) return;
  if (event.held(kLeftButton)) {
    if (s.ClickCount == 0) moveBand(event);
  } else if (event.held(kRightButton)) {
    movePan(event);
  }
}

void SelectMode::moveBand(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  Canvas& canvas = m_editor.surface().xorCanvas();
  if (s.BandShown) toggleBand(canvas, s.BandRect);
  s.BandRect = DeviceRect{std::min(s.DownX, event.x), std::min(s.DownY, event.y), std::max(s.DownX, event.x),
                          std::max(s.DownY, event.y)};
  toggleBand(canvas, s.BandRect);
  s.BandShown = true;
  m_editor.surface().updateView();
}

// A repaint in the middle of the band (an undo, a wheel zoom) clears the
// XOR layer; the band is drawn there again, or the next move's inversion
// would bring the cleared rectangle back and leave it behind.
void SheetEditor::redrawBand() {
  if (m_s.BandShown) toggleBand(m_surface.xorCanvas(), m_s.BandRect);
}

void SelectMode::movePan(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  SheetViewSurface& surface = m_editor.surface();
  const ScrollBarState bars = surface.scrollBars();
  if (bars.maxX <= 0 && bars.maxY <= 0) return;
  const bool away = std::abs(event.x - s.DownX) > kPanSlack || std::abs(event.y - s.DownY) > kPanSlack;
  if (!away && !m_draft.panning) return;
  if (!m_draft.panning) {
    s.LastDelta = DevicePoint{bars.x, bars.y};
    m_draft.panning = true;
  }
  s.Dragging = true;
  const int x = std::clamp(s.LastDelta.x + s.DownX - event.x, 0, std::max(0, bars.maxX));
  const int y = std::clamp(s.LastDelta.y + s.DownY - event.y, 0, std::max(0, bars.maxY));
  if (x != bars.x || y != bars.y) {
    m_editor.setCursorId(CursorIds::SizeAll);
    surface.setScrollBars(x, y);
  }
}

// --- release ---

void SelectMode::release(const EditorEvent& event) {
  if (m_editor.dragMode().active()) m_editor.dragMode().release(event);
  m_draft = Draft{};
}

void SelectMode::cancel() {
  m_draft = Draft{};
  // The cancel's repaint takes the band away.
  m_editor.editorState().BandShown = false;
}

void SelectMode::shrinkSelection(const EditorEvent& event) {
  EditorState& model = m_editor.model();
  const SelectionState& selection = model.selection;
  if (event.ctrl || m_editor.selectedCount() <= 1 || selection.object == nullptr) return;
  const std::uint8_t kind = selection.kind;
  if (kind != HoverKinds::PlacedSymbol && kind != HoverKinds::Connection && kind != HoverKinds::SheetObject &&
      kind != HoverKinds::GraphicNode) {
    return;
  }
  model.MarkSelection(0, false, nullptr);
  model.MarkSelection(kind, true, selection.object);
  m_editor.surface().repaint();
}

void SelectMode::finishBand() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  if (!s.BandShown) return;
  s.BandShown = false;
  const ModelPoint corner1 = m_editor.modelPosition(s.BandRect.left, s.BandRect.top);
  const ModelPoint corner2 = m_editor.modelPosition(s.BandRect.right, s.BandRect.bottom);
  const BoundingBox box{corner1.x, corner1.y, corner2.x, corner2.y};
  toggleBand(m_editor.surface().xorCanvas(), s.BandRect);
  m_editor.surface().updateView();
  Blattdefinition* sheet = model.currentSheet;
  if (s.KeyAHeld) {
    AutoConnectSwitches switches;
    switches.buttonDown = m_editor.surface().buttonDown(SurfaceButton::AutoVerb);
    switches.keyAHeld = true;
    const AutoConnectRect rect{box.x1, box.y1, box.x2, box.y2};
    ObjectRectScan scan;
    for (void* placed = NextObjectInRect(model, scan, kRectScanPlacedSymbols, nullptr, &box); placed != nullptr;
         placed = NextObjectInRect(model, scan, kRectScanPlacedSymbols, placed, &box)) {
      AutoConnect(model, switches, kAutoConnectSymbol, placed, false, &rect, false);
    }
    ObjectRectScan terminals;
    for (void* object = NextObjectInRect(model, terminals, kRectScanTerminalPoints, nullptr, &box); object != nullptr;
         object = NextObjectInRect(model, terminals, kRectScanTerminalPoints, object, &box)) {
      AutoConnect(model, switches, kAutoConnectTerminal, object, false, &rect, false);
    }
    m_editor.surface().repaint();
    return;
  }
  bool marked = false;
  bool mirrorMarked = false;
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0 && inside(box, placed->x, placed->y)) {
      model.MarkSelection(HoverKinds::PlacedSymbol, true, placed);
      marked = true;
    }
  }
  for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    // A mirror is taken where it is drawn, on the sheet's mirror line: its
    // record keeps the y it was made with.
    const bool mirror = object->type == SheetObjectType::ContactMirror;
    if (object->selected != 0 || !inside(box, object->x, mirror ? sheet->contactMirrorY : object->y)) continue;
    if (mirror) {
      // The only way to select a mirror (for deleting it). MarkSelection
      // never marks one; counted as a tab switch recounts it.
      object->selected = 1;
      ++model.selection.sheetObjects;
      mirrorMarked = true;
    } else {
      model.MarkSelection(HoverKinds::SheetObject, true, object);
    }
    marked = true;
  }
  const bool fixingActive = m_editor.surface().buttonDown(SurfaceButton::Fixierung);
  const int page = sheet->kind == SheetKind::SymbolEditing ? m_editor.surface().symbolPage() : 0;
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    const GraphElement* element = node->element.get();
    if (element == nullptr || node->selected != 0) continue;
    if ((element->flags & kElementHidden) != 0 || ((element->flags & kElementFixed) != 0 && fixingActive)) continue;
    if (element->page != page || !inside(box, element->x1, element->y1)) continue;
    model.MarkSelection(HoverKinds::GraphicNode, true, node);
    marked = true;
    // The members follow their header and were marked with it.
    if (element->kind == ElementKind::Gruppenauswahl) {
      for (std::int32_t member = 0; member < element->group.memberCount && node->next != nullptr; ++member) {
        node = node->next;
      }
    }
  }
  for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
    if (connection->selected != 0 || connection->routePoints == nullptr) continue;
    bool allInside = true;
    for (const Verbindungspunkt* point = connection->routePoints; point != nullptr && allInside; point = point->next) {
      allInside = inside(box, point->x, point->y);
    }
    if (allInside) {
      model.MarkSelection(HoverKinds::Connection, true, connection);
      marked = true;
    }
  }
  if (marked) {
    if (mirrorMarked) model.ShowSelectionCommands();
    if (model.updateSelectionBounds) model.updateSelectionBounds();
    m_editor.surface().repaint();
  }
}

}  // namespace kd
