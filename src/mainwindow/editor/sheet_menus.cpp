/*
 * Decides which entries of the sheet's context menu and of the trees' context menu are shown,
 * enabled and ticked, and carries out the sheet menu's commands. PopupMenu1Popup only reads the
 * editor's selection and fills a fresh set of values, leaving the model as it is. bindCommands
 * ties command names to the click methods, which look at the current selection again and do not
 * rely on what the menu showed. SelectedLabelOf serves both sides, so the ticks and the layout
 * command find the label in the same way. The tree menu is a free function that works from its
 * arguments alone.
 */
#include "mainwindow/editor/sheet_menus.h"

#include <algorithm>
#include <cstring>

#include "geometry/cross_references.h"
#include "geometry/symbol_geometry.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/qt/canvas.h"
#include "render/connection_hit_test.h"

namespace kd {

namespace {

// `SelectionKind` values the menus read.
constexpr std::uint8_t kSelectionNone = 0;
// These values decide to which record type `selection.object` is cast, so they must agree with the
// code that sets the selection; a wrong one would read a record as another type.
constexpr std::uint8_t kSelectionPlacedSymbol = 1;
constexpr std::uint8_t kSelectionSheetObject = 4;
constexpr std::uint8_t kSelectionLabel = 5;
constexpr std::uint8_t kSelectionGraphic = 6;

// Modes of ApplySymbolChoice.
constexpr int kChoicePage = 1;
// With this mode the tag passed along is an option mask, with kChoicePage it is a page index
// counted from 0.
constexpr int kChoiceOptions = 2;

// Data values of the project tree below this are branch codes.
constexpr std::uintptr_t kFirstRecordData = 20;

// The stored alignment and upright bytes of the selected label.
struct LabelLook {
  int alignment = 0;
  bool upright = false;
};

// Prefers the bytes of the record that owns the label. The values in the handle are the fallback,
// used when SelectedLabelOf finds no owner on the current sheet.
LabelLook lookOf(const EditorState& state) {
  const SelectedLabel label = SelectedLabelOf(state);
  const LabelReference& handle = state.labelHandle;
  LabelLook look{handle.alignment, handle.upright};
  if (label.owner == nullptr) return look;
  switch (label.kind) {
    case SelectedLabel::SymbolTitle: {
      const auto* placed = static_cast<const SymbolListendefinition*>(label.owner);
      // Just the lowest bit of the upright byte counts, here and in the cases below: a stored 3
      // reads as upright, a stored 2 does not.
      return {placed->titleAlignment, (placed->titleUpright & 1) != 0};
    }
    case SelectedLabel::SymbolValue: {
      const auto* placed = static_cast<const SymbolListendefinition*>(label.owner);
      return {placed->valueAlignment, (placed->valueUpright & 1) != 0};
    }
    case SelectedLabel::SheetObject: {
      const auto* object = static_cast<const Blattobjekt*>(label.owner);
      return {object->labelAlignment, (object->labelUpright & 1) != 0};
    }
    case SelectedLabel::Connection: {
      const auto* connection = static_cast<const Verbindungsdefinition*>(label.owner);
      // SelectedLabelOf returns a connection only after matching its label, so this merely guards
      // the dereference below should that change.
      if (connection->label == nullptr) return look;
      return {connection->label->alignment, (connection->label->upright & 1) != 0};
    }
  }
  return look;
}

// "Links", "Mittig", "Rechts" by the alignment byte (0, 1, other).
void tickAlignment(std::array<bool, 5>& ticks, int alignment) {
  // Slots 0 to 2 hold the alignment, slots 3 and 4 the direction. The groups are filled
  // independently, so an upright, centred text ticks slots 1 and 3.
  ticks[0] = alignment == 0;
  ticks[1] = alignment == 1;
  ticks[2] = alignment != 0 && alignment != 1;
}

// "Hochkant" at 90 degrees, "Waagerecht" at 0, neither otherwise (tenths of a degree).
void tickAngle(std::array<bool, 5>& ticks, std::int32_t angle) {
  ticks[3] = angle == 900;
  ticks[4] = angle == 0;
}

// Accepts a null node and a node without an element, so prepareGraphic may use the element without
// a further test once this returns true.
bool isTextElement(const GraphListNode* node) {
  return node != nullptr && node->element != nullptr &&
         (node->element->kind == ElementKind::Text || node->element->kind == ElementKind::Textbox);
}

// The NUL-terminated page names of a drawing.
std::vector<std::string> pageNamesOf(const GraphDaten& drawing) {
  std::vector<std::string> names;
  const std::vector<char>& block = drawing.pageNames;
  std::size_t start = 0;
  for (std::size_t index = 0; index < block.size(); ++index) {
    // Empty names are kept, because a name's place in the list is its page number: the bytes "A",
    // NUL, NUL, "B" give "A", "" and "B", and "B" stays page 2.
    if (block[index] != '\0') continue;
    names.emplace_back(block.data() + start, index - start);
    start = index + 1;
  }
  // A last name without its NUL still counts.
  if (start < block.size()) names.emplace_back(block.data() + start, block.size() - start);
  return names;
}

// "Standard", the numbered choices with their texts, "Benutzerdefiniert".
std::vector<MenuItemValues> altTextItems(const GraphDaten& drawing, const SymbolListendefinition& placed) {
  // The list is built so that an entry's index equals its number: "Standard" at 0, then 1 to
  // `highest`, and the user-defined entry last with -1. The indexing further down depends on this.
  // Texts with the values 1 and 3 give the entries 0, 1, 2, 3 and -1, where entry 2 keeps an empty
  // caption.
  std::vector<MenuItemValues> items;
  items.push_back(MenuItemValues{true, true, false, "Standard", 0});
  std::int32_t highest = 0;
  for (const Alternativtextdefinition* text = drawing.altTexts; text != nullptr; text = text->next) {
    // Values outside the range are passed over, so a single large value cannot blow up the menu.
    // With no usable value `highest` stays 0 and just the first and last entries remain.
    if (text->value >= 1 && text->value <= kMaxAltTextChoice) highest = std::max(highest, text->value);
  }
  for (std::int32_t number = 1; number <= highest; ++number) {
    items.push_back(MenuItemValues{true, true, false, "", number});
  }
  for (const Alternativtextdefinition* text = drawing.altTexts; text != nullptr; text = text->next) {
    // Keeps the index below within the list; it drops the same values that the first loop passed
    // over.
    if (text->value < 1 || text->value > highest) continue;
    std::string& caption = items[static_cast<std::size_t>(text->value)].caption;
    // Texts that share a number are joined in one caption: "Ein" and "Auf", both with the value 2,
    // become 'Ein';'Auf'.
    if (!caption.empty()) caption += ';';
    caption += '\'';
    caption += text->text.c_str();
    caption += '\'';
  }
  items.push_back(MenuItemValues{true, true, false, "Benutzerdefiniert", -1});
  // Texts stored with the placed symbol take precedence over its number. If there are none and the
  // number lies outside 0 to `highest`, no entry is ticked.
  if (placed.altTexts != nullptr) {
    items.back().checked = true;
  } else if (placed.altText >= 0 && placed.altText <= highest) {
    items[static_cast<std::size_t>(placed.altText)].checked = true;
  }
  return items;
}

// Fills the entries for a single placed symbol. Pages, options, parameters and alternative texts
// come from the definition's drawing and are left out when the definition or its drawing cannot be
// found; the remaining entries need only the placed symbol and its sheet.
void preparePlacedSymbol(const EditorState& state, const SymbolListendefinition& placed, SheetMenuValues& menu) {
  auto& items = menu.items;
  const Symboldefinition* definition =
      state.project != nullptr ? state.FindSymbol(state.project->symbols, -1, placed.symbolId) : nullptr;
  if (definition != nullptr && definition->drawing != nullptr) {
    const GraphDaten& drawing = *definition->drawing;
    const std::vector<std::string> names = pageNamesOf(drawing);
    for (std::size_t page = 0; page < names.size(); ++page) {
      // The tag is the page's index from 0, the same count as `placed.page`, so the comparison
      // below ticks the current page and SelectPageItem can pass the tag on unchanged.
      const int tag = static_cast<int>(page);
      menu.pages.push_back(MenuItemValues{true, true, placed.page == tag, names[page], tag});
    }
    items[SheetMenuItem::Bildindex].visible = !menu.pages.empty();
    for (const Optionsdefinition* option = drawing.options; option != nullptr; option = option->next) {
      // The mask doubles as the entry's tag for ToggleOptionItem. With options 5 (bits 1 and 4),
      // the entry with mask 4 is ticked and the one with mask 2 is not.
      menu.options.push_back(MenuItemValues{true, true, (option->mask & placed.options) != 0, option->text.c_str(),
                                            static_cast<int>(option->mask)});
    }
    items[SheetMenuItem::Optionen].visible = !menu.options.empty();
    items[SheetMenuItem::Parameter].visible = drawing.parameters != nullptr;
    if (drawing.altTexts != nullptr || placed.altTexts != nullptr) {
      menu.altTextMenu = AltTextMenu::Submenu;
      menu.altTexts = altTextItems(drawing, placed);
    } else {
      menu.altTextMenu = AltTextMenu::Plain;
    }
  }
  items[SheetMenuItem::Alternativtext].visible = true;
  items[SheetMenuItem::Eigentuemer].visible = true;
  // The search needs all three ids, so an owner record with even one of them at 0 is treated like
  // no owner.
  const ObjectRef* owner = placed.owner.get();
  menu.ownerSearchEnabled =
      owner != nullptr && owner->objectId != 0 && owner->sheetId != 0 && owner->installationId != 0;
  bool hasMirror = false;
  for (const Blattobjekt* object = state.currentSheet != nullptr ? state.currentSheet->sheetObjects : nullptr;
       object != nullptr; object = object->next) {
    // Only the current sheet is searched: a contact mirror for this symbol on another sheet does
    // not hide the entry.
    if (object->type == SheetObjectType::ContactMirror && object->mirror.symbolId == placed.objectId) {
      hasMirror = true;
      break;
    }
  }
  items[SheetMenuItem::Kontaktspiegel].visible = !hasMirror;
  items[SheetMenuItem::Bauteilliste].visible = true;
  items[SheetMenuItem::SymbolBearbeiten].visible = true;
}

// Copes with a null node: the text entries then stay untouched and the element counts as not
// fixed.
void prepareGraphic(const GraphListNode* node, SheetMenuValues& menu) {
  auto& items = menu.items;
  const GraphElement* element = node != nullptr ? node->element.get() : nullptr;
  items[SheetMenuItem::BezeichnerSetzen].visible = element != nullptr && element->kind == ElementKind::Kontakt;
  if (isTextElement(node)) {
    items[SheetMenuItem::Ausrichtung].visible = true;
    if (element->kind == ElementKind::Text) {
      tickAlignment(menu.layoutTicks, element->text.alignment);
      tickAngle(menu.layoutTicks, element->text.angle);
    } else {
      // A text box keeps its turn in whole degrees.
      tickAlignment(menu.layoutTicks, element->textBox.alignment);
      // tickAngle expects tenths of a degree, so 90 becomes 900 and ticks "Hochkant". Without the
      // factor an upright text box would show no direction at all.
      tickAngle(menu.layoutTicks, element->textBox.angle * 10);
    }
  }
  items[SheetMenuItem::Fixieren].visible = true;
  const bool fixed = element != nullptr && (element->flags & kElementFixed) != 0;
  menu.fixTicks = {fixed, !fixed};
}

// A tree node's data is either a small branch code or a pointer to a record. Comparing it as a
// number tells the two apart without following the pointer.
std::uintptr_t dataValue(const void* data) {
  return reinterpret_cast<std::uintptr_t>(data);
}

}  // namespace

// Finds the owner by comparing addresses: a connection by its label, the others by the address of
// their `x` field. The handle's pointers are compared and not followed, so a handle that matches
// nothing on the current sheet simply gives the default result, which lookOf recognises by its
// null owner.
SelectedLabel SelectedLabelOf(const EditorState& state) {
  SelectedLabel found;
  const Blattdefinition* sheet = state.currentSheet;
  const LabelReference& handle = state.labelHandle;
  if (sheet == nullptr) return found;
  if (handle.kind == kLabelKindConnection) {
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      if (connection->label != nullptr && connection->label.get() == handle.label) {
        return SelectedLabel{SelectedLabel::Connection, connection};
      }
    }
    return found;
  }
  if (handle.anchorX == nullptr) return found;
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
    if (&placed->x != handle.anchorX) continue;
    // Title and value of a symbol share the same anchor, so only the handle's kind separates them;
    // any kind other than the value's is taken as the title.
    return SelectedLabel{handle.kind == kLabelKindValue ? SelectedLabel::SymbolValue : SelectedLabel::SymbolTitle,
                         placed};
  }
  for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    if (&object->x == handle.anchorX) return SelectedLabel{SelectedLabel::SheetObject, object};
  }
  return found;
}

