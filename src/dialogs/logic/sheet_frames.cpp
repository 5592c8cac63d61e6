// The sheet and installation frames (see sheet_frames.h).
#include "dialogs/logic/sheet_frames.h"

#include <cstddef>
#include <string>

#include "dialogs/logic/field_number.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

using namespace cp1252;

// Values of the sheet frame's tag, which Blatt1Blatt_AnlageChange branches on: fillSheet sets 1
// for an existing sheet, 2 asks for the defaults of a new one. With another tag the handler
// changes nothing.
constexpr int kTagEditedSheet = 1;
constexpr int kTagNewSheet = 2;
constexpr int kPortrait = 0;  // "Hochformat" in `Blatt_Format`
constexpr const char* kAttention = "Achtung";

// The extra value lies unaligned behind the flags: its bytes are reached
// through the record's address (the setters copy bytes).
std::uint8_t* kindOptionBytes(Blattdefinition& sheet) {
  // The offset counts from the start of BlattdefinitionStored, so the sheet is first converted to
  // that base. The pointer may be unaligned: hand it to the undo setters, don't read or write a
  // wider type through it directly.
  return reinterpret_cast<std::uint8_t*>(static_cast<BlattdefinitionStored*>(&sheet)) +
         offsetof(BlattdefinitionStored, kindOption);
}

// Paper sizes of the formats "A3", "A4", "A5" (portrait, 0.1 mm).
struct PaperSize {
  std::int32_t width;
  std::int32_t height;
};
// Indexed by the position in the `Format` choice, so the order must match the names in
// InitInstallationFrameState, and the number of rows must equal kUserPaperFormat, the entry behind
// them.
constexpr PaperSize kPaperSizes[] = {{2970, 4200}, {2100, 2970}, {1480, 2100}};

void setText(ControlState& control, std::string text) {
  control.setValue(std::move(text), false);
}

// Refills the list from scratch. The entries carry no data of their own (0), so their position is
// their meaning, and the order of the names matters to the code that reads the index.
void setChoices(ControlState& control, std::initializer_list<std::string_view> names) {
  control.choice.DelListe(-1);
  for (std::string_view name : names) control.choice.AddDaten(name, 0, false);
}

// `Blatt_Zusatz` and its caption are enabled together; disabled it reads "Zusatz".
void enableExtra(FrameState& frame, bool enabled, const char* caption) {
  frame["Blatt_Zusatz"].enabled = enabled;
  frame["Blatt_ZLabel"].enabled = enabled;
  frame["Blatt_ZLabel"].text = enabled ? caption : "Zusatz";
}

void enableAuto(FrameState& frame, bool enabled) {
  frame["Blatt_Auto"].enabled = enabled;
  frame["Label4"].enabled = enabled;
}

// "Keine Zuordnung" (0), then the installation's strips (data: the key).
void listStrips(ChoiceEntries& list, const Anlagendefinition& installation) {
  // The data 0 of the first entry stands for "no strip": fillSheet finds it again through
  // entryWithData when the stored value is 0, and writeSheet stores 0 when it is chosen.
  list.AddDaten("Keine Zuordnung", 0, false);
  for (const Klemmendefinition* strip = installation.terminalStrips; strip != nullptr; strip = strip->next) {
    list.AddDaten(fixedText(strip->name), strip->key, false);
  }
}

// The entries of the extra value of a sheet kind; false for kinds without one.
bool listExtra(ChoiceEntries& list, std::uint8_t kind, const Anlagendefinition& installation) {
  // Only appends, so the caller empties the list first. Except for the terminal strips, the stored
  // value comes from the entry's position (Querverweise: position + 1), so reordering or inserting
  // entries would change what existing sheets mean.
  switch (kind) {
    case SheetKind::Deckblatt:
      list.AddDaten("mit Rahmen", 0, false);
      list.AddDaten("ohne Rahmen", 0, false);
      return true;
    case SheetKind::Querverweise:
      list.AddDaten("1 Tabelle", 0, false);
      list.AddDaten("2 Tabellen", 0, false);
      list.AddDaten("3 Tabellen", 0, false);
      return true;
    case SheetKind::Klemmenplan:
      listStrips(list, installation);
      return true;
    case SheetKind::Artikelliste:
      list.AddDaten("Summenliste", 0, false);
      list.AddDaten("Summe+BMK", 0, false);
      list.AddDaten("Einzelliste", 0, false);
      return true;
    default:
      return false;
  }
}

// The kinds named here are the same four that listExtra fills and that fillSheet tests for
// `withExtra`. A further kind with an extra value has to be added in all three places, and in the
// switches that select and store it.
const char* extraCaption(std::uint8_t kind) {
  switch (kind) {
    case SheetKind::Deckblatt:
      return "Option";
    case SheetKind::Querverweise:
      return "Anzahl";
    case SheetKind::Klemmenplan:
      return "Klemme";
    case SheetKind::Artikelliste:
      return "Art";
    default:
      return "Zusatz";
  }
}

