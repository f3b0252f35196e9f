#include "tools/training/pattern_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/board/line_tables.h"
#include "tools/training/pattern_features.h"
#include "tools/training/pattern_symmetry.h"

namespace {
constexpr std::uint32_t TABLE_BYTES = offsetof(WeightsBlock, extra85);
constexpr std::uint32_t NEGATIVE = 0x80000000u;  // sign bit of an encoded feature

// One position as the fit sees it: where its features start in the flat array, its stage pair.
struct Sample {
  std::uint32_t first;
  std::uint8_t count;
  std::uint8_t stageA, stageB;  // equal for a stored stage
  std::int8_t parity, tempo;
  float target;
};

struct SampleSet {
  std::vector<Sample> samples;
  std::vector<std::uint32_t> features;  // canonical offset | NEGATIVE
};

// The two stored stages a record is made of.
void storedStages(int record, std::uint8_t& a, std::uint8_t& b) {
  if (record < LOADED_STAGES) {
    a = b = static_cast<std::uint8_t>(record);
  } else {
    a = static_cast<std::uint8_t>(record - LOADED_STAGES);
    b = static_cast<std::uint8_t>(a + 1);
  }
}

SampleSet buildSamples(const std::vector<TrainingPosition>& positions) {
  const SymmetryMap& sym = patternSymmetry();
  SampleSet set;
  set.samples.reserve(positions.size());
  set.features.reserve(positions.size() * 34);
  PatternFeatures f;
  for (const TrainingPosition& p : positions) {
    patternFeatures(p.board, p.side, f);
    Sample s{};
    s.first = static_cast<std::uint32_t>(set.features.size());
    for (int i = 0; i < f.count; ++i) {
      const std::int8_t sign = sym.sign[f.offsets[i]];
      if (sign == 0) continue;  // an entry tied to its own negation is 0
      set.features.push_back(sym.canonical[f.offsets[i]] | (sign < 0 ? NEGATIVE : 0));
    }
    s.count = static_cast<std::uint8_t>(set.features.size() - s.first);
    storedStages(stageOfDiscs[f.discs], s.stageA, s.stageB);
    s.parity = f.parity;
    s.tempo = f.tempo;
    s.target = static_cast<float>(UNITS_PER_DISC * p.label);
    set.samples.push_back(s);
  }
  return set;
}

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

inline double stageSum(const FitWeights& w, const std::uint32_t* f, int n, int stage, const Sample& s) {
  const float* table = w.table[stage].data();
  double sum = s.parity * w.parity[stage] + s.tempo * w.tempo[stage];
  for (int i = 0; i < n; ++i) {
    const float v = table[f[i] & ~NEGATIVE];
    sum += (f[i] & NEGATIVE) ? -v : v;
  }
  return sum;
}

inline void addGradient(Accumulator& a, const std::uint32_t* f, int n, int stage, const Sample& s, double g, float share) {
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
    double predicted;
    if (s.stageA == s.stageB) predicted = stageSum(w, f, s.count, s.stageA, s);
    else predicted = 0.5 * (stageSum(w, f, s.count, s.stageA, s) + stageSum(w, f, s.count, s.stageB, s));
    const double error = predicted - s.target;
    a.absError += std::fabs(error);
    if (s.stageA == s.stageB) {
      addGradient(a, f, s.count, s.stageA, s, error, 1.0f);
    } else {
      addGradient(a, f, s.count, s.stageA, s, 0.5 * error, 0.5f);
      addGradient(a, f, s.count, s.stageB, s, 0.5 * error, 0.5f);
    }
  }
}

// What a byte at offset can stand for, in evaluation units.
void byteRange(std::uint32_t offset, float& low, float& high) {
  const float scale = static_cast<float>(byteScaleAt(offset));
  low = -128.0f / scale;
  high = 127.0f / scale;
}

