// The object commands of the main window (see object_commands.h).
#include "mainwindow/commands/object_commands.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "model/jpeg_picture.h"
#include "model/text_field.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/jpeg_codec.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Goes through the unsigned 32-bit type so that a negative key is not sign-extended: -1 becomes
// 4294967295, not the highest 64-bit value.
std::uint64_t keyId(std::int32_t key) {
  return static_cast<std::uint32_t>(key);
}

std::string decimalText(int number) {
  return std::to_string(number);
}

// The entry of a pen list (the four built-in pens, then the project's) that
// shows the pen with this key.
int penListIndex(const Projektdefinition* project, std::int32_t key) {
  // Keys below `kFirstPenKey` are their own list positions.
  if (key >= 0 && key < kFirstPenKey) return key;
  const int position = project != nullptr ? EditorState::StiftIndex(project->pens, key) : 0;
  // StiftIndex counts from 1, so the project's first pen lands on entry `kFirstPenKey`, right
  // behind the built-in ones. A key that no pen carries falls back to entry 0.
  return position > 0 ? kFirstPenKey - 1 + position : 0;
}

// The value stored with the chosen entry, such as a pen or potential key. A control the frame
// lacks counts as 0.
std::int32_t choiceData(ObjectDialogFrame& frame, std::string_view control) {
  ChoiceList* list = frame.choice(control);
  return list != nullptr ? static_cast<std::int32_t>(list->GetIndexZeiger()) : 0;
}

// The position of the chosen entry, for fields that store the position itself, such as the pen
// style and the core marking.
int choiceIndex(ObjectDialogFrame& frame, std::string_view control) {
  ChoiceList* list = frame.choice(control);
  return list != nullptr ? list->GetIndex() : 0;
}

void setChoiceIndex(ObjectDialogFrame& frame, std::string_view control, int index) {
  if (ChoiceList* list = frame.choice(control)) list->SetIndex(index);
}

// The record of a list with that ID; null when none (never another list's).
template <class Record>
Record* findById(Record* head, ObjectId id) {
  for (Record* record = head; record != nullptr; record = record->next) {
    if (record->objectId == id) return record;
  }
  return nullptr;
}

}  // namespace

// Turns typed decimal text into a whole number of 1/scale units: "1,00" at scale 100 gives 100,
// "0,2" at scale 10 gives 2. Comma and point both serve as decimal mark. Text without a number,
// and a result beyond 32 bits, give 0, which the caller can't tell from a typed zero.
std::int32_t ScaledDecimal(const std::string& text, int scale) {
  std::string plain = text;
  for (char& character : plain) {
    if (character == ',') character = '.';
  }
  // Read in no locale: the C library's number reading follows the user's
  // locale, whose decimal mark is the comma in Germany, so "0.2" would read 0.
  const char* begin = plain.data();
  const char* const end = plain.data() + plain.size();
  while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  double value = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // Text behind the number is ignored: "1,5 mm" at scale 100 gives 150. std::from_chars also reads
  // "inf" and "nan", which the test for a finite value turns away.
  if (error != std::errc{} || stop == begin || !std::isfinite(value)) return 0;
  // Rounded, not cut off: 0.29 * 100 comes out just below 29 in binary and would otherwise become
  // 28.
  const double scaled = std::round(value * scale);
  // Tested before the cast, because converting a double outside the integer's range is undefined.
  if (scaled > 2147483647.0 || scaled < -2147483648.0) return 0;
  return static_cast<std::int32_t>(scaled);
}

void ObjectCommands::repaint() {
  if (m_state.window != nullptr) m_state.window->RequestRepaint();
}

void ObjectCommands::markModified() {
  if (m_state.undoHistory != nullptr) m_state.undoHistory->MarkModified();
}

// Runs the properties dialog on a record that already exists, with the selection naming it
// meanwhile. After OK the selection stays on the new record; on false the caller has to delete the
// record. The port must be set, which the callers check first.
bool ObjectCommands::confirmNewRecord(ObjectDialog& dialog, std::uint8_t kind, void* record) {
  const SelectionState before = m_state.selection;
  m_state.selection.kind = kind;
  m_state.selection.object = record;
  if (m_port->EditObjectProperties(dialog, kind, record) == kDialogOk) return true;
  // The record goes again: the pair must not keep naming it.
  m_state.selection.kind = before.kind;
  m_state.selection.object = before.object;
  return false;
}

// --- created through the dialog ---

std::vector<std::string_view> ObjectCommands::commandNames() const {
  // These are the names bindCommands binds; a command added or renamed there has to be changed
  // here too.
  return {"NachUnten1Click",     "Suchen2Click",
          "ToolButton53Click",   "SymOptionChange",
          "InBibliothek1Click",  "Titelgenerator1Click",
          "NeueLeitung1Click",   "ToolButton3Click",
          "ToolButton15Click",   "NeueSammelschine1Click",
          "ToolButton7Click",    "ToolButton18Click",
          "Eigentmer1Click",     "Textersetzungsliste1Click",
          "Eigenschaften2Click", "Bearbeiten2Click"};
}

