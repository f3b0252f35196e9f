#include "engine/search/endgame_solver.h"
#include "engine/search/search_worker.h"

#include <algorithm>
#include <cstdlib>

#include "engine/board/ply_stacks.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_state.h"
#include "engine/search/parallel_search.h"
#include "engine/search/transposition_table.h"
#include "platform/clock.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

constexpr int WLD_BOUND = 6;
constexpr int MAX_FINAL = 192;
// The pre-pass: a short search with a window wider than any score, to fill the table and find a move.
constexpr unsigned PREPASS_DEPTH = 8;
constexpr int PREPASS_WINDOW = 1000;
// The shallow cut margins (evaluation points) of the two pruned passes; the second, wider one cuts less.
// Tuned values.
constexpr int FIRST_PASS_MARGIN = 35;
constexpr int SECOND_PASS_MARGIN = 53;
// A pruned pass stopped with a value this close to a draw keeps it as the answer.
constexpr int KEPT_VALUE_LIMIT = 10;
// Timed play solves unpruned only from this disc count on (exactly at it: with this many seconds left).
constexpr int UNPRUNED_DISCS = 40;
constexpr double UNPRUNED_SPARE_SECONDS = 9.0;
// From this disc count on an exact solve is one wide search: stopped, it has no bound to show.
constexpr int LATE_SOLVE_DISCS = 50;

int rootSearch(SearchWorker& w, int side, int alpha, int beta, int& bestMove) {
  return parallelAlphaBeta(w, side, 0, alpha, beta, bestMove);
}

// The exact solve's first guess: a short midgame search from this many empties up (on fewer the
// solve itself is about as quick), to the depth of the win/loss/draw stage's pre-pass.
constexpr int GUESS_EMPTIES = 14;
constexpr int GUESS_DEPTH = 8;
constexpr double DISCS_PER_UNIT = 0.3125;
constexpr int MAX_DISCS = 64;

// A short midgame search's value in discs for the side to move, where the exact search places its
// first test: the tests then step from next to the score rather than from 0 (one disc a test, each
// a full proof), and the table holds the search's best moves for the first plies. 0 when stopped.
int midgameGuess(SearchWorker& w, int side, int& bestMove) {
  SearchState& st = w.state;
  const auto depth = st.targetDepth;
  st.targetDepth = GUESS_DEPTH;
  w.eval.phase = PHASE_PREPASS;
  const int v = rootSearch(w, side, -PREPASS_WINDOW, PREPASS_WINDOW, bestMove);
  w.eval.phase = PHASE_ENDGAME;
  st.targetDepth = depth;
  if (v == ABORT_SCORE) return 0;
  const int discs = static_cast<int>((side == WHITE ? v : -v) * DISCS_PER_UNIT);
  return std::clamp(discs, -MAX_DISCS, MAX_DISCS);
}

}  // namespace

CORVO_KERNEL_ENTRY(solveWinLossDraw)
int solveWinLossDraw(SearchWorker& w, int side, int& bestMove, int analysis, int& previous) {
  CORVO_DISPATCH(solveWinLossDraw, w, side, bestMove, analysis, previous);
  SearchState& st = w.state;
  const int r = w.positions[0].discCount;
  const int e = 64 - r;
  // pre-pass: fills the table and finds a first move
  st.targetDepth = PREPASS_DEPTH;
  w.eval.phase = PHASE_PREPASS;
  rootSearch(w, side, -PREPASS_WINDOW, PREPASS_WINDOW, bestMove);
  w.eval.phase = PHASE_ENDGAME;
  w.table().advanceAge();
  // first pruned pass
  st.rootBestScore = WHITE_START_BEST;
  w.eval.wldPruning = 1;
  w.eval.cutoffMargin = FIRST_PASS_MARGIN;
  st.targetDepth = e;
  int first = rootSearch(w, side, -WLD_BOUND, WLD_BOUND, bestMove);
  int kept;
  int result;
  if (first == ABORT_SCORE) {
    kept = NO_ITERATION_VALUE;
    result = ABORT_SCORE;
  } else {
    // second pass, wider margin, every finished game scored exactly
    kept = first;
    st.rootBestScore = first;
    w.eval.cutoffMargin = SECOND_PASS_MARGIN;
    st.targetDepth = e + 1;
    int second = rootSearch(w, side, -WLD_BOUND, WLD_BOUND, bestMove);
    if (second == ABORT_SCORE) {
      if (std::abs(st.rootBestScore) < KEPT_VALUE_LIMIT) kept = st.rootBestScore;
      result = ABORT_SCORE;
    } else {
      kept = second;
      st.rootBestScore = second;
      result = second;
    }
  }
  // under a budget, the unpruned pass is for late positions with time to spare
  if (r <= UNPRUNED_DISCS && st.budget != 0) {
    bool timeLeft = r == UNPRUNED_DISCS &&
                    static_cast<double>(monotonicMs() - st.startTime) <= (st.budget - UNPRUNED_SPARE_SECONDS) * 1000.0;
    if (!timeLeft) result = ABORT_SCORE;
  }
  // third pass, unpruned
  if (result != ABORT_SCORE) {
    w.eval.wldPruning = 0;
    st.targetDepth = e + 2;
    result = rootSearch(w, side, -WLD_BOUND, WLD_BOUND, bestMove);
  }
  // continue with the exact stage or stop here
  const bool timeDependent = st.timeDependent;
  if (analysis) {
    w.eval.wldFirst = 0;
    w.eval.wldPruning = 0;
  } else if (timeDependent) {
    if (result == ABORT_SCORE) {
      result = kept;
    } else if (!(st.wldOnly || r < UNPRUNED_DISCS)) {
      w.eval.wldFirst = 0;
      w.eval.wldPruning = 0;
    }
  } else if (result == ABORT_SCORE) {
    result = kept;
  }
  if (result != NO_ITERATION_VALUE && (timeDependent || analysis)) previous = result;
  return result;
}

CORVO_KERNEL_ENTRY(solveExact)
int solveExact(SearchWorker& w, int side, int& bestMove, int previous, int& incomplete) {
  CORVO_DISPATCH(solveExact, w, side, bestMove, previous, incomplete);
  SearchState& st = w.state;
  const int r = w.positions[0].discCount;
  const int e = 64 - r;
  incomplete = 0;
  // the depth the report shows: every game end is within reach
  if (r >= LATE_SOLVE_DISCS) {
    if (static_cast<int>(st.targetDepth) < e + 1) st.targetDepth = e + 1;
  } else {
    st.targetDepth = e + 2;
  }
  w.eval.phase = PHASE_ENDGAME;
  const int guess = e >= GUESS_EMPTIES && hasStageWeights(r) ? midgameGuess(w, side, bestMove) : 0;
  const ExactSearchResult result = parallelExactSearch(w, w.positions[0], side, bestMove, guess);
  if (result.move != NO_MOVE) bestMove = result.move;
  if (!result.aborted) return whiteScoreOfDiscs(result.lower, side);
  // Stopped. A late position (one wide search) passes the abort up; an early one keeps a proven bound
  // the text can show for the side to move (" >= " for 0 or more, " <= " below 0), else previous.
  if (r >= LATE_SOLVE_DISCS) return ABORT_SCORE;
  incomplete = 1;
  if (result.lower >= 0) return whiteScoreOfDiscs(result.lower, side);
  if (result.upper < 0) return whiteScoreOfDiscs(result.upper, side);
  return previous;
}

CORVO_KERNEL_END
}  // namespace corvo
