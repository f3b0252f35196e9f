#include <gtest/gtest.h>

#include "control/game_search.h"
#include "driver_fixture.h"
#include "engine/search/time_allocation.h"
#include "game/current_game.h"

using namespace corvo;

// The budget spreads the remaining clock over the moves before the end; fixed-depth play and analysis
// run without a limit; "Unlimited" with time-dependent play gives 2 seconds a move.
TEST(AllocateTime, BudgetAndExtraTime) {
  struct Case {
    int minutes, blackUsed, whiteUsed, discs, side, solving, timeDependent, analysis;
    float budget, extra;
  };
  const Case cases[] = {
      {1, 0, 0, 20, BLACK, 0, 1, 0, 116.0f / 33.0f, 0.8f * 116.0f / 33.0f},
      {0, 0, 0, 20, BLACK, 0, 1, 0, 2.0f, 0.0f},
      {1, 0, 0, 20, BLACK, 0, 0, 0, 0.0f, 0.0f},
      {1, 0, 0, 20, BLACK, 0, 1, 1, 0.0f, 0.0f},
      {15, 100, 0, 50, BLACK, 0, 1, 0, 798.0f, 0.0f},
      {5, 0, 0, 30, WHITE, 1, 1, 0, 149.0f, 0.8f * 149.0f},
      {1, 0, 59, 20, WHITE, 0, 1, 0, 2.0f, 0.0f},
      {1, 59, 0, 20, WHITE, 0, 1, 0, 116.0f / 33.0f, 0.8f * 116.0f / 33.0f},  // the other side's clock
      {2, 0, 0, 47, BLACK, 0, 1, 0, 2.0f * 118.0f / 6.0f, 0.8f * 2.0f * 118.0f / 6.0f},
      {1, 0, 0, 50, BLACK, 1, 1, 0, 58.0f, 0.0f},  // from 48 discs on, everything that is left
  };
  for (const Case& c : cases) {
    currentGame.timeLimitMinutes = static_cast<std::uint8_t>(c.minutes);
    currentGame.blackSeconds = c.blackUsed;
    currentGame.whiteSeconds = c.whiteUsed;
    currentGame.timeDependent = c.timeDependent != 0;
    // Game control reads the side's clock into the request.
    const SearchRequest q = gameSearchRequest(c.side, drivertest::boardWithEmpties(64 - c.discs), c.analysis);
    const MoveTime& t = c.solving ? q.solveTime : q.time;
    EXPECT_NEAR(t.budget, c.budget, 1e-3) << c.minutes << " " << c.discs;
    EXPECT_NEAR(t.extra, c.extra, 1e-3) << c.minutes << " " << c.discs;
  }
  resetCurrentGame();
}
