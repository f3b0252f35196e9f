#include "engine/search/alpha_beta.h"
#include "engine/search/search_worker.h"

#include <cstdlib>

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/move_ordering.h"
#include "engine/eval/shallow_cut.h"
#include "engine/search/endgame_ordering.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_state.h"
#include "engine/search/solve_seven.h"
#include "engine/search/transposition_table.h"
#include "platform/clock.h"

namespace corvo {
CORVO_KERNEL_BEGIN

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

// The ordering's visit: the worker it scores on is always a search's.
void prefetchChild(EvalWorker& w, const EnginePosition& child, int side) {
  tablePrefetch(static_cast<SearchWorker&>(w).table(), child, side);
}



// A reply to the corner the last move left open: the leaf is scored after it if it is legal.
inline int withCornerReply(SearchWorker& w, EnginePosition& leaf, int value, int side) {
  int corner = leaf.prevCornerThreat;
  if (corner != NO_CORNER && makeMoveAt(leaf, corner, opponentOf(side)) == 1) {
    int r = evaluate(leaf, w.eval);
    ++w.state.nodeCount;
    if (side == WHITE) return r < value ? r : value;
    return r > value ? r : value;
  }
  return value;
}

// Orders list c by phase and ply; returns 1 / -1 when the node can return beta / alpha at once. With
// leadChild given, a list sorted by its keys alone has its first child made into leadChild, and the
// child's bucket asked for, before the sort runs (which hides part of the fetch); leadMade tells.
int orderChildren(SearchWorker& w, MoveListEntry* list, int side, int count, int c, int& bestMove, int alpha, int beta,
                  const EnginePosition& pos, EnginePosition* leadChild, bool& leadMade) {
  SearchState& st = w.state;
  leadMade = false;
  int d = static_cast<int>(st.targetDepth);
  int first = bestMove != NO_MOVE ? 2 : 1;
  bool endgameRules = w.eval.phase == PHASE_ENDGAME || (w.eval.phase == PHASE_PREPASS && c <= 4);
  if (!endgameRules) {
    int limit = d <= 30 ? sortPlyLimit[d] : 0;
    if (c <= limit) {
      // children that will probe the table have their buckets asked for while the rest are scored
      const bool probes = c < d - 1 && st.tableEnabled == 1;
      orderMovesByEval(w, list, side, count, c, bestMove, probes ? prefetchChild : nullptr);
    } else if (c < d) {
      for (int i = first; i <= count; ++i) {
        list[i].sortKey = static_cast<std::int16_t>(w.lastMoveScore[side][list[i].move.square]);
      }
      if (leadChild && first == 1) {
        makeChildMove(pos, *leadChild, list[leadingEntry(list, 1, count)].move, side);
        tablePrefetch(w.table(), *leadChild, side);
        leadMade = true;
      }
      sortMoves(list, first, count);
    }
    return 0;
  }
  if (c >= d - 1) return 0;
  if (w.positions[c - 1].discCount <= PROBED_ORDERING_DISCS) {
    return orderMovesWithProbes(w, list, side, count, c, bestMove, alpha, beta);
  }
  if (bestMove == NO_MOVE) {
    for (int i = 1; i <= count; ++i) {
      list[i].sortKey = static_cast<std::int16_t>(w.lastMoveScore[side][list[i].move.square]);
    }
    sortMoves(list, 1, count);
  }
  return 0;
}

}  // namespace

void setProgressReport(SearchWorker& w, ProgressReport report, void* context) {
  w.state.progress = report;
  w.state.progressContext = context;
}

void publishProgress(SearchWorker& w) {
  const SearchState& st = w.state;
  if (st.progress) st.progress(st.progressContext, st.rootBestMove, st.rootBestScore, monotonicMs() - st.startTime);
}

int checkTime(SearchWorker& w, float extra) {
  const SearchState& st = w.state;
  if (st.budget <= 0) return 0;
  float e = st.rootMoveIndex == 1 ? 0.0f : extra;
  if (static_cast<double>(monotonicMs() - st.startTime) > (st.budget + e) * 1000.0) return ABORT_SCORE;
  return 0;
}

