/*
 * Plays a move on an EnginePosition in place, updating the line indices, counts, keys and corner
 * fields step by step instead of rebuilding them. makeMove takes a move whose slot codes already
 * name the ranges to flip, while makeMoveAt looks the ranges up from the square alone and reports
 * 0 if nothing flips. Both then flip the ranges, place the new disc and refresh the corner
 * threats, which are read from the finished edge line. The colour is a template parameter, so its
 * tests are settled at compile time.
 */
#include "engine/board/make_move.h"

#include "engine/board/line_tables.h"

namespace {

// Turns the disc on square over to colour C: its five lines change by one digit step.
template <int C>
inline void flipDisc(EnginePosition& p, int square) {
  // The disc must belong to the other colour. Otherwise the digit would leave the range 0 to 2 and
  // carry into or borrow from its neighbours, and the index would describe a different line. The
  // counts are left to the caller.
  const std::uint32_t* f = lineTables.squareInfo[square];
  if constexpr (C == WHITE) {  // BLACK -> WHITE: digit 2 -> 1
    // A disc at position 3 of its column turning WHITE lowers the column index by 9.
    p.colIndex[f[INFO_COLUMN]] -= static_cast<std::uint16_t>(f[INFO_COLUMN_WEIGHT]);
    p.rowIndex[f[INFO_ROW]] -= static_cast<std::uint16_t>(f[INFO_ROW_WEIGHT]);
    p.diagIndex[f[INFO_DIAG]] -= static_cast<std::uint16_t>(f[INFO_DIAG_WEIGHT]);
    p.antiIndex[f[INFO_ANTI]] -= static_cast<std::uint16_t>(f[INFO_ANTI_WEIGHT]);
    p.cornerIndex[f[INFO_CORNER]] -= static_cast<std::uint16_t>(f[INFO_CORNER_WEIGHT]);
  } else {  // WHITE -> BLACK: digit 1 -> 2
    p.colIndex[f[INFO_COLUMN]] += static_cast<std::uint16_t>(f[INFO_COLUMN_WEIGHT]);
    p.rowIndex[f[INFO_ROW]] += static_cast<std::uint16_t>(f[INFO_ROW_WEIGHT]);
    p.diagIndex[f[INFO_DIAG]] += static_cast<std::uint16_t>(f[INFO_DIAG_WEIGHT]);
    p.antiIndex[f[INFO_ANTI]] += static_cast<std::uint16_t>(f[INFO_ANTI_WEIGHT]);
    p.cornerIndex[f[INFO_CORNER]] += static_cast<std::uint16_t>(f[INFO_CORNER_WEIGHT]);
  }
  // XOR with the same keys serves both directions: it adds them when the disc turns WHITE and
  // removes them when it turns BLACK.
  p.hashKey1 ^= f[INFO_WHITE_KEY1];
  p.hashKey2 ^= f[INFO_WHITE_KEY2];
}

// Flips positions first…last of a line except the move's own position; returns the number flipped.
template <int C>
inline int flipRange(EnginePosition& p, const std::uint8_t* squareAt, int first, int last, int own) {
  // The move's own square is still empty, so it is stepped over; placeDisc fills it later. A range
  // (2, 5) with the move at 4 flips 2, 3 and 5, and 5 - 2 = 3 is the number returned.
  for (int q = first; q < own; ++q) flipDisc<C>(p, squareAt[q]);
  for (int q = own + 1; q <= last; ++q) flipDisc<C>(p, squareAt[q]);
  return last - first;
}

// The new disc: weight once for WHITE, twice for BLACK.
template <int C>
inline void placeDisc(EnginePosition& p, int square) {
  // The square must be empty, because the weight is added to a digit assumed to be 0. discCount is
  // raised by the callers, but a new BLACK disc is counted here.
  const std::uint32_t* f = lineTables.squareInfo[square];
  constexpr std::uint32_t times = C == WHITE ? 1 : 2;
  p.colIndex[f[INFO_COLUMN]] += static_cast<std::uint16_t>(times * f[INFO_COLUMN_WEIGHT]);
  p.rowIndex[f[INFO_ROW]] += static_cast<std::uint16_t>(times * f[INFO_ROW_WEIGHT]);
  p.diagIndex[f[INFO_DIAG]] += static_cast<std::uint16_t>(times * f[INFO_DIAG_WEIGHT]);
  p.antiIndex[f[INFO_ANTI]] += static_cast<std::uint16_t>(times * f[INFO_ANTI_WEIGHT]);
  p.cornerIndex[f[INFO_CORNER]] += static_cast<std::uint16_t>(times * f[INFO_CORNER_WEIGHT]);
  p.hashKey1 ^= f[INFO_OCCUPIED_KEY1];
  p.hashKey2 ^= f[INFO_OCCUPIED_KEY2];
  if constexpr (C == WHITE) {
    p.hashKey1 ^= f[INFO_WHITE_KEY1];
    p.hashKey2 ^= f[INFO_WHITE_KEY2];
  } else {
    ++p.blackCount;
  }
}

// Squares that are neither a corner nor an X-square have class 0 and change nothing. The class
// gives two edges, so a disc on b2 marks row 1 and column a.
inline void touchEdges(EnginePosition& p, int square) {
  if (const int cls = cornerXClass[square]) {
    p.edgeTouched[CORNER_X_EDGES[cls][0]] = 1;
    p.edgeTouched[CORNER_X_EDGES[cls][1]] = 1;
  }
}

// The corner of edge m that colour can take next along that edge (the position-8 corner wins), or
// `none`.
inline int cornerOpenTo(const EnginePosition& p, int m, int colour, int none) {
  // Edges 1 and 2 are rows 1 and 8, edges 3 and 4 columns a and h. All have eight squares, so the
  // index needs no line base.
  const int index = m <= 2 ? p.rowIndex[m == 1 ? 1 : 8] : p.colIndex[m == 3 ? 1 : 8];
  const std::uint8_t* ranges = lineTables.flipByPos[index] + flipByPosOffset(colour);
  int corner = none;
  // The first byte of a range is at least 1 when the move exists, so testing that byte alone is
  // enough.
  if (ranges[0]) corner = EDGE_CORNERS[m][0];   // a move at position 1
  if (ranges[14]) corner = EDGE_CORNERS[m][1];  // a move at position 8
  return corner;
}

// Corner bookkeeping after C played square.
template <int C>
inline void updateCornerThreats(EnginePosition& p, int square) {
  // Must run after the flips and placeDisc, since the edge index has to show the finished move.
  // The old threat is saved before it is reset.
  p.prevCornerThreat = p.cornerThreat;
  p.cornerThreat = NO_CORNER;
  const int m = edgeClass[square];
  // Corners have edge class 0 too, so playing one leaves no new threat.
  if (!m) return;
  p.cornerThreat = static_cast<std::uint8_t>(cornerOpenTo(p, m, C, NO_CORNER));
  // A threat carried over from before the move takes precedence; only without one is the edge
  // checked for a corner this C-square opened to the opponent.
  if (p.prevCornerThreat == NO_CORNER && cSquareClass[square])
    p.prevCornerThreat = static_cast<std::uint8_t>(cornerOpenTo(p, m, opponentOf(C), NO_CORNER));
}

template <int C>
int makeMoveFor(EnginePosition& p, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  // The codes are not checked here: they must have been built for this position and this colour.
  // Code 9 is row code 1 and column code 2, so the row uses slot 0 (bytes 0 and 1) and the column
  // slot 1 (bytes 2 and 3).
  const int codes = move.slotCodes;
  constexpr int offset = flipBySlotOffset(C);
  touchEdges(p, s);
  ++p.discCount;
  // flips, row, column, diagonal, anti-diagonal; a flip along one line never touches another line
  // through s, so each range is read from an index no earlier flip has changed
  int flipped = 0;
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[p.rowIndex[b]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, t.rowSquare + 8 * b, r[0], r[1], a);
  }
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[p.colIndex[a]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, t.colSquare + 8 * a, r[0], r[1], b);
  }
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    const std::uint8_t* r = t.flipBySlot[p.diagIndex[n]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, t.diagSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][5]));
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    const std::uint8_t* r = t.flipBySlot[p.antiIndex[n]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, t.antiSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][7]));
  }
  if constexpr (C == WHITE) p.blackCount = static_cast<std::uint8_t>(p.blackCount - flipped);
  else p.blackCount = static_cast<std::uint8_t>(p.blackCount + flipped);
  // Set from C, whatever side was stored before.
  p.sideToMove = static_cast<std::uint8_t>(opponentOf(C));
  placeDisc<C>(p, s);
  updateCornerThreats<C>(p, s);
  return 1;
}

