#pragma once
// The fit of all four stored stages at once: float weights in evaluation units per canonical entry
// (pattern_symmetry.h), least squares against 3.2 × the label (the evaluation counts 3.2 units per
// disc), many passes with a decaying rate: full-batch descent, each entry's step its mean error
// (preconditioned by its occurrences) with momentum, or stochastic descent in a fresh random order.
// A position of an interpolated stage is evaluated by the mean of its two stored stages and trains
// both, half each, as interpolateStage will build it. Weights stay inside what a byte can hold.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/eval/stage_weights.h"
#include "tools/training/training_set.h"

namespace corvo {

constexpr double UNITS_PER_DISC = 3.2;

enum FitMethod { FIT_BATCH, FIT_STOCHASTIC };

// The defaults are those of the batch descent that made the shipped weights; the stochastic descent
// wants --rate 0.004 --final-rate 0.0004 --prior 1 and some 30 passes.
struct FitOptions {
  FitMethod method = FIT_BATCH;
  int passes = 80;
  double rate = 0.3;          // batch: share of the mean error; stochastic: step per unit of error
  double finalRate = 0.03;    // geometric decay down to this at the last pass
  double momentum = 0.8;      // batch only
  double prior = 8.0;         // ridge: batch in occurrences; stochastic: each pass shrinks by prior × rate × 1e-4
  double estimateWeight = 1.0;  // the step of a position whose label is an estimate, against 1 for exact
  // Only estimates with at most this many empties are trusted less: where exact labels of the same
  // stages are plentiful, the games' final scores mostly add noise; earlier stages have nothing better.
  int estimateEmpties = 60;
  int threads = 1;
};

struct FitWeights {
  // Per stored stage 0…3: one float per block offset (only canonical offsets are used), then parity
  // and tempo.
  std::vector<float> table[LOADED_STAGES];
  float parity[LOADED_STAGES] = {};
  float tempo[LOADED_STAGES] = {};
};

struct FitReport {
  int pass;
  double meanAbsDiscs;  // over the training positions, in discs
};

// Fits weights (starting from what it holds; empty tables start at 0) to the positions. report is
// called after every pass.
void fitPatternWeights(const std::vector<TrainingPosition>& positions, const FitOptions& options,
                       FitWeights& weights, const std::function<void(const FitReport&)>& report);

// The score the fit gives p with weights, in evaluation units, WHITE's view (what evaluate gives once
// the weights are quantised and installed, but for rounding).
double fittedScore(const FitWeights& weights, const TrainingPosition& p);

// The weights file (four stage blocks, WEIGHTS_FILE_BYTES): every entry w × scale + 128 rounded and
// held to 0…255, unused bytes 128.
std::vector<std::uint8_t> quantiseWeights(const FitWeights& weights);

// The float weights kept between runs (a checkpoint): false with error set.
bool writeFitWeights(const std::string& path, const FitWeights& weights, std::string& error);
bool readFitWeights(const std::string& path, FitWeights& weights, std::string& error);

}  // namespace corvo
