// The graphic-element grid's write-back (see element_grid.h): after OK the
// cells reach every selected element of the current sheet, the dialog's
// element first, each field through its undo setter, inside the dialog's
// undo group. An empty cell keeps each element's own value.
#include <vector>

#include "dialogs/logic/element_grid.h"
#include "dialogs/logic/element_grid_rows.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// The unsigned 1 keeps the shift defined up to position 31; positions must stay within 0 to 31.
constexpr std::uint32_t bit(int position) {
  return 1u << position;
}

// Any other text counts as no, the empty one included, so callers test for an empty cell first.
bool isYes(const std::string& text) {
  return text == "Ja";
}

// One writer serves all selected elements in turn, so both result flags gather over the whole
// selection. It holds references only and must not outlive the undo history or the grid.
struct ElementWriter {
  TUndo& undo;
  const ElementGrid& grid;
  bool symbolSheet = false;
  bool pointChanged = false;
  bool changed = false;

  // A setter's nonzero result counts as a change; once set, the flag stays set.
  void note(std::uint8_t result) { changed |= result != 0; }

  // Coordinates go first because the width and height rows measure from the first point, which may
  // just have moved.
  void write(GraphElement& element) {
    writeCoordinates(element);
    writeProperties(element);
    const bool placedByPage = element.kind != ElementKind::Referenz && element.kind != ElementKind::Titelposition &&
                              element.kind != ElementKind::Wertposition;
    if (symbolSheet && placedByPage) {
      writePage(element);
      writeOptions(element);
    }
  }

  void writeCoordinates(GraphElement& element) {
    const ElementGridTable* table = grid.table(kCoordinateTable);
    if (table == nullptr) return;
    for (int row = 2; row < table->rowCount(); ++row) {
      const int index = row - 2;
      // The name is tested before the index because the offset row follows the points: a Bezier
      // has it in row 6, index 4, which the limit of four points would otherwise skip.
      const bool offset = table->cell(row, 0) == "Seitenoffset";
      if (!offset && index > 3) continue;
      std::int32_t* field = offset ? &element.pageStepX : &elementPointX(element, index);
      const std::int32_t ownX = offset ? element.pageStepX : elementPointX(element, index);
      const std::int32_t ownY = offset ? element.pageStepY : elementPointY(element, index);
      const std::string& xText = table->cell(row, 1);
      const std::string& yText = table->cell(row, 2);
      // Each half is decided alone: "12,5" beside an empty y cell gives x = 125 tenths and keeps
      // this element's own y. SetPoint still receives both values in one step.
      const std::int32_t x = xText.empty() ? ownX : ReadGridNumber(xText, 1);
      const std::int32_t y = yText.empty() ? ownY : ReadGridNumber(yText, 1);
      const std::uint8_t result = undo.SetPoint(field, x, y);
      note(result);
      // Page offsets are left out because this flag triggers the new selection bounds, which
      // follow points only.
      if (result != 0 && !offset) pointChanged = true;
    }
  }

  void writeProperties(GraphElement& element);

  void writePage(GraphElement& element) {
    const ElementGridTable* table = grid.table(kPageTable);
    if (table == nullptr || table->rowCount() < 3) return;
    // The visible cell only decides whether to write; the number comes from the hidden column two
    // places to the right, 0 with 2 and 1 with 3.
    if (!table->cell(2, 0).empty()) {
      note(undo.SetShort(&element.pageCondition, static_cast<std::int16_t>(ReadGridNumber(table->cell(2, 2), 0))));
    }
    if (!table->cell(2, 1).empty()) {
      note(undo.SetShort(&element.page, static_cast<std::int16_t>(ReadGridNumber(table->cell(2, 3), 0))));
    }
  }