// Binds the commands in three groups: those that can run at once, those that wait for a hook or
// the port, and those that wait for a frame of their own. The conditions look at hook and port
// each time they are asked, so binding may come before either is set. The closures keep `this`, so
// the object must outlive the bindings.
void ObjectCommands::bindCommands(CommandBindings& bindings) {
  auto command = [&bindings](const char* name, std::function<void(const CommandSender&)> run) {
    bindings.bind(name, std::move(run));
  };
  command("NachUnten1Click",
          [this](const CommandSender& sender) { NachUnten1Click(sender.command == cmd::kHideBusbar); });
  command("Suchen2Click", [this](const CommandSender&) { Suchen2Click(); });
  command("ToolButton53Click", [this](const CommandSender&) { ToolButton53Click(); });
  command("SymOptionChange", [this](const CommandSender&) { SymOptionChange(); });
  // "In Bibliothek": the project's definition into the library's user or
  // standard area, asking about an entry the library already holds.
  command("InBibliothek1Click", [this](const CommandSender& sender) {
    InBibliothek1Click(menuTarget(sender.tree),
                       sender.command == cmd::kStandardArea ? kLibraryStandardArea : kLibraryUserArea);
  });
  command("Bearbeiten2Click", [this](const CommandSender& sender) {
    if (sender.command == cmd::kEditSelectedSymbol) {
      Bearbeiten2Click(true);
    } else {
      Bearbeiten2Click(false, menuTarget(sender.tree));
    }
  });
  bindings.bind(
      "Titelgenerator1Click", [this](const CommandSender&) { Titelgenerator1Click(); },
      [this] { return static_cast<bool>(hooks.showTextGenerator); });
  // A command that fills a frame of its own waits for that frame.
  auto dialogCommand = [this, &bindings](const char* name, const char* frame,
                                         std::function<void(const CommandSender&)> run) {
    // The closure keeps the frame name as a bare pointer, so only literals or constants that last
    // as long as the binding may be passed.
    bindings.bind(name, std::move(run), [this, frame] { return m_port != nullptr && m_port->hasFrame(frame); });
  };
  dialogCommand("NeueLeitung1Click", kFrameLeitung, [this](const CommandSender&) { NeueLeitung1Click(); });
  dialogCommand("ToolButton3Click", "Potential1", [this](const CommandSender&) { ToolButton3Click(); });
  dialogCommand("ToolButton15Click", "KLeiste1", [this](const CommandSender&) { ToolButton15Click(); });
  dialogCommand("NeueSammelschine1Click", kFrameSchiene, [this](const CommandSender&) { NeueSammelschine1Click(); });
  dialogCommand("ToolButton7Click", kFrameStift, [this](const CommandSender& sender) {
    // Two commands share this handler; the sender's command tells the editing bar's pen from the
    // tool button's.
    ToolButton7Click(sender.command == cmd::kEditingBarPen ? PenRequest::EditingBar : PenRequest::ToolButton);
  });
  dialogCommand("ToolButton18Click", kFrameSammelpunkt, [this](const CommandSender&) { ToolButton18Click(); });
  dialogCommand("Eigentmer1Click", "SOwner1", [this](const CommandSender&) { Eigentmer1Click(); });
  dialogCommand("Textersetzungsliste1Click", "STextListe1",
                [this](const CommandSender&) { Textersetzungsliste1Click(); });
  // The properties of the selection: each kind shows its frame where there is one.
  bindings.bind(
      "Eigenschaften2Click",
      [this](const CommandSender& sender) { Eigenschaften2Click(sender.command == cmd::kTabProperties); },
      [this] { return m_port != nullptr; });
}

// Tells which tree a menu was opened on. The null tests matter while a tree is not set: a sender
// without a tree would otherwise match it.
ObjectCommands::TreeMenuTarget ObjectCommands::menuTarget(const TreeControl* tree) const {
  if (tree != nullptr && tree == m_state.PListe) return TreeMenuTarget::PListe;
  if (tree != nullptr && tree == m_state.BListe) return TreeMenuTarget::BListe;
  return TreeMenuTarget::Other;
}

