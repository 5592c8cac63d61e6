// The tables of alternative texts and parameter values: the key list of a
// symbol definition (its text elements released for alternative texts, or
// its parameters), filling a table with a list against those keys
// (`TForm1::FillAlternativTabelle`; the table control's side is in
// alternative_table_view.h) and reading the table back into a list
// (`TForm1::ReadAlternativTabelle`, and the parameter values' form of it).
//
// Shared by the query of a placed symbol's own texts and parameters (the
// main window's "Alternativtext" and "Parameter") and by the symbol
// properties dialog. Plain functions over caller-owned lists and a table
// model, no Qt; texts are Windows-1252 bytes. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kd {

class EditorState;
class TableModel;
struct Alternativtextdefinition;
struct GraphDaten;
struct Parameterwertdefinition;

// A row of the table: the text that may be replaced (or the parameter's
// name) and its key, the text number of the text element (or the
// parameter number).
struct AltTextKey {
  std::string text;
  std::int32_t number = 0;
  bool operator==(const AltTextKey&) const = default;
};
using AltTextKeys = std::vector<AltTextKey>;

// The table's kind.
inline constexpr int kAltTableTexts = 1;
inline constexpr int kAltTableParameters = 2;

// What FillAlternativTabelle shows: kind 1 with an alternative-text list
// (text number, text, choice), kind 2 with a parameter-value list.
struct AlternativTabelle {
  int kind = kAltTableTexts;
  const Alternativtextdefinition* altTexts = nullptr;
  const Parameterwertdefinition* values = nullptr;
  AltTextKeys keys;
};

// Every text element (kind 6) of the drawing released for alternative
// texts (bit 0 of its flags), in element order: its text (the string of the
// text block at its 1-based text number; empty when the block is missing or
// shorter) and its text number.
AltTextKeys AlternativeTextKeys(const GraphDaten& drawing);
// Every parameter of the drawing in list order: its name and number.
AltTextKeys ParameterKeys(const GraphDaten& drawing);

// Fills the table: without keys one red spanning row "Keine
// Alternativtexte freigegeben" (kind 1) or "Keine Parameter" (kind 2);
// otherwise a heading row and one row per key (blue, column 0), a column
// per choice that a text of the list needs ("Wahl " and its number), with
// `choices` a last column "Neue Wahl" once a text was placed. Returns the
// mask of the columns to make editable: every column but the first (none
// without keys).
unsigned FillAlternativeTable(TableModel& table, const AlternativTabelle& record, bool choices);

// Replaces `*destination` by the table's texts: for every column from 1 to
// the last (less the last with `skipLast`) and every key row an entry with
// the key's number, the cell's text (empty ones too) and the column as its
// choice. The old entries are freed through the editor state.
void ReadAlternativTabelle(EditorState& state, TableModel& table, Alternativtextdefinition** destination, bool skipLast,
                           const AltTextKeys& keys);

// Replaces `*destination` by the parameter values of the table: for every
// column from 1 to the last and every key a value with the key's number and
// the text of that column in the key's row (empty ones too).
void ReadParameterTabelle(EditorState& state, TableModel& table, Parameterwertdefinition** destination,
                          const AltTextKeys& keys);

}  // namespace kd