// The first match wins. -1 means that no entry carries the value, for instance when the stored
// strip key is no longer among the installation's strips.
int entryWithData(const ChoiceEntries& list, std::int64_t data) {
  const auto& entries = list.entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (static_cast<std::int64_t>(entries[position].data) == data) return static_cast<int>(position);
  }
  return -1;
}

// A sheet refers to its installation by object id, not by pointer, so the project's list is
// searched. Null without an open project or when no installation has that id; callers have to
// check.
Anlagendefinition* installationOf(const EditorState& editor, const Blattdefinition& sheet) {
  if (editor.project == nullptr) return nullptr;
  for (Anlagendefinition* installation = editor.project->installations; installation != nullptr;
       installation = installation->next) {
    if (installation->objectId == sheet.installationId) return installation;
  }
  return nullptr;
}

// Expects UTF-8, unlike the Windows-1252 texts of the records; parts formatted from record data go
// through cp1252::toUtf8 first.
void message(const std::string& text) {
  currentUiServices().messageBox(text, kAttention, MB_OK | MB_ICONWARNING);
}

// --- the sheet frame ---

bool fillSheet(FrameContext& context) {
  auto* sheet = static_cast<Blattdefinition*>(context.object);
  if (sheet == nullptr) return false;
  FrameState& frame = context.frame;
  // Tells Blatt1Blatt_AnlageChange, which is also the frame's start-up, to leave the extra list
  // filled below alone. With the new-sheet tag it would empty that list and set default texts.
  frame.tag = kTagEditedSheet;
  ChoiceEntries& installations = frame["Blatt_Anlage"].choice;
  ChoiceEntries& extra = frame["Blatt_Zusatz"].choice;
  installations.DelListe(-1);
  extra.DelListe(-1);
  frame["Blatt_Anlage"].mixed = false;
  frame["Blatt_Zusatz"].mixed = false;
  bool autoAvailable = false;
  Anlagendefinition* installation = installationOf(context.editor, *sheet);
  if (installation != nullptr) {
    // The single entry carries the installation's address as its data. writeSheet and
    // Blatt1Blatt_AnlageChange cast it back to a pointer, so the installation must stay alive as
    // long as the frame holds this entry.
    installations.SetIndex(
        installations.AddDaten(fixedText(installation->name), reinterpret_cast<std::intptr_t>(installation), false));
    const std::int64_t stored = sheet->kindOption;
    // All kinds with an extra value but Klemmenplan store just one byte at the start of the field,
    // which is the low byte of the 64-bit value. The upper bytes are masked off so that they
    // cannot influence the selection.
    const auto storedByte = static_cast<std::uint8_t>(stored & 0xFF);
    if (listExtra(extra, sheet->kind, *installation)) {
      switch (sheet->kind) {
        case SheetKind::Deckblatt:
          extra.SetIndex(storedByte != 0 ? 1 : 0);
          break;
        case SheetKind::Querverweise:
          // The number of tables is stored, counted from 1: a stored 3 selects index 2, "3
          // Tabellen". A stored 0 gives -1, not 255, because the byte is widened to int before the
          // subtraction.
          extra.SetIndex(storedByte - 1);
          break;
        case SheetKind::Artikelliste:
          extra.SetIndex(storedByte);
          break;
        default:
          // Terminal strips are found by key over the full stored value, not by position, since
          // strips can be added or removed between two openings of the dialog. An unknown key
          // gives -1.
          extra.SetIndex(entryWithData(extra, stored));
          break;
      }
    }
    // True for Inhaltsverzeichnis, Querverweise, Klemmenplan, Sicherungsplan and Artikelliste, and
    // only when the installation was found. The upper bound keeps out the kinds behind
    // Artikelliste. Blatt1Blatt_AnlageChange applies the same choice to new sheets.
    autoAvailable = sheet->kind != SheetKind::Deckblatt && sheet->kind != SheetKind::Schaltplan &&
                    sheet->kind <= SheetKind::Artikelliste;
  }
  // Depends on the kind alone, so the field is enabled even when no installation was found and its
  // list stayed empty.
  const bool withExtra = sheet->kind == SheetKind::Deckblatt || sheet->kind == SheetKind::Querverweise ||
                         sheet->kind == SheetKind::Klemmenplan || sheet->kind == SheetKind::Artikelliste;
  enableExtra(frame, withExtra, extraCaption(sheet->kind));
  frame["Blatt_Art"].choice.SetIndex(sheet->kind);
  setText(frame["Blatt_Name"], std::string(fixedText(sheet->name)));
  setText(frame["Blatt_Ort"], std::string(fixedText(sheet->place)));
  // The sheet number packs two values: the main number above the low 8 bits, the subindex within
  // them. 773 = 3 * 256 + 5 shows as "3" and "5"; writeSheet puts them together again.
  setText(frame["Blatt_Nummer"], std::to_string(sheet->number >> 8));
  setText(frame["Subindex"], std::to_string(sheet->number & 0xFF));
  setText(frame["Blatt_Strom"], std::to_string(sheet->currentPathCount));
  frame["Blatt_Format"].choice.SetIndex(sheet->isPortrait() ? 0 : 1);
  // Installation and kind of an existing sheet are shown but cannot be changed here; writeSheet
  // relies on this, as it writes neither of them.
  frame["Blatt_Anlage"].enabled = false;
  frame["Blatt_Art"].enabled = false;
  enableAuto(frame, autoAvailable);
  // Set from the record even when the box is disabled, because writeSheet writes the box's state
  // back in every case. Without this a sheet of a kind without the option could lose or gain the
  // flag on OK.
  frame["Blatt_Auto"].checked = (sheet->flags & SheetFlag::AutoContinue) != 0;
  frame["Blatt_Auto"].mixed = false;
  return true;
}

