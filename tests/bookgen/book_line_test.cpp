// The builder names positions and replies exactly as the engine's probe looks them up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bookgen_test_support.h"
#include "engine/search/book.h"
#include "files/wthor.h"
#include "game/lcg_random.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/book_tree.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace {
using bookgentest::gameOf;

// Random legal games from the given openings, 30 moves long (or until the game ends).
std::vector<MoveList> randomGames(const std::vector<std::string>& openings, int perOpening) {
  std::vector<MoveList> games;
  std::uint32_t state = 7;
  for (const std::string& opening : openings) {
    for (int g = 0; g < perOpening; ++g) {
      MoveList list = gameOf(opening);
      GameBoard board = replayMoveList(startBoard(), list, list.currentIndex());
      while (list.currentIndex() < 30 && !isGameOver(board)) {
        std::vector<int> legal;
        for (int s = 0; s < 64; ++s) {
          if (isLegalMove(s % 8, s / 8, board, board.side)) legal.push_back(s);
        }
        const int s = legal[static_cast<std::size_t>(lcgNext(state)) % legal.size()];
        playMove(s % 8, s / 8, board, &list);
      }
      games.push_back(list);
    }
  }
  return games;
}

// Puts a single record for the reply into the engine's book and probes the position with it.
bool probeFindsReply(const MoveList& prefix, const BookLine& line, int side, int reply) {
  BookRecord& r = testBook().records[0];
  std::memset(&r, 0, sizeof r);
  const int n = line.ply;
  r.bytes[0] = static_cast<std::uint8_t>(side == WHITE ? '4' : '0');
  r.bytes[1] = '-';
  r.bytes[2] = static_cast<std::uint8_t>(102 + n);
  std::memcpy(r.bytes + 3, line.key.data(), line.key.size());
  r.bytes[2 + n] = bookMoveByteOf(line, reply);
  r.bytes[3 + n] = '\n';
  testBook().bookSize = 1;
  BookProbe probe;
  probeBook(prefix, side, 0, probe);
  return probe.count == 1 && probe.column + 8 * probe.row == reply;
}
}  // namespace

TEST(BookLine, EveryKeptPositionOfManyGamesFindsItsOwnReplyThroughTheProbe) {
  // All four first moves, and the c3-d3-c5 line from each (the diagonal rule).
  std::vector<MoveList> games = randomGames({"c4", "d3", "e6", "f5", "c4c3d3c5", "d3c3c4e3", "e6f6f5d6",
                                             "f5f6e6f4", "f5d6c4d3c3", "c4e3f5e6f6"}, 20);
  std::vector<WthorFile> files;
  std::string error;
  ASSERT_TRUE(readWthorFolder(bookgentest::SOURCE_DIR + "/tests/data/wthor", files, error)) << error;
  for (const MoveList& g : gamesOf(files, 0)) games.push_back(g);
  bookUnderTest().openingsMode = OPENINGS_BY_LEVEL;

  int checked = 0, turned = 0, exchanged = 0;
  for (const MoveList& game : games) {
    GameBoard real = startBoard();
    for (int k = 1; k < game.currentIndex() && k <= 30; ++k) {
      const int square = squareFromText(game.entry(k));
      playMove(square % 8, square / 8, real, nullptr);
      MoveList prefix = game;
      prefix.setCurrentIndex(k);
      BookLine line;
      ASSERT_TRUE(bookLineOf(prefix, line));
      GameBoard normalized;
      ASSERT_TRUE(replayBookLine(line.key, normalized)) << bookLineText(line.key);
      const GameBoard turnedBoard = boardInBookFrame(line, real);
      if (std::memcmp(&turnedBoard, &normalized, sizeof normalized)) break;  // the builder stops there too
      const int reply = squareFromText(game.entry(k + 1));
      ASSERT_TRUE(probeFindsReply(prefix, line, real.side, reply)) << bookLineText(line.key) << " after " << k;
      ++checked;
      turned += line.marker;
      // The f5/f6 exchange: the game played f5 as its third move (in the c4 frame) but the name has f6.
      exchanged += k >= 5 && toBookFrame(line, squareFromText(game.entry(3))) == squareFromText("f5") &&
                   bookLineText(line.key).compare(4, 2, "f6") == 0;
    }
  }
  EXPECT_GT(checked, 3000);
  EXPECT_GT(turned, 50);
  EXPECT_GT(exchanged, 0);
  testBook().bookSize = 0;
}

TEST(BookLine, NamesTextAndBoardOfTheNormalizedGame) {
  // f5 d6 c3 turned by 180 degrees is c4 e3 f6.
  BookLine line;
  MoveList moves = gameOf("f5d6c3");
  ASSERT_TRUE(bookLineOf(moves, line));
  EXPECT_EQ(bookLineText(line.key), "c4e3f6");
  EXPECT_EQ(line.ply, 3);
  GameBoard board;
  ASSERT_TRUE(replayBookLine(line.key, board));
  EXPECT_EQ(board.side, WHITE);
  EXPECT_EQ(bookMoveByteOf(line, squareFromText("d3")), bookMoveByte(4, 5));  // d3 turned is e6
  EXPECT_FALSE(replayBookLine(std::string(1, static_cast<char>(bookMoveByte(0, 0))), board));  // a1 after c4
}
