#include <gtest/gtest.h>

#include <cstring>

#include "game/current_game.h"
#include "game/level_table.h"
#include "game/net_table.h"

// Every level item sets the depth pair of the menu; only "&Time Dependent" sets timeDependent.
TEST(LevelTable, ApplyLevelSetsTheMenuPair) {
  const int expected[][3] = {{1, 4, 0},   {2, 6, 0},   {3, 8, 0},   {4, 10, 0},  {6, 12, 0},
                             {8, 16, 0},  {10, 18, 0}, {12, 20, 0}, {16, 22, 0}, {18, 22, 1}};
  for (const auto& e : expected) {
    ASSERT_EQ(applyLevel(e[0]), 1) << e[0];
    EXPECT_EQ(currentGame.level, e[0]);
    EXPECT_EQ(currentGame.endgameDepth, e[1]) << e[0];
    EXPECT_EQ(currentGame.timeDependent, e[2] != 0) << e[0];
  }
  EXPECT_EQ(applyLevel(5), 0);
  EXPECT_EQ(currentGame.level, 18);  // unchanged by a level outside the table
  ASSERT_NE(levelSettingForCommand(57), nullptr);
  EXPECT_EQ(levelSettingForCommand(57)->level, 10);
  EXPECT_EQ(levelSettingForCommand(61), nullptr);
  resetCurrentGame();
}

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
