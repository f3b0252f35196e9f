#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "reference_minimax.h"
#include "search_fixture.h"

using namespace corvo;

namespace {
// A midgame search and an exact solve, each as the driver runs it for its own worker.
SearchRequest midgameRequest(const GameBoard& board) { return searchRequest(board, 8, 4, THINK_PLAY); }
SearchRequest solveRequest(const GameBoard& board) { return searchRequest(board, 8, 4, THINK_SOLVE_EXACT); }

struct Answer {
  int move, value;
  bool exact;
};
Answer answerOf(const SearchResult& r) { return Answer{r.move, r.value, r.exact}; }

// Two searches at once on two threads, with a worker each on the one engine (its shared table), give the answers
// each gives alone: nothing of one search's state reaches the other.
TEST(ConcurrentSearch, TwoWorkersOnTwoThreadsAnswerAsAlone) {
  useRandomWeights(5);
  GameBoard midgame;
  ASSERT_TRUE(randomPlayedPosition(17, 36, midgame));
  const std::vector<ProblemPosition> problems = readProblems("fforum-1-19.obf");
  ASSERT_GE(problems.size(), 2u);
  const GameBoard& ending = problems[0].board;
  const SearchRequest qm = midgameRequest(midgame), qs = solveRequest(ending);

  auto first = std::make_unique<SearchWorker>(), second = std::make_unique<SearchWorker>();
  first->engine = second->engine = &testEngine();
  testEngine().table.clear();
  const Answer aloneMidgame = answerOf(computeMove(*first, qm));
  testEngine().table.clear();
  const SearchResult solvedAlone = computeMove(*second, qs);
  const Answer aloneSolve = answerOf(solvedAlone);
  ASSERT_TRUE(aloneSolve.exact);
  EXPECT_EQ(aloneSolve.value / 3 * (ending.side == WHITE ? 1 : -1), problems[0].score);

  for (int round = 0; round < 3; ++round) {
    testEngine().table.clear();
    SearchResult midgameResult, solveResult;
    std::thread a([&] { midgameResult = computeMove(*first, qm); });
    std::thread b([&] { solveResult = computeMove(*second, qs); });
    a.join();
    b.join();
    const Answer m = answerOf(midgameResult), s = answerOf(solveResult);
    EXPECT_EQ(m.move, aloneMidgame.move) << round;
    EXPECT_EQ(m.value, aloneMidgame.value) << round;
    EXPECT_EQ(s.move, aloneSolve.move) << round;
    EXPECT_EQ(s.value, aloneSolve.value) << round;
    EXPECT_TRUE(s.exact) << round;
  }
}

// A search on an engine of its own answers, and visits the same nodes, as it does alone, whatever
// another engine searches meanwhile: the two tables are apart, so even the same position searched on
// both at once runs the same search twice.
TEST(ConcurrentSearch, TwoEnginesOnTwoThreadsSearchAsAlone) {
  useRandomWeights(7);
  GameBoard midgame;
  ASSERT_TRUE(randomPlayedPosition(23, 34, midgame));
  const std::vector<ProblemPosition> problems = readProblems("fforum-1-19.obf");
  ASSERT_GE(problems.size(), 2u);
  const SearchRequest qm = midgameRequest(midgame), qs = solveRequest(problems[1].board);

  struct Searcher {
    Engine engine;
    std::unique_ptr<SearchWorker> worker = std::make_unique<SearchWorker>();
  };
  const auto fresh = [](Searcher& s) {
    s.engine.table.sizeIndex = 0;
    s.engine.table.allocate();
    s.worker = std::make_unique<SearchWorker>();
    s.worker->engine = &s.engine;
  };
  Searcher one, two;
  struct Case {
    const char* what;
    const SearchRequest *first, *second;
  };
  const Case cases[] = {{"midgame beside a solve", &qm, &qs}, {"the same midgame on both", &qm, &qm},
                        {"the same solve on both", &qs, &qs}};
  for (const Case& c : cases) {
    fresh(one);
    const SearchResult firstAlone = computeMove(*one.worker, *c.first);
    fresh(two);
    const SearchResult secondAlone = computeMove(*two.worker, *c.second);
    fresh(one);
    fresh(two);
    SearchResult firstResult, secondResult;
    std::thread a([&] { firstResult = computeMove(*one.worker, *c.first); });
    std::thread b([&] { secondResult = computeMove(*two.worker, *c.second); });
    a.join();
    b.join();
    const std::pair<const SearchResult*, const SearchResult*> pairs[] = {{&firstAlone, &firstResult},
                                                                         {&secondAlone, &secondResult}};
    for (const auto& [alone, together] : pairs) {
      EXPECT_EQ(together->move, alone->move) << c.what;
      EXPECT_EQ(together->value, alone->value) << c.what;
      EXPECT_EQ(together->exact, alone->exact) << c.what;
      EXPECT_EQ(together->nodes, alone->nodes) << c.what;
    }
  }
  // what each stored went to its own table
  EXPECT_NE(one.engine.table.table, two.engine.table.table);
}
}  // namespace
