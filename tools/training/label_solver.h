#pragma once
// An exact endgame solver on bitboards for labelling training positions. It keeps no process-wide
// state, so many threads solve at once (the engine's own solver works on process-wide stacks and
// tables). Scores are disc differences for the side to move, empties to the winner, as the engine's
// final results count them.
#include <cstdint>

#include "tools/training/bit_board.h"

struct SolveCount {
  std::uint64_t nodes = 0;
};

// The exact score of b for its mover within (alpha, beta): fail-soft bounds outside it.
int solveExactScore(const BitBoard& b, int alpha, int beta, SolveCount& count);
inline int solveExactScore(const BitBoard& b, SolveCount& count) { return solveExactScore(b, -64, 64, count); }

// The score of the finished position for its mover.
int finalDiscDifference(const BitBoard& b);