// Writes each field through the undo setters, which report whether the value differed. Two results
// are kept apart: `changed` covers name, place and number, on which the sheet index depends, while
// `modelChanged` covers every field and becomes the result for the caller.
void writeSheet(FrameContext& context, WriteBackResult& result) {
  auto* sheet = static_cast<Blattdefinition*>(context.object);
  if (sheet == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  auto* installation = reinterpret_cast<Anlagendefinition*>(frame["Blatt_Anlage"].choice.GetIndexZeiger());

  // Both setters run before their results are combined. Called directly inside `||`, a changed
  // name would keep the place from being written.
  const bool nameChanged = undo.SetFixedText(sheet->name, frame["Blatt_Name"].text.c_str()) != 0;
  const bool placeChanged = undo.SetFixedText(sheet->place, frame["Blatt_Ort"].text.c_str()) != 0;
  bool changed = nameChanged || placeChanged;
  bool modelChanged = changed;

  // The lists' path references follow the sheet's paths and its orientation: lists made before are made anew.
  if (undo.SetIntText(&sheet->currentPathCount, frame["Blatt_Strom"].value().c_str()) != 0) {
    modelChanged = true;
    EditorState::SetBlattFlagBit2(installation, 0);
    EditorState::ClearListCache(editor.project.get(), installation);
  }
  // Anything but the first entry counts as landscape, an empty selection included.
  const bool portrait = frame["Blatt_Format"].choice.GetIndex() == kPortrait;
  // Replaces only the orientation bit and keeps the others. AutoContinue lives in the same byte
  // and is written at the end of this method.
  const auto flags = static_cast<std::uint8_t>((sheet->flags & ~SheetFlag::Portrait) | (portrait ? 1 : 0));
  if (undo.SetByte41(&sheet->flags, flags) != 0) {
    modelChanged = true;
    EditorState::ClearListCache(editor.project.get(), installation);
    // Only the sheet now on display needs the window refreshed; other sheets take the new
    // orientation from their flags.
    if (sheet == editor.currentSheet && editor.window != nullptr) editor.window->TabChange();
  }
  // Reverse of the split in fillSheet: "3" and "5" give 3 * 256 + 5 = 773. A subindex above 255
  // would spill into the main number, which Blatt1SubindexChange prevents by limiting the field.
  const std::uint32_t number = static_cast<std::uint32_t>(ParseInteger(frame["Blatt_Nummer"].value().c_str())) * 256u +
                               static_cast<std::uint32_t>(ParseInteger(frame["Subindex"].value().c_str()));
  // The number is stored only after MoveSheetNumber has accepted it. On a negative result the
  // sheet keeps its old number and the remaining fields are still written.
  if (number != sheet->number && editor.MoveSheetNumber(installation, sheet, number, false) >= 0) {
    undo.SetUInt(&sheet->number, number);
    EditorState::SetBlattFlagBit2(installation, 0);
    changed = true;
    modelChanged = true;
  }
  if (installation != nullptr) {
    // The sheet index no longer matches the sheets.
    if (changed) installation->listFlags |= 0x01u;
    // Runs after the number step and reads the record rather than the fields, so a refused number
    // does not show up in the caption. A negative tab means there is none to rename.
    const int tab = editor.FindBlattTab(sheet->objectId, installation->objectId);
    if (tab >= 0 && editor.Tab != nullptr) {
      editor.Tab->SetTabCaption(tab,
                                "[" + FormatBlattNummer(sheet->number) + "] " + std::string(fixedText(sheet->name)));
    }
  }

  const ChoiceEntries& extra = frame["Blatt_Zusatz"].choice;
  std::uint8_t* option = kindOptionBytes(*sheet);
  // Without a selection the stored extra value stays as it is, so an unknown strip key is not
  // overwritten by merely pressing OK.
  if (extra.GetIndex() >= 0) {
    switch (sheet->kind) {
      case SheetKind::Klemmenplan: {
        // A strip key: 32 bits, the high half 0.
        const auto key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(extra.GetIndexZeiger()));
        modelChanged |= undo.SetIdPair(reinterpret_cast<std::uint64_t*>(option), UndoNotify::None, key) != 0;
        break;
      }
      case SheetKind::Deckblatt:
      case SheetKind::Artikelliste:
        modelChanged |= undo.SetByte15(option, static_cast<std::uint8_t>(extra.GetIndex())) != 0;
        break;
      case SheetKind::Querverweise:
        // Stores the count, not the position: index 2, "3 Tabellen", becomes 3. fillSheet
        // subtracts the 1 again.
        modelChanged |= undo.SetByte15(option, static_cast<std::uint8_t>(extra.GetIndex() + 1)) != 0;
        break;
      default:
        break;
    }
  }
  // Reads the flags anew, because the orientation bit may have been changed above; a copy taken at
  // the start would put the old orientation back.
  const auto withAuto = static_cast<std::uint8_t>((sheet->flags & ~SheetFlag::AutoContinue) |
                                                  (frame["Blatt_Auto"].checked ? SheetFlag::AutoContinue : 0));
  modelChanged |= undo.SetByte15(&sheet->flags, withAuto) != 0;
  // Adds to the result instead of assigning it, so a change already reported by the caller is not
  // lost.
  result.changed |= modelChanged;
}

