// The dialogs suite's fixture: a small project (one installation, one
// "Schaltplan" sheet with two placed symbols and a terminal point, a pen, a
// project symbol definition), the editor state with its undo history on the
// sheet, a recording host, scripted UI services, and test frames standing in
// for the kind frames: each edits a few fields of its record through the
// undo setters.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/in_field.h"
#include "dialogs/dialog_host.h"
#include "dialogs/frame_catalogue.h"
#include "dialogs/logic/multi_selection.h"
#include "dialogs/object_properties_driver.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "lists/text_table.h"
#include "model/editor_test_support.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd::test {

// Stands in for the application around the dialog. A call from the dialog is counted, recorded or
// answered from the public members below, which a test sets before the run and reads after it.
class RecordingHost : public DialogHost {
 public:
  explicit RecordingHost(EditorState& editor, const FrameCatalogue& catalogue)
      : m_editor(editor), m_catalogue(catalogue) {}

  // Made on the first call and kept, so later runs meet the same dialog. Frames have to be in the
  // catalogue before that first call if the dialog is to find them while it is built.
  TObjekt_Eigenschaften* applicationDialog() override {
    if (!m_dialog) {
      m_dialog = std::make_unique<TObjekt_Eigenschaften>(m_editor, *this, m_catalogue);
      ++dialogsMade;
    }
    return m_dialog.get();
  }
  // Answers are used up front first, one for each prompt. An answer's text reaches the caller only
  // with kModalOk; with another result the caller's text stays as it was.
  int promptText(int mode, std::string& text) override {
    // Recorded before an answer can overwrite the text, so the entry holds what the prompt
    // offered.
    prompts.push_back({mode, text});
    if (promptAnswers.empty()) {
      // Marks the test as failed but does not stop it; the caller carries on as if the prompt
      // window had been closed.
      ADD_FAILURE() << "unscripted text prompt";
      return kModalClosed;
    }
    // The pair is copied out, so it stays valid after pop_front removes the original.
    auto [result, answer] = promptAnswers.front();
    promptAnswers.pop_front();
    if (result == kModalOk) text = answer;
    return result;
  }
  void eraseHoverOutline() override { ++hoverErasures; }
  void placeAtCursor(QWidget&) override { ++placements; }
  bool projectTreeVisible() const override { return projectPage; }
  void setLibraryChanged(std::uint8_t, void*) override { ++libraryChanges; }
  void newPenForWireType() override { ++newPens; }
  void newWireTypeForConnection() override {
    if (newWireType) newWireType();
  }
  void busbarFromPointFrame(bool editChosen) override { busbarRequests.push_back(editChosen); }
  // Records which strip was asked for and leaves the table as it came.
  void fillTerminalUsage(TableModel&, Klemmendefinition* strip) override { usageTables.push_back(strip); }
  std::vector<std::string> symbolPageCaptions() const override { return symbolPages; }
  Bilddefinition* loadJpegPicture() override { return jpegPicture ? jpegPicture() : nullptr; }
  std::string sheetFontName() const override { return canvasFont; }
  std::vector<LibraryGroupEntry> libraryGroups() const override { return groups; }
  int libraryChangeCounter() const override { return changeCounter; }
  // The request is noted and nothing is loaded; the symbol's drawing stays as the test set it.
  void loadSymbolDrawing(Symboldefinition& symbol) override { drawingLoads.push_back(&symbol); }
  bool importPlaceholderTable(TableModel& table) override {
    // Counts the request even when no placeholderImport is set or it returns false.
    ++placeholderImports;
    return placeholderImport ? placeholderImport(table) : false;
  }
  // The lists' own reader.
  TextTableCells readTextTable(const std::string& path, std::uint32_t columnMask, std::uint32_t blankMask) override {
    // Noted before reading, so a path is listed even if reading it goes wrong.
    tableReads.push_back(path);
    return ReadTextTable(path, columnMask, blankMask).rows;
  }

