#include "driver_fixture.h"

using namespace drivertest;

// Iterative deepening by two: one iteration up to level 4, from level - 2 at 5-6, from 6 above; the
// report shows the last depth.
TEST_F(DriverTest, IterationDepthsPerLevel) {
  const std::pair<int, std::vector<unsigned>> cases[] = {
      {1, {1}},       {2, {2}},          {3, {3}},           {4, {4}},
      {6, {4, 6}},    {8, {6, 8}},       {10, {6, 8, 10}},   {12, {6, 8, 10, 12}},
      {16, {6, 8, 10, 12, 14, 16}},
  };
  for (const auto& [level, expected] : cases) {
    std::string kinds = run(boardWithEmpties(40), level);
    EXPECT_EQ(depths(), expected) << "level " << level;
    EXPECT_EQ(kinds, std::string(expected.size(), 'm'));
    EXPECT_NE(lastReport().find("Depth: " + std::to_string(level) + " \r\n"), std::string::npos) << lastReport();
    EXPECT_EQ(lastMove_, script().bestMove);
    EXPECT_EQ(gameWorker().state.budget, 0.0f);  // fixed-depth play has no clock
  }
}

// Time-dependent play iterates up to depth 28 but starts no iteration once 68 % of the budget is gone;
// analysis runs to 28 whatever the clock; training noise keeps the level's own depth.
TEST_F(DriverTest, TimeDependentDepths) {
  currentGame.timeLimitMinutes = 0;  // "Unlimited": 2 s a move
  run(boardWithEmpties(40), 18);
  EXPECT_EQ(depths(), (std::vector<unsigned>{6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}));
  EXPECT_FLOAT_EQ(script().calls[0].budget, 2.0f);
  script().msPerSearch = 500;  // 68 % of 2 s is passed after the third iteration
  run(boardWithEmpties(40), 18);
  EXPECT_EQ(depths(), (std::vector<unsigned>{6, 8, 10}));
  run(boardWithEmpties(40), 10, 1);
  EXPECT_EQ(depths().size(), 12u);
  EXPECT_EQ(gameWorker().state.budget, 0.0f);
  script().msPerSearch = 0;
  gameSearchSettings.trainingNoise = 1;
  run(boardWithEmpties(40), 18);
  gameSearchSettings.trainingNoise = 0;
  EXPECT_EQ(depths().back(), 18u);
}

// The endgame decision by empties, brain and thinking mode: which stages run, at which depth.
TEST_F(DriverTest, EndgameDecision) {
  struct Case {
    const char* what;
    int brain, level, empties, mode;
    const char* kinds;
    unsigned firstDepth;
  };
  const Case cases[] = {
      {"24 empties, end at 22: win/loss/draw", BRAIN_FULL, 16, 24, THINK_PLAY, "w", 0},
      {"22 empties: exact at once", BRAIN_FULL, 16, 22, THINK_PLAY, "x", 22},
      {"25 empties: midgame", BRAIN_FULL, 16, 25, THINK_PLAY, "mmmmmm", 6},
      {"Greedy skips the early win/loss/draw", BRAIN_GREEDY, 16, 24, THINK_PLAY, "mmmmmm", 6},
      {"Greedy solves exactly like the full engine", BRAIN_GREEDY, 16, 22, THINK_PLAY, "x", 22},
      {"Random Max never by these rules", BRAIN_RANDOM_MAX, 16, 22, THINK_PLAY, "mmmmmm", 6},
      {"Random Max, level 16, 14 empties: the search reaches the end", BRAIN_RANDOM_MAX, 16, 14, THINK_PLAY, "x", 15},
      {"Perfect at 30 empties", BRAIN_FULL, 1, 30, THINK_SOLVE_EXACT, "x", 22},
      {"Win/Loss at 30 empties", BRAIN_FULL, 1, 30, THINK_SOLVE_WLD, "w", 1},
      {"Win/Loss within the exact depth solves exactly", BRAIN_FULL, 1, 4, THINK_SOLVE_WLD, "x", 5},
      {"Random Max ignores Perfect", BRAIN_RANDOM_MAX, 1, 30, THINK_SOLVE_EXACT, "m", 1},
  };
  for (const Case& c : cases) {
    currentGame.brain = c.brain;
    currentGame.thinkingMode = c.mode;
    currentGame.timeDependent = false;
    EXPECT_EQ(run(boardWithEmpties(c.empties), c.level), c.kinds) << c.what;
    if (c.firstDepth && !script().calls.empty()) {
      EXPECT_EQ(script().calls[0].depth, c.firstDepth) << c.what;
    }
    if (c.kinds[0] != 'm') {
      EXPECT_EQ(script().calls[0].phase, PHASE_ENDGAME) << c.what;
      EXPECT_EQ(gameWorker().driver.lastSolveDiscs, 64 - c.empties) << c.what;
    } else {
      EXPECT_EQ(gameWorker().driver.lastSolveDiscs, 0) << c.what;
    }
  }
}

// "Perfect" and "Win/Loss" run without a time limit even in time-dependent play.
TEST_F(DriverTest, SolveModesHaveNoTimeLimit) {
  currentGame.timeDependent = true;
  for (int mode : {THINK_SOLVE_EXACT, THINK_SOLVE_WLD}) {
    currentGame.thinkingMode = mode;
    applyLevel(18);
    setPosition(boardWithEmpties(30));
    script().calls.clear();
    computeMoveOfGame(BLACK, boardWithEmpties(30), 0);
    ASSERT_FALSE(script().calls.empty());
    EXPECT_EQ(script().calls[0].budget, 0.0f);
  }
}

