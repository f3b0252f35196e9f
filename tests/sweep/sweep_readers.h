#pragma once
// The readers the sweep feeds: for each, valid inputs to start from, words worth inserting, and the
// runs of corvo on one input with what must hold for them.
#include <random>
#include <string>
#include <vector>

#include "tests/sweep/sweep_checks.h"

struct SweepContext {
  std::string corvo;     // the program's path
  std::string folder;    // the working folder of the runs
  std::string findings;  // where inputs that broke a rule are kept
  int timeoutMs = 20000;
};

struct SweepReader {
  const char* name;
  std::vector<std::string> seeds;
  std::vector<std::string> tokens;
  void (*check)(const SweepContext& context, SweepTally& tally, const std::string& input);
};

std::vector<SweepReader> sweepReaders();
