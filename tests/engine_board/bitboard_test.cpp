// The bitboard kernels against the line-table engine: same discs, moves, flips and keys.
#include <gtest/gtest.h>

#include <random>

#include "engine/board/bitboard.h"
#include "engine/board/last_flips.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "game/rules.h"
#include "tests/engine_board/board_fixtures.h"

using namespace corvo;

namespace {

Bitboard discsOf(const GameBoard& board, int colour) {
  Bitboard b = 0;
  for (int s = 0; s < 64; ++s)
    if (board.squares[s] == colour) b |= squareBit(s);
  return b;
}

// Random boards with discs anywhere, so that every ray and edge case comes up (not only reachable
// positions): each square empty, WHITE or BLACK with the given odds.
GameBoard randomBoard(std::mt19937& random, int emptyPercent) {
  GameBoard b;
  for (int s = 0; s < 64; ++s) {
    const int r = static_cast<int>(random() % 100);
    b.squares[s] = r < emptyPercent ? EMPTY : (r % 2 ? WHITE : BLACK);
  }
  b.side = random() % 2 ? WHITE : BLACK;
  return b;
}

// One random legal move for the side to move, or a pass when it has none.
void playRandomMove(std::mt19937& random, GameBoard& board) {
  if (countLegalMoves(board, board.side) == 0) {
    board.side = static_cast<std::uint8_t>(opponentOf(board.side));
    return;
  }
  int s;
  do s = static_cast<int>(random() % 64);
  while (!isLegalMove(s % 8, s / 8, board, board.side));
  playMove(s % 8, s / 8, board, nullptr);
}

// For every colour and square of many random boards (and every kernel variant this build compiles) and of played games: colourBoards reads the
// record's discs, legalMoves is the line tables' move mask, flipsAt turns over exactly what makeMoveAt
// turns over, and boardKeys gives the record's hash keys.
TEST(Bitboard, AgreesWithTheLineTables) {
  initBoardTables();
  std::mt19937 random(13);
  long moves = 0;
  for (int n = 0; n < 3000; ++n) {
    GameBoard board = n % 2 ? randomBoard(random, 15 + n % 70) : startBoard();
    if (n % 2 == 0) {  // a played position
      for (int ply = static_cast<int>(random() % 58); ply > 0 && !isGameOver(board); --ply) playRandomMove(random, board);
    }
    const EnginePosition p = positionOf(board);
    const ColourBoards cb = colourBoards(p);
    ASSERT_EQ(cb.white, discsOf(board, WHITE)) << n;
    ASSERT_EQ(cb.black, discsOf(board, BLACK)) << n;
    std::uint32_t k1, k2;
    boardKeys(cb.white, cb.black, k1, k2);
    ASSERT_EQ(k1, p.hashKey1);
    ASSERT_EQ(k2, p.hashKey2);
    for (int colour : {WHITE, BLACK}) {
      const Bitboard own = colour == WHITE ? cb.white : cb.black;
      const Bitboard opp = colour == WHITE ? cb.black : cb.white;
      ASSERT_EQ(legalMoves(own, opp), legalMoveMask(p, colour)) << n;
      ASSERT_EQ(legalMovesPlain(own, opp), legalMoveMask(p, colour)) << n;
#if defined(__AVX2__)
      ASSERT_EQ(legalMovesAvx2(own, opp), legalMoveMask(p, colour)) << n;
#endif
#if defined(__AVX512F__)
      ASSERT_EQ(legalMovesAvx512(own, opp), legalMoveMask(p, colour)) << n;
#endif
      for (int s = 0; s < 64; ++s) {
        if ((own | opp) & squareBit(s)) continue;
        EnginePosition after = p;
        const Bitboard f = flipsAt(own, opp, s);
        ASSERT_EQ(flipsAtPlain(own, opp, s), f);
#if defined(__AVX2__)
        ASSERT_EQ(flipsAtAvx2(own, opp, s), f);
#endif
#if defined(__AVX512F__)
        ASSERT_EQ(flipsAtAvx512(own, opp, s), f);
#endif
        ASSERT_EQ(makeMoveAt(after, s, colour) == 1, f != 0) << n << " " << s;
        if (!f) continue;
        ++moves;
        const ColourBoards next = colourBoards(after);
        ASSERT_EQ(colour == WHITE ? next.white : next.black, own | f | squareBit(s)) << n << " " << s;
        ASSERT_EQ(colour == WHITE ? next.black : next.white, opp & ~f) << n << " " << s;
      }
    }
  }
  EXPECT_GT(moves, 50000);
}

}  // namespace

