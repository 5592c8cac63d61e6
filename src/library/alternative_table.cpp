/*
 * Collects the keys of a drawing, lays a list of texts or values out against them in a table, and
 * reads the edited table back into a list. Filling and reading share one rule: the key at index i
 * owns row i + 1, below the heading, and a choice number is its column number. The same keys in
 * the same order must therefore be used for both directions, or texts end up under the wrong
 * number.
 */
#include "library/alternative_table.h"

#include <string_view>

#include "controls/table/table_model.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/text_field.h"

namespace kd {

namespace {

constexpr TColor kKeyColour = 16711680;  // blue
constexpr TColor kNoKeysColour = 255;    // red
constexpr std::uint8_t kTextElement = 6;
constexpr std::uint32_t kReleasedForAltTexts = 1;

std::string choiceHeading(int column) {
  return "Wahl " + std::to_string(column);
}

// The row of the key with that number (1-based table row), or 0.
unsigned rowOfKey(const AltTextKeys& keys, std::int32_t number) {
  // When two keys share a number the first one gets the text, and the later row stays without it.
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (keys[index].number == number) return static_cast<unsigned>(index + 1);
  }
  return 0;
}

// Columns are added up to the choice's own; a choice below 1 would land on
// the keys' column and is not shown.
bool placeText(TableModel& table, const AltTextKeys& keys, const Alternativtextdefinition& entry) {
  if (!entry.text.hasText() || entry.value < 1) return false;
  const unsigned row = rowOfKey(keys, entry.index);
  if (row == 0) return false;
  // A text of choice 3 in a table of two columns adds columns 2 and 3, headed "Wahl 2" and "Wahl
  // 3", so skipped choices still get a column.
  while (table.GetColCount() < entry.value + 1) {
    const int column = table.AddCol();
    if (column < 0) return false;
    table.SetCell(0, static_cast<unsigned>(column), choiceHeading(column));
  }
  table.SetCell(row, static_cast<unsigned>(entry.value), entry.text.view());
  return true;
}

}  // namespace

AltTextKeys AlternativeTextKeys(const GraphDaten& drawing) {
  AltTextKeys keys;
  for (const GraphElement& element : drawing.elements) {
    if (element.kind != kTextElement || (element.text.flags & kReleasedForAltTexts) == 0) continue;
    const char* text = drawing.textBlock.empty()
                           ? nullptr
                           : NthString(drawing.textBlock.data(), drawing.textBlockLength(), element.text.textNumber);
    std::string value;
    if (text != nullptr) {
      // The scan stops at the end of the block as well, so a last string without a NUL is not read
      // past.
      const char* end = drawing.textBlock.data() + drawing.textBlock.size();
      std::size_t length = 0;
      while (text + length < end && text[length] != '\0') ++length;
      value.assign(text, length);
    }
    // An element whose text was not found still gets a key with an empty text, which keeps its
    // number editable.
    keys.push_back({std::move(value), element.text.textNumber});
  }
  return keys;
}

AltTextKeys ParameterKeys(const GraphDaten& drawing) {
  AltTextKeys keys;
  for (const Parameterdefinition* parameter = drawing.parameters; parameter != nullptr; parameter = parameter->next) {
    keys.push_back({std::string(parameter->firstText.view()), parameter->number});
  }
  return keys;
}

unsigned FillAlternativeTable(TableModel& table, const AlternativTabelle& record, bool choices) {
  const bool texts = record.kind == kAltTableTexts;
  if (record.keys.empty()) {
    table.SetTabelle(1, 1, 1, 0);
    table.SetCell(0, 0, texts ? "Keine Alternativtexte freigegeben" : "Keine Parameter", kNoKeysColour);
    table.SetRowArt(0, kRowArtSpanningTitle);
    table.FEndUpdate(false);
    return 0;
  }
  table.SetTabelle(static_cast<unsigned>(record.keys.size() + 1), 2, 2, 0);
  table.SetCell(0, 0, texts ? "original Text" : "Parameter");
  table.SetCell(0, 1, texts ? (choices ? "Wahl 1" : "alternativ Text") : "Wert");
  for (std::size_t index = 0; index < record.keys.size(); ++index) {
    table.SetCell(static_cast<unsigned>(index + 1), 0, record.keys[index].text, kKeyColour);
  }
  bool placed = false;
  if (texts) {
    for (const Alternativtextdefinition* entry = record.altTexts; entry != nullptr; entry = entry->next) {
      placed |= placeText(table, record.keys, *entry);
    }
  } else {
    for (const Parameterwertdefinition* value = record.values; value != nullptr; value = value->next) {
      if (!value->value.hasText()) continue;
      // A value whose number matches no key is left out, since row 0 is the heading.
      if (const unsigned row = rowOfKey(record.keys, value->number)) table.SetCell(row, 1, value->value.view());
    }
  }
  if (choices && placed) {
    // Added only after all texts are placed, so that it stays the last column and its index is the
    // next free choice number.
    const int column = table.AddCol();
    if (column >= 0) table.SetCell(0, static_cast<unsigned>(column), "Neue Wahl");
  }
  table.SetFixedRows(1, -1);
  table.SetRowArt(0, kRowArtGreyHeading);
  table.SetFixedCols(1, -1);
  table.FEndUpdate(false);
  // Every column but the keys' (at most the 32 the editor knows).
  const int columns = table.GetColCount();
  unsigned mask = 0;
  for (int column = 1; column < columns && column < 32; ++column) mask |= 1U << column;
  return mask;
}

void ReadAlternativTabelle(EditorState& state, TableModel& table, Alternativtextdefinition** destination, bool skipLast,
                           const AltTextKeys& keys) {
  if (destination == nullptr) return;
  // The old list goes first, because AddAltText below adds to the same destination.
  state.DeleteAltText(destination, nullptr);
  // With four columns this is 3, or 2 with `skipLast`; a table of one column gives no pass and
  // leaves no new entries.
  const int last = table.GetColCount() - (skipLast ? 2 : 1);
  for (int column = 1; column <= last; ++column) {
    for (std::size_t index = 0; index < keys.size(); ++index) {
      // GetCell takes the column first, whereas SetCell takes the row first.
      const std::string text = table.GetCell(column, static_cast<int>(index + 1));
      AddAltText(destination, keys[index].number, text.c_str(), column);
    }
  }
}

void ReadParameterTabelle(EditorState& state, TableModel& table, Parameterwertdefinition** destination,
                          const AltTextKeys& keys) {
  if (destination == nullptr) return;
  state.DeleteParameterwerte(destination, nullptr);
  const int last = table.GetColCount() - 1;
  // With more than one value column a key gets one entry per column, all under the same number, as
  // the column is not stored.
  for (int column = 1; column <= last; ++column) {
    for (std::size_t index = 0; index < keys.size(); ++index) {
      const std::string text = table.GetCell(column, static_cast<int>(index + 1));
      AddParameterwert(destination, keys[index].number, text.c_str());
    }
  }
}

}  // namespace kd
