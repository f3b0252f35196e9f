#include "engine/board/step_moves.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "engine/board/line_tables.h"
#include "engine/board/move_parts.h"
#include "engine/board/step_tables.h"

namespace corvo {
CORVO_KERNEL_BEGIN
namespace {
using namespace move_parts;
using namespace step_tables;

// The edgeTouched flags a disc on the square sets, as the four flag bytes read as one word: ORed into
// the child with the vector stores, since a flag byte stored after them would keep evaluate's read
// of all four flags in one load waiting for both stores to complete.
struct TouchWords {
  std::uint32_t square[64];
};
constexpr TouchWords makeTouchWords() {
  TouchWords t{};
  for (int s = 0; s < 64; ++s) {
    if (const int cls = cornerXClass[s]) {
      for (int e : CORNER_X_EDGES[cls])
        t.square[s] |= 1u << (8 * (std::endian::native == std::endian::little ? e : 3 - e));
    }
  }
  return t;
}
constexpr TouchWords touchWords = makeTouchWords();
constexpr std::size_t TOUCHED_BYTES = offsetof(EnginePosition, edgeTouched);
static_assert(TOUCHED_BYTES % 4 == 0);

// What follows the index fields of a child made by steps: counts, flags and keys, from values read
// off the parent before the child was written (the two may be one record). keys holds the parent's
// keys and the flipped discs' already.
template <int C>
inline void finishChild(EnginePosition& child, int s, std::uint8_t discs, std::uint8_t black, int flipped,
                        std::uint8_t threat, std::int16_t staticEval, std::uint64_t keys, std::uint32_t padding) {
  const SquareStep& own = stepTables.squareSteps[s];
  child.discCount = static_cast<std::uint8_t>(discs + 1);
  if constexpr (C == WHITE) child.blackCount = static_cast<std::uint8_t>(black - flipped);
  else child.blackCount = static_cast<std::uint8_t>(black + flipped + 1);
  child.sideToMove = static_cast<std::uint8_t>(opponentOf(C));
  child.cornerThreat = threat;
  child.staticEval = staticEval;
  keys ^= own.occupiedKeys;
  if constexpr (C == WHITE) keys ^= own.whiteKeys;
  child.hashKey1 = static_cast<std::uint32_t>(keys);
  child.hashKey2 = static_cast<std::uint32_t>(keys >> 32);
  child.padding = padding;
  updateCornerThreats<C>(child, s);
}

#if defined(__AVX512BW__)
// Words built here hold fields at their byte offsets (AVX-512 means x86).
static_assert(std::endian::native == std::endian::little);
// After the step lanes: cornerThreat, prevCornerThreat, staticEval and padding as one word, then the
// keys as one. They are read off the parent field by field: the search writes staticEval, and an edge
// move the threats, after the record's vector stores, and one load across those stores would wait
// for them all to complete.
constexpr std::size_t THREAT_BYTES = offsetof(EnginePosition, cornerThreat);
constexpr std::size_t KEY_BYTES = offsetof(EnginePosition, hashKey1);
static_assert(THREAT_BYTES == 144 && offsetof(EnginePosition, prevCornerThreat) == 145 &&
              offsetof(EnginePosition, staticEval) == 146 && offsetof(EnginePosition, padding) == 148 &&
              KEY_BYTES == 152 && offsetof(EnginePosition, hashKey2) == 156);
// The step sums of a move's flips: lanes 0-31, 32-63, 64-71.
struct WideSum {
  __m512i lo, hi;
  __m128i tail;
};

inline void addLine(WideSum& sum, std::uint64_t& keys, int line, unsigned flipped) {
  const LaneSteps& a = stepTables.flipSteps[line][0][flipped & 15];
  const LaneSteps& b = stepTables.flipSteps[line][1][flipped >> 4];
  const LaneTail& ta = stepTables.flipTails[line][0][flipped & 15];
  const LaneTail& tb = stepTables.flipTails[line][1][flipped >> 4];
  sum.lo = _mm512_add_epi16(sum.lo, _mm512_add_epi16(_mm512_load_si512(a.lane), _mm512_load_si512(b.lane)));
  sum.hi = _mm512_add_epi16(sum.hi, _mm512_add_epi16(_mm512_load_si512(a.lane + 32), _mm512_load_si512(b.lane + 32)));
  sum.tail = _mm_add_epi16(sum.tail, _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(ta.lane)),
                                                   _mm_load_si128(reinterpret_cast<const __m128i*>(tb.lane))));
  keys ^= ta.keys ^ tb.keys;
}

