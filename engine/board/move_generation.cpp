#include "engine/board/move_generation.h"

#include <cstddef>
#include <cstring>

#include "engine/board/bitboard.h"
#include "engine/board/line_tables.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__) && defined(__AVX512VBMI2__)
#include <immintrin.h>
#define CORVO_VECTOR_MOVE_LIST 1
#else
#define CORVO_VECTOR_MOVE_LIST 0
#endif

namespace {

constexpr std::uint64_t CORNER_BITS = squareBit(0) | squareBit(7) | squareBit(56) | squareBit(63);
constexpr int PROMOTED_CORNERS[4] = {0, 7, 56, 63};  // a1, h1, a8, h8

// The colour's moves of a line as a mask of positions; `masks` is &moveMask[0][colour index], so that
// the read is a single scaled load.
inline std::uint64_t maskAt(const std::uint8_t* masks, std::size_t index) { return masks[2 * index]; }
inline std::uint64_t rowMask(const EnginePosition& p, const std::uint8_t* masks, int i) {
  return maskAt(masks, p.rowIndex[i]) << (8 * (i - 1));
}
inline std::uint64_t columnMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int i) {
  return t.columnSpread[maskAt(masks, p.colIndex[i])] << (i - 1);
}
inline std::uint64_t diagonalMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int n) {
  const std::uint64_t d = t.diagSpread[maskAt(masks, static_cast<std::size_t>(diagBase[n] + p.diagIndex[n]))];
  return n >= 7 ? d << (n - 7) : d << (8 * (7 - n));
}
inline std::uint64_t antiDiagonalMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int n) {
  const std::uint64_t e = t.antiSpread[maskAt(masks, static_cast<std::size_t>(diagBase[n] + p.antiIndex[n]))];
  return n >= 7 ? e << (n - 7) : e >> (8 * (7 - n));
}

// The move list being built, with its square -> entry map. The map is only read where `seen` has the
// square's bit, so it never needs clearing.
struct ListBuilder {
  MoveListEntry* list;
  int count;
  std::uint64_t seen;
  std::uint8_t entryOf[64];

  void add(int square, int code) {
    if (!(seen & squareBit(square))) {
      seen |= squareBit(square);
      entryOf[square] = static_cast<std::uint8_t>(++count);
      list[count] = MoveListEntry{EngineMove{static_cast<std::uint8_t>(square), static_cast<std::uint8_t>(code)}, 0};
    } else {
      list[entryOf[square]].move.slotCodes |= static_cast<std::uint8_t>(code);
    }
  }
  // The colour's move positions of one line (lineMoves bytes: three ascending slots, then a zero).
  template <typename SquareOf>
  void addLine(const std::uint8_t* slots, int shift, SquareOf squareOf) {
    std::uint32_t word;
    std::memcpy(&word, slots, 4);
    for (int code = 1; word; ++code, word >>= 8) add(squareOf(static_cast<int>(word & 0xff)), code << shift);
  }
  void swapEntries(int i, int j) {
    const MoveListEntry held = list[i];
    list[i] = list[j];
    list[j] = held;
    entryOf[list[i].move.square] = static_cast<std::uint8_t>(i);
    entryOf[list[j].move.square] = static_cast<std::uint8_t>(j);
  }
};

}  // namespace

std::uint64_t legalMoveMask(const EnginePosition& position, int colour) {
  const LineTables& t = lineTables;
  const std::uint8_t* masks = &t.moveMask[0][colour == WHITE ? 0 : 1];
  std::uint64_t all = 0;
  for (int i = 1; i <= 8; ++i) all |= rowMask(position, masks, i) | columnMask(t, position, masks, i);
  for (int n = 2; n <= 12; ++n) all |= diagonalMask(t, position, masks, n) | antiDiagonalMask(t, position, masks, n);
  return all;
}

int countMoves(const EnginePosition& position, int colour) { return bitCount(legalMoveMask(position, colour)); }

int generateMovesByLines(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
  const LineTables& t = lineTables;
  const int offset = lineMovesOffset(colour);
  // an empty list
  ListBuilder b;
  b.list = list;
  b.count = 0;
  b.seen = 0;
  // rows and columns interleaved, then the diagonals of length 3 and more interleaved
  for (int i = 1; i <= 8; ++i) {
    const int rowStart = 8 * (i - 1);
    b.addLine(t.lineMoves[position.rowIndex[i]] + offset, ROW_SLOT_SHIFT, [=](int p) { return rowStart + p - 1; });
    const int column = i - 1;
    b.addLine(t.lineMoves[position.colIndex[i]] + offset, COL_SLOT_SHIFT, [=](int p) { return column + 8 * (p - 1); });
  }
  for (int n = 2; n <= 12; ++n) {
    const std::uint8_t* diagMap = t.diagSquare + 8 * n;
    b.addLine(t.lineMoves[diagBase[n] + position.diagIndex[n]] + offset, DIAG_SLOT_SHIFT,
              [=](int p) { return diagMap[p]; });
    const std::uint8_t* antiMap = t.antiSquare + 8 * n;
    b.addLine(t.lineMoves[diagBase[n] + position.antiIndex[n]] + offset, ANTI_SLOT_SHIFT,
              [=](int p) { return antiMap[p]; });
  }
  count = b.count;
  // promotion: the preferred square first, then the corners in a1, h1, a8, h8 order
  const bool preferredIsSquare = preferred >= 0 && preferred < 64;
  const bool preferredLegal = preferredIsSquare && (b.seen & squareBit(preferred));
  int next = 1;
  if (preferredLegal) {
    b.swapEntries(b.entryOf[preferred], 1);
    next = 2;
  }
  if (b.seen & CORNER_BITS) {
    for (int corner : PROMOTED_CORNERS) {
      if (!(b.seen & squareBit(corner)) || (preferredLegal && corner == preferred)) continue;
      b.swapEntries(b.entryOf[corner], next);
      ++next;
    }
  }
  return preferredIsSquare && !preferredLegal ? 0 : 1;
}

