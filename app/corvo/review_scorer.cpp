/*
 * Scores one position's moves through the move analysis and converts each result to the review's
 * type.
 */
#include "app/corvo/review_scorer.h"

#include "app/corvo/move_analysis.h"

int EngineReviewScorer::scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) {
  AnalysisRequest request;
  request.board = board;
  request.level = level_;
  request.exact = exact;
  MoveScore scores[64];
  unsigned long long nodes = 0;
  const int n = analyzeMoves(request, scores, nodes);
  // out needs room for all n moves.
  for (int i = 0; i < n; ++i) out[i] = {scores[i].square, scores[i].discs, scores[i].exact};
  return n;
}
