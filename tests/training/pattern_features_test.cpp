// The trainer's features are the entries evaluate reads, and its tying keeps the evaluation symmetric.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "game/current_game.h"
#include "tests/training/random_games.h"
#include "tools/training/pattern_features.h"
#include "tools/training/pattern_fit.h"
#include "tools/training/pattern_symmetry.h"
#include "tests/support/board_symmetry.h"

using namespace corvo;

namespace {

// The score evaluate computes, rebuilt from the features alone.
int scoreFromFeatures(const PatternFeatures& f, const std::uint8_t* block, const StageWeights& w) {
  int s1 = static_cast<int>(w.parityWeight * (16.0f * f.parity)) + static_cast<int>(w.tempoWeight * (16.0f * f.tempo));
  int s2 = 0, bias = 0;
  for (int i = 0; i < f.count; ++i) {
    const std::uint32_t at = f.offsets[i];
    if (byteScaleAt(at) == 16) s1 += block[at];
    else s2 += block[at];
    if (at < offsetof(WeightsBlock, edgeQuiet)) bias += 64;  // edgeX comes first in the block
  }
  return (s1 + 8) / 16 + (s2 + 2) / 4 - bias - 432;
}

class TrainerFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    initBoardTables();
    currentGame.brain.store(BRAIN_FULL);
  }
  void TearDown() override {
    std::vector<std::uint8_t> zero(WEIGHTS_FILE_BYTES, 0);
    installWeights(zero.data(), zero.size());
  }
};

// With random bytes in every stage, the features reproduce evaluate exactly in every stage.
TEST_F(TrainerFeatures, AgreeWithEvaluate) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES);
  for (auto& b : file) b = static_cast<std::uint8_t>(random());
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), 1.5f + k);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), -0.75f * k);
  }
  installWeights(file.data(), file.size());
  int checked = 0;
  for (const GameBoard& board : randomGamePositions(40, 11)) {
    EnginePosition p;
    boardToPosition(board, p);
    if (p.blackCount == 0 || p.blackCount == p.discCount) continue;
    PatternFeatures f;
    patternFeatures(bitBoardOf(board), board.side, f);
    const int record = stageOfDiscs[p.discCount];
    ASSERT_EQ(scoreFromFeatures(f, weightsBlockBytes(record), stageWeights[record]), evaluate(p, EvalState{}))
        << "discs " << int(p.discCount);
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

// Fit weights uniform in ±range in every stage, with parity and tempo terms or without.
FitWeights randomFitWeights(unsigned seed, float range, bool withFloats) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-range, range);
  FitWeights w;
  for (int k = 0; k < LOADED_STAGES; ++k) {
    w.table[k].resize(offsetof(WeightsBlock, extra85));
    for (float& x : w.table[k]) x = value(random);
    w.parity[k] = withFloats ? 2.0f * k - 3.0f : 0.0f;
    w.tempo[k] = withFloats ? 1.5f - k : 0.0f;
  }
  return w;
}


// Tied weights give every one of the eight board symmetries the same score, and the colour-swapped
// position the opposite score (in a stored stage, up to the rounding of the two byte sums; the
// interpolated stages round their bytes down, which no tying can keep antisymmetric).
TEST_F(TrainerFeatures, TiedWeightsMakeTheEvaluationSymmetric) {
  const std::vector<std::uint8_t> file = quantiseWeights(randomFitWeights(3, 6.0f, false));
  installWeights(file.data(), file.size());
  for (const GameBoard& board : randomGamePositions(15, 5)) {
    EnginePosition p;
    boardToPosition(board, p);
    const int score = evaluate(p, EvalState{});
    for (int symmetry = 1; symmetry < 8; ++symmetry) {
      boardToPosition(transformed(board, symmetry), p);
      ASSERT_EQ(evaluate(p, EvalState{}), score) << "symmetry " << symmetry;
    }
    GameBoard swapped = board;
    for (auto& s : swapped.squares) s = s == EMPTY ? EMPTY : static_cast<std::uint8_t>(opponentOf(s));
    swapped.side = static_cast<std::uint8_t>(opponentOf(board.side));
    boardToPosition(swapped, p);
    if (stageOfDiscs[p.discCount] < LOADED_STAGES) {
      ASSERT_NEAR(evaluate(p, EvalState{}), -score, 2);
    }
  }
}

// Quantised and installed, fitted weights make evaluate give the fit's own score in every stage, the
// interpolated ones included, up to the rounding of bytes and sums.
TEST_F(TrainerFeatures, InstalledWeightsScoreAsTheFit) {
  const FitWeights w = randomFitWeights(9, 1.5f, true);
  const std::vector<std::uint8_t> file = quantiseWeights(w);
  installWeights(file.data(), file.size());
  for (const GameBoard& board : randomGamePositions(20, 8)) {
    EnginePosition p;
    boardToPosition(board, p);
    if (p.blackCount == 0 || p.blackCount == p.discCount) continue;
    TrainingPosition t{};
    t.board = bitBoardOf(board);
    t.side = board.side;
    // Each interpolated byte rounds down by up to a half step: about 38 × 0.125 units at the most.
    const double slack = stageOfDiscs[p.discCount] < LOADED_STAGES ? 2.0 : 6.0;
    ASSERT_NEAR(evaluate(p, EvalState{}), fittedScore(w, t), slack) << "discs " << int(p.discCount);
  }
}

// Every class has one canonical entry that maps to itself with sign +1 (or 0 for a self-negating class).
TEST(PatternSymmetry, CanonicalEntriesAreFixedPoints) {
  const SymmetryMap& m = patternSymmetry();
  for (std::size_t at = 0; at < m.canonical.size(); ++at) {
    const std::uint32_t c = m.canonical[at];
    ASSERT_EQ(m.canonical[c], c);
    ASSERT_EQ(m.sign[c], m.sign[at] == 0 ? 0 : 1) << at;
  }
  // The empty pattern is its own colour swap.
  EXPECT_EQ(m.sign[offsetof(WeightsBlock, edgeX)], 0);
}

}  // namespace