// Makes a wire type in one of two orders. From the menu the record comes first, the global dialog
// edits it, and a cancel deletes it. From an open dialog a second dialog collects the values
// first, and the record is made only after OK.
void ObjectCommands::NeueLeitung1Click(bool fromDialog) {
  Projektdefinition* project = m_state.project.get();
  if (project == nullptr || m_port == nullptr) return;
  if (!fromDialog) {
    // Fetched before the record is made, so a missing dialog leaves no half-finished wire type
    // behind.
    ObjectDialog* dialog = m_port->globalDialog();
    if (dialog == nullptr) return;
    Leitungsdefinition* wire = m_state.NewLeitung(project, false);
    if (wire == nullptr) return;
    if (confirmNewRecord(*dialog, SelectionKinds::WireType, wire)) {
      if (m_state.PListe != nullptr) {
        // The tree node is added only after OK, when the dialog has settled the name.
        m_state.PListe->Add(m_state.rootBranch(ProjectBranch::Leitungen), wire->name, nullptr, keyId(wire->key), false);
      }
      markModified();
    } else {
      m_state.DeleteLeitung(project, wire->key);
    }
    return;
  }
  // From the connection frame of the open dialog: a second dialog on top.
  std::unique_ptr<ObjectDialog> nested = m_port->temporaryDialog();
  if (nested == nullptr) return;
  ObjectDialogFrame* frame = nested->frame(kFrameLeitung);
  if (frame == nullptr) return;
  nested->place(DialogPlacement::MousePosition);
  // A suggestion made from the count: with three wire types it reads "Leitung 4". Since deleted
  // ones no longer count, a suggested name can occur twice; the key, not the name, identifies the
  // record.
  frame->setText("L_Name", "Leitung " + decimalText(listLength(project->wireTypes) + 1));
  frame->setText("L_Quer", "1,00");
  frame->setText("L_Anzahl", "1");
  frame->setColor("Farbe", kBlack);
  setChoiceIndex(*frame, "Kennz_Art", 0);
  setChoiceIndex(*frame, "SListe", 0);
  frame->setVisible(true);
  // After a cancel nothing has to be taken back, as no record exists yet. The temporary dialog
  // goes with its unique_ptr on every way out.
  if (nested->showModal() != kDialogOk) return;
  Leitungsdefinition* wire = m_state.NewLeitung(project, true);
  if (wire == nullptr) return;
  CopyFixedText(frame->text("L_Name").c_str(), wire->name);
  // Stored in hundredths, so the suggested "1,00" becomes 100.
  wire->crossSection = ScaledDecimal(frame->text("L_Quer"), 100);
  wire->coreCount = ParseInteger(frame->text("L_Anzahl").c_str());
  wire->colour = static_cast<std::int32_t>(frame->color("Farbe"));
  wire->coreMarking = static_cast<std::uint8_t>(choiceIndex(*frame, "Kennz_Art"));
  // The pen is stored by its key from the entry's data, while the core marking above is stored by
  // position.
  wire->penKey = choiceData(*frame, "SListe");
  // The wire-type list took the default name; the tree node shows the record's.
  if (m_state.Leitungsliste != nullptr) m_state.Leitungsliste->SetDaten(-1, fixedText(wire->name), wire->key);
  // Hands the new wire type back to the connection frame it was asked from, as an added and chosen
  // entry. When the dialog, frame or list is missing, only this choice is left out; the record
  // stays.
  if (ObjectDialog* global = m_port->globalDialog()) {
    if (ObjectDialogFrame* connection = global->frame(kFrameVerbindung)) {
      if (ChoiceList* wires = connection->choice("L_Verbindung")) {
        wires->SetIndex(wires->AddDaten(fixedText(wire->name), wire->key, false));
      }
    }
  }
  markModified();
}

// Follows the menu order of NeueLeitung1Click: the potential is made, edited in the global dialog
// and, on a cancel, deleted again.
void ObjectCommands::ToolButton3Click() {
  Projektdefinition* project = m_state.project.get();
  if (project == nullptr || m_port == nullptr) return;
  ObjectDialog* dialog = m_port->globalDialog();
  if (dialog == nullptr) return;
  Potentialdefinition* potential = m_state.NewPotential(project, nullptr, false);
  if (potential == nullptr) return;
  if (confirmNewRecord(*dialog, SelectionKinds::Potential, potential)) {
    if (m_state.PListe != nullptr) {
      m_state.PListe->Add(m_state.rootBranch(ProjectBranch::Potentiale), potential->name, nullptr,
                          keyId(potential->key), false);
    }
    markModified();
  } else {
    m_state.DeletePotential(project, potential);
  }
}

void ObjectCommands::ToolButton15Click() {
  // A terminal strip belongs to the current installation, not to the project, so without an
  // installation nothing is made.
  Anlagendefinition* installation = m_state.currentInstallation;
  if (installation == nullptr || m_port == nullptr) return;
  ObjectDialog* dialog = m_port->globalDialog();
  if (dialog == nullptr) return;
  Klemmendefinition* strip = m_state.NewKlemme(installation, nullptr, false, false);
  if (strip == nullptr) return;
  if (confirmNewRecord(*dialog, SelectionKinds::TerminalStrip, strip)) {
    if (TreeElement* branch = m_state.installationBranch(installation, 1)) {
      m_state.PListe->Add(branch, strip->name, nullptr, keyId(strip->key), false);
    }
    if (m_state.Klemmliste != nullptr) {
      // The new strip also becomes the chosen entry of the strip list. This waits for OK, so a
      // cancelled strip never appears there.
      m_state.Klemmliste->SetIndex(m_state.Klemmliste->AddDaten(fixedText(strip->name), strip->key, false));
    }
    markModified();
  } else {
    m_state.DeleteKlemme(installation, strip);
  }
}

// --- busbars ---

