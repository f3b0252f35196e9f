/*
 * Sets the session's thread count, starts the engine, then lets a scorer on the session's worker
 * drive the game review, whose result is returned unchanged.
 */
#include "app/corvo/session_review.h"

#include "app/corvo/engine_session.h"
#include "engine/search/transposition_table.h"
#include "tools/move_scoring.h"

namespace corvo {

bool reviewOnSession(const GameBoard& start, const MoveList& moves, int count, int level, int exactFrom,
                     int threads, GameReview& out, ReviewProgress progress) {
  useSessionThreads(threads);
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  // Built only after the session has started, since it takes that session's worker.
  WorkerReviewScorer scorer(sessionWorker(), level, nullptr);
  ReviewOptions options;
  options.exactFrom = exactFrom;
  return reviewGame(start, moves, count, options, scorer, out, progress, nullptr);
}

}  // namespace corvo
