#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/move_ordering.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"
#include "tests/engine_eval/eval_fixture.h"
#include "tests/engine_eval/test_worker.h"

using namespace corvo;

namespace {
MoveListEntry entry(int square, int key) { return MoveListEntry{EngineMove{static_cast<std::uint8_t>(square), 0}, static_cast<std::int16_t>(key)}; }

std::vector<std::uint8_t> noisyWeights() {
  std::vector<std::uint8_t> file = uniformWeights(128);
  std::uint32_t state = 31;
  for (auto& byte : file) byte = static_cast<std::uint8_t>(lcgNext(state));
  return file;
}
}  // namespace

// Highest key first; equal keys keep their order (5, 9, 9, −3 → 9, 9, 5, −3).
TEST(SortMoves, DescendingAndEqualKeysKeepOrder) {
  MoveListEntry list[6] = {entry(60, 100), entry(1, 5), entry(2, 9), entry(3, 9), entry(4, -3), entry(61, 200)};
  // Entries 0 and 5 are sentinels: their keys 100 and 200 exceed those inside, so a sort that
  // overran its bounds would pull them in.
  sortMoves(list, 1, 4);
  const int squares[] = {60, 2, 3, 1, 4, 61};
  const int keys[] = {100, 9, 9, 5, -3, 200};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list[i].move.square, squares[i]) << i;
    EXPECT_EQ(list[i].sortKey, keys[i]) << i;
  }
}

// The rank sort puts every entry where the two insertion passes put it, ties among equal keys
// included (keys from a few values, so that ties are common), on every range length.
TEST(SortMoves, RankSortIsTheInsertionPasses) {
  std::uint32_t state = 11;
  for (int round = 0; round < 20000; ++round) {
    MoveListEntry fast[40], slow[40];
    const int spread = 1 + static_cast<int>(lcgNext(state) % 9);
    for (int i = 0; i < 40; ++i) {
      const int r = lcgNext(state);
      const int key = r % 11 == 0 ? (r % 2 ? 32767 : -32768) : (r % spread) - spread / 2;
      fast[i] = slow[i] = MoveListEntry{EngineMove{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(r)},
                                        static_cast<std::int16_t>(key)};
    }
    const int first = 1 + static_cast<int>(lcgNext(state) % 3);
    const int last = first - 1 + static_cast<int>(lcgNext(state) % 34);
    sortMoves(fast, first, last);
    sortMovesByInsertion(slow, first, last);
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(fast[i].move.square, slow[i].move.square) << "round " << round << " entry " << i;
      ASSERT_EQ(fast[i].move.slotCodes, slow[i].move.slotCodes);
      ASSERT_EQ(fast[i].sortKey, slow[i].sortKey);
    }
  }
}

// leadingEntry names the entry the sort puts first, without moving any: keys from few values (ties
// in every run) and extremes, on every range length and start.
TEST(SortMoves, LeadingEntryIsWhatTheSortPutsFirst) {
  std::uint32_t state = 23;
  for (int round = 0; round < 20000; ++round) {
    MoveListEntry list[MOVE_LIST_SIZE], sorted[MOVE_LIST_SIZE];
    const int spread = 1 + static_cast<int>(lcgNext(state) % 9);
    for (int i = 0; i < MOVE_LIST_SIZE; ++i) {
      const int r = lcgNext(state);
      const int key = r % 11 == 0 ? (r % 2 ? 32767 : -32768) : (r % spread) - spread / 2;
      list[i] = entry(i, key);
    }
    const int first = 1 + static_cast<int>(lcgNext(state) % 2);
    const int last = first + static_cast<int>(lcgNext(state) % (round % 4 == 0 ? MOVE_LIST_SIZE - 1 - first : 34));
    std::copy(list, list + MOVE_LIST_SIZE, sorted);
    sortMoves(sorted, first, last);
    const int lead = leadingEntry(list, first, last);
    ASSERT_GE(lead, first);
    ASSERT_LE(lead, last);
    ASSERT_EQ(list[lead].move.square, sorted[first].move.square) << "round " << round;
    for (int i = 0; i < MOVE_LIST_SIZE; ++i) ASSERT_EQ(list[i].move.square, i);
  }
}