// The main number a new sheet of kinds 2 to 6 gets: one above the last
// sheet's, or the sheet count + 1 when the installation has none.
std::uint32_t nextMainNumber(const Anlagendefinition& installation) {
  // Shifting drops the subindex: a last sheet numbered 773 (3, subindex 5) gives 4. The result
  // lies above all other sheets only as long as the list is kept in number order. An empty
  // installation with count 0 gives 1.
  if (installation.lastSheet != nullptr) return (installation.lastSheet->number >> 8) + 1;
  return static_cast<std::uint32_t>(installation.sheetCount + 1);
}

// --- the installation frame ---

bool fillInstallation(FrameContext& context) {
  auto* installation = static_cast<Anlagendefinition*>(context.object);
  if (installation == nullptr) return false;
  FrameState& frame = context.frame;
  setText(frame["Name"], std::string(fixedText(installation->name)));
  setText(frame["Erstelltvon"], std::string(fixedText(installation->author)));
  setText(frame["Kurzform"], std::string(fixedText(installation->shortForm)));
  setText(frame["ZNr"], std::string(fixedText(installation->drawingNumber)));
  setText(frame["Pfade"], FieldNumberText(installation->currentPathCount, 0));
  // Lengths are held in 0.1 mm and shown with one decimal: 125 stands for 12.5 mm. Path count and
  // font sizes are whole numbers and use 0 decimals.
  setText(frame["Sp_Hoehe"], FieldNumberText(installation->currentPathHeight, 1));
  setText(frame["Size"], FieldNumberText(installation->titleFontSize, 0));
  setText(frame["Dat"], FieldNumberText(installation->valueFontSize, 0));
  setText(frame["Verbg"], FieldNumberText(installation->connectionFontSize, 0));
  setText(frame["Pfad"], FieldNumberText(installation->pathDescriptionFontSize, 0));
  setText(frame["Oben"], FieldNumberText(installation->marginTop, 1));
  setText(frame["Unten"], FieldNumberText(installation->marginBottom, 1));
  setText(frame["Links"], FieldNumberText(installation->marginLeft, 1));
  setText(frame["Rechts"], FieldNumberText(installation->marginRight, 1));
  frame["AbNull"].checked = (installation->pathFlags & 0x01) != 0;
  frame["AbNull"].mixed = false;
  frame["Format"].choice.SetIndex(PaperFormatIndex(installation->paperWidth, installation->paperHeight));
  frame["Format"].mixed = false;
  // Starts the user-defined size with the current one, also for A3 to A5. Choosing
  // "Benutzerdefiniert" without entering a size therefore writes the same width and height and
  // counts as no change.
  context.dialog.UserPaperWidth = installation->paperWidth;
  context.dialog.UserPaperHeight = installation->paperHeight;
  return true;
}

// Reads a length field as 0.1 mm. The one decimal has to agree with the FieldNumberText calls in
// fillInstallation, or values would shift by a factor of ten on each OK.
std::int32_t tenths(const FrameState& frame, std::string_view control) {
  return FieldNumberValue(frame[control].value(), 1);
}

