// GGF records from any start board, as an analysis board sends them: read back as written, passes
// said or implied, and a faulty record refused with the fault named.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "files/ggf.h"
#include "tests/files/test_games.h"

using namespace corvo;

namespace {
std::string board(const std::string& squares, char side) { return "BO[8 " + squares + " " + side + "]"; }

// A game from a set-up start (a random game's middle) written as GGF reads back to the same start,
// moves and side to move.
TEST(GgfGame, SetUpStartsReadBackAsWritten) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    GameBoard start, middle;
    randomGame(seed, 10 + seed % 20, start, middle);
    std::mt19937 rng(seed);
    GameBoard b = middle;
    MoveList list;
    clearMoveList(list);
    for (int k = 0; k < 60 && !isGameOver(b); ++k) {
      int legal[64], n = 0;
      for (int s = 0; s < 64; ++s)
        if (isLegalMove(s % 8, s / 8, b, b.side)) legal[n++] = s;
      const int s = legal[rng() % n];
      playMove(s % 8, s / 8, b, &list);
    }
    const std::string ggf = exportGgfText(middle, list, "a", "b");
    TranscriptGame game;
    int side = 0;
    std::string problem;
    ASSERT_TRUE(readGgfGame(ggf, game, side, problem)) << problem << "\n" << ggf;
    EXPECT_EQ(std::memcmp(&game.startBoard, &middle, sizeof middle), 0) << ggf;
    EXPECT_EQ(moveString(game.moves), moveString(list)) << ggf;
    EXPECT_EQ(game.moves.currentIndex(), moveListLength(list));
    EXPECT_EQ(side, b.side);
  }
}

// White must pass at the start board: PA said or left implied both read; the record's side to move
// stays white until the pass is said.
TEST(GgfGame, PassesSaidOrImplied) {
  const std::string squares = std::string(62, '*') + "O-";
  struct Case {
    std::string moves;
    int side;
    std::string played;
  };
  for (const Case& c : {Case{"", WHITE, ""}, Case{"W[PA]", BLACK, ""}, Case{"W[pa]B[H8/64/0.1]", BLACK, "h8"},
                        Case{"B[h8]", BLACK, "h8"}}) {
    TranscriptGame game;
    int side = 0;
    std::string problem;
    ASSERT_TRUE(readGgfGame("(;GM[Othello]" + board(squares, 'O') + c.moves + ";)", game, side, problem))
        << c.moves << ": " << problem;
    EXPECT_EQ(game.startBoard.side, BLACK) << c.moves;
    EXPECT_EQ(side, c.side) << c.moves;
    EXPECT_EQ(moveString(game.moves), c.played) << c.moves;
  }
}

// A faulty record is refused with what is wrong, and the game given stays as it was.
TEST(GgfGame, FaultsAreNamed) {
  const std::string start = board("---------------------------O*------*O---------------------------", '*');
  struct Case {
    std::string text;
    std::string problem;
  };
  for (const Case& c : {Case{"nothing here", "no GGF record"},
                        Case{"(;GM[Chess]B[f5];)", "not an Othello record"},
                        Case{"(;GM[Othello]" + start + "B[f5]B[d6];)", "move 2 B[d6] is not legal"},
                        Case{"(;GM[Othello]" + start + "W[f5];)", "move 1 W[f5] is not legal"},
                        Case{"(;GM[Othello]" + start + "B[PA];)", "move 1 B[PA] is not legal"},
                        Case{"(;GM[Othello]BO[8 ---];)", "BO is not an 8x8 board"},
                        Case{"(;GM[Othello]BO[8 " + std::string(64, '?') + " *];)", "BO is not an 8x8 board"},
                        Case{"(;GM[Othello]B[f5", "unterminated property value"}}) {
    TranscriptGame game;
    setStartBoard(game.startBoard);
    clearMoveList(game.moves);
    recordMove(game.moves, 37);
    int side = 7;
    std::string problem;
    EXPECT_FALSE(readGgfGame(c.text, game, side, problem)) << c.text;
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.text << ": " << problem;
    EXPECT_EQ(moveString(game.moves), "f5");
    EXPECT_EQ(side, 7);
  }
}
}  // namespace