template <int C>
void makeChildWide(const EnginePosition& parent, EnginePosition& child, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int codes = move.slotCodes;
  constexpr int ci = C == WHITE ? 0 : 1;
  // the child's prevCornerThreat is the parent's cornerThreat, its cornerThreat NO_CORNER until an
  // edge square's bookkeeping says otherwise
  const std::uint64_t threats = NO_CORNER | std::uint64_t{parent.cornerThreat} << 8 |
                                std::uint64_t{static_cast<std::uint16_t>(parent.staticEval)} << 16 |
                                std::uint64_t{parent.padding} << 32;
  std::uint64_t keys;
  std::memcpy(&keys, &parent.hashKey1, sizeof keys);
  const std::uint8_t discs = parent.discCount;
  WideSum sum{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm_setzero_si128()};
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) addLine(sum, keys, b - 1, stepTables.slotFlips[parent.rowIndex[b]][ci][k]);
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) addLine(sum, keys, 7 + a, stepTables.slotFlips[parent.colIndex[a]][ci][k]);
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    addLine(sum, keys, 16 + n, stepTables.slotFlips[parent.diagIndex[n]][ci][k]);
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    addLine(sum, keys, 31 + n, stepTables.slotFlips[parent.antiIndex[n]][ci][k]);
  }
  // flips subtract for WHITE and add for BLACK; the new disc's step is the colour's own
  const OwnStep& own = stepTables.ownSteps[ci][s];
  __m512i ownLo = _mm512_load_si512(own.lane);
  __m512i ownHi = _mm512_load_si512(own.lane + 32);
  __m128i ownTail = _mm_load_si128(reinterpret_cast<const __m128i*>(own.lane + 64));
  if constexpr (C == WHITE) {
    ownLo = _mm512_sub_epi16(ownLo, sum.lo);
    ownHi = _mm512_sub_epi16(ownHi, sum.hi);
    ownTail = _mm_sub_epi16(ownTail, sum.tail);
  } else {
    ownLo = _mm512_add_epi16(ownLo, sum.lo);
    ownHi = _mm512_add_epi16(ownHi, sum.hi);
    ownTail = _mm_add_epi16(ownTail, sum.tail);
  }
  // the parent is read whole before the child is written (they may be one record)
  const auto* from = reinterpret_cast<const unsigned char*>(&parent);
  const __m512i v0 = _mm512_add_epi16(_mm512_loadu_si512(from), ownLo);
  __m512i v1 = _mm512_add_epi16(_mm512_loadu_si512(from + 64), ownHi);
  const __m128i v2 = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 128)), ownTail);
  const __m512i touch = _mm512_maskz_set1_epi32(static_cast<__mmask16>(1u << (TOUCHED_BYTES - 64) / 4), touchWords.square[s]);
  v1 = _mm512_or_si512(v1, touch);
  keys ^= own.keys;
  auto* to = reinterpret_cast<unsigned char*>(&child);
  _mm512_storeu_si512(to, v0);
  _mm512_storeu_si512(to + 64, v1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 128), v2);
  std::memcpy(to + THREAT_BYTES, &threats, sizeof threats);
  std::memcpy(to + KEY_BYTES, &keys, sizeof keys);
  // Not stepped in the vector, but stored on their own: evaluate reads them first, to find its
  // tables, and a read from these stores need not wait for the flip sums.
  child.discCount = static_cast<std::uint8_t>(discs + 1);
  child.sideToMove = static_cast<std::uint8_t>(opponentOf(C));
  updateEdgeThreats<C>(child, s);
}