void ObjectCommands::NeueSammelschine1Click(BusbarRequest request) {
  // Works out which busbar is meant and which dialog to use; runBusbarDialog does the rest.
  if (m_state.currentInstallation == nullptr || m_port == nullptr) return;
  // The busbar-point frame of the open dialog, where the request came from.
  ObjectDialogFrame* pointFrame = nullptr;
  // The global dialog is kept between uses, so its frame counts as the origin of the request only
  // while the dialog is showing.
  if (ObjectDialog* global = m_port->globalDialog(); global != nullptr && global->isShowing()) {
    pointFrame = global->frame(kFrameSammelpunkt);
  }
  Schienendefinition* edited = nullptr;
  if (request == BusbarRequest::EditChosen) {
    if (ChoiceList* busbars = pointFrame != nullptr ? pointFrame->choice("SListe") : nullptr) {
      // The entries of this list carry the busbar's address as their data, put there by the
      // matching cast in runBusbarDialog. Both casts have to change together.
      edited = reinterpret_cast<Schienendefinition*>(busbars->GetIndexZeiger());
    }
    // Nothing chosen, nothing to edit (a new busbar is the other request).
    if (edited == nullptr) return;
  }
  // From the menu the global dialog is free to use. The other requests come from its busbar-point
  // frame, so they need a second dialog on top.
  if (request == BusbarRequest::Menu) {
    if (ObjectDialog* dialog = m_port->globalDialog()) runBusbarDialog(*dialog, request, edited, nullptr);
    return;
  }
  if (std::unique_ptr<ObjectDialog> nested = m_port->temporaryDialog()) {
    runBusbarDialog(*nested, request, edited, pointFrame);
  }
}

// Fills the frame from `edited`, or with defaults when that is null, shows it and writes the
// fields back after OK. Until then the values live in the frame alone, so a cancel leaves an
// existing busbar untouched and makes no new one.
void ObjectCommands::runBusbarDialog(ObjectDialog& dialog, BusbarRequest request, Schienendefinition* edited,
                                     ObjectDialogFrame* pointFrame) {
  Anlagendefinition* installation = m_state.currentInstallation;
  ObjectDialogFrame* frame = dialog.frame(kFrameSchiene);
  if (frame == nullptr) return;
  dialog.place(DialogPlacement::MousePosition);
  frame->setVisible(true);
  const std::int32_t potentialKey = edited != nullptr ? edited->potentialKey : 0;
  ChoiceList* potentials = frame->choice("PListe");
  if (potentials != nullptr) {
    potentials->DelListe(-1);
    // Added first, so it is entry 0 and also carries the key 0: an index and a key of 0 both mean
    // no potential.
    potentials->AddDaten("Keine Zuordnung", 0, false);
    int chosen = 0;
    for (Potentialdefinition* entry = m_state.project ? m_state.project->potentials : nullptr; entry != nullptr;
         entry = entry->next) {
      const int index = potentials->AddDaten(fixedText(entry->name), entry->key, false);
      // The first entry with the key wins. If no potential carries the key any more, entry 0 stays
      // chosen, and an OK then stores 0.
      if (potentialKey != 0 && entry->key == potentialKey && chosen == 0) chosen = index;
    }
    potentials->SetIndex(chosen);
  }
  if (edited != nullptr) {
    frame->setText("SMS_Name", std::string(fixedText(edited->name)));
    frame->setText("SMS_Titel", edited->abbreviation.c_str());
    frame->setChecked("SQuer", edited->crossReferences != 0);
    frame->setChecked("SKlemm", edited->terminals != 0);
    frame->setChecked("SSchleife", edited->loopThrough != 0);
    frame->setChecked("SPfeile", edited->withArrows != 0);
    frame->setChecked("SEnde", edited->autoEnd != 0);
    frame->setControlVisible("SEinsp", edited->feedPoint != 0);
    // The list works with positions, the record with a pen key. penListIndex translates on the way
    // in, choiceData reads the key back after OK.
    setChoiceIndex(*frame, "SListe", penListIndex(m_state.project.get(), edited->penKey));
  } else {
    // With two busbars in the installation the suggestions are "Schiene 3" and "L3".
    const int number = listLength(installation->busbars) + 1;
    frame->setText("SMS_Name", "Schiene " + decimalText(number));
    frame->setText("SMS_Titel", "L" + decimalText(number));
    frame->setChecked("SQuer", true);
    // The menu's dialog keeps its frame from the busbar shown last: a new
    // busbar starts from the defaults, with the standard pen and no feed.
    for (const char* mark : {"SKlemm", "SSchleife", "SPfeile", "SEnde"}) frame->setChecked(mark, false);
    frame->setControlVisible("SEinsp", false);
    setChoiceIndex(*frame, "SListe", 0);
  }
  if (dialog.showModal() == kDialogOk) {
    Schienendefinition* busbar = edited;
    // A new busbar is made only now, after OK; an edited one is written in place, so pointers to
    // it stay valid.
    if (busbar == nullptr) busbar = m_state.NewSchiene(installation, nullptr, true);
    if (busbar != nullptr) {
      CopyFixedText(frame->text("SMS_Name").c_str(), busbar->name);
      SetTextField(&busbar->abbreviation, frame->text("SMS_Titel").c_str());
      busbar->potentialKey = potentials != nullptr ? static_cast<std::int32_t>(potentials->GetIndexZeiger()) : 0;
      busbar->penKey = choiceData(*frame, "SListe");
      busbar->crossReferences = frame->checked("SQuer") ? 1 : 0;
      busbar->terminals = frame->checked("SKlemm") ? 1 : 0;
      busbar->loopThrough = frame->checked("SSchleife") ? 1 : 0;
      busbar->withArrows = frame->checked("SPfeile") ? 1 : 0;
      busbar->autoEnd = frame->checked("SEnde") ? 1 : 0;
      if (request == BusbarRequest::NewFromPointFrame && pointFrame != nullptr) {
        if (ChoiceList* busbars = pointFrame->choice("SListe")) {
          // The address goes in as the entry's data, which is how EditChosen finds the busbar
          // again.
          busbars->SetIndex(busbars->AddDaten(fixedText(busbar->name), reinterpret_cast<std::intptr_t>(busbar), false));
        }
      }
      // No undo step, but a new or changed busbar must not be lost unasked.
      markModified();
    }
  }
  frame->setVisible(false);
}

