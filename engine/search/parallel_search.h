#pragma once
// The searches of the driver and the endgame stages, run on the searching thread and, when it has a
// pool (search_threads.h), on its helpers too: each helper searches the same root with the same
// settings into the shared table and is stopped as soon as the main search has its answer. The main
// search's value and move are the answer, as on one thread.
#include "engine/board/engine_position.h"
#include "engine/search/exact_search.h"

class SearchThreads;

// The pool the searches of this thread use now (computeMove sets it from its worker); nullptr: alone.
void setActiveSearchThreads(SearchThreads* threads);

// alphaBeta at the root (positionStack[0]) with the helpers beside it. A midgame iteration gives half
// of the helpers one ply more, so that they run ahead of the main search and fill the table deeper;
// every other phase searches at the main search's depth.
int parallelAlphaBeta(int side, int p, int alpha, int beta, int& bestMove);

// exactSearch with the helpers beside it; the helpers' positions in flight are marked (busy_marks.h)
// so that each thread puts off the moves into positions another is searching.
ExactSearchResult parallelExactSearch(const EnginePosition& root, int side, int hint, int guess);
