#pragma once
// The static evaluation error of a weights file on exactly labelled positions, measured by the
// engine's own evaluate: the figure the fit is judged by.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/training/training_set.h"

namespace corvo {

constexpr int ERROR_BUCKETS = 6;  // 0–7, 8–11, 12–15, 16–19, 20–24, 25 and more empties

struct EvalErrorTable {
  double sumAbs[ERROR_BUCKETS] = {};
  long count[ERROR_BUCKETS] = {};
  double sumAbsAt[61] = {};  // by empties, for the goal band's own breakdown
  long countAt[61] = {};
};

int errorBucketOf(int empties);
const char* errorBucketName(int bucket);

// Installs weights (a weights file of WEIGHTS_FILE_BYTES; nullptr: neutral weights, every byte 128)
// in the engine and measures |evaluate × 0.3125 − exact| in discs over the positions whose label is
// exact. Not to be called while a search runs.
EvalErrorTable measureEvalError(const std::vector<TrainingPosition>& positions, const std::uint8_t* weights);

// The table for the weights, for neutral weights and for the zero bytes of a missing archive side by side.
void printEvalErrorTable(std::FILE* out, const std::vector<TrainingPosition>& positions, const std::uint8_t* weights);

// A weights file with every byte 128 and both floats 0: the evaluation says 0 everywhere.
std::vector<std::uint8_t> neutralWeights();

// The weights file held in an archive such as "Pattern.cvw", or neutral weights for the name
// "neutral". False with error set.
bool readWeightsOrNeutral(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace corvo
