// The graphic-element grid: multi-selection mask, fill, FormShow step and
// event handlers (see element_grid.h). The write-back is in
// element_grid_write.cpp.
#include "dialogs/logic/element_grid.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/colour_choices.h"
#include "dialogs/logic/element_grid_rows.h"
#include "dialogs/logic/multi_selection.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

using namespace cp1252;
using Bits = DifferenceBits;

// Turns the clicked graphic element into text tables of coordinates and properties and, on a
// symbol sheet, of page condition and options. Filling first compares the element with the other
// selected ones and collects the differences in a bit mask; a set bit leaves the matching cell
// blank. Behind shown texts the tables keep hidden columns with the plain numbers, and the
// cell-change handler updates these when a list entry is picked. Fill, show step and handlers
// share the tables in the dialog's `elementGrid`, so filling comes first; the colour name is added
// when the dialog shows.
constexpr std::uint32_t bit(int position) {
  return 1u << position;
}

// The low four bits of the kind's flag word that the mask compares.
std::uint32_t kindFlags(const GraphElement& element) {
  // The flag word depends on the kind, so two results are comparable only for elements of the same
  // kind, which `differingFields` checks before calling.
  switch (element.kind) {
    case ElementKind::Text:
      return element.text.flags & 0x0F;
    case ElementKind::Kontakt:
      return element.contact.flags & 0x0Fu;
    default:
      return element.shape.sides & 0x0Fu;
  }
}

// The bits in which `other` differs from `clicked`; `kindsDiffer` is the
// walk's bit 24 so far.
std::uint32_t differingFields(const GraphElement& clicked, const GraphElement& other, bool kindsDiffer) {
  // Position, size, page and mask fields are compared for any pair of kinds; the kind's own fields
  // only while all kinds seen so far are equal, since they mean different things from kind to
  // kind.
  std::uint32_t differs = 0;
  auto note = [&differs](int position, bool different) {
    if (different) differs |= bit(position);
  };
  note(Bits::Point1X + 0, other.x1 != clicked.x1);
  note(Bits::Point1X + 1, other.y1 != clicked.y1);
  note(Bits::Point1X + 2, other.x2 != clicked.x2);
  note(Bits::Point1X + 3, other.y2 != clicked.y2);
  note(Bits::Fixed, (other.flags & 1u) != (clicked.flags & 1u));
  if (other.kind == clicked.kind && !kindsDiffer) {
    // The kind tests here are ranges, so they depend on the order of the `ElementKind`
    // enumerators. A kind inserted between the named ends would be treated as one of them.
    if (clicked.kind >= ElementKind::Linie && clicked.kind <= ElementKind::Ellipse) {
      note(Bits::Point1X + 4, other.shape.x3 != clicked.shape.x3);
      note(Bits::Point1X + 5, other.shape.y3 != clicked.shape.y3);
      note(Bits::Point1X + 6, other.shape.x4 != clicked.shape.x4);
      note(Bits::Point1X + 7, other.shape.y4 != clicked.shape.y4);
    } else if (clicked.kind == ElementKind::Text) {
      note(Bits::Alignment, other.text.alignment != clicked.text.alignment);
      note(Bits::Angle, other.text.angle != clicked.text.angle);
      note(Bits::FontSize, other.text.fixedSize != clicked.text.fixedSize);
      note(Bits::Text, !SameText(other.ownText.get(), clicked.ownText.get()));
    }
    if (clicked.kind >= ElementKind::Linie && clicked.kind <= ElementKind::Kontakt) {
      // The XOR leaves the flags that differ: 0101 against 0110 gives 0011, which sets `Flag0` and
      // the bit after it.
      const std::uint32_t changed = kindFlags(other) ^ kindFlags(clicked);
      for (int flag = 0; flag < 4; ++flag) note(Bits::Flag0 + flag, (changed & bit(flag)) != 0);
    }
  } else {
    differs |= bit(Bits::KindsDiffer);
    note(Bits::KindAboveSix, other.kind > ElementKind::Text);
  }
  // Size is compared apart from position: x from 10 to 30 and x from 50 to 70 differ in both x
  // values, yet both are 20 wide, so the common width is still shown.
  note(Bits::Width, other.x2 - other.x1 != clicked.x2 - clicked.x1);
  note(Bits::Height, other.y2 - other.y1 != clicked.y2 - clicked.y1);
  note(Bits::PageOffsetX, other.pageStepX != clicked.pageStepX);
  note(Bits::PageOffsetY, other.pageStepY != clicked.pageStepY);
  note(Bits::Pen, other.penKey != clicked.penKey);
  note(Bits::Page, other.page != clicked.page);
  note(Bits::Comparison, other.pageCondition != clicked.pageCondition);
  note(Bits::Mask1, other.valueMask != clicked.valueMask);
  note(Bits::Mask2, other.orMask != clicked.orMask);
  // `ElementColour` picks the field by each element's own kind, so a text and a line can be
  // compared with each other.
  if (other.kind >= ElementKind::Linie && other.kind <= ElementKind::Text) {
    note(Bits::Colour, ElementColour(other) != ElementColour(clicked));
  }
  return differs;
}

