#pragma once
// The transposition-table settings that the window and the command line change: the size index (a
// setting that the next allocation uses) and whether the search uses the table at all. Only while
// the engine is idle: both belong to the searching thread during a job.

int tableSizeIndex();
void setTableSizeIndex(int index);

// Sets the size index and allocates the table again at that size (with the fallbacks of allocateTable).
void resizeTable(int index);

bool tableEnabled();
void setTableEnabled(bool enabled);