// --- pens ---

void ObjectCommands::ToolButton7Click(PenRequest request) {
  if (m_port == nullptr) return;
  // This request comes from the wire frame, which may be open in the global dialog, so the pen
  // frame is shown in a temporary one.
  if (request == PenRequest::FromWireFrame) {
    if (std::unique_ptr<ObjectDialog> nested = m_port->temporaryDialog()) runPenDialog(*nested, request);
    return;
  }
  if (ObjectDialog* dialog = m_port->globalDialog()) runPenDialog(*dialog, request);
}

// Asks for a pen and adds it to one of two lists: the pens of the symbol or title block being
// edited, or those of the project. Nothing is made before OK.
void ObjectCommands::runPenDialog(ObjectDialog& dialog, PenRequest request) {
  ObjectDialogFrame* frame = dialog.frame(kFrameStift);
  if (frame == nullptr) return;
  // Stays null for the other requests, even while an editing tab is selected; their pens go to the
  // project.
  Ansichtsdefinition* editingView = request == PenRequest::EditingBar ? selectedEditingView() : nullptr;
  const bool onEditingSheet = request == PenRequest::EditingBar && m_state.currentSheet != nullptr &&
                              !isDrawingSheetKind(m_state.currentSheet->kind);
  ChoiceList* shownPens = onEditingSheet ? m_state.SymStifte : m_state.Stiftliste;
  // Counted before the dialog opens. It serves as the suggested name's number and later as the
  // position where the wire frame's list is expected to hold the new pen.
  const int number = shownPens != nullptr ? shownPens->GetCount() : kFirstPenKey;
  frame->setText("Stift_Breite", "0,2");
  frame->setColor("Panel2", kBlack);
  setChoiceIndex(*frame, "Stift_Art", 0);
  frame->setText("Stift_Name", "Stift " + decimalText(number));
  frame->setVisible(true);
  dialog.place(DialogPlacement::MainWindowCentre);
  if (dialog.showModal() == kDialogOk) {
    // Stays null when there is no list to add to, for example without the `editingPens` hook; an
    // OK then makes no pen.
    Stiftdefinition** pens = nullptr;
    std::int32_t keyInUse = 0;
    if (request == PenRequest::EditingBar && editingView != nullptr) {
      if (hooks.editingPens) pens = hooks.editingPens(*editingView->editing);
      // The highest pen key the sheet's graphics still name goes along to NewStift, so keys in use
      // count as well as the pens in the list. The project branch does the same over the whole
      // project.
      if (m_state.currentSheet != nullptr) keyInUse = HighestPenKeyNamed(m_state.currentSheet->graphics);
    } else if (m_state.project != nullptr) {
      pens = &m_state.project->pens;
      keyInUse = m_state.HighestProjectPenKeyNamed();
    }
    Stiftdefinition* pen =
        pens != nullptr ? m_state.NewStift(pens, frame->text("Stift_Name").c_str(), false, keyInUse) : nullptr;
    if (pen != nullptr) {
      // Stored in tenths: "0,2" becomes 2.
      pen->width = ScaledDecimal(frame->text("Stift_Breite"), 10);
      pen->colour = static_cast<std::int32_t>(frame->color("Panel2"));
      pen->style = static_cast<std::uint8_t>(choiceIndex(*frame, "Stift_Art"));
      if (editingView != nullptr) {
        if (m_state.undoHistory != nullptr) m_state.undoHistory->SetDocumentModified(true);
      } else {
        if (request == PenRequest::FromWireFrame) {
          ObjectDialog* global = m_port->globalDialog();
          ObjectDialogFrame* wireFrame = global != nullptr ? global->frame(kFrameLeitung) : nullptr;
          if (ChoiceList* list = wireFrame != nullptr ? wireFrame->choice("SListe") : nullptr) {
            // The list may already have received the pen. With `number` 6 the old entries are 0 to
            // 5: a count of 6 means the pen is missing and is added as entry 6, a count of 7 means
            // it is there. Either way entry 6 is chosen, which relies on this list running in step
            // with the one counted above.
            if (list->GetCount() <= number) list->AddDaten(fixedText(pen->name), pen->key, false);
            list->SetIndex(number);
          }
        }
        // A project pen records no undo step, but must not be lost unasked.
        markModified();
      }
    }
  }
  // A temporary dialog goes with the caller; the global one keeps its frame hidden.
  frame->setVisible(false);
}

// --- busbar point ---