// Starts from new values at every call, so no tick or entry of an earlier selection can linger.
SheetMenuValues SheetMenus::PopupMenu1Popup() const {
  const EditorState& state = m_editor.model();
  const SelectionState& selection = state.selection;
  const Blattdefinition* sheet = state.currentSheet;
  const int sheetKind = sheet != nullptr ? sheet->kind : 0;
  SheetMenuValues menu;
  auto& items = menu.items;
  items[1].visible = items[14].visible = items[16].visible = true;

  // The counters cover a selection of several objects, `kind` the single one. A label selected
  // alone, with all four counters at 0, does not bring up this entry.
  items[SheetMenuItem::Loeschen].visible = selection.placedSymbols > 0 || selection.graphics > 0 ||
                                           selection.connections > 0 || selection.sheetObjects > 0 ||
                                           selection.kind == kSelectionSheetObject;
  const bool nothingSelected = selection.kind == kSelectionNone;
  // Relies on the numeric order of the sheet kinds: every kind below SymbolEditing counts as a
  // drawing sheet, so the value given to a new kind decides whether the insert entries appear on
  // it.
  const bool drawingSheet = sheetKind < SheetKind::SymbolEditing;
  items[SheetMenuItem::ObjektEinfuegen].visible = nothingSelected && drawingSheet;
  items[SheetMenuItem::VerweisEinfuegen].visible = nothingSelected && drawingSheet;
  const Symboldefinition* first = state.project != nullptr ? state.project->symbols : nullptr;
  items[SheetMenuItem::ObjektEinfuegen].enabled = first != nullptr;
  // This is position 0 of definitionNames, the definition that Objekteinfgen1Click inserts for the
  // tag 0.
  if (first != nullptr) menu.firstDefinition = first->name;

  const auto* object =
      selection.kind == kSelectionSheetObject ? static_cast<const Blattobjekt*>(selection.object) : nullptr;
  if (object != nullptr && object->type == SheetObjectType::BusbarPoint) {
    items[SheetMenuItem::Sammelschiene].visible = true;
    menu.busbarDirection = std::string("Nach ") + ((object->busbar.positioning & 1) != 0 ? "Oben" : "Unten");
  }
  items[SheetMenuItem::ZielSetzen].visible = object != nullptr && object->type == SheetObjectType::CrossReference;

  // `selection.kind` has one value at a time, so `object` and `placed` are never both set, and
  // each cast is made only for its own kind.
  const auto* placed =
      selection.kind == kSelectionPlacedSymbol ? static_cast<const SymbolListendefinition*>(selection.object) : nullptr;
  if (placed != nullptr) preparePlacedSymbol(state, *placed, menu);
  if (object != nullptr && object->type == SheetObjectType::TerminalPoint) {
    items[SheetMenuItem::Bauteilliste].visible = true;
  }

  if (selection.kind == kSelectionLabel) {
    items[SheetMenuItem::Ausrichtung].visible = true;
    const LabelLook look = lookOf(state);
    tickAlignment(menu.layoutTicks, look.alignment);
    // A label stores its direction as a flag, so exactly one of these two is ticked; a graphic
    // text at another angle, say 45 degrees, ticks neither.
    menu.layoutTicks[3] = look.upright;
    menu.layoutTicks[4] = !look.upright;
  }
  if (selection.kind == kSelectionGraphic) prepareGraphic(static_cast<const GraphListNode*>(selection.object), menu);

  items[SheetMenuItem::Eigenschaften].visible = true;
  // The entry stays visible but disabled when nothing is selected outside a drawing sheet.
  items[SheetMenuItem::Eigenschaften].enabled = drawingSheet || !nothingSelected;
  items[SheetMenuItem::Pfadbezeichnung].visible = nothingSelected && sheetKind == SheetKind::Schaltplan;
  return menu;
}