  // Both masks are rebuilt from nothing rather than patched, each option row contributing the bit
  // in its hidden column 2.
  void writeOptions(GraphElement& element) {
    const ElementGridTable* table = grid.table(kOptionTable);
    if (table == nullptr) return;
    // Bits of no option end 0 in m1 and 1 in m2.
    std::uint32_t first = 0;
    std::uint32_t second = 0xFFFFFFFFu;
    for (int row = 2; row < table->rowCount(); ++row) {
      const std::uint32_t optionBit = static_cast<std::uint32_t>(ParseFixedPoint(table->cell(row, 2).c_str(), 0));
      const std::string& state = table->cell(row, 1);
      if (state.empty()) {
        // The selected elements may disagree on this option, so the element's own pair of bits is
        // carried over. The second mask starts with all bits set, so only a clear bit needs work
        // there.
        first |= element.valueMask & optionBit;
        if ((element.orMask & optionBit) == 0) second &= ~optionBit;
        continue;
      }
      // The first letter is enough to tell the states apart, and the empty text was handled above.
      // For bit 4, "Und" adds 4 to the first mask and turns the second from 0xFFFFFFFF into
      // 0xFFFFFFFB.
      switch (state[0]) {
        case 'G':
          second &= ~optionBit;
          break;  // "Gelöscht": in neither mask
        case 'O':
          first |= optionBit;
          break;   // "Oder": in both
        case 'U':  // "Und": in m1 only
          first |= optionBit;
          second &= ~optionBit;
          break;
        default:
          break;  // "Inaktiv": in m2 only
      }
    }
    note(undo.SetUInt(&element.valueMask, first));
    note(undo.SetUInt(&element.orMask, second));
  }
};

// Most rows write their field at once. The three text-flag rows share one word, so their bits are
// gathered through the loop and written together at the end.
void ElementWriter::writeProperties(GraphElement& element) {
  const ElementGridTable* table = grid.table(kPropertyTable);
  if (table == nullptr) return;
  std::uint32_t textFlags = 0;
  bool textFlagRowFilled = false;
  // The text-flag bits whose rows the dialog showed; the others were not
  // offered (a text on an ordinary sheet has no row for rotation release or
  // alternative text) and keep the element's own value.
  std::uint32_t textFlagsShown = 0;
  const auto collect = [&](std::uint32_t flag, const std::string& cell) {
    textFlagsShown |= flag;
    if (cell.empty()) {
      textFlags |= element.text.flags & flag;
    } else {
      textFlagRowFilled = true;
      if (isYes(cell)) textFlags |= flag;
    }
  };
  for (int row = 2; row < table->rowCount(); ++row) {
    const std::string& value = table->cell(row, 1);
    const std::string& hidden = table->cell(row, 2);
    const bool filled = !value.empty();
    switch (RowOf(table->cell(row, 0))) {
      case GridRow::Text:
        // An empty text can be a real value: for a single element, or when the selected ones
        // agree, it clears the text. Only several elements with differing texts make an empty cell
        // mean "keep".
        if (!grid.severalElements || filled || (grid.differenceMask & bit(DifferenceBits::Text)) == 0) {
          if (undo.RecordCString(&element.ownText, value.c_str()) != 0) {
            changed = true;
            // The line count is derived from the text, so it is renewed whenever the text really
            // changed.
            note(undo.SetInt(&element.text.lineCount, CountTextLines(value.c_str())));
          }
        }
        break;
      case GridRow::Angle:
        if (filled) note(undo.SetInt(&element.text.angle, ReadGridNumber(value, 1)));
        break;
      case GridRow::Colour:
        // A colour goes only where the element has one.
        if (!filled) break;
        if (element.kind == ElementKind::Text) {
          // The number in the hidden column is the colour; the visible text is only tested for
          // being empty. The kind decides the field because a selection can mix texts and shapes.
          note(undo.SetPointer(&element.text.colour, ReadGridNumber(hidden, 0)));
        } else if (element.kind >= ElementKind::Linie && element.kind <= ElementKind::Ellipse) {
          note(undo.SetPointer(&element.shape.colour, ReadGridNumber(hidden, 0)));
        }
        break;
      case GridRow::Fixed:
        if (filled) {
          // Only bit 0 is replaced: a flag word of 6 becomes 7 with "Ja", and 7 becomes 6 with any
          // other filled cell.
          const auto flags = static_cast<std::uint16_t>((element.flags & ~1u) | (isYes(value) ? 1u : 0u));
          note(undo.SetShort(reinterpret_cast<std::int16_t*>(&element.flags), static_cast<std::int16_t>(flags)));
        }
        break;
      case GridRow::Width: {
        // Width and height come as a pair: the height row follows.
        std::string heightText;
        if (row + 1 < table->rowCount() && RowOf(table->cell(row + 1, 0)) == GridRow::Height) {
          // The increment consumes the height row. Height has no case of its own, so a height row
          // not directly below the width would have no effect.
          heightText = table->cell(++row, 1);
        }
        const std::int32_t width = filled ? ReadGridNumber(value, 1) : element.x2 - element.x1;
        const std::int32_t height = heightText.empty() ? element.y2 - element.y1 : ReadGridNumber(heightText, 1);
        // The size is stored as the second point, relative to the first as writeCoordinates left
        // it: x1 = 100 and a width of "20,0" give x2 = 300.
        note(undo.SetPoint(&element.x2, element.x1 + width, element.y1 + height));
        break;
      }
      case GridRow::FontSize:
        if (filled) note(undo.SetInt(&element.text.fixedSize, ReadGridNumber(value, 0)));
        break;
      case GridRow::Pen:
        if (filled) note(undo.SetInt(&element.penKey, ReadGridNumber(hidden, 0)));
        break;
      case GridRow::Visible: {
        std::string releaseText;
        // Both releases share one flag byte, so the next row is read and consumed here; on its own
        // it would be ignored.
        if (row + 1 < table->rowCount() && RowOf(table->cell(row + 1, 0)) == GridRow::BusbarRelease) {
          releaseText = table->cell(++row, 1);
        }
        std::uint8_t flags = 0;
        // An empty cell takes its bit from the element: "Ja" for visible beside an empty release
        // cell turns flags 2 into 3.
        if (filled ? isYes(value) : (element.contact.flags & 1u) != 0) flags |= 1u;
        if (!releaseText.empty() ? isYes(releaseText) : (element.contact.flags & 2u) != 0) flags |= 2u;
        // The 32-bit flag word at offset 24 becomes exactly these two bits.
        note(undo.SetByte41(&element.contact.flags, flags));
        for (std::uint8_t& upper : element.contact.field25) note(undo.SetByte41(&upper, 0));
        break;
      }
      case GridRow::Alignment:
        if (filled) {
          note(undo.SetByte22(reinterpret_cast<std::int8_t*>(&element.text.alignment), ReadGridNumber(hidden, 0)));
        }
        break;
      case GridRow::AlternativeText:
        collect(1u, value);
        break;
      case GridRow::RotationRelease:
        collect(2u, value);
        break;
      case GridRow::Frame:
        collect(4u, value);
        break;
      default:
        break;
    }
  }
  // With flags 7 and only the frame row shown and answered no, the gathered value is 0 and this
  // line restores 3, so just bit 4 is cleared.
  if (element.kind == ElementKind::Text) textFlags |= element.text.flags & ~textFlagsShown;
  // Without a filled flag row and without any gathered bit nothing is written, which leaves the
  // word alone for elements of kinds that have no such rows.
  if (textFlagRowFilled || textFlags != 0) note(undo.SetUInt(&element.text.flags, textFlags));
}

}  // namespace

