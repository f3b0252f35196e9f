#pragma once
// The one entry point through which the rest of the program asks the engine for a move. Around the
// search it decides, from the level, the brain, the thinking mode and the clock, whether to play from
// the opening book, how deep and how long to search the midgame and when to solve the end instead.
#include "engine/search/search_request.h"
#include "engine/search/search_worker.h"

namespace corvo {


// The move for the request's side on its board: a square 0-63, or NO_MOVE when none was found; 0
// without searching or reporting when the board is full, NO_MOVE likewise when the side has no legal
// move (it must pass). Runs on worker; everything it obeys comes in the request.
SearchResult computeMove(SearchWorker& worker, const SearchRequest& request);

// The searches computeMove runs. Tests put stand-ins in to watch the driver's decisions (depths, stages,
// fallbacks) without running a search; nullptr restores the engine's own.
struct SearchBackend {
  int (*alphaBeta)(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove);
  int (*solveWinLossDraw)(SearchWorker& w, int side, int& bestMove, int analysis, int& previous);
  int (*solveExact)(SearchWorker& w, int side, int& bestMove, int previous, int& incomplete);
};
void setSearchBackend(const SearchBackend* backend);

}  // namespace corvo