int shallowSearch(SearchWorker& w, int side, int k, int& hint, int alpha, int beta, int mode) {
  if (mode == 0) return evaluate(w.positions[k], w.eval);
  SearchState& st = w.state;
  w.positions[SHALLOW_BASE_PLY] = w.positions[k];
  int savedPhase = w.eval.phase;
  auto savedDepth = st.targetDepth;
  w.eval.phase = PHASE_SHALLOW;
  st.targetDepth = SHALLOW_BASE_PLY + mode;
  int v = alphaBeta(w, side, SHALLOW_BASE_PLY, alpha - SHALLOW_WIDENING, beta + SHALLOW_WIDENING, hint);
  w.eval.phase = savedPhase;
  st.targetDepth = savedDepth;
  return v;
}

namespace {

// The periodic progress report and time check, every so many nodes; ABORT_SCORE when time is up.
inline int periodicCheck(SearchWorker& w, SearchState& st) {
  if (st.nodeCount <= st.nextCheckAt) return 0;
  st.nextCheckAt = st.nodeCount + (w.eval.phase == PHASE_MIDGAME ? CHECK_INTERVAL_MIDGAME : CHECK_INTERVAL_OTHER);
  if (st.progress) st.progress(st.progressContext, st.rootBestMove, st.rootBestScore, monotonicMs() - st.startTime);
  return checkTime(w, st.extraTime);
}

// The leaf threat probe: the sibling move two plies up (a move of the same side) often refutes a node
// whose children are leaves without generating its moves. Returns 1 with the bound in `cut` when it
// does; probeValue keeps the move's value for the move loop either way.
inline int leafThreatProbe(SearchWorker& w, int side, const EnginePosition& pos, EnginePosition& child, int c,
                           int alpha, int beta, int& bestMove, int& probeValue, int& cut) {
  ++w.state.nodeCount;
  child = pos;
  const int q = w.siblingMove[c - 2];
  if (makeMoveAt(child, q, side) != 1) return 0;
  const int v = withCornerReply(w, child, evaluate(child, w.eval), side);
  probeValue = v;
  if (side == WHITE ? v >= beta : v <= alpha) {
    bestMove = q;
    cut = side == WHITE ? beta : alpha;
    return 1;
  }
  return 0;
}

// Neither side can move: the exact result when the horizon reaches a full board, else a plain win
// mark (a drawn early end counts for WHITE).
inline int gameOverScore(const EnginePosition& pos, int c, int d) {
  const int discs = pos.discCount, black = pos.blackCount;
  if (discs - c + d >= 64) return finalScore(discs, black);
  return 2 * black <= discs ? EARLY_END_SCORE : -EARLY_END_SCORE;
}

// A root move starts: the best so far is recorded for the driver, and no new root move starts once
// the budget is spent (ABORT_SCORE).
inline int startRootMove(SearchState& st, int s, int i, int best, int bestMove) {
  st.rootMoveSquare = s;
  st.rootMoveIndex = i;
  if (std::abs(best) < SCORE_BOUND) {
    st.rootBestScore = best;
    st.rootBestMove = bestMove;
  }
  if (i > 1 && st.budget > 0 && static_cast<double>(monotonicMs() - st.startTime) > st.budget * 1000.0) {
    return ABORT_SCORE;
  }
  return 0;
}

// An inner child (c < D) already made in slot c: the table, the shallow cut test, then the search
// itself (the 7-empties solver in the endgame). ABORT_SCORE passes up unstored.
inline int searchInnerChild(SearchWorker& w, int side, int c, int d, int alpha, int beta, int i,
                            const MoveListEntry* list) {
  SearchState& st = w.state;
  EnginePosition& child = w.positions[c];
  w.lineMove[c] = list[i].move.square;
  int hint = NO_MOVE;
  int value = NO_VALUE;
  const bool useTable = c < d - 1 && st.tableEnabled == 1;
  if (useTable) tableProbe(w.table(), child, side, d - c, alpha, beta, value, hint, w.eval.phase);
  if (value == NO_VALUE) shallowCutTest(w, c, d, value, alpha, beta);
  if (value != NO_VALUE) return value;
  w.siblingMove[c] = i == 1 ? list[2].move.square : list[1].move.square;
  if (w.eval.phase == PHASE_ENDGAME && child.discCount == 64 - SEVEN_EMPTIES) {
    buildEmptiesList(w, child, hint);
    value = solveSeven(w, c + 1, c, alpha, beta, opponentOf(side), w.seven.empties, 0, hint);
  } else {
    value = alphaBeta(w, opponentOf(side), c, alpha, beta, hint);
    if (value == ABORT_SCORE) return ABORT_SCORE;
  }
  if (useTable) tableStore(w.table(), child, side, d - c, value, alpha, beta, hint);
  return value;
}

// A root search that reaches every game end, unpruned, with a window strictly around every final
// result asks for the exact score alone (and a move that reaches it): the bitboard exact search
// answers that. Returns 0 to let the line search run (the root side must pass).
inline int exactRootShortcut(SearchWorker& w, int side, int alpha, int beta, int& bestMove, int& value) {
  const SearchState& st = w.state;
  const EnginePosition& root = w.positions[0];
  if (w.eval.phase != PHASE_ENDGAME || w.eval.wldPruning != 0) return 0;
  if (alpha >= -MAX_FINAL_SCORE || beta <= MAX_FINAL_SCORE) return 0;
  if (static_cast<int>(st.targetDepth) + root.discCount < 65 || legalMoveMask(root, side) == 0) return 0;
  const ExactSearchResult r = exactSearch(w, root, side, bestMove, 0);
  if (r.aborted) {
    value = ABORT_SCORE;
    return 1;
  }
  bestMove = r.move;
  value = whiteScoreOfDiscs(r.lower, side);
  return 1;
}

// Child i into slot c: there already when firstMade (the first child, made by the ordering), taken
// from w.nextChild[c] when the previous call made it ahead, or from the one-ply ordering that made it,
// else made from pos. Returns whether child i + 1 was made ahead in turn; its table bucket is
// prefetched either way.
inline bool makeChild(SearchWorker& w, EnginePosition& child, const EnginePosition& pos, const MoveListEntry* list,
                      int i, int count, int side, int c, bool ahead, bool madeAhead, bool firstMade) {
  if (firstMade) {
    // already in its slot
  } else if (madeAhead) {
    child = w.nextChild[c];
  } else if (const EnginePosition* ordered = orderedChild(w, c, list[i].move.square)) {
    child = *ordered;
  } else {
    makeChildMove(pos, child, list[i].move, side);
  }
  if (!ahead || i >= count) return false;
  if (const EnginePosition* ordered = orderedChild(w, c, list[i + 1].move.square)) {
    tablePrefetch(w.table(), *ordered, side);
    return false;
  }
  makeChildMove(pos, w.nextChild[c], list[i + 1].move, side);
  tablePrefetch(w.table(), w.nextChild[c], side);
  return true;
}

// A child's value against the node's window: fail-hard at the cutoff, fail-soft otherwise; at the
// root the best move follows the best value. Returns true at a cutoff, with the bound in best.
inline bool takeChildValue(int side, int c, int s, int value, int& best, int& alpha, int& beta, int& bestMove) {
  if (side == WHITE) {
    if (value > best) {
      best = value;
      if (c == 1) bestMove = s;
      if (value > alpha) {
        bestMove = s;
        if (value >= beta) {
          best = beta;
          return true;
        }
        alpha = value;
      }
    }
  } else {
    if (value < best) {
      best = value;
      if (c == 1) bestMove = s;
      if (value < beta) {
        bestMove = s;
        if (value <= alpha) {
          best = alpha;
          return true;
        }
        beta = value;
      }
    }
  }
  return false;
}

}  // namespace

