#pragma once

namespace corvo {
// The transposition-table settings that the window and the command line change: an engine's size
// index (a setting that the next allocation uses) and whether the search uses the table at all. Only
// while the engine is idle: both belong to the searching thread during a job.
struct Engine;

int tableSizeIndex(const Engine& engine);
void setTableSizeIndex(Engine& engine, int index);

// Sets the size index and allocates the engine's table again at that size (with the fallbacks of
// TranspositionTable::allocate).
void resizeTable(Engine& engine, int index);

bool tableEnabled();
void setTableEnabled(bool enabled);

}  // namespace corvo
