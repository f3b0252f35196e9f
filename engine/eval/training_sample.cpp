/*
 * Packs a position into a fixed-size record and appends it to a training file, for a caller's own
 * value or for positions picked at random during evaluation. The sampling step shifts the score,
 * draws once for all stages and appends under a fixed value; each append opens and closes its
 * file, so no handle outlives a call.
 */
#include "engine/eval/training_sample.h"

#include <cstdio>

#include "game/lcg_random.h"

namespace corvo {

TrainingRecord trainingRecordOf(const EnginePosition& position, std::uint8_t value) {
  TrainingRecord r{};
  for (int b = 1; b <= 8; ++b) {
    // Low byte first whatever the host's byte order: row 3 fills bytes 4 and 5.
    r.bytes[2 * (b - 1)] = static_cast<std::uint8_t>(position.rowIndex[b] & 0xff);
    r.bytes[2 * (b - 1) + 1] = static_cast<std::uint8_t>(position.rowIndex[b] >> 8);
  }
  r.bytes[16] = position.discCount;
  r.bytes[17] = position.sideToMove;
  r.bytes[18] = value;
  return r;
}

int appendTrainingRecord(const EnginePosition& position, const char* fileName, std::uint8_t value) {
  std::FILE* file = std::fopen(fileName, "ab");
  if (file == nullptr) return 0;
  const TrainingRecord r = trainingRecordOf(position, value);
  const bool written = std::fwrite(r.bytes, 1, sizeof r.bytes, file) == sizeof r.bytes;
  // Closing comes first in the test so that it also happens after a short write; buffered bytes
  // may fail only here.
  return (std::fclose(file) == 0 && written) ? 1 : 0;
}

namespace {
void appendSample(const EnginePosition& position, const char* fileName, std::atomic<long>* unwritten) {
  if (!appendTrainingRecord(position, fileName, SAMPLED_VALUE) && unwritten) {
    unwritten->fetch_add(1, std::memory_order_relaxed);
  }
}
}  // namespace

int sampleTrainingPosition(const EnginePosition& position, int score, std::atomic<long>* unwritten) {
  // Noise, so that games started alike do not repeat.
  score += (threadRandom() & 127) - 64;
  // Each file by its own disc range and chance; the ranges of the first two overlap at 24.
  const int r = threadRandom() % 2800;
  const int discs = position.discCount;
  // All four tests share one draw: at 24 discs, r = 3 writes to both files, r = 7 only to this
  // one.
  if (r <= 11 && discs >= 12 && discs <= 24) appendSample(position, "newposB.cvp", unwritten);
  if (r <= 3 && discs >= 24 && discs <= 35) appendSample(position, "newposMB.cvp", unwritten);
  if (r <= 4 && discs >= 36 && discs <= 47) appendSample(position, "newposME.cvp", unwritten);
  if (r <= 11 && discs >= 48) appendSample(position, "newposE.cvp", unwritten);
  return score;
}

}  // namespace corvo
