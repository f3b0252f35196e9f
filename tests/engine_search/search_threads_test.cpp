// Searches on several threads sharing the table: a solve scores as on one thread with a move that
// reaches the score, a level keeps its depth, and a stop ends every thread with only proven bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/search/search_driver.h"
#include "engine/search/search_threads.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/position_text.h"
#include "game/rules.h"
#include "reference_minimax.h"
#include "search_fixture.h"

using namespace corvo;

namespace {
constexpr int THREADS = 4;

SearchRequest threadedRequest(const GameBoard& board, int mode, int level = 8) {
  return searchRequest(board, level, 4, mode);
}

class SearchThreadsTest : public ::testing::Test {
 protected:
  SearchWorker alone, threaded;
  void SetUp() override {
    prepareEngine();
    useRandomWeights(9);
    alone.engine = threaded.engine = &testEngine();
    useSearchThreads(threaded, THREADS);
    ASSERT_EQ(searchThreadCount(threaded), THREADS);
  }

  SearchResult search(SearchWorker& w, const SearchRequest& q) {
    testEngine().table.clear();
    return computeMove(w, q);
  }
  SearchResult solve(SearchWorker& w, const GameBoard& b) { return search(w, threadedRequest(b, THINK_SOLVE_EXACT)); }

  // What move is worth (WHITE's view), solved alone: the score of the position after it.
  int valueAfter(const GameBoard& b, int move) {
    GameBoard child = b;
    playMove(move % 8, move / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(b.side));
    if (countLegalMoves(child, child.side) == 0) child.side = static_cast<std::uint8_t>(b.side);
    if (countLegalMoves(child, child.side) == 0) return referenceScore(child);
    const SearchResult r = solve(alone, child);
    EXPECT_TRUE(r.exact);
    return r.value;
  }

  // What the split points of the threaded worker's last exact solve did.
  SplitCounts lastSplits() { return splitCounts(threaded.threads->splitPool()); }
  // No point left open on any thread's stack: the pool is ready for the next solve.
  void expectNoPointOpen(const std::string& what) {
    const SplitPool& pool = threaded.threads->splitPool();
    for (int t = 0; t < pool.threads; ++t) EXPECT_EQ(pool.stacks[t].depth.load(), 0) << what << ", thread " << t;
  }

  void expectSameAsAlone(const GameBoard& b, const std::string& what) {
    const SearchResult one = solve(alone, b), many = solve(threaded, b);
    ASSERT_TRUE(one.exact) << what;
    EXPECT_TRUE(many.exact) << what;
    EXPECT_FALSE(many.boundOnly) << what;
    EXPECT_EQ(many.value, one.value) << what;
    ASSERT_TRUE(many.move >= 0 && many.move < 64 && isLegalMove(many.move % 8, many.move / 8, b, b.side)) << what;
    EXPECT_EQ(valueAfter(b, many.move), one.value) << what << " move " << many.move;
  }
};

// Published positions of 14 to 16 empties: the listed score, and the one-thread score and its worth.
TEST_F(SearchThreadsTest, PublishedPositionsScoreAsOnOneThread) {
  int checked = 0;
  for (const ProblemPosition& p : readProblems("fforum-1-19.obf")) {
    const SearchResult r = solve(threaded, p.board);
    EXPECT_EQ((p.board.side == BLACK ? -r.value : r.value) / 3, p.score) << "line " << p.number;
    expectSameAsAlone(p.board, "line " + std::to_string(p.number));
    ++checked;
  }
  EXPECT_EQ(checked, 19);
}

// Played-out and randomly filled positions (passes, early ends, unplayable squares) from 1 to 18
// empties, where split points open and where they never do.
TEST_F(SearchThreadsTest, RandomPositionsScoreAsOnOneThread) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 36; ++seed) {
    GameBoard b;
    const int empties = 1 + static_cast<int>(seed % 18);
    if (seed % 3 == 0) b = randomFilledPosition(seed, empties);
    else if (!randomPlayedPosition(seed * 7, empties, b)) continue;
    if (countLegalMoves(b, b.side) == 0) continue;
    expectSameAsAlone(b, "seed " + std::to_string(seed) + ", " + std::to_string(empties) + " empties");
    ++checked;
  }
  EXPECT_GE(checked, 24);
}