std::string yesNo(bool on) {
  return on ? "Ja" : "Nein";
}

// An unknown id gives an empty string, which the row loops take as the end of a table.
std::string rowText(int id) {
  const char* text = ProgramString(id);
  return text != nullptr ? std::string(text) : std::string();
}

// Each table starts with two rows, 0 for the title and 1 for the column headings, so data starts
// at row 2. Columns from `visibleCols` on are hidden. Bit n of `editMask` belongs to column n:
// 0b110 covers the x and y columns but not the names.
ElementGridTable makeTable(int cols, int visibleCols, std::uint32_t editMask) {
  ElementGridTable table;
  table.cols = cols;
  table.visibleCols = visibleCols;
  table.editMask = editMask;
  table.titleColour = kGridTitleBlue;
  table.addRow();
  table.addRow();
  return table;
}

bool onSymbolSheet(const EditorState& editor) {
  return editor.currentSheet != nullptr && editor.currentSheet->kind == SheetKind::SymbolEditing;
}

// Captions come from the clicked element's kind. With mixed kinds they would not fit the others,
// so the table ends after a red title.
ElementGridTable coordinateTable(const GraphElement& element, std::uint32_t mask, bool symbolSheet) {
  ElementGridTable table = makeTable(3, 3, 0b110);
  table.fixedWidthCol = 1;
  table.fixedWidth = 50;
  const int base = ElementKindBase(element.kind);
  const bool kindsDiffer = (mask & bit(Bits::KindsDiffer)) != 0;
  if (kindsDiffer) {
    table.titleColour = kGridTitleRed;
    table.setCell(0, 0, "Unterschiedliche Objekte");
    return table;
  }
  // Text ids are offsets from the kind's base: 1 for the title, 2 to 4 for the headings, 10 onward
  // for the row names. The third point, index 2, is named by base + 12.
  table.setCell(0, 0, rowText(base + 1));
  for (int col = 0; col < 3; ++col) table.setCell(1, col, rowText(base + 2 + col));
  const int points = ElementPointCount(element.kind);
  // `<=` is intended: the pass after the last point makes the page offset row.
  for (int index = 0; index <= points; ++index) {
    const std::string name = rowText(base + 10 + index);
    if (name.empty()) break;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool xDiffers = false;
    bool yDiffers = false;
    if (index < points) {
      x = elementPointX(element, index);
      y = elementPointY(element, index);
      // x and y of point n are at mask bits 2n and 2n + 1, which takes `Bits::Point1X` to be 0.
      // Index 1 reads bits 2 and 3, the ones noted for x2 and y2.
      xDiffers = (mask & bit(2 * index)) != 0;
      yDiffers = (mask & bit(2 * index + 1)) != 0;
    } else {
      // The page offset matters only where a symbol has pages.
      if (!symbolSheet) break;
      x = element.pageStepX;
      y = element.pageStepY;
      xDiffers = (mask & bit(Bits::PageOffsetX)) != 0;
      yDiffers = (mask & bit(Bits::PageOffsetY)) != 0;
    }
    const int row = table.addRow();
    table.setCell(row, 0, name);
    // A differing coordinate leaves its cell blank while the other one of the same point is still
    // shown. Values are stored in tenths: 125 is shown as twelve and a half.
    if (!xDiffers) table.setCell(row, 1, GridNumberText(x, 6, 1));
    if (!yDiffers) table.setCell(row, 2, GridNumberText(y, 6, 1));
  }
  return table;
}

