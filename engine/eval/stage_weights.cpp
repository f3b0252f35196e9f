/*
 * Holds the pattern weights of all stages in one static byte buffer and hands them out as records
 * of pointers into it. New weights pass through in a fixed order: the bytes are copied into the
 * leading blocks, binding decodes each block's two floats into its record, and interpolation then
 * builds the in-between records from bound neighbours. Buffer and records are shared mutable state
 * without a lock, so filling them must not overlap with reading.
 */
#include "engine/eval/stage_weights.h"

#include <bit>
#include <cstring>

namespace corvo {

alignas(64) std::uint8_t weightsStorage[WEIGHTS_BUFFER_BYTES];

namespace {
constexpr StageWeights recordOfBlock(int k) {
  std::uint8_t* block = weightsStorage + k * WEIGHTS_BLOCK_BYTES;
  return StageWeights{block + offsetof(WeightsBlock, edgeX),     block + offsetof(WeightsBlock, edgeQuiet),
                      block + offsetof(WeightsBlock, corner3x3), block + offsetof(WeightsBlock, corner2x5),
                      block + offsetof(WeightsBlock, line36),    block + offsetof(WeightsBlock, line45),
                      block + offsetof(WeightsBlock, diag8),     block + offsetof(WeightsBlock, diag7),
                      block + offsetof(WeightsBlock, diag6),     block + offsetof(WeightsBlock, diag5),
                      block + offsetof(WeightsBlock, extra85),   0.0f,
                      0.0f, {0, 0, 0, 0}};
}
}  // namespace

// Constant initialization sets the table pointers before any dynamic initializer runs, so start-up
// code elsewhere can already follow them.
constinit StageWeights stageStorage[STAGE_RECORDS] = {recordOfBlock(0), recordOfBlock(1), recordOfBlock(2),
                                                      recordOfBlock(3), recordOfBlock(4), recordOfBlock(5),
                                                      recordOfBlock(6)};

const std::uint8_t (&weightsBuffer)[WEIGHTS_BUFFER_BYTES] = weightsStorage;
const StageWeights (&stageWeights)[STAGE_RECORDS] = stageStorage;
std::uint8_t* weightsToFill() { return weightsStorage; }

float readWeightsFloat(const std::uint8_t* bytes) {
  // Assembling by shifts makes the result independent of the host's byte order: bytes 00 00 80 3F
  // give 0x3F800000, which is 1.0.
  std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                       static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return std::bit_cast<float>(bits);
}

void writeWeightsFloat(std::uint8_t* bytes, float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// discCount indexes a 65-entry table unchecked, so it must be 0 to 64. A count such as 23 looks at
// block 4, which stays zero until interpolation has filled it.
bool hasStageWeights(int discCount) {
  const std::uint8_t* block = weightsBlockBytes(stageOfDiscs[discCount]);
  for (std::size_t i = 0; i < WEIGHTS_BLOCK_BYTES; ++i) {
    if (block[i] != 0) return true;
  }
  return false;
}

int bindStageWeights() {
  for (int k = 0; k < STAGE_RECORDS; ++k) {
    stageStorage[k] = recordOfBlock(k);
    const std::uint8_t* block = weightsBlockBytes(k);
    stageStorage[k].parityWeight = readWeightsFloat(block + offsetof(WeightsBlock, parityWeight));
    stageStorage[k].tempoWeight = readWeightsFloat(block + offsetof(WeightsBlock, tempoWeight));
    setSideTerms(stageStorage[k]);
  }
  return 1;
}

namespace {
// A float weight × factor in single precision, truncated toward zero. The floats come from a file: a
// NaN counts as 0 and huge values are held to a range in which the integer sums cannot overflow.
int truncatedProduct(float weight, float factor) {
  constexpr float LIMIT = 67108864.0f;  // 2^26
  const float p = weight * factor;
  // Converting a float outside int's range is undefined, hence the test before the cast. NaN fails
  // all three comparisons and ends at 0.
  if (p > -LIMIT && p < LIMIT) return static_cast<int>(p);
  return p > 0.0f ? static_cast<int>(LIMIT) : p < 0.0f ? -static_cast<int>(LIMIT) : 0;
}
}  // namespace

void setSideTerms(StageWeights& record) {
  for (int whiteToMove = 0; whiteToMove < 2; ++whiteToMove) {
    for (int evenDiscs = 0; evenDiscs < 2; ++evenDiscs) {
      const float parity = (whiteToMove == evenDiscs) ? -16.0f : 16.0f;
      const float tempo = whiteToMove ? 16.0f : -16.0f;
      // Each product is truncated before the sum, so weights of 0.05 and 0.05 give 0 + 0, not 1.
      // With parity 1.5 and tempo 0.5 the four entries are -32, 16, 32 and -16.
      record.sideTerms[2 * whiteToMove + evenDiscs] =
          truncatedProduct(record.parityWeight, parity) + truncatedProduct(record.tempoWeight, tempo);
    }
  }
}

namespace {
void meanBytes(std::uint8_t* target, const std::uint8_t* a, const std::uint8_t* b, int count) {
  // The sum is formed in int, so it cannot wrap: 255 and 254 give 254.
  for (int i = 0; i < count; ++i) target[i] = static_cast<std::uint8_t>((a[i] + b[i]) / 2);
}
}  // namespace

void interpolateStage(int first, int target, int second) {
  const StageWeights& a = stageStorage[first];
  const StageWeights& b = stageStorage[second];
  StageWeights& t = stageStorage[target];
  // The counts cover the table entries in use, not the padded array sizes; bytes beyond them in
  // the target keep their old values.
  meanBytes(t.edgeX, a.edgeX, b.edgeX, 59050);
  meanBytes(t.edgeQuiet, a.edgeQuiet, b.edgeQuiet, 59050);
  meanBytes(t.corner2x5, a.corner2x5, b.corner2x5, 59050);
  meanBytes(t.corner3x3, a.corner3x3, b.corner3x3, 19684);
  meanBytes(t.line36, a.line36, b.line36, 6562);
  meanBytes(t.line45, a.line45, b.line45, 6562);
  meanBytes(t.diag8, a.diag8, b.diag8, 6562);
  meanBytes(t.diag7, a.diag7, b.diag7, 2188);
  meanBytes(t.diag6, a.diag6, b.diag6, 729);
  meanBytes(t.diag5, a.diag5, b.diag5, 243);
  t.parityWeight = (a.parityWeight + b.parityWeight) * 0.5f;
  t.tempoWeight = (a.tempoWeight + b.tempoWeight) * 0.5f;
  setSideTerms(t);
  // Keep the block self-describing, so that binding again does not lose the interpolated floats.
  writeWeightsFloat(weightsStorage + target * WEIGHTS_BLOCK_BYTES + offsetof(WeightsBlock, parityWeight), t.parityWeight);
  writeWeightsFloat(weightsStorage + target * WEIGHTS_BLOCK_BYTES + offsetof(WeightsBlock, tempoWeight), t.tempoWeight);
}

void interpolateStages() {
  // No target is also a source, so these three calls do not depend on each other's order.
  interpolateStage(0, 4, 1);
  interpolateStage(1, 5, 2);
  interpolateStage(2, 6, 3);
}

int installWeights(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size != WEIGHTS_FILE_BYTES) return 0;
  std::memcpy(weightsStorage, data, WEIGHTS_FILE_BYTES);
  // Must precede interpolation, which averages the floats held in the records, not the bytes just
  // copied.
  bindStageWeights();
  interpolateStages();
  return 1;
}

}  // namespace corvo
