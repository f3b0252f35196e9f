/*
 * Turns a board into short reports for the status box. Both reports give up while engineBusy is
 * non-zero, convert the board to an EnginePosition and pass their text to writeStatus as deferred,
 * so false means nothing was written. One runs the evaluator afresh; the other only looks up what
 * an earlier search left in gameEngine's table.
 */
#include "control/analysis.h"

#include <cstdio>

#include "control/game_search.h"
#include "engine/board/engine_position.h"
#include "engine/board/hash_keys.h"
#include "engine/eval/evaluate.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
// Scale from engine units to discs: 16 units print as 5.00.
constexpr double DISCS_PER_UNIT = 0.3125;
}  // namespace

int countOccupied(const GameBoard& board) {
  int n = 0;
  for (std::uint8_t v : board.squares) n += v != EMPTY;
  return n;
}

bool evaluateBoard(const GameBoard& board) {
  if (currentGame.engineBusy != 0) return false;
  EnginePosition position;
  boardToPosition(board, position);
  EvalState state;
  state.brain = currentGame.brain.load();
  const int v = evaluate(position, state);
  char text[64];
  std::snprintf(text, sizeof text, "Evaluation: %.2f", v * DISCS_PER_UNIT);
  writeStatus(text, true);
  return true;
}

bool tableInfo(const GameBoard& board) {
  if (currentGame.engineBusy != 0) return false;
  EnginePosition position;
  boardToPosition(board, position);
  // The entry was stored by the side whose move led here; only the lock is compared.
  std::uint32_t key1, key2;
  sideKeys(position, opponentOf(board.side), key1, key2);
  const TTBucket& bucket = gameEngine().table.bucket(key1);
  const TTEntry* found = nullptr;
  for (const TTEntry& e : bucket.entry)
    if (e.lock == key2) {
      found = &e;
      break;
    }
  if (!found) return false;
  const int bound = entryBound(*found);
  // '<' marks a value that is at most the printed one, '>' one that is at least that.
  const char mark = bound == BOUND_UPPER ? '<' : bound == BOUND_LOWER ? '>' : ' ';
  const int move = found->move;
  char moveText[3] = {'-', '-', 0};
  // Squares count row by row: 19 gives column 19 % 8 = 3 and row 19 / 8 = 2, so "d3". From 64 up
  // there is no square and "--" stays.
  if (move < 64) {
    moveText[0] = static_cast<char>('a' + move % 8);
    moveText[1] = static_cast<char>('1' + move / 8);
  }
  char text[128];
  std::snprintf(text, sizeof text, "Evaluation: %c%.2f\r\nMove: %s\r\nDepth: %d\r\n", mark,
                entryValue(*found) * DISCS_PER_UNIT, moveText, entryDepth(*found));
  writeStatus(text, true);
  return true;
}

}  // namespace corvo
