/*
 * Full-batch descent with momentum over the pattern weights. In a pass the worker threads read the
 * same unchanged weights, and each sums errors and gradients over its own slice of the samples
 * into its own accumulator. After all have joined, the calling thread adds the accumulators up and
 * moves the weights once, so no lock is needed. The velocity carries over from pass to pass, while
 * the accumulators start again from zero.
 */
#include <algorithm>
#include <cmath>
#include <thread>

#include "tools/training/fit_samples.h"
#include "tools/training/pattern_features.h"

namespace corvo {

namespace {
using namespace fit;

// Per thread: gradient and occurrence sums per stage and offset, then parity and tempo.
struct Accumulator {
  std::vector<double> gradient[LOADED_STAGES];
  std::vector<float> count[LOADED_STAGES];
  double parityGradient[LOADED_STAGES] = {}, tempoGradient[LOADED_STAGES] = {};
  double parityCount[LOADED_STAGES] = {};
  double absError = 0;

  void reset() {
    for (int k = 0; k < LOADED_STAGES; ++k) {
      gradient[k].assign(TABLE_BYTES, 0.0);
      count[k].assign(TABLE_BYTES, 0.0f);
      parityGradient[k] = tempoGradient[k] = parityCount[k] = 0;
    }
    absError = 0;
  }
};

// Adds the weighted error g to every entry the sample uses, negated where the feature reads its
// entry with the opposite sign. The count grows by the matching share of the sample's weight, so
// gradient over count is a weighted mean error, whatever the number of occurrences.
void addGradient(Accumulator& a, const std::uint32_t* f, int n, int stage, const Sample& s, double g, float share) {
  double* gradient = a.gradient[stage].data();
  float* count = a.count[stage].data();
  for (int i = 0; i < n; ++i) {
    const std::uint32_t at = f[i] & ~NEGATIVE;
    gradient[at] += (f[i] & NEGATIVE) ? -g : g;
    count[at] += share;
  }
  a.parityGradient[stage] += s.parity * g;
  a.tempoGradient[stage] += s.tempo * g;
  a.parityCount[stage] += share;
}

void accumulateRange(const SampleSet& set, const FitWeights& w, std::size_t begin, std::size_t end, Accumulator& a) {
  a.reset();
  for (std::size_t i = begin; i < end; ++i) {
    const Sample& s = set.samples[i];
    const std::uint32_t* f = set.features.data() + s.first;
    const double error = sampleScore(w, set, s) - s.target;
    a.absError += std::fabs(error);
    const double g = error * s.weight;
    if (s.stageA == s.stageB) {
      addGradient(a, f, s.count, s.stageA, s, g, s.weight);
    } else {
      // The score is the mean of two stages, so each takes half of both sums: an error of 8 at
      // weight 1 adds 4 to the gradient and 0.5 to the count, still a mean error of 8.
      addGradient(a, f, s.count, s.stageA, s, 0.5 * g, 0.5f * s.weight);
      addGradient(a, f, s.count, s.stageB, s, 0.5 * g, 0.5f * s.weight);
    }
  }
}

struct Velocity {
  std::vector<float> table[LOADED_STAGES];
  float parity[LOADED_STAGES] = {}, tempo[LOADED_STAGES] = {};
};

// Each entry moves by rate × its mean error (ridge: prior occurrences of error 0 towards 0), with
// momentum, and stays inside what its byte can stand for.
void applyStep(FitWeights& w, Velocity& v, const std::vector<Accumulator>& parts, const FitOptions& o, double rate) {
  for (int k = 0; k < LOADED_STAGES; ++k) {
    float* table = w.table[k].data();
    for (std::uint32_t at = 0; at < TABLE_BYTES; ++at) {
      double g = 0, c = 0;
      for (const Accumulator& a : parts) g += a.gradient[k][at], c += a.count[k][at];
      // No sample uses this entry and it is already 0, so neither gradient nor ridge would move
      // it. An unused entry with a starting value goes on and shrinks through the prior.
      if (c == 0 && table[at] == 0) continue;
      const double step = rate * (g + o.prior * table[at]) / (c + o.prior);
      v.table[k][at] = static_cast<float>(o.momentum * v.table[k][at] + step);
      const float scale = static_cast<float>(byteScaleAt(at));
      table[at] = std::clamp(table[at] - v.table[k][at], WEIGHT_BYTE_LOW / scale, WEIGHT_BYTE_HIGH / scale);
    }
    double pg = 0, tg = 0, pc = 0;
    for (const Accumulator& a : parts) pg += a.parityGradient[k], tg += a.tempoGradient[k], pc += a.parityCount[k];
    if (pc == 0) continue;
    v.parity[k] = static_cast<float>(o.momentum * v.parity[k] + rate * pg / (pc + o.prior));
    v.tempo[k] = static_cast<float>(o.momentum * v.tempo[k] + rate * tg / (pc + o.prior));
    w.parity[k] -= v.parity[k];
    w.tempo[k] -= v.tempo[k];
  }
}
}  // namespace

void fit::batchDescent(const SampleSet& set, const FitOptions& options, FitWeights& weights,
                       const std::function<void(const FitReport&)>& report) {
  const int threads = std::max(1, options.threads);
  std::vector<Accumulator> parts(threads);
  Velocity velocity;
  for (auto& t : velocity.table) t.assign(TABLE_BYTES, 0.0f);
  const std::size_t n = set.samples.size();
  for (int pass = 0; pass < options.passes; ++pass) {
    const double progress = options.passes > 1 ? static_cast<double>(pass) / (options.passes - 1) : 0.0;
    // The rate falls geometrically from rate to finalRate: from 1 to 0.01 over five passes, the
    // third pass runs at 0.1.
    const double rate = options.rate * std::pow(options.finalRate / options.rate, progress);
    std::vector<std::thread> pool;
    // Slice bounds come from the same formula, so neighbours meet exactly: 10 samples on 4 threads
    // split at 0, 2, 5, 7 and 10.
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] { accumulateRange(set, weights, n * t / threads, n * (t + 1) / threads, parts[t]); });
    for (std::thread& th : pool) th.join();
    double absError = 0;
    for (const Accumulator& a : parts) absError += a.absError;
    applyStep(weights, velocity, parts, options, rate);
    if (report) report({pass, n ? absError / n / UNITS_PER_DISC : 0.0});
  }
}

}  // namespace corvo