// Shown value and hidden number of one property row.
void fillPropertyRow(ElementGridTable& table, int row, const GraphElement& element, std::uint32_t mask,
                     const EditorState& editor) {
  // The row's kind is found from its caption, so column 0 must be set before this runs. The name
  // is copied because `cell` returns a reference into the table.
  const std::string name = table.cell(row, 0);
  const auto differs = [mask](int position) { return (mask & bit(position)) != 0; };
  std::string shown;
  // Rows without a number of their own keep "0" here; for them a blank shown text is the sign of a
  // mixed selection.
  std::string hidden = "0";
  switch (RowOf(name)) {
    case GridRow::Text:
      if (!differs(Bits::Text) && element.ownText) shown = element.ownText.get();
      break;
    case GridRow::Alignment:
      if (!differs(Bits::Alignment)) {
        shown = element.text.alignment == 0 ? "Links" : element.text.alignment == 1 ? "Mittig" : "Rechts";
        hidden = std::to_string(element.text.alignment);
      } else {
        // -1 keeps a mixed alignment apart from 0, which is "Links".
        hidden = "-1";
      }
      break;
    case GridRow::AlternativeText:
      if (!differs(Bits::Flag0)) shown = yesNo((element.text.flags & 1u) != 0);
      break;
    case GridRow::Width:
      if (!differs(Bits::Width)) shown = GridNumberText(element.x2 - element.x1, 7, 1);
      break;
    case GridRow::Height:
      if (!differs(Bits::Height)) shown = GridNumberText(element.y2 - element.y1, 7, 1);
      break;
    case GridRow::FontSize:
      if (!differs(Bits::FontSize)) shown = GridNumberText(element.text.fixedSize, 7, 0);
      break;
    case GridRow::Angle:
      if (!differs(Bits::Angle)) shown = GridNumberText(element.text.angle, 7, 1);
      break;
    case GridRow::Colour:
      // The name is put in when the dialog shows.
      hidden = differs(Bits::Colour) ? "-2" : std::to_string(ElementColour(element));
      break;
    case GridRow::Fixed:
      if (!differs(Bits::Fixed)) shown = yesNo((element.flags & 1u) != 0);
      break;
    case GridRow::Pen:
      if (!differs(Bits::Pen)) {
        const std::int32_t key = element.penKey;
        static constexpr const char* kBuiltIn[] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
        // Keys up to 3 are the built-in pens and need no lookup. Negative keys are raised to 0, so
        // -5 shows "Standard" with hidden "0".
        if (key <= 3) {
          shown = kBuiltIn[std::max(key, 0)];
          hidden = std::to_string(std::max(key, 0));
        } else if (const Stiftdefinition* pen = EditorState::FindStift(GridPenList(editor), key, -1)) {
          shown = std::string(pen->name, strnlen(pen->name, sizeof pen->name));
          hidden = std::to_string(pen->key);
        } else {
          // No pen has the key: OK stores 0, so the cell says what that is.
          shown = kBuiltIn[0];
        }
      }
      break;
    case GridRow::Visible:
      // `Flag0` stands for visibility in a contact and for the alternative text in a text element.
      // Sharing it works because the mask notes flag bits only between elements of one kind.
      if (!differs(Bits::Flag0)) shown = yesNo((element.contact.flags & 1u) != 0);
      break;
    case GridRow::BusbarRelease:
      if (!differs(Bits::Flag0 + 1)) shown = yesNo((element.contact.flags & 2u) != 0);
      break;
    case GridRow::RotationRelease:
      if (!differs(Bits::Flag0 + 1)) shown = yesNo((element.text.flags & 2u) != 0);
      break;
    case GridRow::Frame:
      if (!differs(Bits::Flag0 + 2)) shown = yesNo((element.text.flags & 4u) != 0);
      break;
    case GridRow::Other:
      break;
  }
  table.setCell(row, 1, shown);
  table.setCell(row, 2, hidden);
}

