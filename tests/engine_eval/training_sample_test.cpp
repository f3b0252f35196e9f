#include <atomic>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/eval/evaluate.h"
#include "engine/eval/training_sample.h"
#include "game/lcg_random.h"
#include "tests/engine_eval/eval_fixture.h"
#include "tests/engine_eval/test_worker.h"

using namespace corvo;

namespace {
const char* const FILES[] = {"newposB.cvp", "newposMB.cvp", "newposME.cvp", "newposE.cvp"};

// A position with the given number of discs (both colours present).
EnginePosition withDiscs(int discs) {
  GameBoard b{};
  for (int s = 0; s < discs; ++s) b.squares[(s * 37 + 3) % 64] = s % 2 ? WHITE : BLACK;
  b.side = BLACK;
  return positionOf(b);
}

struct SamplingOn {
  SamplingOn() { testWorker().eval.sampling = true; }
  ~SamplingOn() { testWorker().eval.sampling = false; }
};
}  // namespace

// The record: eight row indices little-endian, disc count, side to move and the value byte.
TEST(TrainingRecord, LayoutAndAppend) {
  const EnginePosition p = positionOf(randomGameBoards(6, 1)[40]);
  ScratchDirectory scratch;
  ASSERT_EQ(appendTrainingRecord(p, "records.cvp", 63), 1);
  ASSERT_EQ(appendTrainingRecord(p, "records.cvp", 7), 1);
  const std::vector<std::uint8_t> bytes = scratch.fileBytes("records.cvp");
  ASSERT_EQ(bytes.size(), 38u);
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(bytes[2 * b - 2] | bytes[2 * b - 1] << 8, p.rowIndex[b]);
  EXPECT_EQ(bytes[16], p.discCount);
  EXPECT_EQ(bytes[17], p.sideToMove);
  EXPECT_EQ(bytes[18], 63);
  EXPECT_EQ(bytes[37], 7);
  // A file that cannot be opened is skipped.
  EXPECT_EQ(appendTrainingRecord(p, "no-such-folder/records.cvp", 63), 0);
}

// With sampling off the score is the same every time and nothing is written.
TEST(TrainingSample, OffWritesNothing) {
  useWeights(uniformWeights(140, 0.3f, -0.2f));
  ScratchDirectory scratch;
  for (const GameBoard& b : randomGameBoards(2, 3)) {
    const EnginePosition p = positionOf(b);
    const int v = evaluate(p, testWorker().eval);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(evaluate(p, testWorker().eval), v);
  }
  for (const char* f : FILES) EXPECT_EQ(scratch.fileSize(f), -1) << f;
}

// In sampling mode the noise lies in −64…63 and the draws depend only on the thread's generator: the
// same seed gives the same scores and the same files.
TEST(TrainingSample, NoiseAndDeterminism) {
  useWeights(uniformWeights(128));
  const std::vector<GameBoard> boards = randomGameBoards(9, 20);
  std::vector<int> scores[2];
  std::vector<std::uint8_t> files[2][4];
  for (int run = 0; run < 2; ++run) {
    ScratchDirectory scratch;
    SamplingOn on;
    seedThreadRandom(4242);
    for (const GameBoard& b : boards) {
      const EnginePosition p = positionOf(b);
      const int v = evaluate(p, testWorker().eval);
      if (p.blackCount != 0 && p.blackCount != p.discCount) {
        ASSERT_GE(v, -64);
        ASSERT_LE(v, 63);
      }
      scores[run].push_back(v);
    }
    for (int f = 0; f < 4; ++f) {
      files[run][f] = scratch.fileBytes(FILES[f]);
      EXPECT_EQ(files[run][f].size() % TRAINING_RECORD_BYTES, 0u) << FILES[f];
    }
  }
  EXPECT_EQ(scores[0], scores[1]);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(files[0][f], files[1][f]) << FILES[f];
}

// Each file takes its own disc range: 11 discs never, 12 only the opening file, 24 the first two,
// 48 and more the endgame file; every record is 19 bytes with the value 63.
TEST(TrainingSample, FilesByDiscRange) {
  useWeights(uniformWeights(128));
  const struct {
    int discs;
    bool expected[4];
  } cases[] = {{11, {false, false, false, false}}, {12, {true, false, false, false}},
               {24, {true, true, false, false}},   {30, {false, true, false, false}},
               {40, {false, false, true, false}},  {48, {false, false, false, true}},
               {60, {false, false, false, true}}};
  for (const auto& k : cases) {
    ScratchDirectory scratch;
    SamplingOn on;
    seedThreadRandom(99);
    const EnginePosition p = withDiscs(k.discs);
    for (int i = 0; i < 6000; ++i) evaluate(p, testWorker().eval);
    for (int f = 0; f < 4; ++f) {
      const long size = scratch.fileSize(FILES[f]);
      EXPECT_EQ(size > 0, k.expected[f]) << k.discs << " discs, " << FILES[f];
      if (size <= 0) continue;
      EXPECT_EQ(size % TRAINING_RECORD_BYTES, 0);
      const std::vector<std::uint8_t> bytes = scratch.fileBytes(FILES[f]);
      for (std::size_t r = 0; r + TRAINING_RECORD_BYTES <= bytes.size(); r += TRAINING_RECORD_BYTES) {
        ASSERT_EQ(bytes[r + 16], k.discs);
        ASSERT_EQ(bytes[r + 18], SAMPLED_VALUE);
      }
    }
  }
}

// The share of sampled positions follows the draw thresholds (r ≤ 11 of 2800 for the opening file).
TEST(TrainingSample, ShareFollowsThreshold) {
  ScratchDirectory scratch;
  seedThreadRandom(1);
  std::uint32_t mirror = 1;
  const EnginePosition p = withDiscs(20);
  int expected = 0;
  for (int i = 0; i < 20000; ++i) {
    lcgNext(mirror);
    expected += lcgNext(mirror) % 2800 <= 11;
    sampleTrainingPosition(p, 0);
  }
  EXPECT_GT(expected, 0);
  EXPECT_EQ(scratch.fileSize("newposB.cvp"), expected * TRAINING_RECORD_BYTES);
}

// A sample that cannot be appended is counted where the evaluation was told to count it, and only there.
TEST(TrainingSample, UnwrittenSamplesAreCountedForTheirSearch) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("newposB.cvp");  // a folder where the opening file would be
  std::atomic<long> unwritten{0};
  seedThreadRandom(1);
  std::uint32_t mirror = 1;
  const EnginePosition p = withDiscs(20);
  long expected = 0;
  for (int i = 0; i < 20000; ++i) {
    lcgNext(mirror);
    expected += lcgNext(mirror) % 2800 <= 11;
    sampleTrainingPosition(p, 0, &unwritten);
    sampleTrainingPosition(p, 0);  // nobody counts these
    lcgNext(mirror);
    lcgNext(mirror);
  }
  EXPECT_GT(expected, 0);
  EXPECT_EQ(unwritten.load(), expected);
}
