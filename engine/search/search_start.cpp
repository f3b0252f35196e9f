/*
 * Prepares a worker for a search but runs none: the caller then calls a search function on stack
 * slot 0 itself.
 */
#include "engine/search/search_start.h"
#include "engine/search/search_worker.h"

#include "engine/board/engine_position.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "platform/clock.h"

namespace corvo {

void startSearch(SearchWorker& w, const GameBoard& board, int phase, int depth, const std::atomic<int>* stop) {
  resetSearchState(w, phase);
  SearchState& st = w.state;
  st.rootMoveIndex = 0;
  st.budget = 0;
  st.extraTime = 0;
  st.startTime = monotonicMs();
  st.targetDepth = static_cast<unsigned>(depth);
  st.tableEnabled = 1;
  // Never left null, so the flag can be read without a test.
  st.stop = stop ? stop : &NEVER_STOPPED;
  w.eval.brain = 0;  // BRAIN_FULL
  w.eval.sampling = false;
  w.eval.unwrittenSamples = nullptr;
  boardToPosition(board, w.positions[0]);
  // Needs w.engine set beforehand, since table() reaches the table through it.
  w.table().advanceAge();
}

}  // namespace corvo