// On any keys (signed 16-bit, extremes included) the range ends up sorted descending, as a permutation
// of itself, and nothing outside first…last moves.
TEST(SortMoves, SortsAnyRangeInPlace) {
  std::uint32_t state = 5;
  for (int round = 0; round < 300; ++round) {
    MoveListEntry list[34];
    for (int i = 0; i < 34; ++i) {
      const int r = lcgNext(state);
      // Keys are the two 16-bit extremes or lie in -20…20, narrow enough that duplicates are
      // common.
      const int key = r % 7 == 0 ? (r % 2 ? 32767 : -32768) : (r % 41) - 20;
      list[i] = entry(i, key);
    }
    const int first = 1 + lcgNext(state) % 3;
    // The draw gives first - 1…31: first = 3 yields 2…31, where 2 is an empty range. Entries 0, 32
    // and 33 therefore stay outside every range.
    const int last = first - 1 + lcgNext(state) % (33 - first);
    MoveListEntry before[34];
    std::copy(list, list + 34, before);
    sortMoves(list, first, last);
    for (int i = first; i < last; ++i) ASSERT_GE(list[i].sortKey, list[i + 1].sortKey);
    // Square i was given to entry i, so a square doubles as the index of its entry in before.
    for (int i = 0; i < 34; ++i) {
      if (i < first || i > last) {
        ASSERT_EQ(list[i].move.square, before[i].move.square);
      }
      // Each entry's key travels with its move.
      ASSERT_EQ(list[i].sortKey, before[list[i].move.square].sortKey);
    }
    std::vector<int> moved;
    for (int i = first; i <= last; ++i) moved.push_back(list[i].move.square);
    std::sort(moved.begin(), moved.end());
    for (int i = first; i <= last; ++i) ASSERT_EQ(moved[i - first], i);
  }
}

// Each move is keyed by the child's evaluation from the mover's side, recorded in lastMoveScore; a
// hinted move keeps entry 1; the child slot is left with the last scored move.
TEST(OrderMovesByEval, KeysFromChildEvaluation) {
  useWeights(noisyWeights());
  for (const GameBoard& b : randomGameBoards(8, 3)) {
    testWorker().positions[2] = positionOf(b);
    const int side = b.side;
    for (int hint : {static_cast<int>(NO_MOVE), 0}) {
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = 0;
      generateMoves(testWorker().positions[2], side, list, count, NO_PREFERRED);
      if (count < 2) continue;
      const int hinted = list[1].move.square;
      if (hint != NO_MOVE) hint = hinted;
      orderMovesByEval(testWorker(), list, side, count, 3, hint);
      const int first = hint == NO_MOVE ? 1 : 2;
      if (hint != NO_MOVE) {
        EXPECT_EQ(list[1].move.square, hinted);
      }
      for (int i = first; i <= count; ++i) {
        EnginePosition child = testWorker().positions[2];
        makeMove(child, list[i].move, side);
        const int e = evaluate(child, testWorker().eval);
        const std::int16_t key = static_cast<std::int16_t>(side == WHITE ? e : -e);
        ASSERT_EQ(list[i].sortKey, key);
        ASSERT_EQ(testWorker().lastMoveScore[side][list[i].move.square], key);
        if (i > first) {
          ASSERT_GE(list[i - 1].sortKey, list[i].sortKey);
        }
      }
      EXPECT_EQ(testWorker().positions[3].discCount, testWorker().positions[2].discCount + 1);
    }
  }
}

