#pragma once
// The board as two 64-bit masks (bit = square, a1 = bit 0, h8 = bit 63) for the kernels that want
// whole-board operations at once: move masks, flips and disc counts in a few dozen instructions, with
// no table walk. The line indices stay the engine's record; these are derived from them (or kept
// beside them by a searcher of its own) and must agree with them square by square.
#include <cstdint>

#include "engine/board/engine_position.h"

using Bitboard = std::uint64_t;

constexpr Bitboard squareBit(int square) { return Bitboard{1} << square; }

inline int bitCount(Bitboard x) { return __builtin_popcountll(x); }
inline int lowestSquare(Bitboard x) { return __builtin_ctzll(x); }

// The eight directions as (column step, row step); a ray starts next to its square and runs to the edge.
constexpr int DIRECTIONS = 8;
constexpr int DIRECTION_STEP[DIRECTIONS][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, -1}};
constexpr int POSITIVE_DIRECTIONS = 4;  // the first four increase the square index along the ray

struct RayTable {
  Bitboard ray[64][DIRECTIONS];
};
constexpr RayTable makeRays() {
  RayTable t{};
  for (int s = 0; s < 64; ++s) {
    for (int d = 0; d < DIRECTIONS; ++d) {
      int col = s % 8 + DIRECTION_STEP[d][0], row = s / 8 + DIRECTION_STEP[d][1];
      for (; col >= 0 && col < 8 && row >= 0 && row < 8; col += DIRECTION_STEP[d][0], row += DIRECTION_STEP[d][1]) {
        t.ray[s][d] |= squareBit(col + 8 * row);
      }
    }
  }
  return t;
}
inline constexpr RayTable rays = makeRays();

// The discs of `opp` that a disc of `own` on the square turns over: along each ray, the run of
// opponent discs that ends on one of the mover's own. The square itself must be empty.
inline Bitboard flipsAt(Bitboard own, Bitboard opp, int square) {
  const Bitboard* r = rays.ray[square];
  Bitboard flipped = 0;
  for (int d = 0; d < POSITIVE_DIRECTIONS; ++d) {
    // rays running upwards: the first square that is not the opponent's is the lowest bit
    const Bitboard stop = r[d] & ~opp;
    const Bitboard first = stop & (0 - stop);
    flipped |= (first - 1) & r[d] & (0 - static_cast<Bitboard>((first & own) != 0));
  }
  for (int d = POSITIVE_DIRECTIONS; d < DIRECTIONS; ++d) {
    // rays running downwards: the highest bit (the "| 1" only keeps clz defined and is masked off)
    const Bitboard stop = r[d] & ~opp;
    const Bitboard first = (Bitboard{1} << 63 >> __builtin_clzll(stop | 1)) & stop;
    flipped |= r[d] & ~((first << 1) - 1) & (0 - static_cast<Bitboard>((first & own) != 0));
  }
  return flipped;
}

// Squares where `own` can move: empty squares from which some direction runs over opponent discs
// onto an own disc (shifts per direction, doubling the reach each step).
inline Bitboard shiftBy(Bitboard x, int shift) { return shift > 0 ? x << shift : x >> -shift; }
inline Bitboard movesInDirection(Bitboard own, Bitboard opp, int shift) {
  Bitboard x = shiftBy(own, shift) & opp;
  x |= shiftBy(x, shift) & opp;
  const Bitboard pairs = opp & shiftBy(opp, shift);
  x |= shiftBy(x, 2 * shift) & pairs;
  x |= shiftBy(x, 2 * shift) & pairs;
  return shiftBy(x, shift);
}
inline Bitboard legalMoves(Bitboard own, Bitboard opp) {
  constexpr Bitboard NOT_EDGE_COLUMNS = 0x7e7e7e7e7e7e7e7eull;  // horizontal and diagonal runs stay in their row
  const Bitboard inner = opp & NOT_EDGE_COLUMNS;
  const Bitboard moves = movesInDirection(own, inner, 1) | movesInDirection(own, inner, -1) |
                         movesInDirection(own, opp, 8) | movesInDirection(own, opp, -8) |
                         movesInDirection(own, inner, 7) | movesInDirection(own, inner, -7) |
                         movesInDirection(own, inner, 9) | movesInDirection(own, inner, -9);
  return moves & ~(own | opp);
}

// The WHITE and BLACK discs of a position record, read from its row indices.
struct ColourBoards {
  Bitboard white;
  Bitboard black;
};
ColourBoards colourBoards(const EnginePosition& position);

// The position's two hash keys (hash_keys.h) from its discs, a byte of each mask at a time; the same
// values boardToPosition and makeMove keep in hashKey1 / hashKey2.
struct BoardKeyTables {
  std::uint64_t white[8][256];     // per row and byte of WHITE discs: key 1 | key 2 << 32
  std::uint64_t occupied[8][256];  // per row and byte of occupied squares
};
extern BoardKeyTables boardKeyTables;
void initBoardKeyTables();  // after the hash keys and the square tables (initBoardTables runs it)

inline void boardKeys(Bitboard white, Bitboard black, std::uint32_t& key1, std::uint32_t& key2) {
  const Bitboard occupied = white | black;
  std::uint64_t k = 0;
  for (int row = 0; row < 8; ++row) {
    k ^= boardKeyTables.white[row][(white >> (8 * row)) & 0xff] ^ boardKeyTables.occupied[row][(occupied >> (8 * row)) & 0xff];
  }
  key1 = static_cast<std::uint32_t>(k);
  key2 = static_cast<std::uint32_t>(k >> 32);
}
