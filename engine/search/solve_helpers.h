#pragma once
// Helper processes for one exact solve. The engine's search state is process-wide, so the parallel
// solve runs in forked copies of the process rather than threads: each helper solves the same root
// in an order of its own and writes what it proves into the transposition table, which is mapped
// shared. Every entry of the exact search is a proven bound, so the main search, which runs exactly as
// it does alone, stays exact whatever the helpers found (or failed to find before they were stopped);
// it is only faster where a helper proved a subtree first.
#include "engine/board/engine_position.h"

namespace corvo {

struct SearchWorker;

// Helpers an exact solve starts (0, the default: it runs alone). They start only when the table is
// shared (the engine's table.setShared before its allocation).
void setSolveHelpers(int count);

// Starts the helpers on root with side to move (hint and guess as exactSearch takes them); none when
// there is nothing to share or too little to solve.
void startSolveHelpers(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess);
// Kills and reaps them: the main search has its answer (or was stopped).
void stopSolveHelpers(SearchWorker& w);

}  // namespace corvo
