// The current-path descriptions of a sheet as the dialog "Pfadbeschreibungen"
// shows and writes them: the rows of its table (one per path, numbered from
// 1 or 0, with the description matched to it) and the write-back after "OK"
// (the boundary-line flag, the texts, new and dropped descriptions and the
// sheet's description line count) as one undo step.
//
// Plain functions over the editor state; no Qt. Called by the dialog
// `TPfadDialog` (its table) and the main window's command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kd {

class EditorState;
struct Blattdefinition;

// One row of the table below its title row.
struct PathRow {
  std::int32_t number = 0;  // the path number shown ("Pfade")
  std::string text;         // the description ("Bezeichnung"), Windows-1252
};

// The rows of `TPfadDialog::Fill`: n rows for the sheet's path count, or the
// installation's when the sheet's is negative (a count below 0 gives none).
// A description goes into the row whose 1-based index equals its path
// number, or into the next row for a description numbered -1, walking the
// sheet's list in order. No rows without a sheet.
std::vector<PathRow> PathDescriptionRows(const Blattdefinition* sheet, std::int32_t installationPaths,
                                         bool pathsFromZero);

// The number of lines of a description: its line breaks are CR, each
// optionally followed by LF; a break at the very end starts no line. An
// empty or null text has 0 lines.
int CountDescriptionLines(const char* text);

// A text typed into a description cell (its breaks LF, CR or CR LF) as the
// model keeps it: every break CR LF.
std::string StoredDescription(const std::string& typed);

// `TForm1::Pfadbezeichnung1Click` after "OK": `texts` are the description
// cells of rows 1..n in order (as typed). In one undo group: sheet flag bit
// 4 from `boundaryLines`; each description matched to its row gets the
// cell's text (an empty cell leaves the entry with an empty text); a
// non-empty cell without one gets a new description numbered by its row;
// every description left unmatched is unlinked and recorded as removed; the
// description line count follows when a text changed or one was added.
// Works on the current sheet (the undo history puts descriptions back there).
void ApplyPathDescriptions(EditorState& state, Blattdefinition& sheet, const std::vector<std::string>& texts,
                           bool boundaryLines);

}  // namespace kd
