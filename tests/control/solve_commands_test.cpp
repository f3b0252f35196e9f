// "&Perfect" and "&Win/Loss" with the real engine, checked against a plain minimax over the rules.
#include <algorithm>
#include <cstring>

#include "control_fixture.h"

using namespace control_test;

namespace {

// Final disc difference (BLACK minus WHITE) with best play from b: BLACK maximises, WHITE minimises.
int exactValue(const GameBoard& b) {
  if (isGameOver(b)) {
    DiscCount d = countDiscs(b);
    return d.black - d.white;
  }
  int best = b.side == BLACK ? -65 : 65;
  for (int s = 0; s < 64; ++s) {
    if (!isLegalMove(s % 8, s / 8, b, b.side)) continue;
    GameBoard next = b;
    playMove(s % 8, s / 8, next, nullptr);
    const int v = exactValue(next);
    best = b.side == BLACK ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

int sign(int v) { return (v > 0) - (v < 0); }

class SolveTest : public ControlTest {
 protected:
  // Plays pseudo-random legal moves by hand until `empties` squares are left with the game still on.
  bool reachEmpties(int empties, std::uint32_t seed) {
    setComputerMode(COMPUTER_OFF);
    for (int attempt = 0; attempt < 50; ++attempt, ++seed) {
      newGame(currentGame.board);
      std::uint32_t state = seed;
      while (true) {
        GameBoard b = boardSnapshot();
        if (isGameOver(b)) break;
        DiscCount d = countDiscs(b);
        if (64 - d.black - d.white == empties) return true;
        int legal[64], n = 0;
        for (int s = 0; s < 64; ++s)
          if (isLegalMove(s % 8, s / 8, b, b.side)) legal[n++] = s;
        state = state * 214013u + 2531011u;
        const int s = legal[(state >> 16) % static_cast<unsigned>(n)];
        humanMoveAt(s % 8, s / 8);
      }
    }
    return false;
  }
};

// The exact solve plays a move that keeps the best final result; the win/loss/draw solve one that
// keeps the best outcome. Both take over the side to move.
TEST_F(SolveTest, SolvedMovesAreBest) {
  for (std::uint32_t seed : {11u, 23u, 37u}) {
    for (int command = 0; command < 2; ++command) {
      ASSERT_TRUE(reachEmpties(9, seed));
      currentGame.animationFrame = -1;
      const GameBoard before = boardSnapshot();
      const int best = exactValue(before);
      if (command == 0)
        perfectCommand();
      else
        winLossCommand();
      EXPECT_EQ(currentGame.computerMode, before.side);
      ASSERT_TRUE(waitIdleReal());
      ASSERT_EQ(moveCount(), currentGame.moves.currentIndex());
      const int after = exactValue(boardSnapshot());
      if (command == 0)
        EXPECT_EQ(after, best) << "seed " << seed;
      else
        EXPECT_EQ(sign(after), sign(best)) << "seed " << seed;
    }
  }
}

// A solve says at once that it runs and how many empties it has, whether or not the search shows
// its information (a long solve otherwise showed nothing until its move).
TEST_F(SolveTest, SolveSaysItStarts) {
  for (int command = 0; command < 2; ++command) {
    ASSERT_TRUE(reachEmpties(9, 11u));
    currentGame.animationFrame = -1;
    rec->status.clear();
    if (command == 0)
      perfectCommand();
    else
      winLossCommand();
    ASSERT_FALSE(rec->status.empty());
    EXPECT_EQ(rec->status.front(), "Solving\u2026 9 empties") << command;
    ASSERT_TRUE(waitIdleReal());
    // Once the solve has played, the notice goes.
    tick();
    tick();
    EXPECT_EQ(rec->status.back(), "") << command;
  }
}
}  // namespace
