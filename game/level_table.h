#pragma once
// The level menu: each item pairs a midgame depth with the depth at which the end is solved.
#include <cstdint>

struct LevelSetting {
  int command;  // menu command 51-60
  std::uint8_t level;
  std::uint8_t endgameDepth;
  bool timeDependent;
};

constexpr int LEVEL_COUNT = 10;
constexpr LevelSetting LEVEL_TABLE[LEVEL_COUNT] = {
    {51, 1, 4, false},   {52, 2, 6, false},   {53, 3, 8, false},   {54, 4, 10, false},
    {55, 6, 12, false},  {56, 8, 16, false},  {57, 10, 18, false}, {58, 12, 20, false},
    {59, 16, 22, false}, {60, 18, 22, true},
};
constexpr int TIME_DEPENDENT_LEVEL = 18;

// The entry for a level or a command; nullptr when there is none.
const LevelSetting* levelSettingForLevel(int level);
const LevelSetting* levelSettingForCommand(int command);

// Sets level, endgameDepth and timeDependent of the current game from the entry for level
// (start-up derives them from the stored level). Returns 0 for a level not in the table.
int applyLevel(int level);
