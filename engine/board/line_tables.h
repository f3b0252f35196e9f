#pragma once
// Every line of the board (rows, columns, both diagonal directions, the four 3x3 corner blocks) is held
// as a base-3 number: EMPTY digit 0, WHITE 1, BLACK 2, position 1 least significant. Everything that
// depends on one line alone is computed here once, so that the search answers any line question with a
// single indexed load.
//
// Numbering: a = column + 1, b = row + 1 (both 1…8).
//   row b:           position a
//   column a:        position b
//   diagonal n = a - b + 7 (a1-h8 direction, 0…14, length 8 - |n - 7|):   position min(a, b)
//   anti-diagonal n = a + b - 2 (a8-h1 direction, 0…14, same lengths):  position a if a + b <= 8, else 9 - b
//   corner block 0 a1, 1 h8, 2 a8, 3 h1: the corner, the next two squares along its row, then the same
//   three columns of the next two rows inwards (digits 3^0 … 3^8).
// In every diagonal position 1 is the square with the smallest column.
//
// Extended index: a line of length L with index i reads the per-line move tables at lineBase(L) + i,
// so that short lines never see a phantom move beyond their end. The range tables (flipBySlot,
// flipByPos) are read at the line's own index in the length-8 block: an 8-square configuration whose
// positions L+1…8 are empty has the same moves at 1…L, in the same slots and with the same ranges.
#include <cstdint>

#include "game/game_board.h"

namespace corvo {

constexpr int LINE_TABLE_SIZE = 10125;   // extended indices 0…9827 are used
constexpr int FLIP_COUNT_SIZE = 11000;
constexpr int EIGHT_TABLE_SIZE = 6562;   // 8-square configurations 0…6560
constexpr int FIRST_EMPTY_SIZE = 10125;  // filled for 0…9999
constexpr int SQUARE_RECORDS = 65;       // 64 squares and one spare record

// Digit weights: pow3[0] = 0, pow3[k] = 3^(k-1); the weight of position p is pow3[p].
constexpr std::int32_t pow3[12] = {0, 1, 3, 9, 27, 81, 243, 729, 2187, 6561, 19683, 59049};

// Base of the extended index by line length: the longer lines' blocks come first (length 8 at 0,
// 7 at 6561, 6 at 8748, 5 at 9477, 4 at 9720, 3 at 9801); lengths 1 and 2 are never scanned for moves
// and use 0.
constexpr int lineBase(int length) {
  if (length < 3 || length >= 8) return 0;
  int base = 0;
  for (int longer = length + 1; longer <= 8; ++longer) base += pow3[longer + 1];
  return base;
}
constexpr int diagLength(int n) { return 8 - (n > 7 ? n - 7 : 7 - n); }
// Base by diagonal (or anti-diagonal) number 0…14.
struct DiagBases {
  std::int32_t base[15];
  constexpr std::int32_t operator[](int n) const { return base[n]; }
};
constexpr DiagBases makeDiagBases() {
  DiagBases b{};
  for (int n = 0; n < 15; ++n) b.base[n] = lineBase(diagLength(n));
  return b;
}
inline constexpr DiagBases diagBase = makeDiagBases();
static_assert(lineBase(7) == 6561 && lineBase(3) == 9801 && lineBase(3) + 27 == 9828);
static_assert(diagBase[2] == 9801 && diagBase[6] == 6561 && diagBase[7] == 0 && diagBase[13] == 0);

// Offsets of a colour's bytes inside the per-line move tables.
constexpr int lineMovesOffset(int colour) { return colour == WHITE ? 0 : 4; }    // lineMoves
constexpr int flipBySlotOffset(int colour) { return colour == WHITE ? 0 : 8; }   // flipBySlot
constexpr int flipByPosOffset(int colour) { return colour == WHITE ? 0 : 16; }   // flipByPos

// squareInfo words.
enum SquareInfoWord {
  INFO_COLUMN = 0,         // column number a
  INFO_COLUMN_WEIGHT = 1,  // pow3[b]
  INFO_ROW = 2,            // row number b
  INFO_ROW_WEIGHT = 3,     // pow3[a]
  INFO_DIAG = 4,           // a - b + 7
  INFO_DIAG_WEIGHT = 5,    // pow3[min(a, b)]
  INFO_ANTI = 6,           // a + b - 2
  INFO_ANTI_WEIGHT = 7,    // pow3[position in the anti-diagonal]
  INFO_CORNER = 8,         // corner block, 0 also when the square is in none
  INFO_CORNER_WEIGHT = 9,  // 0 when the square is in no block, so adding it changes nothing
  INFO_WHITE_KEY1 = 10,
  INFO_WHITE_KEY2 = 11,
  INFO_OCCUPIED_KEY1 = 12,
  INFO_OCCUPIED_KEY2 = 13,
};

// The engine's table state: zero-filled at program start, filled once by initBoardTables, read-only after.
// What an untouched edge reads: the edge line's positions 2…7 (d2 least significant), the second
// line's positions 3…6 × 729. Entries the evaluation never asks for (a corner or X-square taken) are 0.
struct QuietEdgeIndex {
  std::uint16_t inner;
  std::uint16_t secondMiddle;
};
// What a touched edge reads: d1..d5 (d1 least significant) and d8..d4 (d8 least significant), and
// the same × 243 for the second line.
struct TouchedEdgeIndex {
  std::uint16_t low, high;
  std::uint16_t low243, high243;
};

struct LineTables {
  // By extended index.
  // bytes 0-2: WHITE's legal move positions in the line, ascending, 0 = empty slot; byte 3 zero;
  // bytes 4-6 the same for BLACK; byte 7 zero.
  std::uint8_t lineMoves[LINE_TABLE_SIZE][8];
  // slot k = 0…2: bytes 2k, 2k+1 = (first, last) of the range WHITE's move in slot k changes;
  // bytes 8+2k, 9+2k the same for BLACK. A range contains the move position; the rest of it flips.
  std::uint8_t flipBySlot[LINE_TABLE_SIZE][16];
  // position p = 1…8: bytes 2p-2, 2p-1 = WHITE's range for a move at p, bytes 2p+14, 2p+15 BLACK's;
  // (0, 0) when the colour has no move at p.
  std::uint8_t flipByPos[LINE_TABLE_SIZE][32];
  // Discs flipped in the line by the colour's legal move with the highest position (0: no move); exact
  // for the only move of a line with a single empty square.
  std::int32_t flipCountWhite[FLIP_COUNT_SIZE];
  std::int32_t flipCountBlack[FLIP_COUNT_SIZE];
  // The same moves as lineMoves as a mask of positions (bit p-1 for a move at position p), by extended
  // index and colour ([0] WHITE, [1] BLACK): what counting moves needs, one byte per line.
  std::uint8_t moveMask[LINE_TABLE_SIZE][2];
  // A line's 8-bit position mask as board squares (bit = square): column a1-a8 (position p -> square
  // 8(p-1)), diagonal a1-h8 (p -> 9(p-1)) and anti-diagonal a8-h1 (p -> 63-7p). Other lines of the
  // same kind are these shifted.
  std::uint64_t columnSpread[256];
  std::uint64_t diagSpread[256];
  std::uint64_t antiSpread[256];

