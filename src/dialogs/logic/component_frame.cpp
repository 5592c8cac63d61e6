// The component frame `SBauteil1` (see component_frame.h).
#include "dialogs/logic/component_frame.h"

#include <cstring>
#include <string>

#include "dialogs/dialog_host.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Entry 0 of both key lists shows this text with data 0, so a stored key of 0 and "nothing
// assigned" are the same value.
constexpr const char* kNone = "Keine Zuordnung";
// These two values sort the library's groups into the lists: 1 goes to BGruppe, 2 to BFirma, and
// SBauteil1FillKeyLists skips a group with another value.
constexpr std::uint8_t kComponentGroupArt = 1;
constexpr std::uint8_t kMakerArt = 2;
// One less than the 40 bytes of each text field, which leaves room for the terminating zero.
constexpr int kTextLimit = 39;

// The four texts and their fields.
using Text40 = char[40];
// Pairs a control name with a member pointer, so that filling, writing back and the single-control
// change all walk the same table and cannot disagree about which control belongs to which field.
struct TextField40 {
  const char* control;
  Text40 BauteildefinitionStored::*field;
};
constexpr TextField40 kTexts[] = {
    {"BName", &BauteildefinitionStored::name},
    {"BTyp", &BauteildefinitionStored::type},
    {"BArtikel", &BauteildefinitionStored::articleNumber},
    {"BNummer", &BauteildefinitionStored::internalNumber},
};
struct Dimension {
  const char* control;
  std::int32_t BauteildefinitionStored::*field;
};
// These are kept apart from the texts because they pass through std::to_string on the way out and
// SetIntText on the way in.
constexpr Dimension kDimensions[] = {
    {"BBreite", &BauteildefinitionStored::width},
    {"BHoehe", &BauteildefinitionStored::height},
    {"BTiefe", &BauteildefinitionStored::depth},
};

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// is not read past its end.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// Walks the linked list from its head and returns the first match; an empty list gives null.
Symboldefinition* findSymbol(Symboldefinition* head, ObjectId id) {
  for (Symboldefinition* symbol = head; symbol != nullptr; symbol = symbol->next) {
    if (symbol->objectId == id) return symbol;
  }
  return nullptr;
}

// The key of the chosen entry; 0 for "Keine Zuordnung" or no choice.
std::uint64_t chosenKey(const ControlState& list) {
  // Testing for greater than 0 covers both the "no choice" index below 0 and entry 0, so the
  // entry's data is read only for a real group.
  const int index = list.choice.GetIndex();
  return index > 0 ? static_cast<std::uint64_t>(list.choice.GetIndexZeiger()) : 0;
}

// From the last entry down to entry 1; entry 0 when none carries the key.
void chooseKey(ControlState& list, std::uint64_t key) {
  // With three entries, positions 2 and 1 are tried. Without a match the selection stays
  // untouched, so callers must choose entry 0 beforehand. Going downwards lets the last of several
  // equal keys win, just as the building loop in SBauteil1FillKeyLists does.
  for (int position = list.choice.GetCount() - 1; position >= 1; --position) {
    if (static_cast<std::uint64_t>(list.choice.entries()[static_cast<std::size_t>(position)].data) == key) {
      list.choice.SetIndex(position);
      return;
    }
  }
}

// Does not touch the group and maker lists: it only leaves their keys in the dialog, where
// SBauteil1FillKeyLists, registered as the frame's startUp, picks them up.
bool fill(FrameContext& context) {
  auto* component = static_cast<Bauteildefinition*>(context.object);
  if (component == nullptr) return false;
  FrameState& frame = context.frame;
  for (const TextField40& text : kTexts)
    frame[text.control].setValue(fixed(component->*text.field, sizeof(Text40)), false);
  for (const Dimension& dimension : kDimensions) {
    frame[dimension.control].setValue(std::to_string(component->*dimension.field), false);
  }
  context.dialog.ComponentGroupKey = static_cast<std::uint64_t>(component->libraryGroupId);
  context.dialog.ComponentMakerKey = static_cast<std::uint64_t>(component->manufacturerId);
  FillBauteilSymbol(
      frame, context.editor, context.host, component,
      context.origin == ObjectOrigin::Library ? kComponentSymbolFromLibrary : kComponentSymbolFromProject);
  return true;
}