// The grid's origin on the current sheet, from the edited installation.
void updateSnapOrigin(EditorState& editor, const Anlagendefinition& installation) {
  // Reads margins and path height from the record, so it must run after writeInstallation has
  // stored them. The kinds for editing symbols and components keep their present origin.
  const Blattdefinition* sheet = editor.currentSheet;
  if (sheet == nullptr || sheet->kind == SheetKind::SymbolEditing || sheet->kind == SheetKind::ComponentEditing) {
    return;
  }
  // Only a sheet of the edited installation lies on its paper; the one
  // chosen in the tree may belong to another.
  if (sheet->installationId != installation.objectId) return;
  // The margins are named for portrait paper. A landscape sheet is that paper turned, so the
  // portrait bottom margin lies at its left and the portrait left margin at its top.
  std::int32_t x = sheet->isPortrait() ? installation.marginLeft : installation.marginBottom;
  std::int32_t y = sheet->isPortrait() ? installation.marginTop : installation.marginLeft;
  // With paths on the sheet the grid starts below the path row: portrait, left margin 200, top
  // margin 100 and path height 150 give the origin (200, 250); without paths it is (200, 100).
  if (sheet->currentPathCount != 0) y += installation.currentPathHeight;
  // Has to come after the path height is added, since it replaces the whole vertical value; x
  // keeps its margin.
  if (sheet->kind == SheetKind::TitleBlockEditing) y = 0;
  editor.PathOriginX = x;
  editor.PathOriginY = y;
}

// Writes the fields in groups whose results stay separate, because each group has its own
// consequences: path count and start set the sheet flag, path height and margins move the grid
// origin, the paper size refreshes the window. Each of these groups also clears the list cache,
// while names and font sizes only count as a change.
void writeInstallation(FrameContext& context, WriteBackResult& result) {
  auto* installation = static_cast<Anlagendefinition*>(context.object);
  if (installation == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  bool changed = false;
  // `|=` evaluates its right side in every case, so each setter runs even after an earlier field
  // has changed. `||` would skip the rest.
  changed |= undo.SetFixedText(installation->name, frame["Name"].text.c_str()) != 0;
  changed |= undo.SetFixedText(installation->shortForm, frame["Kurzform"].text.c_str()) != 0;
  changed |= undo.SetFixedText(installation->author, frame["Erstelltvon"].text.c_str()) != 0;
  changed |= undo.SetFixedText(installation->drawingNumber, frame["ZNr"].text.c_str()) != 0;

  const bool pathsChanged = undo.SetIntText(&installation->currentPathCount, frame["Pfade"].value().c_str()) != 0;
  bool layoutChanged = undo.SetInt(&installation->currentPathHeight, tenths(frame, "Sp_Hoehe")) != 0;
  const bool zeroChanged =
      undo.SetByte15(&installation->pathFlags, static_cast<std::uint8_t>(frame["AbNull"].checked ? 1 : 0)) != 0;
  if (pathsChanged || zeroChanged) EditorState::SetBlattFlagBit2(installation, 0);
  changed |= pathsChanged || zeroChanged;

  changed |= undo.SetIntText(&installation->titleFontSize, frame["Size"].value().c_str()) != 0;
  changed |= undo.SetIntText(&installation->valueFontSize, frame["Dat"].value().c_str()) != 0;
  changed |= undo.SetIntText(&installation->connectionFontSize, frame["Verbg"].value().c_str()) != 0;
  changed |= undo.SetIntText(&installation->pathDescriptionFontSize, frame["Pfad"].value().c_str()) != 0;

  layoutChanged |= undo.SetInt(&installation->marginTop, tenths(frame, "Oben")) != 0;
  layoutChanged |= undo.SetInt(&installation->marginBottom, tenths(frame, "Unten")) != 0;
  layoutChanged |= undo.SetInt(&installation->marginLeft, tenths(frame, "Links")) != 0;
  layoutChanged |= undo.SetInt(&installation->marginRight, tenths(frame, "Rechts")) != 0;
  // Placed behind the last margin because it computes from the stored values, not from the fields.
  if (layoutChanged) updateSnapOrigin(editor, *installation);
  changed |= layoutChanged;

  const int format = frame["Format"].choice.GetIndex();
  bool sizeChanged = false;
  // Without a selected format (-1) the paper size stays untouched. The upper bound includes the
  // user-defined entry, which has no row in kPaperSizes and takes its size from the dialog: index
  // 1 gives 2100 x 2970, index 3 the dialog's values.
  if (format >= 0 && format <= kUserPaperFormat) {
    const PaperSize size = format < kUserPaperFormat
                               ? kPaperSizes[format]
                               : PaperSize{context.dialog.UserPaperWidth, context.dialog.UserPaperHeight};
    sizeChanged |= undo.SetInt(&installation->paperWidth, size.width) != 0;
    sizeChanged |= undo.SetInt(&installation->paperHeight, size.height) != 0;
  }
  changed |= sizeChanged;
  // TabChange is needed only with a sheet on display, and runs once, after both width and height
  // are stored.
  if (sizeChanged && editor.currentSheet != nullptr && editor.window != nullptr) editor.window->TabChange();
  // The lists' path references ("1/3") follow the paths' number, their start and the paper they share: lists made
  // before are made anew (the change makes no undo step, which would tell them otherwise).
  if (pathsChanged || zeroChanged || layoutChanged || sizeChanged) {
    EditorState::ClearListCache(editor.project.get(), installation);
  }
  result.changed |= changed;
}

}  // namespace

