#include <gtest/gtest.h>

#include "tests/support/minimax.h"

#include <algorithm>
#include <mutex>

#include "control/history.h"
#include "game/move_list.h"
#include "platform/headless/headless.h"
#include "tests/ui/window_fixture.h"
#include "ui/review_graph.h"
#include "ui/tool_commands.h"

using namespace corvo;

namespace {
using namespace ui_test;

class ReviewGraph : public WindowTest {
 protected:
  // The window's game becomes the first-legal-move game of n moves, and a review of it with the
  // scores given by score(ply) for the mover and losses by loss(ply).
  GameReview storeGame(int n) {
    GameBoard board = startBoard();
    MoveList moves;
    clearMoveList(moves);
    GameReview review;
    for (int k = 1; k <= n; ++k) {
      const int sq = firstLegal(board);
      recordMove(moves, sq);
      ReviewEntry e;
      e.ply = k;
      e.square = sq;
      e.side = board.side;
      e.score = k % 2 ? 3 : -5;
      e.bestScore = e.score + (k == 4 ? 12 : k == 6 ? 5 : 0);
      e.bestSquare = sq;
      e.loss = e.bestScore - e.score;
      e.exact = true;
      e.reviewed = true;
      review.entries.push_back(e);
      playMove(sq % 8, sq / 8, board, nullptr);
    }
    moves.setCurrentIndex(n);
    {
      std::lock_guard<std::mutex> hold(currentGame.positionLock);
      currentGame.startBoard = startBoard();
      currentGame.moves = moves;
      currentGame.board = board;
    }
    summarizeReview(review);
    showReviewGraph(review, startBoard(), moves);
    settle();
    return review;
  }

  static int barCentre(int ply) {
    // bars share the width from one pixel in
    const int n = static_cast<int>(reviewGraphModel()->entries.size());
    const int left = 1 + (review_graph::GRAPH_WIDTH - 2) * (ply - 1) / n;
    const int right = 1 + (review_graph::GRAPH_WIDTH - 2) * ply / n;
    return (left + right) / 2;
  }
};
}  // namespace

// The graph shows one bar per move, and a click on a bar goes to that move and shows its review line.
TEST_F(ReviewGraph, ClickOnABarGoesToThatMove) {
  storeGame(8);
  ASSERT_NE(reviewGraphWindow(), NO_WINDOW);
  ASSERT_NE(reviewGraphModel(), nullptr);
  EXPECT_EQ(reviewGraphModel()->entries.size(), 8u);
  for (int ply = 1; ply <= 8; ++ply) EXPECT_EQ(reviewMoveAt(barCentre(ply)), ply);
  ASSERT_TRUE(clickControlAt(reviewGraphWindow(), review_graph::GRAPH, barCentre(4), 20));
  settle();
  EXPECT_EQ(currentGame.moves.currentIndex(), 4);
  char line[100];
  ASSERT_TRUE(reviewLineOfMove(4, line, sizeof line));
  EXPECT_EQ(status(), line);
  // the line is the review's: it does not become the position's comment
  EXPECT_STREQ(currentGame.comments[4], "");
}

// Black's lead is drawn above the middle in black, White's below in white; a blunder is marked red
// along the top; the shown move's column is highlighted.
TEST_F(ReviewGraph, BarsMarksAndHighlight) {
  storeGame(8);
  const Window w = reviewGraphWindow();
  const int middle = (8 + review_graph::GRAPH_HEIGHT - 2) / 2;
  // ply 1: Black moved and leads by 3; ply 2: White moved and leads by -5 for itself = Black +5
  EXPECT_EQ(headlessPixel(w, barCentre(1), middle - 2, review_graph::GRAPH) & 0xFFFFFF, 0x101010u);
  EXPECT_EQ(headlessPixel(w, barCentre(3), middle + 2, review_graph::GRAPH) & 0xFFFFFF,
            headlessPixel(w, barCentre(3), middle + 30, review_graph::GRAPH) & 0xFFFFFF)
      << "a short bar stays short";
  const unsigned blunder = headlessPixel(w, barCentre(4), 3, review_graph::GRAPH) & 0xFFFFFF;
  const unsigned mistake = headlessPixel(w, barCentre(6), 3, review_graph::GRAPH) & 0xFFFFFF;
  const unsigned none = headlessPixel(w, barCentre(5), 3, review_graph::GRAPH) & 0xFFFFFF;
  EXPECT_NE(blunder, none);
  EXPECT_NE(mistake, none);
  EXPECT_NE(blunder, mistake);
  goToMove(2);
  settle();
  const unsigned shown = headlessPixel(w, barCentre(2), 3, review_graph::GRAPH) & 0xFFFFFF;
  EXPECT_NE(shown, none);
}

