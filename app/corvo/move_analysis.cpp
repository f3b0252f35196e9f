/*
 * Scores each legal move by playing it on a copy of the board and searching the reply, so the
 * figures come from the position after the move. The session engine's White-positive value is
 * turned into discs for the mover, and the moves are sorted by that. The level is applied once for
 * the whole run, the thinking mode before each search. The line shown with a move is read from the
 * transposition table right after its search, before the next move's search can overwrite the
 * entries.
 */
#include "app/corvo/move_analysis.h"

#include <algorithm>
#include <cstdio>

#include "app/corvo/engine_session.h"
#include "engine/board/engine_position.h"
#include "engine/board/hash_keys.h"
#include "engine/search/final_score.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

namespace {
// Counts the analysed move too, so at most 11 replies follow it.
constexpr int LINE_MOVES = 12;
constexpr double DISCS_PER_UNIT = 0.3125;

// The best move the table holds for board, as the search left it; -1 when it knows none that is legal.
int tableMove(const GameBoard& board) {
  EnginePosition position;
  boardToPosition(board, position);
  std::uint32_t key1, key2;
  sideKeys(position, opponentOf(board.side), key1, key2);
  // key1 picks the bucket and key2 confirms the entry. The legality test still matters, as a
  // chance match of the lock could bring in a move from another position.
  for (const TTEntry& e : sessionEngine().table.bucket(key1).entry) {
    if (e.lock == key2 && e.move < 64 && isLegalMove(e.move % 8, e.move / 8, board, board.side)) return e.move;
  }
  return -1;
}

// The reply and what follows it in the table, from board (after the analysed move), onto line.
void extendLine(GameBoard board, int reply, std::string& line) {
  for (int n = 1; n < LINE_MOVES && reply >= 0 && reply < 64; ++n) {
    if (!isLegalMove(reply % 8, reply / 8, board, board.side)) return;
    line += moveName(reply);
    playMove(reply % 8, reply / 8, board, nullptr);
    if (isGameOver(board)) return;
    reply = tableMove(board);
  }
}

int empties(const GameBoard& board) {
  const DiscCount d = countDiscs(board);
  return 64 - d.white - d.black;
}

// The score of the move at square: the reply's search from the position after it.
MoveScore scoreMove(const AnalysisRequest& request, int square, unsigned long long& nodes) {
  MoveScore score;
  score.square = square;
  score.line = moveName(square);
  GameBoard child = request.board;
  playMove(square % 8, square / 8, child, nullptr);
  const int left = empties(child);
  if (isGameOver(child)) {
    const DiscCount d = countDiscs(child);
    score.value = finalScore(d.white + d.black, d.black);
    score.exact = true;
  } else {
    const LevelSetting* setting = levelSettingForLevel(request.level);
    // With an endgameDepth of 12, a child with 14 empties is solved and one with 15 is searched.
    // Every child has one empty fewer than the parent, so sibling moves get the same choice.
    const bool solve = request.exact || left <= setting->endgameDepth + 2;
    currentGame.thinkingMode = solve ? THINK_SOLVE_EXACT : THINK_PLAY;
    setSessionPosition(child);
    const SearchResult result = sessionMove(child.side, child);
    const int reply = result.move;
    nodes += result.nodes;
    score.value = result.value;
    // A solve that yielded only a bound is not reported as exact.
    score.exact = solve && !result.boundOnly;
    score.depth = solve ? left : request.level;
    extendLine(child, reply, score.line);
  }
  if (score.exact) score.depth = left;
  // Black's exact value of -12 becomes 12 for the mover and 12 / 3 = 4 discs; a search value of 4
  // becomes 4 * 0.3125 = 1.25.
  const int forMover = request.board.side == WHITE ? score.value : -score.value;
  score.discs = score.exact ? forMover / 3 : forMover * DISCS_PER_UNIT;
  return score;
}
}  // namespace

int analyzeMoves(const AnalysisRequest& request, MoveScore* out, unsigned long long& nodes, bool* stopped) {
  const GameBoard& board = request.board;
  if (stopped) *stopped = false;
  if (isGameOver(board) || countLegalMoves(board, board.side) == 0) return 0;
  applyLevel(request.level);
  currentGame.brain = BRAIN_FULL;
  int count = 0;
  for (int square = 0; square < 64; ++square) {
    if (!isLegalMove(square % 8, square / 8, board, board.side)) continue;
    const MoveScore score = scoreMove(request, square, nodes);
    // Tested before the score is stored, because a stop may have cut this very search.
    if (currentGame.stopRequested.load()) {
      if (!stopped) return -1;
      *stopped = true;
      break;
    }
    out[count++] = score;
  }
  // Stable, so equal moves stay in board order.
  std::stable_sort(out, out + count, [](const MoveScore& a, const MoveScore& b) { return a.discs > b.discs; });
  return count;
}

std::string scoreText(const MoveScore& score) {
  char text[24];
  if (score.exact) std::snprintf(text, sizeof text, "%+d", static_cast<int>(score.discs));
  else std::snprintf(text, sizeof text, "%+.2f", score.discs);
  return text;
}

}  // namespace corvo
