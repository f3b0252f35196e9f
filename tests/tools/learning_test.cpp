#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"
#include "tests/tools/tools_fixture.h"
#include "tools/learn_evaluate.h"
#include "tools/learning_pass.h"
#include "tools/learning_tables.h"
#include "tools/weights_export.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {
GameBoard mirroredLeftRight(const GameBoard& b) {
  GameBoard m = b;
  for (int s = 0; s < 64; ++s) m.squares[s] = b.squares[(7 - s % 8) + 8 * (s / 8)];
  return m;
}
GameBoard transposed(const GameBoard& b) {
  GameBoard m = b;
  for (int s = 0; s < 64; ++s) m.squares[s] = b.squares[(s / 8) + 8 * (s % 8)];
  return m;
}
GameBoard coloursSwapped(const GameBoard& b) {
  GameBoard m = b;
  for (auto& v : m.squares) v = v == EMPTY ? EMPTY : static_cast<std::uint8_t>(3 - v);
  m.side = static_cast<std::uint8_t>(3 - b.side);
  return m;
}

int usesOf(const GameBoard& b, PatternUse* uses) { return patternUses(positionOf(b), uses); }

// Random weights within the range the byte export keeps without clamping.
void randomLearnWeights(std::uint32_t seed) {
  std::uint32_t s = seed;
  auto draw = [&](double limit) { return static_cast<float>((lcgNext(s) / 32767.0 * 2 - 1) * limit); };
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t)
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x)
      learningTables.table[t][x].weight = draw(LEARN_SHAPES[t].scale == 16 ? 7.9 : 31.0);
  learningTables.parity.weight = draw(5.0);
  learningTables.tempo.weight = draw(5.0);
}

// Learning state is process-wide; every test starts from zero weights and a fresh pass.
class Learning : public ::testing::Test {
 protected:
  void SetUp() override {
    clearLearnWeights();
    testWorker().eval.phase = PHASE_MIDGAME;
    currentGame.brain = BRAIN_FULL;
  }
};
}  // namespace

// The colour swap and the mirrors are involutions and the cache holds what the digits give.
TEST_F(Learning, SymmetricIndicesAreInvolutions) {
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t) {
    const int limit = t == LEARN_DIAG5 ? 243 : LEARN_SHAPES[t].entries - 1;
    for (int x = 0; x < limit; x += 7) {
      const SymmetricIndices s = computeSymmetricIndices(t, x);
      ASSERT_EQ(computeSymmetricIndices(t, s.mirror).mirror, x) << LEARN_SHAPES[t].name << " " << x;
      ASSERT_EQ(computeSymmetricIndices(t, s.swap).swap, x);
      ASSERT_EQ(computeSymmetricIndices(t, s.mirror).swap, s.mirrorSwap);
      const SymmetricIndices& c = symmetricIndices(t, x);
      ASSERT_TRUE(c.mirror == s.mirror && c.swap == s.swap && c.mirrorSwap == s.mirrorSwap);
    }
    EXPECT_EQ(symmetricIndices(t, 0).mirror, 0);
    EXPECT_EQ(symmetricIndices(t, 0).swap, 0);
  }
  // corner2x5 has the colour swap alone.
  EXPECT_EQ(symmetricIndices(LEARN_CORNER_2X5, 5).mirror, 5);
  EXPECT_EQ(symmetricIndices(LEARN_CORNER_2X5, 5).swap, 7);  // digits 2, 1 become 1, 2
  // line36: digit 0 (WHITE at position 1) moves to digit 7.
  EXPECT_EQ(symmetricIndices(LEARN_LINE36, 1).mirror, 2187);
}

// The mirror of a pattern index is the index of the mirrored board: rows and edges under a left-right
// mirror, the a1 corner block under the reflection through a1-h8; the swap is the colour-swapped board.
TEST_F(Learning, SymmetryMatchesTheBoard) {
  for (const GameBoard& b : randomBoards(11, 4)) {
    PatternUse plain[MAX_PATTERN_USES], mirror[MAX_PATTERN_USES], swapped[MAX_PATTERN_USES], flipped[MAX_PATTERN_USES];
    const int n = usesOf(b, plain);
    ASSERT_EQ(usesOf(mirroredLeftRight(b), mirror), n);
    ASSERT_EQ(usesOf(coloursSwapped(b), swapped), n);
    usesOf(transposed(b), flipped);
    for (int i = 0; i < n; ++i) ASSERT_EQ(swapped[i].index, symmetricIndices(plain[i].table, plain[i].index).swap);
    // line45 row 4 and row 5, line36 row 3 and row 6 follow the diagonals (14 entries).
    for (int i : {14, 15, 18, 19}) EXPECT_EQ(mirror[i].index, symmetricIndices(plain[i].table, plain[i].index).mirror);
    // The first edge is row 1, the same kind in both boards.
    EXPECT_EQ(mirror[22].table, plain[22].table);
    if (plain[22].table != LEARN_CORNER_2X5) {
      EXPECT_EQ(mirror[22].index, symmetricIndices(plain[22].table, plain[22].index).mirror);
    }
    EXPECT_EQ(flipped[n - 4].index, symmetricIndices(LEARN_CORNER_3X3, plain[n - 4].index).mirror);
  }
}

