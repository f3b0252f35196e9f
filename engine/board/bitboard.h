#pragma once
// The board as two 64-bit masks (bit = square, a1 = bit 0, h8 = bit 63) for the kernels that want
// whole-board operations at once: move masks, flips and disc counts in a few dozen instructions, with
// no table walk. The line indices stay the engine's record; these are derived from them (or kept
// beside them by a searcher of its own) and must agree with them square by square.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

#if defined(__AVX2__) || defined(__AVX512F__)
// GCC 12 warns inside its own AVX-512 intrinsics (they start from an undefined register).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace corvo {

using Bitboard = std::uint64_t;

constexpr Bitboard squareBit(int square) { return Bitboard{1} << square; }

CORVO_KERNEL_BEGIN
// Without a popcount instruction in the target the builtin is a library call; a few shifts beat it.
inline int bitCount(Bitboard x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}
inline int lowestSquare(Bitboard x) { return __builtin_ctzll(x); }
CORVO_KERNEL_END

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
constexpr Bitboard NOT_EDGE_COLUMNS = 0x7e7e7e7e7e7e7e7eull;  // horizontal and diagonal runs stay in their row

// The kernels come in variants: plain 64-bit code for any x86-64 (or other) processor, AVX2 (four
// directions in one register) and AVX-512 (all eight). flipsAt / legalMoves pick the widest the build
// targets; every variant compiled in is tested against the others and the line tables.