// The names keep the order of the project's symbol list, and Objekteinfgen1Click counts along that
// same list. Sorting or filtering here alone would make a position insert the wrong symbol.
std::vector<std::string> SheetMenus::definitionNames() const {
  std::vector<std::string> names;
  const EditorState& state = m_editor.model();
  if (state.project == nullptr) return names;
  for (const Symboldefinition* definition = state.project->symbols; definition != nullptr;
       definition = definition->next) {
    names.emplace_back(definition->name);
  }
  return names;
}

namespace {

// A command that matches none of the four means left. A further layout command bound to
// Links1Click needs its own test here, or it would align left.
TextLayout layoutOf(std::string_view command) {
  if (command == cmd::kAlignCentre) return TextLayout::Centre;
  if (command == cmd::kAlignRight) return TextLayout::Right;
  if (command == cmd::kUpright) return TextLayout::Upright;
  if (command == cmd::kHorizontal) return TextLayout::Horizontal;
  return TextLayout::Left;
}

// As in layoutOf, the last return catches whatever is not matched, here as a move to the top.
InstallationMove moveOf(std::string_view command) {
  if (command == cmd::kMoveUp) return InstallationMove::Up;
  if (command == cmd::kMoveDown) return InstallationMove::Down;
  if (command == cmd::kMoveToBottom) return InstallationMove::ToBottom;
  return InstallationMove::ToTop;
}

}  // namespace