template <int C>
int makeMoveAtFor(EnginePosition& p, int s) {
  const LineTables& t = lineTables;
  const std::uint32_t* info = t.squareInfo[s];
  const std::uint32_t* pos = t.squarePos[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int diag = static_cast<int>(info[INFO_DIAG]);
  const int anti = static_cast<int>(info[INFO_ANTI]);
  constexpr int offset = flipByPosOffset(C);
  // The colour's range at s in each line; read them all first so that an illegal square changes nothing.
  const std::uint8_t* row = t.flipByPos[p.rowIndex[b]] + offset + 2 * a - 2;
  // Position p has its pair at bytes 2p - 2 and 2p - 1 of the colour's half, so b = 1 reads the
  // first pair.
  const std::uint8_t* col = t.flipByPos[p.colIndex[a]] + offset + 2 * b - 2;
  const std::uint8_t* dia = t.flipByPos[p.diagIndex[diag]] + offset + 2 * static_cast<int>(pos[5]) - 2;
  const std::uint8_t* ant = t.flipByPos[p.antiIndex[anti]] + offset + 2 * static_cast<int>(pos[7]) - 2;
  const int rowFirst = row[0], rowLast = row[1], colFirst = col[0], colLast = col[1];
  const int diaFirst = dia[0], diaLast = dia[1], antFirst = ant[0], antLast = ant[1];
  // A real range holds the move and at least one flipped disc, so first and last are equal only
  // for the (0, 0) of a line without a move. An occupied square has (0, 0) in all four lines and
  // is refused here as well.
  if (rowFirst == rowLast && colFirst == colLast && diaFirst == diaLast && antFirst == antLast) return 0;
  int flipped = 0;
  // The test is needed: from first = 0 flipRange would start at place 0, which is not a position
  // of this line.
  if (rowFirst) flipped += flipRange<C>(p, t.rowSquare + 8 * b, rowFirst, rowLast, a);
  if (colFirst) flipped += flipRange<C>(p, t.colSquare + 8 * a, colFirst, colLast, b);
  if (diaFirst) flipped += flipRange<C>(p, t.diagSquare + 8 * diag, diaFirst, diaLast, static_cast<int>(pos[5]));
  if (antFirst) flipped += flipRange<C>(p, t.antiSquare + 8 * anti, antFirst, antLast, static_cast<int>(pos[7]));
  if constexpr (C == WHITE) p.blackCount = static_cast<std::uint8_t>(p.blackCount - flipped);
  else p.blackCount = static_cast<std::uint8_t>(p.blackCount + flipped);
  placeDisc<C>(p, s);
  updateCornerThreats<C>(p, s);
  touchEdges(p, s);
  ++p.discCount;
  // The stored side is toggled, so the colour played is expected to be the side to move on entry.
  p.sideToMove = static_cast<std::uint8_t>(p.sideToMove == WHITE ? BLACK : WHITE);
  return 1;
}

}  // namespace

// Any colour other than WHITE is played as BLACK here, whereas makeMoveAt returns 0 for a value
// that is neither.
int makeMove(EnginePosition& position, EngineMove move, int colour) {
  return colour == WHITE ? makeMoveFor<WHITE>(position, move) : makeMoveFor<BLACK>(position, move);
}

int makeMoveAt(EnginePosition& position, int square, int colour) {
  // Checked first because the square indexes the tables directly; a refused call leaves the record
  // unchanged.
  if (square < 0 || square > 63) return 0;
  if (colour == WHITE) return makeMoveAtFor<WHITE>(position, square);
  if (colour == BLACK) return makeMoveAtFor<BLACK>(position, square);
  return 0;
}
