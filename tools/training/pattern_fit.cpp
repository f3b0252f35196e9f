/*
 * Fits the pattern weights to labelled positions, turns them into the byte file the evaluation
 * loads, and saves and restores them as float checkpoints. Fitting builds the samples once and
 * hands them to the batch or the stochastic descent. Both work on canonical entries only;
 * quantiseWeights later spreads each value to its symmetric partners with the right sign. The
 * stochastic descent lets all threads update the shared weights during a pass, so they go through
 * the relaxed atomic load and store.
 */
#include "tools/training/pattern_fit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/board/line_tables.h"
#include "tools/training/fit_samples.h"
#include "tools/training/pattern_features.h"
#include "tools/training/pattern_symmetry.h"

namespace corvo {

using namespace fit;

namespace {
// What a byte at offset can stand for, in evaluation units.
struct ByteRanges {
  // At scale 4 the range is −32 to 31.75, at scale 16 it is −8 to 7.9375. Clamping to it during
  // the fit lets other entries take up what a full one cannot express.
  float low[2], high[2];  // [0] edge and corner tables, [1] line tables
  ByteRanges() {
    low[0] = WEIGHT_BYTE_LOW / EDGE_BYTE_SCALE, high[0] = WEIGHT_BYTE_HIGH / EDGE_BYTE_SCALE;
    low[1] = WEIGHT_BYTE_LOW / LINE_BYTE_SCALE, high[1] = WEIGHT_BYTE_HIGH / LINE_BYTE_SCALE;
  }
};

// Moves every entry of one sample against its error in one stage. step already holds rate, weight
// and error, so a score that is too high lowers the entries read with a plus sign and raises those
// read with a minus. Parity and tempo are stored as floats and are not clamped.
inline void descend(FitWeights& w, const std::uint32_t* f, int n, int stage, const Sample& s, float step,
                    const ByteRanges& r) {
  float* table = w.table[stage].data();
  for (int i = 0; i < n; ++i) {
    const std::uint32_t at = f[i] & ~NEGATIVE;
    const int k = byteScaleAt(at) == LINE_BYTE_SCALE ? 1 : 0;
    const float v = load(table[at]) - ((f[i] & NEGATIVE) ? -step : step);
    store(table[at], std::clamp(v, r.low[k], r.high[k]));
  }
  store(w.parity[stage], load(w.parity[stage]) - s.parity * step);
  store(w.tempo[stage], load(w.tempo[stage]) - s.tempo * step);
}

// One pass of stochastic descent over order[begin, end); the summed |error| before each step.
double descendRange(const SampleSet& set, const std::vector<std::uint32_t>& order, std::size_t begin,
                    std::size_t end, FitWeights& w, double rate) {
  const ByteRanges ranges;
  double absError = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const Sample& s = set.samples[order[i]];
    const std::uint32_t* f = set.features.data() + s.first;
    // The score is read while other threads may be changing the same weights, so it can mix older
    // and newer values.
    const double error = sampleScore(w, set, s) - s.target;
    absError += std::fabs(error);
    const double step = rate * s.weight;
    if (s.stageA == s.stageB) {
      descend(w, f, s.count, s.stageA, s, static_cast<float>(step * error), ranges);
    } else {
      // Each stage enters a blended score with factor one half, so each takes half of the step.
      descend(w, f, s.count, s.stageA, s, static_cast<float>(0.5 * step * error), ranges);
      descend(w, f, s.count, s.stageB, s, static_cast<float>(0.5 * step * error), ranges);
    }
  }
  return absError;
}

// Light ridge: entries shrink towards 0 between passes, the rarely seen ones relatively the most.
void shrink(FitWeights& w, double factor) {
  for (auto& t : w.table)
    for (float& x : t) x = static_cast<float>(x * factor);
}

void stochasticDescent(const SampleSet& set, const FitOptions& options, FitWeights& weights,
                       const std::function<void(const FitReport&)>& report) {
  const int threads = std::max(1, options.threads);
  const std::size_t n = set.samples.size();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  for (int pass = 0; pass < options.passes; ++pass) {
    // A Fisher-Yates shuffle: position i − 1 swaps with a random one at or before it. The seed is
    // a constant, so the sequence of orders is the same on every run. The draw uses the
    // generator's high bits, as the low bits of such a generator repeat with short periods.
    for (std::size_t i = n; i > 1; --i) {  // a fresh order every pass
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      std::swap(order[i - 1], order[(seed >> 33) % i]);
    }
    const double progress = options.passes > 1 ? static_cast<double>(pass) / (options.passes - 1) : 0.0;
    const double rate = options.rate * std::pow(options.finalRate / options.rate, progress);
    std::vector<double> absError(threads, 0.0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        absError[t] = descendRange(set, order, n * t / threads, n * (t + 1) / threads, weights, rate);
      });
    for (std::thread& th : pool) th.join();
    // Runs after the join, when no thread touches the weights. With a prior of 10 and a rate of
    // 0.1 each entry is multiplied by 0.9999.
    if (options.prior > 0) shrink(weights, 1.0 - options.prior * rate * 1e-4);
    double sum = 0;
    for (double e : absError) sum += e;
    // The mean error is gathered while the weights move, each sample being scored just before its
    // own step, so it is not the error of the finished weights. Dividing by UNITS_PER_DISC gives
    // discs.
    if (report) report({pass, n ? sum / n / UNITS_PER_DISC : 0.0});
  }
}
}  // namespace

