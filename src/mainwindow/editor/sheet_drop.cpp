// Drag-over and drop from the trees onto the sheet, and the trees'
// selection handler; see sheet_drop.h.
#include "mainwindow/editor/sheet_drop.h"

#include <cstring>

#include "geometry/auto_connect.h"
#include "geometry/connection_maintenance.h"
#include "geometry/connection_routing.h"
#include "geometry/symbol_geometry.h"
#include "model/catalogue_records.h"
#include "model/definition_import.h"
#include "model/fixed_point.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "platform/core/ui_services.h"
#include "platform/qt/canvas.h"
#include "render/graph_elements.h"
#include "render/render_context.h"

namespace kd {

namespace {

// Walks the linked list from its head and returns the first record with the id, or null for an
// empty list or an unknown id. It serves any record type that has next and objectId, so symbols
// and components share it.
template <class Record>
Record* findById(Record* head, ObjectId id) {
  for (; head != nullptr; head = head->next) {
    if (head->objectId == id) return head;
  }
  return nullptr;
}

// The kind is tested before the cast, because it alone tells what type hover.object points to.
// Casting a placed symbol or a connection to Blattobjekt would read the wrong fields.
bool isTerminalPoint(const HoverState& hover) {
  return hover.kind == HoverKinds::SheetObject && hover.object != nullptr &&
         static_cast<const Blattobjekt*>(hover.object)->type == SheetObjectType::TerminalPoint;
}

}  // namespace

// The definition's default title and value placements as the placed
// symbol's: x, y and the word holding the alignment and the upright bit.
std::string symbolDateQuestion(double libraryDate, double projectDate) {
  // A library date of 5 against a project date of 7 gives "älter ", 7 against 5 gives " neuer ".
  // Equal dates would also read as newer, but takeSymbolIntoProject asks only when the dates
  // differ. The literal is split after the escaped ü because the b that follows is itself a hex
  // digit and would be taken into the escape.
  return std::string("Das Symbol aus der Bibliothek ist ") + (libraryDate < projectDate ? "\xC3\xA4lter " : " neuer ") +
         "als das Symbol im Projekt.\nSoll es trotzdem \xC3\xBC"
         "bernommen werden?\n(Dies wirkt sich auf das ganze Projekt aus)";
}

SheetDrop::SheetDrop(SheetEditor& editor, SheetDropHost& host) : m_editor(editor), m_host(host) {}

TreeControl* SheetDrop::treeOf(DragTree tree) const {
  const EditorState& state = m_editor.model();
  switch (tree) {
    case DragTree::PListe:
      return state.PListe;
    case DragTree::BListe:
      return state.BListe;
    case DragTree::TeilListe:
      return state.TeilListe;
    case DragTree::None:
      break;
  }
  return nullptr;
}

// The library lists may be empty: never the project's list in their place.
Symboldefinition* SheetDrop::librarySymbol(ObjectId id) const {
  const EditorState& state = m_editor.model();
  // librarySymbols points to the head pointer of the list, so null comes back both when no library
  // list is set and when the list lacks the id. Callers must handle null either way.
  return state.librarySymbols != nullptr ? findById(*state.librarySymbols, id) : nullptr;
}

Bauteildefinition* SheetDrop::libraryComponent(ObjectId id) const {
  const EditorState& state = m_editor.model();
  return state.libraryComponents != nullptr ? findById(*state.libraryComponents, id) : nullptr;
}

// Used by both the drag-over and the drop, so the symbol lands exactly where the preview stood.
// Any change to the snapping here moves both together.
ModelPoint SheetDrop::dropPoint(std::int32_t x, std::int32_t y) const {
  const ModelPoint model = m_editor.modelPosition(x, y);
  const Blattdefinition* sheet = m_editor.model().currentSheet;
  if (sheet != nullptr && sheet->kind == SheetKind::ComponentEditing) return model;
  // The comparison works as an exclusive or: the button alone or the held key alone turns path
  // alignment on, both together cancel out. Only x follows the paths; y keeps the ordinary grid.
  const bool pathAlign = m_editor.surface().buttonDown(SurfaceButton::OB_Fang) != m_editor.editorState().KeySHeld;
  return ModelPoint{m_editor.SnapToGrid(model.x, pathAlign ? kSnapPathX : kSnapX),
                    m_editor.SnapToGrid(model.y, kSnapY)};
}

// --- drag over ---

void SheetDrop::resolve(DragTree source, const TreeElement& node) {
  // Expects a project and a current sheet, which PaintBox1DragOver has checked. At most one of the
  // three drag pointers is set here, and a node that fits no case leaves all of them null, so the
  // sheet refuses the drag.
  EditorState& state = m_editor.model();
  Projektdefinition* project = state.project.get();
  const bool projectTree = source == DragTree::PListe;
  // Project-tree branches carry their code as data; other nodes a record or nothing.
  const auto under = [&node, projectTree](std::uint8_t code) {
    return projectTree && node.parent != nullptr && node.parent->data == branchData(code);
  };
  // Library nodes count as entries when they carry data. Project entries are added with null data,
  // so they are recognised by the code of their parent branch, and the record is then found by the
  // node's id.
  if ((source == DragTree::BListe && node.data != nullptr) || under(ProjectBranch::Objektkatalog)) {
    m_drag.DragSymbol = projectTree ? findById(project->symbols, node.id) : librarySymbol(node.id);
    // A library node marked without its selection (the search field, the
    // arrows) has not read its drawing yet: placed so, the symbol and its
    // copy in the project would have none.
    Symboldefinition* symbol = m_drag.DragSymbol;
    if (!projectTree && symbol != nullptr && !symbol->drawing && m_loadTried != symbol) {
      m_loadTried = symbol;
      m_host.loadLibrarySymbol(symbol);
    }
  } else if ((source == DragTree::TeilListe && node.data != nullptr) || under(ProjectBranch::Bauteile)) {
    m_drag.DragBauteil = projectTree ? findById(project->components, node.id) : libraryComponent(node.id);
    // The preview shows the page the component asks for. A plain symbol keeps page 0, set when the
    // drag entered.
    if (m_drag.DragBauteil != nullptr) m_drag.DragPage = m_drag.DragBauteil->symbolPage;
  } else if (under(ProjectBranch::Sammelschienen)) {
    // The busbar branch carries the id of its installation. A bar of another installation, or one
    // dragged over a sheet that is not a Schaltplan, leaves DragSchiene null and is not accepted.
    const Anlagendefinition* installation = EditorState::FindAnlageById(project, node.parent->id);
    if (installation != nullptr && installation == state.currentInstallation &&
        state.currentSheet->kind == SheetKind::Schaltplan) {
      m_drag.DragSchiene = EditorState::FindSchiene(installation, node.id);
    }
  }
}

void SheetDrop::componentOverSheet(DragTree source, std::int32_t x, std::int32_t y, bool& accept) {
  // Decided afresh on every call, because it depends on what lies under the mouse.
  // PaintBox1DragDrop reads the outcome: a null DragSymbol means link the component, a set one
  // means place a new symbol. Keeping the old value would place a symbol on top of the one to be
  // linked.
  m_drag.DragSymbol = nullptr;
  // The hover test, as a mouse move without buttons.
  EditorEvent move;
  move.type = EditorEventType::Move;
  move.x = x;
  move.y = y;
  // This clears the previous hover and tests again at the new pixel. While the surface reports a
  // tree drag, the select mode handles the move whatever tool is chosen, so the test also works
  // with a drawing tool active.
  m_editor.PaintBox1MouseMove(move);
  const HoverState& hover = m_editor.model().hover;
  if (hover.kind == HoverKinds::PlacedSymbol || isTerminalPoint(hover)) {
    accept = true;  // the component will be linked to it
    return;
  }
  const ObjectId symbolId = m_drag.DragBauteil->symbolId;
  // Zero means the component names no symbol. Over free sheet there is then nothing to place, and
  // accept stays false.
  if (symbolId == 0) return;
  Symboldefinition* symbol = nullptr;
  // For a project component the project's own definition goes first, so the preview shows what
  // will be placed. The library is the fallback when the project lacks that symbol, and the first
  // source for a library component.
  if (source == DragTree::PListe) symbol = findById(m_editor.model().project->symbols, symbolId);
  if (symbol == nullptr) {
    symbol = librarySymbol(symbolId);
    if (symbol != nullptr && !symbol->drawing && m_loadTried != symbol) {
      m_loadTried = symbol;
      m_host.loadLibrarySymbol(symbol);
    }
  }
  m_drag.DragSymbol = symbol;
}

void SheetDrop::drawPreview(ModelPoint at, std::int32_t page) {
  const Symboldefinition* symbol = m_drag.DragSymbol;
  // A symbol whose drawing could not be loaded is still accepted by the drag, but it has nothing
  // to show.
  if (symbol == nullptr || !symbol->drawing) return;
  const GraphDaten& drawing = *symbol->drawing;
  EditorState& state = m_editor.model();
  SheetViewSurface& surface = m_editor.surface();
  const ViewMapping view = surface.mapping();
  // The sheet view's context, pointed at the view with the scroll applied.
  RenderContext context;
  InitRenderContext(&context, &surface.previewCanvas(), state.currentSheet, state.currentInstallation,
                    state.project.get());
  context.scale = view.zoom;
  context.originX = view.originX - view.scrollX;
  context.originY = view.originY - view.scrollY;
  context.symbol = const_cast<Symboldefinition*>(symbol);
  // Draws over whatever the preview layer holds and erases nothing. PaintBox1DragOver therefore
  // removes the old preview before it calls this at a new point.
  DrawGraphElements(m_host.drawServices(), &context, drawing.elements.data(), static_cast<int>(drawing.elementCount()),
                    DrawMode::Symbol, at.x, at.y, ElementSource::ofDrawing(&drawing), true, m_drag.DropOrientation,
                    1.0F, page);
  surface.updateView();
}

void SheetDrop::showCoordinates(ModelPoint at) {
  m_editor.surface().showStatusText(
      0, "X:" + FormatFixedPoint(at.x, 6, 1, true) + "  Y:" + FormatFixedPoint(at.y, 6, 1, true));
}

// Each call runs in a fixed order: resolve the marked entry on entering, snap the point, erase an
// outdated preview, settle what a component would do here, then draw. A refusal at the top leaves
// the drag state untouched.
bool SheetDrop::PaintBox1DragOver(DragTree source, std::int32_t x, std::int32_t y, DragPhase phase, bool nullSender) {
  bool accept = false;
  EditorState& state = m_editor.model();
  const Blattdefinition* sheet = state.currentSheet;
  if (!state.project || sheet == nullptr ||
      !(sheet->kind < SheetKind::SymbolEditing || sheet->kind == SheetKind::ComponentEditing) ||
      source == DragTree::None) {
    return false;
  }
  if (phase == DragPhase::Enter) {
    // What an earlier drag resolved goes, even when this one carries no
    // marked entry: a drag given up off the sheet leaves it set, and its
    // records may have been deleted since.
    m_drag.DragSymbol = nullptr;
    m_drag.DragBauteil = nullptr;
    m_drag.DragSchiene = nullptr;
    TreeControl* tree = treeOf(source);
    if (const TreeElement* node = tree != nullptr ? tree->GetMarkiert() : nullptr) {
      m_drag.DragPreviewPos = ModelPoint{-1, -1};
      m_drag.DragActive = true;
      m_drag.DragPreviewShown = false;
      m_drag.DragPage = 0;
      // A new drag may try a failed load once more; the mark only suppresses repeats within one
      // drag.
      m_loadTried = nullptr;
      resolve(source, *node);
    }
  }
  ModelPoint at{0, 0};
  if (m_drag.DragActive) at = dropPoint(x, y);
  // The preview stays while the snapped point is the same. With a step of 10 and no grid shift, 12
  // and 13 both snap to 10 and nothing is redrawn, while 15 snaps to 20 and forces a new drawing.
  // nullSender forces it at an unchanged point, because the orientation has changed.
  if (m_drag.DragPreviewShown && (at != m_drag.DragPreviewPos || phase == DragPhase::Leave || nullSender)) {
    m_host.erasePreview();
    m_drag.DragPreviewShown = false;
  }
  if (m_drag.DragSymbol != nullptr || m_drag.DragBauteil != nullptr) {
    // Must run before DragSymbol is tested, since it sets or clears that pointer for the current
    // position.
    if (m_drag.DragBauteil != nullptr) componentOverSheet(source, x, y, accept);
    if (m_drag.DragSymbol != nullptr) {
      accept = true;
      if (phase != DragPhase::Leave && !m_drag.DragPreviewShown && m_drag.DragSymbol->drawing) {
        drawPreview(at, m_drag.DragPage);
        m_drag.DragPreviewShown = true;
        m_drag.DragPreviewPos = at;
      }
    }
  } else if (m_drag.DragSchiene != nullptr) {
    accept = true;
  }
  if (m_drag.DragActive) showCoordinates(at);
  if (phase == DragPhase::Enter) m_host.dragEntered();
  // Cleared last, so the call for leaving still computes and shows its point. The resolved records
  // stay set until the next entry or clearDrag.
  if (phase == DragPhase::Leave) m_drag.DragActive = false;
  return accept;
}

// --- drop ---

void SheetDrop::importComponent(DragTree source) {
  EditorState& state = m_editor.model();
  Projektdefinition& project = *state.project;
  const Bauteildefinition& component = *m_drag.DragBauteil;
  // Matched by object id alone: a component the project already has is kept as it is, with no
  // comparison and no question.
  if (findById(project.components, component.objectId) == nullptr) {
    if (Bauteildefinition* copy = ImportComponentDefinition(&project.components, &component, true)) {
      if (state.PListe != nullptr)
        state.PListe->Add(state.rootBranch(ProjectBranch::Bauteile), copy->name, nullptr, copy->objectId, false);
    }
  }
  // Covers a library component that is only being linked. Its own symbol is not placed, yet the
  // project's copy of the component names that symbol, so the definition has to come along. When
  // DragSymbol is set, takeSymbolIntoProject does this work instead.
  if (m_drag.DragSymbol != nullptr || component.symbolId == 0 || !isLibraryTree(source) ||
      findById(project.symbols, component.symbolId) != nullptr) {
    return;
  }
  if (const Symboldefinition* symbol = librarySymbol(component.symbolId)) {
    if (Symboldefinition* copy = ImportSymbolDefinition(state, &project.symbols, symbol, true)) {
      if (state.PListe != nullptr)
        state.PListe->Add(state.rootBranch(ProjectBranch::Objektkatalog), copy->name, nullptr, copy->objectId, false);
    }
  }
}

// A library symbol is placed as the project's definition: copied in when
// the project lacks it, overwritten (after the question) when its change
// date differs, else the project's own.
void SheetDrop::takeSymbolIntoProject() {
  EditorState& state = m_editor.model();
  Projektdefinition& project = *state.project;
  Symboldefinition* library = m_drag.DragSymbol;
  Symboldefinition* own = findById(project.symbols, library->objectId);
  if (own == nullptr) {
    own = ImportSymbolDefinition(state, &project.symbols, library, true);
    if (own == nullptr) return;
    if (state.PListe != nullptr)
      state.PListe->Add(state.rootBranch(ProjectBranch::Objektkatalog), own->name, nullptr, own->objectId, false);
  } else if (own->changeDate != library->changeDate) {
    const int answer = currentUiServices().messageBox(symbolDateQuestion(library->changeDate, own->changeDate),
                                                      "Achtung", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
      ImportSymbolDefinition(state, &project.symbols, library, false);
      SheetViewSurface& surface = m_editor.surface();
      // The overwritten definition may already be placed elsewhere in the project, so its
      // placements are refreshed and its connections marked for rerouting. Without this they would
      // still reflect the former drawing.
      RefreshSymbolPlacements(state, surface.textMetrics(), surface.measureCanvas().font(), own);
      MarkForReroute(state, nullptr, own);
    }
  }
  // The rest of the drop works on the project's record, not the library's. After a No this is the
  // unchanged project definition, so the symbol is placed in the project's version.
  m_drag.DragSymbol = own;
}

void SheetDrop::setEditedComponentSymbol() {
  EditorState& state = m_editor.model();
  Ansichtsdefinition* view = state.shownView;
  if (view == nullptr || !view->editing) return;
  Bearbeitungsdefinition& editing = *view->editing;
  Symboldefinition* symbol = m_drag.DragSymbol;
  editing.symbol = symbol;
  Bauteildefinition* component = editing.component;
  // The stored page belonged to the symbol being replaced and may not exist in the new one.
  if (component != nullptr) component->symbolPage = 0;
  // No symbol is added on this sheet: the first placed symbol is pointed at the new definition.
  // With no tab control the view fit receives -1 as the tab.
  if (SymbolListendefinition* first = state.currentSheet->placedSymbols) {
    first->symbolId = symbol->objectId;
    const int tab = state.Tab != nullptr ? state.Tab->SelectedTab() : -1;
    if (FitBauteilView) FitBauteilView(symbol, first, tab);
  }
  // Set before FillBauteilSymbol runs, so the refreshed page finds the new id. The component may
  // be null here and is passed on as such.
  if (component != nullptr) component->symbolId = symbol->objectId;
  if (FillBauteilSymbol) FillBauteilSymbol(component, editing.origin);
  // The drop makes no undo step, but it is a change of the edit: taken over
  // alone, it would otherwise be dropped as an unchanged edit.
  if (state.undoHistory != nullptr) state.undoHistory->SetDocumentModified(true);
}

void SheetDrop::placeSymbol(ModelPoint at) {
  EditorState& state = m_editor.model();
  Symboldefinition* symbol = m_drag.DragSymbol;
  SymbolListendefinition* placed =
      state.NewPlacedSymbol(state.project.get(), state.currentSheet, true, symbol->objectId);
  // Leaves before the change set is opened, so a failed creation starts no undo step.
  if (placed == nullptr) return;
  TUndo& undo = *state.undoHistory;
  SheetViewSurface& surface = m_editor.surface();
  UndoChangeSet changes(undo);
  placed->x = at.x;
  placed->y = at.y;
  const Bauteildefinition* component = m_drag.DragBauteil;
  // The variant is asked for only when the symbol has named pages and no component is dragged; a
  // component brings its own page. Page 0 is drawn first, so the symbol is visible at its place
  // while the picker is open.
  if (symbol->drawing && !symbol->drawing->pageNames.empty() && component == nullptr) {
    drawPreview(at, 0);
    const ViewMapping view = surface.mapping();
    const auto pixel = [&view](std::int32_t model, std::int32_t origin, std::int32_t scroll) {
      // Converts a model coordinate to a view pixel, the reverse of modelPosition. For example 200
      // at zoom 1.5 with origin 20 and scroll 50 gives 300 + 20 - 50 = 270.
      return static_cast<int>(static_cast<double>(model) * view.zoom + origin - scroll);
    };
    placed->page =
        m_host.chooseVariant(*symbol, pixel(at.x, view.originX, view.scrollX), pixel(at.y, view.originY, view.scrollY));
  }
  if (component != nullptr) {
    placed->page = component->symbolPage;
    IdListendefinition* link = AddIdListEntry(&placed->idLinks, component->objectId);
    // The last argument tells the direction: false records an added link, true a removed one, as
    // in linkComponent.
    undo.RecordLink(&placed->idLinks, link, false);
  }
  const BoundingBox box =
      SymbolExtent(symbol, 0, nullptr, 0, placed->page, surface.textMetrics(), surface.measureCanvas().font());
  placed->bounds[0] = box.x1;
  placed->bounds[1] = box.y1;
  placed->bounds[2] = box.x2;
  placed->bounds[3] = box.y2;
  TakeLabelDefaults(*placed, *symbol);
  // The box above was taken before the drag's orientation was applied. If that orientation
  // differs, it is set first and the box is then updated to match.
  if (placed->transform != m_drag.DropOrientation) {
    placed->transform = m_drag.DropOrientation;
    UpdatePlacedSymbolBox(state, surface.textMetrics(), surface.measureCanvas().font(), placed, symbol);
  }
  ShiftLabelsToPage(state, nullptr, placed, symbol, false, -1);
  undo.RecordInsertDelete(placed, false);
  state.MarkSelection(0, false, nullptr);
  state.MarkSelection(1, true, placed);
  // Splicing into an existing connection is tried first, and AutoConnect runs only when that
  // reports false, so a symbol gets one or the other. The coordinates are passed as y, then x.
  if (!InsertSymbolIntoConnections(state, nullptr, placed, nullptr, placed->y, placed->x, kSpliceSymbol)) {
    const AutoConnectSwitches switches{m_host.autoConnectButtonDown(), m_editor.editorState().KeyAHeld};
    AutoConnect(state, switches, kAutoConnectSymbol, placed, true, nullptr, false);
  }
  changes.commit();
}

// The component's link on the hovered placed symbol or terminal point, and
// on the selected ones like it when the hovered one is selected. `replace`
// (Ctrl): the first link becomes this component and the others go.
void SheetDrop::linkComponent(bool replace) {
  EditorState& state = m_editor.model();
  const ObjectId componentId = m_drag.DragBauteil->objectId;
  TUndo& undo = *state.undoHistory;
  const auto link = [&](IdListendefinition** links) {
    if (replace && *links != nullptr) {
      // The first entry is rewritten in place instead of being removed, so the list never becomes
      // empty. Links 5, 8, 9 replaced by 7 end as the single link 7, with 8 and 9 recorded as
      // removed. With an empty list, Ctrl simply adds the link.
      undo.SetIdPair(&(*links)->id, UndoNotify::None, componentId);
      while (IdListendefinition* further = (*links)->next) {
        // Unlinking moves the next entry up, which drives the loop. The removed entry is handed to
        // the undo record right after, so it must not be freed here.
        state.RemoveIdListEntry(links, further);
        undo.RecordLink(links, further, true);
      }
    } else {
      undo.RecordLink(links, AddIdListEntry(links, componentId), false);
    }
  };
  UndoChangeSet changes(undo);
  // The target is the hover that the last drag-over left behind; no new test is made here. If it
  // is neither a placed symbol nor a terminal point, nothing is linked.
  const HoverState& hover = state.hover;
  Blattdefinition* sheet = state.currentSheet;
  if (hover.kind == HoverKinds::PlacedSymbol && hover.object != nullptr) {
    auto* hovered = static_cast<SymbolListendefinition*>(hover.object);
    if (hovered->selected != 0) {
      for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        // Selected symbols of another definition are passed over: with three selected symbols of
        // one definition and one of another, hovering one of the three links just those three.
        if (placed->selected != 0 && placed->symbolId == hovered->symbolId) link(&placed->idLinks);
      }
    } else {
      link(&hovered->idLinks);
    }
  } else if (isTerminalPoint(hover)) {
    auto* hovered = static_cast<Blattobjekt*>(hover.object);
    if (hovered->selected != 0) {
      for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
        // The strip key plays the part the symbol id plays above: selected terminal points of
        // other strips get no link.
        if (object->selected != 0 && object->type == SheetObjectType::TerminalPoint &&
            object->terminal.stripKey == hovered->terminal.stripKey) {
          link(&object->idLinks);
        }
      }
    } else {
      link(&hovered->idLinks);
    }
  }
  changes.commit();
}

