#pragma once
// Searches many positions in worker processes (each with its own engine state), keeping every result
// in a checkpoint folder as it comes so that an interrupted run resumes where it stopped.
#include <string>
#include <vector>

#include "game/game_board.h"
#include "tools/bookgen/position_search.h"

namespace corvo {

struct Engine;

struct SearchTask {
  std::string name;  // unique among the tasks: the checkpoint key with depth and stamp
  GameBoard board;
  int depth;
};

struct FarmOptions {
  std::string folder;  // checkpoint files "values-W.txt", one per worker
  std::string stamp;   // what else the values depend on (the weights): results of other stamps are ignored
  int jobs = 1;
  int progressSeconds = 10;  // 0: no progress lines
};

// Every task's value, in task order; tasks the checkpoint already holds are not searched again.
// False on failure (error says why: an unwritable folder, a worker that died).
bool searchAll(Engine& engine, const std::vector<SearchTask>& tasks, const FarmOptions& options,
               std::vector<PositionValue>& out, std::string& error);

// A short fingerprint of the weights file the engine loaded from the working folder ("none" without).
std::string weightsStamp(const char* path);

}  // namespace corvo
