// The rules of Othello over GameBoard and MoveList.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/current_game.h"
#include "game/rules.h"

using namespace corvo;

namespace {

int sq(const char* t) { return squareFromText(t); }

bool play(GameBoard& b, const char* t, MoveList* list = nullptr) {
  int s = sq(t);
  return playMove(s % 8, s / 8, b, list);
}

MoveList listOf(const std::string& moves) {
  MoveList list;
  clearMoveList(list);
  for (size_t i = 0; i + 1 < moves.size(); i += 2) {
    list.bytes[2 + i] = static_cast<std::uint8_t>(moves[i]);
    list.bytes[3 + i] = static_cast<std::uint8_t>(moves[i + 1]);
  }
  return list;
}

// A board from 64 characters: 'X' black, 'O' white, anything else empty.
GameBoard boardOf(const char* text, int side) {
  GameBoard b;
  for (int i = 0; i < 64; ++i) b.squares[i] = text[i] == 'X' ? BLACK : text[i] == 'O' ? WHITE : EMPTY;
  b.side = static_cast<std::uint8_t>(side);
  return b;
}

}  // namespace

// The start position: BLACK to move with d3, c4, f5 and e6 and nothing else; WHITE's four moves are
// their mirror images (e3, f4, c5, d6), and playing one as BLACK's turn is refused.
TEST(Rules, StartPositionHasFourMovesForEachSideAndBlackToMove) {
  GameBoard b = startBoard();
  EXPECT_EQ(b.side, BLACK);
  const std::string blackMoves = "d3 c4 f5 e6", whiteMoves = "e3 f4 c5 d6";
  for (int s = 0; s < 64; ++s) {
    const std::string name = {static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)};
    EXPECT_EQ(isLegalMove(s % 8, s / 8, b, BLACK), blackMoves.find(name) != std::string::npos) << name;
    EXPECT_EQ(isLegalMove(s % 8, s / 8, b, WHITE), whiteMoves.find(name) != std::string::npos) << name;
  }
  EXPECT_EQ(countLegalMoves(b, BLACK), 4);
  EXPECT_EQ(countLegalMoves(b, WHITE), 4);
  GameBoard before = b;
  EXPECT_FALSE(play(b, "e3"));
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
}

TEST(Rules, IllegalMovesChangeNothing) {
  GameBoard b = startBoard();
  MoveList list;
  clearMoveList(list);
  GameBoard before = b;
  MoveList listBefore = list;
  struct Case { int column, row; } cases[] = {{3, 3}, {8, 0}, {0, -1}, {0, 0}, {-1, 4}};
  for (auto c : cases) {
    EXPECT_FALSE(playMove(c.column, c.row, b, &list)) << c.column << "," << c.row;
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    EXPECT_EQ(std::memcmp(&list, &listBefore, sizeof list), 0);
  }
  EXPECT_FALSE(isLegalMove(8, 0, b, BLACK));
  EXPECT_FALSE(isLegalMove(3, 3, b, BLACK));
}

TEST(Rules, MoveFlipsEveryEnclosedDirectionAtOnce) {
  // Black on d4 encloses white lines to the east, south and south-east.
  GameBoard b = boardOf(
      "--------"
      "--------"
      "--------"
      "----OOX-"
      "---OO---"
      "---XOX--"
      "---O----"
      "--------",
      BLACK);
  b.squares[sq("d6")] = BLACK;  // closes d5
  int s = sq("d4");
  ASSERT_TRUE(playMove(s % 8, s / 8, b, nullptr));
  for (const char* m : {"d4", "e4", "f4", "g4", "d5", "e5", "d6", "f6"}) EXPECT_EQ(b.squares[sq(m)], BLACK) << m;
  EXPECT_EQ(b.squares[sq("d7")], WHITE);
}

TEST(Rules, ScanLineCountsEnclosedPlusOne) {
  GameBoard b = startBoard();
  // c4 for black: east encloses d4 (white) then e4 (black): one disc flipped, count 2.
  EXPECT_EQ(scanLine(1, 2, 3, 0, b, BLACK, true), 2);
  EXPECT_EQ(scanLine(-1, 2, 3, 0, b, BLACK, true), 0);
  EXPECT_EQ(b.squares[sq("d4")], WHITE);
  EXPECT_EQ(scanLine(1, 2, 3, 0, b, BLACK, false), 2);
  EXPECT_EQ(b.squares[sq("d4")], BLACK);
}

TEST(Rules, PassHandsTheMoveBackToTheMover) {
  // Black a1 leaves white (h7 only) without a move while black still has h6.
  GameBoard b = boardOf(
      "-OX-----"
      "--------"
      "--------"
      "--------"
      "--------"
      "--------"
      "-------O"
      "-------X",
      BLACK);
  MoveList list;
  clearMoveList(list);
  ASSERT_TRUE(play(b, "a1", &list));
  EXPECT_EQ(countLegalMoves(b, WHITE), 0);
  EXPECT_EQ(b.side, BLACK);
  ASSERT_TRUE(play(b, "h6", &list));
  EXPECT_EQ(moveListLength(list), 2);
  EXPECT_EQ(std::string(list.entry(1), 4), "a1h6");
  EXPECT_TRUE(isGameOver(b));
}

