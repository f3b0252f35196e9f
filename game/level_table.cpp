/*
 * Looks a level up in LEVEL_TABLE by linear search and copies its settings into currentGame; a
 * level number is not a table index, since level 6 sits at index 4.
 */
#include "game/level_table.h"

#include "game/current_game.h"

namespace corvo {

const LevelSetting* levelSettingForLevel(int level) {
  const int index = levelIndex(level);
  return index < 0 ? nullptr : &LEVEL_TABLE[index];
}

int levelIndex(int level) {
  for (int i = 0; i < LEVEL_COUNT; ++i)
    if (LEVEL_TABLE[i].level == level) return i;
  return -1;
}

bool applyLevel(int level) {
  const LevelSetting* s = levelSettingForLevel(level);
  if (!s) return false;
  currentGame.level = s->level;
  currentGame.endgameDepth = s->endgameDepth;
  currentGame.timeDependent = s->timeDependent;
  return true;
}

}  // namespace corvo
