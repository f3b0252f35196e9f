#include "engine/search/table_settings.h"

#include <atomic>

#include "engine/search/transposition_table.h"

int tableSizeIndex() { return tableState.sizeIndex; }
void setTableSizeIndex(int index) { tableState.sizeIndex = index; }

void resizeTable(int index) {
  setTableSizeIndex(index);
  allocateTable();
}

namespace {
// The menu's switch, set on the window's thread and read by each search as it starts.
std::atomic<bool> tableSwitch{true};
}  // namespace

bool tableEnabled() { return tableSwitch.load(std::memory_order_relaxed); }
void setTableEnabled(bool enabled) { tableSwitch.store(enabled, std::memory_order_relaxed); }
