#include "tools/move_scoring.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>
#include <utility>

#include "engine/search/book.h"
#include "engine/search/final_score.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_threads.h"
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
// The level's setting for a scoring: the time-dependent level has no depth to compare at.
const LevelSetting& settingFor(int level) {
  const LevelSetting* setting = levelSettingForLevel(level);
  if (!setting || setting->timeDependent) setting = levelSettingForLevel(12);
  return *setting;
}

// The score of the move at square for the side to move: the reply searched at the level, or solved.
// False when the stop came first.
bool scoreMove(SearchWorker& worker, const MoveScoringRequest& request, int square, ReviewMoveScore& score,
               std::uint64_t& nodes) {
  const GameBoard& board = request.board;
  const LevelSetting& setting = settingFor(request.level);
  GameBoard child = board;
  playMove(square % 8, square / 8, child, nullptr);
  score.square = square;
  int value = 0;
  if (isGameOver(child)) {
    const DiscCount d = countDiscs(child);
    value = finalScore(d.white + d.black, d.black);
    score.exact = true;
  } else {
    const bool solve = request.exact || emptiesOf(child) <= setting.endgameDepth + 2;
    SearchRequest q;
    q.side = child.side;
    q.board = child;
    q.level = setting.level;
    q.endgameDepth = setting.endgameDepth;
    q.brain = BRAIN_FULL;
    q.thinkingMode = solve ? THINK_SOLVE_EXACT : THINK_PLAY;
    q.openingsMode = OPENINGS_BY_LEVEL;
    q.book = nullptr;  // every move from the same search, none from the book
    q.shownSide = child.side;
    q.stop = request.stop;
    const SearchResult result = computeMove(worker, q);
    nodes += result.nodes;
    if (stopped(request.stop)) return false;
    value = result.value;
    score.exact = solve && !result.boundOnly;
  }
  const int forMover = board.side == WHITE ? value : -value;
  score.discs = score.exact ? forMover / 3 : forMover * DISCS_PER_UNIT;
  return true;
}

// The legal moves of board in square order into out; twin[i] is the first earlier move whose
// position is the same up to symmetry, or -1.
int legalMovesWithTwins(const GameBoard& board, ReviewMoveScore* out, int* twin) {
  GameBoard seen[64];
  int count = 0;
  for (int square = 0; square < 64; ++square) {
    if (!isLegalMove(square % 8, square / 8, board, board.side)) continue;
    GameBoard child = board;
    playMove(square % 8, square / 8, child, nullptr);
    out[count].square = square;
    seen[count] = canonical(child);
    twin[count] = -1;
    for (int k = 0; k < count && twin[count] < 0; ++k) {
      if (std::memcmp(&seen[k], &seen[count], sizeof(GameBoard)) == 0) twin[count] = k;
    }
    ++count;
  }
  return count;
}

void copyTwins(ReviewMoveScore* out, const int* twin, int count) {
  for (int i = 0; i < count; ++i) {
    if (twin[i] >= 0) {
      out[i].discs = out[twin[i]].discs;
      out[i].exact = out[twin[i]].exact;
    }
  }
}
}  // namespace

int scoreEveryMove(SearchWorker& worker, const MoveScoringRequest& request, ReviewMoveScore* out,
                   unsigned long long* nodes) {
  const GameBoard& board = request.board;
  if (isGameOver(board) || countLegalMoves(board, board.side) == 0) return 0;
  int twin[64];
  const int count = legalMovesWithTwins(board, out, twin);
  std::uint64_t searched = 0;
  for (int i = 0; i < count; ++i) {
    if (twin[i] >= 0) continue;
    if (!scoreMove(worker, request, out[i].square, out[i], searched)) {
      if (nodes) *nodes += searched;
      return -1;
    }
  }
  if (nodes) *nodes += searched;
  copyTwins(out, twin, count);
  return count;
}

int WorkerReviewScorer::scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) {
  MoveScoringRequest request;
  request.board = board;
  request.level = level_;
  request.exact = exact;
  request.stop = stop_;
  const int threads = searchThreadCount(worker_);
  if (threads <= 1) return scoreEveryMove(worker_, request, out, &nodes_);
  if (isGameOver(board) || countLegalMoves(board, board.side) == 0) return 0;
  // The moves of a position are independent searches: one per thread, each on a worker of its own
  // and the one table, gain more than every thread on one move.
  while (static_cast<int>(team_.size()) < threads) {
    team_.push_back(std::make_unique<SearchWorker>());
    team_.back()->engine = worker_.engine;
  }
  int twin[64];
  const int count = legalMovesWithTwins(board, out, twin);
  std::atomic<int> next{0};
  std::atomic<bool> cut{false};
  std::atomic<std::uint64_t> searched{0};
  auto work = [&](SearchWorker& w) {
    std::uint64_t own = 0;
    for (int i = next++; i < count && !cut.load(); i = next++) {
      if (twin[i] < 0 && !scoreMove(w, request, out[i].square, out[i], own)) cut = true;
    }
    searched += own;
  };
  std::vector<std::thread> running;
  const int used = std::min(threads, count);
  for (int t = 1; t < used; ++t) running.emplace_back(work, std::ref(*team_[static_cast<std::size_t>(t)]));
  work(*team_[0]);
  for (std::thread& t : running) t.join();
  nodes_ += searched.load();
  if (cut.load()) return -1;
  copyTwins(out, twin, count);
  return count;
}

}  // namespace corvo
