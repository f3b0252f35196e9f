#pragma once
// The searches of the driver and the endgame stages, run on the worker and, when it has a pool
// (search_threads.h), on its helpers too: each helper searches the same root with the same settings
// on a worker of its own, into the shared table, and is stopped as soon as the answer is known. A
// search that samples training positions runs alone (the helpers would sample them again).
#include "engine/board/engine_position.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_worker.h"

namespace corvo {

// alphaBeta at the root (w.positions[0]) with the helpers beside it; the main search's value and move
// are the answer. A midgame iteration gives half of the helpers one ply more, so that they run ahead
// and fill the table deeper; every other phase searches at the main search's depth.
int parallelAlphaBeta(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove);

// exactSearch with the helpers beside it, all marking the positions they are in (busy_marks.h) so
// that each puts off the moves into positions another is searching. The first thread to finish has
// the answer; a stopped solve answers with the tightest bounds any thread proved.
ExactSearchResult parallelExactSearch(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess);

}  // namespace corvo