#if CORVO_VECTOR_MOVE_LIST
namespace {

// slotsOf[m]: byte j is the slot (1…3) of position j + 1 among the moves of a line with move mask m,
// 0 where m has no move.
struct SlotTable {
  std::uint64_t slots[256];
};
constexpr SlotTable makeSlotTable() {
  SlotTable t{};
  for (int m = 0; m < 256; ++m) {
    int slot = 0;
    for (int j = 0; j < 8; ++j)
      if (m & (1 << j)) t.slots[m] |= std::uint64_t(++slot) << (8 * j);
  }
  return t;
}
constexpr SlotTable slotsOf = makeSlotTable();

// Byte permutations from a line-major layout to square order: square s reads byte perm[s]. The
// diagonal layouts hold diagonal n at bytes 8n…8n+7 of a 128-byte pair of vectors.
struct SquarePermutations {
  std::uint8_t column[64];  // column-major: 8 (column) + row
  std::uint8_t diag[64];
  std::uint8_t anti[64];
  std::uint8_t iota[64];    // byte s = s
};
constexpr SquarePermutations makeSquarePermutations() {
  SquarePermutations p{};
  for (int s = 0; s < 64; ++s) {
    const int col = s % 8, row = s / 8, a = col + 1, b = row + 1;
    p.column[s] = static_cast<std::uint8_t>(8 * col + row);
    p.diag[s] = static_cast<std::uint8_t>(8 * (a - b + 7) + (a < b ? a : b) - 1);
    p.anti[s] = static_cast<std::uint8_t>(8 * (a + b - 2) + (a + b <= 8 ? a : 9 - b) - 1);
    p.iota[s] = static_cast<std::uint8_t>(s);
  }
  return p;
}
alignas(64) constexpr SquarePermutations permutations = makeSquarePermutations();

// The move list's squares in one vector, byte k the square of entry k + 1.
struct SquareOrder {
  __m512i squares;
  int count;
};

// Appends one line's new moves in the line's order: ascending squares, or descending for an anti-
// diagonal (a line has at most three moves).
template <bool DESCENDING>
inline void appendNew(SquareOrder& o, std::uint64_t& seen, std::uint64_t lineSquares, __m512i iota) {
  const std::uint64_t fresh = lineSquares & ~seen;
  seen |= lineSquares;
  const int k = bitCount(fresh);
  const __m512i found = _mm512_maskz_compress_epi8(fresh, iota);
  // byte j of the list takes found byte j - count (descending: count + k - 1 - j)
  const __m512i at = DESCENDING ? _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(o.count + k - 1)), iota)
                                : _mm512_sub_epi8(iota, _mm512_set1_epi8(static_cast<char>(o.count)));
  const __mmask64 place = ((std::uint64_t{1} << k) - 1) << o.count;
  o.squares = _mm512_mask_permutexvar_epi8(o.squares, place, at, found);
  o.count += k;
}

inline int entryIndexOf(__m512i squares, int square) {
  return lowestSquare(_mm512_cmpeq_epi8_mask(squares, _mm512_set1_epi8(static_cast<char>(square))));
}

// Swaps list places i and j (0-based) in the vector.
inline __m512i swapPlaces(__m512i v, int i, int j, int square, int other) {
  v = _mm512_mask_mov_epi8(v, std::uint64_t{1} << i, _mm512_set1_epi8(static_cast<char>(other)));
  return _mm512_mask_mov_epi8(v, std::uint64_t{1} << j, _mm512_set1_epi8(static_cast<char>(square)));
}

inline __m512i slotVector(const std::uint8_t* bits, int first) {
  auto at = [&](int k) { return static_cast<long long>(slotsOf.slots[bits[first + k]]); };
  return _mm512_set_epi64(at(7), at(6), at(5), at(4), at(3), at(2), at(1), at(0));
}

// Four entries' worth of list places at a time: square | codes << 8, sortKey 0.
inline void storeEntries(MoveListEntry* to, __m128i squares, __m128i codes, int left) {
  const __m512i e = _mm512_or_si512(_mm512_cvtepu8_epi32(squares), _mm512_slli_epi32(_mm512_cvtepu8_epi32(codes), 8));
  const __mmask16 live = static_cast<__mmask16>(left >= 16 ? 0xffff : (1u << left) - 1);
  _mm512_mask_storeu_epi32(to, live, e);
}

}  // namespace

