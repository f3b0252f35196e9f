#include "engine/search/alpha_beta.h"

#include <cstdlib>

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/move_ordering.h"
#include "engine/eval/shallow_cut.h"
#include "engine/search/endgame_ordering.h"
#include "engine/search/search_state.h"
#include "engine/search/solve_seven.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "platform/clock.h"

namespace {

constexpr unsigned CHECK_INTERVAL_MIDGAME = 200000;
constexpr unsigned CHECK_INTERVAL_OTHER = 421320;
constexpr int SHALLOW_WIDENING = 80;
constexpr int SHALLOW_MAX_MODE = 3;

static_assert(SHALLOW_BASE_PLY + SHALLOW_MAX_MODE < POSITION_STACK_SIZE, "shallow area beyond the stack");
static_assert(SHALLOW_BASE_PLY + SHALLOW_MAX_MODE < PLY_MOVE_LISTS, "shallow area beyond the move lists");
static_assert(SHALLOW_BASE_PLY + SHALLOW_MAX_MODE < SEARCH_PLIES, "shallow area beyond the ply tables");

// Plies up to this limit (by target depth) order their moves by a one-ply evaluation; deeper plies
// reuse the keys of earlier evaluations.
constexpr int sortPlyLimit[31] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6, 7, 7, 8, 9, 10, 10,
                                  11, 12, 13, 14, 14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 14};

ProgressReport progressReport = nullptr;


// A reply to the corner the last move left open: the leaf is scored after it if it is legal.
inline int withCornerReply(EnginePosition& leaf, int value, int side) {
  int corner = leaf.prevCornerThreat;
  if (corner != NO_CORNER && makeMoveAt(leaf, corner, opponentOf(side)) == 1) {
    int r = evaluate(leaf);
    ++searchState.nodeCount;
    if (side == WHITE) return r < value ? r : value;
    return r > value ? r : value;
  }
  return value;
}

// Step 9: order list c by phase and ply; returns 1 / -1 when the node can return beta / alpha at once.
int orderChildren(MoveListEntry* list, int side, int count, int c, int& bestMove, int alpha, int beta) {
  SearchState& st = searchState;
  int d = static_cast<int>(st.targetDepth);
  int first = bestMove != NO_MOVE ? 2 : 1;
  bool endgameRules = st.phase == PHASE_ENDGAME || (st.phase == PHASE_PREPASS && c <= 4);
  if (!endgameRules) {
    int limit = d <= 30 ? sortPlyLimit[d] : 0;
    if (c <= limit) {
      orderMovesByEval(list, side, count, c, bestMove);
    } else if (c < d) {
      for (int i = first; i <= count; ++i) {
        list[i].sortKey = static_cast<std::int16_t>(searchTables.lastMoveScore[side][list[i].move.square]);
      }
      sortMoves(list, first, count);
    }
    return 0;
  }
  if (c >= d - 1) return 0;
  if (positionStack[c - 1].discCount <= 55) return orderMovesWithProbes(list, side, count, c, bestMove, alpha, beta);
  if (bestMove == NO_MOVE) {
    for (int i = 1; i <= count; ++i) {
      list[i].sortKey = static_cast<std::int16_t>(searchTables.lastMoveScore[side][list[i].move.square]);
    }
    sortMoves(list, 1, count);
  }
  return 0;
}

}  // namespace

void setProgressReport(ProgressReport report) { progressReport = report; }

void publishProgress() {
  const SearchState& st = searchState;
  if (progressReport) progressReport(st.rootBestMove, st.rootBestScore, monotonicMs() - st.startTime);
}

int checkTime(float extra) {
  const SearchState& st = searchState;
  if (st.budget <= 0) return 0;
  float e = st.rootMoveIndex == 1 ? 0.0f : extra;
  if (static_cast<double>(monotonicMs() - st.startTime) > (st.budget + e) * 1000.0) return ABORT_SCORE;
  return 0;
}

int shallowSearch(int side, int k, int& hint, int alpha, int beta, int mode) {
  if (mode == 0) return evaluate(positionStack[k]);
  SearchState& st = searchState;
  positionStack[SHALLOW_BASE_PLY] = positionStack[k];
  int savedPhase = st.phase;
  auto savedDepth = st.targetDepth;
  st.phase = PHASE_SHALLOW;
  st.targetDepth = SHALLOW_BASE_PLY + mode;
  int v = alphaBeta(side, SHALLOW_BASE_PLY, alpha - SHALLOW_WIDENING, beta + SHALLOW_WIDENING, hint);
  st.phase = savedPhase;
  st.targetDepth = savedDepth;
  return v;
}

