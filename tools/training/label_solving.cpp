/*
 * Solves the requested positions that have no exact label yet and appends the results to the label
 * file. The work list is built first, on the calling thread: filter, remove duplicates, spread,
 * cut to the limit, then drop what the file already holds. Worker threads then draw indices from
 * one atomic counter and collect results in private batches, and a mutex guards only the append
 * and the error text.
 */
#include "tools/training/label_solving.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/search/search_worker.h"
#include "platform/progress_meter.h"
#include "tools/training/label_solver.h"

namespace corvo {

namespace {
// Each half has its own multiplier, because a bare XOR would give a board and the same board with
// mover and other exchanged one hash.
struct PairHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& b) const {
    return static_cast<std::size_t>((b.first * 0x9E3779B97F4A7C15ull) ^ (b.second * 0xC2B2AE3D27D4EB4Full));
  }
};
using BoardSet = std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, PairHash>;

std::vector<BitBoard> missingBoards(const std::vector<TrainingPosition>& positions, const LabelSolveRequest& r,
                                    const std::vector<SolvedLabel>& known) {
  BoardSet seen;
  std::vector<BitBoard> distinct;
  for (const TrainingPosition& p : positions) {
    if (p.empties < r.minEmpties || p.empties > r.maxEmpties) continue;
    if (p.year < r.fromYear || p.year > r.toYear) continue;
    if (seen.insert({p.board.mover, p.board.other}).second) distinct.push_back(p.board);
  }
  // The limit takes a fixed share of the whole set, the same on every run: a run after a stopped one
  // solves what that one left, and a finished request solves nothing more.
  const std::size_t step = 7919;
  // Takes every 7919th board, then starts again one further on. With 20000 boards the order is 0,
  // 7919, 15838, 1, 7920, 15839 and so on, so even a short prefix reaches across the whole input.
  std::vector<BitBoard> spread;
  spread.reserve(distinct.size());
  for (std::size_t start = 0; start < std::min(step, distinct.size()); ++start)
    for (std::size_t i = start; i < distinct.size(); i += step) spread.push_back(distinct[i]);
  // The cut has to come before the known boards are removed. With a limit of 1000 and 400 of those
  // solved, 600 remain; cutting afterwards would pick 1000 new ones on every run.
  if (r.limit && spread.size() > r.limit) spread.resize(r.limit);
  BoardSet done;
  for (const SolvedLabel& s : known) done.insert({s.board.mover, s.board.other});
  std::erase_if(spread, [&](const BitBoard& b) { return done.count({b.mover, b.other}) != 0; });
  return spread;
}
}  // namespace

bool boardsToSolve(const std::vector<TrainingPosition>& positions, const LabelSolveRequest& request,
                   std::vector<BitBoard>& todo, std::string& error) {
  std::vector<SolvedLabel> known;
  if (!request.solvedPath.empty()) {
    std::FILE* probe = std::fopen(request.solvedPath.c_str(), "rb");
    // A file that cannot be opened counts as holding no labels, which lets a first run start
    // without one. Only a file that opens and then fails to read is an error.
    if (probe) {
      std::fclose(probe);
      if (!readSolvedLabels(request.solvedPath, known, error)) return false;
    }
  }
  todo = missingBoards(positions, request, known);
  if (request.progress)
    std::fprintf(stderr, "%zu positions to solve (%zu solved before)\n", todo.size(), known.size());
  return true;
}

long solveMissingLabels(Engine& engine, const std::vector<TrainingPosition>& positions,
                        const LabelSolveRequest& request, std::string& error) {
  std::vector<BitBoard> todo;
  if (!boardsToSolve(positions, request, todo, error)) return -1;

  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  auto flush = [&](std::vector<SolvedLabel>& batch) {
    std::lock_guard<std::mutex> hold(lock);
    std::string why;
    if (!appendSolvedLabels(request.solvedPath, batch, why)) {
      failed = true;
      error = why;
    }
    batch.clear();
  };
  auto worker = [&] {
    std::vector<SolvedLabel> batch;
    const std::unique_ptr<SearchWorker> searcher = std::make_unique<SearchWorker>();
    searcher->engine = &engine;
    // fetch_add hands each index to one thread only. After a failed append the threads stop before
    // taking another board, though each still tries to write the batch it holds.
    for (std::size_t i; !failed && (i = next.fetch_add(1)) < todo.size();) {
      SolveCount count;
      batch.push_back({todo[i], static_cast<std::int8_t>(solveExactScore(*searcher, todo[i], count))});
      ++done;
      if (batch.size() >= 2000) flush(batch);
    }
    if (!batch.empty()) flush(batch);
  };
  ProgressMeter meter(static_cast<long>(todo.size()), 5.0, [](long d, long total, double seconds, bool) {
    char line[128];
    std::snprintf(line, sizeof line, "solved %ld of %ld, %.0f s, %.0f per second", d, total, seconds,
                  seconds > 0 ? d / seconds : 0.0);
    return std::string(line);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, request.threads); ++t) threads.emplace_back(worker);
  // This loop only feeds the meter; the joins below are what wait for the last batches to be
  // written.
  while (request.progress && done < todo.size() && !failed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    meter.update(static_cast<long>(done.load()));
  }
  for (std::thread& t : threads) t.join();
  if (failed) return -1;
  return static_cast<long>(todo.size());
}

}  // namespace corvo