// Positions of 20 empties, decisive and balanced, deep enough for many split points: the one-thread
// score with a move that reaches it, with moves shared out, joined and cut off on the way.
TEST_F(SearchThreadsTest, SplitSolvesScoreAsOnOneThread) {
  SplitCounts total;
  int checked = 0;
  for (const char* file : {"wthor-20-decisive.obf", "wthor-20-balanced.obf"}) {
    for (const ProblemPosition& p : readProblems(file)) {
      if (p.number % 7 != 1) continue;
      const std::string what = std::string(file) + " line " + std::to_string(p.number);
      const SearchResult r = solve(threaded, p.board);
      EXPECT_EQ((p.board.side == BLACK ? -r.value : r.value) / 3, p.score) << what;
      const SplitCounts c = lastSplits();
      total.splits += c.splits;
      total.cutoffs += c.cutoffs;
      total.joins += c.joins;
      expectNoPointOpen(what);
      // The score is the file's; the move must reach it (solved alone after the move).
      EXPECT_TRUE(r.exact && !r.boundOnly) << what;
      ASSERT_TRUE(r.move >= 0 && r.move < 64 && isLegalMove(r.move % 8, r.move / 8, p.board, p.board.side)) << what;
      EXPECT_EQ(valueAfter(p.board, r.move), r.value) << what << " move " << r.move;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6);
  EXPECT_GT(total.splits, 0u);
  EXPECT_GT(total.joins, 0u);
  EXPECT_GT(total.cutoffs, 0u) << "a cut-off at a split point ends the threads under it";
}

// Wipe-outs: the game ends with most of the board empty, for the side to move in one move.
TEST_F(SearchThreadsTest, WipeOutsScoreAsOnOneThread) {
  const GameBoard wins = boardFromText("XO" + std::string(62, '-'), BLACK);
  const SearchResult r = solve(threaded, wins);
  EXPECT_EQ(r.move, 2);
  EXPECT_EQ(r.value, -192);
  expectSameAsAlone(wins, "wipe-out");
  const GameBoard alsoWins = boardFromText("-XOO----" "-OOO" + std::string(52, '-'), WHITE);
  ASSERT_GT(countLegalMoves(alsoWins, alsoWins.side), 0);
  expectSameAsAlone(alsoWins, "wipe-out by the side with more discs");
}

// Win/loss/draw solves give the one-thread outcome.
TEST_F(SearchThreadsTest, WinLossDrawAsOnOneThread) {
  for (const ProblemPosition& p : readProblems("fforum-1-19.obf")) {
    if (p.number > 8) break;
    const SearchResult one = search(alone, threadedRequest(p.board, THINK_SOLVE_WLD));
    const SearchResult many = search(threaded, threadedRequest(p.board, THINK_SOLVE_WLD));
    const int sign = (one.value > 0) - (one.value < 0);
    EXPECT_EQ((many.value > 0) - (many.value < 0), sign) << "line " << p.number;
    EXPECT_EQ((p.score > 0) - (p.score < 0), p.board.side == WHITE ? sign : -sign) << "line " << p.number;
  }
}

// A level searches as deep on several threads as on one, and plays a legal move.
TEST_F(SearchThreadsTest, LevelKeepsItsDepth) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    GameBoard b;
    ASSERT_TRUE(randomPlayedPosition(seed * 11, 40, b));
    if (countLegalMoves(b, b.side) == 0) continue;
    const SearchResult one = search(alone, threadedRequest(b, THINK_PLAY, 8));
    const SearchResult many = search(threaded, threadedRequest(b, THINK_PLAY, 8));
    EXPECT_EQ(many.depth, one.depth) << "seed " << seed;
    EXPECT_TRUE(isLegalMove(many.move % 8, many.move / 8, b, b.side)) << "seed " << seed;
    EXPECT_GE(many.nodes, one.nodes / 2) << "the nodes are every thread's";
  }
}

// Stops the search at its reports-th progress report (the report runs on the searching thread).
struct StopAt {
  int reports;
  std::atomic<int> stop{0};
  int seen = 0;
};
void countReport(void* context, const char*) {
  StopAt& s = *static_cast<StopAt*>(context);
  if (++s.seen == s.reports) s.stop.store(1);
}