// Zero weights give 0 for every position with discs of both colours; wipe-outs are ±400.
TEST_F(Learning, EvaluateWithZeroWeightsAndWipeOuts) {
  for (const GameBoard& b : randomBoards(3, 2)) EXPECT_EQ(learnEvaluate(positionOf(b)), 0.0);
  GameBoard white{}, black{};
  white.squares[0] = WHITE, white.side = BLACK;
  black.squares[0] = BLACK, black.side = WHITE;
  EXPECT_EQ(learnEvaluate(positionOf(white)), 400.0);
  EXPECT_EQ(learnEvaluate(positionOf(black)), -400.0);
}

// Parity counts against WHITE to move on an even count, the side-to-move weight for WHITE.
TEST_F(Learning, ParityAndSideToMove) {
  learningTables.parity.weight = 1.0f;
  learningTables.tempo.weight = 0.25f;
  GameBoard b = startBoard();  // 4 discs
  b.side = WHITE;
  EXPECT_DOUBLE_EQ(learnEvaluate(positionOf(b)), -1.0 + 0.25);
  b.side = BLACK;
  EXPECT_DOUBLE_EQ(learnEvaluate(positionOf(b)), 1.0 - 0.25);
}

// The parity entry of a position with an odd count and WHITE to move receives +2d; the side-to-move
// entry +d for WHITE.
TEST_F(Learning, GradientOfTheSingleEntries) {
  const GameBoard b = boardWithDiscs(5, 9);
  GameBoard w = b;
  w.side = WHITE;
  learningPass("no-such-file.cvp");  // resets the counts
  accumulateGradient(1.5, positionOf(w));
  EXPECT_DOUBLE_EQ(learningTables.parity.gradient, 3.0);
  EXPECT_EQ(learningTables.parity.count, 8 + 2);
  EXPECT_DOUBLE_EQ(learningTables.tempo.gradient, 1.5);
  w.side = BLACK;
  accumulateGradient(1.5, positionOf(w));
  EXPECT_DOUBLE_EQ(learningTables.parity.gradient, 3.0);
  EXPECT_DOUBLE_EQ(learningTables.tempo.gradient, 0.0);
}

// An entry met 6 times in a pass keeps its weight; 7 times moves at 0.3 × rate; 17 times at the full
// rate; every weight stays within −31…31.
TEST_F(Learning, UpdateThresholdsAndClamp) {
  struct Case {
    int met;
    double gradient;
    float expected;
  };
  const double rate = 0.0375;  // a line table
  const Case cases[] = {
      {6, 100.0, 0.0f},
      {7, 100.0, static_cast<float>(-0.3 * rate * 100.0 / 13)},
      {16, 100.0, static_cast<float>(-0.3 * rate * 100.0 / 22)},
      {17, 100.0, static_cast<float>(-rate * 100.0 / 23)},
      {17, -1e9, 31.0f},
      {17, 1e9, -31.0f},
  };
  for (const Case& c : cases) {
    learningPass("no-such-file.cvp");
    LearnEntry& e = learningTables.table[LEARN_LINE36][100];
    e.weight = 0.0f;
    e.count += c.met;
    e.gradient = c.gradient;
    applyUpdates();
    EXPECT_FLOAT_EQ(e.weight, c.expected) << c.met << " " << c.gradient;
  }
}

// The byte export: w × scale + 128.5 truncated, held to 0…255.
TEST_F(Learning, WeightBytes) {
  EXPECT_EQ(weightByte(8.0f, 16), 255);
  EXPECT_EQ(weightByte(-8.0f, 16), 0);
  EXPECT_EQ(weightByte(7.9f, 16), 254);
  EXPECT_EQ(weightByte(0.0f, 16), 128);
  EXPECT_EQ(weightByte(-0.03f, 16), 128);
  EXPECT_EQ(weightByte(31.0f, 4), 252);
  EXPECT_EQ(weightByte(-31.0f, 4), 4);
  EXPECT_EQ(weightByte(std::nanf(""), 4), 128);
  EXPECT_EQ(weightByte(1e30f, 4), 255);
}

