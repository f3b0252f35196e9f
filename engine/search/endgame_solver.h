#pragma once
#include "engine/board/kernel_set.h"

namespace corvo {
// The endgame stages the driver runs on the worker's positions[0]: first whether the side to move wins,
// draws or loses, then the exact final disc difference, both as alpha-beta searches to the end of the
// game.

struct SearchWorker;

CORVO_KERNEL_BEGIN
// The win/loss/draw stage: a pre-pass, then pruned passes with window (-6, 6) at depths E, E + 1 and,
// where time allows, an unpruned one at E + 2. Returns the value (WHITE's view: >= 6 WHITE wins, 0 draw,
// <= -6 BLACK wins, NO_ITERATION_VALUE (-1001) nothing known, or ABORT_SCORE in analysis). Clears the worker's
// eval.wldFirst when the exact stage should follow; previous takes the value when it may stand in for an exact solve that
// does not finish.
int solveWinLossDraw(SearchWorker& w, int side, int& bestMove, int analysis, int& previous);

// The exact stage by null windows of one disc. Returns the exact score, or when stopped the last bound
// proven (incomplete = 1; previous when nothing was proven).
int solveExact(SearchWorker& w, int side, int& bestMove, int previous, int& incomplete);
CORVO_KERNEL_END

}  // namespace corvo
