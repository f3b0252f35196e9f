/*
 * Plays a move by turning over a range of discs along each of the up to four lines through its
 * square. makeMoveFor relies on the slot codes the move generator stored, while makeMoveAtFor
 * starts from a bare square and tests legality first. Both pass one EdgeSteps through their flips
 * and apply it afterwards, then place the disc and update the corner threats. The functions at the
 * end choose the colour's instance or, by build switch, the step-based routines.
 */
#include "engine/board/make_move.h"

#include "engine/board/line_tables.h"
#include "engine/board/move_parts.h"
#include "engine/board/step_moves.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {
using namespace move_parts;

// The move must have been generated for colour C on this very position: its codes number slots of
// the lines as they stand now, and nothing here tests whether it is legal.
template <int C>
int makeMoveFor(EnginePosition& p, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int codes = move.slotCodes;
  constexpr int offset = flipBySlotOffset(C);
  touchEdges(p, s);
  // One disc is added however many flip, since a flip changes colour and not occupancy.
  ++p.discCount;
  // flips, row, column, diagonal, anti-diagonal; a flip along one line never touches another line
  // through s, so each range is read from an index no earlier flip has changed
  int flipped = 0;
  EdgeSteps edges;
  // Each line has two bits of the codes: 0 means no flips there, 1 to 3 mean slot k - 1. Code 2
  // reads the second pair of the colour's bytes.
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[p.rowIndex[b]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, edges, t.rowSquare + 8 * b, r[0], r[1], a);
  }
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[p.colIndex[a]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, edges, t.colSquare + 8 * a, r[0], r[1], b);
  }
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    // No diagBase is added here. A length-3 diagonal with index 15 reads entry 15 of the length-8
    // block, where WHITE's slot 0 again holds the range 1 to 2. Extra moves past the diagonal's
    // end come later in ascending order, so they cannot shift the real slots.
    const std::uint8_t* r = t.flipBySlot[p.diagIndex[n]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, edges, t.diagSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][5]));
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    const std::uint8_t* r = t.flipBySlot[p.antiIndex[n]] + offset + 2 * (k - 1);
    flipped += flipRange<C>(p, edges, t.antiSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][7]));
  }
  applyEdgeSteps<C == WHITE>(p, edges);
  if constexpr (C == WHITE) p.blackCount = static_cast<std::uint8_t>(p.blackCount - flipped);
  else p.blackCount = static_cast<std::uint8_t>(p.blackCount + flipped);
  // The turn passes without asking whether the opponent can move; a pass is left to the caller.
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
  const std::uint8_t* col = t.flipByPos[p.colIndex[a]] + offset + 2 * b - 2;
  const std::uint8_t* dia = t.flipByPos[p.diagIndex[diag]] + offset + 2 * static_cast<int>(pos[5]) - 2;
  const std::uint8_t* ant = t.flipByPos[p.antiIndex[anti]] + offset + 2 * static_cast<int>(pos[7]) - 2;
  const int rowFirst = row[0], rowLast = row[1], colFirst = col[0], colLast = col[1];
  const int diaFirst = dia[0], diaLast = dia[1], antFirst = ant[0], antLast = ant[1];
  // A real range holds the move and at least one flipped disc, so its ends differ; equal ends are
  // the (0, 0) of a line without a move. Four such lines mean an illegal square, and p is still
  // unchanged. Below, a nonzero first is therefore enough to select the lines that flip.
  if (rowFirst == rowLast && colFirst == colLast && diaFirst == diaLast && antFirst == antLast) return 0;
  int flipped = 0;
  EdgeSteps edges;
  if (rowFirst) flipped += flipRange<C>(p, edges, t.rowSquare + 8 * b, rowFirst, rowLast, a);
  if (colFirst) flipped += flipRange<C>(p, edges, t.colSquare + 8 * a, colFirst, colLast, b);
  if (diaFirst) flipped += flipRange<C>(p, edges, t.diagSquare + 8 * diag, diaFirst, diaLast, static_cast<int>(pos[5]));
  if (antFirst) flipped += flipRange<C>(p, edges, t.antiSquare + 8 * anti, antFirst, antLast, static_cast<int>(pos[7]));
  applyEdgeSteps<C == WHITE>(p, edges);
  if constexpr (C == WHITE) p.blackCount = static_cast<std::uint8_t>(p.blackCount - flipped);
  else p.blackCount = static_cast<std::uint8_t>(p.blackCount + flipped);
  placeDisc<C>(p, s);
  updateCornerThreats<C>(p, s);
  touchEdges(p, s);
  ++p.discCount;
  p.sideToMove = static_cast<std::uint8_t>(p.sideToMove == WHITE ? BLACK : WHITE);
  return 1;
}

}  // namespace

void makeChildMove(const EnginePosition& parent, EnginePosition& child, EngineMove move, int colour) {
#if CORVO_STEP_MOVES
  makeChildBySteps(parent, child, move, colour);
#else
  // When both names refer to one record there is nothing to copy, and the move is played on the
  // parent itself.
  if (&child != &parent) child = parent;
  makeMove(child, move, colour);
#endif
}

// Any colour other than WHITE is played as BLACK here, without the argument checks of makeMoveAt.
int makeMove(EnginePosition& position, EngineMove move, int colour) {
  return colour == WHITE ? makeMoveFor<WHITE>(position, move) : makeMoveFor<BLACK>(position, move);
}

int makeMoveAt(EnginePosition& position, int square, int colour) {
#if CORVO_STEP_MOVES_AT
  if (square < 0 || square > 63) return 0;
  if (colour != WHITE && colour != BLACK) return 0;
  return makeMoveAtBySteps(position, square, colour);
#else
  return makeMoveAtByLines(position, square, colour);
#endif
}

int makeMoveAtByLines(EnginePosition& position, int square, int colour) {
  // The square indexes the tables directly, so it is checked before the first read; 64 would reach
  // the spare record, which is no square.
  if (square < 0 || square > 63) return 0;
  if (colour == WHITE) return makeMoveAtFor<WHITE>(position, square);
  if (colour == BLACK) return makeMoveAtFor<BLACK>(position, square);
  return 0;
}

CORVO_KERNEL_END
}  // namespace corvo
