// Copy, cut and paste of sheet objects through the program's private
// clipboard block (model/clipboard_block.h) and the window's clipboard port.
// The copy collects the selection with the definitions, components and
// busbars it needs; the paste takes a block apart onto the current sheet in
// one undo group, adding what the project lacks, and gives the pasted
// objects new IDs. The block comes from outside: its reader is bounded, and
// a fault shows the paste error once everything before it was pasted.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/connection_maintenance.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/clipboard_block.h"
#include "model/definition_import.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/clipboard_port.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

inline constexpr const char* kCopyErrorText =
    "Programmfehler beim \xC3\xBC"
    "bertragen der Daten in die Zwischenablage!Bitte das Programm neu Startten!";
inline constexpr const char* kPasteErrorText =
    "Beim Einf\xC3\xBCgen der Daten ist ein Fehler aufgetreten!\n(Datenformat der Zwischenablage oder Speicherfehler)";

template <class Record>
bool contains(const std::vector<const Record*>& records, const Record* record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

// Adds the project's components named by an ID list, each once.
void collectComponents(const EditorState& state, const IdListendefinition* links, ClipboardSelection& selection) {
  for (; links != nullptr; links = links->next) {
    const Bauteildefinition* component = state.FindBauteil(nullptr, -1, links->id);
    if (component != nullptr && !contains(selection.components, component)) selection.components.push_back(component);
  }
}

// Whether an end of a connection lies on a selected placed symbol (a pin)
// or a selected busbar point, terminal point or cross-reference marker.
bool endOnSelection(std::uint8_t kind, ObjectId target, const ClipboardSelection& selection) {
  if (kind == EndKind::Pin) {
    return std::any_of(selection.placedSymbols.begin(), selection.placedSymbols.end(),
                       [target](const SymbolListendefinition* placed) { return placed->objectId == target; });
  }
  if (kind == EndKind::BusbarPoint || kind == EndKind::TerminalPoint || kind == EndKind::CrossReference) {
    return std::any_of(selection.sheetObjects.begin(), selection.sheetObjects.end(),
                       [target](const Blattobjekt* object) { return object->objectId == target; });
  }
  return false;
}

ClipboardSelection collectSelection(const EditorState& state, const Blattdefinition& sheet) {
  ClipboardSelection selection;
  for (const SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->selected == 0) continue;
    selection.placedSymbols.push_back(placed);
    const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed->symbolId);
    if (definition != nullptr && !contains(selection.symbols, definition)) selection.symbols.push_back(definition);
    collectComponents(state, placed->idLinks, selection);
  }
  for (const GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->selected != 0 && node->element != nullptr) selection.graphics.push_back(node->element.get());
  }
  for (const Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) {
    if (object->selected == 0) continue;
    selection.sheetObjects.push_back(object);
    if (object->type == SheetObjectType::BusbarPoint) {
      const Schienendefinition* busbar = EditorState::FindSchiene(state.currentInstallation, object->busbar.busbarId);
      if (busbar != nullptr && !contains(selection.busbars, busbar)) selection.busbars.push_back(busbar);
    } else if (object->type == SheetObjectType::TerminalPoint) {
      collectComponents(state, object->idLinks, selection);
    }
  }
  // A connection goes along when it is selected itself and one of its ends
  // lies on a copied object: a selected connection between two objects
  // left behind has nothing to join on the other side.
  for (const Verbindungsdefinition* connection = sheet.connections; connection != nullptr;
       connection = connection->next) {
    if (connection->selected == 0) continue;
    if (endOnSelection(connection->end1Kind, connection->end1Target, selection) ||
        endOnSelection(connection->end2Kind, connection->end2Target, selection)) {
      selection.connections.push_back(connection);
    }
  }
  return selection;
}

template <std::size_t Size>
bool sameFixedText(const char (&a)[Size], const char (&b)[Size]) {
  return fixedText(a) == fixedText(b);
}

// What a paste builds up: the records pasted so far and the busbars mapped
// onto a busbar of the same name.
struct PasteRun {
  PasteRun(EditorState& editor, Blattdefinition& target) : state(editor), sheet(target) {}

  EditorState& state;
  Blattdefinition& sheet;
  std::vector<std::pair<ObjectId, ObjectId>> busbarMap;
  std::vector<SymbolListendefinition*> placedSymbols;
  std::vector<Verbindungsdefinition*> connections;
  std::vector<Blattobjekt*> sheetObjects;
  int graphics = 0;
  bool error = false;

