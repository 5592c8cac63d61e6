/*
 * Moves the editor from one sheet tab to another and creates new sheets. SelectSheetTab first
 * writes scroll, zoom, page and strip key into the record of the view still shown, then selects
 * the tab and calls TabChange, which drops stale sheet selections and has showSheet load the new
 * record into the editor state. That order matters, because the saving reads live values that
 * showSheet overwrites. Tree double clicks and newly created sheets take the same route.
 */
#include "mainwindow/commands/sheet_tab_commands.h"

#include <string>

#include "lists/list_generator.h"
#include "model/record_factories.h"
#include "model/sheet_paper.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// showSheet wants ToolButton33 enabled only while this is false. List nodes without an element are
// skipped.
bool holdsReferencePoint(const Blattdefinition& sheet) {
  for (const GraphListNode* node = sheet.graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr && node->element->kind == ElementKind::Referenz) return true;
  }
  return false;
}

// The entries a list sheet of that kind must hold: the installation's
// sheets for an index, its cross-reference rows for a cross-reference list.
int listEntries(EditorState& state, Anlagendefinition& installation, std::uint8_t kind) {
  if (kind == SheetKind::Inhaltsverzeichnis) return installation.sheetCount;
  const ListenDaten* list = BuildList(state, state.project.get(), &installation, 2, 0, 0);
  // A list that could not be built counts as having no rows.
  return list != nullptr ? list->rowCount : 0;
}

// `needed` includes the sheet already made, so the text names one less: 2 gives "1 Blatt", 4 gives
// "3 Blätter". The caller asks only above 1.
std::string neededSheetsQuestion(std::uint8_t kind, int needed) {
  std::string text = kind == SheetKind::Inhaltsverzeichnis ? "Zum anlegen eines vollständigen Inhaltsverzeichnisses"
                                                           : "Zum Anzeigen einer kompletten Querverweisliste";
  text += needed == 2 ? " ist noch 1 Blatt" : " sind noch " + std::to_string(needed - 1) + " Blätter";
  return text + " nötig.\nSollen alle nötigen Blätter erzeugt werden?";
}

// `SelectionKind` values that name an object on a sheet: a placed symbol,
// a connection, a sheet object, a text label, a graphic element, the resize
// frame. (Tree selections name catalogue records and stay.)
bool isSheetSelection(std::uint8_t kind) {
  return kind == 1 || kind == 2 || (kind >= 4 && kind <= 6) || kind == 23;
}

}  // namespace

SheetTabCommands::SheetTabCommands(EditorState& state, SheetView& view) : m_state(state), m_view(view) {}

std::vector<std::string_view> SheetTabCommands::commandNames() const {
  return {"ToolButton4Click",      "NeueAnlage1Click", "Blattschlieen1Click",
          "Blattschliessen1Click", "PListeDoppel",     "Blatteinfgen1Click"};
}

// The handlers hold `this` or a reference to the editor state, so they must not run once either is
// gone.
void SheetTabCommands::bindCommands(CommandBindings& bindings) {
  EditorState& state = m_state;
  bindings.bind("ToolButton4Click", [&state](const CommandSender&) { state.ToolButton4Click(); });
  bindings.bind("NeueAnlage1Click", [&state](const CommandSender&) { state.NeueAnlage1Click(); });
  // The tab menu's three closing items share one handler; the command says which.
  bindings.bind("Blattschlieen1Click", [&state](const CommandSender& sender) {
    using Scope = EditorState::SheetCloseScope;
    if (sender.command == cmd::kCloseAllSheets) {
      state.Blattschlieen1Click(Scope::All);
    } else if (sender.command == cmd::kCloseInstallationSheets) {
      state.Blattschlieen1Click(Scope::Installation);
    } else {
      state.Blattschlieen1Click(Scope::Selected);
    }
  });
  // The tree menu's two closing items share one handler; the command says which.
  bindings.bind("Blattschliessen1Click", [&state](const CommandSender& sender) {
    state.Blattschliessen1Click(sender.command != cmd::kCloseMarkedSheet);
  });
  bindings.bind("PListeDoppel", [this](const CommandSender& sender) {
    // A sender without a tree stands for the project tree. The detail is cast unchecked, so it
    // must be a TreeElement or null.
    PListeDoppel(sender.tree != nullptr ? sender.tree : m_state.PListe, static_cast<TreeElement*>(sender.detail));
  });
  // `dialogs` is read when the command runs or its availability is asked, so it may be set after
  // binding.
  bindings.bind(
      "Blatteinfgen1Click",
      [this](const CommandSender&) {
        if (dialogs != nullptr) Blatteinfgen1Click(*dialogs);
      },
      [this] { return dialogs != nullptr && dialogs->hasFrame(kFrameBlatt); });
}