// Without an object or an undo history nothing is written and the result stays as it was.
void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* component = static_cast<Bauteildefinition*>(context.object);
  if (component == nullptr || context.editor.undoHistory == nullptr) return;
  TUndo& undo = *context.editor.undoHistory;
  const FrameState& frame = context.frame;
  bool changed = false;
  for (const TextField40& text : kTexts) {
    // The |= operator does not short-circuit, so each field is still written after an earlier one
    // has reported a change. Rewriting this with || would skip the remaining fields.
    changed |= undo.SetFixedText(component->*text.field, frame[text.control].text.c_str()) != 0;
  }
  // A text that is no number stores 0.
  for (const Dimension& dimension : kDimensions) {
    changed |= undo.SetIntText(&(component->*dimension.field), frame[dimension.control].text.c_str()) != 0;
  }
  changed |= undo.SetInt(&component->symbolPage, frame["BIndex"].choice.GetIndex()) != 0;
  // The keys come from the lists' current choice, not from the keys remembered in the dialog.
  changed |= undo.SetIdPair(&component->libraryGroupId, UndoNotify::None,
                            static_cast<std::int64_t>(chosenKey(frame["BGruppe"]))) != 0;
  changed |= undo.SetIdPair(&component->manufacturerId, UndoNotify::None,
                            static_cast<std::int64_t>(chosenKey(frame["BFirma"]))) != 0;
  // Combined with |= so that a change already reported in the result is not lost.
  result.changed |= changed;
}

}  // namespace

// The project's symbols are the fallback for every value of `where`; the value only decides
// whether the library is searched before them.
void FillBauteilSymbol(FrameState& panel, EditorState& editor, DialogHost& host, const Bauteildefinition* component,
                       int where) {
  ControlState& pages = panel["BIndex"];
  // The old pages go first, so the early return for a missing symbol leaves an empty list rather
  // than the pages of the component shown before.
  pages.choice.DelListe(-1);
  pages.mixed = false;
  Symboldefinition* symbol = nullptr;
  bool fromLibrary = false;
  if (component != nullptr && component->symbolId != 0) {
    // `librarySymbols` points to the list's head pointer, hence the null test on it and the extra
    // dereference in the call.
    if (where != kComponentSymbolFromProject && editor.librarySymbols != nullptr) {
      symbol = findSymbol(*editor.librarySymbols, component->symbolId);
      // Remembered because a symbol found in the project must not trigger the drawing request
      // further down.
      fromLibrary = symbol != nullptr;
    }
    if (symbol == nullptr && editor.project != nullptr)
      symbol = findSymbol(editor.project->symbols, component->symbolId);
  }
  // A null component also ends here, since no symbol was looked up for it. Below this point both
  // `symbol` and `component` can be dereferenced.
  if (symbol == nullptr) {
    panel["BSymbol"].text = "Kein Symbol";
    return;
  }
  // Only the library's symbols wait for their drawings in the database.
  if (symbol->drawing == nullptr && fromLibrary) host.loadSymbolDrawing(*symbol);
  panel["BSymbol"].text = fixed(symbol->name, sizeof symbol->name);
  // The drawing is tested again because it can still be null: a project symbol is not loaded here,
  // and the pages are optional for the name shown above.
  if (symbol->drawing != nullptr && !symbol->drawing->pageNames.empty()) {
    const std::vector<char>& names = symbol->drawing->pageNames;
    std::size_t start = 0;
    // The names lie back to back in one buffer, each ended by a zero byte. For the five bytes
    // A,0,B,C,0 the start moves 0, 2, 5 and yields "A" as page 0 and "BC" as page 1. If the last
    // zero is absent, the rest of the buffer is the name and the step past it still ends the loop.
    // An empty name keeps its page number.
    for (int page = 0; start < names.size(); ++page) {
      const void* end = std::memchr(names.data() + start, '\0', names.size() - start);
      const std::size_t length = end != nullptr
                                     ? static_cast<std::size_t>(static_cast<const char*>(end) - (names.data() + start))
                                     : names.size() - start;
      pages.choice.AddDaten(std::string(names.data() + start, length), page, false);
      start += length + 1;
    }
  }
  pages.choice.SetIndex(component->symbolPage);
}

