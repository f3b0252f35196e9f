/*
 * Passes an engine's size index to and from its table, unchecked.
 */
#include "engine/search/table_settings.h"

#include "engine/search/engine.h"

namespace corvo {

int tableSizeIndex(const Engine& engine) { return engine.table.sizeIndex; }
void setTableSizeIndex(Engine& engine, int index) { engine.table.sizeIndex = index; }

void resizeTable(Engine& engine, int index) {
  // Set first: allocate() reads the index, clamping only its own copy.
  setTableSizeIndex(engine, index);
  engine.table.allocate();
}

}  // namespace corvo
