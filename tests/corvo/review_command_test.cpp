// corvo review scores every move of a game; at the end of a game its scores are the solver's.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules.h"
#include "tests/corvo/corvo_fixture.h"
#include "tests/support/corvo_run.h"

using namespace corvo;

namespace {
// A finished game of 60 moves (a level-2 self-play game), and one with a pass.
const char* FINISHED =
    "d3c5f6f5e6e3d6f7f3e7c6c4c3d7c7b6d8b4b5b3a6a5a3f4a4f2g8f8e8c2d1b1e2d2c1e1g1g3g7g6h6b7h3c8f1h1b8h2h4h5g5a8a7g2"
    "h8h7g4b2a2a1";

struct ReviewRow {
  int ply = 0;
  std::string move, side, best;
  double score = 0, bestScore = 0, loss = 0;
  bool exact = false;
};

std::vector<ReviewRow> reviewRows(const std::string& json) {
  std::vector<ReviewRow> rows;
  const std::regex entry(
      "\\{\"ply\":(\\d+),\"move\":\"(\\w+)\",\"side\":\"(\\w+)\",\"score\":(-?[\\d.]+),\"best\":\"(\\w+)\","
      "\"bestScore\":(-?[\\d.]+),\"loss\":(-?[\\d.]+),\"exact\":(true|false)\\}");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    rows.push_back({std::stoi(m[1]), m[2], m[3], m[5], std::stod(m[4]), std::stod(m[6]), std::stod(m[7]),
                    m[8] == "true"});
  }
  return rows;
}

// The o-x text of a board, for corvo analyze.
std::string positionText(const GameBoard& b) {
  std::string text;
  for (std::uint8_t s : b.squares) text += s == BLACK ? 'X' : s == WHITE ? 'O' : '-';
  return text + (b.side == BLACK ? " X" : " O");
}

// The exact score of each move of the position, from corvo analyze --exact: move -> discs.
std::vector<std::pair<std::string, int>> solvedMoves(const GameBoard& board) {
  const CorvoRun run = runCorvo("analyze --exact --json --position '" + positionText(board) + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::pair<std::string, int>> moves;
  const std::regex entry("\\{\"move\":\"(\\w+)\",\"score\":(-?[\\d.]+),\"exact\":true");
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), entry); it != std::sregex_iterator(); ++it)
    moves.push_back({(*it)[1], static_cast<int>(std::stod((*it)[2]))});
  return moves;
}

class ReviewCommand : public CorvoFolder {};
}  // namespace

// Every ply at 14 empties or fewer carries the solver's scores: the best of every legal move's exact
// score, the played move's, and their difference; every move has an entry and the summary adds up.
TEST_F(ReviewCommand, LatePliesAreTheSolversScores) {
  const CorvoRun run = runCorvo(std::string("review --level 2 --json --moves ") + FINISHED);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ReviewRow> rows = reviewRows(run.out);
  ASSERT_EQ(rows.size(), 60u) << run.out;
  GameBoard board = startBoard();
  double blackLoss = 0, whiteLoss = 0;
  for (const ReviewRow& r : rows) {
    SCOPED_TRACE(r.ply);
    const int square = squareFromText(r.move.c_str());
    EXPECT_EQ(r.side, board.side == BLACK ? "black" : "white");
    (board.side == BLACK ? blackLoss : whiteLoss) += r.loss;
    const DiscCount d = countDiscs(board);
    if (64 - d.black - d.white <= 14) {
      EXPECT_TRUE(r.exact);
      int best = -65, played = -65;
      for (const auto& [move, discs] : solvedMoves(board)) {
        best = std::max(best, discs);
        if (move == r.move) played = discs;
      }
      EXPECT_EQ(r.bestScore, best);
      EXPECT_EQ(r.score, played);
      EXPECT_EQ(r.loss, best - played);
    }
    ASSERT_TRUE(isLegalMove(square % 8, square / 8, board, board.side));
    playMove(square % 8, square / 8, board, nullptr);
  }
  const std::regex black("\"black\":\\{\"moves\":(\\d+),\"averageLoss\":[\\d.]+,\"totalLoss\":([\\d.]+)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, black)) << run.out;
  EXPECT_NEAR(std::stod(m[2]), blackLoss, 0.01);
}

// A set-up game reviews from its start board; the moves of a pass are entries of the side that moved.
TEST_F(ReviewCommand, SetUpGameAndPasses) {
  // a GGF record from a position of eight empties where a side must pass
  const char* ggf =
      "(;GM[Othello]PC[test]PB[a]PW[b]TY[8]BO[8 XXXXXXXX XXOOOOXX XOXOXOOX XOOXOXOX XOXOOOXX XXOOXOX- XOOOXO-- "
      "XXO----- *]";
  // the moves: whatever replays; the first legal move each time, written by hand below
  GameBoard board{};
  const char* rows = "XXXXXXXXXXOOOOXXXOXOXOOXXOOXOXOXXOXOOOXXXXOOXOX-XOOOXO--XXO-----";
  for (int i = 0; i < 64; ++i) board.squares[i] = rows[i] == 'X' ? BLACK : rows[i] == 'O' ? WHITE : EMPTY;
  board.side = BLACK;
  std::string record = ggf;
  int moves = 0;
  bool passed = false;
  while (!isGameOver(board)) {
    int square = 0;
    while (!isLegalMove(square % 8, square / 8, board, board.side)) ++square;
    const int mover = board.side;
    record += std::string(mover == BLACK ? "B[" : "W[") + static_cast<char>('a' + square % 8) +
              static_cast<char>('1' + square / 8) + "]";
    playMove(square % 8, square / 8, board, nullptr);
    ++moves;
    if (board.side == mover && !isGameOver(board)) {
      record += mover == BLACK ? "W[PA]" : "B[PA]";
      passed = true;
    }
  }
  record += ";)";
  write("game.ggf", record + "\n");
  const CorvoRun run = runCorvo("review game.ggf --json");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ReviewRow> reviewed = reviewRows(run.out);
  EXPECT_EQ(static_cast<int>(reviewed.size()), moves);
  for (const ReviewRow& r : reviewed) EXPECT_TRUE(r.exact) << r.ply;
  if (passed) {
    bool twice = false;
    for (std::size_t i = 1; i < reviewed.size(); ++i) twice |= reviewed[i].side == reviewed[i - 1].side;
    EXPECT_TRUE(twice);
  }
  // the scores go into the GGF record, after each move
  ASSERT_EQ(runCorvo("review game.ggf --ggf scored.ggf").status, 0);
  const std::string scored = read("scored.ggf");
  EXPECT_TRUE(std::regex_search(scored, std::regex("[BW]\\[[a-h][1-8]/-?\\d+\\.\\d\\d\\]"))) << scored;
}

// A game that does not replay is refused with the reader's words and status 2.
TEST_F(ReviewCommand, BadGamesAreRefused) {
  EXPECT_TRUE(refusedWith(runCorvo("review --moves f5f5"), "review", {"--moves"}));
  write("bad.txt", "f5d6c3a1\n");
  EXPECT_TRUE(refusedWith(runCorvo("review bad.txt"), "review", {"bad.txt", "move 4"}));
  EXPECT_TRUE(refusedWith(runCorvo("review missing.cv3"), "review", {"missing.cv3"}));
  EXPECT_TRUE(refusedWith(runCorvo("review"), "review", {"FILE"}));
}