void WriteBackElementGrid(FrameContext& context, WriteBackResult& result) {
  auto* clicked = static_cast<GraphListNode*>(context.object);
  TUndo* undo = context.editor.undoHistory.get();
  if (clicked == nullptr || clicked->element == nullptr || undo == nullptr) return;
  // Without a selection record only the clicked element is written. The count also ends the walk
  // through the sheet's list as soon as enough elements are found.
  const int count = context.selection != nullptr ? context.selection->graphics : 1;
  if (count <= 0) return;
  std::vector<GraphElement*> elements{clicked->element.get()};
  if (Blattdefinition* sheet = context.editor.currentSheet) {
    for (GraphListNode* node = sheet->graphics; node != nullptr && static_cast<int>(elements.size()) < count;
         node = node->next) {
      // The clicked node already stands first in the list and is skipped here, or it would be
      // written twice.
      if (node != clicked && node->selected != 0 && node->element != nullptr) elements.push_back(node->element.get());
    }
  }
  const bool symbolSheet =
      context.editor.currentSheet != nullptr && context.editor.currentSheet->kind == SheetKind::SymbolEditing;
  ElementWriter writer{*undo, context.dialog.elementGrid, symbolSheet};
  for (GraphElement* element : elements) writer.write(*element);
  // Combined with OR so that a change already reported in `result` is not lost.
  result.changed |= writer.changed;
  // Only moved points change the selection's box; sizes and page offsets
  // are not followed.
  if (writer.pointChanged && context.editor.updateSelectionBounds) context.editor.updateSelectionBounds();
}

}  // namespace kd