  bool anything() const {
    return graphics > 0 || !placedSymbols.empty() || !connections.empty() || !sheetObjects.empty();
  }
};

TreeElement* lastTreeNode(const EditorState& state) {
  return state.PListe != nullptr ? state.PListe->GetLastInsert() : nullptr;
}

// The factories made the tree node before the record had its ID: the node a
// factory just added (none when the tree does not show the branch) gets it.
void giveNewTreeNodeId(EditorState& state, const TreeElement* before, ObjectId id) {
  TreeElement* node = lastTreeNode(state);
  if (node != nullptr && node != before) state.PListe->SetDatenID(node, id);
}

void pasteSymbols(PasteRun& run, ClipboardContent& content) {
  EditorState& state = run.state;
  Projektdefinition* project = state.project.get();
  for (std::unique_ptr<Symboldefinition>& record : content.symbols) {
    // Definitions already in the project win; none are made on editing sheets.
    if (project == nullptr || run.sheet.kind >= SheetKind::SymbolEditing) continue;
    if (state.FindSymbol(nullptr, -1, record->objectId) != nullptr) continue;
    const auto groupKey = static_cast<std::uint64_t>(record->libraryGroupId);
    const TreeElement* before = lastTreeNode(state);
    Symboldefinition* symbol =
        state.NewSymbol(&project->symbols, record->name, false, static_cast<std::int32_t>(lowHalf(groupKey)),
                        static_cast<std::int32_t>(highHalf(groupKey)), std::move(record->drawing));
    if (symbol == nullptr) {
      run.error = true;
      continue;
    }
    static_cast<SymboldefinitionStored&>(*symbol) = *record;
    symbol->favourite = record->favourite;
    giveNewTreeNodeId(state, before, symbol->objectId);
  }
}

void pasteComponents(PasteRun& run, const ClipboardContent& content) {
  EditorState& state = run.state;
  Projektdefinition* project = state.project.get();
  if (project == nullptr) return;
  for (const std::unique_ptr<Bauteildefinition>& record : content.components) {
    if (state.FindBauteil(nullptr, -1, record->objectId) != nullptr) continue;
    Bauteildefinition* component = ImportComponentDefinition(&project->components, record.get(), true);
    TreeElement* branch = state.rootBranch(ProjectBranch::Bauteile);
    if (component != nullptr && branch != nullptr) {
      state.PListe->Add(branch, component->name, nullptr, component->objectId, false);
    }
  }
}

void pasteBusbars(PasteRun& run, ClipboardContent& content) {
  EditorState& state = run.state;
  Anlagendefinition* installation = state.currentInstallation;
  if (installation == nullptr) return;
  for (std::unique_ptr<Schienendefinition>& record : content.busbars) {
    if (EditorState::FindSchiene(installation, record->objectId) != nullptr) continue;
    const Schienendefinition* namesake = installation->busbars;
    while (namesake != nullptr && !sameFixedText(namesake->name, record->name)) namesake = namesake->next;
    if (namesake != nullptr) {
      run.busbarMap.emplace_back(record->objectId, namesake->objectId);
      continue;
    }
    const TreeElement* before = lastTreeNode(state);
    Schienendefinition* busbar = state.NewSchiene(installation, record->name, false);
    if (busbar == nullptr) {
      run.error = true;
      continue;
    }
    static_cast<SchienendefinitionStored&>(*busbar) = *record;
    busbar->abbreviation = std::move(record->abbreviation);
    giveNewTreeNodeId(state, before, busbar->objectId);
  }
}

void pastePlacedSymbols(PasteRun& run, ClipboardContent& content) {
  EditorState& state = run.state;
  for (std::unique_ptr<SymbolListendefinition>& record : content.placedSymbols) {
    // A definition ID that is never 0, so that the factory makes no definition.
    const ObjectId definitionId = record->symbolId != 0 ? record->symbolId : std::numeric_limits<ObjectId>::max();
    SymbolListendefinition* placed = state.NewPlacedSymbol(state.project.get(), &run.sheet, false, definitionId);
    if (placed == nullptr) {
      run.error = true;
      return;
    }
    static_cast<SymbolListendefinitionStored&>(*placed) = *record;
    placed->title = std::move(record->title);
    placed->value = std::move(record->value);
    placed->altTexts = std::exchange(record->altTexts, nullptr);
    placed->parameterValues = std::exchange(record->parameterValues, nullptr);
    placed->idLinks = std::exchange(record->idLinks, nullptr);
    placed->function = std::move(record->function);
    placed->owner.reset();
    placed->selected = 1;
    run.placedSymbols.push_back(placed);
  }
}

