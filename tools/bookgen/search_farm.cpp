/*
 * Runs many position searches on parallel workers, with text files in a folder as the store of
 * results. searchAll reads the values already there, hands only the rest to runSearches, then
 * reads the folder again and answers from it in task order. The workers send back just the number
 * of a finished task; the value itself travels through the file. A run that stops early therefore
 * leaves its finished values for the next one, as long as stamp, depth and name stay the same.
 */
#include "tools/bookgen/search_farm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/search/search_worker.h"
#include "platform/progress_meter.h"
#include "platform/worker_pool.h"

namespace corvo {

namespace {
// The three parts together identify a value. Checkpoint lines are read back with sscanf, so stamp
// and name must be non-empty, free of white space and at most 63 and 255 characters long.
std::string checkpointKey(const std::string& stamp, int depth, const std::string& name) {
  return stamp + " " + std::to_string(depth) + " " + name;
}

std::string workerFile(const std::string& folder, int worker) {
  return folder + "/values-" + std::to_string(worker) + ".txt";
}

// Only whole lines count: a worker stopped in the middle of a line leaves it unfinished.
void readCheckpoint(const std::string& folder, std::unordered_map<std::string, PositionValue>& known) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("values-", 0) != 0 || entry.path().extension() != ".txt") continue;
    std::FILE* in = std::fopen(entry.path().c_str(), "r");
    if (!in) continue;
    char line[512], stamp[64], name[256];
    while (std::fgets(line, sizeof line, in)) {
      int depth, value, move;
      if (!std::strchr(line, '\n')) break;
      if (std::sscanf(line, "%63s %d %255s %d %d", stamp, &depth, name, &value, &move) != 5) continue;
      known[checkpointKey(stamp, depth, name)] = PositionValue{value, move};
    }
    std::fclose(in);
  }
}

// Shared by the callbacks and the workers of one run. Its references point at the arguments of
// runSearches, so it must not outlive that call.
struct FarmRun {
  const std::vector<int>& todo;
  const std::vector<SearchTask>& tasks;
  const FarmOptions& options;
  Engine& engine;
  NumberedTasks numbers;  // places in todo
  long done = 0;
  ProgressMeter* meter = nullptr;
};

bool nextSearch(void* context, std::uint8_t* task) { return static_cast<FarmRun*>(context)->numbers.handOut(task); }

void searchDone(void* context, const std::uint8_t*) {
  FarmRun& run = *static_cast<FarmRun*>(context);
  ++run.done;
}

void farmTick(void* context) {
  FarmRun& run = *static_cast<FarmRun*>(context);
  if (run.meter) run.meter->update(run.done);
}

// A worker appends each value to its own checkpoint file before it answers.
int searchWorker(const FarmRun& run, int worker, int in, int out) {
  std::FILE* file = std::fopen(workerFile(run.options.folder, worker).c_str(), "a");
  if (!file) return 3;
  bool written = true;
  const std::unique_ptr<SearchWorker> searcher = std::make_unique<SearchWorker>();
  searcher->engine = &run.engine;
  const int served = serveTasks(sizeof(std::int32_t), sizeof(std::int32_t), [&](const std::uint8_t* task, std::uint8_t* result) {
    std::int32_t i;
    std::memcpy(&i, task, sizeof i);
    const SearchTask& t = run.tasks[static_cast<std::size_t>(run.todo[static_cast<std::size_t>(i)])];
    const PositionValue v = searchPosition(*searcher, t.board, t.depth);
    std::fprintf(file, "%s %d %s %d %d\n", run.options.stamp.c_str(), t.depth, t.name.c_str(), v.value, v.move);
    // The flush comes before the answer, so a task reported as done has already had its line
    // handed to the system.
    written = std::fflush(file) == 0;
    std::memcpy(result, &i, sizeof i);
    return written;
  }, in, out);
  // A result of 3 means that the file could not be opened, 4 that writing or closing it failed;
  // otherwise the result of serveTasks is passed on.
  if (!written) return 4;
  return std::fclose(file) == 0 ? served : 4;
}