// --- handlers ---

int NextContentsSubindex(const Anlagendefinition& installation) {
  // `running` is the next subindex to hand out. With a cover sheet at 0 and contents sheets at 1
  // and 2 it goes 1, 2, 3 and 3 is returned; with a circuit diagram at 2 instead, the message
  // appears and the result is -1.
  int running = 1;
  // Below 255 the main number is 0, so the sheet's number is its subindex. Stopping at the first
  // larger number assumes a list sorted by number. A `running` of -1 also ends the loop, so the
  // message appears once at most.
  for (const Blattdefinition* sheet = installation.sheets; sheet != nullptr && sheet->number < 255 && running > 0;
       sheet = sheet->next) {
    // Pages are compared only once `running` has gone past 1, that is behind a contents sheet
    // already found. A contents sheet on the page itself is no conflict and moves `running` on in
    // the other branch.
    if (running > 1 && static_cast<std::uint32_t>(running) == sheet->number &&
        sheet->kind != SheetKind::Inhaltsverzeichnis) {
      message(
          "Es kann kein Folgeblatt f\xC3\xBCr's Inhaltsverzeichnis erstellt werden da die "
          "daf\xC3\xBCr\nben\xC3\xB6tigte Seite: " +
          cp1252::toUtf8(FormatBlattNummer(static_cast<std::uint32_t>(running))) + " schon vergeben ist!\n" +
          "(Blattnummer: 0     Subindex: " + std::to_string(running) + ")");
      running = -1;
    } else if (sheet->kind == SheetKind::Inhaltsverzeichnis) {
      running = static_cast<int>(sheet->number) + 1;
    }
  }
  return running;
}

// Serves as start-up and as change handler of both the installation and the kind, since the
// defaults depend on the two together. It sets default texts only and leaves each field's own text
// alone.
void Blatt1Blatt_AnlageChange(FrameContext& context) {
  FrameState& frame = context.frame;
  auto* installation = reinterpret_cast<Anlagendefinition*>(frame["Blatt_Anlage"].choice.GetIndexZeiger());
  if (installation == nullptr) return;
  if (frame.tag == kTagEditedSheet) {
    frame["Blatt_Name"].defaultText.clear();
    frame["Blatt_Nummer"].defaultText.clear();
    return;
  }
  if (frame.tag != kTagNewSheet) return;
  ChoiceEntries& extra = frame["Blatt_Zusatz"].choice;
  // Emptied before any branch: the entries belong to the previous kind, and for Klemmenplan to the
  // previous installation's strips. Kinds without an extra value leave the list empty.
  extra.DelListe(-1);
  frame["Blatt_Zusatz"].mixed = false;
  const int kind = frame["Blatt_Art"].choice.GetIndex();
  ControlState& name = frame["Blatt_Name"];
  ControlState& number = frame["Blatt_Nummer"];
  ControlState& subindex = frame["Subindex"];
  bool withExtra = false;
  bool withAuto = false;
  if (kind == SheetKind::Deckblatt) {
    number.defaultText = "0";
    name.defaultText = "Deckblatt";
    subindex.defaultText = "0";
    withExtra = listExtra(extra, SheetKind::Deckblatt, *installation);
  } else if (kind == SheetKind::Inhaltsverzeichnis) {
    number.defaultText = "0";
    // Walks the installation's sheets and may open its message box while the user is still
    // choosing the kind.
    subindex.defaultText = std::to_string(NextContentsSubindex(*installation));
    name.defaultText = "Inhaltsverzeichnis";
    withAuto = true;
  } else if (kind >= SheetKind::Querverweise && kind <= SheetKind::Artikelliste) {
    const std::string next = std::to_string(nextMainNumber(*installation));
    number.defaultText = next;
    subindex.defaultText = "0";
    // Among these kinds only Schaltplan goes without the automatic continuation, as in fillSheet.
    withAuto = kind != SheetKind::Schaltplan;
    withExtra = listExtra(extra, static_cast<std::uint8_t>(kind), *installation);
    switch (kind) {
      case SheetKind::Querverweise:
        name.defaultText = "Querverweise";
        extra.SetIndex(2);  // "3 Tabellen"
        break;
      case SheetKind::Schaltplan:
        // The name repeats the proposed main number: behind a last sheet with main number 3 the
        // default is "Blatt 4".
        name.defaultText = "Blatt " + next;
        break;
      case SheetKind::Klemmenplan:
        name.defaultText = "Klemmenplan";
        break;
      case SheetKind::Sicherungsplan:
        // Default names are record text and therefore Windows-1252, whereas captions and messages
        // in this code are UTF-8.
        name.defaultText = std::string("Sicherungsübersicht"_w1252);
        break;
      case SheetKind::Artikelliste:
        name.defaultText = std::string("Stückliste"_w1252);
        break;
      default:
        break;
    }
  }
  // With no kind chosen the index is -1, which would turn into 255 in the cast; Schaltplan stands
  // in as a kind without an extra value. The caption has no effect then, as the field is disabled.
  enableExtra(frame, withExtra, extraCaption(static_cast<std::uint8_t>(kind < 0 ? SheetKind::Schaltplan : kind)));
  enableAuto(frame, withAuto);
}

