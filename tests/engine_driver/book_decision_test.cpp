#include <cstdio>
#include <filesystem>

#include "driver_fixture.h"
#include "control/game_search.h"
#include "engine/search/book.h"
#include "tests/support/temp_folder.h"

using namespace corvo;

using namespace drivertest;

namespace {
// The game of moves from the standard start, as the current game.
GameBoard playGame(const std::string& moves) {
  GameBoard board = startBoard();
  MoveList list;
  clearMoveList(list);
  for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
    EXPECT_EQ(playMove(moves[i] - 'a', moves[i + 1] - '1', board, &list), 1) << moves;
  }
  currentGame.board = board;
  currentGame.startBoard = startBoard();
  currentGame.standardStart = startBoard();
  currentGame.moves = list;
  return board;
}

const std::string LINE = "f5d6c3d3c4f4c5b3c2b4";  // the book holds a reply after each of its first 9 moves

class BookDecision : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    path_ = folder_.file("book.cvp");
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fclose(f);
    gameBook().load(path_.c_str());
    for (std::size_t k = 4; k <= LINE.size(); k += 2) {
      currentGame.moves = MoveList{};
      playGame(LINE.substr(0, k));
      gameBook().addPosition(currentGame.moves, '2');
    }
    gameSearchSettings.openingsMode = OPENINGS_BY_LEVEL;
    statusTexts().clear();
  }
  void TearDown() override {
    gameBook().bookSize = 0;
    gameSearchSettings.openingsMode = OPENINGS_BY_LEVEL;
    DriverTest::TearDown();
  }
  // True when computeMove played the book's reply after the first `moves` moves of LINE.
  bool playsBook(int moves, int level, int brain, int mode) {
    applyLevel(level);
    currentGame.brain = brain;
    gameSearchSettings.openingsMode = mode;
    GameBoard board = playGame(LINE.substr(0, 2 * moves));
    script().calls.clear();
    int move = computeMoveOfGame(board.side, board, 0);
    const bool book = script().calls.empty();
    if (book && moves > 0) {
      EXPECT_EQ(move, squareFromText(LINE.c_str() + 2 * moves)) << moves;
    } else if (book) {
      EXPECT_TRUE(move == 19 || move == 26 || move == 37 || move == 44) << move;  // d3 c4 f5 e6
    }
    return book;
  }
  TempFolder folder_;
  std::string path_;
};
}  // namespace

// The refusal rules: openings mode 3 after 12 discs; in mode 0 the weak brains (Greedy up to 12 discs,
// Random Max never) and levels 1-2 after 8 discs.
TEST_F(BookDecision, RefusalRules) {
  struct Case {
    int moves, level, brain, mode;
    bool book;
  };
  const Case cases[] = {
      {4, 8, BRAIN_FULL, OPENINGS_BY_LEVEL, true},         {9, 8, BRAIN_FULL, OPENINGS_BY_LEVEL, true},
      {4, 1, BRAIN_FULL, OPENINGS_BY_LEVEL, true},         {5, 1, BRAIN_FULL, OPENINGS_BY_LEVEL, false},
      {5, 2, BRAIN_FULL, OPENINGS_BY_LEVEL, false},        {5, 3, BRAIN_FULL, OPENINGS_BY_LEVEL, true},
      {8, 8, BRAIN_GREEDY, OPENINGS_BY_LEVEL, true},       {9, 8, BRAIN_GREEDY, OPENINGS_BY_LEVEL, false},
      {2, 8, BRAIN_RANDOM_MAX, OPENINGS_BY_LEVEL, false},  {2, 8, BRAIN_RANDOM_MAX, OPENINGS_MEDIUM_RANDOMNESS, true},
      {8, 8, BRAIN_FULL, OPENINGS_OFF_AFTER_FOUR, true},   {9, 8, BRAIN_FULL, OPENINGS_OFF_AFTER_FOUR, false},
      {9, 1, BRAIN_FULL, OPENINGS_MEDIUM_RANDOMNESS, true}, {9, 1, BRAIN_GREEDY, OPENINGS_SMALL_RANDOMNESS, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playsBook(c.moves, c.level, c.brain, c.mode), c.book)
        << c.moves << " moves, level " << c.level << ", brain " << c.brain << ", mode " << c.mode;
  }
}

// A book move is reported with " (book) " and without depth, node or time lines.
TEST_F(BookDecision, BookMoveReport) {
  ASSERT_TRUE(playsBook(4, 8, BRAIN_FULL, OPENINGS_BY_LEVEL));
  EXPECT_EQ(lastReport(), "Eval: 0 (book)  \r\n");
  EXPECT_EQ(lastResult().bookCount, 1);
  ASSERT_FALSE(playsBook(5, 1, BRAIN_FULL, OPENINGS_BY_LEVEL));
  EXPECT_NE(lastReport().find("Depth: "), std::string::npos);
  EXPECT_EQ(lastResult().bookCount, 0);
}

// The book answers only games from the standard start, and never the solve commands.
TEST_F(BookDecision, OnlyGamesFromTheStartAndNotWhenSolving) {
  EXPECT_TRUE(playsBook(0, 8, BRAIN_FULL, OPENINGS_BY_LEVEL));
  GameBoard board = playGame(LINE.substr(0, 8));
  currentGame.startBoard.squares[0] = WHITE;  // a set-up game that reached the same moves
  script().calls.clear();
  computeMoveOfGame(board.side, board, 0);
  EXPECT_FALSE(script().calls.empty());
  for (int mode : {THINK_SOLVE_EXACT, THINK_SOLVE_WLD}) {
    board = playGame(LINE.substr(0, 8));
    currentGame.thinkingMode = mode;
    script().calls.clear();
    computeMoveOfGame(board.side, board, 0);
    EXPECT_FALSE(script().calls.empty()) << mode;
  }
}

// The small randomness lasts one book move: the game's openings mode falls back to the level's choice
// once a probe has used it, and a mode the user chose during the search stands.
TEST_F(BookDecision, AProbeUsesUpTheGamesSmallRandomness) {
  ASSERT_TRUE(playsBook(4, 8, BRAIN_FULL, OPENINGS_SMALL_RANDOMNESS));
  EXPECT_EQ(gameSearchSettings.openingsMode.load(), OPENINGS_BY_LEVEL);
  ASSERT_TRUE(playsBook(4, 8, BRAIN_FULL, OPENINGS_MEDIUM_RANDOMNESS));
  EXPECT_EQ(gameSearchSettings.openingsMode.load(), OPENINGS_MEDIUM_RANDOMNESS);

  GameBoard board = playGame(LINE.substr(0, 8));
  SearchRequest q = gameSearchRequest(board.side, board, false);
  q.openingsMode = OPENINGS_SMALL_RANDOMNESS;  // the mode when the search began …
  gameSearchSettings.openingsMode = OPENINGS_OFF_AFTER_FOUR;  // … and the user's choice since
  EXPECT_TRUE(computeGameMove(gameWorker(), q).fromBook);
  EXPECT_EQ(gameSearchSettings.openingsMode.load(), OPENINGS_OFF_AFTER_FOUR);
}
