#include "engine/eval/move_ordering.h"

#include <cstddef>
#include <cstdint>

#if defined(__AVX512BW__)
#include <immintrin.h>
#endif

#include "engine/board/make_move.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/eval_worker.h"

namespace corvo {
CORVO_KERNEL_BEGIN

const EnginePosition* orderedChild(EvalWorker& w, int ply, int square) {
  if (!(w.childSquares[ply] >> (square & 63) & 1)) return nullptr;
  return &w.orderedChildren[ply][square & 63];
}

bool orderedChildEval(EvalWorker& w, int ply, int square, int& value) {
  if (!(w.orderedSquares[ply] >> (square & 63) & 1) || !evaluationIsRepeatable(w.eval)) return false;
  value = w.orderedEval[ply][square & 63];
  return true;
}

void forgetOrderedEvals(EvalWorker& w, int ply) {
  w.orderedSquares[ply] = 0;
  w.childSquares[ply] = 0;
}

int orderMovesByEval(EvalWorker& w, MoveListEntry* list, int side, int count, int ply, int hint, ChildVisit visit) {
  const int first = hint != NO_MOVE ? 2 : 1;
  EnginePosition* const keptChildren = ply < KEPT_CHILD_PLIES ? w.orderedChildren[ply] : nullptr;
  std::uint64_t kept = 0, children = 0;
  const bool keep = evaluationIsRepeatable(w.eval);
  int last = -1;
  for (int i = first; i <= count; ++i) {
    const int s = list[i].move.square & 63;
    EnginePosition& child = keptChildren ? keptChildren[s] : w.positions[ply];
    makeChildMove(w.positions[ply - 1], child, list[i].move, side);
    children |= std::uint64_t{1} << s;
    last = s;
    if (visit) visit(w, child, side);
    const int e = evaluate(child, w.eval);
    w.orderedEval[ply][s] = e;
    kept |= std::uint64_t{keep} << s;
    const std::int16_t key = static_cast<std::int16_t>(side == WHITE ? e : -e);
    list[i].sortKey = key;
    w.lastMoveScore[side == WHITE ? WHITE : BLACK][list[i].move.square & 63] = key;
  }
  w.orderedSquares[ply] = kept;
  if (keptChildren) {
    w.childSquares[ply] = children;
    if (last >= 0) w.positions[ply] = keptChildren[last];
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

namespace {
// Place k of a range as the low half of a word that orders entries of equal keys: greater for the
// lower run (k mod 3), then the lower place.
constexpr auto LEAD_TIES = [] {
  struct {
    std::int32_t tie[MOVE_LIST_SIZE];
  } t{};
  for (int k = 0; k < MOVE_LIST_SIZE; ++k) t.tie[k] = 0xffff - (k % 3) * MOVE_LIST_SIZE - k;
  return t;
}();
}  // namespace

int leadingEntry(const MoveListEntry* list, int first, int last) {
  // key and tie in one word, so that the running maximum needs no branch (keys in random order would
  // mispredict one)
  std::int32_t lead = INT32_MIN;
  for (int i = first; i <= last; ++i) {
    const std::int32_t word = list[i].sortKey * 65536 + LEAD_TIES.tie[i - first];
    lead = word > lead ? word : lead;
  }
  const int k = (0xffff - (lead & 0xffff)) % MOVE_LIST_SIZE;
  return first + k;
}

void sortMovesByInsertion(MoveListEntry* list, int first, int last) {
  insertionPass(list, first, last, 3);
  insertionPass(list, first, last, 1);
}

#if defined(__AVX512BW__)
namespace {
static_assert(sizeof(MoveListEntry) == 4 && offsetof(MoveListEntry, sortKey) == 2);
constexpr int RANK_SORT_MAX = 32;

// One stable descending pass done by ranks instead of moves: entry i goes to the place given by the
// entries of its own run that must precede it (a greater key, or an equal key earlier), the keys of
// all entries compared at once in 16-bit lanes. gapThree places the runs of a gap-3 pass (entry i in
// run i mod 3, its places 3 apart); otherwise the pass sorts the whole range.
inline void rankPass(const MoveListEntry* in, MoveListEntry* out, int n, bool gapThree) {
  const __mmask32 live = static_cast<__mmask32>(n == 32 ? ~0u : (1u << n) - 1);
  alignas(64) std::int16_t key[RANK_SORT_MAX] = {};
  for (int i = 0; i < n; ++i) key[i] = in[i].sortKey;
  const __m512i keys = _mm512_load_si512(key);
  const __m512i one = _mm512_set1_epi16(1);
  constexpr unsigned RUN_LANES[3] = {0x49249249u, 0x92492492u, 0x24924924u};  // lanes i with i mod 3 = 0, 1, 2
  __m512i rank = _mm512_setzero_si512();
  for (int j = 0; j < n; ++j) {
    const __m512i kj = _mm512_set1_epi16(key[j]);
    const __mmask32 later = static_cast<__mmask32>(live & ~((2ull << j) - 1));
    __mmask32 behind = _mm512_cmpgt_epi16_mask(kj, keys) | (_mm512_cmpeq_epi16_mask(kj, keys) & later);
    if (gapThree) behind &= static_cast<__mmask32>(RUN_LANES[j % 3]);
    rank = _mm512_mask_add_epi16(rank, behind & live, rank, one);
  }
  alignas(64) std::int16_t place[RANK_SORT_MAX];
  _mm512_store_si512(place, rank);
  if (gapThree) {
    for (int i = 0; i < n; ++i) out[i % 3 + 3 * place[i]] = in[i];
  } else {
    for (int i = 0; i < n; ++i) out[place[i]] = in[i];
  }
}

constexpr int SMALL_SORT_MAX = 16;
constexpr __mmask16 RUN_LANES[3] = {0x9249, 0x2492, 0x4924};  // lanes i with i mod 3 = 0, 1, 2

// Lanes 0…W-1 each count the lanes j < W whose word is greater: W fixed, so that the steps unroll with
// their run masks as constants and no loop exit depends on the range length (dead lanes hold the
// least word and never count). inRun: only lanes of j's own run count.
template <int W, bool inRun>
inline __m512i ranksOf(__m512i words) {
  const __m512i minusOne = _mm512_set1_epi32(-1);
  __m512i rank = _mm512_setzero_si512();
#pragma GCC unroll 16
  for (int j = 0; j < W; ++j) {
    const __m512i kj = _mm512_permutexvar_epi32(_mm512_set1_epi32(j), words);
    const __mmask16 lanes = inRun ? RUN_LANES[j % 3] : static_cast<__mmask16>((1u << W) - 1);
    rank = _mm512_mask_sub_epi32(rank, _mm512_mask_cmpgt_epi32_mask(lanes, kj, words), rank, minusOne);
  }
  return rank;
}

// Up to 16 entries in 32-bit lanes, both passes as ranks without moving anything between them: the
// gap-3 pass puts entry i at i mod 3 + 3 × (its rank in its run), and the gap-1 pass is a stable sort
// of that order, so its place is the number of entries with a greater key, or an equal key placed
// before it. Key and tie-break share one 32-bit word, so one compare decides each pair.
template <int W>
inline void rankSortSmall(MoveListEntry* list, int n) {
  const __mmask16 live = static_cast<__mmask16>((1u << n) - 1);
  const __m512i entries = _mm512_maskz_loadu_epi32(live, list);
  const __m512i keys = _mm512_slli_epi32(_mm512_srai_epi32(entries, 16), 16);
  const __m512i index = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i run = _mm512_set_epi32(0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0);
  const __m512i least = _mm512_set1_epi32(INT32_MIN);
  // the gap-3 pass: within a run, a greater key or an equal key earlier comes first
  const __m512i first =
      _mm512_mask_or_epi32(least, live, keys, _mm512_sub_epi32(_mm512_set1_epi32(15), index));
  const __m512i rank = ranksOf<W, true>(first);
  const __m512i placed = _mm512_add_epi32(run, _mm512_mullo_epi32(rank, _mm512_set1_epi32(3)));
  // the gap-1 pass over that order
  const __m512i second = _mm512_mask_or_epi32(least, live, keys, _mm512_sub_epi32(_mm512_set1_epi32(63), placed));
  const __m512i place = ranksOf<W, false>(second);
  _mm512_mask_i32scatter_epi32(list, live, place, entries, 4);
}
}  // namespace
#endif

void sortMoves(MoveListEntry* list, int first, int last) {
#if defined(__AVX512BW__)
  const int n = last - first + 1;
  if (n >= 2 && n <= 8) {
    rankSortSmall<8>(list + first, n);
    return;
  }
  if (n >= 2 && n <= SMALL_SORT_MAX) {
    rankSortSmall<SMALL_SORT_MAX>(list + first, n);
    return;
  }
  if (n >= 2 && n <= RANK_SORT_MAX) {
    MoveListEntry runs[RANK_SORT_MAX];
    rankPass(list + first, runs, n, true);
    rankPass(runs, list + first, n, false);
    return;
  }
#endif
  sortMovesByInsertion(list, first, last);
}

CORVO_KERNEL_END
}  // namespace corvo
