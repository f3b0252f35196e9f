#include <gtest/gtest.h>

#include "tests/support/minimax.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "game/rules.h"
#include "tools/game_review.h"

using namespace corvo;

namespace {

// Scores every move by brute force; the review's rules are checked against the rules of the game.
class BruteForceScorer : public ReviewScorer {
 public:
  int calls = 0;
  int stopAfter = -1;  // calls allowed before it reports a stop
  int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) override {
    if (stopAfter >= 0 && calls >= stopAfter) return -1;
    ++calls;
    int n = 0;
    for (int sq = 0; sq < 64; ++sq) {
      if (!isLegalMove(sq % 8, sq / 8, board, board.side)) continue;
      const int v = minimaxOfMove(board, sq);
      out[n++] = {sq, static_cast<double>(v), exact};
    }
    return n;
  }
};

}  // namespace

// Every move of a game has an entry whose scores are the brute-force scores of that position, the
// loss is best minus played, and the summaries add up the entries.
TEST(GameReview, ExactPliesMatchBruteForceAndSummariesAddUp) {
  const GameBoard start = eightEmptiesEnding();
  GameBoard end = start;
  const MoveList game = firstMoveGame(end);
  const int count = moveListLength(game);
  ASSERT_GT(count, 5);
  BruteForceScorer scorer;
  GameReview review;
  ASSERT_TRUE(reviewGame(start, game, count, ReviewOptions{}, scorer, review));
  ASSERT_TRUE(review.complete);
  ASSERT_EQ(static_cast<int>(review.entries.size()), count);
  GameBoard board = start;
  ReviewSideSummary sums[3];
  for (const ReviewEntry& e : review.entries) {
    SCOPED_TRACE(e.ply);
    EXPECT_TRUE(e.reviewed);
    EXPECT_TRUE(e.exact);
    EXPECT_EQ(e.side, board.side);
    int best, played;
    bestAndPlayed(board, e.square, best, played);
    EXPECT_EQ(e.bestScore, best);
    EXPECT_EQ(e.score, played);
    EXPECT_EQ(e.loss, best - played);
    EXPECT_EQ(e.score == e.bestScore, e.bestSquare == e.square);
    ReviewSideSummary& s = sums[e.side];
    ++s.moves;
    s.totalLoss += e.loss;
    s.mistakes += e.loss >= MISTAKE_LOSS;
    s.blunders += e.loss >= BLUNDER_LOSS;
    playMove(e.square % 8, e.square / 8, board, nullptr);
  }
  for (int side : {BLACK, WHITE}) {
    const ReviewSideSummary& got = side == BLACK ? review.black : review.white;
    EXPECT_EQ(got.moves, sums[side].moves);
    EXPECT_DOUBLE_EQ(got.totalLoss, sums[side].totalLoss);
    EXPECT_EQ(got.mistakes, sums[side].mistakes);
    EXPECT_EQ(got.blunders, sums[side].blunders);
    if (got.moves) {
      EXPECT_DOUBLE_EQ(got.averageLoss, got.totalLoss / got.moves);
    }
  }
  // the game's last move ends it: the score after it is the final disc difference
  DiscCount c = countDiscs(board);
  EXPECT_EQ(blackScoreAfter(review.entries.back()), c.black - c.white);
}

// Passes have no entry: in a game in which a side moves twice, there is one entry per recorded move,
// and each names the side that really moved.
TEST(GameReview, PassesHaveNoEntries) {
  std::uint32_t seed = 7;
  for (int game = 0; game < 2000; ++game) {
    GameBoard board = startBoard();
    MoveList list;
    clearMoveList(list);
    int n = 0;
    bool passed = false;
    while (!isGameOver(board)) {
      int moves[64], count = 0;
      for (int sq = 0; sq < 64; ++sq)
        if (isLegalMove(sq % 8, sq / 8, board, board.side)) moves[count++] = sq;
      seed = seed * 1103515245u + 12345u;
      const int sq = moves[(seed >> 16) % static_cast<std::uint32_t>(count)];
      const int mover = board.side;
      recordMove(list, sq);
      ++n;
      playMove(sq % 8, sq / 8, board, nullptr);
      passed |= board.side == mover && !isGameOver(board);
    }
    if (!passed) continue;
    std::vector<ReviewEntry> entries;
    std::vector<GameBoard> boards;
    ASSERT_TRUE(reviewEntries(startBoard(), list, n, entries, boards));
    ASSERT_EQ(static_cast<int>(entries.size()), n);
    bool twice = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].ply, static_cast<int>(i) + 1);
      EXPECT_EQ(entries[i].side, boards[i].side);
      twice |= i > 0 && entries[i].side == entries[i - 1].side;
    }
    EXPECT_TRUE(twice);
    return;
  }
  FAIL() << "no random game with a pass";
}