// The keys are read from the dialog, not from the component, so whoever shows a component must
// store ComponentGroupKey and ComponentMakerKey before calling this.
void SBauteil1FillKeyLists(FrameContext& context) {
  FrameState& frame = context.frame;
  ControlState& groups = frame["BGruppe"];
  ControlState& makers = frame["BFirma"];
  // Entry 0 is chosen first because chooseKey leaves the selection alone when it finds no match;
  // otherwise the previous component's group would stay selected.
  groups.choice.SetIndex(0);
  makers.choice.SetIndex(0);
  groups.mixed = makers.mixed = false;
  const std::uint64_t groupKey = context.dialog.ComponentGroupKey;
  const std::uint64_t makerKey = context.dialog.ComponentMakerKey;
  const int counter = context.host.libraryChangeCounter();
  // If the lists were built at counter 7, calls at 7 only choose entries, and the first call at 8
  // rebuilds both lists and stores 8.
  if (frame.tag == counter) {
    chooseKey(groups, groupKey);
    chooseKey(makers, makerKey);
    return;
  }
  // Entry 0 must be added before any group, because chosenKey and chooseKey both treat position 0
  // as "no assignment".
  for (ControlState* list : {&groups, &makers}) {
    list->choice.DelListe(-1);
    list->choice.AddDaten(kNone, 0, false);
    list->choice.SetIndex(0);
  }
  for (const LibraryGroupEntry& group : context.host.libraryGroups()) {
    ControlState* list = group.art == kComponentGroupArt ? &groups : group.art == kMakerArt ? &makers : nullptr;
    if (list == nullptr) continue;
    const int position = list->choice.AddDaten(group.name, static_cast<std::intptr_t>(group.id), false);
    // The choice is made while building, so no second pass is needed; a later group with the same
    // id replaces the earlier choice.
    if (group.id == (list == &groups ? groupKey : makerKey)) list->choice.SetIndex(position);
  }
  frame.tag = counter;
}

// Shows the same controls as `fill`, but from a component handed in directly rather than from the
// context's object. Here an origin of 1 means the project and any other value the library, while
// `fill` tests for the library and treats the rest as project.
void ShowBauteilInPanel(FrameContext& context, const Bauteildefinition& component, std::uint8_t origin) {
  FrameState& frame = context.frame;
  for (const TextField40& text : kTexts)
    frame[text.control].setValue(fixed(component.*text.field, sizeof(Text40)), false);
  for (const Dimension& dimension : kDimensions) {
    frame[dimension.control].setValue(std::to_string(component.*dimension.field), false);
  }
  // Both keys have to be stored before the call of SBauteil1FillKeyLists below, which chooses the
  // entries from them.
  context.dialog.ComponentGroupKey = static_cast<std::uint64_t>(component.libraryGroupId);
  context.dialog.ComponentMakerKey = static_cast<std::uint64_t>(component.manufacturerId);
  // Switching between two component edits keeps the edit mode, so the key
  // lists are chosen here as well as when the mode is entered.
  SBauteil1FillKeyLists(context);
  FillBauteilSymbol(frame, context.editor, context.host, &component,
                    origin == 1 ? kComponentSymbolFromProject : kComponentSymbolFromLibrary);
}