// These names must agree letter for letter with those bound in bindCommands. The views point to
// string literals, so they stay valid after the return.
std::vector<std::string_view> SheetMenus::commandNames() const {
  return {"Objekteinfgen1Click", "Zu1Click",         "Zielsetzen1Click", "Links1Click", "Ja1Click",
          "GanznachOben1Click",  "ToggleOptionItem", "SelectPageItem"};
}

// The handlers capture `this`, so this object must live as long as the bindings can be called.
// Where several menu commands share one handler, the sender's command or tag tells them apart.
void SheetMenus::bindCommands(CommandBindings& bindings) {
  bindings.bind("Objekteinfgen1Click", [this](const CommandSender& sender) { Objekteinfgen1Click(sender.tag); });
  bindings.bind("Zu1Click", [this](const CommandSender& sender) {
    Zu1Click(sender.command == cmd::kReferenceTarget   ? ReferenceItem::Ziel
             : sender.command == cmd::kReferenceObject ? ReferenceItem::Objekt
                                                       : ReferenceItem::Start);
  });
  bindings.bind("Zielsetzen1Click", [this](const CommandSender&) { Zielsetzen1Click(); });
  bindings.bind("Links1Click", [this](const CommandSender& sender) { Links1Click(layoutOf(sender.command)); });
  bindings.bind("Ja1Click", [this](const CommandSender& sender) { Ja1Click(sender.command == cmd::kFix); });
  bindings.bind("GanznachOben1Click",
                [this](const CommandSender& sender) { GanznachOben1Click(moveOf(sender.command)); });
  // Looks at applySymbolChoice each time it is called, so the function may be set after the
  // commands are bound.
  const auto choiceService = [this] { return static_cast<bool>(applySymbolChoice); };
  bindings.bind(
      "ToggleOptionItem", [this](const CommandSender& sender) { ToggleOptionItem(sender.tag); }, choiceService);
  bindings.bind(
      "SelectPageItem", [this](const CommandSender& sender) { SelectPageItem(sender.tag); }, choiceService);
}

