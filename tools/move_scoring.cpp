#include "tools/move_scoring.h"

#include "engine/search/book.h"
#include "engine/search/final_score.h"
#include "engine/search/search_driver.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace {
// Midgame scores are in evaluation units of 0.3125 discs; exact ones in thirds of a disc.
constexpr double DISCS_PER_UNIT = 0.3125;

int emptiesOf(const GameBoard& board) {
  const DiscCount d = countDiscs(board);
  return 64 - d.white - d.black;
}

bool stopped(const std::atomic<int>* stop) { return stop && stop->load() != 0; }
}  // namespace

int scoreEveryMove(SearchWorker& worker, const MoveScoringRequest& request, ReviewMoveScore* out,
                   unsigned long long* nodes) {
  const GameBoard& board = request.board;
  if (isGameOver(board) || countLegalMoves(board, board.side) == 0) return 0;
  const LevelSetting* setting = levelSettingForLevel(request.level);
  if (!setting || setting->timeDependent) setting = levelSettingForLevel(12);
  int count = 0;
  for (int square = 0; square < 64; ++square) {
    if (!isLegalMove(square % 8, square / 8, board, board.side)) continue;
    GameBoard child = board;
    playMove(square % 8, square / 8, child, nullptr);
    ReviewMoveScore& score = out[count];
    score.square = square;
    int value = 0;
    if (isGameOver(child)) {
      const DiscCount d = countDiscs(child);
      value = finalScore(d.white + d.black, d.black);
      score.exact = true;
    } else {
      const bool solve = request.exact || emptiesOf(child) <= setting->endgameDepth + 2;
      SearchRequest q;
      q.side = child.side;
      q.board = child;
      q.level = setting->level;
      q.endgameDepth = setting->endgameDepth;
      q.brain = BRAIN_FULL;
      q.thinkingMode = solve ? THINK_SOLVE_EXACT : THINK_PLAY;
      q.openingsMode = OPENINGS_BY_LEVEL;
      q.bookAllowed = false;  // every move from the same search, none from the book
      q.shownSide = child.side;
      q.stop = request.stop;
      const SearchResult result = computeMove(worker, q);
      if (nodes) *nodes += result.nodes;
      if (stopped(request.stop)) return -1;
      value = result.value;
      score.exact = solve && !result.boundOnly;
    }
    const int forMover = board.side == WHITE ? value : -value;
    score.discs = score.exact ? forMover / 3 : forMover * DISCS_PER_UNIT;
    ++count;
  }
  return count;
}

int WorkerReviewScorer::scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) {
  MoveScoringRequest request;
  request.board = board;
  request.level = level_;
  request.exact = exact;
  request.stop = stop_;
  return scoreEveryMove(worker_, request, out, &nodes_);
}
