#include "tools/move_scoring.h"

#include <cstring>
#include <utility>

#include "engine/search/book.h"
#include "engine/search/final_score.h"
#include "engine/search/search_driver.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

namespace {
// Midgame scores are in evaluation units of 0.3125 discs; exact ones in thirds of a disc.
constexpr double DISCS_PER_UNIT = 0.3125;

int emptiesOf(const GameBoard& board) {
  const DiscCount d = countDiscs(board);
  return 64 - d.white - d.black;
}

bool stopped(const std::atomic<int>* stop) { return stop && stop->load() != 0; }

// The board under one of the eight symmetries of the square (transpose, then mirror the columns,
// then the rows, as the bits of s ask).
GameBoard transformed(const GameBoard& board, int s) {
  GameBoard out = board;
  for (int square = 0; square < 64; ++square) {
    int row = square / 8, column = square % 8;
    if (s & 1) std::swap(row, column);
    if (s & 2) column = 7 - column;
    if (s & 4) row = 7 - row;
    out.squares[row * 8 + column] = board.squares[square];
  }
  return out;
}

// One board of the eight that are the same position: the least by its bytes. Moves to positions
// that are the same up to symmetry get one score, so that the four opening moves (and any other
// such pair) are never told apart by the accidents of one search.
GameBoard canonical(const GameBoard& board) {
  GameBoard best = board;
  for (int s = 1; s < 8; ++s) {
    const GameBoard t = transformed(board, s);
    if (std::memcmp(t.squares, best.squares, sizeof t.squares) < 0) best = t;
  }
  return best;
}
}  // namespace

int scoreEveryMove(SearchWorker& worker, const MoveScoringRequest& request, ReviewMoveScore* out,
                   unsigned long long* nodes) {
  const GameBoard& board = request.board;
  if (isGameOver(board) || countLegalMoves(board, board.side) == 0) return 0;
  const LevelSetting* setting = levelSettingForLevel(request.level);
  if (!setting || setting->timeDependent) setting = levelSettingForLevel(12);
  int count = 0;
  GameBoard seen[64];
  for (int square = 0; square < 64; ++square) {
    if (!isLegalMove(square % 8, square / 8, board, board.side)) continue;
    GameBoard child = board;
    playMove(square % 8, square / 8, child, nullptr);
    ReviewMoveScore& score = out[count];
    score.square = square;
    seen[count] = canonical(child);
    int twin = -1;
    for (int k = 0; k < count && twin < 0; ++k) {
      if (std::memcmp(&seen[k], &seen[count], sizeof(GameBoard)) == 0) twin = k;
    }
    if (twin >= 0) {
      score.discs = out[twin].discs;
      score.exact = out[twin].exact;
      ++count;
      continue;
    }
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

}  // namespace corvo
