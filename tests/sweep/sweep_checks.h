#pragma once
// What must hold for every run of corvo on bad input, and the record of what did not.
#include <string>
#include <vector>

#include "tests/sweep/sweep_process.h"

struct SweepTally {
  std::string reader;
  int runs = 0, accepted = 0, refused = 0;
  std::vector<std::string> findings;  // "why: input saved as FILE"
};

// Every run: it exits by itself within its bound with 0 or 2, without a sanitizer report; on 2 nothing
// on stdout and every stderr line "corvo SUBCOMMAND: …"; no control character but the line feed in what
// it prints. An empty subcommand stands for an unknown one ("corvo: …"). Empty when all holds, else what
// did not.
std::string runFault(const SweepRun& run, const std::string& subcommand);

// Counts the run and, for a fault, records it with the input kept under findingsFolder.
void tallyRun(SweepTally& tally, const SweepRun& run, const std::string& fault, const std::string& input,
              const std::string& findingsFolder);