void ObjectCommands::ToolButton18Click() {
  // Busbar points exist only on circuit diagram sheets, so the command does nothing on the other
  // kinds.
  Blattdefinition* sheet = m_state.currentSheet;
  Anlagendefinition* installation = m_state.currentInstallation;
  if (sheet == nullptr || installation == nullptr || sheet->kind != SheetKind::Schaltplan || m_port == nullptr) {
    return;
  }
  ObjectDialog* dialog = m_port->globalDialog();
  if (dialog == nullptr) return;
  TUndo* undo = m_state.undoHistory.get();
  // Opened before the point is made and committed after the dialog, so the insertion and what the
  // dialog records can form one undo step.
  UndoChangeSet changes(undo);
  Blattobjekt* point = m_state.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, nullptr);
  if (point != nullptr) {
    if (confirmNewRecord(*dialog, SelectionKinds::SheetObject, point)) {
      // The insertion is recorded only after OK. A cancelled point is deleted again without being
      // recorded here, so undo does not bring it back.
      if (undo != nullptr) undo->RecordInsertDelete(point, false);
      EditorState::SetBlattFlagBit2(installation, 0);
    } else {
      m_state.DeleteBlattobjekt(sheet, true, point->objectId);
    }
  }
  changes.commit();
  repaint();
}

void ObjectCommands::Textersetzungsliste1Click() {
  Projektdefinition* project = m_state.project.get();
  if (project == nullptr || m_port == nullptr) return;
  ObjectDialog* dialog = m_port->globalDialog();
  if (dialog == nullptr) return;
  Platzhaltergruppendefinition* group = m_state.NewPlatzhaltergruppe(project, nullptr, false);
  if (group == nullptr) return;
  // The cancel case leaves early; everything below belongs to a confirmed group.
  if (!confirmNewRecord(*dialog, SelectionKinds::PlaceholderGroup, group)) {
    m_state.DeletePlatzhaltergruppe(project, group);
    return;
  }
  if (TreeElement* folder = m_state.rootBranch(ProjectBranch::Platzhaltergruppen);
      folder != nullptr && m_state.PListe != nullptr) {
    // The name may fill all eight bytes without a terminator: the node keeps a copy.
    const std::string shown(fixedText(group->name));
    // Unlike the nodes of wires and potentials, which carry a key as ID and no data, this node
    // carries the group itself as its data and the ID 0. It must not outlive the group.
    m_state.PListe->Add(folder, shown.c_str(), group, 0, true);
  }
  markModified();
}

// --- pictures ---

Bilddefinition* ObjectCommands::LoadJpegPicture() {
  // Null means that nothing was loaded and nothing needs reporting, as after a cancelled file
  // dialog. A file that can't be read or decoded throws instead, and the caller has to let the
  // exception through or show it.
  if (m_state.project == nullptr) return nullptr;
  FileDialogRequest request;
  request.filter = "JPG Dateien|*.jpg";
  request.filterIndex = 1;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen || chosen->path.empty()) return nullptr;
  std::vector<std::uint8_t> bytes;
  std::string errorText;
  if (!readWholeFile(chosen->path, bytes, &errorText)) {
    throw std::runtime_error(fileErrorMessage("Die Datei konnte nicht gelesen werden", chosen->path, errorText));
  }
  RgbImage image;
  JpegLimits limits;
  // A file that breaks off is refused as a whole instead of giving a partly filled picture.
  limits.refuseTruncated = true;
  if (!decodeJpeg(bytes.data(), bytes.size(), image, &errorText, limits)) throw std::runtime_error(errorText);
  if (image.isEmpty()) return nullptr;
  // Paths are the system's UTF-8; the picture name is model text.
  const std::string name = cp1252::fromUtf8(PictureNameOfFile(chosen->path));
  // The record is made only once the image has been decoded, so a bad file leaves no empty picture
  // in the project.
  Bilddefinition* picture = m_state.NewBild(m_state.project.get(), name.c_str());
  if (picture == nullptr) return nullptr;
  // Stored again at the picture quality of project files, as every new picture.
  picture->picture = JpegPicture::fromImage(std::move(image));
  return picture;
}

void ObjectCommands::NeueGrafik1Click() {
  // LoadJpegPicture does not mark the project as changed; whoever calls it has to.
  if (LoadJpegPicture() != nullptr) markModified();
}

// --- library and symbol editing ---

void ObjectCommands::InBibliothek1Click(TreeMenuTarget tree, int targetGroup) {
  // Copies the marked entry of the project tree into the library area `targetGroup`. Entries of
  // other trees are ignored, as is the call while the library or its hook is not available.
  if (tree != TreeMenuTarget::PListe || m_state.PListe == nullptr || m_state.project == nullptr) return;
  if (!hooks.databaseAvailable || !hooks.databaseAvailable() || !hooks.importToLibrary) return;
  TreeElement* node = m_state.PListe->GetMarkiert();
  if (node == nullptr || node->parent == nullptr) return;
  // What a node stands for is read from its parent: the branch's data tells symbols from
  // components. The node's ID is then the record's object ID.
  if (node->parent->data == branchData(ProjectBranch::Objektkatalog)) {
    if (Symboldefinition* symbol = m_state.project ? findById(m_state.project->symbols, node->id) : nullptr) {
      hooks.importToLibrary(symbol, targetGroup, false);
    }
  } else if (node->parent->data == branchData(ProjectBranch::Bauteile)) {
    Bauteildefinition* component = m_state.project ? findById(m_state.project->components, node->id) : nullptr;
    if (component == nullptr) return;
    hooks.importToLibrary(component, targetGroup, true);
    // The library needs the component's symbol too.
    if (component->symbolId != 0) {
      // Looked up by object ID. A symbol the library already holds is not imported again along
      // with the component.
      Symboldefinition* inLibrary =
          m_state.librarySymbols != nullptr ? findById(*m_state.librarySymbols, component->symbolId) : nullptr;
      if (inLibrary == nullptr) {
        if (Symboldefinition* symbol = findById(m_state.project->symbols, component->symbolId)) {
          hooks.importToLibrary(symbol, targetGroup, false);
        }
      }
    }
  }
}

