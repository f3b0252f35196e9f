#pragma once
// The levels of play, weakest first: each pairs a midgame depth with the depth at which the end is
// solved; the strongest is time dependent.
#include <cstdint>

namespace corvo {

struct LevelSetting {
  std::uint8_t level;
  std::uint8_t endgameDepth;
  bool timeDependent;
};

constexpr int LEVEL_COUNT = 10;
inline constexpr LevelSetting LEVEL_TABLE[LEVEL_COUNT] = {
    {1, 4, false},  {2, 6, false},  {3, 8, false},   {4, 10, false},  {6, 12, false},
    {8, 16, false}, {10, 18, false}, {12, 20, false}, {16, 22, false}, {18, 22, true},
};
constexpr int TIME_DEPENDENT_LEVEL = 18;
constexpr int LOWEST_LEVEL = LEVEL_TABLE[0].level;  // the weakest; the solvers run at it

// The entry for a level and its place in the table; nullptr and -1 when there is none.
const LevelSetting* levelSettingForLevel(int level);
int levelIndex(int level);

// Sets level, endgameDepth and timeDependent of the current game from the entry for level
// (start-up derives them from the stored level). False for a level not in the table.
bool applyLevel(int level);

}  // namespace corvo
