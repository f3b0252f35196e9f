#include <gtest/gtest.h>

#include <cstring>

#include "game/current_game.h"
#include "game/move_list.h"
#include "net/net_table.h"

using namespace corvo;

// A constructed table has times 5 and 5, nobody seated, the start position and an empty record;
// a reset clears requests and clocks but keeps seats and settings.
TEST(NetTable, InitAndReset) {
  NetTable t = makeNetTable();
  EXPECT_EQ(t.timeSetting[0], 5);
  EXPECT_EQ(t.timeSetting[1], 5);
  EXPECT_EQ(t.seated, 0);
  EXPECT_EQ(t.status, 3);
  EXPECT_TRUE(isStartBoard(t.board));
  EXPECT_EQ(moveListLength(t.moves), 0);

  t.seated = 2;
  t.player[WHITE] = 3;
  t.player[BLACK] = 4;
  t.takebackRequest[WHITE] = 1;
  t.newGameRequest[BLACK] = 1;
  t.continueRequest[BLACK] = 1;
  t.spareFlag[WHITE] = 1;
  t.status = 1;
  t.blackTime = 100;
  t.whiteTime = 90;
  recordMove(t.moves, 19);
  t.board.squares[0] = BLACK;
  std::strcpy(currentGame.blackName, "local");
  resetTableGame(t);
  EXPECT_EQ(t.takebackRequest[WHITE], 0);
  EXPECT_EQ(t.newGameRequest[BLACK], 0);
  EXPECT_EQ(t.continueRequest[BLACK], 0);
  EXPECT_EQ(t.spareFlag[WHITE], 0);
  EXPECT_EQ(t.status, 3);
  EXPECT_EQ(t.blackTime, 0);
  EXPECT_EQ(t.whiteTime, 0);
  EXPECT_EQ(moveListLength(t.moves), 0);
  EXPECT_TRUE(isStartBoard(t.board));
  EXPECT_EQ(t.seated, 2);
  EXPECT_EQ(t.player[BLACK], 4);
  EXPECT_STREQ(currentGame.blackName, "local");  // the host's own game is not touched
  resetCurrentGame();
}
