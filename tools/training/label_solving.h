#pragma once
// Exact labels for many positions at once: the positions not yet in the solved-label file are solved
// on worker threads and appended to it in batches, so a stopped run resumes where it stopped.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/training/training_set.h"

namespace corvo {

struct Engine;

struct LabelSolveRequest {
  int minEmpties = 0;
  int maxEmpties = 14;
  int threads = 1;
  std::size_t limit = 0;        // only this many of the request's positions, a fixed share of all (0: all)
  int fromYear = 0;             // only games of these years
  int toYear = 9999;
  std::string solvedPath;       // read first, appended to
  bool progress = true;         // a line on standard error every few seconds
};

// The distinct positions of the request that the file lacks, spread over the whole set so that a
// partial run still covers every year and stage. Returns false with error set when the file is damaged.
bool boardsToSolve(const std::vector<TrainingPosition>& positions, const LabelSolveRequest& request,
                   std::vector<BitBoard>& todo, std::string& error);

// Solves every distinct position of positions with minEmpties…maxEmpties empties that the file lacks.
// The request's threads all search on engine. Returns the number of new solves, or −1 with error set.
long solveMissingLabels(Engine& engine, const std::vector<TrainingPosition>& positions,
                        const LabelSolveRequest& request, std::string& error);

}  // namespace corvo
