/*
 * Searches one board in steps of two plies and keeps the value and move of the last step that
 * finished, while depthForPly evens out the parity between positions.
 */
#include "tools/bookgen/position_search.h"

#include "engine/search/alpha_beta.h"
#include "engine/search/search_start.h"
#include "engine/search/search_state.h"
#include "engine/search/search_worker.h"
#include "game/current_game.h"
#include "game/rules.h"

namespace corvo {

PositionValue searchPosition(SearchWorker& w, const GameBoard& board, int depth) {
  const DiscCount discs = countDiscs(board);
  const int empties = 64 - discs.white - discs.black;
  if (depth > empties) depth = empties;
  if (depth < 1) depth = 1;
  setProgressReport(w, nullptr);
  PositionValue result{0, -1};
  int best = NO_MOVE;
  // Starting at the parity of depth makes the last step land on it: depth 7 runs 1, 3, 5, 7.
  for (int d = depth % 2 ? 1 : 2; d <= depth; d += 2) {
    startSearch(w, board, PHASE_MIDGAME, d, &currentGame.stopRequested.atomicValue());
    const int value = alphaBeta(w, board.side, 0, -MIDGAME_WINDOW, MIDGAME_WINDOW, best);
    // An abort in the first step leaves value 0 and move -1, which candidates treats as no move.
    if (value == ABORT_SCORE) break;
    result = PositionValue{value, best};
  }
  return result;
}

// Depth 10 stays 10 at ply 8 and becomes 11 at ply 7, so both end at ply 18.
int depthForPly(int ply, int depth) { return (ply + depth) % 2 ? depth + 1 : depth; }

}  // namespace corvo
