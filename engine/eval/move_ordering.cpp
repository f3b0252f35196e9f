#include "engine/eval/move_ordering.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__AVX512F__)
#include <immintrin.h>
#endif

#include "engine/board/make_move.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/search/search_state.h"

int orderMovesByEval(MoveListEntry* list, int side, int count, int ply, int hint) {
  const int first = hint != NO_MOVE ? 2 : 1;
  EnginePosition& child = positionStack[ply];
  for (int i = first; i <= count; ++i) {
    makeChildMove(positionStack[ply - 1], child, list[i].move, side);
    const int e = evaluate(child);
    const std::int16_t key = static_cast<std::int16_t>(side == WHITE ? e : -e);
    list[i].sortKey = key;
    searchTables.lastMoveScore[side == WHITE ? WHITE : BLACK][list[i].move.square & 63] = key;
  }
  sortMoves(list, first, count);
  return 0;
}

namespace {
void insertionPass(MoveListEntry* list, int first, int last, int gap) {
  for (int i = first + gap; i <= last; ++i) {
    const MoveListEntry moving = list[i];
    int j = i;
    while (j - gap >= first && list[j - gap].sortKey < moving.sortKey) {
      list[j] = list[j - gap];
      j -= gap;
    }
    list[j] = moving;
  }
}
}  // namespace

void sortMovesByInsertion(MoveListEntry* list, int first, int last) {
  insertionPass(list, first, last, 3);
  insertionPass(list, first, last, 1);
}

#if defined(__AVX512F__)
namespace {
static_assert(sizeof(MoveListEntry) == 4 && offsetof(MoveListEntry, sortKey) == 2);
constexpr int RANK_SORT_MAX = 16;

// One stable descending pass done by ranks instead of moves: entry i goes to the place given by the
// entries of its own run that must precede it (a greater key, or an equal key earlier), all lanes at
// once. runs = 3 places the runs of a gap-3 pass (entry i in run i mod 3, its places 3 apart); runs =
// 1 sorts the whole range.
inline void rankPass(const std::uint32_t* in, std::uint32_t* out, int n, bool gapThree) {
  const __mmask16 live = static_cast<__mmask16>((1u << n) - 1);
  const __m512i entries = _mm512_maskz_loadu_epi32(live, in);
  const __m512i keys = _mm512_maskz_srai_epi32(0xffff, entries, 16);  // zero-masked: the plain form warns in GCC 12
  const __m512i one = _mm512_set1_epi32(1);
  constexpr unsigned RUN_LANES[3] = {0x9249, 0x2492, 0x4924};  // lanes i with i mod 3 = 0, 1, 2
  __m512i rank = _mm512_setzero_si512();
  for (int j = 0; j < n; ++j) {
    const __m512i kj = _mm512_set1_epi32(static_cast<std::int32_t>(in[j]) >> 16);
    const __mmask16 later = static_cast<__mmask16>(live & ~((2u << j) - 1));
    __mmask16 behind = _mm512_cmpgt_epi32_mask(kj, keys) | (_mm512_cmpeq_epi32_mask(kj, keys) & later);
    if (gapThree) behind &= static_cast<__mmask16>(RUN_LANES[j % 3]);
    rank = _mm512_mask_add_epi32(rank, behind & live, rank, one);
  }
  if (gapThree) {
    const __m512i run = _mm512_set_epi32(0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0);
    rank = _mm512_add_epi32(run, _mm512_mullo_epi32(rank, _mm512_set1_epi32(3)));
  }
  alignas(64) std::int32_t place[RANK_SORT_MAX];
  _mm512_store_si512(place, rank);
  for (int i = 0; i < n; ++i) out[place[i]] = in[i];
}
}  // namespace
#endif

void sortMoves(MoveListEntry* list, int first, int last) {
#if defined(__AVX512F__)
  const int n = last - first + 1;
  if (n >= 2 && n <= RANK_SORT_MAX) {
    std::uint32_t a[RANK_SORT_MAX], b[RANK_SORT_MAX];
    std::memcpy(a, list + first, 4 * static_cast<std::size_t>(n));
    rankPass(a, b, n, true);
    rankPass(b, a, n, false);
    std::memcpy(list + first, a, 4 * static_cast<std::size_t>(n));
    return;
  }
#endif
  sortMovesByInsertion(list, first, last);
}
