// Whole games through the game-control operations alone, with the engine on its thread and the
// window replaced by the recording view.
#include <cstring>

#include "control_fixture.h"

using namespace control_test;

namespace {

class FlowTest : public ControlTest {
 protected:
  // The human plays the first legal square after thinking for thinkTicks ticks of its turn.
  bool playOutAsHuman(int humanSide, int maxTicks, int thinkTicks) {
    int waited = 0;
    for (int i = 0; i < maxTicks; ++i) {
      if (currentGame.gameOver && humanTurnIdle()) return true;
      if (humanTurnIdle() && sideToMove() == humanSide && !currentGame.gameOver && ++waited > thinkTicks) {
        clickFirstLegal();
        waited = 0;
      }
      tick();
    }
    return false;
  }

  // Plays n moves of the first legal square with the computer off.
  static void playMovesByHand(int n) {
    setComputerMode(COMPUTER_OFF);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(clickFirstLegal()) << i;
    currentGame.animationFrame = -1;
  }

  static void goToIndex(int index) {
    goToStart();
    for (int i = 0; i < index; ++i) stepForward();
    currentGame.animationFrame = -1;
  }
};

// The computer plays WHITE from the start: the human moves first, the engine answers on its thread
// on the first tick after the move's animation, and the game runs to its end with a legal record.
TEST_F(FlowTest, WholeGameAgainstTheEngine) {
  currentGame.pauseTenths = 3;
  currentGame.pauseOnlyOnPass = false;
  ASSERT_EQ(currentGame.computerMode, COMPUTER_WHITE);
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(moveCount(), 0);  // BLACK, the human, is to move: the engine waits
  ASSERT_TRUE(clickFirstLegal());
  // A quick second click before the engine has started is the computer's move: refused.
  EXPECT_EQ(clickFirstLegal(), 0);
  EXPECT_EQ(moveCount(), 1);
  tick();  // the move's animation (off: one frame)
  tick();
  EXPECT_TRUE(currentGame.engineBusy == 1 || moveCount() == 2) << "the engine did not start on this tick";
  EXPECT_GE(recorder.waitCursors, 1);

  ASSERT_TRUE(playOutAsHuman(BLACK, 20000, 30));
  EXPECT_TRUE(playedLegally());
  GameBoard end = boardSnapshot();
  EXPECT_TRUE(isGameOver(end));
  EXPECT_GE(moveCount(), 20);
  // the human's thinking ran its clock (the engine's own share depends on refreshes falling inside
  // its pause, which the test clock passes in no real time)
  EXPECT_GT(currentGame.blackSeconds, 0);
}

// Self play finishes a game with a legal record, and the engine is not started once it is over.
TEST_F(FlowTest, SelfPlayFinishes) {
  setComputerMode(COMPUTER_BOTH);
  EXPECT_EQ(modeShown(), COMPUTER_BOTH);
  ASSERT_TRUE(tickUntil([] { return currentGame.gameOver && humanTurnIdle(); }, 20000));
  EXPECT_TRUE(playedLegally());
  EXPECT_TRUE(isGameOver(boardSnapshot()));
  const int n = moveCount();
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(moveCount(), n);
  EXPECT_EQ(currentGame.engineBusy, 0);
}

// A new game during self play hands WHITE to the computer, tells the window so and does not let the
// running job play into the new game.
TEST_F(FlowTest, NewGameDuringSelfPlay) {
  setMoveComputer(holdAfterThreeComputer);
  setComputerMode(COMPUTER_BOTH);
  ASSERT_TRUE(tickUntil([] { return moveCount() == 3 && currentGame.engineBusy == 1; }, 5000));
  newGame(currentGame.board);
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_EQ(currentGame.computerMode, COMPUTER_WHITE);
  EXPECT_EQ(recorder.modeChanges.back(), std::make_pair(COMPUTER_BOTH, COMPUTER_WHITE));
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(moveCount(), 0);  // BLACK, the human, is to move
  EXPECT_TRUE(isStartBoard(boardSnapshot()));
}

// Menu 40 while looking at move 10 of 30 drops moves 11-30; menu 42 keeps them; the engine then
// plays from the displayed position.
TEST_F(FlowTest, ModeChangeInThePast) {
  playMovesByHand(30);
  goToIndex(10);
  ASSERT_EQ(currentGame.moves.currentIndex(), 10);
  setComputerMode(COMPUTER_OFF);
  EXPECT_EQ(moveCount(), 30);
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(moveCount(), 30);  // nobody moves in the past
  setComputerMode(COMPUTER_WHITE);
  EXPECT_EQ(moveCount(), 10);
  EXPECT_TRUE(playedLegally());
}

// A click in the past saves the old game into slot 2 and replaces the forward moves by the new one;
// key Z does the same for a takeover and the engine plays on from there.
TEST_F(FlowTest, PlayingFromAnEarlierPosition) {
  playMovesByHand(30);
  MoveList full = currentGame.moves;
  goToIndex(10);
  ASSERT_TRUE(clickFirstLegal());
  EXPECT_EQ(moveCount(), 11);
  EXPECT_EQ(currentGame.moves.currentIndex(), 11);
  const GameState& slot = gameStateSlots.slot[SLOT_LAST_CHANGED];
  EXPECT_EQ(moveListLength(slot.moves), 30);
  EXPECT_EQ(slot.moves.currentIndex(), 10);
  EXPECT_EQ(std::memcmp(slot.moves.bytes + 2, full.bytes + 2, 120), 0);
  EXPECT_TRUE(playedLegally());

  // Z at move 5 of 11: slot 2 holds the 11-move game, the computer takes the side to move.
  goToIndex(5);
  const int side = sideToMove();
  takeOverCommand();
  EXPECT_EQ(moveListLength(gameStateSlots.slot[SLOT_LAST_CHANGED].moves), 11);
  EXPECT_EQ(currentGame.computerMode, side);
  EXPECT_EQ(moveCount(), 5);
  ASSERT_TRUE(tickUntil([] { return moveCount() == 6 && humanTurnIdle(); }, 2000));
  EXPECT_TRUE(playedLegally());
}

// Stepping through the history: the board always equals the replayed record, the ends do nothing,
// comment 0 is shown at the start and the engine never moves in the past.
TEST_F(FlowTest, HistoryStepping) {
  playMovesByHand(12);
  std::strcpy(currentGame.comments[0], "start comment");
  stepForward();
  EXPECT_EQ(currentGame.moves.currentIndex(), 12);  // nothing after the last move
  for (int i = 12; i > 0; --i) {
    stepBack();
    ASSERT_EQ(currentGame.moves.currentIndex(), i - 1);
    ASSERT_TRUE(playedLegally());
  }
  EXPECT_EQ(countMatching(recorder.status, "start comment"), 1);
  stepBack();
  EXPECT_EQ(currentGame.moves.currentIndex(), 0);
  stepForward();
  EXPECT_EQ(currentGame.animationFrame, 0);  // the step is animated from the previous board
  EXPECT_TRUE(isStartBoard(currentGame.previousBoard));
  goToEnd();
  EXPECT_EQ(currentGame.moves.currentIndex(), 12);
  EXPECT_TRUE(playedLegally());
  goToStart();
  EXPECT_TRUE(isStartBoard(boardSnapshot()));
  EXPECT_EQ(moveCount(), 12);
  EXPECT_EQ(countMatching(recorder.status, "start comment"), 2);

  // With the computer playing the side to move, navigation is refused while it thinks.
  setMoveComputer(holdingComputer);
  goToEnd();
  currentGame.animationFrame = -1;
  setComputerMode(sideToMove());
  timerTick();
  ASSERT_EQ(currentGame.engineBusy, 1);
  goToStart();
  stepBack();
  EXPECT_EQ(currentMoveIndex(), 12);
  stopThinking();
}

// Set-up: paint a position, hand the move to WHITE, and the engine (WHITE) plays from it; the start
// board is the painted one, so the book is not used.
TEST_F(FlowTest, SetupPaintAndEnginePlays) {
  toggleSetup();
  EXPECT_EQ(recorder.setupChanges, 1);
  EXPECT_FALSE(setupPaint(0, 0, false, false));  // not active before the panel's refresh
  tick();
  ASSERT_EQ(currentGame.setupState, SETUP_ACTIVE);
  EXPECT_FALSE(setupPaint(8, 0, false, true));
  EXPECT_FALSE(setupPaint(-1, 3, true, false));
  setupPaint(4, 4, true, false);  // e5 erased: WHITE can play f4
  setupPaint(2, 2, false, false);  // c3 WHITE
  setupPaint(5, 5, false, true);   // f6 BLACK
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(moveCount(), 0);  // no engine during set-up
  endSetup(WHITE);
  tick();
  EXPECT_EQ(currentGame.setupState, SETUP_NONE);
  GameBoard painted = currentGame.startBoard;
  EXPECT_EQ(painted.side, WHITE);
  EXPECT_EQ(painted.squares[36], EMPTY);
  EXPECT_EQ(painted.squares[18], WHITE);
  EXPECT_EQ(painted.squares[45], BLACK);
  EXPECT_NE(std::memcmp(&painted, &currentGame.standardStart, sizeof painted), 0);
  ASSERT_TRUE(tickUntil([] { return moveCount() == 1 && humanTurnIdle(); }, 2000));
  EXPECT_TRUE(playedLegally());
}

// Ending set-up with "BL" where BLACK has no move but WHITE has: BLACK passes, as after any move, and
// the game goes on with WHITE to move (the engine, playing BLACK, waits; WHITE's clock runs).
TEST_F(FlowTest, SetupBlackToMoveWhoMustPass) {
  setComputerMode(COMPUTER_BLACK);
  toggleSetup();
  tick();
  for (int s = 0; s < 64; ++s) setupPaint(s % 8, s / 8, true, false);
  setupPaint(0, 0, false, false);  // a1 WHITE
  setupPaint(1, 0, false, true);   // b1 BLACK: only WHITE can move (c1)
  GameBoard b = boardSnapshot();
  ASSERT_EQ(countLegalMoves(b, BLACK), 0);
  ASSERT_GT(countLegalMoves(b, WHITE), 0);
  endSetup(BLACK);
  tick();
  EXPECT_EQ(boardSnapshot().side, WHITE);
  EXPECT_EQ(currentGame.startBoard.side, WHITE);
  const int black = currentGame.blackSeconds;
  for (int i = 0; i < 100; ++i) {
    tick();
    ASSERT_FALSE(currentGame.gameOver);
  }
  EXPECT_EQ(moveCount(), 0);
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_GT(currentGame.whiteSeconds, 0);
  EXPECT_EQ(currentGame.blackSeconds, black);
}

// Entering set-up while the engine thinks waits for its move, so painting never races a job.
TEST_F(FlowTest, SetupWaitsForTheEngine) {
  setComputerMode(COMPUTER_BLACK);
  timerTick();
  toggleSetup();
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_EQ(currentGame.setupState, SETUP_REQUESTED);
}

// Analysis (mode 5) runs until stopped and leaves its suggestion; navigation during it stops it and
// it restarts from the new position, also in the past; leaving mode 5 clears the suggestion.
TEST_F(FlowTest, AnalysisMode) {
  playMovesByHand(4);
  analyseCommand();
  EXPECT_EQ(currentGame.computerMode, COMPUTER_ANALYSE);
  EXPECT_EQ(recorder.modeChanges.back(), std::make_pair(COMPUTER_OFF, COMPUTER_ANALYSE));
  tick();
  ASSERT_EQ(currentGame.engineBusy, 1);
  EXPECT_EQ(currentGame.thinkingMode, THINK_ANALYSE);
  for (int i = 0; i < 25; ++i) tick();
  EXPECT_EQ(currentGame.engineBusy, 1);  // still analysing
  EXPECT_EQ(moveCount(), 4);

  stepBack();  // stops the analysis, then steps
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_EQ(currentGame.moves.currentIndex(), 3);
  currentGame.animationFrame = -1;
  tick();
  EXPECT_EQ(currentGame.engineBusy, 1);  // analysing the earlier position
  // the first progress report frames a move; stopped before it, there would be nothing to check
  while (currentGame.suggestionSquare.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  stopThinking();  // key S
  ASSERT_TRUE(waitIdleReal());
  GameBoard b = boardSnapshot();
  const int s = currentGame.suggestionSquare;
  ASSERT_GE(s, 0);
  EXPECT_TRUE(isLegalMove(s % 8, s / 8, b, b.side));
  EXPECT_EQ(moveCount(), 4);

  tick();
  analyseCommand();  // off: mode 3
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_EQ(currentGame.computerMode, COMPUTER_OFF);
  EXPECT_EQ(currentGame.suggestionSquare, -1);
  EXPECT_EQ(moveCount(), 4);  // mode 3 keeps the forward moves
}

// A click on a legal square during an analysis stops it and plays the move.
TEST_F(FlowTest, ClickDuringAnalysis) {
  setComputerMode(COMPUTER_ANALYSE);
  tick();
  ASSERT_EQ(currentGame.engineBusy, 1);
  EXPECT_EQ(clickFirstLegal(), 1);
  EXPECT_EQ(moveCount(), 1);
}

// The Go button: with the engine idle the computer takes the side to move and plays; while it
// thinks, Go stops it (the move is still played).
TEST_F(FlowTest, GoButton) {
  setMoveComputer(holdingComputer);
  setComputerMode(COMPUTER_OFF);
  goCommand();
  EXPECT_EQ(currentGame.computerMode, BLACK);
  tick();
  ASSERT_EQ(currentGame.engineBusy, 1);
  goCommand();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 1);
  EXPECT_EQ(currentGame.computerMode, BLACK);
}

// "&Perfect" and "&Win/Loss": the computer takes the side to move, solves and plays a legal move;
// refused while busy or in set-up.
TEST_F(FlowTest, PerfectAndWinLoss) {
  playMovesByHand(50);
  currentGame.thinkingMode = THINK_PLAY;
  for (int command = 0; command < 2; ++command) {
    const int n = moveCount();
    const int side = sideToMove();
    if (command == 0)
      perfectCommand();
    else
      winLossCommand();
    EXPECT_EQ(currentGame.computerMode, side);
    EXPECT_EQ(currentGame.thinkingMode, command == 0 ? THINK_SOLVE_EXACT : THINK_SOLVE_WLD);
    ASSERT_TRUE(waitIdleReal());
    EXPECT_EQ(moveCount(), n + 1);
    EXPECT_TRUE(playedLegally());
    setComputerMode(COMPUTER_OFF);
  }
  currentGame.setupState = SETUP_ACTIVE;
  perfectCommand();
  EXPECT_EQ(currentGame.engineBusy, 0);
  currentGame.setupState = SETUP_NONE;
}

}  // namespace

