// The game-log entry: player code, result word from the computer's side, counts and the move bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "files/game_log.h"

using namespace corvo;

// Forty black discs against 24 white give code 2 a win and the other codes a loss from the same
// counts.
TEST(GameLog, EntryLayout) {
  GameBoard full;
  for (int i = 0; i < 64; ++i) full.squares[i] = i < 40 ? BLACK : WHITE;
  full.side = BLACK;
  MoveList moves;
  clearMoveList(moves);
  moves.setEntries("f5d6", 4);
  struct Case {
    int code;
    std::string head;
  } cases[] = {{2, "B  (win) 40 - 24 \n"}, {1, "W  (loss) 40 - 24 \n"}, {3, " (loss) 40 - 24 \n"},
               {4, "S  (loss) 40 - 24 \n"}};
  for (const Case& c : cases) {
    std::string entry = formatGameLogEntry(c.code, full, moves);
    EXPECT_EQ(entry.substr(0, c.head.size()), c.head) << c.code;
    // The move field is 120 bytes wide, 60 moves of two characters, although just two moves are
    // set; the last 2 bytes are the newlines.
    EXPECT_EQ(entry.size(), c.head.size() + 120 + 2);
    EXPECT_EQ(entry.substr(c.head.size(), 4), "f5d6");
    EXPECT_EQ(entry.substr(entry.size() - 2), "\n\n");
  }
  for (int i = 0; i < 64; ++i) full.squares[i] = i < 32 ? BLACK : WHITE;
  EXPECT_EQ(formatGameLogEntry(3, full, moves).substr(0, 8), " (draw) ");
}
