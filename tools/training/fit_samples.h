#pragma once
// The positions as the fit sees them, shared by its two descents (pattern_fit.cpp, batch_descent.cpp):
// canonical entries with their signs, the stage pair, the target in evaluation units.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/training/pattern_fit.h"

namespace corvo {

namespace fit {
constexpr std::uint32_t TABLE_BYTES = offsetof(WeightsBlock, extra85);
constexpr std::uint32_t NEGATIVE = 0x80000000u;  // sign bit of an encoded feature

// One position: where its features start in the flat array, its stage pair.
struct Sample {
  std::uint32_t first;
  std::uint8_t count;
  std::uint8_t stageA, stageB;  // equal for a stored stage
  std::int8_t parity, tempo;
  float target;
  float weight;  // the label's trust
};

struct SampleSet {
  std::vector<Sample> samples;
  std::vector<std::uint32_t> features;  // canonical offset | NEGATIVE
};

SampleSet buildSamples(const std::vector<TrainingPosition>& positions, double estimateWeight, int estimateEmpties);

// The stochastic descent updates the weights from every thread at once (lost updates only add noise).
inline float load(const float& x) { return std::atomic_ref<const float>(x).load(std::memory_order_relaxed); }
inline void store(float& x, float v) { std::atomic_ref<float>(x).store(v, std::memory_order_relaxed); }

// The fit's score of a sample in one stored stage.
inline double stageSum(const FitWeights& w, const std::uint32_t* f, int n, int stage, const Sample& s) {
  const float* table = w.table[stage].data();
  double sum = s.parity * load(w.parity[stage]) + s.tempo * load(w.tempo[stage]);
  for (int i = 0; i < n; ++i) {
    const float v = load(table[f[i] & ~NEGATIVE]);
    sum += (f[i] & NEGATIVE) ? -v : v;
  }
  return sum;
}

inline double sampleScore(const FitWeights& w, const SampleSet& set, const Sample& s) {
  const std::uint32_t* f = set.features.data() + s.first;
  if (s.stageA == s.stageB) return stageSum(w, f, s.count, s.stageA, s);
  return 0.5 * (stageSum(w, f, s.count, s.stageA, s) + stageSum(w, f, s.count, s.stageB, s));
}

// Preconditioned full-batch descent with momentum: every pass sums the gradient over all samples.
void batchDescent(const SampleSet& set, const FitOptions& options, FitWeights& weights,
                  const std::function<void(const FitReport&)>& report);
}  // namespace fit

}  // namespace corvo
