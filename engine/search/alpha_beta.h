#pragma once
// The engine's tree search: plain minimax alpha-beta with scores from WHITE's point of view (WHITE
// maximises), fail-hard at a cutoff and fail-soft otherwise, over the position stack by copy-make.
// The worker's eval.phase decides how it orders moves, probes and ends; the driver prepares the worker.
#include <cstdint>

#include "engine/board/kernel_set.h"
#include "engine/search/final_score.h"
#include "engine/search/search_state.h"

namespace corvo {

struct SearchWorker;

CORVO_KERNEL_BEGIN
// Searches the worker's positions[p] with side to move; children go to slot p + 1. bestMove: hint on entry,
// on return the move that last improved the node's bound (at the root: the best move). Returns
// ABORT_SCORE when stopped or out of time.
int alphaBeta(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove);

// ABORT_SCORE once the budget (plus extra for a root move other than the first) is spent, else 0.
int checkTime(SearchWorker& w, float extra);

// The shallow ordering searches run in slots and move lists of their own, beyond every ply the main
// line can reach (alphaBeta reaches ply 62 at most, the 7-empties solver with its passes ply 67).
constexpr int SHALLOW_BASE_PLY = 72;

// mode 0: the static evaluation of slot k; mode m > 0: an m-ply search of slot k, with side to move,
// in the shallow search area of the stack, widened by 80 on both sides.
int shallowSearch(SearchWorker& w, int side, int k, int& hint, int alpha, int beta, int mode);

// The periodic report (the worker's state.progress): the driver connects its search-information report;
// nullptr reports nothing.
void setProgressReport(SearchWorker& w, ProgressReport report, void* context = nullptr);
// Publishes SearchState's root best move and score now, as the periodic check does.
void publishProgress(SearchWorker& w);
CORVO_KERNEL_END

}  // namespace corvo