// makeMoveAt with the same two table reads per line, the ranges read by position.
template <int C>
int makeMoveAtWide(EnginePosition& p, int s) {
  const LineTables& t = lineTables;
  const std::uint32_t* info = t.squareInfo[s];
  const std::uint32_t* pos = t.squarePos[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int diag = static_cast<int>(info[INFO_DIAG]);
  const int anti = static_cast<int>(info[INFO_ANTI]);
  const int diagPos = static_cast<int>(pos[5]), antiPos = static_cast<int>(pos[7]);
  constexpr int offset = flipByPosOffset(C);
  // the colour's range at s in each line, all read before anything changes
  const std::uint8_t* row = t.flipByPos[p.rowIndex[b]] + offset + 2 * a - 2;
  const std::uint8_t* col = t.flipByPos[p.colIndex[a]] + offset + 2 * b - 2;
  const std::uint8_t* dia = t.flipByPos[p.diagIndex[diag]] + offset + 2 * diagPos - 2;
  const std::uint8_t* ant = t.flipByPos[p.antiIndex[anti]] + offset + 2 * antiPos - 2;
  if (row[0] == row[1] && col[0] == col[1] && dia[0] == dia[1] && ant[0] == ant[1]) return 0;
  WideSum sum{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm_setzero_si128()};
  std::uint64_t keys = 0;
  auto line = [&](const std::uint8_t* range, int index, int own) {
    if (range[0]) addLine(sum, keys, index, flippedPositions(range, own));
  };
  line(row, b - 1, a);
  line(col, 7 + a, b);
  line(dia, 16 + diag, diagPos);
  line(ant, 31 + anti, antiPos);
  auto* bytes = reinterpret_cast<unsigned char*>(&p);
  __m512i v0 = _mm512_loadu_si512(bytes);
  __m512i v1 = _mm512_loadu_si512(bytes + 64);
  __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 128));
  if constexpr (C == WHITE) {
    v0 = _mm512_sub_epi16(v0, sum.lo);
    v1 = _mm512_sub_epi16(v1, sum.hi);
    v2 = _mm_sub_epi16(v2, sum.tail);
  } else {
    v0 = _mm512_add_epi16(v0, sum.lo);
    v1 = _mm512_add_epi16(v1, sum.hi);
    v2 = _mm_add_epi16(v2, sum.tail);
  }
  _mm512_storeu_si512(bytes, v0);
  _mm512_storeu_si512(bytes + 64, v1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 128), v2);
  // the flips' change of blackCount came with the store
  p.hashKey1 ^= static_cast<std::uint32_t>(keys);
  p.hashKey2 ^= static_cast<std::uint32_t>(keys >> 32);
  placeDisc<C>(p, s);
  updateCornerThreats<C>(p, s);
  touchEdges(p, s);
  ++p.discCount;
  p.sideToMove = static_cast<std::uint8_t>(p.sideToMove == WHITE ? BLACK : WHITE);
  return 1;
}

#endif

#if defined(__AVX2__)
struct StepSum {
  __m256i v0, v1, v2, v3;
  __m128i v4;
};

inline void addStep(StepSum& sum, const SquareStep& st) {
  const auto* l = reinterpret_cast<const __m256i*>(st.lane);
  sum.v0 = _mm256_add_epi16(sum.v0, _mm256_load_si256(l));
  sum.v1 = _mm256_add_epi16(sum.v1, _mm256_load_si256(l + 1));
  sum.v2 = _mm256_add_epi16(sum.v2, _mm256_load_si256(l + 2));
  sum.v3 = _mm256_add_epi16(sum.v3, _mm256_load_si256(l + 3));
  sum.v4 = _mm_add_epi16(sum.v4, _mm_load_si128(reinterpret_cast<const __m128i*>(st.lane + 64)));
}

// The flipped discs of one line's range (the move's own position excluded) into sum and keys.
inline int addRange(StepSum& sum, std::uint64_t& keys, const std::uint8_t* squareAt, int first, int last, int own) {
  for (int q = first; q <= last; ++q) {
    if (q == own) continue;
    const SquareStep& st = stepTables.squareSteps[squareAt[q]];
    addStep(sum, st);
    keys ^= st.whiteKeys;
  }
  return last - first;
}

