#include <gtest/gtest.h>

#include <random>

#include "driver_fixture.h"
#include "engine/search/engine_init.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/status_channel.h"

using namespace corvo;

namespace {
// Final disc difference for WHITE with the empty squares going to the winner.
int finalDifference(const GameBoard& b) {
  DiscCount c = countDiscs(b);
  int empties = 64 - c.white - c.black;
  // With 30 white, 20 black and 14 empty squares the result is 30 - 20 + 14 = 24; a tie stays 0
  // however many squares are empty.
  if (c.white > c.black) return c.white - c.black + empties;
  if (c.black > c.white) return c.white - c.black - empties;
  return 0;
}

// Plain minimax to the end of the game, WHITE's disc difference.
int minimax(const GameBoard& b) {
  if (countLegalMoves(b, b.side) == 0) {
    if (countLegalMoves(b, opponentOf(b.side)) == 0) return finalDifference(b);
    // The opponent is known to have a move here, so this pass cannot recurse back and forth
    // forever.
    GameBoard passed = b;
    passed.side = static_cast<std::uint8_t>(opponentOf(b.side));
    return minimax(passed);
  }
  // Disc differences stay within -64 to 64, so the first legal child replaces this start value.
  int best = b.side == WHITE ? -99 : 99;
  for (int s = 0; s < 64; ++s) {
    GameBoard child = b;
    if (!playMove(s % 8, s / 8, child, nullptr)) continue;
    int v = minimax(child);
    best = b.side == WHITE ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

GameBoard randomPosition(std::mt19937& rng, int empties) {
  for (;;) {
    GameBoard b = startBoard();
    while (64 - countDiscs(b).white - countDiscs(b).black > empties && !isGameOver(b)) {
      int moves[64], n = 0;
      for (int s = 0; s < 64; ++s) {
        if (isLegalMove(s % 8, s / 8, b, b.side)) moves[n++] = s;
      }
      int s = moves[rng() % n];
      playMove(s % 8, s / 8, b, nullptr);
    }
    // A game that ended early, or a side with no move, is thrown away and a new game is tried.
    if (!isGameOver(b) && countLegalMoves(b, b.side) > 0) return b;
  }
}

class EngineSolve : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engineInit();
    gameEngine().table.sizeIndex = 0;
    gameEngine().table.allocate();
  }
  void SetUp() override {
    resetCurrentGame();
    setDeferredShownAtOnce(true);
    setStatusSink([](const char*) {});
  }
  void TearDown() override {
    setStatusSink(nullptr);
    setDeferredShownAtOnce(false);
    resetCurrentGame();
  }
  int solve(const GameBoard& b, int mode) {
    currentGame.board = b;
    // A start board that differs from standardStart marks a set-up game, which the book does not
    // answer.
    currentGame.startBoard = b;
    currentGame.standardStart = startBoard();
    clearMoveList(currentGame.moves);
    currentGame.thinkingMode = mode;
    // Level 1 alone would search one ply, so a right score shows that the thinking mode forced the
    // solve.
    applyLevel(1);
    return computeMoveOfGame(b.side, b, 0);
  }
};
}  // namespace

// "Perfect" through computeMove gives the minimax score of random positions with up to 9 empties, and
// a legal move that reaches it; "Win/Loss" gives its sign.
TEST_F(EngineSolve, PerfectAndWinLossAgreeWithMinimax) {
  std::mt19937 rng(2026);
  for (int trial = 0; trial < 30; ++trial) {
    // Gives 4 to 9 empties, five positions of each.
    GameBoard b = randomPosition(rng, 4 + trial % 6);
    const int expected = minimax(b);
    int move = solve(b, THINK_SOLVE_EXACT);
    ASSERT_TRUE(move >= 0 && move < 64) << trial;
    ASSERT_TRUE(isLegalMove(move % 8, move / 8, b, b.side)) << trial;
    // The value counts three units per disc from WHITE's side, whoever moves: a WHITE loss by 6
    // reads -18.
    EXPECT_EQ(lastResult().value, 3 * expected) << trial;
    EXPECT_EQ(lastResult().boundOnly, 0) << trial;
    GameBoard after = b;
    playMove(move % 8, move / 8, after, nullptr);
    // Several moves can be equally good, so the move is judged by the score it keeps.
    EXPECT_EQ(minimax(after), expected) << trial;

    solve(b, THINK_SOLVE_WLD);
    const int v = lastResult().value;
    // Together the two sign checks also cover draws, where v must be exactly 0.
    EXPECT_EQ(v > 0, expected > 0) << trial << " " << v;
    EXPECT_EQ(v < 0, expected < 0) << trial << " " << v;
  }
}

// Every move the engine plays at each level is legal, from the start to the end of a game.
TEST_F(EngineSolve, PlaysLegalMovesThroughAGame) {
  for (int level : {1, 4, 6}) {
    GameBoard b = startBoard();
    currentGame.board = b;
    currentGame.startBoard = b;
    currentGame.standardStart = startBoard();
    clearMoveList(currentGame.moves);
    applyLevel(level);
    currentGame.thinkingMode = THINK_PLAY;
    while (!isGameOver(b)) {
      int move = computeMoveOfGame(b.side, b, 0);
      ASSERT_TRUE(move >= 0 && move < 64 && isLegalMove(move % 8, move / 8, b, b.side)) << level << " " << move;
      playMove(move % 8, move / 8, b, &currentGame.moves);
      // Keeps currentGame in step with b before the next request.
      currentGame.board = b;
    }
  }
}
