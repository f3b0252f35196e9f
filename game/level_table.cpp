/*
 * Finds level settings by linear search and copies a matching entry into the current game.
 */
#include "game/level_table.h"

#include "game/current_game.h"

const LevelSetting* levelSettingForLevel(int level) {
  for (const LevelSetting& s : LEVEL_TABLE)
    if (s.level == level) return &s;
  return nullptr;
}

const LevelSetting* levelSettingForCommand(int command) {
  for (const LevelSetting& s : LEVEL_TABLE)
    if (s.command == command) return &s;
  return nullptr;
}

int applyLevel(int level) {
  const LevelSetting* s = levelSettingForLevel(level);
  // An unknown level leaves all three settings as they were; level 6 would set endgameDepth to 12.
  if (!s) return 0;
  currentGame.level = s->level;
  currentGame.endgameDepth = s->endgameDepth;
  currentGame.timeDependent = s->timeDependent;
  return 1;
}