// Places a new symbol where the mouse was last pressed, taking the definition at `position` in the
// project's list. A negative position or one past the end of the list does nothing.
void SheetMenus::Objekteinfgen1Click(int position) {
  EditorState& state = m_editor.model();
  Projektdefinition* project = state.project.get();
  if (project == nullptr || project->symbols == nullptr || state.currentSheet == nullptr || position < 0) return;
  Symboldefinition* definition = project->symbols;
  for (int index = 0; index < position && definition != nullptr; ++index) definition = definition->next;
  if (definition == nullptr) return;
  SymbolListendefinition* placed = state.NewPlacedSymbol(project, state.currentSheet, true, definition->objectId);
  if (placed == nullptr) return;
  // The pressed point is kept in view pixels. SheetEditor::wheelStep recalculates it at each zoom,
  // so converting it with the current mapping still leads to the same place on the sheet.
  const SheetEditorState& s = m_editor.editorState();
  const ModelPoint at = m_editor.modelPosition(s.DownX, s.DownY);
  placed->x = m_editor.SnapToGrid(at.x, kSnapX);
  placed->y = m_editor.SnapToGrid(at.y, kSnapY);
  placed->page = 0;
  SheetViewSurface& surface = m_editor.surface();
  const BoundingBox box =
      SymbolExtent(definition, 0, nullptr, 0, 0, surface.textMetrics(), surface.measureCanvas().font());
  // The four bounds are stored in the order left x, first y, right x, second y, as the box's x1,
  // y1, x2 and y2.
  placed->bounds[0] = box.x1;
  placed->bounds[1] = box.y1;
  placed->bounds[2] = box.x2;
  placed->bounds[3] = box.y2;
  TakeLabelDefaults(*placed, *definition);
  state.undoHistory->RecordInsertDelete(placed, false);
  surface.repaint();
}

