#pragma once
// Every legal move of a position scored by the engine so that the scores compare: each move is
// played and the reply searched at the same level, or solved exactly where the level would solve
// (or where asked). The review of a game and the window's review use it; the request carries
// everything, the current game plays no part.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/search/search_worker.h"
#include "game/game_board.h"
#include "tools/game_review.h"

namespace corvo {

struct MoveScoringRequest {
  GameBoard board{};  // side to move: board.side
  int level = 12;     // a level of the level table (not the time-dependent one)
  bool exact = false;
  const std::atomic<int>* stop = nullptr;  // 1 = stop
};

// Scores board.side's moves into out (room for 64), in square order; returns the count, 0 when the
// side must pass or the game is over, -1 when stopped before every move had its score.
int scoreEveryMove(SearchWorker& worker, const MoveScoringRequest& request, ReviewMoveScore* out,
                   unsigned long long* nodes = nullptr);

// A review scorer on a worker at one level, stopped by stop. Where the worker searches on several
// threads, the moves of a position are scored side by side, one per thread, on workers of the same
// engine.
class WorkerReviewScorer : public ReviewScorer {
 public:
  WorkerReviewScorer(SearchWorker& worker, int level, const std::atomic<int>* stop)
      : worker_(worker), level_(level), stop_(stop) {}
  int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) override;
  unsigned long long nodes() const { return nodes_; }

 private:
  SearchWorker& worker_;
  int level_;
  const std::atomic<int>* stop_;
  unsigned long long nodes_ = 0;
  std::vector<std::unique_ptr<SearchWorker>> team_;
};

}  // namespace corvo