// Rows follow the program strings from base + 30 on until the first empty one. With mixed kinds
// just the rows that fit the whole selection remain.
ElementGridTable propertyTable(const GraphElement& element, std::uint32_t mask, const EditorState& editor,
                               bool symbolSheet) {
  ElementGridTable table = makeTable(3, 2, 0b10);
  const int base = ElementKindBase(element.kind);
  const bool kindsDiffer = (mask & bit(Bits::KindsDiffer)) != 0;
  table.setCell(0, 0, kindsDiffer ? std::string("Gemeinsame Eigenschaften") : rowText(base + 20));
  table.setCell(1, 1, rowText(base + 21));
  // Up to 100 rows on a symbol sheet, 10 elsewhere, so strings from base + 40 on are read for
  // symbols only.
  const int lastPosition = symbolSheet ? 99 : 9;
  for (int position = 0; position <= lastPosition; ++position) {
    const std::string name = rowText(base + 30 + position);
    if (name.empty()) break;
    const GridRow kind = RowOf(name);
    // Skipped with `continue`, not `break`, so the rows after it still appear.
    if (!symbolSheet && kind == GridRow::RotationRelease) continue;
    if (kindsDiffer) {
      // Fixing applies to every kind; pen and fill colour while no
      // selected element is of a kind without them.
      const bool drawn = (mask & bit(Bits::KindAboveSix)) == 0;
      const bool offered =
          kind == GridRow::Fixed || (drawn && (kind == GridRow::Pen || name == std::string("Füllfarbe"_w1252)));
      if (!offered) continue;
    }
    const int row = table.addRow();
    // The name has to be in the cell first, because `fillPropertyRow` reads it back to tell which
    // property the row shows.
    table.setCell(row, 0, name);
    fillPropertyRow(table, row, element, mask, editor);
  }
  return table;
}

// Column 0 shows the comparison and column 1 the page; their numbers are hidden in columns 2 and
// 3. The cell-change handler relies on this distance of two.
ElementGridTable pageTable(const GraphElement& element, std::uint32_t mask, const ObjectPropertiesState& dialog,
                           const std::vector<std::string>& pageCaptions) {
  ElementGridTable table = makeTable(4, 2, 0b11);
  table.setCell(0, 0, rowText(3001));
  table.setCell(1, 0, rowText(3002));
  table.setCell(1, 1, rowText(3003));
  const int row = table.addRow();
  const int code = element.pageCondition;
  // A code outside the list of comparisons leaves the shown cell blank instead of indexing past
  // the end; its number still goes into the hidden column.
  if ((mask & bit(Bits::Comparison)) == 0 && code >= 0 && code < static_cast<int>(dialog.CompareChoices.size())) {
    table.setCell(row, 0, dialog.CompareChoices[static_cast<std::size_t>(code)]);
  }
  table.setCell(row, 2, std::to_string(code));
  // With differing pages both the caption and the hidden number stay empty. A page without a
  // caption keeps its number but shows blank.
  if ((mask & bit(Bits::Page)) == 0) {
    const int page = element.page;
    table.setCell(row, 3, std::to_string(page));
    if (page >= 0 && page < static_cast<int>(pageCaptions.size())) {
      table.setCell(row, 1, pageCaptions[static_cast<std::size_t>(page)]);
    }
  }
  return table;
}

// The two masks together encode four states per option. With masks 6 and 4, option bit 4 is in
// both and gives "Oder", bit 2 is in the first alone and gives "Und", and bit 1 is in neither and
// gives "Gelöscht".
std::string optionState(std::uint32_t optionBit, std::uint32_t mask1, std::uint32_t mask2) {
  const bool inFirst = (mask1 & optionBit) != 0;
  const bool inSecond = (mask2 & optionBit) != 0;
  if (inFirst) return inSecond ? "Oder" : "Und";
  return inSecond ? "Inaktiv" : std::string("Gelöscht"_w1252);
}