  struct Prompt {
    int mode;
    std::string text;
  };
  std::vector<Prompt> prompts;
  // Modal result and text for each expected prompt. The text is ignored unless the result is
  // kModalOk.
  std::deque<std::pair<int, std::string>> promptAnswers;
  int hoverErasures = 0;
  int placements = 0;
  int libraryChanges = 0;
  int dialogsMade = 0;
  int newPens = 0;
  std::vector<bool> busbarRequests;  // "..." of the busbar-point frame: edit the chosen busbar?
  std::vector<Klemmendefinition*> usageTables;
  bool projectPage = true;
  std::vector<std::string> symbolPages;                // the symbol editor's page tabs
  std::function<Bilddefinition*()> jpegPicture;        // "Neu" of the picture frame
  std::function<void()> newWireType;                   // "Neu" of the connection frame
  std::string canvasFont;                              // sheetFontName
  std::vector<std::string> tableReads;                 // readTextTable's paths
  std::function<bool(TableModel&)> placeholderImport;  // "Liste laden" of the placeholder-group frame
  int placeholderImports = 0;
  std::vector<LibraryGroupEntry> groups;        // the library's groups
  // Set by the test alone. setLibraryChanged raises libraryChanges and does not move this value.
  int changeCounter = 0;                        // LibraryChangeCounter
  std::vector<Symboldefinition*> drawingLoads;  // symbols whose drawing was asked for

 private:
  // Both are references, so the editor state and the catalogue must outlive the host and its
  // dialog.
  EditorState& m_editor;
  const FrameCatalogue& m_catalogue;
  // Declared last and therefore destroyed first, while the records above and the two references
  // can still be used by the dialog.
  std::unique_ptr<TObjekt_Eigenschaften> m_dialog;
};

// The test frames' controls.
inline constexpr const char* kNameField = "T_Name";
inline constexpr const char* kValueField = "T_Wert";
inline constexpr const char* kXField = "T_X";

// A frame over a placed symbol (kind 1: name, value text and x) or a symbol
// definition (kind 3: name).
FrameRegistration symbolTestFrame();
// A frame over a pen's name (kind 11), a terminal point's number (kind 4,
// type 0; a changed number asks for renumbering) and the sheet frame's three
// fields "Blatt_Nummer", "Subindex", "Blatt_Art" (kinds 0 and 10; writes the number).
FrameRegistration penTestFrame();
FrameRegistration terminalTestFrame();
FrameRegistration sheetTestFrame();

// Each test gets a fresh project. A derived fixture can add its own frames in its constructor, as
// long as it does so before dialog() is first called.
class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture();
  ~DialogFixture() override;

  TObjekt_Eigenschaften& dialog() { return *host.applicationDialog(); }
  // Needs editor.undoHistory to be set; there is no check for null.
  TUndo& undo() { return *editor.undoHistory; }
  // Selects an object and runs the driver on the application-wide dialog.
  bool edit(std::uint8_t kind, void* object, ObjectOrigin origin = ObjectOrigin::Project);
  // A script that types into TIn fields of the visible frame (name, text)
  // and then presses OK, "Abbruch" or closes the window.
  using Typing = std::vector<std::pair<std::string, std::string>>;
  static TObjekt_Eigenschaften::Runner typeAndOk(Typing typing);
  static TObjekt_Eigenschaften::Runner cancelBy(int result);

  // Declared first, so it is destroyed after the host and the dialog that the host owns.
  ScriptedUiServices ui;
  FrameCatalogue catalogue;
  EditorState editor;
  RecordingWindow window;
  ElementTree projectTree;
  ElementTree libraryTree;
  // Declared after the editor and the catalogue it refers to, so it goes before them on
  // destruction and takes the dialog with it.
  RecordingHost host{editor, catalogue};
  // From here on the members point into the project built by the constructor. The fixture's
  // destructor does not delete them.
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  SymbolListendefinition* first = nullptr;
  SymbolListendefinition* second = nullptr;
  Blattobjekt* terminal = nullptr;
  Klemmendefinition* strip = nullptr;
  Stiftdefinition* pen = nullptr;
  Symboldefinition* definition = nullptr;
};