CORVO_KERNEL_BEGIN
// The discs of `opp` that a disc of `own` on the square turns over: along each ray, the run of
// opponent discs that ends on one of the mover's own. The square itself must be empty.
inline Bitboard flipsAtPlain(Bitboard own, Bitboard opp, int square) {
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
inline Bitboard legalMovesPlain(Bitboard own, Bitboard opp) {
  const Bitboard inner = opp & NOT_EDGE_COLUMNS;
  const Bitboard moves = movesInDirection(own, inner, 1) | movesInDirection(own, inner, -1) |
                         movesInDirection(own, opp, 8) | movesInDirection(own, opp, -8) |
                         movesInDirection(own, inner, 7) | movesInDirection(own, inner, -7) |
                         movesInDirection(own, inner, 9) | movesInDirection(own, inner, -9);
  return moves & ~(own | opp);
}

#if defined(__AVX2__) || defined(__AVX512F__)
// Four directions per register: the upward shifts by 1, 8, 9, 7 in one, the downward ones in another.
inline Bitboard orLanes(__m256i v) {
  const __m128i x = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return static_cast<Bitboard>(_mm_cvtsi128_si64(_mm_or_si128(x, _mm_unpackhi_epi64(x, x))));
}
inline __m256i laneShifts() { return _mm256_set_epi64x(7, 9, 8, 1); }
inline __m256i laneRuns(Bitboard opp) {
  return _mm256_and_si256(_mm256_set1_epi64x(static_cast<long long>(opp)),
                          _mm256_set_epi64x(static_cast<long long>(NOT_EDGE_COLUMNS), static_cast<long long>(NOT_EDGE_COLUMNS), -1,
                                            static_cast<long long>(NOT_EDGE_COLUMNS)));
}
// One step of the four directions, up (left shifts) or down.
template <bool UP>
inline __m256i step(__m256i x, __m256i s) { return UP ? _mm256_sllv_epi64(x, s) : _mm256_srlv_epi64(x, s); }
// The runs of `runs` squares reached from `from` by one to six steps in each direction.
template <bool UP>
inline __m256i runsFrom(__m256i from, __m256i runs, __m256i s) {
  const __m256i s2 = _mm256_add_epi64(s, s);
  __m256i x = _mm256_and_si256(step<UP>(from, s), runs);
  x = _mm256_or_si256(x, _mm256_and_si256(step<UP>(x, s), runs));
  const __m256i pairs = _mm256_and_si256(runs, step<UP>(runs, s));
  x = _mm256_or_si256(x, _mm256_and_si256(step<UP>(x, s2), pairs));
  return _mm256_or_si256(x, _mm256_and_si256(step<UP>(x, s2), pairs));
}
inline Bitboard legalMovesAvx2(Bitboard own, Bitboard opp) {
  const __m256i s = laneShifts(), runs = laneRuns(opp), p = _mm256_set1_epi64x(static_cast<long long>(own));
  const __m256i up = step<true>(runsFrom<true>(p, runs, s), s);
  const __m256i down = step<false>(runsFrom<false>(p, runs, s), s);
  return orLanes(_mm256_or_si256(up, down)) & ~(own | opp);
}
inline Bitboard flipsAtAvx2(Bitboard own, Bitboard opp, int square) {
  const __m256i s = laneShifts(), runs = laneRuns(opp), p = _mm256_set1_epi64x(static_cast<long long>(own));
  const __m256i m = _mm256_set1_epi64x(static_cast<long long>(squareBit(square)));
  const __m256i zero = _mm256_setzero_si256();
  __m256i up = runsFrom<true>(m, runs, s), down = runsFrom<false>(m, runs, s);
  // a run flips when the square after it is the mover's
  up = _mm256_andnot_si256(_mm256_cmpeq_epi64(_mm256_and_si256(step<true>(up, s), p), zero), up);
  down = _mm256_andnot_si256(_mm256_cmpeq_epi64(_mm256_and_si256(step<false>(down, s), p), zero), down);
  return orLanes(_mm256_or_si256(up, down));
}
#endif

#if defined(__AVX512F__)
// All eight directions in one register, as rotations (left by 1, 8, 9, 7, right by the same). The run
// masks leave out the squares a rotation can wrap onto: a run never holds an edge square of its own
// direction, since nothing lies beyond it to flank with.
// The zero-masked forms, since the plain ones start from an undefined register (which the compiler
// warns about wherever they are inlined).
inline __m512i rotate512(__m512i x, __m512i by) { return _mm512_maskz_rolv_epi64(0xff, x, by); }
inline __m512i rotations() { return _mm512_set_epi64(57, 55, 56, 63, 7, 9, 8, 1); }
inline __m512i runs512(Bitboard opp) {
  constexpr long long H = static_cast<long long>(NOT_EDGE_COLUMNS);
  constexpr long long V = 0x00ffffffffffff00ll;
  constexpr long long D = 0x007e7e7e7e7e7e00ll;
  return _mm512_and_si512(_mm512_set1_epi64(static_cast<long long>(opp)), _mm512_set_epi64(D, D, V, H, D, D, V, H));
}
inline __m512i runsFrom512(__m512i from, __m512i runs, __m512i r) {
  const __m512i r2 = _mm512_and_si512(_mm512_add_epi64(r, r), _mm512_set1_epi64(63));
  __m512i x = _mm512_and_si512(rotate512(from, r), runs);
  x = _mm512_or_si512(x, _mm512_and_si512(rotate512(x, r), runs));
  const __m512i pairs = _mm512_and_si512(runs, rotate512(runs, r));
  x = _mm512_or_si512(x, _mm512_and_si512(rotate512(x, r2), pairs));
  return _mm512_or_si512(x, _mm512_and_si512(rotate512(x, r2), pairs));
}
inline Bitboard orLanes512(__m512i v) {
  return orLanes(_mm512_castsi512_si256(_mm512_or_si512(v, _mm512_shuffle_i64x2(v, v, 0x4e))));  // halves swapped
}
inline Bitboard legalMovesAvx512(Bitboard own, Bitboard opp) {
  const __m512i r = rotations();
  const __m512i x = runsFrom512(_mm512_set1_epi64(static_cast<long long>(own)), runs512(opp), r);
  return orLanes512(rotate512(x, r)) & ~(own | opp);
}
inline Bitboard flipsAtAvx512(Bitboard own, Bitboard opp, int square) {
  const __m512i r = rotations();
  const __m512i x = runsFrom512(_mm512_set1_epi64(static_cast<long long>(squareBit(square))), runs512(opp), r);
  const __mmask8 flanked = _mm512_test_epi64_mask(rotate512(x, r), _mm512_set1_epi64(static_cast<long long>(own)));
  return orLanes512(_mm512_maskz_mov_epi64(flanked, x));
}
#endif

inline Bitboard flipsAt(Bitboard own, Bitboard opp, int square) {
#if defined(__AVX512F__)
  return flipsAtAvx512(own, opp, square);
#elif defined(__AVX2__)
  return flipsAtAvx2(own, opp, square);
#else
  return flipsAtPlain(own, opp, square);
#endif
}
inline Bitboard legalMoves(Bitboard own, Bitboard opp) {
#if defined(__AVX512F__)
  return legalMovesAvx512(own, opp);
#elif defined(__AVX2__)
  return legalMovesAvx2(own, opp);
#else
  return legalMovesPlain(own, opp);
#endif
}

// A subset of `discs` (one colour's) that can never be flipped: along each of the four line directions
// a disc is held by a full line, by the board's edge (nothing beyond it to flank with) or by a
// neighbour of its own colour that is itself stable. The fixed point, grown from nothing.
Bitboard stableDiscs(Bitboard discs, Bitboard occupied);
CORVO_KERNEL_END

// The WHITE and BLACK discs of a position record, read from its row indices.
struct ColourBoards {
  Bitboard white;
  Bitboard black;
};
CORVO_KERNEL_BEGIN
ColourBoards colourBoards(const EnginePosition& position);
CORVO_KERNEL_END

// The position's two hash keys (hash_keys.h) from its discs, a byte of each mask at a time; the same
// values boardToPosition and makeMove keep in hashKey1 / hashKey2.
struct BoardKeyTables {
  std::uint64_t white[8][256];     // per row and byte of WHITE discs: key 1 | key 2 << 32
  std::uint64_t occupied[8][256];  // per row and byte of occupied squares
};
extern const BoardKeyTables& boardKeyTables;  // read-only once initBoardKeyTables has run
void initBoardKeyTables();  // after the hash keys and the square tables (initBoardTables runs it)

CORVO_KERNEL_BEGIN
inline void boardKeys(Bitboard white, Bitboard black, std::uint32_t& key1, std::uint32_t& key2) {
  const Bitboard occupied = white | black;
  std::uint64_t k = 0;
  for (int row = 0; row < 8; ++row) {
    k ^= boardKeyTables.white[row][(white >> (8 * row)) & 0xff] ^ boardKeyTables.occupied[row][(occupied >> (8 * row)) & 0xff];
  }
  key1 = static_cast<std::uint32_t>(k);
  key2 = static_cast<std::uint32_t>(k >> 32);
}
CORVO_KERNEL_END

}  // namespace corvo
