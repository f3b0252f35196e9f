#include "engine/search/endgame_ordering.h"
#include "engine/search/search_worker.h"

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/move_ordering.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"

namespace corvo {
CORVO_KERNEL_BEGIN

// Mobility of the opponent is counted into a list of its own (the worker's mobilityScratch), away from
// every list the search uses.
int orderMovesWithProbes(SearchWorker& w, MoveListEntry* list, int side, int count, int c, int& bestMove, int alpha,
                         int beta) {
  SearchState& st = w.state;
  // without the table there is nothing to probe: order by a one-ply evaluation
  if (st.tableEnabled == 0) {
    orderMovesByEval(w, list, side, count, c, bestMove);
    return 0;
  }
  const int d = static_cast<int>(st.targetDepth);
  const int first = bestMove != NO_MOVE ? 2 : 1;
  const int opponent = 3 - side;
  const int reference = side == WHITE ? beta : -alpha;
  const EnginePosition& parent = w.positions[c - 1];
  EnginePosition& child = w.positions[c];
  const bool early = parent.discCount < PROBED_ORDERING_DISCS;
  int probeHint = NO_MOVE;
  for (int i = first; i <= count; ++i) {
    const int s = list[i].move.square;
    makeChildMove(parent, child, list[i].move, side);
    // enhanced transposition cutoff: a child already proven beyond the window ends the node
    if (c < d - 1) {
      int value = NO_VALUE;
      tableProbe(w.table(), child, side, d - c, alpha, beta, value, probeHint, w.eval.phase);
      if (value != NO_VALUE) {
        if (side == WHITE && value >= beta) {
          bestMove = s;
          return 1;
        }
        if (side == BLACK && value <= alpha) {
          bestMove = s;
          return -1;
        }
      }
    }
    // a shallow search as key; deep in the tree, or behind a hint, the evaluation alone
    int mode;
    if (child.discCount >= 47 || (first == 2 && c > 1)) {
      mode = 0;
    } else if (child.discCount <= 44 && w.eval.phase == PHASE_ENDGAME) {
      mode = 3;
    } else {
      mode = 1;
    }
    int v = shallowSearch(w, opponent, c, probeHint, alpha, beta, mode);
    std::int16_t key = static_cast<std::int16_t>(side == WHITE ? v : -v);
    w.lastMoveScore[side][s] = key;
    // fewer replies for the opponent make a good move better
    if (early && key - reference > -17) {
      int n = 0;
      generateMoves(child, opponent, w.mobilityScratch, n, bestMove);
      key = static_cast<std::int16_t>(key + ((key - reference + 33) >> 1) * (17 - n));
    }
    list[i].sortKey = key;
  }
  sortMoves(list, first, count);
  return 0;
}

CORVO_KERNEL_END
}  // namespace corvo
