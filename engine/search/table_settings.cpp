/*
 * Forwards the table settings to tableState and searchState, keeping no copy.
 */
#include "engine/search/table_settings.h"

#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"

int tableSizeIndex() { return tableState.sizeIndex; }
void setTableSizeIndex(int index) { tableState.sizeIndex = index; }

void resizeTable(int index) {
  setTableSizeIndex(index);
  allocateTable();
}

bool tableEnabled() { return searchState.tableEnabled != 0; }
// startSearch sets this switch back to 1, so disable the table after it.
void setTableEnabled(bool enabled) { searchState.tableEnabled = enabled ? 1 : 0; }
