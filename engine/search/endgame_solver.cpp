#include "engine/search/endgame_solver.h"

#include <cstdlib>

#include "engine/board/ply_stacks.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_state.h"
#include "engine/search/solve_helpers.h"
#include "engine/search/transposition_table.h"
#include "platform/clock.h"

CORVO_KERNEL_BEGIN
namespace {

constexpr int WLD_BOUND = 6;
constexpr int MAX_FINAL = 192;

int rootSearch(int side, int alpha, int beta, int& bestMove) { return alphaBeta(side, 0, alpha, beta, bestMove); }

}  // namespace

CORVO_KERNEL_ENTRY(solveWinLossDraw)
int solveWinLossDraw(int side, int& bestMove, int analysis, int& previous) {
  CORVO_DISPATCH(solveWinLossDraw, side, bestMove, analysis, previous);
  SearchState& st = searchState;
  const int r = positionStack[0].discCount;
  const int e = 64 - r;
  // pre-pass: fills the table and finds a first move
  st.targetDepth = 8;
  st.phase = PHASE_PREPASS;
  rootSearch(side, -1000, 1000, bestMove);
  st.phase = PHASE_ENDGAME;
  advanceAge();
  // first pruned pass
  st.rootBestScore = -999999;
  st.wldPruning = 1;
  st.cutoffMargin = 35;
  st.targetDepth = e;
  int first = rootSearch(side, -WLD_BOUND, WLD_BOUND, bestMove);
  int kept;
  int result;
  if (first == ABORT_SCORE) {
    kept = NO_ITERATION_VALUE;
    result = ABORT_SCORE;
  } else {
    // second pass, wider margin, every finished game scored exactly
    kept = first;
    st.rootBestScore = first;
    st.cutoffMargin = 53;
    st.targetDepth = e + 1;
    int second = rootSearch(side, -WLD_BOUND, WLD_BOUND, bestMove);
    if (second == ABORT_SCORE) {
      if (std::abs(st.rootBestScore) < 10) kept = st.rootBestScore;
      result = ABORT_SCORE;
    } else {
      kept = second;
      st.rootBestScore = second;
      result = second;
    }
  }
  // under a budget, the unpruned pass is for late positions with time to spare
  if (r <= 40 && st.budget != 0) {
    bool timeLeft = r == 40 && static_cast<double>(monotonicMs() - st.startTime) <= (st.budget - 9.0) * 1000.0;
    if (!timeLeft) result = ABORT_SCORE;
  }
  // third pass, unpruned
  if (result != ABORT_SCORE) {
    st.wldPruning = 0;
    st.targetDepth = e + 2;
    result = rootSearch(side, -WLD_BOUND, WLD_BOUND, bestMove);
  }
  // continue with the exact stage or stop here
  const bool timeDependent = st.timeDependent;
  if (analysis) {
    st.wldFirst = 0;
    st.wldPruning = 0;
  } else if (timeDependent) {
    if (result == ABORT_SCORE) {
      result = kept;
    } else if (!(st.wldOnly || r < 40)) {
      st.wldFirst = 0;
      st.wldPruning = 0;
    }
  } else if (result == ABORT_SCORE) {
    result = kept;
  }
  if (result != NO_ITERATION_VALUE && (timeDependent || analysis)) previous = result;
  return result;
}

CORVO_KERNEL_ENTRY(solveExact)
int solveExact(int side, int& bestMove, int previous, int& incomplete) {
  CORVO_DISPATCH(solveExact, side, bestMove, previous, incomplete);
  SearchState& st = searchState;
  const int r = positionStack[0].discCount;
  const int e = 64 - r;
  incomplete = 0;
  // the depth the report shows: every game end is within reach
  if (r >= 50) {
    if (static_cast<int>(st.targetDepth) < e + 1) st.targetDepth = e + 1;
  } else {
    st.targetDepth = e + 2;
  }
  st.phase = PHASE_ENDGAME;
  startSolveHelpers(positionStack[0], side, bestMove, 0);
  const ExactSearchResult result = exactSearch(positionStack[0], side, bestMove, 0);
  stopSolveHelpers();
  if (result.move != NO_MOVE) bestMove = result.move;
  if (!result.aborted) return whiteScoreOfDiscs(result.lower, side);
  // Stopped. A late position (one wide search) passes the abort up; an early one keeps a proven bound
  // the text can show for the side to move (" >= " for 0 or more, " <= " below 0), else previous.
  if (r >= 50) return ABORT_SCORE;
  incomplete = 1;
  if (result.lower >= 0) return whiteScoreOfDiscs(result.lower, side);
  if (result.upper < 0) return whiteScoreOfDiscs(result.upper, side);
  return previous;
}
CORVO_KERNEL_END