// --- test frames ---

inline FrameRegistration symbolTestFrame() {
  FrameRegistration registration;
  FrameDefinition& frame = registration.definition;
  frame.slot = FrameSlot::Symbol1;
  frame.controls = {
      {ControlKind::In, "T_Aus", "Aus", 8, 8, 270, 21, 0},
      {ControlKind::In, kNameField, "Name", 8, 32, 270, 21, 2},
      {ControlKind::In, kValueField, "Wert", 8, 56, 270, 21, 1},
      {ControlKind::In, kXField, "X", 8, 80, 270, 21, 3},
  };
  frame.fill = [](FrameContext& context) {
    FrameState& controls = context.frame;
    controls["T_Aus"].enabled = false;
    // A definition has just a name here, so the value and x fields are not touched.
    if (context.kind == 3) {
      controls[kNameField].setValue(static_cast<Symboldefinition*>(context.object)->name, false);
      return true;
    }
    auto* clicked = static_cast<SymbolListendefinition*>(context.object);
    // The name may differ among the selected symbols.
    std::uint32_t shared = AllFields(1);
    // The sheet is searched only when the selection's count exceeds one. A test that selects
    // several symbols must therefore set both placedSymbols and each symbol's selected flag;
    // otherwise the clicked name counts as shared.
    if (context.selection != nullptr && context.selection->placedSymbols > 1 && context.editor.currentSheet) {
      std::vector<const SymbolListendefinition*> others;
      for (auto* placed = context.editor.currentSheet->placedSymbols; placed; placed = placed->next) {
        if (placed->selected && placed != clicked) others.push_back(placed);
      }
      // The callback returns the bits of the fields that differ from the clicked symbol: "K2"
      // against "K1" gives FieldBit(0), equal names give 0.
      shared = CommonFieldMask(shared, others, [clicked](const SymbolListendefinition* other) {
        return SameText(other->name, clicked->name) ? 0u : FieldBit(0);
      });
    }
    ShowFieldText(controls[kNameField], clicked->name, (shared & FieldBit(0)) != 0);
    // Value and x come from the clicked symbol, even when the other selected symbols differ.
    controls[kValueField].setValue(clicked->value.c_str(), false);
    controls[kXField].setValue(std::to_string(clicked->x), false);
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    TUndo& undo = *context.editor.undoHistory;
    FrameState& controls = context.frame;
    if (context.kind == 3) {
      auto* symbol = static_cast<Symboldefinition*>(context.object);
      result.changed |= undo.SetFixedText(symbol->name, controls[kNameField].value().c_str()) != 0;
      return;
    }
    auto* clicked = static_cast<SymbolListendefinition*>(context.object);
    ChangedFields changed;
    // Whether the clicked symbol's name changed is kept apart from result.changed, because the
    // decision about the other symbols below needs the name's own answer.
    changed.note(0, undo.SetFixedText(clicked->name, controls[kNameField].value().c_str()) != 0);
    result.changed |= changed.bits() != 0;
    // The |= always runs the setter. A short-circuiting || would skip writing value and x once the
    // name had changed.
    result.changed |= undo.SetText(&clicked->value, controls[kValueField].value().c_str()) != 0;
    result.changed |= undo.SetIntText(&clicked->x, controls[kXField].value().c_str()) != 0;
    // With a single symbol the work is done. Beyond this point only the name is passed on; value
    // and x stay individual to each symbol.
    if (context.selection == nullptr || context.selection->placedSymbols <= 1) return;
    if (!ReachesOthers(controls[kNameField], changed.has(0))) return;
    for (auto* placed = context.editor.currentSheet->placedSymbols; placed; placed = placed->next) {
      if (placed->selected && placed != clicked) undo.SetFixedText(placed->name, controls[kNameField].value().c_str());
    }
  };
  return registration;
}