// Expects the view state of the tab left to be stored already, since showSheet replaces zoom and
// scroll. Whichever branch is taken, the selection bounds and the repaint come last, when the
// state describes the new tab.
void SheetTabCommands::TabChange() {
  EditorState& state = m_state;
  SheetTabs* tabs = state.Tab;
  // What was hovered or pressed on the sheet left is no object of the sheet
  // shown next: a click without a move, or a command on the selection
  // object, must not reach it.
  state.hover.kind = 0;
  state.hover.object = nullptr;
  state.hover.part = ObjectPart{};
  if (isSheetSelection(state.selection.kind)) {
    state.selection.kind = 0;
    state.selection.object = nullptr;
    state.selection.part = ObjectPart{};
  }
  if (tabs == nullptr || tabs->TabCount() == 0 || tabs->SelectedTab() < 0) {
    // No tab left: the window's own element buffer, and the layout follows
    // the missing sheet; no sheet's history answers undo and redo.
    if (editingTabs.showDrawing) editingTabs.showDrawing();
    if (state.undoHistory != nullptr) state.undoHistory->SelectNoHistory();
    m_view.FormResize();
  } else if (Ansichtsdefinition* view = tabs->TabView(tabs->SelectedTab())) {
    state.NoteShownView(view);
    showSheet(*view);
  } else {
    // A tab without a view record has no sheet, so installation, sheet and history are cleared
    // together and undo cannot act on the sheet left.
    state.NoteShownView(nullptr);
    state.currentInstallation = nullptr;
    state.currentSheet = nullptr;
    state.RecountSelection(nullptr);
    if (state.undoHistory != nullptr) state.undoHistory->SelectNoHistory();
  }
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  m_view.repaintSheet();
}

// Works from the outside in: element buffer, installation, sheet, zoom and scroll, drawing area,
// history. A view without an installation ends after the sheet is cleared, one without a sheet
// after the zoom is set.
void SheetTabCommands::showSheet(Ansichtsdefinition& view) {
  EditorState& state = m_state;
  // Changes on a library definition's editing sheet do not make the
  // project need saving.
  bool notCounted = false;
  if (view.editing != nullptr) {
    notCounted = view.editing->origin == 2;
    if (editingTabs.show) editingTabs.show(view);
  } else if (editingTabs.showDrawing) {
    editingTabs.showDrawing();
  }

  // Must be compared before currentInstallation is overwritten below. The strip list is refilled
  // only for a different installation, with the strip key that SelectSheetTab stored there.
  if (view.installation != state.currentInstallation) {
    state.FillKlemmliste(view.installation, view.installation != nullptr ? view.installation->lastTerminalStripKey : 0);
  }
  state.currentInstallation = view.installation;
  state.RecountSelection(nullptr);
  if (state.currentInstallation == nullptr) {
    state.currentSheet = nullptr;
    return;
  }
  state.currentSheet = view.sheet;
  state.fitZoom = view.fitZoom;
  // The scroll position first: a fit zoom that changed while another tab
  // was current rescales it together with the zoom.
  m_view.setViewScroll(view.scrollX, view.scrollY);
  // The returned zoom may differ from the stored one, so it, not view.zoom, is passed on.
  const float zoom = m_view.SetEditMode(false, view.zoom);
  m_view.SetZoomAndScroll(0, 0, zoom, false);
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return;

  // DrawingAreaOf takes both by reference, so it has to stay below the two early returns.
  const DrawingArea area = DrawingAreaOf(*state.currentInstallation, *sheet);
  state.PathOriginX = area.pathOriginX;
  state.PathOriginY = area.pathOriginY;

  if (sheet->graphics == nullptr) {
    // A sheet is expected to hold at least one graphics node. An empty list is reported and leaves
    // no drawing node, but the switch still runs to its end.
    state.drawing.node = nullptr;
    currentUiServices().messageBox("Fehler in der Speicherverwaltung des Blattes", "Achtung", MB_OK | MB_ICONWARNING);
  } else {
    // Walks to the tail, so the drawing node is the last one in the sheet's list.
    GraphListNode* last = sheet->graphics;
    while (last->next != nullptr) last = last->next;
    state.drawing.node = last;
  }

  // The count with nullptr above serves the early returns; here the sheet is known.
  state.RecountSelection(sheet);
  m_view.setItemWanted("ToolButton33", !holdsReferencePoint(*sheet));

  state.DrawingLeft = area.drawingLeft;
  state.DrawingRight = area.drawingRight;
  m_view.setScrollReady(true);
  if (state.undoHistory != nullptr) state.undoHistory->SelectHistory(sheet, notCounted);
}

