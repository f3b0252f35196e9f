#include <gtest/gtest.h>

#include <cstring>

#include "game/current_game.h"
#include "game/level_table.h"

using namespace corvo;

// Every level item sets the depth pair of the menu; only "&Time Dependent" sets timeDependent.
TEST(LevelTable, ApplyLevelSetsTheMenuPair) {
  const int expected[][3] = {{1, 4, 0},   {2, 6, 0},   {3, 8, 0},   {4, 10, 0},  {6, 12, 0},
                             {8, 16, 0},  {10, 18, 0}, {12, 20, 0}, {16, 22, 0}, {18, 22, 1}};
  for (const auto& e : expected) {
    ASSERT_TRUE(applyLevel(e[0])) << e[0];
    EXPECT_EQ(currentGame.level, e[0]);
    EXPECT_EQ(currentGame.endgameDepth, e[1]) << e[0];
    EXPECT_EQ(currentGame.timeDependent, e[2] != 0) << e[0];
  }
  EXPECT_FALSE(applyLevel(5));
  EXPECT_EQ(currentGame.level, 18);  // unchanged by a level outside the table
  resetCurrentGame();
}