// Writes just the field of the control that fired. The target is reached through the selected
// tab's view and its edit record, not through the context's object, and each link is tested before
// it is followed.
bool SBauteil1BNameChange(FrameContext& context, std::string_view control, const FitBauteilViewFn& fit) {
  EditorState& state = context.editor;
  if (state.Tab == nullptr || state.undoHistory == nullptr) return false;
  const int tab = state.Tab->SelectedTab();
  Ansichtsdefinition* view = state.Tab->TabView(tab);
  if (view == nullptr || view->editing == nullptr || view->editing->component == nullptr) return false;
  Bearbeitungsdefinition& editing = *view->editing;
  Bauteildefinition& component = *editing.component;
  TUndo& undo = *state.undoHistory;
  const FrameState& frame = context.frame;
  for (const TextField40& text : kTexts) {
    // The first matching name decides and returns at once, so the cases below see only controls
    // that are in neither table.
    if (control == text.control) return undo.SetFixedText(component.*text.field, frame[text.control].text.c_str()) != 0;
  }
  for (const Dimension& dimension : kDimensions) {
    if (control == dimension.control) {
      return undo.SetIntText(&(component.*dimension.field), frame[dimension.control].text.c_str()) != 0;
    }
  }
  if (control == "BGruppe" || control == "BFirma") {
    // A reference to the stored field, so one SetIdPair call serves both lists.
    std::int64_t& key = control == "BGruppe" ? component.libraryGroupId : component.manufacturerId;
    const std::uint64_t chosen = chosenKey(frame[control]);
    // What the tab switch shows again comes from here.
    (control == "BGruppe" ? context.dialog.ComponentGroupKey : context.dialog.ComponentMakerKey) = chosen;
    return undo.SetIdPair(&key, UndoNotify::None, static_cast<std::int64_t>(chosen)) != 0;
  }
  // The page list is the last control known here; an unknown name changes nothing and reports
  // false.
  if (control != "BIndex") return false;
  const int page = frame["BIndex"].choice.GetIndex();
  // Choosing the page that is already set ends here, without touching the sheet or refitting the
  // view.
  if (undo.SetInt(&component.symbolPage, page) == 0) return false;
  SymbolListendefinition* placed = view->sheet != nullptr ? view->sheet->placedSymbols : nullptr;
  // With no placed symbol or a negative index the component's page has still changed, so the
  // result remains true; only the sheet and the view are left alone. `fit` may be an empty
  // function.
  if (placed != nullptr && page >= 0) {
    placed->page = page;
    if (fit) fit(editing.symbol, placed, tab);
  }
  return true;
}

FrameDefinition ComponentFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SBauteil1;
  using K = ControlKind;
  // The names must match those in kTexts, kDimensions and the direct lookups above, since the code
  // reaches its controls by name. Controls inside a group box give positions relative to that box.
  frame.controls = {
      {K::In, "BName", "Name", 8, 8, 273, 21, 0, 0, -1, "", kTextLimit},
      {K::In, "BTyp", "Typ", 8, 32, 273, 21, 1, 0, -1, "", kTextLimit},
      {K::Label, "BGruppeLabel", "Gruppe", 8, 60, 70, 17, 0},
      {K::Choice, "BGruppe", "", 80, 58, 201, 21, 2},
      {K::Label, "BFirmaLabel", "Hersteller", 8, 86, 70, 17, 0},
      {K::Choice, "BFirma", "", 80, 84, 201, 21, 3},
      {K::In, "BArtikel", "Artikel Nr", 8, 110, 273, 21, 4, 0, -1, "", kTextLimit},
      {K::In, "BNummer", "Intern Nr", 8, 134, 273, 21, 5, 0, -1, "", kTextLimit},
      {K::GroupBox, "GroupBox1", "Abmessungen in mm", 8, 162, 273, 52, 6},
      {K::In, "BBreite", "Breite", 8, 20, 83, 21, 0, 0, 0, "GroupBox1"},
      {K::In, "BHoehe", "H\xC3\xB6he", 95, 20, 83, 21, 1, 0, 0, "GroupBox1"},
      {K::In, "BTiefe", "Tiefe", 182, 20, 83, 21, 2, 0, 0, "GroupBox1"},
      {K::GroupBox, "GroupBox2", "Darstellung", 8, 220, 273, 76, 7},
      {K::Label, "BSymbolLabel", "Symbol:", 8, 20, 60, 17, 0, 0, -1, "GroupBox2"},
      {K::Label, "BSymbol", "Keins", 70, 20, 195, 17, 0, 0, -1, "GroupBox2"},
      {K::Label, "BIndexLabel", "Bild", 8, 46, 60, 17, 0, 0, -1, "GroupBox2"},
      {K::Choice, "BIndex", "", 70, 44, 195, 21, 1, 0, -1, "GroupBox2"},
  };
  frame.fill = fill;
  frame.startUp = SBauteil1FillKeyLists;
  frame.writeBack = writeBack;
  return frame;
}

}  // namespace kd