ElementGridTable optionTable(const GraphElement& element, std::uint32_t mask, const EditorState& editor) {
  ElementGridTable table = makeTable(3, 2, 0b10);
  table.setCell(0, 0, "Optionen");
  table.setCell(1, 0, "Name");
  table.setCell(1, 1, "Bedingung");
  // The masks are compared as whole words, so a difference in a single option blanks the condition
  // of every row.
  const bool masksDiffer = (mask & (bit(Bits::Mask1) | bit(Bits::Mask2))) != 0;
  for (const Optionsdefinition* option = EditedDefinitionOptions(editor); option != nullptr; option = option->next) {
    const int row = table.addRow();
    table.setCell(row, 0, std::string(option->text.view()));
    // The option's bit is kept hidden in the row, so a row can be matched to its option without
    // going by the name.
    table.setCell(row, 2, std::to_string(option->mask));
    if (!masksDiffer) table.setCell(row, 1, optionState(option->mask, element.valueMask, element.orMask));
  }
  return table;
}

// Values beyond 32 bits stop at the limit instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------- shared pieces

std::int32_t ElementColour(const GraphElement& element) {
  // Kinds other than text are read through `shape`, so the result has meaning only for kinds that
  // keep a colour there.
  return element.kind == ElementKind::Text ? element.text.colour : element.shape.colour;
}

// The counterpart of `GridNumberText`: both must be given the same `decimals`, or the value shifts
// by a power of ten. With one decimal, "12,5" is read as 125.
std::int32_t ReadGridNumber(const std::string& text, int decimals) {
  return clampToInt32(ParseFixedPoint(text.c_str(), decimals));
}

std::string GridNumberText(std::int32_t value, int width, int decimals) {
  // Widened to 64 bits first, because the magnitude of the smallest 32-bit value does not fit into
  // 32 bits.
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  int digits = 0;
  // The loop body runs once even for 0, which therefore counts as one digit.
  do {
    ++digits;
    magnitude /= 10;
  } while (magnitude != 0);
  // Makes room for the zero before the separator: 5 with one decimal needs two digits.
  digits = std::max(digits, decimals + 1);
  // `width` is a minimum that grows with the number. -1234567 with one decimal needs 7 digits, a
  // separator and a sign, so 9 places are used where 6 were asked for.
  const int needed = digits + (decimals > 0 ? 1 : 0) + (value < 0 ? 1 : 0);
  return FormatFixedPoint(value, std::max(width, needed), decimals, decimals > 0);
}

// For a group the count includes the group element itself besides its members: with 3 members, 4
// selected elements are still one group, while 5 make a multi-selection.
bool IsElementMultiSelection(const GraphElement& clicked, int selectedCount, bool sheetCurrent) {
  if (selectedCount <= 1 || !sheetCurrent) return false;
  // A group selected as a whole is one element.
  if (clicked.kind == ElementKind::Gruppenauswahl && clicked.group.memberCount + 1 >= selectedCount) return false;
  return true;
}

// Gives 0 for a single element, so all of its values are shown. The clicked node is skipped by
// address, and nodes without an element are passed over.
std::uint32_t DifferenceMask(const GraphElement& clicked, const GraphListNode* clickedNode, const GraphListNode* first,
                             bool several) {
  if (!several) return 0;
  std::uint32_t differs = 0;
  for (const GraphListNode* node = first; node != nullptr && differs != 0xFFFFFFFFu; node = node->next) {
    if (node == clickedNode || node->selected == 0 || node->element == nullptr) continue;
    // Differences add up over the walk. Once a differing kind has been met, later elements are no
    // longer compared by kind-specific fields, even if they share the clicked kind.
    differs |= differingFields(clicked, *node->element, (differs & bit(Bits::KindsDiffer)) != 0);
  }
  return differs;
}

// Gives a drawing only while the shown view belongs to the current sheet and has an edit open. The
// symbol keeps ownership, so the pointer must not be deleted or kept beyond the edit.
GraphDaten* EditedDefinitionDrawing(const EditorState& editor) {
  const Ansichtsdefinition* view = editor.shownView;
  if (view == nullptr || view->sheet != editor.currentSheet || !view->editing) return nullptr;
  const Symboldefinition* symbol = view->editing->symbol;
  return symbol != nullptr ? symbol->drawing.get() : nullptr;
}