std::string progressLine(long done, long total, double seconds) {
  // Both guards avoid a division by zero before anything is done. With 120 of 600 done in 60
  // seconds the rate is 2, and 480 / 2 / 60 gives 4 minutes.
  const double rate = seconds > 0 ? done / seconds : 0;
  const double left = rate > 0 ? (total - done) / rate / 60.0 : 0;
  char text[160];
  std::snprintf(text, sizeof text, "  %ld of %ld positions searched (%.1f a second, about %.0f min left)", done, total,
                rate, left);
  return text;
}

// Runs the searches on the workers; false when one could not start or did not finish cleanly.
bool runSearches(Engine& engine, const std::vector<int>& todo, const std::vector<SearchTask>& tasks,
                 const FarmOptions& options, std::string& error) {
  // No more workers than searches, but at least one, even if options.jobs is zero or negative.
  const int jobs = std::max(1, std::min(options.jobs, static_cast<int>(todo.size())));
  FarmRun run{todo, tasks, options, engine, {0, static_cast<std::int32_t>(todo.size())}};
  // One search at a time: the last long searches do not wait behind a busy worker.
  const WorkerTasks work{sizeof(std::int32_t), sizeof(std::int32_t), nextSearch, searchDone, farmTick, &run, 1};
  std::unique_ptr<ProgressMeter> meter;
  if (options.progressSeconds > 0) {
    meter = std::make_unique<ProgressMeter>(static_cast<long>(todo.size()), options.progressSeconds,
                                            [](long done, long total, double seconds, bool) {
                                              return progressLine(done, total, seconds);
                                            });
    run.meter = meter.get();
  }
  const WorkerBody body = [&run](int worker, int in, int out) { return searchWorker(run, worker, in, out); };
  return runWorkers(jobs, body, work, &error) == WORKERS_DONE;
}
}  // namespace

bool searchAll(Engine& engine, const std::vector<SearchTask>& tasks, const FarmOptions& options,
               std::vector<PositionValue>& out, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  // create_directories also returns false when the folder exists already, so the folder itself is
  // tested.
  if (!std::filesystem::is_directory(options.folder)) {
    error = "cannot create the folder " + options.folder;
    return false;
  }
  std::unordered_map<std::string, PositionValue> known;
  readCheckpoint(options.folder, known);
  std::vector<int> todo;
  std::unordered_map<std::string, bool> queued;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const std::string key = checkpointKey(options.stamp, tasks[i].depth, tasks[i].name);
    // Tasks with the same depth and name are searched once and share the value, so a name must
    // stand for one board.
    if (!known.count(key) && queued.emplace(key, true).second) todo.push_back(static_cast<int>(i));
  }
  if (options.progressSeconds > 0) {
    std::fprintf(stderr, "  %zu searches to run, the rest of %zu already in %s\n", todo.size(), tasks.size(),
                 options.folder.c_str());
  }
  if (!todo.empty() && !runSearches(engine, todo, tasks, options, error)) return false;
  readCheckpoint(options.folder, known);
  out.clear();
  for (const SearchTask& task : tasks) {
    auto it = known.find(checkpointKey(options.stamp, task.depth, task.name));
    if (it == known.end()) {
      error = "no value for " + task.name + " in " + options.folder;
      return false;
    }
    out.push_back(it->second);
  }
  return true;
}

std::string weightsStamp(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return "none";
  // Every byte of the file goes into the hash, so changed weights get another stamp, barring a
  // collision, and values stored under the old one no longer match. The 16 hex digits contain no
  // white space, as the checkpoint lines need.
  std::uint64_t h = 1469598103934665603ull;
  int c;
  while ((c = std::fgetc(in)) != EOF) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  std::fclose(in);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace corvo
