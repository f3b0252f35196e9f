#pragma once
// The searches of the driver and the endgame stages, run on the worker and, when it has a pool
// (search_threads.h), on its helpers too: in the midgame and the win/loss/draw passes each helper
// searches the same root with the same settings on a worker of its own, into the shared table, and is
// stopped as soon as the answer is known; the exact solve shares out the moves of its nodes. A
// search that samples training positions runs alone (the helpers would sample them again).
#include "engine/board/engine_position.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_worker.h"

namespace corvo {

// alphaBeta at the root (w.positions[0]) with the helpers beside it; the main search's value and move
// are the answer. A midgame iteration gives half of the helpers one ply more, so that they run ahead
// and fill the table deeper; every other phase searches at the main search's depth.
int parallelAlphaBeta(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove);

// exactSearch with the helpers beside it: they take the moves the searching thread and each other
// offer at split points (split_points.h), so the answer is the main search's: the score, or when
// stopped the bounds its finished tests proved. A stop, or the main search's clock, ends every thread.
ExactSearchResult parallelExactSearch(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess);

}  // namespace corvo
