// The thinking thread with stand-in searches whose duration and answer the test decides.
#include <cstring>

#include "control/analysis.h"
#include "control_fixture.h"

using namespace corvo;

using namespace control_test;

namespace {
std::atomic<int> fakeSearchMs{0};
std::atomic<int> fakeMove{-1};  // -1: the first legal move
std::atomic<bool> holdSearch{false};
std::atomic<int> searchCalls{0};
std::atomic<int> lastAnalysisFlag{-1};

// Takes fakeSearchMs of test time (or runs until stopped while holdSearch is set).
int fakeComputer(int side, const GameBoard& board, bool analysis) {
  ++searchCalls;
  lastAnalysisFlag = analysis ? 1 : 0;
  EXPECT_EQ(side, board.side);
  if (fakeSearchMs > 0) sleepMs(fakeSearchMs);
  while (holdSearch && currentGame.stopRequested == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  if (analysis)
    while (currentGame.stopRequested == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return fakeMove >= 0 ? fakeMove.load() : firstLegal(board);
}

bool failingStarter(void (*)(void*), void*) { return false; }

class ThinkingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    fakeSearchMs = 0;
    fakeMove = -1;
    holdSearch = false;
    searchCalls = 0;
    setMoveComputer(fakeComputer);
  }
  void TearDown() override {
    holdSearch = false;
    ControlTest::TearDown();
  }

  // BLACK to move on a2 (index 8) captures b2 and leaves WHITE with no move; d3 elsewhere is an
  // ordinary move.
  static void setPassPosition() {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    GameBoard& b = currentGame.board;
    std::memset(b.squares, EMPTY, 64);
    b.squares[9] = WHITE;   // b2
    b.squares[10] = BLACK;  // c2
    b.squares[63] = BLACK;  // h8, out of everyone's reach
    b.side = BLACK;
    currentGame.startBoard = b;
    clearMoveList(currentGame.moves);
  }
};

struct PauseCase {
  int pauseTenths;
  int onlyOnPass;
  int searchMs;
  bool passPosition;
  int pausedMs;  // the job's own sleeps after the search
};

// The computer never moves sooner than the pause after it started thinking; with the pass-only rule
// the full pause follows a move that makes the opponent pass, and no other move.
TEST_F(ThinkingTest, PauseRules) {
  const PauseCase cases[] = {
      {5, 0, 200, false, 300},  // 200 ms search: played 300 ms later
      {5, 0, 700, false, 0},    // a long search adds nothing
      {5, 0, 0, false, 500},
      {0, 0, 0, false, 0},
      {5, 1, 0, false, 0},     // pass-only, ordinary move: no pause
      {5, 1, 0, true, 500},    // pass-only, the opponent must pass: the full pause
      {5, 1, 200, true, 500},  // still the full pause, the search time is not taken off
      {5, 1, 600, true, 0},    // but not after a search longer than the pause
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pauseTenths << " " << c.onlyOnPass << " " << c.searchMs << " " << c.passPosition);
    newGame(currentGame.board);
    if (c.passPosition) setPassPosition();
    currentGame.pauseTenths = c.pauseTenths;
    currentGame.pauseOnlyOnPass = c.onlyOnPass;
    fakeSearchMs = c.searchMs;
    fakeMove = c.passPosition ? 8 : 19;
    clearEngineSleeps();
    ASSERT_TRUE(startThinking(THINK_PLAY));
    ASSERT_TRUE(waitIdleReal());
    std::vector<int> sleeps = engineSleeps();
    if (c.searchMs > 0) {
      ASSERT_FALSE(sleeps.empty());
      EXPECT_EQ(sleeps.front(), c.searchMs);
      sleeps.erase(sleeps.begin());
    }
    int paused = 0;
    for (int ms : sleeps) paused += ms;
    EXPECT_EQ(paused, c.pausedMs);
    EXPECT_EQ(moveCount(), 1);
    EXPECT_EQ(currentGame.board.side, c.passPosition ? BLACK : WHITE);
  }
}

// A job records the previous board for the animation, plays with recording, starts the animation,
// marks the result and runs the side's clock from the search's start, less a third of a second.
TEST_F(ThinkingTest, PlayJobPlaysAndMarks) {
  fakeSearchMs = 1500;
  const std::int64_t t0 = monotonicMs();
  ASSERT_TRUE(startThinking(THINK_PLAY));
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(lastAnalysisFlag, 0);
  EXPECT_EQ(std::string(currentGame.moves.entry(1), 2), "d3");
  EXPECT_TRUE(isStartBoard(currentGame.previousBoard));
  EXPECT_EQ(currentGame.animationFrame, 0);
  EXPECT_EQ(currentGame.engineResultMarker, ENGINE_RESULT_SHOWN);
  EXPECT_GE(currentGame.clockReference, t0 + 1500 - 333);
  EXPECT_TRUE(playedLegally());
}

// While a job runs a second start is refused and changes nothing; one search runs.
TEST_F(ThinkingTest, SecondStartIgnored) {
  holdSearch = true;
  ASSERT_TRUE(startThinking(THINK_PLAY));
  EXPECT_FALSE(startThinking(THINK_SUGGEST));
  EXPECT_EQ(currentGame.thinkingMode, THINK_PLAY);
  holdSearch = false;
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(searchCalls, 1);
  EXPECT_EQ(moveCount(), 1);
}

