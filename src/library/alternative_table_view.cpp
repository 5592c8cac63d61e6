/*
 * Fills the control first, then passes the returned column mask on as its editable columns.
 */
#include "library/alternative_table_view.h"

#include "controls/table/icon_tab.h"

namespace kd {

void FillAlternativTabelle(TIconTab& table, const AlternativTabelle& record, bool choices) {
  table.SetEditCol(FillAlternativeTable(table, record, choices), -1);
}

}  // namespace kd
