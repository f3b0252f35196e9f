#pragma once
// The engine behind corvo review: each position's moves scored as corvo analyze scores them (each
// move played and the reply searched at the level, or solved when exact), so that they compare.
#include "tools/game_review.h"

class EngineReviewScorer : public ReviewScorer {
 public:
  EngineReviewScorer(int level, int threads) : level_(level), threads_(threads) {}
  int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) override;

 private:
  int level_;
  int threads_;  // 0: every core
};
