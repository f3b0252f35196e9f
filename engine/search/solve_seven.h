#pragma once
// The last seven empty squares: a solver without hash keys, table, ordering or evaluation, that never
// plays the last empty square out. It runs on bitboards taken from the position's line indices.
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct SearchWorker;

constexpr int SEVEN_EMPTIES = 7;

// The empty squares of the position being solved, in the order they are tried; an entry is 66 while
// its square is occupied deeper in the solver. The worker's seven.empties.

CORVO_KERNEL_BEGIN
// Fills the worker's seven.empties from a position with 57 discs: corners, the rest row by row, the hint first, then
// squares without an empty neighbour ahead of the others.
void buildEmptiesList(SearchWorker& wk, const EnginePosition& slot, int hint);

// Solves the worker's positions[k] with side to move, using slot w = k + 1 as its working record; passed = 1
// when the other side has just passed. Fail-hard on both sides; never looks at the stop flag or the
// clock. bestMove: hint in, best square out.
int solveSeven(SearchWorker& wk, int w, int k, int alpha, int beta, int side, int* empties, int passed, int& bestMove);

// The same solver stepping through the line indices in the working records (slots w and up): the
// reference the bitboard form above is checked against, result, best move and node count alike.
int solveSevenOnLines(SearchWorker& wk, int w, int k, int alpha, int beta, int side, int* empties, int passed,
                      int& bestMove);
CORVO_KERNEL_END

}  // namespace corvo