void ObjectCommands::Bearbeiten2Click(bool fromSheetMenu, TreeMenuTarget tree) {
  // Finds the symbol definition to edit and hands it to the `editSymbol` hook with its origin: 2
  // for the library, 1 for the project's definition, 0 for a symbol placed on a sheet. `placed` is
  // set only in the last case.
  if (!hooks.editSymbol) return;
  Symboldefinition* symbol = nullptr;
  std::uint8_t origin = 0;
  SymbolListendefinition* placed = nullptr;
  if (!fromSheetMenu) {
    TreeControl* control = tree == TreeMenuTarget::BListe   ? m_state.BListe
                           : tree == TreeMenuTarget::PListe ? m_state.PListe
                                                            : nullptr;
    TreeElement* node = control != nullptr ? control->GetMarkiert() : nullptr;
    if (node == nullptr) return;
    if (tree == TreeMenuTarget::BListe) {
      if (node->data == nullptr || m_state.librarySymbols == nullptr) return;
      // The library tree's nodes carry the object ID, so the entry is looked up in the library's
      // own list, not the project's.
      symbol = findById(*m_state.librarySymbols, node->id);
      origin = 2;
      // A library entry brings its drawing along on first use.
      if (symbol != nullptr && symbol->drawing == nullptr && hooks.loadLibrarySymbol) hooks.loadLibrarySymbol(symbol);
    } else {
      if (node->parent == nullptr || node->parent->data != branchData(ProjectBranch::Objektkatalog)) return;
      symbol = m_state.project ? findById(m_state.project->symbols, node->id) : nullptr;
      origin = 1;
    }
    if (symbol != nullptr) ScratchText = std::string(fixedText(symbol->name));
  } else if (m_state.selection.kind == SelectionKinds::PlacedSymbol && m_state.selection.object != nullptr) {
    placed = static_cast<SymbolListendefinition*>(m_state.selection.object);
    ScratchText = std::string(fixedText(placed->name));
    // A placed symbol only refers to its definition by ID. The lookup goes to the project, so what
    // is edited is the definition that other placements of the symbol refer to as well.
    symbol = m_state.project ? findById(m_state.project->symbols, placed->symbolId) : nullptr;
    origin = 0;
  } else if (m_state.selection.kind == SelectionKinds::SymbolDefinition) {
    symbol = static_cast<Symboldefinition*>(m_state.selection.object);
    origin = 1;
  }
  // Without a drawing there is nothing to edit. This also covers a library entry whose drawing
  // could not be brought along just before.
  if (symbol != nullptr && symbol->drawing != nullptr) hooks.editSymbol(symbol, origin, placed);
}

// --- selection ---

void ObjectCommands::NachUnten1Click(bool hide) {
  if (m_state.selection.kind != SelectionKinds::SheetObject || m_state.selection.object == nullptr) return;
  auto* point = static_cast<Blattobjekt*>(m_state.selection.object);
  if (point->type != SheetObjectType::BusbarPoint) return;
  if (!hide && m_state.undoHistory != nullptr) {
    TUndo& undo = *m_state.undoHistory;
    // Both changes go into one set, so a single undo restores the positioning and the offset
    // together.
    UndoChangeSet changes(undo);
    // Flips the lowest bit and keeps the others: 0 becomes 1, 1 becomes 0, 2 becomes 3. A second
    // call flips it back.
    undo.SetByte39(&point->busbar.positioning, static_cast<std::uint8_t>(point->busbar.positioning ^ 0x01u));
    undo.SetShort(&point->busbar.stackOffset, 0);
    changes.commit();
  }
  if (m_state.currentSheet != nullptr) {
    // Where the point now stands decides the routes of its connections.
    for (Verbindungsdefinition* connection = m_state.currentSheet->connections; connection != nullptr;
         connection = connection->next) {
      // Resets the connections of the sheet that end at a busbar point, whichever point that is,
      // not only those of the selected one.
      if (connection->end1Kind == EndKind::BusbarPoint || connection->end2Kind == EndKind::BusbarPoint) {
        connection->routeState = 0;
      }
    }
  }
  repaint();
}

void ObjectCommands::Eigentmer1Click() {
  if (m_port == nullptr || m_state.selection.kind != SelectionKinds::PlacedSymbol) return;
  ObjectDialog* dialog = m_port->globalDialog();
  if (dialog == nullptr) return;
  // Only the kind changes: the object stays the placed symbol, whose owner the dialog then shows.
  // The selection is left at this kind afterwards.
  m_state.selection.kind = SelectionKinds::Owner;
  m_port->EditObjectProperties(*dialog, SelectionKinds::Owner, m_state.selection.object);
}