int generateMoves(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
  const LineTables& t = lineTables;
  const std::uint8_t* masks = &t.moveMask[0][colour == WHITE ? 0 : 1];
  // the move mask of every line; diagonals 0, 1, 13, 14 are too short for moves
  std::uint8_t rowBits[8], colBits[8], diagBits[16] = {}, antiBits[16] = {};
  for (int i = 1; i <= 8; ++i) {
    rowBits[i - 1] = masks[2 * position.rowIndex[i]];
    colBits[i - 1] = masks[2 * position.colIndex[i]];
  }
  for (int n = 2; n <= 12; ++n) {
    diagBits[n] = masks[2 * static_cast<std::size_t>(diagBase[n] + position.diagIndex[n])];
    antiBits[n] = masks[2 * static_cast<std::size_t>(diagBase[n] + position.antiIndex[n])];
  }
  // the squares in the order the lines find them first
  const __m512i iota = _mm512_load_si512(permutations.iota);
  SquareOrder o{_mm512_setzero_si512(), 0};
  std::uint64_t seen = 0;
  for (int i = 1; i <= 8; ++i) {
    appendNew<false>(o, seen, std::uint64_t{rowBits[i - 1]} << (8 * (i - 1)), iota);
    appendNew<false>(o, seen, t.columnSpread[colBits[i - 1]] << (i - 1), iota);
  }
  for (int d = 2; d <= 12; ++d) {
    const std::uint64_t dm = t.diagSpread[diagBits[d]];
    appendNew<false>(o, seen, d >= 7 ? dm << (d - 7) : dm << (8 * (7 - d)), iota);
    const std::uint64_t am = t.antiSpread[antiBits[d]];
    appendNew<true>(o, seen, d >= 7 ? am << (d - 7) : am >> (8 * (7 - d)), iota);
  }
  const int n = o.count;
  count = n;
  // promotion: the preferred square first, then the corners in a1, h1, a8, h8 order
  const bool preferredIsSquare = preferred >= 0 && preferred < 64;
  const bool preferredLegal = preferredIsSquare && (seen & squareBit(preferred));
  __m512i order = o.squares;
  int next = 0;
  if (preferredLegal) {
    const int at = entryIndexOf(order, preferred);
    order = swapPlaces(order, at, 0, preferred, _mm_extract_epi8(_mm512_castsi512_si128(order), 0));
    next = 1;
  }
  if (seen & CORNER_BITS) {
    for (int corner : PROMOTED_CORNERS) {
      if (!(seen & squareBit(corner)) || (preferredLegal && corner == preferred)) continue;
      alignas(64) std::uint8_t held[64];
      _mm512_store_si512(held, order);
      order = swapPlaces(order, entryIndexOf(order, corner), next, corner, held[next]);
      ++next;
    }
  }
  // slot codes by square: each line's slots in line-major layout, moved to square order
  const __m512i rows = slotVector(rowBits, 0);
  const __m512i cols = _mm512_permutexvar_epi8(_mm512_load_si512(permutations.column), slotVector(colBits, 0));
  const __m512i diags = _mm512_permutex2var_epi8(slotVector(diagBits, 0), _mm512_load_si512(permutations.diag),
                                                 slotVector(diagBits, 8));
  const __m512i antis = _mm512_permutex2var_epi8(slotVector(antiBits, 0), _mm512_load_si512(permutations.anti),
                                                 slotVector(antiBits, 8));
  // each byte's slots are below 4, so 16-bit shifts keep them in their byte
  const __m512i codes = _mm512_or_si512(_mm512_or_si512(rows, _mm512_slli_epi16(cols, COL_SLOT_SHIFT)),
                                        _mm512_or_si512(_mm512_slli_epi16(diags, DIAG_SLOT_SHIFT),
                                                        _mm512_slli_epi16(antis, ANTI_SLOT_SHIFT)));
  // the entries; those after count stay as they were
  const __m512i entryCodes = _mm512_permutexvar_epi8(order, codes);
  storeEntries(list + 1, _mm512_castsi512_si128(order), _mm512_castsi512_si128(entryCodes), n);
  if (n > 16)
    storeEntries(list + 17, _mm512_extracti32x4_epi32(order, 1), _mm512_extracti32x4_epi32(entryCodes, 1), n - 16);
  if (n > 32)
    storeEntries(list + 33, _mm512_extracti32x4_epi32(order, 2), _mm512_extracti32x4_epi32(entryCodes, 2), n - 32);
  if (n > 48)
    storeEntries(list + 49, _mm512_extracti32x4_epi32(order, 3), _mm512_extracti32x4_epi32(entryCodes, 3), n - 48);
  return preferredIsSquare && !preferredLegal ? 0 : 1;
}
#else
int generateMoves(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
  return generateMovesByLines(position, colour, list, count, preferred);
}
#endif