void SheetTabCommands::SelectSheetTab(int index) {
  EditorState& state = m_state;
  // The record of the tab shown: the tab bar may already have moved its
  // selection when it reports a change.
  if (Ansichtsdefinition* view = state.shownView) {
    m_view.leavingSheet();
    view->scrollX = m_view.viewScrollX();
    view->scrollY = m_view.viewScrollY();
    view->zoom = m_view.viewZoom();
    view->fitZoom = state.fitZoom;
    // currentInstallation still belongs to the tab left, as TabChange has not run yet. Read after
    // the switch, the strip key would land on the wrong installation.
    if (state.currentInstallation != nullptr && state.Klemmliste != nullptr) {
      state.currentInstallation->lastTerminalStripKey = static_cast<std::int32_t>(state.Klemmliste->GetIndexZeiger());
    }
    const int page = m_view.shownSymbolPage();
    // A hidden page bar reports -1, and the record then keeps its earlier page.
    if (page >= 0) view->page = page;
    if (view->editing != nullptr && editingTabs.store) editingTabs.store(*view);
  }
  if (index < 0 || state.Tab == nullptr) return;
  state.Tab->SelectTab(index);
  TabChange();
}

// Sheet nodes open or select a tab; other nodes, and the sheet already shown, fall through to the
// properties command.
void SheetTabCommands::PListeDoppel(TreeControl* tree, TreeElement* node) {
  EditorState& state = m_state;
  // A sheet node is recognised by its parent, the Blaetter branch: the parent's ID names the
  // installation, the node's own ID the sheet.
  if (tree != nullptr && tree == state.PListe && node != nullptr && node->parent != nullptr &&
      node->parent->data == branchData(ProjectBranch::Blaetter)) {
    Anlagendefinition* installation = EditorState::FindAnlageById(state.project.get(), node->parent->id);
    Blattdefinition* sheet = EditorState::FindBlattById(installation, node->id);
    if (installation == nullptr || sheet == nullptr) return;
    if (sheet != state.currentSheet) {
      int tab = state.FindBlattTab(sheet->objectId, installation->objectId);
      // A negative index means no tab shows this sheet yet, so one is added first.
      if (tab < 0) tab = state.AddBlattToAnlage(installation, sheet);
      if (tab >= 0) SelectSheetTab(tab);
      return;
    }
  }
  if (treeProperties) treeProperties(tree);
}

