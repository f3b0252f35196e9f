// The suggestion frame belongs to the position it was given for: the window's game control takes it
// away with the move that is played, while the rules themselves never touch it.
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"

using namespace corvo;

using namespace ui_test;

TEST_F(WindowTest, MovePlayedTakesTheSuggestionFrameAway) {
  settle();
  ASSERT_TRUE(headlessChooseMenu(cmd::SUGGEST));
  waitIdle();
  headlessRunPending();
  const int d3 = 19;  // the stand-in engine's first legal square
  ASSERT_EQ(currentGame.suggestionSquare.load(), d3);
  const int o = windowState.view.orientation.load();
  EXPECT_TRUE(headlessFrameAt(main(), cellLeft(d3, o), cellTop(d3, o)));
  // A move on another board touches nothing the window shows.
  GameBoard elsewhere = startBoard();
  ASSERT_TRUE(playMove(3, 2, elsewhere, nullptr));
  EXPECT_EQ(currentGame.suggestionSquare.load(), d3);
  EXPECT_EQ(currentGame.engineResultMarker.load(), ENGINE_RESULT_SHOWN);
  clickSquare(d3);
  settle();
  EXPECT_EQ(currentGame.suggestionSquare.load(), NO_SUGGESTION);
  EXPECT_FALSE(headlessFrameAt(main(), cellLeft(d3, o), cellTop(d3, o)));
  EXPECT_EQ(pictureAt(d3), "blackb");
}
