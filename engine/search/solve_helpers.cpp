#include "engine/search/solve_helpers.h"
#include "engine/search/search_worker.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "engine/search/alpha_beta.h"
#include "engine/search/busy_marks.h"
#include "engine/search/exact_search.h"
#include "engine/search/transposition_table.h"
#include "platform/helper_processes.h"

namespace corvo {

namespace {
// The search marks the positions it is in from 14 empties on: with fewer at the root's children the
// helpers would only repeat the main search (and such a solve takes milliseconds anyway).
constexpr int HELPED_EMPTIES = 15;

int helperCount = 0;

// The marks of the positions being searched, shared by the main search and its helpers: mapped once,
// when helpers are first asked for.
constexpr std::uint32_t BUSY_SLOTS = 1u << 16;
std::uint32_t* mappedMarks = nullptr;

// What the helpers solve, set before the fork (each helper has its copy).
SearchWorker* helpedWorker = nullptr;  // the solving worker: each helper searches on its own copy
EnginePosition helpedRoot;
int helpedSide = 0, helpedHint = 0, helpedGuess = 0;
// The marks the solving worker points to while helpers run.
BusyMarks sharedMarks;

void helpSolve(int) {
  SearchWorker& w = *helpedWorker;
  setProgressReport(w, nullptr);  // the main process reports
  exactSearch(w, helpedRoot, helpedSide, helpedHint, helpedGuess);
}
}  // namespace

void setSolveHelpers(int count) {
  helperCount = count < 0 ? 0 : count > MAX_HELPER_PROCESSES ? MAX_HELPER_PROCESSES : count;
  if (helperCount == 0 || mappedMarks) return;
  void* mapped =
      ::mmap(nullptr, BUSY_SLOTS * sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) helperCount = 0;  // a solve alone, then
  else mappedMarks = static_cast<std::uint32_t*>(mapped);
}

void startSolveHelpers(SearchWorker& w, const EnginePosition& root, int side, int hint, int guess) {
  if (helperCount == 0 || !w.table().shared || 64 - root.discCount < HELPED_EMPTIES) return;
  helpedWorker = &w;
  helpedRoot = root;
  helpedSide = side;
  helpedHint = hint;
  helpedGuess = guess;
  std::memset(mappedMarks, 0, BUSY_SLOTS * sizeof(std::uint32_t));
  sharedMarks = {mappedMarks, BUSY_SLOTS - 1};
  w.busy = &sharedMarks;  // before the fork: the helpers mark too
  if (startHelpers(helperCount, helpSolve) == 0) w.busy = &NO_BUSY_MARKS;
}

void stopSolveHelpers(SearchWorker& w) {
  w.busy = &NO_BUSY_MARKS;
  if (runningHelpers() == 0) return;
  stopHelpers();
}

}  // namespace corvo
