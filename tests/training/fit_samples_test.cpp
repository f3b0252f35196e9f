// How far the fit trusts a label: exact labels fully, the games' estimates at the chosen weight, but
// only where they have at most the chosen number of empties.
#include <gtest/gtest.h>

#include "engine/board/line_tables.h"
#include "tools/training/fit_samples.h"

using namespace corvo;

namespace {

TEST(FitSamples, EstimatesAreTrustedLessOnlyUpToTheirEmpties) {
  initBoardTables();
  struct Case {
    LabelKind kind;
    int empties;
    float weight;
  };
  // --estimate-weight 0.25 --estimate-empties 25
  const Case cases[] = {
      {LABEL_GAME, 19, 0.25f},   {LABEL_GAME, 25, 0.25f},        {LABEL_GAME, 26, 1.0f},
      {LABEL_GAME, 40, 1.0f},    {LABEL_THEORETICAL, 24, 1.0f},  {LABEL_SOLVED, 20, 1.0f},
      {LABEL_SOLVED, 10, 1.0f},
  };
  std::vector<TrainingPosition> positions;
  for (const Case& c : cases) {
    TrainingPosition p{};
    // Four centre discs and the rest filled, so that the position's empties are what the case says.
    p.board.mover = 0x0000000810000000ull;
    p.board.other = 0x0000001008000000ull;
    std::uint64_t extra = ~(p.board.mover | p.board.other);
    for (int n = 60 - c.empties; n > 0; --n) {
      const std::uint64_t bit = extra & (0 - extra);
      (n % 2 ? p.board.mover : p.board.other) |= bit;
      extra ^= bit;
    }
    p.side = WHITE;
    p.kind = c.kind;
    p.empties = static_cast<std::uint8_t>(c.empties);
    positions.push_back(p);
  }
  const fit::SampleSet set = fit::buildSamples(positions, 0.25, 25);
  ASSERT_EQ(set.samples.size(), positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i)
    EXPECT_EQ(set.samples[i].weight, cases[i].weight) << "case " << i;
  // Without a bound every estimate is trusted less, as before the bound existed.
  const fit::SampleSet all = fit::buildSamples(positions, 0.25, 60);
  EXPECT_EQ(all.samples[3].weight, 0.25f);
  EXPECT_EQ(all.samples[4].weight, 1.0f);
}

}  // namespace
