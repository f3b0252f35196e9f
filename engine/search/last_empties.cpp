#include "engine/search/last_empties.h"

#include "engine/board/last_flips.h"
#include "engine/search/search_state.h"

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

inline int squareAt(SquareList squares, int i) { return static_cast<int>((squares >> (8 * i)) & 0xff); }

// The list without its i-th square, the others in order.
inline SquareList without(SquareList squares, int i) {
  const SquareList below = (SquareList{1} << (8 * i)) - 1;
  return (squares & below) | ((squares >> 8) & ~below);
}

// The N squares with those of odd quadrants first, each part in list order.
template <int N>
SquareList byParity(SquareList squares, unsigned parity) {
  SquareList odd = 0, even = 0;
  int oddCount = 0, evenCount = 0;
  for (int i = 0; i < N; ++i) {
    const SquareList x = squares >> (8 * i) & 0xff;
    if (parity & quadrantBit(static_cast<int>(x))) {
      odd |= x << (8 * oddCount++);
    } else {
      even |= x << (8 * evenCount++);
    }
  }
  return odd | even << (8 * oddCount);
}

// The last empty square: the mover plays it if it can, else the opponent, else it goes to the winner.
inline int lastSquare(Bitboard own, Bitboard opp, int square) {
  ++searchState.nodeCount;
  const int p = bitCount(own);
  if (const int n = lastFlipCount(own, square)) return 2 * (p + 1 + n) - 64;
  if (const int n = lastFlipCount(opp, square)) return 2 * (p - n) - 64;
  return p > 31 ? 2 * p - 62 : 2 * p - 64;  // 63 discs: never a draw
}

// N empties in a fixed order: each child keeps the others in theirs.
template <int N>
int searchFixed(Bitboard own, Bitboard opp, int alpha, SquareList squares, bool passed) {
  if constexpr (N == 1) {
    return lastSquare(own, opp, squareAt(squares, 0));
  } else {
    ++searchState.nodeCount;
    int best = NO_SCORE;
    for (int i = 0; i < N; ++i) {
      const int x = squareAt(squares, i);
      if (!(neighbours.of[x] & opp)) continue;
      const Bitboard f = flipsAt(own, opp, x);
      if (!f) continue;
      const int v = -searchFixed<N - 1>(opp ^ f, own | f | squareBit(x), -alpha - 1, without(squares, i), false);
      if (v > best) {
        best = v;
        if (v > alpha) return v;
      }
    }
    if (best != NO_SCORE) return best;
    if (passed) return finalDiscs(own, opp);
    return -searchFixed<N>(opp, own, -alpha - 1, squares, true);
  }
}

// N empties, odd quadrants' squares first at every node.
template <int N>
int searchParity(Bitboard own, Bitboard opp, int alpha, SquareList squares, unsigned parity, bool passed) {
  ++searchState.nodeCount;
  int best = NO_SCORE;
  for (int pass = 0; pass < 2; ++pass) {
    const unsigned wanted = pass == 0 ? parity : ~parity;
    for (int i = 0; i < N; ++i) {
      const int x = squareAt(squares, i);
      if (!(wanted & quadrantBit(x)) || !(neighbours.of[x] & opp)) continue;
      const Bitboard f = flipsAt(own, opp, x);
      if (!f) continue;
      const Bitboard childOwn = opp ^ f, childOpp = own | f | squareBit(x);
      const SquareList rest = without(squares, i);
      const unsigned childParity = parity ^ quadrantBit(x);
      int v;
      if constexpr (N - 1 > PARITY_EMPTIES) {
        v = -searchParity<N - 1>(childOwn, childOpp, -alpha - 1, rest, childParity, false);
      } else {
        v = -searchFixed<N - 1>(childOwn, childOpp, -alpha - 1, byParity<N - 1>(rest, childParity), false);
      }
      if (v > best) {
        best = v;
        if (v > alpha) return v;
      }
    }
  }
  if (best != NO_SCORE) return best;
  if (passed) return finalDiscs(own, opp);
  return -searchParity<N>(opp, own, -alpha - 1, squares, parity, true);
}

static_assert(LAST_EMPTIES == 6 && PARITY_EMPTIES == 4, "searchLastEmpties lists the sizes one by one");

}  // namespace

int searchLastEmpties(Bitboard own, Bitboard opp, int alpha, SquareList squares, int n, unsigned parity, bool passed) {
  switch (n) {
    case 0:  // a full board: counted as the mover's node and, unless it has just been one, its pass
      searchState.nodeCount += passed ? 1 : 2;
      return finalDiscs(own, opp);
    case 1: return searchFixed<1>(own, opp, alpha, squares, passed);
    case 2: return searchFixed<2>(own, opp, alpha, byParity<2>(squares, parity), passed);
    case 3: return searchFixed<3>(own, opp, alpha, byParity<3>(squares, parity), passed);
    case 4: return searchFixed<4>(own, opp, alpha, byParity<4>(squares, parity), passed);
    case 5: return searchParity<5>(own, opp, alpha, squares, parity, passed);
    default: return searchParity<6>(own, opp, alpha, squares, parity, passed);
  }
}