// nullptr stands for an empty option list; the option table then consists of its title and
// headings.
const Optionsdefinition* EditedDefinitionOptions(const EditorState& editor) {
  const Ansichtsdefinition* view = editor.shownView;
  if (view == nullptr || view->sheet != editor.currentSheet || !view->editing) return nullptr;
  // The edit's own copy once it has one, else the definition's.
  if (view->editing->options != nullptr) return view->editing->options;
  const GraphDaten* drawing = EditedDefinitionDrawing(editor);
  return drawing != nullptr ? drawing->options : nullptr;
}

// The drop-down list, the lookup of a picked entry and the shown pen name all start from this
// list. Taking another one in any of these places would let a picked position lead to the wrong
// pen.
Stiftdefinition* GridPenList(const EditorState& editor) {
  if (onSymbolSheet(editor)) {
    // The edit's own pens: those made while editing belong to the edit until taken over.
    const Ansichtsdefinition* view = editor.shownView;
    if (view == nullptr || view->sheet != editor.currentSheet || !view->editing) return nullptr;
    return view->editing->pens;
  }
  return editor.project ? editor.project->pens : nullptr;
}

// ---------------------------------------------------------------- fill and FormShow

bool FillElementGrid(FrameContext& context) {
  auto* node = static_cast<GraphListNode*>(context.object);
  if (node == nullptr || node->element == nullptr) return false;
  const GraphElement& element = *node->element;
  const EditorState& editor = context.editor;
  ObjectPropertiesState& dialog = context.dialog;
  dialog.EditedElementKind = element.kind;
  ElementGrid& grid = dialog.elementGrid;
  // Without selection counts the clicked element is treated as the only one.
  const int selected = context.selection != nullptr ? context.selection->graphics : 1;
  grid.severalElements = IsElementMultiSelection(element, selected, editor.currentSheet != nullptr);
  // Must be known before the tables are built, since each of them blanks its cells by this mask.
  grid.differenceMask = DifferenceMask(
      element, node, editor.currentSheet != nullptr ? editor.currentSheet->graphics : nullptr, grid.severalElements);
  const bool symbolSheet = onSymbolSheet(editor);
  // Tables are looked up by their position, so the order of the `push_back` calls has to agree
  // with `kCoordinateTable`, `kPropertyTable`, `kPageTable` and `kOptionTable`.
  grid.tables.clear();
  grid.tables.push_back(coordinateTable(element, grid.differenceMask, symbolSheet));
  grid.tables.push_back(propertyTable(element, grid.differenceMask, editor, symbolSheet));
  // Elsewhere the page and option tables do not exist, which is why users of `elementGrid.table`
  // check for nullptr.
  if (symbolSheet && (element.kind < ElementKind::Referenz || element.kind == ElementKind::Gruppenauswahl)) {
    grid.tables.push_back(pageTable(element, grid.differenceMask, dialog, context.host.symbolPageCaptions()));
    grid.tables.push_back(optionTable(element, grid.differenceMask, editor));
  }
  // Goes up with each successful fill, so a holder of an earlier number can tell that the tables
  // were rebuilt.
  ++grid.generation;
  return true;
}

// Puts the colour's name into the first colour row and stops there. A mixed colour, hidden -2,
// keeps its blank cell, and so does a colour missing from the choices.
void ElementGridFormShow(FrameContext& context) {
  ObjectPropertiesState& dialog = context.dialog;
  ElementGridTable* table = dialog.elementGrid.table(kPropertyTable);
  if (table == nullptr) return;
  for (int row = 1; row < table->rowCount(); ++row) {
    if (RowOf(table->cell(row, 0)) != GridRow::Colour) continue;
    const std::int32_t colour = ReadGridNumber(table->cell(row, 2), 0);
    if (colour == -2) return;
    // Done before the lookup because the first entry's text depends on the kind, and the name is
    // then taken from these entries.
    SetFirstColourText(dialog.ColourChoices, dialog.EditedElementKind);
    const int entry = ColourChoiceIndex(dialog.ColourChoices, static_cast<COLORREF>(colour));
    if (entry >= 0) table->setCell(row, 1, dialog.ColourChoices.entries()[static_cast<std::size_t>(entry)].name);
    return;
  }
}