// Common path of the page and option entries. It checks the selection itself, because the command
// can be called without the menu having been prepared for a placed symbol. The change is made
// within one undo change set, and the frame and the view are renewed only if something changed.
void SheetMenus::applyChoice(int tag, int mode) {
  EditorState& state = m_editor.model();
  if (!applySymbolChoice || state.selection.kind != kSelectionPlacedSymbol || state.selection.object == nullptr) {
    return;
  }
  auto* placed = static_cast<SymbolListendefinition*>(state.selection.object);
  UndoChangeSet changes(state.undoHistory.get());
  const bool changed = applySymbolChoice(placed, tag, mode);
  changes.commit();
  if (!changed) return;
  // Another page or option can alter the symbol's extent, so the selection frame is worked out
  // again before the repaint.
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  m_editor.surface().repaint();
}

void SheetMenus::ToggleOptionItem(int tag) {
  // A mask of 0 names no option bit, so there is nothing to switch.
  if (tag == 0) return;
  applyChoice(tag, kChoiceOptions);
}

void SheetMenus::SelectPageItem(int tag) {
  applyChoice(tag, kChoicePage);
}

void SheetMenus::Zu1Click(ReferenceItem item) {
  // Written for all three items, so that a target flag left by an earlier "Ziel" does not carry
  // over to a start marker or an object.
  m_editor.editorState().MarkerIsTarget = item == ReferenceItem::Ziel;
  // Tool 15 places a cross-reference "Objekt"; its item is not shown.
  constexpr std::int32_t kReferenceObjectTool = 15;
  m_editor.AuswahlClick(item == ReferenceItem::Objekt ? kReferenceObjectTool : Tool::Verweis, false);
}

void SheetMenus::Zielsetzen1Click() {
  EditorState& state = m_editor.model();
  const int tab = state.Tab != nullptr ? state.Tab->SelectedTab() : -1;
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // arguments, and the call would not compile.
  kd::Zielsetzen1Click(state, false, 0, tab);
}

void SheetMenus::Links1Click(TextLayout layout) {
  EditorState& state = m_editor.model();
  // Looked up at the click and not taken from the menu. It is a local value, so the pointer passed
  // below is valid only during the call.
  const SelectedLabel label = SelectedLabelOf(state);
  ApplyTextLayout(state, layout, &label);
}

void SheetMenus::Ja1Click(bool fix) {
  FixGraphElements(m_editor.model(), fix);
}

void SheetMenus::GanznachOben1Click(InstallationMove move) {
  MoveInstallation(m_editor.model(), move);
}

