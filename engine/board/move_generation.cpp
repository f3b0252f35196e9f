#include "engine/board/move_generation.h"

#include <cstddef>
#include <cstring>

#include "engine/board/bitboard.h"
#include "engine/board/line_tables.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__) && defined(__AVX512VBMI2__) && defined(__AVX512BITALG__) && \
    defined(__BMI2__)
#include <immintrin.h>
#define CORVO_VECTOR_MOVE_LIST 1
#else
#define CORVO_VECTOR_MOVE_LIST 0
#endif

namespace corvo {
CORVO_KERNEL_BEGIN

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

// The list's order is that of reading every line's fresh moves as one stream of bytes in scan order
// (byte = line, bit = position, positions ascending): a move belongs to the first line of the scan
// that has it. Which of its lines comes first is a fixed rule per square (row b before column a when
// b <= a, diagonal before anti-diagonal from row 5 up), so the stream comes from whole-board masks by
// fixed bit permutations (one bit shuffle each), and five compressions of square tables lay the list
// out: no step per line, only per 64 stream bits.

// Bit permutations as bit-shuffle controls: byte j of control x selects the bit of lane j / 8 of the
// data that becomes result bit j.
struct MoveStreamTables {
  std::uint8_t transpose[64];      // square s (row r, column c) <- column-major bit 8c + r
  std::uint8_t diagonal[64];       // s <- bit 8c + min(c, r) of lane r (the diagonals 7 - r … 14 - r)
  std::uint8_t antiDiagonal[64];   // s <- bit 8c + position - 1 of lane r (anti-diagonals r … r + 7)
  std::uint8_t straight[2][64];    // stream bit 8k + p (k: row 1, column 1, row 2, …) <- its square
  std::uint8_t diagonals[3][64];   // stream bit 8k + p (k: diagonal 2, anti-diagonal 2, …) <- its square
  // the square at each stream bit, by the same numbering
  std::uint8_t straightSquare[2][64];
  std::uint8_t diagonalSquare[3][64];
  std::uint8_t column[64];  // column-major: 8 (column) + row
  std::uint8_t diag[64];
  std::uint8_t anti[64];
  std::uint8_t iota[64];    // byte s = s
  std::uint64_t diagonalsLive[3];  // the stream bits of positions a line has
};
// every vector read is a whole aligned 64 bytes
static_assert(offsetof(MoveStreamTables, straightSquare) % 64 == 0 && offsetof(MoveStreamTables, iota) % 64 == 0);
constexpr MoveStreamTables makeMoveStreamTables() {
  MoveStreamTables t{};
  for (int s = 0; s < 64; ++s) {
    const int c = s % 8, r = s / 8, a = c + 1, b = r + 1;
    t.transpose[s] = static_cast<std::uint8_t>(8 * c + r);
    t.diagonal[s] = static_cast<std::uint8_t>(8 * c + (c < r ? c : r));
    t.antiDiagonal[s] = static_cast<std::uint8_t>(8 * c + (c + r <= 6 ? c : 7 - r));
    t.column[s] = static_cast<std::uint8_t>(8 * c + r);
    t.diag[s] = static_cast<std::uint8_t>(8 * (a - b + 7) + (a < b ? a : b) - 1);
    t.anti[s] = static_cast<std::uint8_t>(8 * (a + b - 2) + (a + b <= 8 ? a : 9 - b) - 1);
    t.iota[s] = static_cast<std::uint8_t>(s);
  }
  for (int k = 0; k < 16; ++k) {
    for (int p = 0; p < 8; ++p) {
      // the data lane of stream byte k holds the owner board of its line kind
      const int square = k % 2 == 0 ? 8 * (k / 2) + p : 8 * p + k / 2;
      t.straight[k / 8][8 * (k % 8) + p] = static_cast<std::uint8_t>(square);
      t.straightSquare[k / 8][8 * (k % 8) + p] = static_cast<std::uint8_t>(square);
    }
  }
  for (int k = 0; k < 22; ++k) {
    const int n = 2 + k / 2, length = 8 - (n > 7 ? n - 7 : 7 - n);
    for (int p = 0; p < length; ++p) {
      // position 1 is the square with the smallest column: the diagonal ascends by square from its
      // lowest one, the anti-diagonal descends from its highest
      const int square = k % 2 == 0 ? (n >= 7 ? n - 7 : 8 * (7 - n)) + 9 * p
                                    : (n <= 7 ? 8 * n : 56 + (n - 7)) - 7 * p;
      t.diagonals[k / 8][8 * (k % 8) + p] = static_cast<std::uint8_t>(square);
      t.diagonalSquare[k / 8][8 * (k % 8) + p] = static_cast<std::uint8_t>(square);
      t.diagonalsLive[k / 8] |= std::uint64_t{1} << (8 * (k % 8) + p);
    }
  }
  return t;
}
alignas(64) constexpr MoveStreamTables streams = makeMoveStreamTables();

inline __m512i load(const std::uint8_t* bytes) { return _mm512_load_si512(bytes); }

inline std::uint64_t shuffleBits(__m512i data, const std::uint8_t* control) {
  return _mm512_bitshuffle_epi64_mask(data, load(control));
}

// Bytes j of each 8-byte group: the number of bits of that group's byte of `bits` at or below j,
// where the bit is set; 0 elsewhere. That is each move's slot (1…3) among its line's moves.
inline __m512i slotsOfBits(std::uint64_t bits) {
  __m512i x = _mm512_maskz_mov_epi8(bits, _mm512_set1_epi8(1));
  x = _mm512_add_epi8(x, _mm512_slli_epi64(x, 8));
  x = _mm512_add_epi8(x, _mm512_slli_epi64(x, 16));
  x = _mm512_add_epi8(x, _mm512_slli_epi64(x, 32));
  return _mm512_maskz_mov_epi8(bits, x);
}

// Appends found's first popcount(stream) bytes to the list's squares.
inline void append(__m512i& squares, int& count, std::uint64_t stream, __m512i found, __m512i iota) {
  const int k = bitCount(stream);
  const __m512i at = _mm512_sub_epi8(iota, _mm512_set1_epi8(static_cast<char>(count)));
  const __mmask64 place = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(count + k)) &
                          ~_bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(count));
  squares = _mm512_mask_permutexvar_epi8(squares, place, at, found);
  count += k;
}

