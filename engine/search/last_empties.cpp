#include "engine/search/last_empties.h"
#include "engine/search/search_worker.h"

#include "engine/board/last_flips.h"
#include "engine/search/search_state.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

constexpr int NO_SCORE = -100;  // below every score: no move tried yet

// The same quadrants as quadrantOf, from the square's bits: column bit 2 and row bit 2.
inline unsigned quadrantBit(int square) { return 1u << (((square >> 2) & 1) | ((square >> 4) & 2)); }

struct NeighbourTable {
  Bitboard of[64];
};
constexpr NeighbourTable makeNeighbours() {
  NeighbourTable t{};
  for (int s = 0; s < 64; ++s) {
    for (int d = 0; d < DIRECTIONS; ++d) {
      const int col = s % 8 + DIRECTION_STEP[d][0], row = s / 8 + DIRECTION_STEP[d][1];
      if (col >= 0 && col < 8 && row >= 0 && row < 8) t.of[s] |= squareBit(col + 8 * row);
    }
  }
  return t;
}
constexpr NeighbourTable neighbours = makeNeighbours();

// The N squares (or, for POSITIONS, their positions in the list) with those of odd quadrants first,
// each part in list order. Without branches: which quadrants are odd is no better than a coin toss
// to the branch predictor.
template <int N, bool POSITIONS = false>
SquareList byParity(SquareList squares, unsigned parity) {
  SquareList odd = 0, even = 0;
  unsigned oddShift = 0, evenShift = 0;
  for (int i = 0; i < N; ++i) {
    const SquareList x = squares >> (8 * i) & 0xff;
    const SquareList isOdd = (parity & quadrantBit(static_cast<int>(x))) != 0;
    const SquareList value = POSITIONS ? static_cast<SquareList>(i) : x;
    odd |= (value << oddShift) & (0 - isOdd);
    even |= (value << evenShift) & (isOdd - 1);
    oddShift += 8 * static_cast<unsigned>(isOdd);
    evenShift += 8 - 8 * static_cast<unsigned>(isOdd);
  }
  return odd | even << oddShift;
}

// The last empty square: the mover plays it if it can, else the opponent, else it goes to the winner.
inline int lastSquare(SearchWorker& w, Bitboard own, Bitboard opp, int square) {
  ++w.state.nodeCount;
  const int p = bitCount(own);
  if (const int n = lastFlipCount(own, square)) return 2 * (p + 1 + n) - 64;
  if (const int n = lastFlipCount(opp, square)) return 2 * (p - n) - 64;
  return p > 31 ? 2 * p - 62 : 2 * p - 64;  // 63 discs: never a draw
}

// N empties in a fixed order: each child keeps the others in theirs.
template <int N>
int searchFixed(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, bool passed) {
  if constexpr (N == 1) {
    return lastSquare(w, own, opp, squareAt(squares, 0));
  } else {
    ++w.state.nodeCount;
    if constexpr (N >= STABILITY_EMPTIES) {
      if (int cap; stabilityCutoff(own, opp, alpha, cap)) return cap;
    }
    int best = NO_SCORE;
    // from three empties up one move mask costs less than a neighbour test and a flip search per
    // square, and the branches on it do not wait for the flips
    const Bitboard moves = N >= 3 ? legalMoves(own, opp) : 0;
    for (int i = 0; i < N; ++i) {
      const int x = squareAt(squares, i);
      Bitboard f;
      if constexpr (N >= 3) {
        if (!(moves & squareBit(x))) continue;
        f = flipsAt(own, opp, x);
      } else {
        if (!(neighbours.of[x] & opp)) continue;
        f = flipsAt(own, opp, x);
        if (!f) continue;
      }
      const int v = -searchFixed<N - 1>(w, opp ^ f, own | f | squareBit(x), -alpha - 1, without(squares, i), false);
      if (v > best) {
        best = v;
        if (v > alpha) return v;
      }
    }
    if (best != NO_SCORE) return best;
    if (passed) return finalDiscs(own, opp);
    return -searchFixed<N>(w, opp, own, -alpha - 1, squares, true);
  }
}

// N empties, odd quadrants' squares first at every node; each child gets the others in list order.
template <int N>
int searchParity(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned parity,
                 bool passed, Bitboard moves) {
  ++w.state.nodeCount;
  if (int cap; stabilityCutoff(own, opp, alpha, cap)) return cap;
  if (!moves) {
    if (passed) return finalDiscs(own, opp);
    return -searchParity<N>(w, opp, own, -alpha - 1, squares, parity, true, legalMoves(opp, own));
  }
  int best = NO_SCORE;
  const SquareList order = byParity<N, true>(squares, parity);
  for (int k = 0; k < N; ++k) {
    const int i = squareAt(order, k);
    const int x = squareAt(squares, i);
    if (!(moves & squareBit(x))) continue;
    const Bitboard f = flipsAt(own, opp, x);
    const Bitboard childOwn = opp ^ f, childOpp = own | f | squareBit(x);
    const SquareList rest = without(squares, i);
    const unsigned childParity = parity ^ quadrantBit(x);
    int v;
    if constexpr (N - 1 > PARITY_EMPTIES) {
      v = -searchParity<N - 1>(w, childOwn, childOpp, -alpha - 1, rest, childParity, false,
                               legalMoves(childOwn, childOpp));
    } else {
      v = -searchFixed<N - 1>(w, childOwn, childOpp, -alpha - 1, byParity<N - 1>(rest, childParity), false);
    }
    if (v > best) {
      best = v;
      if (v > alpha) return v;
    }
  }
  return best;
}

static_assert(LAST_EMPTIES == 6 && PARITY_EMPTIES == 4, "searchLastEmpties lists the sizes one by one");

}  // namespace

int searchLastEmpties(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, int n,
                      unsigned parity, bool passed) {
  switch (n) {
    case 0:  // a full board: counted as the mover's node and, unless it has just been one, its pass
      w.state.nodeCount += passed ? 1 : 2;
      return finalDiscs(own, opp);
    case 1: return searchFixed<1>(w, own, opp, alpha, squares, passed);
    case 2: return searchFixed<2>(w, own, opp, alpha, byParity<2>(squares, parity), passed);
    case 3: return searchFixed<3>(w, own, opp, alpha, byParity<3>(squares, parity), passed);
    case 4: return searchFixed<4>(w, own, opp, alpha, byParity<4>(squares, parity), passed);
    case 5: return searchParity<5>(w, own, opp, alpha, squares, parity, passed, legalMoves(own, opp));
    default: return searchParity<6>(w, own, opp, alpha, squares, parity, passed, legalMoves(own, opp));
  }
}

int searchSixEmpties(SearchWorker& w, Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned parity,
                     Bitboard moves) {
  return searchParity<6>(w, own, opp, alpha, squares, parity, false, moves);
}

CORVO_KERNEL_END
}  // namespace corvo