// The win/loss/draw result stands alone unless the stage hands over; then the exact stage follows.
TEST_F(DriverTest, WinLossDrawThenExact) {
  EXPECT_EQ(run(boardWithEmpties(24), 16), "w");
  EXPECT_NE(lastReport().find("Final Eval: LOSS"), std::string::npos) << lastReport();  // +6 is WHITE's
  script().wldClears = 1;
  EXPECT_EQ(run(boardWithEmpties(24), 16), "wx");
  EXPECT_NE(lastReport().find("Final Eval: -6   ( 29 - 35 )"), std::string::npos) << lastReport();
  script().exactIncomplete = 1;
  run(boardWithEmpties(24), 16);
  EXPECT_NE(lastReport().find(" <= -6"), std::string::npos) << lastReport();
}

// Time-dependent play turns to solving once the iteration depth plus 8 reaches the empties, with the
// budget of a solve; a solve one or two moves ago makes the next move solve at once.
TEST_F(DriverTest, TimeDependentSolves) {
  currentGame.timeLimitMinutes = 5;
  EXPECT_EQ(run(boardWithEmpties(26), 18), "mmmmmmmw");
  EXPECT_EQ(depths()[6], 18u);
  EXPECT_FLOAT_EQ(script().calls[7].budget, 149.0f);  // half of what is left
  EXPECT_EQ(gameWorker().driver.lastSolveDiscs, 38);
  EXPECT_EQ(run(boardWithEmpties(39), 18)[0], 'm');
  EXPECT_EQ(gameWorker().driver.lastSolveDiscs, 0);
  for (int gap : {1, 2}) {
    gameWorker().driver.lastSolveDiscs = 64 - 30 - gap;
    EXPECT_EQ(run(boardWithEmpties(30), 18), "w") << gap;
  }
  gameWorker().driver.lastSolveDiscs = 64 - 30 - 3;
  EXPECT_EQ(run(boardWithEmpties(30), 18)[0], 'm');
  // Without time-dependent play the last solve does not carry over.
  gameWorker().driver.lastSolveDiscs = 64 - 30 - 1;
  EXPECT_EQ(run(boardWithEmpties(30), 16)[0], 'm');
}

// An interrupted iteration keeps the best move and value known: during the first root move those of
// the iteration before (and its depth), later the interrupted iteration's best so far.
TEST_F(DriverTest, AbortKeepsTheBestKnown) {
  script().abortAtIteration = 2;
  script().abortRootMoveIndex = 3;
  script().abortRootBestScore = -96;
  script().abortRootBestMove = 20;
  EXPECT_EQ(run(boardWithEmpties(40), 10), "mm");
  EXPECT_EQ(lastMove_, 20);
  EXPECT_EQ(lastResult().value, -96);
  EXPECT_NE(lastReport().find("Depth: 8 "), std::string::npos) << lastReport();

  script().abortRootMoveIndex = 1;
  script().abortRootBestScore = 99999;  // nothing recorded in this search yet
  EXPECT_EQ(run(boardWithEmpties(40), 10), "mm");
  EXPECT_EQ(lastMove_, script().bestMove);
  EXPECT_EQ(lastResult().value, script().midgameValue);
  EXPECT_NE(lastReport().find("Depth: 6 "), std::string::npos) << lastReport();
}

// A full board is answered at once with square 0, without a search or a report.
TEST_F(DriverTest, FullBoard) {
  EXPECT_EQ(run(boardWithEmpties(0), 8), "");
  EXPECT_EQ(lastMove_, 0);
  EXPECT_TRUE(statusTexts().empty());
}

// A stop before the first iteration could finish still answers a legal move.
TEST_F(DriverTest, StopBeforeAnyResultStillGivesALegalMove) {
  GameBoard b = startBoard();
  playMove(5, 4, b, nullptr);
  script().abortAtIteration = 1;
  script().abortRootMoveIndex = 1;
  script().abortRootBestScore = 99999;
  EXPECT_EQ(run(b, 8), "m");
  ASSERT_TRUE(lastMove_ >= 0 && lastMove_ < 64);
  EXPECT_TRUE(isLegalMove(lastMove_ % 8, lastMove_ / 8, b, b.side));
}

// A side that must pass gets NO_MOVE at once, without a search or a report.
TEST_F(DriverTest, SideThatMustPass) {
  GameBoard b{};
  b.squares[0] = WHITE;
  b.squares[63] = BLACK;
  b.side = WHITE;  // nobody can take anything, and the board is not full
  EXPECT_EQ(run(b, 8), "");
  EXPECT_EQ(lastMove_, NO_MOVE);
  EXPECT_TRUE(statusTexts().empty());
}

// The worker keeps no pointer to a request once computeMove returns, whichever way it returns: a later
// search on the same worker reports through it and must not reach a request that is gone.
TEST_F(DriverTest, NoRequestOutlivesTheCall) {
  GameBoard mustPass{};
  mustPass.squares[0] = WHITE;
  mustPass.squares[63] = BLACK;
  mustPass.side = WHITE;
  for (const GameBoard& b : {boardWithEmpties(0), mustPass, boardWithEmpties(30)}) {
    run(b, 8);
    EXPECT_EQ(gameWorker().driver.request, nullptr);
  }
}
