/*
 * Turns the learned float weights into a byte image of all four stages, saves it and hands it to
 * the engine. The image starts as a copy of the engine's current blocks, so whatever the learning
 * does not cover keeps its present value.
 */
#include "tools/weights_export.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/eval/stage_weights.h"
#include "files/saved_game.h"
#include "tools/learning_tables.h"
#include "tools/training_file.h"

namespace corvo {

namespace {
// Indexed like learningTables.table and LEARN_SHAPES, so the order here must follow theirs; a swap
// would write a table's weights over another's.
const std::size_t BLOCK_OFFSET[LEARN_TABLE_COUNT] = {
    offsetof(WeightsBlock, edgeX),  offsetof(WeightsBlock, edgeQuiet), offsetof(WeightsBlock, corner3x3),
    offsetof(WeightsBlock, corner2x5), offsetof(WeightsBlock, line36), offsetof(WeightsBlock, line45),
    offsetof(WeightsBlock, diag8),  offsetof(WeightsBlock, diag7),     offsetof(WeightsBlock, diag6),
    offsetof(WeightsBlock, diag5)};
constexpr int LEARNED_STAGE = 3;
}  // namespace

std::uint8_t weightByte(float weight, int scale) {
  const double w = std::isnan(weight) ? 0.0 : static_cast<double>(weight);
  // With scale 16 a weight of 1.5 gives 24 + 128.5 = 152.5, stored as 152. The limits are tested
  // before the cast because converting a double outside the byte's range is undefined; a NaN would
  // pass both tests, hence its replacement above.
  const double v = w * scale + 128.5;
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(v);
}

std::vector<std::uint8_t> exportedWeightsImage() {
  std::vector<std::uint8_t> image(weightsBlockBytes(0), weightsBlockBytes(0) + WEIGHTS_FILE_BYTES);
  std::uint8_t* block = image.data() + LEARNED_STAGE * WEIGHTS_BLOCK_BYTES;
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t) {
    const LearnEntry* table = learningTables.table[t];
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x)
      block[BLOCK_OFFSET[t] + x] = weightByte(table[x].weight, LEARN_SHAPES[t].scale);
  }
  writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), learningTables.parity.weight);
  writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), learningTables.tempo.weight);
  return image;
}

bool exportWeights(const char* path) {
  const std::vector<std::uint8_t> image = exportedWeightsImage();
  // An existing file whose name differs only in letter case is replaced, rather than a second one
  // created beside it.
  const bool written = writeFileAtomically(caseInsensitivePath(path).c_str(), image.data(), image.size());
  installWeights(image.data(), image.size());
  return written;
}

}  // namespace corvo