inline int entryIndexOf(__m512i squares, int square) {
  return lowestSquare(_mm512_cmpeq_epi8_mask(squares, _mm512_set1_epi8(static_cast<char>(square))));
}

// Swaps list places i and j (0-based) in the vector.
inline __m512i swapPlaces(__m512i v, int i, int j, int square, int other) {
  v = _mm512_mask_mov_epi8(v, std::uint64_t{1} << i, _mm512_set1_epi8(static_cast<char>(other)));
  return _mm512_mask_mov_epi8(v, std::uint64_t{1} << j, _mm512_set1_epi8(static_cast<char>(square)));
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
  // every line's move mask as a byte: rows and columns (column-major) in one word each, the
  // diagonals and anti-diagonals by number in two words each (0, 1, 13 and 14 are too short for moves)
  std::uint64_t rowBytes = 0, columnBytes = 0, diag0 = 0, diag1 = 0, anti0 = 0, anti1 = 0;
  for (int i = 1; i <= 8; ++i) {
    rowBytes |= maskAt(masks, position.rowIndex[i]) << (8 * (i - 1));
    columnBytes |= maskAt(masks, position.colIndex[i]) << (8 * (i - 1));
  }
  for (int n = 2; n <= 7; ++n) {
    diag0 |= maskAt(masks, static_cast<std::size_t>(diagBase[n] + position.diagIndex[n])) << (8 * n);
    anti0 |= maskAt(masks, static_cast<std::size_t>(diagBase[n] + position.antiIndex[n])) << (8 * n);
  }
  for (int n = 8; n <= 12; ++n) {
    diag1 |= maskAt(masks, static_cast<std::size_t>(diagBase[n] + position.diagIndex[n])) << (8 * (n - 8));
    anti1 |= maskAt(masks, static_cast<std::size_t>(diagBase[n] + position.antiIndex[n])) << (8 * (n - 8));
  }
  // the same as boards; lane r of the diagonal data holds the eight lines that cross row r
  const __m512i byRow = _mm512_set_epi64(56, 48, 40, 32, 24, 16, 8, 0);
  const __m512i sixtyFour = _mm512_set1_epi64(64);
  const __m512i diagLanes =
      _mm512_or_si512(_mm512_srlv_epi64(_mm512_set1_epi64(static_cast<long long>(diag0)), _mm512_sub_epi64(
                                            _mm512_set1_epi64(56), byRow)),
                      _mm512_sllv_epi64(_mm512_set1_epi64(static_cast<long long>(diag1)),
                                        _mm512_add_epi64(byRow, _mm512_set1_epi64(8))));
  const __m512i antiLanes =
      _mm512_or_si512(_mm512_srlv_epi64(_mm512_set1_epi64(static_cast<long long>(anti0)), byRow),
                      _mm512_sllv_epi64(_mm512_set1_epi64(static_cast<long long>(anti1)),
                                        _mm512_sub_epi64(sixtyFour, byRow)));
  const std::uint64_t rows = rowBytes;
  const std::uint64_t cols = shuffleBits(_mm512_set1_epi64(static_cast<long long>(columnBytes)), streams.transpose);
  const std::uint64_t diags = shuffleBits(diagLanes, streams.diagonal);
  const std::uint64_t antis = shuffleBits(antiLanes, streams.antiDiagonal);
  // each move in the first line of the scan that has it
  constexpr std::uint64_t COLUMN_FIRST = [] {
    std::uint64_t m = 0;
    for (int s = 0; s < 64; ++s)
      if (s % 8 < s / 8) m |= squareBit(s);
    return m;
  }();
  constexpr std::uint64_t UPPER_ROWS = 0xffffffff00000000ull;
  const std::uint64_t straight = rows | cols;
  const std::uint64_t rowFirst = rows & ~(cols & COLUMN_FIRST);
  const std::uint64_t colFirst = cols & ~(rows & ~COLUMN_FIRST);
  const std::uint64_t diagFirst = diags & ~straight & ~(antis & ~UPPER_ROWS);
  const std::uint64_t antiFirst = antis & ~straight & ~(diags & UPPER_ROWS);
  const std::uint64_t seen = straight | diags | antis;
  // the stream, and the squares in its order
  const __m512i straightData = _mm512_mask_blend_epi64(0xaa, _mm512_set1_epi64(static_cast<long long>(rowFirst)),
                                                       _mm512_set1_epi64(static_cast<long long>(colFirst)));
  const __m512i diagonalData = _mm512_mask_blend_epi64(0xaa, _mm512_set1_epi64(static_cast<long long>(diagFirst)),
                                                       _mm512_set1_epi64(static_cast<long long>(antiFirst)));
  const std::uint64_t stream[5] = {
      shuffleBits(straightData, streams.straight[0]),
      shuffleBits(straightData, streams.straight[1]),
      shuffleBits(diagonalData, streams.diagonals[0]) & streams.diagonalsLive[0],
      shuffleBits(diagonalData, streams.diagonals[1]) & streams.diagonalsLive[1],
      shuffleBits(diagonalData, streams.diagonals[2]) & streams.diagonalsLive[2],
  };
  const __m512i iota = load(streams.iota);
  __m512i order = _mm512_maskz_compress_epi8(stream[0], load(streams.straightSquare[0]));
  int n = bitCount(stream[0]);
  append(order, n, stream[1], _mm512_maskz_compress_epi8(stream[1], load(streams.straightSquare[1])), iota);
  for (int k = 0; k < 3; ++k)
    append(order, n, stream[2 + k], _mm512_maskz_compress_epi8(stream[2 + k], load(streams.diagonalSquare[k])), iota);
  count = n;
  // promotion: the preferred square first, then the corners in a1, h1, a8, h8 order
  const bool preferredIsSquare = preferred >= 0 && preferred < 64;
  const bool preferredLegal = preferredIsSquare && (seen & squareBit(preferred));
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
  const __m512i rowSlots = slotsOfBits(rowBytes);
  const __m512i colSlots = _mm512_permutexvar_epi8(load(streams.column), slotsOfBits(columnBytes));
  const __m512i diagSlots = _mm512_permutex2var_epi8(slotsOfBits(diag0), load(streams.diag), slotsOfBits(diag1));
  const __m512i antiSlots = _mm512_permutex2var_epi8(slotsOfBits(anti0), load(streams.anti), slotsOfBits(anti1));
  // each byte's slots are below 4, so 16-bit shifts keep them in their byte
  const __m512i codes = _mm512_or_si512(_mm512_or_si512(rowSlots, _mm512_slli_epi16(colSlots, COL_SLOT_SHIFT)),
                                        _mm512_or_si512(_mm512_slli_epi16(diagSlots, DIAG_SLOT_SHIFT),
                                                        _mm512_slli_epi16(antiSlots, ANTI_SLOT_SHIFT)));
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

CORVO_KERNEL_END
}  // namespace corvo
