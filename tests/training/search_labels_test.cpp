// Search labels take the place of the games' estimates, mixed with them by the chosen share, but
// never of an exact label; the record's score is the mover's, the label WHITE's.
#include <gtest/gtest.h>

#include "engine/board/line_tables.h"
#include "game/game_board.h"
#include "tools/training/fit_samples.h"
#include "tools/training/training_set.h"

using namespace corvo;

namespace {

TrainingPosition position(std::uint64_t mover, std::uint8_t side, int label, LabelKind kind) {
  TrainingPosition p{};
  p.board = {mover, 0x0000001008000000ull};
  p.side = side;
  p.label = static_cast<std::int8_t>(label);
  p.kind = kind;
  p.empties = 30;
  return p;
}

TEST(SearchLabels, ReplaceOrMixOnlyTheEstimates) {
  const std::uint64_t a = 0x0000000810000000ull, b = 0x0000000810000001ull, c = 0x0000000810000002ull,
                      d = 0x0000000810000004ull;
  const std::vector<SolvedLabel> searched = {{{a, 0x0000001008000000ull}, 10},
                                             {{b, 0x0000001008000000ull}, 10},
                                             {{c, 0x0000001008000000ull}, -7}};
  struct Case {
    TrainingPosition p;
    double mix;
    int label;
    LabelKind kind;
  };
  const Case cases[] = {
      {position(a, WHITE, -20, LABEL_GAME), 1.0, 10, LABEL_SEARCHED},   // the mover is WHITE: its score
      {position(b, BLACK, -20, LABEL_GAME), 1.0, -10, LABEL_SEARCHED},  // BLACK moves: WHITE's is the negative
      {position(a, WHITE, -20, LABEL_GAME), 0.5, -5, LABEL_SEARCHED},
      {position(a, WHITE, -20, LABEL_GAME), 0.0, -20, LABEL_SEARCHED},
      {position(c, WHITE, 4, LABEL_THEORETICAL), 1.0, 4, LABEL_THEORETICAL},  // exact labels stay
      {position(c, WHITE, 4, LABEL_SOLVED), 1.0, 4, LABEL_SOLVED},
      {position(d, WHITE, 4, LABEL_GAME), 1.0, 4, LABEL_GAME},  // no search label for it
  };
  for (const Case& k : cases) {
    std::vector<TrainingPosition> positions = {k.p};
    const std::size_t changed = applySearchedLabels(searched, k.mix, positions);
    EXPECT_EQ(positions[0].label, k.label) << "mix " << k.mix << " kind " << int(k.p.kind);
    EXPECT_EQ(positions[0].kind, k.kind);
    EXPECT_EQ(changed, k.kind == LABEL_SEARCHED ? 1u : 0u);
  }
}

// The fit trusts a search label fully, whatever the estimate weight of the games' labels.
TEST(SearchLabels, AreNotTrustedLessLikeTheGamesEstimates) {
  initBoardTables();
  std::vector<TrainingPosition> positions = {position(0x0000000810000000ull, WHITE, 3, LABEL_SEARCHED),
                                             position(0x0000000810000000ull, WHITE, 3, LABEL_GAME)};
  const fit::SampleSet set = fit::buildSamples(positions, 0.1, 60);
  EXPECT_EQ(set.samples[0].weight, 1.0f);
  EXPECT_EQ(set.samples[1].weight, 0.1f);
}

}  // namespace