int alphaBeta(int side, int p, int alpha, int beta, int& bestMove) {
  SearchState& st = searchState;
  // 1.-2.
  int probeValue = NO_PROBE_VALUE;
  if (p == 0) st.rootBestMove = bestMove;
  // 3. a stop request ends every node at once
  if (currentGame.stopRequested.load(std::memory_order_relaxed) == 1) return ABORT_SCORE;
  // 4. periodic progress report and time check
  if (st.nodeCount > st.nextCheckAt) {
    st.nextCheckAt = st.nodeCount + (st.phase == PHASE_MIDGAME ? CHECK_INTERVAL_MIDGAME : CHECK_INTERVAL_OTHER);
    if (progressReport) progressReport(st.rootBestMove, st.rootBestScore, monotonicMs() - st.startTime);
    if (checkTime(st.extraTime) == ABORT_SCORE) return ABORT_SCORE;
  }
  // 5.
  const int c = p + 1;
  const int d = static_cast<int>(st.targetDepth);
  const EnginePosition& pos = positionStack[p];
  EnginePosition& child = positionStack[c];
  int opponent = opponentOf(side);
  // 6. leaf threat probe: the sibling move two plies up often refutes this node without generating
  if (st.phase == PHASE_MIDGAME && c >= d && c >= 3) {
    ++st.nodeCount;
    child = pos;
    int q = searchTables.siblingMove[c - 2];
    if (makeMoveAt(child, q, side) == 1) {
      int v = withCornerReply(child, evaluate(child), side);
      probeValue = v;
      if (side == WHITE && v >= beta) {
        bestMove = q;
        return beta;
      }
      if (side == BLACK && v <= alpha) {
        bestMove = q;
        return alpha;
      }
    }
  }
  // 7. moves, hint first
  MoveListEntry* list = plyMoveLists[c];
  int count = 0;
  if (generateMoves(pos, side, list, count, bestMove) == 0) bestMove = NO_MOVE;
  // 8. pass on the same ply; two passes end the game
  if (count == 0) {
    ++st.nodeCount;
    side = opponent;
    opponent = opponentOf(side);
    generateMoves(pos, side, list, count, bestMove);
    if (count == 0) {
      int discs = pos.discCount;
      int black = pos.blackCount;
      if (discs - c + d >= 64) return finalScore(discs, black);
      return 2 * black <= discs ? EARLY_END_SCORE : -EARLY_END_SCORE;
    }
  }
  // 9. ordering; the endgame ordering may prove a cutoff from the table
  int cut = orderChildren(list, side, count, c, bestMove, alpha, beta);
  if (cut != 0) {
    ++st.nodeCount;
    return cut == 1 ? beta : alpha;
  }
  // 10. the moves
  const bool endgame = st.phase == PHASE_ENDGAME;
  int best = side == WHITE ? WHITE_START_BEST : BLACK_START_BEST;
  for (int i = 1; i <= count; ++i) {
    const MoveListEntry& m = list[i];
    const int s = m.move.square;
    int value;
    if (probeValue != NO_PROBE_VALUE && c == d && s == searchTables.siblingMove[c - 2]) {
      // 10.1 the probe already scored this move
      value = probeValue;
    } else {
      // 10.2
      child = pos;
      makeMove(child, m.move, side);
      ++st.nodeCount;
      // 10.3
      if (c == 1) {
        st.rootMoveSquare = s;
        st.rootMoveIndex = i;
        if (std::abs(best) < 90000) {
          st.rootBestScore = best;
          st.rootBestMove = bestMove;
        }
        // no new root move starts once the budget is spent
        if (i > 1 && st.budget > 0 && static_cast<double>(monotonicMs() - st.startTime) > st.budget * 1000.0) {
          return ABORT_SCORE;
        }
      } else {
        if (child.blackCount == 0) return endgame ? WIPEOUT_ENDGAME_SCORE : WIPEOUT_SCORE;
        if (child.blackCount == child.discCount) return endgame ? -WIPEOUT_ENDGAME_SCORE : -WIPEOUT_SCORE;
      }
      // 10.4 a full board ends the node (one empty square has only this move)
      if (child.discCount == 64) {
        bestMove = s;
        return finalScore(64, child.blackCount);
      }
      if (c == d) {
        // 10.5 leaf
        value = withCornerReply(child, evaluate(child), side);
      } else {
        // 10.6 inner child: table, cut test, then the search itself
        searchTables.lineMove[c] = s;
        int hint = NO_MOVE;
        value = NO_VALUE;
        const bool useTable = c < d - 1 && st.tableEnabled == 1;
        if (useTable) probeTable(child, side, d - c, alpha, beta, value, hint);
        if (value == NO_VALUE) shallowCutTest(c, value, alpha, beta);
        if (value == NO_VALUE) {
          searchTables.siblingMove[c] = i == 1 ? list[2].move.square : list[1].move.square;
          if (endgame && child.discCount == 57) {
            buildEmptiesList(child, hint);
            value = solveSeven(c + 1, c, alpha, beta, opponent, emptiesList, 0, hint);
          } else {
            value = alphaBeta(opponent, c, alpha, beta, hint);
            if (value == ABORT_SCORE) return ABORT_SCORE;
          }
          if (useTable) storeTable(child, side, d - c, value, alpha, beta, hint);
        }
      }
    }
    // 10.7 fail-hard at the cutoff, fail-soft otherwise
    if (side == WHITE) {
      if (value > best) {
        best = value;
        if (c == 1) bestMove = s;
        if (value > alpha) {
          bestMove = s;
          if (value >= beta) return beta;
          alpha = value;
        }
      }
    } else {
      if (value < best) {
        best = value;
        if (c == 1) bestMove = s;
        if (value < beta) {
          bestMove = s;
          if (value <= alpha) return alpha;
          beta = value;
        }
      }
    }
  }
  // 11.
  return best;
}