// A stopped play job still plays the move the search returned; a stop during the pause plays it at
// once.
TEST_F(ThinkingTest, StoppedPlayJobStillPlays) {
  holdSearch = true;
  ASSERT_TRUE(startThinking(THINK_PLAY));
  stopThinking();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 1);

  holdSearch = false;
  setMoveComputer([](int, const GameBoard& board, bool) {
    currentGame.stopRequested = 1;  // as if the user stopped it just as the search ended
    return firstLegal(board);
  });
  currentGame.pauseTenths = 600;
  currentGame.pauseOnlyOnPass = false;
  clearEngineSleeps();
  ASSERT_TRUE(startThinking(THINK_PLAY));
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 2);
  EXPECT_TRUE(engineSleeps().empty());
}

// A thread that cannot be started leaves the engine idle, so the next tick can try again.
TEST_F(ThinkingTest, FailedStartLeavesEngineIdle) {
  setThreadStarter(failingStarter);
  EXPECT_FALSE(startThinking(THINK_PLAY));
  EXPECT_EQ(currentGame.engineBusy, 0);
  setThreadStarter(nullptr);
  EXPECT_TRUE(startThinking(THINK_PLAY));
  ASSERT_TRUE(waitIdleReal());
}

// A stop asked for right after the start is not lost when the job clears the flag: an analysis
// started and stopped at once ends.
TEST_F(ThinkingTest, StopRightAfterStartIsKept) {
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(startThinking(THINK_ANALYSE));
    currentGame.stopRequested = 1;
    ASSERT_TRUE(waitIdleReal(10)) << "round " << i;
  }
}

// Suggest: slot 4 holds the game, the suggestion is framed and reported, nothing is played; refused
// in a network game, while busy and during set-up.
TEST_F(ThinkingTest, SuggestMove) {
  clickFirstLegal();  // d3
  const int redrawsBefore = recorder.redraws;
  suggestMove();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 1);
  EXPECT_EQ(currentGame.suggestionSquare, 18);  // c3, WHITE's first legal square
  EXPECT_GT(recorder.redraws, redrawsBefore);    // the frame is drawn with the suggestion
  EXPECT_EQ(std::memcmp(gameStateSlots.slot[SLOT_SUGGEST].moves.bytes, currentGame.moves.bytes, STATE_MOVE_BYTES), 0);
  panelRefresh();
  EXPECT_EQ(countMatching(recorder.status, "I suggest c3"), 1);

  searchCalls = 0;
  currentGame.netGame = true;
  suggestMove();
  currentGame.netGame = false;
  currentGame.setupState = SETUP_ACTIVE;
  suggestMove();
  currentGame.setupState = SETUP_NONE;
  EXPECT_TRUE(waitIdleReal());
  EXPECT_EQ(searchCalls, 0);
}

// Analysis shows its move and keeps running until stopped; the suggestion stays afterwards.
TEST_F(ThinkingTest, AnalysisRunsUntilStopped) {
  ASSERT_TRUE(startThinking(THINK_ANALYSE));
  for (int i = 0; i < 20; ++i) sleepMs(40);
  EXPECT_EQ(currentGame.engineBusy, 1);
  currentGame.stopRequested = 1;
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(lastAnalysisFlag, 1);
  EXPECT_EQ(currentGame.suggestionSquare, 19);
  EXPECT_GE(recorder.redraws, 1);
  EXPECT_EQ(moveCount(), 0);
}

// No usable answer (no move, or an occupied square) plays and suggests nothing.
TEST_F(ThinkingTest, UnusableAnswerIgnored) {
  for (int answer : {127, 27, 64}) {
    fakeMove = answer;
    ASSERT_TRUE(startThinking(THINK_PLAY));
    ASSERT_TRUE(waitIdleReal());
    EXPECT_EQ(moveCount(), 0);
    EXPECT_EQ(currentGame.animationFrame, -1);
    ASSERT_TRUE(startThinking(THINK_SUGGEST));
    ASSERT_TRUE(waitIdleReal());
    EXPECT_EQ(currentGame.suggestionSquare, -1);
    currentGame.stopRequested = 0;
    ASSERT_TRUE(startThinking(THINK_ANALYSE));
    currentGame.stopRequested = 1;
    ASSERT_TRUE(waitIdleReal());
    EXPECT_EQ(currentGame.suggestionSquare, -1);
  }
}

// In a file-driven game the engine's move goes to the other program.
TEST_F(ThinkingTest, FileGameHandsOverTheMove) {
  currentGame.fileGame = true;
  ASSERT_TRUE(startThinking(THINK_PLAY));
  ASSERT_TRUE(waitIdleReal());
  std::lock_guard<std::mutex> hold(recorder.outLock);
  EXPECT_EQ(recorder.outMoves, std::vector<std::string>{"d3"});
}

// countOccupied counts the discs, whatever the side to move.
TEST(Analysis, CountOccupied) {
  GameBoard b = startBoard();
  EXPECT_EQ(countOccupied(b), 4);
  std::memset(b.squares, BLACK, 64);
  EXPECT_EQ(countOccupied(b), 64);
  std::memset(b.squares, EMPTY, 64);
  b.side = WHITE;
  EXPECT_EQ(countOccupied(b), 0);
}

}  // namespace