void Blatt1Blatt_NummerChange(FrameContext& context) {
  ControlState& number = context.frame["Blatt_Nummer"];
  // 0 is allowed, as cover and contents sheets use it; a negative entry is replaced by 1. The text
  // is corrected before the message opens, so the field already holds a valid number while the box
  // is up.
  if (ParseInteger(number.value().c_str()) < 0) {
    number.text = "1";
    message("Die Blattnummer darf nicht kleiner als 0 sein!");
  }
}

void Blatt1SubindexChange(FrameContext& context) {
  ControlState& subindex = context.frame["Subindex"];
  const std::int32_t value = ParseInteger(subindex.value().c_str());
  // The subindex fills the low 8 bits of the sheet number. With main number 3, a subindex of 256
  // would give 3 * 256 + 256 = 1024, which is main number 4 with subindex 0.
  if (value > 255) {
    subindex.text = "255";
    message(
        "Der Subindex darf nicht gr\xC3\xB6\xC3\x9F"
        "er als 255 sein!");
  } else if (value < 0) {
    subindex.text = "0";
    message("Der Subindex darf nicht kleiner als 0 sein!");
  }
}

// Changes only the dialog's state. The installation gets the size in writeInstallation, which
// reads these two values when the user-defined entry is selected, so that entry has to be chosen
// here as well.
void ApplyUserPaperSize(FrameContext& context, std::int32_t width, std::int32_t height) {
  context.dialog.UserPaperWidth = width;
  context.dialog.UserPaperHeight = height;
  context.frame["Format"].choice.SetIndex(kUserPaperFormat);
  context.frame["Format"].mixed = false;
}

// --- definitions ---

void InitSheetFrameState(FrameState& frame) {
  // The position of each name is the sheet kind itself: fillSheet selects the entry by kind, and
  // Blatt1Blatt_AnlageChange compares the index with SheetKind values. The order must follow that
  // enumeration.
  setChoices(frame["Blatt_Art"], {"Deckblatt", "Inhaltsverzeichnis", "Querverweise", "Schaltplan", "Klemmenplan",
                                  "Sicherungsplan", "Artikelliste"});
  // "Hochformat" must stay first, at the position kPortrait.
  setChoices(frame["Blatt_Format"], {"Hochformat", "Querformat"});
}

void InitInstallationFrameState(FrameState& frame) {
  // The first three names match the rows of kPaperSizes; the last one stands at kUserPaperFormat.
  setChoices(frame["Format"], {"A3", "A4", "A5", "Benutzerdefiniert"});
}