// Whether a graphic element of that kind may go onto a sheet of that kind:
// free shapes and texts anywhere, pins, reference points and label
// positions only into a symbol drawing, text boxes, pictures and tables only
// onto drawing sheets.
bool takesElement(std::uint8_t sheetKind, std::uint8_t elementKind) {
  if (elementKind < ElementKind::Kontakt || elementKind == ElementKind::Gruppenauswahl) return true;
  if (elementKind <= ElementKind::Wertposition) return sheetKind == SheetKind::SymbolEditing;
  if (elementKind <= ElementKind::Tabelle) return sheetKind < SheetKind::SymbolEditing;
  return false;
}

void pasteGraphics(PasteRun& run, ClipboardContent& content, std::int16_t page, bool contactNumbers) {
  EditorState& state = run.state;
  DrawingState& drawing = state.drawing;
  TUndo& undo = *state.undoHistory;
  for (std::unique_ptr<GraphElement>& element : content.graphics) {
    if (!takesElement(run.sheet.kind, element->kind)) continue;
    GraphListNode* node = drawing.node;
    if (node == nullptr || node->element != nullptr) return;
    element->page = page;
    if (element->kind == ElementKind::Text && element->ownText != nullptr && element->ownText[0] != '\0') {
      element->text.textNumber = drawing.textCounter++;
    }
    if (element->kind == ElementKind::Kontakt && contactNumbers) element->contact.pinNumber = ++drawing.pinCounter;
    FillEmptyNode(drawing.node, std::move(element));
    node->selected = 1;
    undo.RecordInsertDelete(node, false);
    ++run.graphics;
  }
}

void pasteConnections(PasteRun& run, ClipboardContent& content) {
  EditorState& state = run.state;
  for (std::unique_ptr<Verbindungsdefinition>& record : content.connections) {
    Verbindungsdefinition* connection = state.NewVerbindung(&run.sheet.connections, false, nullptr);
    if (connection == nullptr) {
      run.error = true;
      return;
    }
    static_cast<VerbindungsdefinitionStored&>(*connection) = *record;
    connection->routePoints = std::exchange(record->routePoints, nullptr);
    connection->label = std::move(record->label);
    connection->selected = 1;
    // Automatic routes are routed again; hand routes keep their points.
    if (connection->routeState == RouteState::RoutedAutomatically) connection->routeState = RouteState::RouteAnew;
    if (connection->routeState == RouteState::RoutedByHand) connection->routeState = RouteState::HandRouteMoved;
    run.connections.push_back(connection);
    state.respreadRequested = true;
  }
}

void pasteSheetObjects(PasteRun& run, ClipboardContent& content) {
  EditorState& state = run.state;
  for (std::unique_ptr<Blattobjekt>& record : content.sheetObjects) {
    Blattobjekt* object = state.NewBlattobjekt(&run.sheet, record->type, false, nullptr);
    if (object == nullptr) {
      run.error = true;
      return;
    }
    static_cast<BlattobjektStored&>(*object) = *record;
    object->label = std::move(record->label);
    object->selected = 1;
    switch (object->type) {
      case SheetObjectType::BusbarPoint: {
        // The continuation references belong to the sheets it came from.
        object->busbar.previousSheetNumber = -1;
        object->busbar.nextSheetNumber = -1;
        object->busbar.previousPath = -1;
        object->busbar.nextPath = -1;
        for (const auto& [from, to] : run.busbarMap) {
          if (object->busbar.busbarId == from) object->busbar.busbarId = to;
        }
        break;
      }
      case SheetObjectType::ContactMirror:
        // It shows no device here until one is chosen.
        object->mirror.symbolId = 0;
        object->mirror.rowsSlot = 0;
        break;
      case SheetObjectType::TerminalPoint:
        object->function = std::move(record->function);
        object->idLinks = std::exchange(record->idLinks, nullptr);
        break;
      default:
        break;
    }
    run.sheetObjects.push_back(object);
  }
}

}  // namespace