// Prepares the frame, then shows the dialog until a free number is confirmed or the user cancels.
// In the loop, `continue` reopens it with the entries as typed, and the `break` at the end leaves
// after one creation attempt.
void SheetTabCommands::Blatteinfgen1Click(ObjectDialogPort& port) {
  EditorState& state = m_state;
  ObjectDialog* dialog = port.globalDialog();
  ObjectDialogFrame* frame = dialog != nullptr ? dialog->frame(kFrameBlatt) : nullptr;
  if (frame == nullptr) return;
  ChoiceList* installations = frame->choice("Blatt_Anlage");
  ChoiceList* kinds = frame->choice("Blatt_Art");
  ChoiceList* format = frame->choice("Blatt_Format");
  ChoiceList* extra = frame->choice("Blatt_Zusatz");
  EditorState::FillAnlageAuswahl(installations, state.project != nullptr ? state.project->installations : nullptr,
                                 false, state.currentInstallation);
  // An edited sheet's fill left installation and kind fixed; a new sheet chooses both.
  frame->setControlEnabled("Blatt_Anlage", true);
  frame->setControlEnabled("Blatt_Art", true);
  if (kinds != nullptr) kinds->SetIndex(SheetKind::Schaltplan);
  frame->setText("Blatt_Strom", "-1");
  if (format != nullptr) format->SetIndex(1);  // "Querformat"
  frame->setText("Blatt_Name", "");
  frame->setText("Blatt_Nummer", "");
  frame->setText("Subindex", "");
  frame->setChecked("Blatt_Auto", false);
  frame->setVisible(true);
  frame->setTag(2);
  // Leaves before the undo group is opened and hides the frame made visible above.
  if (installations == nullptr || installations->GetCount() == 0) {
    currentUiServices().messageBox(
        "Es ist keine Anlage für ein neues Blatt vorhanden!\nFügen Sie zuerst eine Anlage hinzu!", "Achtung",
        MB_OK | MB_ICONWARNING);
    frame->setVisible(false);
    return;
  }
  UndoChangeSet changes(state.undoHistory.get());
  dialog->place(DialogPlacement::MainWindowCentre);

  while (dialog->showModal() == kDialogOk) {
    auto* installation = reinterpret_cast<Anlagendefinition*>(installations->GetIndexZeiger());
    const int kindIndex = kinds != nullptr ? kinds->GetIndex() : -1;
    // An index outside Deckblatt to Artikelliste, including -1 for no choice, becomes Schaltplan,
    // so the cast to a byte only sees valid kinds.
    const std::uint8_t kind = (kindIndex >= SheetKind::Deckblatt && kindIndex <= SheetKind::Artikelliste)
                                  ? static_cast<std::uint8_t>(kindIndex)
                                  : std::uint8_t{SheetKind::Schaltplan};
    // Number and subindex form one value: 12 and 3 give 12 * 256 + 3 = 3075. The duplicate check
    // compares this value, so 12 with subindex 4 (3076) is a different sheet.
    const std::uint32_t number = static_cast<std::uint32_t>(ParseInteger(frame->text("Blatt_Nummer").c_str())) * 256u +
                                 static_cast<std::uint32_t>(ParseInteger(frame->text("Subindex").c_str()));
    // Without a chosen installation the dialog opens again, with no message.
    if (installation == nullptr) continue;
    bool taken = false;
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      taken = taken || sheet->number == number;
    }
    if (taken) {
      currentUiServices().messageBox(kind == SheetKind::Deckblatt
                                         ? "Es ist schon ein Deckblatt für diese Anlage vorhanden!"
                                         : "Ein Blatt mit dieser Blattnummer ist bei dieser Anlage schon vorhanden!",
                                     "Achtung", MB_OK | MB_ICONWARNING);
      continue;
    }

    // Shared by the first sheet and the further ones, which differ only in their number.
    EditorState::NewSheetFields fields;
    fields.kind = kind;
    fields.portrait = format != nullptr && format->GetIndex() == 0;  // "Hochformat"
    fields.autoContinue = frame->checked("Blatt_Auto");
    fields.currentPaths = ParseInteger(frame->text("Blatt_Strom").c_str());
    fields.name = frame->text("Blatt_Name");
    fields.place = frame->text("Blatt_Ort");
    // The meaning of the extra list depends on the kind: a strip key for Klemmenplan, the plain
    // index for Deckblatt, a table count for Querverweise, where index 0 means one table. Other
    // kinds leave kindOption at its default.
    const int extraIndex = extra != nullptr ? extra->GetIndex() : 0;
    if (kind == SheetKind::Klemmenplan) {
      // Key a: the chosen terminal strip's key; key b 0.
      fields.kindOption = static_cast<std::uint32_t>(extra != nullptr ? extra->GetIndexZeiger() : 0);
    } else if (kind == SheetKind::Deckblatt) {
      fields.kindOption = static_cast<std::uint8_t>(extraIndex);
    } else if (kind == SheetKind::Querverweise) {
      fields.kindOption = static_cast<std::uint8_t>(extraIndex + 1);  // the number of tables
    }
    // Selecting through SelectSheetTab stores the view state of the tab shown before, also when
    // that is the sheet added a moment ago. After several additions the last one with a tab is
    // current.
    auto addSheet = [&](std::uint32_t sheetNumber) {
      int tab = -1;
      Blattdefinition* sheet = state.AddNumberedSheet(installation, fields, sheetNumber, &tab);
      if (sheet != nullptr && tab >= 0) SelectSheetTab(tab);
      return sheet;
    };
    Blattdefinition* first = addSheet(number);
    // Asked only after creation, because ListSheetsNeeded works from the first sheet itself.
    if (first != nullptr && (kind == SheetKind::Inhaltsverzeichnis || kind == SheetKind::Querverweise)) {
      const int needed =
          ListSheetsNeeded(state.project.get(), *installation, *first, listEntries(state, *installation, kind));
      if (needed > 1 && currentUiServices().messageBox(neededSheetsQuestion(kind, needed), "Frage",
                                                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Starts at 1 because the first sheet exists. From number 3, subindex 0 (768), three
        // needed sheets add 769 and 770, subindices 1 and 2. The first failure ends the loop and
        // keeps the sheets already made.
        for (int further = 1; further < needed; ++further) {
          if (addSheet(number + static_cast<std::uint32_t>(further)) == nullptr) break;
        }
      }
    }
    break;
  }
  // Also reached after cancelling, when the group holds no new sheet.
  changes.commit();
  frame->setVisible(false);
}

}  // namespace kd