// Works in two steps: first the entries for the marked node itself, then, in the project tree
// only, the entry for creating a record in its branch. Without a marked node nothing is shown.
std::array<bool, TreeMenuItem::Count> PopupMenu2Popup(MenuTree tree, const TreeElement* marked, int installationCount) {
  std::array<bool, TreeMenuItem::Count> shown{};
  if (marked == nullptr) return shown;
  // A child is judged by its parent's data, a top node by its own. A top-level branch and its
  // direct children therefore offer the same "new" entry; nodes deeper down do not look further up
  // than one level.
  const std::uintptr_t code = dataValue(marked->parent != nullptr ? marked->parent->data : marked->data);
  const bool leafWithData = marked->firstChild == nullptr && marked->data != nullptr;
  // In this tree a leaf with data is taken as a symbol even without a parent, which is why the
  // next condition admits it separately. The cast to Symboldefinition below depends on this test.
  const bool librarySymbol = tree == MenuTree::BListe && leafWithData;
  if (marked->parent != nullptr || librarySymbol) {
    const bool projectSymbol = tree == MenuTree::PListe && code == ProjectBranch::Objektkatalog;
    if (librarySymbol || projectSymbol) {
      shown[TreeMenuItem::SymbolBearbeiten] = true;
      if (librarySymbol) {
        const bool favourite = IsFavourite(static_cast<const Symboldefinition*>(marked->data)->favourite);
        shown[favourite ? TreeMenuItem::AusFavoriten : TreeMenuItem::ZuFavoriten] = true;
      } else {
        shown[TreeMenuItem::InBibliothek] = true;
      }
    } else if (tree == MenuTree::PListe && code == ProjectBranch::Blaetter) {
      shown[TreeMenuItem::BlattSchliessen] = true;
      shown[TreeMenuItem::AlleBlaetterSchliessen] = true;
    }
    // Fixed branches carry a code from 1 to 19 and can be neither edited nor deleted. A node with
    // data 5 gets no entry here, while one with a record's address, or with no data, gets both.
    if (marked->data == nullptr || dataValue(marked->data) >= kFirstRecordData) {
      shown[TreeMenuItem::Eigenschaften] = true;
      shown[TreeMenuItem::Loeschen] = true;
    }
    if (tree == MenuTree::TeilListe && leafWithData) {
      shown[TreeMenuItem::BauteilBearbeiten] = true;
      const bool favourite = IsFavourite(static_cast<const Bauteildefinition*>(marked->data)->favourite);
      shown[favourite ? TreeMenuItem::AusFavoriten : TreeMenuItem::ZuFavoriten] = true;
    } else if (tree == MenuTree::PListe && code == ProjectBranch::Bauteile) {
      shown[TreeMenuItem::BauteilBearbeiten] = true;
      shown[TreeMenuItem::InBibliothek] = true;
    }
  } else if (marked->firstChild != nullptr && dataValue(marked->firstChild->data) == ProjectBranch::Sammelschienen) {
    // An installation.
    shown[TreeMenuItem::Eigenschaften] = true;
    // A top node is recognised as an installation by its first child being the Sammelschienen
    // branch, so these entries depend on the order in which the tree's branches are added.
    shown[TreeMenuItem::Loeschen] = true;
  }
  if (tree != MenuTree::PListe) return shown;
  switch (code) {
    case 0:
      // Changing the order makes sense from two installations on; with one the entry stays hidden.
      shown[TreeMenuItem::Reihenfolge] = installationCount > 1;
      break;
    case ProjectBranch::Potentiale:
      shown[TreeMenuItem::NeuesPotential] = true;
      break;
    case ProjectBranch::Leitungen:
      shown[TreeMenuItem::NeueLeitung] = true;
      break;
    case ProjectBranch::Objektkatalog:
      shown[TreeMenuItem::NeuesSymbol] = true;
      break;
    case ProjectBranch::Stifte:
      shown[TreeMenuItem::NeuerStift] = true;
      break;
    case ProjectBranch::Grafiken:
      shown[TreeMenuItem::NeueGrafik] = true;
      break;
    case ProjectBranch::Bauteile:
      shown[TreeMenuItem::NeuesBauteil] = true;
      break;
    case ProjectBranch::Platzhaltergruppen:
      shown[TreeMenuItem::NeuePlatzhaltergruppe] = true;
      break;
    default:
      break;
  }
  return shown;
}

}  // namespace kd