namespace {

// A disc found stable keeps its colour to the end of the game, whatever is played: checked along
// random continuations of random played positions, for both colours.
TEST(Bitboard, StableDiscsNeverFlip) {
  std::mt19937 random(7);
  long stableSeen = 0;
  for (int game = 0; game < 400; ++game) {
    GameBoard board = startBoard();
    Bitboard stable[3] = {0, 0, 0};
    while (!isGameOver(board)) {
      playRandomMove(random, board);
      const Bitboard white = discsOf(board, WHITE), black = discsOf(board, BLACK);
      ASSERT_EQ(stable[WHITE] & ~white, 0u) << "game " << game;
      ASSERT_EQ(stable[BLACK] & ~black, 0u) << "game " << game;
      stable[WHITE] = stableDiscs(white, white | black);
      stable[BLACK] = stableDiscs(black, white | black);
      stableSeen += bitCount(stable[WHITE]) + bitCount(stable[BLACK]);
    }
  }
  EXPECT_GT(stableSeen, 10000);
}

}  // namespace

namespace {

// On a board with one empty square the counting kernel turns over as many discs as flipsAt finds,
// for both colours, on every square and on boards from lopsided to even.
TEST(Bitboard, LastFlipCountIsTheFlipsOfTheOnlyEmptySquare) {
  std::mt19937_64 random(29);
  long flipping = 0;
  for (int n = 0; n < 4000; ++n) {
    const int square = n % 64;
    // one colour's share of the other squares from 1/8 to 7/8
    const int share = 1 + n / 64 % 7;
    Bitboard own = 0;
    for (int s = 0; s < 64; ++s) {
      if (static_cast<int>(random() % 8) < share) own |= squareBit(s);
    }
    own &= ~squareBit(square);
    const Bitboard opp = ~own & ~squareBit(square);
    ASSERT_EQ(lastFlipCount(own, square), bitCount(flipsAt(own, opp, square))) << n;
    ASSERT_EQ(lastFlipCount(opp, square), bitCount(flipsAt(opp, own, square))) << n;
    flipping += lastFlipCount(own, square) > 0;
  }
  EXPECT_GT(flipping, 2000);
}

}  // namespace

namespace {

bool onBoard(int col, int row) { return col >= 0 && col < 8 && row >= 0 && row < 8; }

// The stable discs square by square: along each axis a disc is held by the board's edge next to it,
// by its whole line being occupied, or by a stable neighbour of its own colour; the fixed point.
Bitboard referenceStable(Bitboard discs, Bitboard occupied) {
  Bitboard stable = 0;
  for (;;) {
    Bitboard held = 0;
    for (int s = 0; s < 64; ++s) {
      if (!(discs & squareBit(s))) continue;
      bool all = true;
      for (int axis = 0; axis < POSITIVE_DIRECTIONS && all; ++axis) {
        const int dc = DIRECTION_STEP[axis][0], dr = DIRECTION_STEP[axis][1];
        bool full = true, holds = false;
        for (int sign = -1; sign <= 1; sign += 2) {
          int c = s % 8 + sign * dc, r = s / 8 + sign * dr;
          if (!onBoard(c, r) || (stable & squareBit(c + 8 * r))) holds = true;
          for (; onBoard(c, r); c += sign * dc, r += sign * dr) full = full && (occupied & squareBit(c + 8 * r));
        }
        all = holds || full;
      }
      if (all) held |= squareBit(s);
    }
    if (held == stable) return stable;
    stable = held;
  }
}

// The line-parallel kernel finds exactly the discs the square-by-square definition does, on random
// boards from nearly full (full lines everywhere) to half empty.
TEST(Bitboard, StableDiscsMatchTheDefinition) {
  std::mt19937 random(41);
  long stableSeen = 0;
  for (int n = 0; n < 3000; ++n) {
    const GameBoard b = randomBoard(random, n % 5 == 0 ? 0 : (n % 40));
    const Bitboard white = discsOf(b, WHITE), black = discsOf(b, BLACK);
    ASSERT_EQ(stableDiscs(white, white | black), referenceStable(white, white | black)) << n;
    ASSERT_EQ(stableDiscs(black, white | black), referenceStable(black, white | black)) << n;
    stableSeen += bitCount(stableDiscs(white, white | black));
  }
  EXPECT_GT(stableSeen, 10000);
}

}  // namespace