void fitPatternWeights(const std::vector<TrainingPosition>& positions, const FitOptions& options,
                       FitWeights& weights, const std::function<void(const FitReport&)>& report) {
  initBoardTables();
  // Tables that already have the right size keep their values, so a fit can continue from a loaded
  // checkpoint.
  for (auto& t : weights.table)
    if (t.size() != TABLE_BYTES) t.assign(TABLE_BYTES, 0.0f);
  const SampleSet set = buildSamples(positions, options.estimateWeight, options.estimateEmpties);
  if (options.method == FIT_BATCH) batchDescent(set, options, weights, report);
  else stochasticDescent(set, options, weights, report);
}

// Scores one position through the same sample path as the fit, in evaluation units. The label and
// its weight do not enter the score. The weight tables must be filled and initBoardTables must
// have run.
double fittedScore(const FitWeights& weights, const TrainingPosition& p) {
  const SampleSet set = buildSamples({p}, 1.0, 60);
  return sampleScore(weights, set, set.samples[0]);
}

std::vector<std::uint8_t> quantiseWeights(const FitWeights& weights) {
  const SymmetryMap& sym = patternSymmetry();
  // Starting from 128, the byte for a weight of 0, leaves tables that were never filled neutral.
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES, 128);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    const std::vector<float>& t = weights.table[k];
    for (std::uint32_t at = 0; at < TABLE_BYTES && !t.empty(); ++at) {
      // A weight of 1.3 at scale 4 gives 5.2, rounds to 5 and is stored as 133. An entry with sign
      // 0 becomes 128.
      const float w = sym.sign[at] * t[sym.canonical[at]];
      const long b = std::lround(w * byteScaleAt(at)) + 128;
      block[at] = static_cast<std::uint8_t>(std::clamp(b, 0L, 255L));
    }
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), weights.parity[k]);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), weights.tempo[k]);
  }
  return file;
}

namespace {
constexpr char FIT_MAGIC[8] = {'C', 'V', 'F', 'I', 'T', '1', 0, 0};
}

// Writes to a neighbouring .part file and renames it only once it is complete, so a failed write
// leaves an earlier checkpoint at path as it was.
bool writeFitWeights(const std::string& path, const FitWeights& weights, std::string& error) {
  const std::string temporary = path + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return error = "cannot write " + temporary, false;
  bool ok = std::fwrite(FIT_MAGIC, 1, 8, f) == 8;
  for (int k = 0; k < LOADED_STAGES && ok; ++k) {
    // A copy, padded with zeros, gives every stage the same length in the file even when its table
    // is empty.
    std::vector<float> t = weights.table[k];
    t.resize(TABLE_BYTES, 0.0f);
    ok = std::fwrite(t.data(), sizeof(float), TABLE_BYTES, f) == TABLE_BYTES &&
         std::fwrite(&weights.parity[k], sizeof(float), 1, f) == 1 && std::fwrite(&weights.tempo[k], sizeof(float), 1, f) == 1;
  }
  // fclose comes first in the condition so that the file is closed after a failed write too. Its
  // result counts, since buffered data may only reach the disk here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return error = "cannot write " + temporary, false;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return error = "cannot rename to " + path, false;
  return true;
}

// Reads straight into weights, so after a false return they may be partly overwritten and must not
// be used.
bool readFitWeights(const std::string& path, FitWeights& weights, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return error = "cannot open " + path, false;
  char magic[8];
  bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, FIT_MAGIC, 8) == 0;
  for (int k = 0; k < LOADED_STAGES && ok; ++k) {
    weights.table[k].assign(TABLE_BYTES, 0.0f);
    ok = std::fread(weights.table[k].data(), sizeof(float), TABLE_BYTES, f) == TABLE_BYTES &&
         std::fread(&weights.parity[k], sizeof(float), 1, f) == 1 && std::fread(&weights.tempo[k], sizeof(float), 1, f) == 1;
  }
  std::fclose(f);
  if (!ok) return error = path + " is not a weights checkpoint", false;
  return true;
}

}  // namespace corvo
