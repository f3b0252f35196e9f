// The split points of a threaded exact solve: every move handed out once, no more moves in flight
// than the point allows, a cut-off ending the point and every point under it, and idle threads
// finding the open point with most empties (a waiting master only those under its own).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/search/split_points.h"

using namespace corvo;

namespace {

struct SplitPoolFixture {
  std::atomic<int> stop{0};
  std::unique_ptr<SplitPool> pool;
  explicit SplitPoolFixture(int threads) : pool(std::make_unique<SplitPool>(threads, &stop)) {}

  // Opens a point of moves squares 0…count-1 on thread's stack, the node's null window at alpha,
  // searched moves before it (the eldest at least).
  SplitPoint& open(int thread, int empties, int count, const SplitPoint* parent = nullptr, int searched = 1,
                   int alpha = 0) {
    SplitPoint* sp = reserveSplit(*pool, thread);
    EXPECT_NE(sp, nullptr);
    sp->parent.store(parent);
    sp->alpha = alpha;
    sp->empties = empties;
    sp->count = count;
    sp->next = 0;
    sp->searched = searched;
    sp->best = -100;
    sp->bestMove = -1;
    for (int i = 0; i < count; ++i) sp->moves[i] = SplitMove{0, 0, i};
    openSplit(*pool, thread, *sp);
    return *sp;
  }
  // The master's end: closed, without helpers, freed.
  void finish(int thread, SplitPoint& sp) {
    closeSplit(sp);
    EXPECT_FALSE(splitHasHelpers(sp));
    releaseSplit(*pool, thread, sp);
  }
};

// Four threads take the moves of the widest node (64 moves, all allowed in flight) at once: each
// index once, none after the last, and the scores give the highest with its move.
TEST(SearchThreadsSplitPoints, EveryMoveIsTakenOnce) {
  SplitPoolFixture f(4);
  SplitPoint& sp = f.open(0, 30, MAX_SPLIT_MOVES, nullptr, MAX_SPLIT_MOVES);
  std::vector<std::atomic<int>> taken(MAX_SPLIT_MOVES);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      int i;
      while (takeSplitMove(sp, i) == SplitTake::TAKEN) {
        taken[static_cast<std::size_t>(i)].fetch_add(1);
        offerSplitScore(sp, i == 40 ? -2 : -10, sp.moves[i].square);  // every score below the window
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < MAX_SPLIT_MOVES; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)].load(), 1) << "move " << i;
  int i;
  EXPECT_EQ(takeSplitMove(sp, i), SplitTake::NONE_LEFT);
  EXPECT_FALSE(sp.cutoff.load());
  EXPECT_EQ(sp.best, -2);
  EXPECT_EQ(sp.bestMove, 40);
  EXPECT_EQ(joinSplit(*f.pool, 1, nullptr), nullptr);
  f.finish(0, sp);
}

// After the eldest alone, two moves in flight; each one searched to the end lets two more go.
TEST(SearchThreadsSplitPoints, MovesInFlightGrowWithTheMovesSearched) {
  SplitPoolFixture f(2);
  SplitPoint& sp = f.open(0, 20, 10);
  int i;
  ASSERT_EQ(takeSplitMove(sp, i), SplitTake::TAKEN);
  EXPECT_EQ(i, 0);
  ASSERT_EQ(takeSplitMove(sp, i), SplitTake::TAKEN);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(takeSplitMove(sp, i), SplitTake::NONE_NOW);
  EXPECT_EQ(joinSplit(*f.pool, 1, nullptr), nullptr) << "nothing to hand out now";
  offerSplitScore(sp, -10, 0);  // two searched: four may be in flight, one is
  SplitPoint* joined = joinSplit(*f.pool, 1, nullptr);
  ASSERT_EQ(joined, &sp);
  for (int expected : {2, 3, 4}) {
    ASSERT_EQ(takeSplitMove(sp, i), SplitTake::TAKEN);
    EXPECT_EQ(i, expected);
  }
  EXPECT_EQ(takeSplitMove(sp, i), SplitTake::NONE_NOW);
  EXPECT_TRUE(splitHasHelpers(sp));
  leaveSplit(sp);
  // a closed point hands out nothing more, though moves are left
  closeSplit(sp);
  offerSplitScore(sp, -10, 1);
  EXPECT_EQ(joinSplit(*f.pool, 1, nullptr), nullptr);
  f.finish(0, sp);
}