void SheetEditor::KopierenExecute() {
  EditorState& state = m_state;
  const Blattdefinition* sheet = state.currentSheet;
  ClipboardPort* clipboard = m_services.clipboard;
  if (sheet == nullptr || clipboard == nullptr) return;
  const ClipboardSelection selection = collectSelection(state, *sheet);
  // Connections alone are never copied: they need their ends.
  if (selection.placedSymbols.empty() && selection.graphics.empty() && selection.sheetObjects.empty()) return;
  const std::size_t size = ClipboardBlockSize(selection);
  const std::vector<std::uint8_t> block =
      m_services.writeClipboardBlock ? m_services.writeClipboardBlock(selection) : WriteClipboardBlock(selection);
  if (block.size() != size) {
    // A writer that disagrees with its own size is a fault of the program:
    // such a block never reaches the clipboard.
    currentUiServices().messageBox(kCopyErrorText, "Achtung", MB_OK);
    return;
  }
  if (!clipboard->writeBlock(block)) return;
  if (state.window != nullptr) state.window->SetCommandEnabled(EditorCommand::Paste, true);
}

void SheetEditor::CutExecute() {
  // A wire begun by the click that selected what is cut ends first, as Esc
  // ends it: the deletion does nothing while a wire is drawn, and the cut
  // would only copy.
  if (m_s.ConnectState == 10 || m_s.Dragging) cancelTool();
  KopierenExecute();
  // DeleteExecute disables cut, copy, delete, group and ungroup.
  DeleteExecute();
}

void SheetEditor::PasteExecute() {
  EditorState& state = m_state;
  Blattdefinition* sheet = state.currentSheet;
  ClipboardPort* clipboard = m_services.clipboard;
  TUndo* undo = state.undoHistory.get();
  if (sheet == nullptr || clipboard == nullptr || undo == nullptr) return;
  const std::optional<std::vector<std::uint8_t>> block = clipboard->readBlock();
  if (!block) return;
  // A drag, or a wire begun by the click that selected what was copied, ends
  // first, as Esc ends it: the wire's draft is no part of the sheet the
  // paste adds to, and its next click would go on from a selection the
  // paste replaced.
  if (m_s.Dragging || m_s.ConnectState == 10) cancelTool();
  ClipboardContent content = ReadClipboardBlock(*block);

  PasteRun run(state, *sheet);
  run.error = content.error;
  const bool symbolSheet = sheet->kind == SheetKind::SymbolEditing;
  const bool drawingSheet = sheet->kind < SheetKind::SymbolEditing;
  // Pasted pins are numbered on in the drawing the tab edits.
  const bool contactNumbers = state.shownView != nullptr && state.shownView->editing != nullptr;
  UndoChangeSet changes(undo);
  pasteSymbols(run, content);
  pasteComponents(run, content);
  pasteBusbars(run, content);
  state.MarkSelection(0, false, nullptr);
  if (drawingSheet) pastePlacedSymbols(run, content);
  pasteGraphics(run, content, static_cast<std::int16_t>(symbolSheet ? m_surface.symbolPage() : 0), contactNumbers);
  if (drawingSheet) {
    pasteConnections(run, content);
    pasteSheetObjects(run, content);
  }
  if (run.anything()) RenewPastedIds(state, run.placedSymbols, run.connections, run.sheetObjects);
  changes.commit();

  state.RecountSelection(sheet);
  if (state.window != nullptr) {
    state.window->SetCommandEnabled(EditorCommand::Group, state.selection.graphics > 1);
    state.window->SetCommandEnabled(EditorCommand::UnGroup, false);
  }
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  m_surface.repaint();
  // The copies lie over their originals under the resting mouse: a press
  // there without a move takes the copy, not the original hovered before.
  retakeHover();
  if (run.error) currentUiServices().messageBox(kPasteErrorText, "Fehler!", MB_OK | MB_ICONWARNING);
}

void SheetEditor::ApplicationActivate() {
  const bool offered = m_services.clipboard != nullptr && m_services.clipboard->offersBlock();
  if (m_state.window != nullptr) m_state.window->SetCommandEnabled(EditorCommand::Paste, offered);
}

}  // namespace kd