  // By 8-square configuration of an edge or second line, the evaluation's edge pattern indices; what
  // one edge reads stands side by side in 16 bits.
  QuietEdgeIndex quietEdge[EIGHT_TABLE_SIZE];
  TouchedEdgeIndex touchedEdge[EIGHT_TABLE_SIZE];
  // [0] d2 * 6561, [1] d7 * 6561, [2] nearTakeable * 19683, [3] farTakeable * 19683.
  std::int16_t diagX[EIGHT_TABLE_SIZE][4];
  // bit 0: d2 occupied, d1 empty and not nearTakeable; bit 1: the same for d7, d8, farTakeable.
  std::int32_t xSafe[LINE_TABLE_SIZE];
  std::int8_t edgeScore[EIGHT_TABLE_SIZE];      // WHITE's view, as all four heuristics
  std::int8_t discScore[EIGHT_TABLE_SIZE];
  std::int8_t mobilityScore[EIGHT_TABLE_SIZE];
  std::int8_t xScore[EIGHT_TABLE_SIZE];

  // Lowest empty position 1…8 of an index 0…9999, 0 when all eight are occupied.
  std::uint8_t firstEmpty[FIRST_EMPTY_SIZE];

  // Per square (SquareInfoWord), then the square's position in each line: word 1 column, 3 row,
  // 5 diagonal, 7 anti-diagonal; even words zero.
  std::uint32_t squareInfo[SQUARE_RECORDS][16];
  std::uint32_t squarePos[SQUARE_RECORDS][8];

  // The square at a position of a line: rowSquare[8b + a], colSquare[8a + b], diagSquare[8n + p],
  // antiSquare[8n + p].
  std::uint8_t rowSquare[8 * 8 + 9];
  std::uint8_t colSquare[8 * 8 + 9];
  std::uint8_t diagSquare[8 * 14 + 9];
  std::uint8_t antiSquare[8 * 14 + 9];
};

// Read-only once initBoardTables has run; only the start-up steps below write it.
extern const LineTables& lineTables;

// The start-up steps, in the order initBoardTables runs them. Each may be run again: it rewrites the
// same values. Later steps read earlier ones (initLineScoreTables reads lineMoves).
void initLineMoveTables();    // lineMoves, flipBySlot, flipByPos, flipCounts, moveMask, spreads
void initDigitTables();    // quietEdge, touchedEdge, firstEmpty
// initHashKeys (hash_keys.h) comes here.
void initSquareTables();   // squareInfo words 0-9, squarePos, the square maps
void initLineScoreTables();    // diagX, xSafe and the four heuristic tables
// The tables as the steps fill them (for the steps alone).
LineTables& lineTablesToFill();

// Runs the steps above once per process (later calls return at once; safe from any thread). The
// engine's start-up calls it first; tests and tools call it before touching the engine.
void initBoardTables();

}  // namespace corvo