// Property: evaluate with the bytes of an exported weights file agrees with learnEvaluate on stage 3
// to within the rounding of the byte conversion and of evaluate's integer steps.
TEST_F(Learning, ExportAgreesWithEvaluate) {
  randomLearnWeights(77);
  const std::vector<std::uint8_t> image = exportedWeightsImage();
  ASSERT_EQ(image.size(), WEIGHTS_FILE_BYTES);
  ASSERT_EQ(installWeights(image.data(), image.size()), 1);
  int checked = 0;
  for (const GameBoard& b : randomBoards(21, 60)) {
    const EnginePosition p = positionOf(b);
    if (p.discCount < 52) continue;
    PatternUse uses[MAX_PATTERN_USES];
    const int n = patternUses(p, uses);
    double bound = 2.0 + 2.0 / 16;  // the two integer divisions and the two float products
    for (int i = 0; i < n; ++i) bound += 0.5 / LEARN_SHAPES[uses[i].table].scale;
    ASSERT_NEAR(evaluate(p, testWorker().eval), learnEvaluate(p), bound) << checked;
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

// The float file holds 219682 values in its own table order; a short file leaves the side-to-move
// weight 0.
TEST_F(Learning, FloatWeightsFile) {
  ScratchFolder scratch;
  learningTables.table[LEARN_CORNER_2X5][0].weight = 1.5f;
  learningTables.table[LEARN_DIAG5][242].weight = -2.0f;
  learningTables.tempo.weight = 3.0f;
  ASSERT_TRUE(writeFloatWeights("gradienE.val"));
  const std::vector<std::uint8_t> bytes = fileBytes("gradienE.val");
  ASSERT_EQ(bytes.size(), 878728u);
  float first, last;
  std::memcpy(&first, bytes.data(), 4);
  std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
  EXPECT_EQ(first, 1.5f);
  EXPECT_EQ(last, 3.0f);
  clearLearnWeights();
  ASSERT_TRUE(readFloatWeights("GRADIENE.VAL"));  // names match whatever their case
  EXPECT_EQ(learningTables.table[LEARN_DIAG5][242].weight, -2.0f);
  EXPECT_EQ(learningTables.tempo.weight, 3.0f);
  writeBytes("short.val", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 4));
  ASSERT_TRUE(readFloatWeights("short.val"));
  EXPECT_EQ(learningTables.tempo.weight, 0.0f);
  EXPECT_FALSE(readFloatWeights("missing.val"));
}

// A pass: e = 0 adds a sample but no decisive one; |e| = 43 is skipped, 42 used; with zero weights every
// error is 0.5 − 3.2 e and the average value 0; the worst record is remembered.
TEST_F(Learning, PassOverRecords) {
  ScratchFolder scratch;
  const std::vector<GameBoard> boards = randomBoards(8, 1);
  std::vector<std::uint8_t> file;
  const int values[] = {128, 128 + 43, 128 - 42, 128 + 10, 128 - 43};
  for (int i = 0; i < 5; ++i) {
    const std::vector<std::uint8_t> r = recordOf(boards[10 + i], static_cast<std::uint8_t>(values[i]));
    file.insert(file.end(), r.begin(), r.end());
  }
  file.resize(file.size() + 7);  // a torn record at the end is not read
  writeBytes("newsolve.cvp", file);
  const LearnStats s = learningPass(SOLVED_POSITIONS_FILE);
  ASSERT_TRUE(s.opened);
  EXPECT_EQ(s.records, 5);
  EXPECT_EQ(s.samples, 3);
  EXPECT_EQ(s.decisive, 2);
  EXPECT_EQ(s.correct, 0);
  EXPECT_EQ(s.maxErr, 134);  // 0.5 + 3.2 × 42
  EXPECT_EQ(s.maxAt, 3);
  EXPECT_EQ(std::memcmp(&s.worst, &boards[12], sizeof(GameBoard)), 0);
  EXPECT_FLOAT_EQ(s.avgErr, static_cast<float>((0.5 + 134.9 + 31.5) / 3));
  EXPECT_EQ(s.avgVal, 0.0f);
  EXPECT_EQ(learnStatsLine(0, s), "0: \tAvg Val: 0.000 \tAvg.Err " + std::string([&] {
                                     char t[32];
                                     std::snprintf(t, sizeof t, "%.03f", s.avgErr * 0.3125);
                                     return std::string(t);
                                   }()) + " W/L (0ply) %= 0.000 Max Error: 134 (3) Sample Size: 3 \n");
  EXPECT_EQ(learnStatusText(s).rfind("0 out of 3 (0.00%)\r\nMax Error: 134 at 3 \r\n Average Err: ", 0), 0u);
}

// Nothing decisive read: the percentage is 0, not a division by zero.
TEST_F(Learning, NoDecisiveSample) {
  LearnStats s;
  EXPECT_EQ(correctPercent(s), 0.0);
  EXPECT_FALSE(learningPass("missing.cvp").opened);
}
