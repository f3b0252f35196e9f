#pragma once
// The exact endgame search on bitboards: negamax over (mover, opponent) masks with null windows only,
// scores in discs for the side to move (empties to the winner, -64…64). The root narrows the score by
// repeated null-window tests that start from a guess and jump by the fail-soft bounds they return, so a
// lopsided score costs a few tests rather than one per disc. Deep nodes order fastest-first (fewest
// replies) and use the transposition table; the last empties go by quadrant parity, and the last one
// is counted, not played.
//
// It counts nodes in the worker's state.nodeCount, polls the stop flag and the clock there as alphaBeta does
// and publishes progress through alphaBeta's report; nothing is allocated.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct SearchWorker;

struct ExactSearchResult {
  int lower;    // proven: lower <= score <= upper (discs, side to move); equal once solved
  int upper;
  int move;     // a root move that reaches `lower`, NO_MOVE while none is proven
  int aborted;  // 1 when stopped or out of time before the bounds met
};

CORVO_KERNEL_BEGIN
// Solves root with side to move; hint is tried first at the root (NO_MOVE for none), guess (discs,
// side to move) is where the first test is placed.
ExactSearchResult exactSearch(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess);

// A helper thread's part in a threaded exact solve, on its worker w (whose splits and splitThread
// are set): takes moves at the split points the other threads open, until the pool's stop flag is set.
void helpExactSearch(SearchWorker& w);

// The score in discs of a solve, as the search driver's WHITE-positive final score (3 per disc).
inline int whiteScoreOfDiscs(int discs, int side) { return side == WHITE ? 3 * discs : -3 * discs; }
CORVO_KERNEL_END

}  // namespace corvo