// A record that does not replay is refused whole.
TEST(GameReview, IllegalRecordIsRefused) {
  MoveList list;
  clearMoveList(list);
  recordMove(list, 0);  // a1 is no opening move
  BruteForceScorer scorer;
  GameReview review;
  EXPECT_FALSE(reviewGame(startBoard(), list, 1, ReviewOptions{}, scorer, review));
  EXPECT_TRUE(review.entries.empty());
  EXPECT_EQ(scorer.calls, 0);
}

// A stop keeps the plies scored before it (the last ones: the review runs from the end) and marks
// the review incomplete.
TEST(GameReview, StopKeepsWhatWasReviewed) {
  const GameBoard start = eightEmptiesEnding();
  GameBoard end = start;
  const MoveList game = firstMoveGame(end);
  const int count = moveListLength(game);
  BruteForceScorer scorer;
  scorer.stopAfter = 3;
  GameReview review;
  ASSERT_TRUE(reviewGame(start, game, count, ReviewOptions{}, scorer, review));
  EXPECT_FALSE(review.complete);
  int reviewed = 0;
  for (const ReviewEntry& e : review.entries) reviewed += e.reviewed;
  EXPECT_EQ(reviewed, 3);
  EXPECT_TRUE(review.entries.back().reviewed);
  EXPECT_FALSE(review.entries.front().reviewed);
  EXPECT_EQ(review.black.moves + review.white.moves, 3);
}

// Plies at or below the exact threshold are asked for exactly, others not; the threshold never goes
// below the last 14 empties.
TEST(GameReview, ExactThreshold) {
  struct Recorder : ReviewScorer {
    std::map<int, bool> exactByEmpties;
    int scoreMoves(const GameBoard& board, bool exact, ReviewMoveScore* out) override {
      int empties = 0;
      for (std::uint8_t s : board.squares) empties += s == EMPTY;
      exactByEmpties[empties] = exact;
      int n = 0;
      for (int sq = 0; sq < 64; ++sq)
        if (isLegalMove(sq % 8, sq / 8, board, board.side)) out[n++] = {sq, 0.0, exact};
      return n;
    }
  };
  GameBoard end = startBoard();
  const MoveList game = firstMoveGame(end);
  for (int exactFrom : {0, 14, 20}) {
    Recorder r;
    GameReview review;
    ReviewOptions options;
    options.exactFrom = exactFrom;
    ASSERT_TRUE(reviewGame(startBoard(), game, moveListLength(game), options, r, review));
    const int threshold = std::max(exactFrom, MIN_EXACT_EMPTIES);
    for (const auto& [empties, exact] : r.exactByEmpties) {
      EXPECT_EQ(exact, empties <= threshold) << empties;
    }
  }
}

// The turning point: the loser's last move that left it behind from an even or better position.
TEST(GameReview, TurningPointIsTheLosersDecisiveMove) {
  // entries by hand: (side, bestScore, score) for the mover
  struct Row {
    int side;
    double best, played;
  };
  const Row rows[] = {
      {BLACK, 0, 0},  {WHITE, 0, 0},    {BLACK, 2, 2},   // black ahead by 2
      {WHITE, -2, -2}, {BLACK, 2, -6},  // black throws it away: white leads by 6
      {WHITE, 6, 6},  {BLACK, -6, -6}, {WHITE, 6, 4},  // white gives back 2, still ahead
  };
  GameReview review;
  int ply = 0;
  for (const Row& r : rows) {
    ReviewEntry e;
    e.ply = ++ply;
    e.side = r.side;
    e.bestScore = r.best;
    e.score = r.played;
    e.loss = r.best - r.played;
    e.exact = true;
    e.reviewed = true;
    review.entries.push_back(e);
  }
  summarizeReview(review);
  EXPECT_EQ(review.turningPly, 5);
  EXPECT_EQ(review.black.mistakes, 1);
  EXPECT_EQ(review.black.blunders, 0);
  EXPECT_EQ(review.white.moves, 4);
  EXPECT_DOUBLE_EQ(review.white.averageLoss, 0.5);
}

// The review line the side panel shows.
TEST(GameReview, ReviewLineText) {
  ReviewEntry e;
  e.square = squareFromText("c4");
  e.bestSquare = squareFromText("e6");
  e.score = -3;
  e.bestScore = 1;
  e.loss = 4;
  e.exact = true;
  char text[80];
  reviewLine(e, text, sizeof text);
  EXPECT_STREQ(text, "c4: -3, best e6: +1, loss 4");
  e.exact = false;
  e.score = -0.5;
  e.bestScore = 1.25;
  e.loss = 1.75;
  reviewLine(e, text, sizeof text);
  EXPECT_STREQ(text, "c4: -0.50, best e6: +1.25, loss 1.75");
}