CORVO_KERNEL_ENTRY(alphaBeta)
int alphaBeta(SearchWorker& w, int side, int p, int alpha, int beta, int& bestMove) {
  CORVO_DISPATCH(alphaBeta, w, side, p, alpha, beta, bestMove);
  SearchState& st = w.state;
  int probeValue = NO_PROBE_VALUE;
  if (p == 0) st.rootBestMove = bestMove;
  // a stop request ends every node at once
  if (st.stop->load(std::memory_order_relaxed) == 1) return ABORT_SCORE;
  if (periodicCheck(w, st) == ABORT_SCORE) return ABORT_SCORE;
  if (p == 0) {
    int exact;
    if (exactRootShortcut(w, side, alpha, beta, bestMove, exact)) return exact;
  }
  const int c = p + 1;
  const int d = static_cast<int>(st.targetDepth);
  const EnginePosition& pos = w.positions[p];
  EnginePosition& child = w.positions[c];
  if (w.eval.phase == PHASE_MIDGAME && c >= d && c >= 3) {
    int cut;
    if (leafThreatProbe(w, side, pos, child, c, alpha, beta, bestMove, probeValue, cut)) return cut;
  }
  // moves, hint first; a pass stays on the same ply, and two passes end the game
  MoveListEntry* list = w.moveLists[c];
  int count = 0;
  if (generateMoves(pos, side, list, count, bestMove) == 0) bestMove = NO_MOVE;
  if (count == 0) {
    ++st.nodeCount;
    side = opponentOf(side);
    generateMoves(pos, side, list, count, bestMove);
    if (count == 0) return gameOverScore(pos, c, d);
  }
  // Children that probe the table are made one move ahead, into w.nextChild[c], with their bucket
  // prefetched: the probe of the next child then finds it in cache after this child's subtree. The
  // hinted move stays first whatever the ordering does, so its child is made before the ordering
  // runs, which hides its bucket's fetch.
  const bool ahead = c < d - 1 && st.tableEnabled == 1;
  bool madeAhead = false;
  if (ahead && bestMove != NO_MOVE) {
    makeChildMove(pos, w.nextChild[c], list[1].move, side);
    tablePrefetch(w.table(), w.nextChild[c], side);
    madeAhead = true;
  }
  // ordering; the endgame ordering may prove a cutoff from the table
  forgetOrderedEvals(w, c);
  bool firstMade;
  const int cut = orderChildren(w, list, side, count, c, bestMove, alpha, beta, pos,
                                ahead && !madeAhead ? &child : nullptr, firstMade);
  if (cut != 0) {
    ++st.nodeCount;
    return cut == 1 ? beta : alpha;
  }
  // without a hint the first child is known only now (unless the ordering made it): its bucket is
  // asked for before the second child is made, not after
  if (ahead && !madeAhead && !firstMade) {
    if (const EnginePosition* ordered = orderedChild(w, c, list[1].move.square)) {
      tablePrefetch(w.table(), *ordered, side);
    } else {
      makeChildMove(pos, w.nextChild[c], list[1].move, side);
      tablePrefetch(w.table(), w.nextChild[c], side);
      madeAhead = true;
    }
  }
  const bool endgame = w.eval.phase == PHASE_ENDGAME;
  int best = side == WHITE ? WHITE_START_BEST : BLACK_START_BEST;
  for (int i = 1; i <= count; ++i) {
    const int s = list[i].move.square;
    int value;
    if (probeValue != NO_PROBE_VALUE && c == d && s == w.siblingMove[c - 2]) {
      value = probeValue;  // the leaf threat probe already scored this move
    } else {
      madeAhead = makeChild(w, child, pos, list, i, count, side, c, ahead, madeAhead, firstMade);
      firstMade = false;
      ++st.nodeCount;
      if (c == 1) {
        if (startRootMove(st, s, i, best, bestMove) == ABORT_SCORE) return ABORT_SCORE;
      } else {
        // a wipe-out below the root ends the node (at the root the child sees a game over instead)
        if (child.blackCount == 0) return endgame ? WIPEOUT_ENDGAME_SCORE : WIPEOUT_SCORE;
        if (child.blackCount == child.discCount) return endgame ? -WIPEOUT_ENDGAME_SCORE : -WIPEOUT_SCORE;
      }
      // a full board ends the node (one empty square has only this move)
      if (child.discCount == 64) {
        bestMove = s;
        return finalScore(64, child.blackCount);
      }
      if (c == d) {
        value = withCornerReply(w, child, evaluate(child, w.eval), side);  // a leaf, after the reply to an open corner
      } else {
        value = searchInnerChild(w, side, c, d, alpha, beta, i, list);
        if (value == ABORT_SCORE) return ABORT_SCORE;
      }
    }
    if (takeChildValue(side, c, s, value, best, alpha, beta, bestMove)) return best;
  }
  return best;
}

CORVO_KERNEL_END
}  // namespace corvo
