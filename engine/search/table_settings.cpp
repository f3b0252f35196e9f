#include "engine/search/table_settings.h"

#include <atomic>

#include "engine/search/engine.h"

namespace corvo {

int tableSizeIndex(const Engine& engine) { return engine.table.sizeIndex; }
void setTableSizeIndex(Engine& engine, int index) { engine.table.sizeIndex = index; }

void resizeTable(Engine& engine, int index) {
  setTableSizeIndex(engine, index);
  engine.table.allocate();
}

namespace {
// The menu's switch, set on the window's thread and read by each search as it starts.
std::atomic<bool> tableSwitch{true};
}  // namespace

bool tableEnabled() { return tableSwitch.load(std::memory_order_relaxed); }
void setTableEnabled(bool enabled) { tableSwitch.store(enabled, std::memory_order_relaxed); }

}  // namespace corvo
