#include "tools/training/label_solver.h"

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_state.h"
#include "engine/search/search_worker.h"
#include "game/game_board.h"

namespace corvo {

// With 40 discs against 20, the 4 empties go to the winner: 20 + 4 = 24.
int finalDiscDifference(const BitBoard& b) {
  const int mine = __builtin_popcountll(b.mover), theirs = __builtin_popcountll(b.other);
  const int empties = 64 - mine - theirs;
  if (mine > theirs) return mine - theirs + empties;
  if (mine < theirs) return mine - theirs - empties;
  return 0;
}

int solveExactScore(SearchWorker& w, const BitBoard& b, SolveCount& count) {
  // The mover plays BLACK (the colours do not change a disc difference). No clock, no stop, no
  // report; the table's age is left as it is, since other threads may be solving on it.
  initBoardTables();  // once per process
  EnginePosition root;
  boardToPosition(gameBoardOf(b, BLACK), root);
  SearchState& st = w.state;
  st.nodeCount = 0;
  st.nextCheckAt = FIRST_CHECK_AT;
  st.budget = 0;
  st.extraTime = 0;
  st.stop = &NEVER_STOPPED;
  st.tableEnabled = 1;
  st.progress = nullptr;
  w.eval.phase = PHASE_ENDGAME;
  const ExactSearchResult r = exactSearch(w, root, BLACK, NO_MOVE, 0);
  count.nodes += st.nodeCount;
  return r.lower;
}

}  // namespace corvo