// A score above the window cuts the point: no move is handed out any more, the threads under it (at
// the points opened below it) see the cut-off, and no idle thread joins a point under it; a cut-off
// below leaves the points above alone.
TEST(SearchThreadsSplitPoints, CutOffEndsThePointAndThoseUnderIt) {
  SplitPoolFixture f(3);
  SplitPoint& top = f.open(0, 24, 8, nullptr, 4);
  SplitPoint& middle = f.open(1, 22, 8, &top, 4, -3);
  SplitPoint& bottom = f.open(2, 20, 8, &middle, 4);
  SplitPoint& other = f.open(0, 21, 8, &top, 4);
  EXPECT_FALSE(cutAbove(&bottom));
  offerSplitScore(middle, -2, 5);  // above -3
  EXPECT_TRUE(middle.cutoff.load());
  EXPECT_EQ(middle.best, -2);
  EXPECT_EQ(middle.bestMove, 5);
  EXPECT_TRUE(cutAbove(&bottom));
  EXPECT_TRUE(cutAbove(&middle));
  EXPECT_FALSE(cutAbove(&top));
  EXPECT_FALSE(cutAbove(&other));
  int i;
  EXPECT_EQ(takeSplitMove(middle, i), SplitTake::NONE_LEFT);
  EXPECT_EQ(takeSplitMove(top, i), SplitTake::TAKEN);
  offerSplitScore(top, 2, 6);  // above 0
  EXPECT_TRUE(cutAbove(&other));
  EXPECT_EQ(takeSplitMove(top, i), SplitTake::NONE_LEFT);
  EXPECT_EQ(joinSplit(*f.pool, 1, nullptr), nullptr) << "every point left lies under a cut-off";
  f.finish(0, other);
  f.finish(2, bottom);
  f.finish(1, middle);
  f.finish(0, top);
  const SplitCounts c = splitCounts(*f.pool);
  EXPECT_EQ(c.splits, 4u);
  EXPECT_EQ(c.cutoffs, 2u);
  EXPECT_EQ(c.joins, 0u);
}

// An idle thread takes the open point with most empties; a master waiting on its point only points
// under it; none once the solve is stopped.
TEST(SearchThreadsSplitPoints, IdleThreadsJoinTheLargestOpenPoint) {
  SplitPoolFixture f(3);
  SplitPoint& mine = f.open(0, 22, 4, nullptr, 4);
  SplitPoint& elsewhere = f.open(1, 20, 4, nullptr, 4);
  SplitPoint& under = f.open(2, 18, 4, &mine, 4);
  EXPECT_EQ(joinSplit(*f.pool, 2, nullptr), &mine);
  leaveSplit(mine);
  closeSplit(mine);
  EXPECT_EQ(joinSplit(*f.pool, 2, nullptr), &elsewhere);
  leaveSplit(elsewhere);
  EXPECT_EQ(joinSplit(*f.pool, 0, &mine), &under);
  leaveSplit(under);
  f.stop.store(1);
  EXPECT_EQ(joinSplit(*f.pool, 2, nullptr), nullptr);
  f.finish(2, under);
  f.finish(1, elsewhere);
  f.finish(0, mine);
}

// A thread's stack holds so many points one inside the other; a node deeper is searched alone.
TEST(SearchThreadsSplitPoints, AFullStackRefusesAnotherPoint) {
  SplitPoolFixture f(1);
  std::vector<SplitPoint*> open;
  for (int k = 0; k < MAX_SPLITS_PER_THREAD; ++k) open.push_back(&f.open(0, 60 - k, 2, open.empty() ? nullptr : open.back()));
  EXPECT_EQ(reserveSplit(*f.pool, 0), nullptr);
  f.finish(0, *open.back());
  EXPECT_EQ(reserveSplit(*f.pool, 0), open.back());
  for (int k = MAX_SPLITS_PER_THREAD - 2; k >= 0; --k) f.finish(0, *open[static_cast<std::size_t>(k)]);
  EXPECT_EQ(f.pool->stacks[0].depth.load(), 0);
}

}  // namespace