template <int C>
void makeChildFor(const EnginePosition& parent, EnginePosition& child, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int codes = move.slotCodes;
  constexpr int offset = flipBySlotOffset(C);
  // everything read from the parent before anything of the child is written (they may be one record)
  const std::uint8_t discs = parent.discCount, black = parent.blackCount, threat = parent.cornerThreat;
  const std::int16_t staticEval = parent.staticEval;
  const std::uint32_t padding = parent.padding;
  const std::uint64_t parentKeys = parent.hashKey1 | std::uint64_t{parent.hashKey2} << 32;
  StepSum sum{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
              _mm_setzero_si128()};
  std::uint64_t keys = 0;
  int flipped = 0;
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[parent.rowIndex[b]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.rowSquare + 8 * b, r[0], r[1], a);
  }
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[parent.colIndex[a]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.colSquare + 8 * a, r[0], r[1], b);
  }
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    const std::uint8_t* r = t.flipBySlot[parent.diagIndex[n]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.diagSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][5]));
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    const std::uint8_t* r = t.flipBySlot[parent.antiIndex[n]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.antiSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][7]));
  }
  // flips turn BLACK digits (2) into WHITE (1) for a WHITE move and back for BLACK; the new disc adds
  // its weight once for WHITE, twice for BLACK
  const SquareStep& own = stepTables.squareSteps[s];
  StepSum placed{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                 _mm_setzero_si128()};
  addStep(placed, own);
  if constexpr (C == BLACK) addStep(placed, own);
  const auto* from = reinterpret_cast<const unsigned char*>(&parent);
  __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
  __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64));
  __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 96));
  __m128i v4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 128));
  if constexpr (C == WHITE) {
    v0 = _mm256_sub_epi16(v0, sum.v0);
    v1 = _mm256_sub_epi16(v1, sum.v1);
    v2 = _mm256_sub_epi16(v2, sum.v2);
    v3 = _mm256_sub_epi16(v3, sum.v3);
    v4 = _mm_sub_epi16(v4, sum.v4);
  } else {
    v0 = _mm256_add_epi16(v0, sum.v0);
    v1 = _mm256_add_epi16(v1, sum.v1);
    v2 = _mm256_add_epi16(v2, sum.v2);
    v3 = _mm256_add_epi16(v3, sum.v3);
    v4 = _mm_add_epi16(v4, sum.v4);
  }
  auto* to = reinterpret_cast<unsigned char*>(&child);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_add_epi16(v0, placed.v0));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), _mm256_add_epi16(v1, placed.v1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64), _mm256_add_epi16(v2, placed.v2));
  const __m256i touch = _mm256_insert_epi32(_mm256_setzero_si256(), static_cast<int>(touchWords.square[s]), (TOUCHED_BYTES - 96) / 4);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 96), _mm256_or_si256(_mm256_add_epi16(v3, placed.v3), touch));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 128), _mm_add_epi16(v4, placed.v4));
  // the counts, flags and keys after the index fields (bytes 104-111 came across with the stores)
  finishChild<C>(child, s, discs, black, flipped, threat, staticEval, keys ^ parentKeys, padding);
}
#endif

}  // namespace


#if CORVO_STEP_MOVES
void makeChildBySteps(const EnginePosition& parent, EnginePosition& child, EngineMove move, int colour) {
#if defined(__AVX512BW__)
  if (colour == WHITE) makeChildWide<WHITE>(parent, child, move);
  else makeChildWide<BLACK>(parent, child, move);
#else
  if (colour == WHITE) makeChildFor<WHITE>(parent, child, move);
  else makeChildFor<BLACK>(parent, child, move);
#endif
}
#endif

#if CORVO_STEP_MOVES_AT
int makeMoveAtBySteps(EnginePosition& position, int square, int colour) {
  return colour == WHITE ? makeMoveAtWide<WHITE>(position, square) : makeMoveAtWide<BLACK>(position, square);
}
#endif
CORVO_KERNEL_END
}  // namespace corvo