inline FrameRegistration penTestFrame() {
  FrameRegistration registration;
  FrameDefinition& frame = registration.definition;
  frame.slot = FrameSlot::Stift1;
  frame.controls = {{ControlKind::In, kNameField, "Name", 8, 8, 270, 21, 0}};
  frame.fill = [](FrameContext& context) {
    context.frame[kNameField].setValue(static_cast<Stiftdefinition*>(context.object)->name, false);
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    auto* pen = static_cast<Stiftdefinition*>(context.object);
    // A nonzero return sets the flag; zero leaves a flag that is already set alone.
    result.changed |= context.editor.undoHistory->SetFixedText(pen->name, context.frame[kNameField].value().c_str());
  };
  return registration;
}

inline FrameRegistration terminalTestFrame() {
  FrameRegistration registration;
  FrameDefinition& frame = registration.definition;
  frame.slot = FrameSlot::SKlemme1;
  frame.controls = {{ControlKind::In, kNameField, "Nummer", 8, 8, 270, 21, 0}};
  frame.fill = [](FrameContext& context) {
    context.frame[kNameField].setValue(std::to_string(static_cast<Blattobjekt*>(context.object)->terminal.number),
                                       false);
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    auto* point = static_cast<Blattobjekt*>(context.object);
    // An unchanged number skips the whole block, so neither the strip's count nor the renumbering
    // request is touched.
    if (context.editor.undoHistory->SetIntText(&point->terminal.number, context.frame[kNameField].value().c_str())) {
      result.changed = true;
      // The strip is looked up by the key stored in the point. If the current installation has
      // none with that key, only the count is skipped and renumbering is still requested.
      if (auto* strip = EditorState::FindKlemme(context.editor.currentInstallation,
                                                static_cast<std::uint32_t>(point->terminal.stripKey))) {
        ++strip->changeCount;
      }
      result.renumberTerminals = true;
    }
  };
  return registration;
}

inline FrameRegistration sheetTestFrame() {
  FrameRegistration registration;
  FrameDefinition& frame = registration.definition;
  frame.slot = FrameSlot::Blatt1;
  frame.controls = {
      {ControlKind::In, "Blatt_Nummer", "Nummer", 8, 8, 270, 21, 0},
      {ControlKind::In, "Subindex", "Subindex", 8, 32, 270, 21, 1},
      {ControlKind::Choice, "Blatt_Art", "", 8, 56, 270, 21, 2},
  };
  frame.fill = [](FrameContext& context) {
    auto* target = static_cast<Blattdefinition*>(context.object);
    FrameState& controls = context.frame;
    // The number packs two values: the sheet number above the low byte and the subindex in it. The
    // fixture's 3 * 256 = 768 shows as 768 >> 8 = 3 and 768 & 0xFF = 0.
    controls["Blatt_Nummer"].setValue(std::to_string(target->number >> 8), false);
    controls["Subindex"].setValue(std::to_string(target->number & 0xFF), false);
    ChoiceEntries& kinds = controls["Blatt_Art"].choice;
    // The host keeps one dialog, so this can run again on the same list. Old entries go first, or
    // the names would be added a second time.
    kinds.DelListe(-1);
    // The order is significant: the sheet's kind is used as the index into this list, so kind 3
    // selects "Schaltplan".
    for (const char* name : {"Deckblatt", "Inhaltsverzeichnis", "Querverweise", "Schaltplan", "Klemmenplan",
                             "Sicherungsplan", "Artikelliste"}) {
      kinds.AddDaten(name, 0, false);
    }
    kinds.SetIndex(target->kind);
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    auto* target = static_cast<Blattdefinition*>(context.object);
    // Reverses the split made in fill for a subindex from 0 to 255: "4" and "2" give 4 * 256 + 2 =
    // 1026.
    const std::uint32_t number =
        static_cast<std::uint32_t>(ParseInteger(context.frame["Blatt_Nummer"].value().c_str())) * 256u +
        static_cast<std::uint32_t>(ParseInteger(context.frame["Subindex"].value().c_str()));
    // Both fields end in one stored value, so a single setter call covers them.
    result.changed |= context.editor.undoHistory->SetUInt(&target->number, number) != 0;
  };
  return registration;
}

