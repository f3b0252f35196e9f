// The record's edge pattern lanes against their definition, worked out from the discs, along random
// games played by every way of making a move.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

using EdgeLanes = std::array<std::uint16_t, EDGE_LANES>;

// Edge k's square at position p (1…8) of its edge line (line 0) or of the line beside it (line 1).
int edgeSquare(int k, int line, int p) {
  switch (k) {
    case 0: return 8 * line + p - 1;        // row 1, row 2
    case 1: return 8 * (7 - line) + p - 1;  // row 8, row 7
    case 2: return 8 * (p - 1) + line;      // column a, column b
    default: return 8 * (p - 1) + 7 - line; // column h, column g
  }
}

EdgeLanes lanesOf(const GameBoard& board) {
  EdgeLanes lanes{};
  for (int k = 0; k < 4; ++k) {
    auto d = [&](int line, int p) {
      const int disc = board.squares[edgeSquare(k, line, p)];
      return disc == WHITE ? 1 : disc == BLACK ? 2 : 0;
    };
    int x = 0, high = 0, low = 0, quiet = 0;
    for (int p = 8; p >= 1; --p) x = 3 * x + d(0, p);
    x += 6561 * d(1, 2) + 19683 * d(1, 7);
    for (int j = 4; j >= 0; --j) {
      high = 3 * high + d(0, 8 - j) + 243 * d(1, 8 - j);
      low = 3 * low + d(0, 1 + j) + 243 * d(1, 1 + j);
    }
    int inner = 0, middle = 0;
    for (int p = 8; p >= 2; --p) inner = 3 * inner + d(0, p);
    for (int p = 6; p >= 3; --p) middle = 3 * middle + d(1, p);
    quiet = inner + 729 * middle;
    lanes[4 * k + EDGE_X_LANE] = static_cast<std::uint16_t>(x);
    lanes[4 * k + CORNER_HIGH_LANE] = static_cast<std::uint16_t>(high);
    lanes[4 * k + CORNER_LOW_LANE] = static_cast<std::uint16_t>(low);
    lanes[4 * k + EDGE_QUIET_LANE] = static_cast<std::uint16_t>(quiet);
  }
  return lanes;
}

std::string differences(const EnginePosition& p, const GameBoard& board) {
  const EdgeLanes want = lanesOf(board);
  std::string out;
  for (int l = 0; l < EDGE_LANES; ++l)
    if (p.edgeIndex[l] != want[l])
      out += " lane " + std::to_string(l) + ": " + std::to_string(p.edgeIndex[l]) + " not " + std::to_string(want[l]);
  return out;
}

}  // namespace

// Boards of random discs, converted.
TEST(EdgeIndex, ConversionGivesTheDefinedLanes) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 3000; ++trial) {
    GameBoard board;
    const unsigned emptyShare = random() % 10;
    for (int s = 0; s < 64; ++s)
      board.squares[s] = random() % 10 < emptyShare ? EMPTY : (random() & 1) ? BLACK : WHITE;
    board.side = (random() & 1) ? BLACK : WHITE;
    const EnginePosition p = positionOf(board);
    ASSERT_EQ(differences(p, board), "") << "trial " << trial;
  }
}

// The untouched edges' quiet lane is the quiet pattern's index: edge positions 2…7 and the middle
// four of the line beside, the corners and X-squares being empty.
TEST(EdgeIndex, QuietLaneOfAnUntouchedEdgeIsTheQuietPattern) {
  std::mt19937 random(9);
  int untouched = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    GameBoard board;
    for (int s = 0; s < 64; ++s) board.squares[s] = random() % 3 == 0 ? EMPTY : (random() & 1) ? BLACK : WHITE;
    for (int s : {0, 7, 56, 63, 9, 14, 49, 54})
      if (random() % 4 != 0) board.squares[s] = EMPTY;
    board.side = WHITE;
    const EnginePosition p = positionOf(board);
    for (int k = 0; k < 4; ++k) {
      if (p.edgeTouched[k]) continue;
      ++untouched;
      int index = 0;
      for (int p6 = 7; p6 >= 2; --p6) index = 3 * index + (board.squares[edgeSquare(k, 0, p6)] == BLACK ? 2 : board.squares[edgeSquare(k, 0, p6)] == WHITE ? 1 : 0);
      for (int p4 = 6; p4 >= 3; --p4) {
        const int disc = board.squares[edgeSquare(k, 1, p4)];
        index += 729 * (disc == BLACK ? 2 : disc == WHITE ? 1 : 0) * (p4 == 3 ? 1 : p4 == 4 ? 3 : p4 == 5 ? 9 : 27);
      }
      ASSERT_EQ(p.edgeIndex[4 * k + EDGE_QUIET_LANE], index) << "trial " << trial << " edge " << k;
    }
  }
  EXPECT_GT(untouched, 1000);
}

// Along random games the next position comes by one of five ways, drawn at random: makeMove on a
// copy, makeChildMove into another record or onto the parent itself, makeMoveAt and the disc-by-disc
// makeMoveAtByLines. Children are kept and made from in turn, never converted afresh, so a lane that
// slips stays wrong; every child of every position is checked as well.
TEST(EdgeIndex, EveryWayOfMakingAMoveKeepsTheLanes) {
  initBoardTables();
  std::mt19937 random(123);
  long checked = 0;
  for (int game = 0; game < 300; ++game) {
    GameBoard board = startBoard();
    EnginePosition p = positionOf(board);
    while (!isGameOver(board)) {
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = 0;
      generateMoves(p, board.side, list, count, NO_PREFERRED);
      if (count == 0) {
        board.side = static_cast<std::uint8_t>(opponentOf(board.side));
        p.sideToMove = board.side;
        continue;
      }
      const int side = board.side;
      EnginePosition children[MOVE_LIST_SIZE];
      for (int i = 1; i <= count; ++i) {
        makeChildMove(p, children[i], list[i].move, side);
        GameBoard after = board;
        const int s = list[i].move.square;
        ASSERT_EQ(playMove(s % 8, s / 8, after, nullptr), 1);
        ASSERT_EQ(differences(children[i], after), "") << "game " << game << " child " << squareName(s);
        ++checked;
      }
      const int pick = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
      const EngineMove move = list[pick].move;
      EnginePosition next = p;
      switch (random() % 5) {
        case 0: makeMove(next, move, side); break;
        case 1: next = children[pick]; break;
        case 2: makeChildMove(next, next, move, side); break;
        case 3: ASSERT_EQ(makeMoveAt(next, move.square, side), 1); break;
        default: ASSERT_EQ(makeMoveAtByLines(next, move.square, side), 1); break;
      }
      ASSERT_EQ(playMove(move.square % 8, move.square / 8, board, nullptr), 1);
      ASSERT_EQ(differences(next, board), "") << "game " << game << " " << squareName(move.square);
      next.sideToMove = board.side;
      ASSERT_TRUE(sameDiscFields(next, positionOf(board))) << "game " << game;
      p = next;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300L * 400);
}