// A solve of 26 empties stopped well inside, at split points: the value is a bound the listed score
// keeps, or nothing, and every thread has left its points.
TEST_F(SearchThreadsTest, StoppedSolveReportsOnlyProvenBounds) {
  const std::vector<ProblemPosition> problems = readProblems("fforum-20-39.obf");
  int bounds = 0;
  std::uint64_t splits = 0;
  for (const ProblemPosition& p : problems) {
    if (p.empties < 22) continue;
    for (int reports : {1, 4, 16}) {
      StopAt at{reports};
      SearchRequest q = threadedRequest(p.board, THINK_SOLVE_EXACT);
      q.searchInfoShown = true;
      q.stop = &at.stop;
      q.progress.context = &at;
      q.progress.info = countReport;
      const SearchResult r = search(threaded, q);
      EXPECT_FALSE(r.exact) << "line " << p.number;
      splits += lastSplits().splits;
      expectNoPointOpen("line " + std::to_string(p.number));
      ASSERT_TRUE(isLegalMove(r.move % 8, r.move / 8, p.board, p.board.side)) << "line " << p.number;
      const int score = (p.board.side == WHITE ? 3 : -3) * p.score;  // WHITE's view
      if (r.value == NO_ITERATION_VALUE) continue;  // nothing proven yet
      EXPECT_TRUE(r.boundOnly) << "line " << p.number;
      ++bounds;
      // " >= " for the side to move when 0 or more from its view, " <= " below
      const int forMover = p.board.side == WHITE ? r.value : -r.value;
      const int scoreForMover = p.board.side == WHITE ? score : -score;
      if (forMover >= 0) EXPECT_GE(scoreForMover, forMover) << "line " << p.number;
      else EXPECT_LE(scoreForMover, forMover) << "line " << p.number;
    }
  }
  EXPECT_GT(bounds, 0);
  EXPECT_GT(splits, 0u) << "stopped while moves were shared out";
}

// A set-up root with more moves than games reach (35), stopped before it starts: nothing proven, a
// legal move, and the pool ready for the next search, which solves a small position right.
TEST_F(SearchThreadsTest, StopBeforeTheStartLeavesThePoolReady) {
  GameBoard b;
  ASSERT_TRUE(parsePositionText("-----X---OO-OXO--OX-XXX--OXO-O---O--OXO--XX--OX-XOO-XOO--------- X", b));
  ASSERT_GT(countLegalMoves(b, b.side), 32);
  const std::atomic<int> stopped{1};
  SearchRequest q = threadedRequest(b, THINK_SOLVE_EXACT);
  q.stop = &stopped;
  const SearchResult r = search(threaded, q);
  EXPECT_FALSE(r.exact);
  EXPECT_TRUE(isLegalMove(r.move % 8, r.move / 8, b, b.side));
  GameBoard small;
  ASSERT_TRUE(randomPlayedPosition(5, 12, small));
  expectSameAsAlone(small, "after the stop");
}

// An analysis (it runs until stopped) on several threads, stopped from another thread once it has
// reported: the search ends, with a legal move.
TEST_F(SearchThreadsTest, AnalysisStopsFromAnotherThread) {
  GameBoard b;
  ASSERT_TRUE(randomPlayedPosition(3, 36, b));
  struct Seen {
    std::atomic<int> reports{0};
  } seen;
  std::atomic<int> stop{0};
  SearchRequest q = threadedRequest(b, THINK_ANALYSE, 8);
  q.analysis = true;
  q.stop = &stop;
  q.progress.context = &seen;
  q.progress.info = [](void* c, const char*) { static_cast<Seen*>(c)->reports.fetch_add(1); };
  std::thread stopper([&] {
    while (seen.reports.load() < 2) std::this_thread::yield();
    stop.store(1);
  });
  const SearchResult r = search(threaded, q);
  stopper.join();
  EXPECT_TRUE(isLegalMove(r.move % 8, r.move / 8, b, b.side));
}

// The pool: many jobs in turn each reach every helper once; a new count makes a new pool.
TEST(SearchThreadsPool, EveryHelperRunsEachJobOnce) {
  SearchThreads pool(3);
  std::atomic<int> runs{0};
  for (int job = 0; job < 50; ++job) {
    pool.start([](const void* c, SearchWorker&, int) { static_cast<std::atomic<int>*>(const_cast<void*>(c))->fetch_add(1); },
               &runs);
    pool.stop();
  }
  EXPECT_EQ(runs.load(), 150);
  const auto w = std::make_unique<SearchWorker>();
  useSearchThreads(*w, 1);
  EXPECT_EQ(searchThreadCount(*w), 1);
  EXPECT_EQ(w->threads, nullptr);
  useSearchThreads(*w, 3);
  EXPECT_EQ(searchThreadCount(*w), 3);
  useSearchThreads(*w, 1000);
  EXPECT_EQ(searchThreadCount(*w), MAX_THREADS_PER_SEARCH);
}

}  // namespace