// --- fixture ---

inline DialogFixture::DialogFixture() {
  // The host already holds a reference to this catalogue, but its dialog does not exist yet, so
  // the frames are in place when it is made.
  catalogue.add(symbolTestFrame());
  catalogue.add(penTestFrame());
  catalogue.add(terminalTestFrame());
  catalogue.add(sheetTestFrame());
  editor.window = &window;
  editor.PListe = &projectTree;
  editor.BListe = &libraryTree;
  editor.project = editor.AllocProjekt();
  installation = addInstallation(*editor.project, 0x100);
  // Sheet number 3 with subindex 0, in the packed form that sheetTestFrame splits.
  sheet = addSheet(*installation, 0x200, 3 * 256);
  editor.currentInstallation = installation;
  editor.currentSheet = sheet;
  // Goes through the addresses of the two members, so each is filled as its symbol is appended:
  // first gets id 0x301, second 0x302, in that list order.
  for (SymbolListendefinition** slot : {&first, &second}) {
    *slot = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    (*slot)->objectId = 0x300 + ((*slot == first) ? 1 : 2);
  }
  // The names differ, so selecting both symbols exercises the case of a name that is not shared.
  CopyFixedText("K1", first->name);
  CopyFixedText("K2", second->name);
  // Sets the text together with its stored length. The second symbol gets neither a value nor an x
  // here.
  SetTextField(&first->value.text, "230V", &first->value.length, false);
  first->x = 400;
  // The strip comes before the terminal point, which is created for it.
  strip = addStrip(*installation, 5);
  terminal = addTerminalPoint(*sheet, *strip, 0x400);
  terminal->terminal.number = 1;
  pen = appendToList(editor.project->pens, new Stiftdefinition);
  CopyFixedText("Stift 4", pen->name);
  pen->key = 4;
  definition = appendToList(editor.project->symbols, new Symboldefinition);
  CopyFixedText("Motor", definition->name);
  // Comes last: the names and values above are written straight into the records, and the history
  // is put on the sheet once they are there.
  undo().SelectHistory(sheet, false);
}

inline DialogFixture::~DialogFixture() {
  // The window is declared after the editor and so destroyed before it; clearing the pointer keeps
  // the editor from holding a dead window during its own destruction.
  editor.window = nullptr;
}

// Sets just the kind and the object. Counts such as placedSymbols or graphics are the test's own
// job, and a runner should be set on dialog() beforehand to work the dialog.
inline bool DialogFixture::edit(std::uint8_t kind, void* object, ObjectOrigin origin) {
  editor.selection.kind = kind;
  editor.selection.object = object;
  return EditObjectProperties(editor, host, editor.selection, nullptr, origin);
}

inline TObjekt_Eigenschaften::Runner DialogFixture::typeAndOk(Typing typing) {
  // Captures the list by value, because the runner is called after typeAndOk has returned.
  return [typing](TObjekt_Eigenschaften& dialog) {
    FrameSlot slot;
    // Without a visible frame there is nothing to type into; the run ends with 0 and OK is not
    // pressed.
    if (!dialog.state().visibleFrame(&slot)) return 0;
    for (const auto& [name, text] : typing) {
      TIn* field = dialog.frame(slot)->in(name);
      if (field == nullptr) {
        ADD_FAILURE() << "no field " << name;
        // A missing field fails the test, yet the remaining texts are still typed and OK is still
        // pressed.
        continue;
      }
      field->setText(text);
    }
    dialog.Button1Click();
    // Read after the click, so it reports what the OK handler made of the input.
    return dialog.result();
  };
}

// The argument picks the way out: kModalCancel clicks Button2, any other value rejects the dialog.
// What the runner returns is the dialog's own result, not the argument.
inline TObjekt_Eigenschaften::Runner DialogFixture::cancelBy(int result) {
  return [result](TObjekt_Eigenschaften& dialog) {
    if (result == kModalCancel) {
      dialog.Button2->click();
    } else {
      dialog.reject();
    }
    return dialog.result();
  };
}

}  // namespace kd::test