void applyStep(FitWeights& w, std::vector<float> velocity[], float parityVelocity[], float tempoVelocity[],
               const std::vector<Accumulator>& parts, const FitOptions& o, double rate) {
  for (int k = 0; k < LOADED_STAGES; ++k) {
    float* table = w.table[k].data();
    for (std::uint32_t at = 0; at < TABLE_BYTES; ++at) {
      double g = 0, c = 0;
      for (const Accumulator& a : parts) g += a.gradient[k][at], c += a.count[k][at];
      if (c == 0 && table[at] == 0) continue;
      const double step = rate * (g + o.prior * table[at]) / (c + o.prior);
      velocity[k][at] = static_cast<float>(o.momentum * velocity[k][at] + step);
      float low, high;
      byteRange(at, low, high);
      table[at] = std::clamp(table[at] - velocity[k][at], low, high);
    }
    double pg = 0, tg = 0, pc = 0;
    for (const Accumulator& a : parts) pg += a.parityGradient[k], tg += a.tempoGradient[k], pc += a.parityCount[k];
    if (pc == 0) continue;
    parityVelocity[k] = static_cast<float>(o.momentum * parityVelocity[k] + rate * pg / (pc + o.prior));
    tempoVelocity[k] = static_cast<float>(o.momentum * tempoVelocity[k] + rate * tg / (pc + o.prior));
    w.parity[k] -= parityVelocity[k];
    w.tempo[k] -= tempoVelocity[k];
  }
}
}  // namespace

void fitPatternWeights(const std::vector<TrainingPosition>& positions, const FitOptions& options,
                       FitWeights& weights, const std::function<void(const FitReport&)>& report) {
  initBoardTables();
  for (auto& t : weights.table)
    if (t.size() != TABLE_BYTES) t.assign(TABLE_BYTES, 0.0f);
  const SampleSet set = buildSamples(positions);
  const int threads = std::max(1, options.threads);
  std::vector<Accumulator> parts(threads);
  std::vector<float> velocity[LOADED_STAGES];
  for (auto& v : velocity) v.assign(TABLE_BYTES, 0.0f);
  float parityVelocity[LOADED_STAGES] = {}, tempoVelocity[LOADED_STAGES] = {};
  const std::size_t n = set.samples.size();
  for (int pass = 0; pass < options.passes; ++pass) {
    const double progress = options.passes > 1 ? static_cast<double>(pass) / (options.passes - 1) : 0.0;
    const double rate = options.rate * std::pow(options.finalRate / options.rate, progress);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] { accumulateRange(set, weights, n * t / threads, n * (t + 1) / threads, parts[t]); });
    for (std::thread& th : pool) th.join();
    double absError = 0;
    for (const Accumulator& a : parts) absError += a.absError;
    applyStep(weights, velocity, parityVelocity, tempoVelocity, parts, options, rate);
    if (report) report({pass, n ? absError / n / UNITS_PER_DISC : 0.0});
  }
}

std::vector<std::uint8_t> quantiseWeights(const FitWeights& weights) {
  const SymmetryMap& sym = patternSymmetry();
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES, 128);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    const std::vector<float>& t = weights.table[k];
    for (std::uint32_t at = 0; at < TABLE_BYTES && !t.empty(); ++at) {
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

bool writeFitWeights(const std::string& path, const FitWeights& weights, std::string& error) {
  const std::string temporary = path + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return error = "cannot write " + temporary, false;
  bool ok = std::fwrite(FIT_MAGIC, 1, 8, f) == 8;
  for (int k = 0; k < LOADED_STAGES && ok; ++k) {
    std::vector<float> t = weights.table[k];
    t.resize(TABLE_BYTES, 0.0f);
    ok = std::fwrite(t.data(), sizeof(float), TABLE_BYTES, f) == TABLE_BYTES &&
         std::fwrite(&weights.parity[k], sizeof(float), 1, f) == 1 && std::fwrite(&weights.tempo[k], sizeof(float), 1, f) == 1;
  }
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return error = "cannot write " + temporary, false;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return error = "cannot rename to " + path, false;
  return true;
}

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
