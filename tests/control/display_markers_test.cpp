// The rules leave the window's markers alone; game control clears them after every move it plays on
// the game shown (a click, the engine's move, a peer's or the other program's) and after navigation
// replays moves, and leaves them when nothing was played.
#include <gtest/gtest.h>

#include "tests/control/control_fixture.h"

namespace control_test {
namespace {
class DisplayMarkers : public ControlTest {
 protected:
  static void mark() {
    currentGame.suggestionSquare = 19;
    currentGame.engineResultMarker = ENGINE_RESULT_SHOWN;
  }
  static bool cleared() { return currentGame.suggestionSquare == NO_SUGGESTION && currentGame.engineResultMarker == 0; }
  static bool kept() { return currentGame.suggestionSquare == 19 && currentGame.engineResultMarker == ENGINE_RESULT_SHOWN; }
};

TEST_F(DisplayMarkers, MovePlayedOnTheGameShownClearsThem) {
  currentGame.computerMode = COMPUTER_OFF;
  mark();
  EXPECT_FALSE(playCurrentMove(0, 0));  // a1: illegal, nothing changes
  EXPECT_TRUE(kept());
  const GameBoard before = boardSnapshot();
  ASSERT_TRUE(playCurrentMove(3, 2));  // d3
  EXPECT_TRUE(cleared());
  EXPECT_EQ(std::memcmp(&currentGame.previousBoard, &before, sizeof before), 0);
  EXPECT_EQ(moveCount(), 1);
  mark();
  ASSERT_TRUE(clickFirstLegal());
  EXPECT_TRUE(cleared());
}

// The engine's move clears them before its job marks its own result.
TEST_F(DisplayMarkers, EngineMoveClearsTheSuggestion) {
  setMoveComputer([](int, const GameBoard& board, bool) { return firstLegal(board); });
  currentGame.suggestionSquare = 19;
  ASSERT_TRUE(startThinking(THINK_PLAY));
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 1);
  EXPECT_EQ(currentGame.suggestionSquare, NO_SUGGESTION);
  EXPECT_EQ(currentGame.engineResultMarker, ENGINE_RESULT_SHOWN);
}

// Navigation that replays moves clears them; back at the start board, where no move is replayed, they
// stay as the replay has always left them.
TEST_F(DisplayMarkers, NavigationReplayingMovesClearsThem) {
  currentGame.computerMode = COMPUTER_OFF;
  ASSERT_TRUE(playCurrentMove(3, 2));
  ASSERT_TRUE(playCurrentMove(2, 2));
  mark();
  stepBack();
  EXPECT_TRUE(cleared());
  mark();
  goToStart();
  EXPECT_TRUE(kept());
  goToEnd();
  EXPECT_TRUE(cleared());
}
}  // namespace
}  // namespace control_test
