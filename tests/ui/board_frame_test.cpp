// Start-up and the board frame: clocks that start with play, labels that turn with the board.
#include "control/game_search.h"
#include "engine/search/search_info.h"
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"

using namespace corvo;

using namespace ui_test;

TEST_F(WindowTest, FrameLabelsTurnWithTheBoard) {
  const char* frames[] = {"boardb1", "boardb2", "boardb3", "boardb"};
  for (const char* frame : frames) {
    ASSERT_TRUE(headlessChooseMenu(cmd::ORIENTATION));
    headlessRunPending();
    EXPECT_EQ(headlessBitmapAt(main(), BOARD_PICTURE_X, BOARD_PICTURE_Y), frame);
  }
}

// The start-up message boxes (no book, no weights here) stand while the timer runs: no clock has run
// when play can begin.
TEST_F(WindowTest, ClocksStartWhenStartUpIsDone) {
  destroyWindow(windowState.main);
  useHeadlessWindowSystem();
  resetCurrentGame();
  setMessageBoxSink([](const char*, const char*) {
    for (int i = 0; i < 50; ++i) {
      testTime += 400;
      headlessRunTimerTicks(1);
    }
  });
  StartOptions options;
  options.messageBoxes = false;  // keep the sink above: a box that stands for 20 s each
  ASSERT_TRUE(startUp(options));
  EXPECT_EQ(currentGame.blackSeconds.load(), 0);
  EXPECT_EQ(currentGame.whiteSeconds.load(), 0);
  EXPECT_FALSE(currentGame.lostOnTime.load());
}

// A progress report that finds a new best move moves the suggestion frame on the board at once:
// the window connects the search's redraw.
TEST_F(WindowTest, ProgressReportMovesTheFrame) {
  headlessRunPending();
  const int square = 19;  // d3
  const int left = cellLeft(square, 0), top = cellTop(square, 0);
  EXPECT_FALSE(headlessFrameAt(main(), left, top));
  currentGame.thinkingMode = THINK_ANALYSE;  // analysis reports whatever the option says
  const SearchRequest q = gameSearchRequest(currentGame.board.side, currentGame.board, true);
  SearchWorker worker;
  worker.driver.request = &q;
  reportSearchInfo(worker, square, 0, 0, 0, 0);
  headlessRunPending();
  EXPECT_TRUE(headlessFrameAt(main(), left, top));
}
