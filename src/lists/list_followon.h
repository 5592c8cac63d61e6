// The follow-on sheets of a list that does not fit on its sheet: when a list
// sheet with the option "Auto+" is readied for drawing and its list runs on
// beyond it, sheets of the same kind are made behind it, numbered with the
// step of the existing sheets of that kind, with the first sheet's
// orientation, options, current paths, list keys, name and place.
//
// Changes the model outside the undo history (the project counts as
// modified). Called by the list tables' preparation in the sheet renderer's
// model phase, never while drawing. Plain C++ over the editor state.
#pragma once

#include <cstdint>
#include <functional>

#include "lists/list_table_layout.h"

namespace kd {

class EditorState;
struct Anlagendefinition;
struct Blattdefinition;

struct FollowOnResult {
  enum class Outcome {
    Created,          // at least one sheet was made
    NothingToDo,      // the list fits
    RenumberingOpen,  // the renumbering dialog is visible
    NoRows,           // a further sheet would show no rows
    SubNumberLimit,   // the sub-number 255 was reached
    NumberTaken,      // the next sheet holds the number: `blockingNumber`
    Failed,           // a sheet could not be made or numbered
  };
  Outcome outcome = Outcome::NothingToDo;
  // With Created: the installation; its sheet-index flag is set and the
  // running-number flags of its sheets are cleared.
  Anlagendefinition* installation = nullptr;
  int created = 0;
  std::uint32_t blockingNumber = 0;
};

// Makes the sheets behind `sheet` that a list of `totalRows` rows needs when
// the part on `sheet` begins at `startRow` and holds `rowsPerSheet` rows.
// `openTabs`: each new sheet gets a sheet tab (when drawn for the sheet
// view). `renumberingVisible`, when set and true, stops everything.
FollowOnResult AddListFolgeblaetter(EditorState& state, Blattdefinition* sheet, Anlagendefinition* installation,
                                    bool openTabs, long long totalRows, long long startRow, long long rowsPerSheet,
                                    const std::function<bool()>& renumberingVisible);

}  // namespace kd
