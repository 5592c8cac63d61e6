// The table control's side of the alternative-text and parameter tables
// (alternative_table.h): filling a `TIconTab` and making its choice columns
// editable. Used by the query window of a placed symbol's texts and by the
// symbol properties dialog.
#pragma once

#include "library/alternative_table.h"

namespace kd {

class TIconTab;

// FillAlternativeTable on the control, then every column but the first
// editable (none without keys).
void FillAlternativTabelle(TIconTab& table, const AlternativTabelle& record, bool choices);

}  // namespace kd
