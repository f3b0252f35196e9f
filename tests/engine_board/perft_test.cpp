// Perft counts with the engine's own generation and make-move.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/board/perft.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

std::uint64_t perftOf(const GameBoard& board, int depth) { return perft(positionOf(board), 1, depth); }

// The same count from the rules alone: a pass takes a ply, a blocked position is one leaf.
std::uint64_t rulesPerft(const GameBoard& board, int depth) {
  std::uint64_t sum = 0;
  int moves = 0;
  for (int s = 0; s < 64; ++s) {
    if (!isLegalMove(s % 8, s / 8, board, board.side)) continue;
    ++moves;
    if (depth == 1) continue;
    GameBoard child = board;
    playMove(s % 8, s / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(board.side));
    sum += rulesPerft(child, depth - 1);
  }
  if (depth == 1) return moves ? static_cast<std::uint64_t>(moves) : 1;
  if (moves) return sum;
  GameBoard passed = board;
  passed.side = static_cast<std::uint8_t>(opponentOf(board.side));
  return rulesPerft(passed, depth - 1);
}

// Whether the side to move, or a side to move within the next plies, has no move: a pass or the end.
bool passOrEndWithin(const GameBoard& board, int plies) {
  if (countLegalMoves(board, board.side) == 0) return true;
  if (plies <= 1) return false;
  for (int s = 0; s < 64; ++s) {
    if (!isLegalMove(s % 8, s / 8, board, board.side)) continue;
    GameBoard child = board;
    playMove(s % 8, s / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(board.side));
    if (passOrEndWithin(child, plies - 1)) return true;
  }
  return false;
}

}  // namespace

// The published counts from the start, a pass counted as a ply.
TEST(Perft, StartPositionMatchesReferenceCounts) {
  const std::uint64_t expected[] = {4, 12, 56, 244, 1396, 8200, 55092, 390216, 3005288};
  const GameBoard start = startBoard();
  for (int depth = 1; depth <= 9; ++depth) EXPECT_EQ(perftOf(start, depth), expected[depth - 1]) << depth;
}

// A side without a move passes, using up a ply: one leaf at depth 1, the opponent's three at depth 2.
TEST(Perft, PassUsesAPly) {
  const GameBoard board =
      boardWith({{"a1", WHITE}, {"b1", BLACK}, {"a3", WHITE}, {"b3", BLACK}, {"a5", WHITE}, {"b5", BLACK}}, BLACK);
  EXPECT_EQ(perftOf(board, 1), 1u);
  EXPECT_EQ(perftOf(board, 2), 3u);
}

// A finished game is a single leaf at every depth.
TEST(Perft, FinishedGameIsOneLeaf) {
  const GameBoard board = boardWith({{"d4", WHITE}, {"e5", WHITE}, {"h8", WHITE}}, BLACK);
  for (int depth = 1; depth <= 6; ++depth) EXPECT_EQ(perftOf(board, depth), 1u) << depth;
}

// From positions late in random games, some with passes or the end within reach, the engine's
// count equals the rules' count.
TEST(Perft, LateRandomPositionsMatchTheRules) {
  std::mt19937 random(4242);
  int withPassOrEnd = 0;
  for (int game = 0; game < 40; ++game) {
    GameBoard board = startBoard();
    const int stopAt = 44 + static_cast<int>(random() % 14);
    for (int discs = 4; discs < stopAt && !isGameOver(board);) {
      const int s = static_cast<int>(random() % 64);
      if (isLegalMove(s % 8, s / 8, board, board.side) && playMove(s % 8, s / 8, board, nullptr)) ++discs;
    }
    EXPECT_EQ(perftOf(board, 4), rulesPerft(board, 4)) << "game " << game;
    withPassOrEnd += passOrEndWithin(board, 4);
  }
  // The sample does reach what it is for: trees in which a side passes or the game ends.
  EXPECT_GE(withPassOrEnd, 3);
}

// The report holds one line per depth 1…7 in the status box's form.
TEST(Perft, ReportText) {
  initBoardTables();
  char text[512];
  const int length = perftReport(startBoard(), text, sizeof text);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)),
            "(1) Num Leaf Nodes: 4\r\n(2) Num Leaf Nodes: 12\r\n(3) Num Leaf Nodes: 56\r\n(4) Num Leaf Nodes: 244\r\n"
            "(5) Num Leaf Nodes: 1396\r\n(6) Num Leaf Nodes: 8200\r\n(7) Num Leaf Nodes: 55092\r\n");
  // A short buffer is cut, never overrun, and stays terminated.
  char small[30];
  const int cut = perftReport(startBoard(), small, sizeof small);
  EXPECT_EQ(cut, 29);
  EXPECT_EQ(std::string(small), std::string(text, 29));
}