// ---------------------------------------------------------------- handlers

bool IsGridNumberText(const std::string& text) {
  // Spaces around the number, one leading minus and one comma or point are accepted, but at least
  // one digit is required: "-,5" passes, while "-", "1 2" and "1.234,5" fail.
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return false;
  const std::size_t end = text.find_last_not_of(' ') + 1;
  if (text[begin] == '-') ++begin;
  bool digit = false;
  bool separator = false;
  for (std::size_t at = begin; at < end; ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == ',' || c == '.') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A negative `index` means typed text, otherwise it is the position picked from a list. False is
// returned only for typed text that is not a number where one is needed; `text` may be rewritten
// in place.
bool Zeichen1TabCellChange(FrameContext& context, int table, int row, int col, std::string& text, int index,
                           const ColourPicker& chooseColour) {
  ObjectPropertiesState& dialog = context.dialog;
  ElementGridTable* cells = dialog.elementGrid.table(table);
  if (cells == nullptr) return true;
  const GridRow kind = RowOf(cells->cell(row, 0));
  if (table == kCoordinateTable || table == kPropertyTable) {
    if (index < 0) {
      const bool number =
          table == kCoordinateTable || kind == GridRow::Angle || kind == GridRow::Width || kind == GridRow::Height;
      if (!number) return true;
      if (!IsGridNumberText(text)) return false;
      // Reading and formatting again brings typed numbers into the grid's own form, so "12" comes
      // back with one decimal.
      text = GridNumberText(ReadGridNumber(text, 1), 6, 1);
      return true;
    }
    if (table == kCoordinateTable) return true;
    if (kind == GridRow::Pen) {
      if (!context.editor.project) return true;
      // Positions 0 to 3 are the built-in pens, whose keys equal their positions. From 4 on the
      // position belongs to a defined pen, and its key is stored instead.
      std::int32_t key = index;
      if (index >= 4) {
        const Stiftdefinition* pen = EditorState::FindStift(GridPenList(context.editor), 0, index);
        // If no pen is found at that position, key 0, "Standard", is stored.
        key = pen != nullptr ? pen->key : 0;
      }
      cells->setCell(row, 2, std::to_string(key));
    } else if (kind == GridRow::Colour) {
      // The last entry is not a colour but opens the picker.
      if (index == kColourTableSize - 1) {
        const std::int32_t current = ReadGridNumber(cells->cell(row, 2), 0);
        // A mixed row has no colour to start from, so the picker begins with 0. Without a picker
        // callback the result is the same as a cancelled choice.
        const std::optional<COLORREF> chosen =
            chooseColour ? chooseColour(current == -2 ? 0 : static_cast<COLORREF>(current)) : std::nullopt;
        if (chosen) {
          cells->setCell(row, 2, std::to_string(static_cast<std::int32_t>(*chosen)));
        } else if (current == -2) {
          // Several colours and no new one: the row stays mixed, so that
          // each element keeps its own colour (the placeholder -2 would
          // otherwise be written as a colour).
          text.clear();
        }
      } else if (index < dialog.ColourChoices.GetCount()) {
        const std::intptr_t value = dialog.ColourChoices.entries()[static_cast<std::size_t>(index)].data;
        cells->setCell(row, 2, std::to_string(static_cast<std::int32_t>(value)));
      }
    } else if (kind == GridRow::Alignment || kind == GridRow::AlternativeText) {
      // For these rows the picked position is itself the stored number; for a mixed alignment it
      // replaces the -1.
      cells->setCell(row, 2, std::to_string(index));
    }
    return true;
  }
  // The number goes two columns to the right: comparison 0 to 2, page 1 to 3. Typed text, with a
  // negative index, leaves it unchanged.
  if (table == kPageTable && index >= 0) cells->setCell(row, col + 2, std::to_string(index));
  return true;
}

// A filter returned without a list means the cell offers no choices, as for a font size or a
// coordinate.
GridFilter Zeichen1TabGetFilter(FrameContext& context, int table, int row, int col) {
  GridFilter filter;
  const ElementGridTable* cells = context.dialog.elementGrid.table(table);
  if (cells == nullptr) return filter;
  if (table == kPropertyTable) {
    const std::string& name = cells->cell(row, 0);
    const GridRow kind = RowOf(name);
    // Rows whose name starts with "S" are settled in this branch and never reach the switch below:
    // no list for the font size, pens for the pen row, Ja/Nein for the rest. A new caption with
    // that initial falls under the same rule.
    if (!name.empty() && name[0] == 'S') {
      if (!context.editor.project || kind == GridRow::FontSize) return filter;
      if (kind != GridRow::Pen) {
        filter.list = GridFilter::List::YesNo;
        return filter;
      }
      filter.list = GridFilter::List::Built;
      // The order must match the pen keys 0 to 3, because the picked position is stored as the
      // key. Defined pens follow from position 4.
      filter.built = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
      for (const Stiftdefinition* pen = GridPenList(context.editor); pen != nullptr; pen = pen->next) {
        filter.built.emplace_back(pen->name, strnlen(pen->name, sizeof pen->name));
      }
      return filter;
    }
    switch (kind) {
      case GridRow::Colour:
        filter.list = GridFilter::List::Colour;
        // The same last position at which `Zeichen1TabCellChange` opens the colour picker.
        filter.entryIndex = kColourTableSize - 1;
        break;
      case GridRow::Alignment:
        filter.list = GridFilter::List::Align;
        break;
      case GridRow::Fixed:
      case GridRow::AlternativeText:
      case GridRow::RotationRelease:
      case GridRow::Frame:
        filter.list = GridFilter::List::YesNo;
        break;
      default:
        break;
    }
    return filter;
  }
  if (table == kPageTable) {
    if (col == 0) {
      filter.list = GridFilter::List::Compare;
    } else if (col == 1) {
      filter.list = GridFilter::List::Built;
      // The same captions `pageTable` indexes by page number, so the picked position is the page
      // number.
      filter.built = context.host.symbolPageCaptions();
    }
    return filter;
  }
  if (table == kOptionTable) filter.list = GridFilter::List::State;
  return filter;
}

// Draws only in the shown value cell of a colour row. A mixed colour gets no swatch, and a hidden
// "0" gets a hollow one.
GridSwatch Zeichen1TabUserDraw(int table, int col, std::string_view rowName, std::string_view hidden) {
  GridSwatch swatch;
  if (table != kPropertyTable || col != 1 || RowOf(rowName) != GridRow::Colour) return swatch;
  const std::int32_t colour = ReadGridNumber(std::string(hidden), 0);
  if (colour == -2) return swatch;
  swatch.draw = true;
  swatch.hollow = hidden == "0";
  swatch.colour = static_cast<COLORREF>(colour);
  return swatch;
}

// No controls or handlers are registered here, as the cells live in `elementGrid` and their events
// go through the `Zeichen1Tab` functions.
FrameDefinition ElementGridFrameDefinition() {
  FrameDefinition definition;
  definition.slot = FrameSlot::Zeichen1;
  definition.fill = FillElementGrid;
  definition.startUp = ElementGridFormShow;
  definition.writeBack = WriteBackElementGrid;
  return definition;
}

// ---------------------------------------------------------------- table cells

namespace {
// `cell` returns a reference, so the empty result needs a string that outlives the call.
const std::string kNoCell;
}

// Outside the table the result is an empty string, so callers can ask without checking bounds. A
// reference to a real cell goes stale once `addRow` moves the rows.
const std::string& ElementGridTable::cell(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols) return kNoCell;
  return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Writes outside the table are dropped without notice.
void ElementGridTable::setCell(int row, int col, std::string text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= cols) return;
  rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
}

// The new row takes its width from `cols`, so that has to be set before the first row is added, as
// `makeTable` does. Returns the index of the new row.
int ElementGridTable::addRow() {
  rows.emplace_back(static_cast<std::size_t>(cols));
  return rowCount() - 1;
}

}  // namespace kd
