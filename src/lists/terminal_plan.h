// The terminal plan's data rows: per terminal of a strip, in plan order, its
// function text, the targets wired to either side and the bridges between
// terminals of the same strip; then the bridges turned into one link per
// row, from each bridged terminal to the next one of its group down the plan.
//
// The rows belong to the caller's row list (the list cache); each row owns
// its bridge data. The only model change is the stale flag of terminal
// entries whose terminal point went to another strip, written outside the
// undo history. Plain C++ without Qt; message boxes go through the UI
// services. Called by the list generator (through ListHooks) and the export
// plug-in binding.
#pragma once

#include <cstdint>
#include <functional>

#include "model/list_rows.h"
#include "model/object_id.h"

namespace kd {

class EditorState;
class TableModel;
struct Blattdefinition;
struct Klemmendefinition;

// One bridge from terminal `from` to terminal `to` (terminal point IDs).
struct BrueckenEintrag {
  ObjectId from = 0;
  ObjectId to = 0;
  BrueckenEintrag* next = nullptr;
};

// The bridge field of a terminal-plan row: the bridge entries while the
// plan is built, then the 0-based data-row index of the next row bridged to
// this one (0 for none). Entries left over after linking were unmatched;
// such a row draws no bridge.
class KlemmenBruecken : public ListRowData {
 public:
  KlemmenBruecken() = default;
  ~KlemmenBruecken() override;
  KlemmenBruecken(const KlemmenBruecken&) = delete;
  KlemmenBruecken& operator=(const KlemmenBruecken&) = delete;

  BrueckenEintrag* entries = nullptr;
  std::int32_t link = 0;
};

// The bridge data of a row, made when `create` is set (null otherwise when
// the row has none or memory runs out).
KlemmenBruecken* RowBridges(ListenZeile* row, bool create);
// The data-row index of the next row bridged to this one; 0 for none.
std::int32_t BridgeLink(const ListenZeile& row);

// Adds the terminal plan's data rows of `strip` behind the three header
// rows of `rows` (mode 2). `newForm`: with the function and bridge columns.
// `firstSheet` is the first sheet of the strip's installation. Nothing is
// added without a strip. Shows "Fehler bei der Initialisierung der
// Klemmenbrücken" when bridges stay unmatched.
void FillKlemmenTabelle(EditorState& state, ListenZeile** rows, Blattdefinition* firstSheet, Klemmendefinition* strip,
                        bool newForm);

// The list generator's terminal-rows hook (ListHooks::fillTerminalRows),
// filling through `state`. The form follows the header rows the generator
// made: nine cells in the first one mean the new form.
std::function<void(ListenZeile** rows, int mode, Blattdefinition* firstSheet, Klemmendefinition* strip)>
MakeTerminalRowsHook(EditorState& state);

// The usage table of a strip (mode 1): a header row "Klemme", "Verwendung
// auf Blatt" and per terminal, in plan order, its designation and the name
// and number of its sheet. Header only without a strip. Ends the table's
// update.
void FillKlemmenTabelle(EditorState& state, TableModel& table, Blattdefinition* firstSheet, Klemmendefinition* strip,
                        bool newForm);

// Turns the bridge entries of the rows from `first` on (the first header
// row) into bridge links; the number of entries it freed.
int InitKlemmenBruecken(ListenZeile* first);

// For each entry of `list`: in the first row from `first` on whose first
// bridge entry starts at the entry's target, the entry leading back to the
// entry's start; when found, both are moved to start (and lead back) at
// `terminal`.
void RetargetBridges(BrueckenEintrag* list, ListenZeile* first, ObjectId terminal);

}  // namespace kd