void SheetDrop::placeBusbarPoint() {
  EditorState& state = m_editor.model();
  Blattobjekt* point = state.NewBlattobjekt(state.currentSheet, SheetObjectType::BusbarPoint, true, m_drag.DragSchiene);
  if (point == nullptr) return;
  state.undoHistory->RecordInsertDelete(point, false);
  EditorState::SetBlattFlagBit2(state.currentInstallation, 0);
}

// The drag is over with the drop: it no longer lies over the view either.
void SheetDrop::clearDrag() {
  m_drag.DragActive = false;
  m_drag.DragSymbol = nullptr;
  m_drag.DragBauteil = nullptr;
  m_drag.DragSchiene = nullptr;
}

void SheetDrop::PaintBox1DragDrop(DragTree source, std::int32_t x, std::int32_t y, const DropKeys& keys) {
  EditorState& state = m_editor.model();
  // A drop with the right button held is given up: the preview goes and the project stays
  // unchanged.
  if (state.currentSheet == nullptr || !state.project || keys.rightButtonHeld || source == DragTree::None) {
    if (m_drag.DragPreviewShown) m_host.erasePreview();
    m_drag.DragPreviewShown = false;
    clearDrag();
    return;
  }
  const ModelPoint at = dropPoint(x, y);
  if (m_drag.DragSymbol != nullptr || m_drag.DragBauteil != nullptr) {
    // Comes before the symbol is handled, as importComponent looks at DragSymbol to decide whether
    // it must bring the component's symbol itself.
    if (m_drag.DragBauteil != nullptr) importComponent(source);
    if (m_drag.DragSymbol != nullptr) {
      // While a component is edited, the dropped symbol becomes that component's symbol. It is
      // used as resolved, without takeSymbolIntoProject and without the date question.
      if (state.currentSheet->kind == SheetKind::ComponentEditing) {
        setEditedComponentSymbol();
      } else {
        // A project component may name a symbol only the library has (its
        // edit chose one): that one comes in as well, or the placed symbol
        // would name a definition the project file lacks.
        if (isLibraryTree(source) || findById(state.project->symbols, m_drag.DragSymbol->objectId) == nullptr) {
          // Swaps DragSymbol for the project's record, so it has to run before placeSymbol reads
          // the id, the drawing and the pages.
          takeSymbolIntoProject();
        }
        placeSymbol(at);
      }
    }
  }
  // A component dropped on free sheet had a DragSymbol, and placeSymbol has already linked it to
  // the new symbol. Just the case without a symbol is left for linking.
  if (m_drag.DragBauteil != nullptr && m_drag.DragSymbol == nullptr) {
    linkComponent(keys.ctrl);
  } else if (m_drag.DragSchiene != nullptr) {
    placeBusbarPoint();
  }
  // The preview lies over the sheet view: it goes before the sheet is shown anew.
  m_host.erasePreview();
  m_drag.DragPreviewShown = false;
  m_editor.surface().repaint();
  // Comes last because the steps above read these pointers. Dropping them here keeps no reference
  // to records that may be deleted later.
  clearDrag();
}

// --- tree selection ---

void SheetDrop::PListeSelect(DragTree tree, TreeElement* node, bool loadEntry) {
  // Stands before the early return, so selecting a project entry or right-clicking also resets the
  // rotation.
  m_drag.DropOrientation = 0;
  if (node == nullptr || node->data == nullptr || !loadEntry) return;
  if (tree == DragTree::BListe) {
    Symboldefinition* symbol = librarySymbol(node->id);
    // An entry with a drawing is not loaded again. One that was marked without being selected is
    // caught later by resolve, when the drag enters the sheet.
    if (symbol != nullptr && !symbol->drawing) m_host.loadLibrarySymbol(symbol);
  } else if (tree == DragTree::TeilListe) {
    Bauteildefinition* component = libraryComponent(node->id);
    if (component != nullptr) {
      LoadLibraryComponentOnce(*component,
                               [this](Bauteildefinition* entry) { return m_host.loadLibraryComponent(entry); });
    }
  }
}

}  // namespace kd