// A new game clears the review and closes its window.
TEST_F(ReviewGraph, NewGameClearsIt) {
  storeGame(6);
  ASSERT_NE(reviewGraphModel(), nullptr);
  ASSERT_TRUE(headlessChooseMenu(21));  // Game → New Game
  settle();
  EXPECT_EQ(reviewGraphModel(), nullptr);
  EXPECT_EQ(reviewGraphWindow(), NO_WINDOW);
}

namespace {

class WindowReview : public WindowTest {
 protected:
  int storeLateGame() {
    GameBoard board = eightEmptiesEnding();
    const MoveList moves = firstMoveGame(board);
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    currentGame.startBoard = eightEmptiesEnding();
    currentGame.moves = moves;
    currentGame.board = board;
    return moves.currentIndex();
  }
  void runUntilIdle() {
    for (int i = 0; i < 2000 && toolJobActive(); ++i) tick();
    settle();
  }
};
}  // namespace

// Review Game on a stored set-up game scores every move from its start board, exactly, with the
// solver's scores of every legal move, and fills the graph with one bar per move.
TEST_F(WindowReview, ReviewsEveryMoveExactly) {
  const int n = storeLateGame();
  ASSERT_TRUE(headlessChooseMenu(3100));
  runUntilIdle();
  const GameReview* review = reviewGraphModel();
  ASSERT_NE(review, nullptr) << status();
  ASSERT_EQ(static_cast<int>(review->entries.size()), n);
  EXPECT_TRUE(review->complete);
  GameBoard board = eightEmptiesEnding();
  for (const ReviewEntry& e : review->entries) {
    SCOPED_TRACE(e.ply);
    EXPECT_TRUE(e.exact);
    int best, played;
    bestAndPlayed(board, e.square, best, played);
    EXPECT_EQ(e.bestScore, best);
    EXPECT_EQ(e.score, played);
    playMove(e.square % 8, e.square / 8, board, nullptr);
  }
  EXPECT_NE(reviewGraphWindow(), NO_WINDOW);
}

// S stops a review and keeps what was reviewed: the graph shows the late moves scored before the
// stop, and the status says so.
TEST_F(WindowReview, StopKeepsWhatWasReviewed) {
  // Scores every move 0; from its third call on it waits for the stop, which it then reports.
  struct GatedScorer : ReviewScorer {
    std::atomic<int> calls{0};
    int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) override {
      if (++calls >= 3) {
        while (!currentGame.stopRequested.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return -1;
      }
      int n = 0;
      for (int sq = 0; sq < 64; ++sq)
        if (isLegalMove(sq % 8, sq / 8, board, board.side)) out[n++] = {sq, 0.0, exact};
      return n;
    }
  } scorer;
  const int n = storeLateGame();
  setReviewScorer(&scorer);
  ASSERT_TRUE(headlessChooseMenu(3100));
  while (scorer.calls.load() < 3) std::this_thread::sleep_for(std::chrono::microseconds(100));
  headlessRunTimerTicks(1);  // the progress line; the job is still running, so no waiting for it
  testTime += 600;
  headlessRunTimerTicks(1);
  EXPECT_NE(status().find("Reviewing move"), std::string::npos) << status();
  headlessPressKey('S');
  runUntilIdle();
  setReviewScorer(nullptr);
  EXPECT_NE(status().find("Review stopped: 2 of " + std::to_string(n)), std::string::npos) << status();
  const GameReview* review = reviewGraphModel();
  ASSERT_NE(review, nullptr);
  EXPECT_FALSE(review->complete);
  EXPECT_TRUE(review->entries.back().reviewed);
  EXPECT_FALSE(review->entries.front().reviewed);
}
