#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/eval/stage_weights.h"

using namespace corvo;

namespace {
std::vector<std::uint8_t> weightsFile(std::uint8_t fill) { return std::vector<std::uint8_t>(WEIGHTS_FILE_BYTES, fill); }

void setBlockFloats(std::vector<std::uint8_t>& file, int block, float parity, float tempo) {
  std::uint8_t* b = file.data() + block * WEIGHTS_BLOCK_BYTES;
  writeWeightsFloat(b + offsetof(WeightsBlock, parityWeight), parity);
  writeWeightsFloat(b + offsetof(WeightsBlock, tempoWeight), tempo);
}
}  // namespace

// The disc count selects the stage record at the table's boundaries.
TEST(StageWeights, StageBoundaries) {
  const int cases[][2] = {{0, 0},  {20, 0}, {21, 4}, {25, 4}, {26, 1}, {32, 1}, {33, 5}, {38, 5},
                          {39, 2}, {45, 2}, {46, 6}, {51, 6}, {52, 3}, {64, 3}};
  for (const auto& c : cases) EXPECT_EQ(stageOfDiscs[c[0]], c[1]) << c[0] << " discs";
}

// Interpolated bytes are the mean rounded down (255, 0 → 127; 1, 2 → 1); floats the exact mean.
TEST(StageWeights, InterpolationRoundsDown) {
  std::vector<std::uint8_t> file = weightsFile(0);
  std::fill_n(file.begin() + WEIGHTS_BLOCK_BYTES * 0, WEIGHTS_BLOCK_BYTES, 255);
  std::fill_n(file.begin() + WEIGHTS_BLOCK_BYTES * 2, WEIGHTS_BLOCK_BYTES, 1);
  std::fill_n(file.begin() + WEIGHTS_BLOCK_BYTES * 3, WEIGHTS_BLOCK_BYTES, 2);
  setBlockFloats(file, 0, 3.0f, -1.0f);
  setBlockFloats(file, 1, 0.5f, 2.0f);
  setBlockFloats(file, 2, 0.0f, 0.0f);
  setBlockFloats(file, 3, 0.0f, 0.0f);
  ASSERT_EQ(installWeights(file.data(), file.size()), 1);
  const StageWeights& s4 = stageWeights[4];
  const StageWeights& s6 = stageWeights[6];
  EXPECT_EQ(s4.edgeX[0], 127);
  EXPECT_EQ(s4.edgeX[59049], 127);
  EXPECT_EQ(s4.corner3x3[19683], 127);
  EXPECT_EQ(s4.diag5[242], 127);
  EXPECT_EQ(s6.line45[100], 1);
  EXPECT_EQ(s6.diag7[2187], 1);
  EXPECT_FLOAT_EQ(s4.parityWeight, 1.75f);
  EXPECT_FLOAT_EQ(s4.tempoWeight, 0.5f);
  EXPECT_FLOAT_EQ(stageWeights[0].parityWeight, 3.0f);
  // extra85 is carried, never interpolated.
  EXPECT_EQ(s4.extra85[0], 0);
  // Binding again keeps the interpolated floats (they are written back into their blocks).
  bindStageWeights();
  EXPECT_FLOAT_EQ(stageWeights[4].parityWeight, 1.75f);
}

// Every record points at its own block; a file of the wrong size is refused and changes nothing.
TEST(StageWeights, RecordsAndInstallSize) {
  std::vector<std::uint8_t> file = weightsFile(128);
  ASSERT_EQ(installWeights(file.data(), file.size()), 1);
  for (int k = 0; k < STAGE_RECORDS; ++k) {
    EXPECT_EQ(stageWeights[k].edgeX, weightsBlockBytes(k));
    EXPECT_EQ(stageWeights[k].diag5, weightsBlockBytes(k) + offsetof(WeightsBlock, diag5));
  }
  std::vector<std::uint8_t> shorter(WEIGHTS_FILE_BYTES - 1, 7);
  EXPECT_EQ(installWeights(shorter.data(), shorter.size()), 0);
  EXPECT_EQ(installWeights(nullptr, WEIGHTS_FILE_BYTES), 0);
  EXPECT_EQ(stageWeights[0].edgeX[5], 128);
}

// Floats are stored little-endian byte by byte.
TEST(StageWeights, FloatBytesAreLittleEndian) {
  std::uint8_t bytes[4];
  writeWeightsFloat(bytes, 1.0f);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[2], 0x80);
  EXPECT_EQ(bytes[3], 0x3f);
  EXPECT_EQ(readWeightsFloat(bytes), 1.0f);
}