// Jumps from the selected symbol to its owner: finds or opens the owner's sheet, switches to its
// tab and selects the owner there. Each missing link ends the command without a message.
void ObjectCommands::Suchen2Click() {
  if (m_state.selection.kind != SelectionKinds::PlacedSymbol || m_state.selection.object == nullptr) return;
  const auto* placed = static_cast<SymbolListendefinition*>(m_state.selection.object);
  if (placed->owner == nullptr) return;
  // Copied, so the steps after the tab change no longer depend on the symbol the command started
  // from.
  const ObjectRef owner = *placed->owner;
  if (owner.sheetId == 0 || owner.installationId == 0 || m_state.Tab == nullptr) return;
  // An open tab is used again; only when there is none is the sheet looked up by its IDs and given
  // a new tab. A negative number means no tab in both cases.
  int tab = m_state.FindBlattTab(owner.sheetId, owner.installationId);
  if (tab < 0) {
    Anlagendefinition* installation = EditorState::FindAnlageById(m_state.project.get(), owner.installationId);
    Blattdefinition* sheet = EditorState::FindBlattById(installation, owner.sheetId);
    if (installation == nullptr || sheet == nullptr) return;
    tab = m_state.AddBlattToAnlage(installation, sheet);
    if (tab < 0) return;
  }
  m_state.Tab->SelectTab(tab);
  // Runs before the owner is marked, so that the mark is set with the new tab already current.
  if (m_state.window != nullptr) m_state.window->TabChange();
  Ansichtsdefinition* view = m_state.Tab->TabView(tab);
  Blattdefinition* sheet = view != nullptr ? view->sheet : nullptr;
  if (sheet == nullptr) return;
  // Searched on the sheet the tab really shows. If the owner is no longer there, the tab stays
  // switched and the selection is not changed here.
  SymbolListendefinition* target = EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, owner.objectId);
  if (target == nullptr) return;
  // The old marks go first, then the owner is marked, and last the selection pair names it. The
  // mark and the pair are separate, so both have to be set.
  m_state.MarkSelection(0, false, nullptr);
  m_state.MarkSelection(1, true, target);
  m_state.selection.kind = SelectionKinds::PlacedSymbol;
  m_state.selection.object = target;
  repaint();
}

void ObjectCommands::Eigenschaften2Click(bool fromTabMenu) {
  // The tab's menu means the sheet, whatever is selected on it, so the selection moves to the
  // current sheet first.
  if (fromTabMenu && m_state.selection.kind != SelectionKinds::CurrentSheet) {
    m_state.selection.kind = SelectionKinds::CurrentSheet;
    m_state.selection.object = m_state.currentSheet;
  }
  const std::uint8_t kind = m_state.selection.kind;
  void* object = m_state.selection.object;
  // A contact mirror has its own window instead of a frame in the properties dialog. It is dealt
  // with before the port is tested, as it needs none.
  if (kind == SelectionKinds::SheetObject && object != nullptr &&
      static_cast<Blattobjekt*>(object)->type == SheetObjectType::ContactMirror) {
    if (hooks.showKontaktspiegel) hooks.showKontaktspiegel(static_cast<Blattobjekt*>(object));
    return;
  }
  if (m_port == nullptr) return;
  if (ObjectDialog* dialog = m_port->globalDialog()) m_port->EditObjectProperties(*dialog, kind, object);
}

void ObjectCommands::Titelgenerator1Click() {
  if (hooks.showTextGenerator) hooks.showTextGenerator();
}

// --- preview options ---

Ansichtsdefinition* ObjectCommands::selectedEditingView() const {
  // The view of the selected tab, but only if something is being edited in it. Callers take null
  // as "not an editing tab" and may use `editing` without a further test.
  if (m_state.Tab == nullptr) return nullptr;
  Ansichtsdefinition* view = m_state.Tab->TabView(m_state.Tab->SelectedTab());
  return view != nullptr && view->editing != nullptr ? view : nullptr;
}

void ObjectCommands::ToolButton53Click() {
  Ansichtsdefinition* view = selectedEditingView();
  if (view == nullptr || SymOption == nullptr) return;
  // The chosen entry's data is a bit mask, and the exclusive or switches those bits over: options
  // 5 with mask 4 become 1, and the next click makes them 5 again.
  view->options ^= static_cast<std::uint32_t>(SymOption->GetIndexZeiger());
  repaint();
}

void ObjectCommands::SymOptionChange() {
  Ansichtsdefinition* view = selectedEditingView();
  if (view == nullptr || SymOption == nullptr) return;
  // Changes no option; it only brings the button in line with the newly chosen entry. The button
  // is down when at least one bit of the mask is set: options 5 with mask 4 show it down, with
  // mask 2 up.
  const bool down = (static_cast<std::uint32_t>(SymOption->GetIndexZeiger()) & view->options) != 0;
  if (hooks.setOptionButtonDown) hooks.setOptionButtonDown(down);
}

}  // namespace kd
