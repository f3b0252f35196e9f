/*
 * Builds the lookup tables that let a line's moves, flips and heuristic scores be read by its
 * base-3 index instead of being worked out on the board. The steps write one static block,
 * builtTables, and the engine reads it through the const reference lineTables. initBoardTables
 * runs them once in a fixed order: fillLineMoves must have stored the moves of each line before
 * initLineScoreTables asks for them through hasMoveAt. Until then the tables hold zeros, which
 * read as lines without moves.
 */
#include "engine/board/line_tables.h"

#include <cstring>
#include <mutex>

#include "engine/board/bitboard.h"
#include "engine/board/hash_keys.h"
#include "engine/board/step_tables.h"

namespace corvo {

namespace {
LineTables builtTables;
}  // namespace
const LineTables& lineTables = builtTables;
LineTables& lineTablesToFill() { return builtTables; }

namespace {

// Digits d[1…8] of an index; d[0] and positions beyond 8 stay 0.
struct Digits {
  int d[10];
};
// Peels digits off lowest position first: index 15 gives d[1] = 0, d[2] = 2, d[3] = 1, an empty
// square, a BLACK and a WHITE disc. A ninth digit is dropped, so 6561 reads as an empty line.
Digits digitsOf(int index) {
  Digits digits{};
  for (int p = 1; p <= 8; ++p) {
    digits.d[p] = index % 3;
    index /= 3;
  }
  return digits;
}

int threeToThe(int k) { return pow3[k + 1]; }

// One colour's moves in a line of the given length, written at extended index ext.
void fillLineMoves(int ext, const Digits& digits, int length, int colour) {
  LineTables& t = builtTables;
  const int* d = digits.d;
  const int opponent = opponentOf(colour);
  std::uint8_t* slots = t.lineMoves[ext] + lineMovesOffset(colour);
  std::uint8_t* bySlot = t.flipBySlot[ext] + flipBySlotOffset(colour);
  std::uint8_t* byPos = t.flipByPos[ext] + flipByPosOffset(colour);
  std::int32_t& count = colour == WHITE ? t.flipCountWhite[ext] : t.flipCountBlack[ext];
  // clear the colour's slots (and everything else it writes, so that a rerun rewrites the same)
  std::memset(slots, 0, 4);
  // The sizes cover one colour's half of each record, so filling BLACK after WHITE leaves WHITE's
  // bytes alone.
  std::memset(bySlot, 0, 8);
  std::memset(byPos, 0, 16);
  count = 0;
  std::uint8_t& mask = t.moveMask[ext][colour == WHITE ? 0 : 1];
  mask = 0;
  int used = 0;
  // every empty position
  for (int p = 1; p <= length; ++p) {
    if (d[p] != EMPTY) continue;
    int first = p;
    int last = p;
    bool flanked = false;
    // A capture needs an opponent's disc and an own disc beyond it, so the last two positions
    // cannot capture to the right. For index 15 and length 3, WHITE's move at 1 meets BLACK at 2
    // and its own disc at 3, which gives the range 1 to 2.
    if (p <= length - 2 && d[p + 1] == opponent) {
      for (int q = p + 1; q <= length; ++q) {
        if (d[q] == colour) {
          flanked = true;
          last = q - 1;
          break;
        }
        if (d[q] == EMPTY) break;
      }
    }
    // The search above moves only last and this one only first, so a move that captures both ways
    // gets one joined range: at 4, taking 2-3 and 5-6, it is 2 to 6 and count becomes 4.
    if (p >= 3 && d[p - 1] == opponent) {
      for (int q = p - 1; q >= 1; --q) {
        if (d[q] == colour) {
          flanked = true;
          first = q + 1;
          break;
        }
        if (d[q] == EMPTY) break;
      }
    }
    if (!flanked) continue;
    // Eight squares hold at most three moves of one colour: two discs of the opponent's between.
    slots[used] = static_cast<std::uint8_t>(p);
    bySlot[2 * used] = static_cast<std::uint8_t>(first);
    bySlot[2 * used + 1] = static_cast<std::uint8_t>(last);
    byPos[2 * p - 2] = static_cast<std::uint8_t>(first);
    byPos[2 * p - 1] = static_cast<std::uint8_t>(last);
    count = last - first;  // the range less the move itself; the last move found wins
    ++used;
    mask |= static_cast<std::uint8_t>(1 << (p - 1));
  }
}

// Unused slots hold 0, so position must be at least 1. The index is used without a line base and
// is therefore read as a line of length 8.
bool hasMoveAt(int index, int colour, int position) {
  const std::uint8_t* slots = lineTables.lineMoves[index] + lineMovesOffset(colour);
  return slots[0] == position || slots[1] == position || slots[2] == position;
}

// Signed disc value from WHITE's view.
int sideSign(int digit) { return digit == WHITE ? 1 : digit == BLACK ? -1 : 0; }

}  // namespace

void initLineMoveTables() {
  LineTables& t = builtTables;
  for (int m = 0; m < 256; ++m) {
    t.columnSpread[m] = t.diagSpread[m] = t.antiSpread[m] = 0;
    for (int p = 1; p <= 8; ++p) {
      if (!(m & (1 << (p - 1)))) continue;
      // Mask 5, positions 1 and 3, becomes squares 0 and 16 in the column, 0 and 18 on the
      // diagonal, 56 and 42 on the anti-diagonal.
      t.columnSpread[m] |= std::uint64_t{1} << (8 * (p - 1));
      t.diagSpread[m] |= std::uint64_t{1} << (9 * (p - 1));
      t.antiSpread[m] |= std::uint64_t{1} << (63 - 7 * p);
    }
  }
  for (int length = 8; length >= 3; --length) {
    const int base = lineBase(length);
    // Staying below 3^length keeps the digits past a short line's end at 0 and its entries inside
    // their own block: length 3 fills 9801 to 9827.
    for (int i = 0; i < threeToThe(length); ++i) {
      const Digits digits = digitsOf(i);
      fillLineMoves(base + i, digits, length, WHITE);
      fillLineMoves(base + i, digits, length, BLACK);
    }
  }
}

void initDigitTables() {
  LineTables& t = builtTables;
  for (int i = 0; i < 6561; ++i) {
    const Digits digits = digitsOf(i);
    const int* d = digits.d;
    const int low = d[1] + 3 * d[2] + 9 * d[3] + 27 * d[4] + 81 * d[5];
    const int high = d[8] + 3 * d[7] + 9 * d[6] + 27 * d[5] + 81 * d[4];
    t.touchedEdge[i] = {static_cast<std::uint16_t>(low), static_cast<std::uint16_t>(high),
                        static_cast<std::uint16_t>(243 * low), static_cast<std::uint16_t>(243 * high)};
    // inner stays below 729 and middle is a multiple of 729, so their sum identifies both; the
    // largest, 728 + 58320 = 59048, still fits 16 bits unsigned.
    const int inner = d[2] + 3 * d[3] + 9 * d[4] + 27 * d[5] + 81 * d[6] + 243 * d[7];
    const int middle = (d[3] + 3 * d[4] + 9 * d[5] + 27 * d[6]) * 729;
    t.quietEdge[i] = {static_cast<std::uint16_t>(d[1] == EMPTY && d[8] == EMPTY ? inner : 0),
                      static_cast<std::uint16_t>(d[2] == EMPTY && d[7] == EMPTY ? middle : 0)};
  }
  for (int i = 0; i < 10000; ++i) {
    const Digits digits = digitsOf(i);
    const int* d = digits.d;
    int first = 0;
    for (int p = 1; p <= 8; ++p) {
      if (d[p] == EMPTY) {
        first = p;
        break;
      }
    }
    t.firstEmpty[i] = static_cast<std::uint8_t>(first);
  }
}

void initSquareTables() {
  LineTables& t = builtTables;
  for (int s = 0; s < 64; ++s) {
    // Square 19 has a = 4 and b = 3: diagonal 8 at position 3, anti-diagonal 5 at position 4.
    const int a = s % 8 + 1;
    const int b = s / 8 + 1;
    const int diag = a - b + 7;
    const int anti = a + b - 2;
    const int diagPos = a < b ? a : b;
    const int antiPos = a + b <= 8 ? a : 9 - b;
    // The block whose 3x3 area holds the square; digit k counts along the corner's row, then inwards.
    int block = -1;
    const bool west = a <= 3, east = a >= 6, south = b <= 3, north = b >= 6;
    if (west && south) block = 0;
    else if (east && north) block = 1;
    else if (west && north) block = 2;
    else if (east && south) block = 3;
    std::uint32_t* info = t.squareInfo[s];
    info[INFO_COLUMN] = a;
    info[INFO_COLUMN_WEIGHT] = pow3[b];
    info[INFO_ROW] = b;
    info[INFO_ROW_WEIGHT] = pow3[a];
    info[INFO_DIAG] = diag;
    info[INFO_DIAG_WEIGHT] = pow3[diagPos];
    info[INFO_ANTI] = anti;
    info[INFO_ANTI_WEIGHT] = pow3[antiPos];
    info[INFO_CORNER] = 0;
    info[INFO_CORNER_WEIGHT] = 0;
    if (block >= 0) {
      // Both distances count from the block's own corner, so the four blocks number their squares
      // as mirror images. Square 9 is 1 along and 1 inwards: digit 4, weight 81.
      const int along = west ? a - 1 : 8 - a;
      const int inwards = south ? b - 1 : 8 - b;
      info[INFO_CORNER] = block;
      info[INFO_CORNER_WEIGHT] = pow3[3 * inwards + along + 1];
    }
    std::uint32_t* pos = t.squarePos[s];
    std::memset(pos, 0, sizeof t.squarePos[s]);
    pos[1] = b;
    pos[3] = a;
    pos[5] = diagPos;
    pos[7] = antiPos;
    // Positions run from 1 to 8 in steps of 8 entries per line, so position 8 falls on the next
    // line's unused entry 0: h1 is rowSquare[16], a2 is rowSquare[17].
    t.rowSquare[8 * b + a] = static_cast<std::uint8_t>(s);
    t.colSquare[8 * a + b] = static_cast<std::uint8_t>(s);
    t.diagSquare[8 * diag + diagPos] = static_cast<std::uint8_t>(s);
    t.antiSquare[8 * anti + antiPos] = static_cast<std::uint8_t>(s);
  }
}

void initLineScoreTables() {
  LineTables& t = builtTables;
  for (int i = 0; i < 6561; ++i) {
    const Digits digits = digitsOf(i);
    const int* d = digits.d;
    // Takeable means that the side opposing the disc next to the corner can play the corner along
    // this line; captures along other lines are not seen here.
    const bool nearTakeable = (d[2] == BLACK && hasMoveAt(i, WHITE, 1)) || (d[2] == WHITE && hasMoveAt(i, BLACK, 1));
    const bool farTakeable = (d[7] == BLACK && hasMoveAt(i, WHITE, 8)) || (d[7] == WHITE && hasMoveAt(i, BLACK, 8));
    t.diagX[i][0] = static_cast<std::int16_t>(d[2] * 6561);
    t.diagX[i][1] = static_cast<std::int16_t>(d[7] * 6561);
    t.diagX[i][2] = static_cast<std::int16_t>(nearTakeable * 19683);
    t.diagX[i][3] = static_cast<std::int16_t>(farTakeable * 19683);
    t.xSafe[i] = (d[2] != EMPTY && d[1] == EMPTY && !nearTakeable ? 1 : 0) |
                 (d[7] != EMPTY && d[8] == EMPTY && !farTakeable ? 2 : 0);

    // Every disc of the line counts, position 8 as well: the tables then score a line and its mirror
    // alike, as every other term here does.
    int discs = 0;
    for (int p = 1; p <= 8; ++p) discs += 3 * sideSign(d[p]);
    int edge = 22 * (sideSign(d[1]) + sideSign(d[8])) + discs;
    int x = 0;
    if (d[1] == EMPTY) {
      // A lone WHITE disc at position 2 ends with edge 3 - 4 = -1 and x -10. The largest edge,
      // eight discs of one colour, is 44 + 24 = 68, so the casts to 8 bits below lose nothing.
      edge -= 4 * sideSign(d[2]);
      x -= 10 * sideSign(d[2]);
    }
    if (d[8] == EMPTY) {
      edge -= 4 * sideSign(d[7]);
      x -= 10 * sideSign(d[7]);
    }
    int mobility = 0;
    for (int k = 0; k < 3; ++k) {
      if (t.lineMoves[i][lineMovesOffset(WHITE) + k]) mobility += 5;
      if (t.lineMoves[i][lineMovesOffset(BLACK) + k]) mobility -= 5;
    }
    t.edgeScore[i] = static_cast<std::int8_t>(edge);
    t.discScore[i] = static_cast<std::int8_t>(discs);
    t.xScore[i] = static_cast<std::int8_t>(x);
    t.mobilityScore[i] = static_cast<std::int8_t>(mobility);
  }
}

void initBoardTables() {
  static std::once_flag once;
  // A thread that arrives during the first run waits here until it is finished, so it never
  // returns to half-filled tables.
  std::call_once(once, [] {
    initLineMoveTables();
    initDigitTables();
    initHashKeys();
    initSquareTables();
    initLineScoreTables();
    initBoardKeyTables();
    initSquareSteps();
  });
}

}  // namespace corvo
