// Evaluate Board and Transposition Table Info on the displayed position.
#include <cstring>
#include <string>

#include "control/analysis.h"
#include "control_fixture.h"
#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "control/game_search.h"
#include "engine/search/transposition_table.h"

using namespace corvo;

using namespace control_test;

namespace {

class AnalysisTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    initBoardTables();
    gameEngine().table.clear();
  }
  std::string deferredText() {
    panelRefresh();
    return recorder.status.empty() ? std::string() : recorder.status.back();
  }
};

// The evaluation is always shown, in discs: a board of WHITE discs only is a wipe-out, 400 units.
TEST_F(AnalysisTest, EvaluateBoardShowsAValue) {
  GameBoard b = startBoard();
  ASSERT_TRUE(evaluateBoard(b));
  EXPECT_EQ(deferredText().rfind("Evaluation: ", 0), 0u);
  std::memset(b.squares, EMPTY, 64);
  b.squares[0] = WHITE;
  b.squares[9] = WHITE;
  ASSERT_TRUE(evaluateBoard(b));
  EXPECT_EQ(deferredText(), "Evaluation: 125.00");
}

// A stored result is shown with its bound mark, move and depth; a position not in the table shows
// nothing, and the position as reached by the other side is a different one.
TEST_F(AnalysisTest, TableInfo) {
  GameBoard b = startBoard();  // BLACK to move: stored by WHITE, whose move led here
  EXPECT_FALSE(tableInfo(b));
  EXPECT_TRUE(recorder.status.empty());
  EnginePosition p;
  boardToPosition(b, p);
  struct Case {
    int value, alpha, beta;
    const char* text;
  } cases[] = {{32, -100, 100, "Evaluation:  10.00\r\nMove: d3\r\nDepth: 7\r\n"},
               {-64, -50, 100, "Evaluation: <-20.00\r\nMove: d3\r\nDepth: 7\r\n"},
               {96, -100, 90, "Evaluation: >30.00\r\nMove: d3\r\nDepth: 7\r\n"}};
  for (const Case& c : cases) {
    gameEngine().table.clear();
    gameEngine().table.store(p, WHITE, 7, c.value, c.alpha, c.beta, 19);
    ASSERT_TRUE(tableInfo(b));
    EXPECT_EQ(deferredText(), c.text);
  }
  gameEngine().table.clear();
  gameEngine().table.store(p, BLACK, 7, 32, -100, 100, 19);
  recorder.status.clear();
  EXPECT_FALSE(tableInfo(b));
  EXPECT_TRUE(deferredText().empty());
}

// Neither report reads engine state while a job is writing it.
TEST_F(AnalysisTest, SilentWhileThinking) {
  setMoveComputer(holdingComputer);
  ASSERT_TRUE(startThinking(THINK_PLAY));
  EXPECT_FALSE(evaluateBoard(startBoard()));
  EXPECT_FALSE(tableInfo(startBoard()));
  stopThinking();
  ASSERT_TRUE(waitIdleReal());
}

}  // namespace
