/*
 * Checks, character for character, the status text that reportSearchInfo builds from a search
 * worker and a few result values. The fixture routes status texts into a list; its helper loads
 * one case into the worker, the current game and a request, makes the call and hands back the last
 * text. Two tests compare value formats and progress lines, the other two change the option,
 * thinking mode and progress flag to see when text appears at all. Worker and game are shared
 * across the program, so each test starts by resetting them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/game_search.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_info.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "platform/status_channel.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {
std::vector<std::string> shown;
// Makes a string of its own from the text, so the entry stays valid whatever happens to the
// caller's buffer.
void capture(const char* text) { shown.emplace_back(text); }
int redraws = 0;
void countRedraw() { ++redraws; }

// One call and the text it must give. Cases are filled by position, so a new or moved field shifts
// every table below.
struct InfoCase {
  const char* what;
  // In a solve the printed depth stops at the empties: depth 22 with 50 discs prints 64 - 50 = 14.
  int side, phase, wldFirst, wldPruning, cutoffMargin, rootMoveIndex, depth, discs;
  // Wide enough for the case of 5000000000 nodes, which is past 2^32 = 4294967296.
  unsigned long long nodes;
  // value counts for WHITE whoever moves, so -32 with BLACK to move prints +10.0. A book other
  // than 0 selects the book text.
  int move, value, book;
  // In milliseconds: 2500000 nodes in 1000 give 2500 Kn/s and 1.0 s. With 0 or 3 the Speed and
  // Time lines are left out.
  long elapsed;
  // Marks value as a bound: an exact solve then prints >= before a positive difference and <=
  // before a negative one.
  int boundOnly;
  const char* expected;
};

class SearchInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCurrentGame();
    shown.clear();
    setStatusSink(capture);
    // report looks for the text right after the call, so one still waiting to be shown would count
    // as nothing.
    setDeferredShownAtOnce(true);
    gameSearchSettings.searchInfoShown = 1;
    testWorker().state = SearchState{};
    // lineMove lies outside state, so the reset above does not reach it; moves set by
    // ProgressLines would otherwise stay in the worker.
    for (int& m : testWorker().lineMove) m = NO_MOVE;
  }
  void TearDown() override {
    // The sink, the redraw hook and the option outlive the fixture, so they are put back for
    // whatever test runs next.
    setStatusSink(nullptr);
    setDeferredShownAtOnce(false);
    gameSearchSettings.searchInfoShown = 0;
    setBoardRedraw(nullptr);
  }
  // Loads every input anew, so a case does not depend on the one before it. The thinking mode and
  // the option are not part of a case; a test sets them before calling.
  std::string report(const InfoCase& c) {
    currentGame.board.side = static_cast<std::uint8_t>(c.side);
    testWorker().eval.phase = c.phase;
    testWorker().eval.wldFirst = c.wldFirst;
    testWorker().eval.wldPruning = c.wldPruning;
    testWorker().eval.cutoffMargin = c.cutoffMargin;
    testWorker().state.rootMoveIndex = c.rootMoveIndex;
    testWorker().state.targetDepth = static_cast<unsigned>(c.depth);
    testWorker().state.nodeCount = c.nodes;
    const SearchRequest q = gameSearchRequest(c.side, currentGame.board, false);
    SearchWorker& worker = testWorker();
    // The worker keeps only a pointer, so q has to live until reportSearchInfo has returned.
    worker.driver.request = &q;
    worker.driver.rootDiscs = c.discs;
    // Without this a silent call would return the text of the previous case instead of
    // "(nothing)".
    shown.clear();
    reportSearchInfo(worker, c.move, c.value, c.book, c.elapsed, c.boundOnly);
    return shown.empty() ? std::string("(nothing)") : shown.back();
  }
};
}  // namespace

// Values speak for the side to move: evaluations in discs, exact results as the disc difference with
// both counts (BLACK first), win/loss/draw with their marks, book values plain and without depth lines.
TEST_F(SearchInfo, ValueTexts) {
  const InfoCase cases[] = {
      {"midgame, BLACK", BLACK, PHASE_MIDGAME, 0, 0, 0, 3, 8, 20, 500, NO_MOVE, -32, 0, 3, 0,
       "Eval: +10.0 \r\nDepth: 8 \r\nNodes: 500 \r\n"},
      {"midgame negative", WHITE, PHASE_MIDGAME, 0, 0, 0, 3, 6, 20, 1500, NO_MOVE, -5, 0, 3, 0,
       "Eval: -1.6 \r\nDepth: 6 \r\nNodes: 1 K \r\n"},
      {"midgame zero", WHITE, PHASE_MIDGAME, 0, 0, 0, 3, 6, 20, 1000, NO_MOVE, 0, 0, 3, 0,
       "Eval: 0.0 \r\nDepth: 6 \r\nNodes: 1000 \r\n"},
      {"exact win", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 22, 50, 2500000, NO_MOVE, 54, 0, 1000, 0,
       "Final Eval: +18   ( 23 - 41 ) \r\nDepth: 14 \r\nNodes: 2.50 M \r\nSpeed: 2500 Kn/s \r\nTime: 1.0 s \r\n"},
      {"odd, WHITE ahead", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 14, 50, 10, NO_MOVE, 15, 0, 0, 0,
       "Final Eval: +5   ( 29 - 34 ) \r\nDepth: 14 \r\nNodes: 10 \r\n"},
      {"a solve past 2^32 nodes", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 22, 50, 5000000000ull, NO_MOVE, 54, 0, 1000000, 0,
       "Final Eval: +18   ( 23 - 41 ) \r\nDepth: 14 \r\nNodes: 5000.00 M \r\nSpeed: 5000 Kn/s \r\nTime: 1000.0 s \r\n"},
      {"odd, BLACK ahead", BLACK, PHASE_ENDGAME, 0, 0, 0, 3, 14, 50, 10, NO_MOVE, -15, 0, 0, 0,
       "Final Eval: +5   ( 34 - 29 ) \r\nDepth: 14 \r\nNodes: 10 \r\n"},
      {"draw score", BLACK, PHASE_ENDGAME, 0, 0, 0, 3, 14, 50, 10, NO_MOVE, 0, 0, 0, 0,
       "Final Eval: 0   ( 32 - 32 ) \r\nDepth: 14 \r\nNodes: 10 \r\n"},
      {"bound", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 14, 50, 10, NO_MOVE, -12, 0, 0, 1,
       "Final Eval:  <= -4   ( 34 - 30 ) \r\nDepth: 14 \r\nNodes: 10 \r\n"},
      {"bound above", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 14, 50, 10, NO_MOVE, 12, 0, 0, 1,
       "Final Eval:  >= +4   ( 30 - 34 ) \r\nDepth: 14 \r\nNodes: 10 \r\n"},
      {"win", WHITE, PHASE_ENDGAME, 1, 0, 53, 3, 20, 40, 10, NO_MOVE, 6, 0, 0, 0,
       "Final Eval: WIN  \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"loss for BLACK", BLACK, PHASE_ENDGAME, 1, 0, 53, 3, 20, 40, 10, NO_MOVE, 6, 0, 0, 0,
       "Final Eval: LOSS  \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"win for BLACK", BLACK, PHASE_ENDGAME, 1, 0, 53, 3, 20, 40, 10, NO_MOVE, -18, 0, 0, 0,
       "Final Eval: WIN  \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"draw", BLACK, PHASE_ENDGAME, 1, 0, 53, 3, 20, 40, 10, NO_MOVE, 0, 0, 0, 0,
       "Final Eval: DRAW  \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"pruned first pass", WHITE, PHASE_ENDGAME, 1, 1, 35, 3, 20, 40, 10, NO_MOVE, 8, 0, 0, 0,
       "Final Eval: WIN ?? \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"pruned second pass", WHITE, PHASE_ENDGAME, 1, 1, 53, 3, 20, 40, 10, NO_MOVE, 8, 0, 0, 0,
       "Final Eval: WIN ? \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"nothing known", WHITE, PHASE_MIDGAME, 0, 0, 0, 3, 6, 20, 10, NO_MOVE, -1001, 0, 0, 0,
       "Eval: ??  \r\nDepth: 6 \r\nNodes: 10 \r\n"},
      {"aborted", WHITE, PHASE_ENDGAME, 0, 0, 0, 3, 20, 40, 10, NO_MOVE, ABORT_SCORE, 0, 0, 0,
       "Final Eval: ??  \r\nDepth: 20 \r\nNodes: 10 \r\n"},
      {"book", BLACK, PHASE_MIDGAME, 0, 0, 0, 0, 1, 5, 0, NO_MOVE, 1, 3, 0, 0, "Eval: -1 (book)  \r\n"},
      {"book for WHITE", WHITE, PHASE_MIDGAME, 0, 0, 0, 0, 1, 5, 0, NO_MOVE, 2, 1, 50, 0, "Eval: +2 (book)  \r\n"},
  };
  for (const InfoCase& c : cases) EXPECT_EQ(report(c), c.expected) << c.what;
}

// A progress report names the best move, the root move being searched and, deep enough, the line below
// it; it moves the suggestion frame and redraws when no animation runs; "?" marks an unproven result.
TEST_F(SearchInfo, ProgressLines) {
  setBoardRedraw(countRedraw);
  redraws = 0;
  // Squares count column + 8 * row from 0: 20 = 4 + 8 * 2 is e3, and the best move 19 is d3.
  testWorker().state.rootMoveSquare = 20;
  const InfoCase shallow{"", WHITE, PHASE_MIDGAME, 0, 0, 0, 2, 8, 20, 10, 19, 0, 0, 0, 1,
                         "Move: d3 (e3)\r\nEval: 0.0 \r\nDepth: 8 \r\nNodes: 10 \r\n"};
  EXPECT_EQ(report(shallow), shallow.expected);
  EXPECT_EQ(currentGame.suggestionSquare.load(), 19);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(report(shallow), shallow.expected);
  EXPECT_EQ(redraws, 1);  // the frame did not move
  // f3 and g3, the moves below e3. The depth 12 search shows only f3, the depth 27 solve both,
  // each followed by dots.
  testWorker().lineMove[2] = 21;
  testWorker().lineMove[3] = 22;
  const InfoCase deep{"", WHITE, PHASE_MIDGAME, 0, 0, 0, 2, 12, 20, 10, 19, 0, 0, 0, 1,
                      "Move: d3 (e3f3...)\r\nEval: 0.0 \r\nDepth: 12 \r\nNodes: 10 \r\n"};
  EXPECT_EQ(report(deep), deep.expected);
  const InfoCase solving{"", WHITE, PHASE_ENDGAME, 0, 0, 0, 1, 27, 30, 10, 19, 18, 0, 0, 1,
                         "Move: d3 (e3f3g3...)\r\nFinal Eval:  >= +6   ( 29 - 35 ) \r\nDepth: 27 \r\nNodes: 10 \r\n"};
  EXPECT_EQ(report(solving), solving.expected);
  // Same value and margin as the "win" case above; boundOnly alone adds the question mark.
  const InfoCase unproven{"", WHITE, PHASE_ENDGAME, 1, 0, 53, 1, 20, 40, 10, 19, 6, 0, 0, 1,
                          "Move: d3 (e3)\r\nFinal Eval: WIN ? \r\nDepth: 20 \r\nNodes: 10 \r\n"};
  EXPECT_EQ(report(unproven), unproven.expected);
  currentGame.animationFrame = 2;
  // Only the side effects matter here, so the text is dropped: the frame moves to 26 although the
  // redraw is held back.
  report(InfoCase{"", WHITE, PHASE_MIDGAME, 0, 0, 0, 2, 8, 20, 10, 26, 0, 0, 0, 1, ""});
  EXPECT_EQ(currentGame.suggestionSquare.load(), 26);
  EXPECT_EQ(redraws, 1);  // no redraw while the flips are animated
}

// The text is built only with the option on or while analysing.
TEST_F(SearchInfo, OnlyWithTheOptionOrAnalysis) {
  const InfoCase c{"", WHITE, PHASE_MIDGAME, 0, 0, 0, 2, 8, 20, 10, NO_MOVE, 0, 0, 0, 0, ""};
  gameSearchSettings.searchInfoShown = 0;
  EXPECT_EQ(report(c), "(nothing)");
  currentGame.thinkingMode = THINK_ANALYSE;
  EXPECT_NE(report(c), "(nothing)");
}

// With the search information off, the window's Perfect and Win/Loss solves still report the empties
// and the bound proven so far; other searches, and solves whose starter did not ask, stay silent.
TEST_F(SearchInfo, SolvesReportTheirBoundWithTheInformationOff) {
  gameSearchSettings.searchInfoShown = 0;
  SearchWorker& worker = testWorker();
  worker.eval.phase = PHASE_ENDGAME;
  worker.eval.wldFirst = 0;
  // Gives the 64 - 40 = 24 empties of the expected texts.
  worker.driver.rootDiscs = 40;
  currentGame.board.side = WHITE;
  struct Case {
    int mode;
    bool asked;
    int value, boundOnly;
    const char* expected;
  };
  // NO_ITERATION_VALUE stands for no result yet, so the line with the empties appears without an
  // evaluation.
  const Case cases[] = {
      {THINK_SOLVE_EXACT, true, 12, 1, "Solving\u2026 24 empties \r\nFinal Eval:  >= +4   ( 30 - 34 ) \r\n"},
      {THINK_SOLVE_EXACT, true, NO_ITERATION_VALUE, 1, "Solving\u2026 24 empties \r\n"},
      {THINK_SOLVE_EXACT, false, 12, 1, "(nothing)"},
      {THINK_PLAY, true, 12, 1, "(nothing)"},
  };
  for (const Case& c : cases) {
    // Set before the request is built, as in the test above, so that both the request and the
    // report see this mode.
    currentGame.thinkingMode = c.mode;
    SearchRequest q = gameSearchRequest(WHITE, currentGame.board, false);
    q.solveProgressShown = c.asked;
    worker.driver.request = &q;
    shown.clear();
    reportSearchInfo(worker, NO_MOVE, c.value, 0, 10, c.boundOnly);
    EXPECT_EQ(shown.empty() ? std::string("(nothing)") : shown.back(), c.expected) << c.mode << " " << c.asked;
  }
  // The requests were locals of the loop, while the worker lives on into later tests.
  worker.driver.request = nullptr;
}
