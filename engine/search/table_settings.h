#pragma once

namespace corvo {
// The transposition-table setting that the window and the command line change: an engine's size index
// (a setting that the next allocation uses). Only while the engine is idle: it belongs to the
// searching thread during a job. Whether a search uses the table at all is its request's.
struct Engine;

int tableSizeIndex(const Engine& engine);
void setTableSizeIndex(Engine& engine, int index);

// Sets the size index and allocates the engine's table again at that size (with the fallbacks of
// TranspositionTable::allocate).
void resizeTable(Engine& engine, int index);

}  // namespace corvo