// The evaluations kept for the shallow cut test are the children's own, for the scored moves only
// (not the hinted one), gone after forgetOrderedEvals and never kept while Random Max plays.
TEST(OrderMovesByEval, KeepsEachScoredChildsEvaluation) {
  useWeights(noisyWeights());
  const int savedPhase = testWorker().eval.phase;
  const int savedBrain = testWorker().eval.brain;
  testWorker().eval.phase = PHASE_MIDGAME;
  for (const GameBoard& b : randomGameBoards(8, 5)) {
    testWorker().positions[2] = positionOf(b);
    const int side = b.side;
    for (int brain : {BRAIN_FULL, BRAIN_RANDOM_MAX}) {
      testWorker().eval.brain = brain;
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = 0;
      generateMoves(testWorker().positions[2], side, list, count, NO_PREFERRED);
      if (count < 2) continue;
      const int hinted = list[1].move.square;
      forgetOrderedEvals(testWorker(), 3);
      orderMovesByEval(testWorker(), list, side, count, 3, hinted);
      int value = 0;
      ASSERT_FALSE(orderedChildEval(testWorker(), 3, hinted, value));
      for (int i = 2; i <= count; ++i) {
        EnginePosition child = testWorker().positions[2];
        makeMove(child, list[i].move, side);
        const bool kept = orderedChildEval(testWorker(), 3, list[i].move.square, value);
        ASSERT_EQ(kept, brain == BRAIN_FULL);
        if (kept) {
          ASSERT_EQ(value, evaluate(child, testWorker().eval));
        }
      }
      forgetOrderedEvals(testWorker(), 3);
      for (int i = 1; i <= count; ++i) ASSERT_FALSE(orderedChildEval(testWorker(), 3, list[i].move.square, value));
    }
  }
  testWorker().eval.brain = savedBrain;
  testWorker().eval.phase = savedPhase;
}

// The child records kept for the search are, byte for byte, the parent copied and the move made, for
// the scored moves only, whatever the evaluation does; none above the kept plies, none after
// forgetOrderedEvals, none for squares that were not scored.
TEST(OrderMovesByEval, KeepsEachScoredChildsRecord) {
  useWeights(noisyWeights());
  const int savedBrain = testWorker().eval.brain;
  for (const GameBoard& b : randomGameBoards(8, 7)) {
    const int side = b.side;
    for (int ply : {1, 3, 15, 16, 40}) {
      for (int brain : {BRAIN_FULL, BRAIN_RANDOM_MAX}) {
        testWorker().eval.brain = brain;
        testWorker().positions[ply - 1] = positionOf(b);
        MoveListEntry list[MOVE_LIST_SIZE];
        int count = 0;
        generateMoves(testWorker().positions[ply - 1], side, list, count, NO_PREFERRED);
        if (count < 2) continue;
        const int hint = (ply & 1) ? list[1].move.square : static_cast<int>(NO_MOVE);
        const int first = hint == NO_MOVE ? 1 : 2;
        forgetOrderedEvals(testWorker(), ply);
        orderMovesByEval(testWorker(), list, side, count, ply, hint);
        std::uint64_t scored = 0;
        for (int i = first; i <= count; ++i) {
          const int s = list[i].move.square;
          scored |= std::uint64_t{1} << s;
          const EnginePosition* kept = orderedChild(testWorker(), ply, s);
          ASSERT_EQ(kept != nullptr, ply < 16) << "ply " << ply << " square " << s;
          if (!kept) continue;
          EnginePosition slow = testWorker().positions[ply - 1];
          makeMove(slow, list[i].move, side);
          ASSERT_EQ(std::memcmp(kept, &slow, sizeof slow), 0) << "ply " << ply << " square " << s;
        }
        for (int s = 0; s < 64; ++s) {
          if (!(scored >> s & 1)) {
            ASSERT_EQ(orderedChild(testWorker(), ply, s), nullptr) << "ply " << ply << " square " << s;
          }
        }
        forgetOrderedEvals(testWorker(), ply);
        for (int s = 0; s < 64; ++s) ASSERT_EQ(orderedChild(testWorker(), ply, s), nullptr);
      }
    }
  }
  testWorker().eval.brain = savedBrain;
}