TEST(Rules, GameOverKeepsTheMoverToMove) {
  // Black wipes white out: nobody can move, side to move stays black.
  GameBoard b = boardOf(
      "XO------"
      "--------"
      "--------"
      "--------"
      "--------"
      "--------"
      "--------"
      "--------",
      BLACK);
  ASSERT_TRUE(play(b, "c1"));
  EXPECT_TRUE(isGameOver(b));
  EXPECT_EQ(b.side, BLACK);
  EXPECT_EQ(gameResult(b), GameResult::BlackWins);
}

TEST(Rules, ResultCountsRawDiscs) {
  GameBoard b;
  for (int i = 0; i < 64; ++i) b.squares[i] = i < 32 ? WHITE : BLACK;
  b.side = BLACK;
  EXPECT_EQ(gameResult(b), GameResult::Draw);
  b.squares[0] = BLACK;
  EXPECT_EQ(gameResult(b), GameResult::BlackWins);
  for (int i = 0; i < 14; ++i) b.squares[i] = EMPTY;  // empties are nobody's
  DiscCount c = countDiscs(b);
  EXPECT_EQ(c.white, 18);
  EXPECT_EQ(c.black, 32);
}

TEST(Rules, PlayingInThePastCutsOffForwardMoves) {
  GameBoard start = startBoard();
  MoveList list = listOf("f5d6c3d3c4");
  list.setCurrentIndex(2);
  GameBoard b = replayMoveList(start, list, 2);
  ASSERT_TRUE(play(b, "c5", &list));
  EXPECT_EQ(list.currentIndex(), 3);
  EXPECT_EQ(moveListLength(list), 3);
  EXPECT_EQ(std::string(list.entry(1)), "f5d6c5");
}

// The rules change the board and the record and nothing else: the window's markers of the current
// game stay as they are, whoever plays (self play, a tournament, a server table, a replay).
TEST(Rules, PlayingLeavesTheDisplayMarkersAlone) {
  currentGame.suggestionSquare = 19;
  currentGame.engineResultMarker = ENGINE_RESULT_SHOWN;
  GameBoard b = startBoard();
  MoveList list;
  clearMoveList(list);
  ASSERT_TRUE(play(b, "d3", &list));
  EXPECT_FALSE(play(b, "a1"));
  replayMoveList(startBoard(), listOf("f5d6c3"), 3);
  removeLastMove(list);
  EXPECT_EQ(currentGame.suggestionSquare, 19);
  EXPECT_EQ(currentGame.engineResultMarker, ENGINE_RESULT_SHOWN);
  resetCurrentGame();
}

TEST(MoveList, FullGameTerminatesAtByte122) {
  // Play random-first legal moves to the end; a finished game holds at most 60 moves.
  GameBoard b = startBoard();
  MoveList list;
  clearMoveList(list);
  int played = 0;
  while (!isGameOver(b)) {
    for (int s = 0; s < 64; ++s) {
      if (isLegalMove(s % 8, s / 8, b, b.side)) {
        ASSERT_TRUE(playMove(s % 8, s / 8, b, &list));
        ++played;
        break;
      }
    }
  }
  EXPECT_EQ(moveListLength(list), played);
  EXPECT_EQ(list.bytes[2 + 2 * played], 0);
  if (played == 60) {
    EXPECT_EQ(list.bytes[122], 0);
  }
}

TEST(MoveList, LengthIsMinusOneWithoutTerminator) {
  MoveList list;
  std::memset(list.bytes, 'a', sizeof list.bytes);
  EXPECT_EQ(moveListLength(list), -1);
  MoveList empty;
  clearMoveList(empty);
  EXPECT_EQ(moveListLength(empty), 0);
}

TEST(MoveList, RemoveLastMove) {
  MoveList empty;
  clearMoveList(empty);
  MoveList before = empty;
  removeLastMove(empty);
  EXPECT_EQ(std::memcmp(&empty, &before, sizeof empty), 0);

  MoveList five = listOf("f5d6c3d3c4");
  five.setCurrentIndex(2);
  removeLastMove(five);
  EXPECT_EQ(moveListLength(five), 4);
  EXPECT_EQ(five.currentIndex(), 4);
}

TEST(MoveList, ReplaySkipsIllegalEntries) {
  GameBoard start = startBoard();
  MoveList list = listOf("f5a1d6");  // a1 is illegal after f5
  GameBoard b = replayMoveList(start, list, 3);
  GameBoard expect = start;
  ASSERT_TRUE(play(expect, "f5"));
  ASSERT_TRUE(play(expect, "d6"));
  EXPECT_EQ(std::memcmp(&b, &expect, sizeof b), 0);
  // Replaying past the stored moves plays nothing more.
  GameBoard far = replayMoveList(start, list, 10);
  EXPECT_EQ(std::memcmp(&far, &expect, sizeof far), 0);
}

TEST(MoveText, RoundTripsEverySquare) {
  for (int s = 0; s < 64; ++s) {
    MoveText t = textOfSquare(s);
    EXPECT_EQ(squareFromText(t.text), s);
  }
  EXPECT_EQ(squareFromText("D3"), -1);
  EXPECT_EQ(squareFromText("D3", true), 19);
  EXPECT_EQ(squareFromText("i1"), -1);
  EXPECT_EQ(squareFromText("a9"), -1);
}