FrameDefinition SheetFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Blatt1;
  // The names are the keys by which fill, write-back and handlers reach the controls, so a renamed
  // control must be renamed there too.
  frame.controls = {
      {ControlKind::Label, "Label1", "Anlage", 8, 10, 90, 17, 20},
      {ControlKind::Choice, "Blatt_Anlage", "", 104, 6, 177, 21, 10},
      {ControlKind::Label, "Label2", "Blattart", 8, 36, 90, 17, 21},
      {ControlKind::Combo, "Blatt_Art", "", 104, 32, 177, 21, 11},
      {ControlKind::Label, "Blatt_ZLabel", "Zusatz", 8, 62, 90, 17, 22},
      {ControlKind::Choice, "Blatt_Zusatz", "", 104, 58, 177, 21, 12},
      {ControlKind::Marker, "Blatt_Auto", "Auto+", 104, 86, 60, 17, 13},
      {ControlKind::Label, "Label4", "(bei Darstellung)", 168, 86, 113, 17, 23},
      {ControlKind::In, "Blatt_Name", "Bezeichnung", 8, 112, 273, 21, 0, 96},
      {ControlKind::In, "Blatt_Ort", "Ort", 8, 138, 273, 21, 1, 96},
      {ControlKind::In, "Blatt_Nummer", "Blattnummer", 8, 164, 160, 21, 2, 96, 0},
      {ControlKind::In, "Subindex", "Subindex", 8, 190, 160, 21, 3, 96, 0},
      {ControlKind::In, "Blatt_Strom", "Strompfade", 8, 216, 160, 21, 4, 96, 0},
      {ControlKind::Label, "Label3", "Ausrichtung", 8, 246, 90, 17, 24},
      {ControlKind::Combo, "Blatt_Format", "", 104, 242, 177, 21, 14},
  };
  frame.fill = fillSheet;
  frame.startUp = Blatt1Blatt_AnlageChange;
  frame.writeBack = writeSheet;
  // Kind and installation share one handler because either choice changes the extra list and the
  // proposed number.
  frame.handlers = {
      {"Blatt_Anlage", Blatt1Blatt_AnlageChange},
      {"Blatt_Art", Blatt1Blatt_AnlageChange},
      {"Blatt_Nummer", Blatt1Blatt_NummerChange},
      {"Subindex", Blatt1SubindexChange},
  };
  return frame;
}

FrameDefinition InstallationFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Anlage1;
  // Controls that name a group box at the end of their row are placed relative to that box, not to
  // the frame: `Pfade` at height 18 lies inside `GroupBox1`, which itself starts at 112.
  frame.controls = {
      {ControlKind::In, "Name", "Anlagenname", 8, 8, 273, 21, 0, 96},
      {ControlKind::In, "Kurzform", "Kurzform", 8, 34, 273, 21, 1, 96},
      {ControlKind::In, "Erstelltvon", "Erstellt von", 8, 60, 273, 21, 2, 96},
      {ControlKind::In, "ZNr", "Zeichnugs Nr", 8, 86, 273, 21, 3, 96},
      {ControlKind::GroupBox, "GroupBox1", "Strompfade", 8, 112, 273, 48, 10},
      {ControlKind::In, "Pfade", "Anzahl", 8, 18, 90, 21, 0, 50, 0, "GroupBox1"},
      {ControlKind::In, "Sp_Hoehe", "H\xC3\xB6he", 104, 18, 100, 21, 1, 40, 1, "GroupBox1"},
      {ControlKind::Marker, "AbNull", "Ab '0'", 210, 20, 58, 17, 2, 0, -1, "GroupBox1"},
      {ControlKind::GroupBox, "GroupBox2", "Schriftgr\xC3\xB6sse f\xC3\xBCr", 8, 164, 273, 74, 11},
      // The right column is the wider one: its bold "Pfadbezeichnung" needs
      // about 112 pixels and the value three digits besides.
      {ControlKind::In, "Size", "Titel", 8, 18, 118, 21, 0, 90, 0, "GroupBox2"},
      {ControlKind::In, "Dat", "Wert", 128, 18, 140, 21, 1, 90, 0, "GroupBox2"},
      {ControlKind::In, "Verbg", "Verbindungen", 8, 44, 118, 21, 2, 90, 0, "GroupBox2"},
      {ControlKind::In, "Pfad", "Pfadbezeichnung", 128, 44, 140, 21, 3, 90, 0, "GroupBox2"},
      {ControlKind::Label, "Label1", "Blattformat", 8, 248, 90, 17, 20},
      {ControlKind::Choice, "Format", "", 104, 244, 140, 21, 12},
      {ControlKind::Button, "Edit", "...", 250, 244, 31, 21, 13, 0, -1, "", 0, "Bearbeiten"},
      {ControlKind::GroupBox, "GroupBox3", "Blattr\xC3\xA4nder in mm (Hochformat)", 8, 272, 273, 74, 14},
      {ControlKind::In, "Oben", "Oben", 8, 18, 126, 21, 0, 60, 1, "GroupBox3"},
      {ControlKind::In, "Unten", "Unten", 140, 18, 126, 21, 1, 60, 1, "GroupBox3"},
      {ControlKind::In, "Links", "Links", 8, 44, 126, 21, 2, 60, 1, "GroupBox3"},
      {ControlKind::In, "Rechts", "Rechts", 140, 44, 126, 21, 3, 60, 1, "GroupBox3"},
  };
  // No start-up and no field handlers: fillInstallation sets the whole state, and a user-defined
  // paper size arrives through ApplyUserPaperSize.
  frame.fill = fillInstallation;
  frame.writeBack = writeInstallation;
  return frame;
}

}  // namespace kd
