#pragma once
// The pieces every way of playing a move shares (make_move.cpp disc by disc, step_moves.cpp by step
// sums): placing and flipping discs in the line indices, and the corner bookkeeping after a move.
#include <cstring>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"
#include "engine/board/line_tables.h"

namespace corvo {

CORVO_KERNEL_BEGIN
namespace move_parts {

// Edge pattern weights summed as one word per edge (its four lanes), so that a move's flips change
// the record's edge lanes once, not in a chain of read-modify-writes per disc. Four named words
// rather than an array: an array was put on the stack, written word by word and read back whole.
struct EdgeSteps {
  std::uint64_t e0 = 0, e1 = 0, e2 = 0, e3 = 0;
};

inline std::uint64_t edgeWord(const std::uint16_t* lanes, int k) {
  std::uint64_t word;
  std::memcpy(&word, lanes + 4 * k, sizeof word);
  return word;
}

// Adds the square's edge pattern weights `times` times.
template <int times>
inline void addEdgeSteps(EdgeSteps& sum, int square) {
  const std::uint16_t* w = edgeLaneWeights.square[square];
  constexpr auto m = static_cast<std::uint64_t>(times);
  sum.e0 += m * edgeWord(w, 0);
  sum.e1 += m * edgeWord(w, 1);
  sum.e2 += m * edgeWord(w, 2);
  sum.e3 += m * edgeWord(w, 3);
}

// Adds the sum to the record's edge lanes (for a WHITE mover's flips, subtracts it).
template <bool subtract>
inline void applyEdgeSteps(EnginePosition& p, const EdgeSteps& sum) {
  const std::uint64_t step[4] = {sum.e0, sum.e1, sum.e2, sum.e3};
  for (int k = 0; k < 4; ++k) {
    std::uint64_t lanes = edgeWord(p.edgeIndex, k);
    if constexpr (subtract) lanes -= step[k];
    else lanes += step[k];
    std::memcpy(p.edgeIndex + 4 * k, &lanes, sizeof lanes);
  }
}

// Turns the disc on square over to colour C: its five lines change by one digit step (the edge lanes
// by the caller, from the EdgeSteps of the flips).
template <int C>
inline void flipDisc(EnginePosition& p, int square) {
  const std::uint32_t* f = lineTables.squareInfo[square];
  if constexpr (C == WHITE) {  // BLACK -> WHITE: digit 2 -> 1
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
  p.hashKey1 ^= f[INFO_WHITE_KEY1];
  p.hashKey2 ^= f[INFO_WHITE_KEY2];
}

// Flips positions first…last of a line except the move's own position, their edge weights into
// edges; returns the number flipped.
template <int C>
inline int flipRange(EnginePosition& p, EdgeSteps& edges, const std::uint8_t* squareAt, int first, int last, int own) {
  for (int q = first; q <= last; ++q) {
    if (q == own) continue;
    flipDisc<C>(p, squareAt[q]);
    addEdgeSteps<1>(edges, squareAt[q]);
  }
  return last - first;
}

// The new disc: weight once for WHITE, twice for BLACK.
template <int C>
inline void placeDisc(EnginePosition& p, int square) {
  const std::uint32_t* f = lineTables.squareInfo[square];
  constexpr std::uint32_t times = C == WHITE ? 1 : 2;
  EdgeSteps own;
  addEdgeSteps<static_cast<int>(times)>(own, square);
  applyEdgeSteps<false>(p, own);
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

inline void touchEdges(EnginePosition& p, int square) {
  if (const int cls = cornerXClass[square]) {
    p.edgeTouched[CORNER_X_EDGES[cls][0]] = 1;
    p.edgeTouched[CORNER_X_EDGES[cls][1]] = 1;
  }
}

// The corner of edge m that colour can take next along that edge (the position-8 corner wins), or
// `none`.
inline int cornerOpenTo(const EnginePosition& p, int m, int colour, int none) {
  const int index = m <= 2 ? p.rowIndex[m == 1 ? 1 : 8] : p.colIndex[m == 3 ? 1 : 8];
  // the move mask rather than the ranges: the small table the move lists keep in cache
  const std::uint8_t moves = lineTables.moveMask[index][colour == WHITE ? 0 : 1];
  int corner = none;
  if (moves & 1) corner = EDGE_CORNERS[m][0];    // a move at position 1
  if (moves & 128) corner = EDGE_CORNERS[m][1];  // a move at position 8
  return corner;
}

// The part of the corner bookkeeping after C played square that only an edge square has, once
// prevCornerThreat holds the parent's cornerThreat and cornerThreat NO_CORNER.
template <int C>
inline void updateEdgeThreats(EnginePosition& p, int square) {
  const int m = edgeClass[square];
  if (!m) return;
  p.cornerThreat = static_cast<std::uint8_t>(cornerOpenTo(p, m, C, NO_CORNER));
  if (p.prevCornerThreat == NO_CORNER && cSquareClass[square])
    p.prevCornerThreat = static_cast<std::uint8_t>(cornerOpenTo(p, m, opponentOf(C), NO_CORNER));
}

// Corner bookkeeping after C played square.
template <int C>
inline void updateCornerThreats(EnginePosition& p, int square) {
  p.prevCornerThreat = p.cornerThreat;
  p.cornerThreat = NO_CORNER;
  updateEdgeThreats<C>(p, square);
}

}  // namespace move_parts
CORVO_KERNEL_END

}  // namespace corvo
