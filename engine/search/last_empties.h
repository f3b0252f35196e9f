#pragma once
// The exact search's last empties (six and fewer): null-window negamax over (mover, opponent) masks
// with no table and no ordering beyond quadrant parity. The empties travel as a packed list rather
// than the solver's linked list, so that a child's list is one shift and mask, and each size is its
// own unrolled function. The last square is counted, not played.
#include <cstdint>

#include "engine/board/bitboard.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct SearchWorker;

constexpr int LAST_EMPTIES = 6;   // up to here the empties are a packed list
constexpr int PARITY_EMPTIES = 4;  // above this each node orders its moves by the current parity

// Empty squares, one per byte from the lowest: byte k is the k-th square to try.
using SquareList = std::uint64_t;

CORVO_KERNEL_BEGIN
inline int squareAt(SquareList squares, int i) { return static_cast<int>((squares >> (8 * i)) & 0xff); }

// The list without its i-th square, the others in order.
inline SquareList without(SquareList squares, int i) {
  const SquareList below = (SquareList{1} << (8 * i)) - 1;
  return (squares & below) | ((squares >> 8) & ~below);
}

constexpr int quadrantOf(int square) { return (square % 8 >= 4 ? 1 : 0) + (square / 8 >= 4 ? 2 : 0); }

// Disc difference of a finished game for the mover, empties to the winner.
inline int finalDiscs(Bitboard own, Bitboard opp) {
  const int p = bitCount(own), o = bitCount(opp);
  if (p > o) return 64 - 2 * o;
  if (p < o) return 2 * p - 64;
  return 0;
}

// From here up every node of the exact search tries the stability cutoff below: on fewer empties the
// cap rarely pays for the stable discs' count.
constexpr int STABILITY_EMPTIES = 4;

// The stability cutoff: the opponent's stable discs stay its own to the end, so the mover scores at
// most 64 - 2 × their number. True, with that cap, when the cap is at most alpha (the node fails low on
// it). The discs are counted only when all of the opponent's could make it so, which is mostly near
// the top of the score range, where the tests of a lopsided score go.
inline bool stabilityCutoff(Bitboard own, Bitboard opp, int alpha, int& cap) {
  if (alpha < 64 - 2 * bitCount(opp)) return false;
  cap = 64 - 2 * bitCount(stableDiscs(opp, own | opp));
  return cap <= alpha;
}

// Solves the position with n <= LAST_EMPTIES empties, listed in `squares` in the solver's square
// order; parity has bit q set when quadrant q holds an odd number of them. With more than
// PARITY_EMPTIES each node tries the odd quadrants' squares first; from PARITY_EMPTIES down the order
// is fixed once (odd quadrants first) and kept. Fail-soft; counts nodes in the worker's state.nodeCount.
int searchLastEmpties(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, int n,
                      unsigned parity, bool passed);

// The same for a node with six empties that has not just passed, whose move mask the caller has.
int searchSixEmpties(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned parity,
                     Bitboard moves);
CORVO_KERNEL_END

}  // namespace corvo