// A refresh on a finished game settles it: gameOver, the result once (not again while nothing
// changes), and the clocks stand still.
TEST_F(FlowTest, RefreshSettlesAFinishedGameOnce) {
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    GameBoard& b = currentGame.board;
    for (auto& square : b.squares) square = EMPTY;
    b.squares[0] = BLACK;
    b.squares[1] = BLACK;
    b.side = WHITE;
  }
  panelRefresh();
  EXPECT_TRUE(currentGame.gameOver);
  EXPECT_EQ(countMatching(recorder.status, "BLACK WINS "), 1);
  const int white = currentGame.whiteSeconds;
  sleepMs(5000);
  panelRefresh();
  EXPECT_EQ(countMatching(recorder.status, "BLACK WINS "), 1);
  EXPECT_EQ(currentGame.whiteSeconds, white);
}

// Set-up through the refresh: its help text on the way in, "Game On!" and fresh clocks on the way out.
TEST_F(FlowTest, RefreshCarriesSetUpInAndOut) {
  currentGame.blackSeconds = 7;
  toggleSetup();
  panelRefresh();
  EXPECT_EQ(currentGame.setupState, SETUP_ACTIVE);
  ASSERT_FALSE(recorder.status.empty());
  EXPECT_EQ(recorder.status.back().rfind("Board SETUP in progress", 0), 0u);
  endSetup(WHITE);
  panelRefresh();
  EXPECT_EQ(currentGame.setupState, SETUP_NONE);
  EXPECT_EQ(recorder.status.back(), "Game On! \r\n");
  EXPECT_EQ(currentGame.blackSeconds, 0);
  restoreSetupButtons();
  EXPECT_EQ(recorder.setupChanges, 0);
}
