/*
 * Spreads searches over forked processes that append each result to a text file of their own; the
 * same files carry the results back to the parent and form the checkpoint. searchAll loads what
 * the folder holds, queues the keys that are missing, has runWorkers fork and wait, then reads the
 * folder again and lists the values in task order. Workers claim tasks through counters in shared
 * mapped memory, while the task list reaches them in the memory copied by fork.
 */
#include "tools/bookgen/search_farm.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unordered_map>

namespace {
// Lives in memory shared with the workers: each takes the next task from it.
struct WorkQueue {
  std::atomic<int> next;
  std::atomic<int> done;
};
// A lock-free atomic works across processes; one built on a lock could keep that lock in memory
// private to each process.
static_assert(std::atomic<int>::is_always_lock_free);

// The parts are read back with %s, so stamp and name must hold no white space and fit in 63 and
// 255 characters, or the key is not found again.
std::string checkpointKey(const std::string& stamp, int depth, const std::string& name) {
  return stamp + " " + std::to_string(depth) + " " + name;
}

std::string workerFile(const std::string& folder, int worker) {
  return folder + "/values-" + std::to_string(worker) + ".txt";
}

// Only whole lines count: a worker stopped in the middle of a line leaves it unfinished.
void readCheckpoint(const std::string& folder, std::unordered_map<std::string, PositionValue>& known) {
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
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

// Exit codes: 3 for no output file, 4 for a failed write, 5 for a lost parent. _exit skips the
// exit handlers and stdio buffers inherited from the parent.
[[noreturn]] void runWorker(int worker, const std::vector<int>& todo, const std::vector<SearchTask>& tasks,
                            WorkQueue* queue, const FarmOptions& options, pid_t parent) {
  // A stopped build stops its workers too (what they found so far stays in the checkpoint).
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have died between fork and prctl, and then no signal would come; a changed
  // parent id reveals it.
  if (getppid() != parent) _exit(5);
  std::FILE* out = std::fopen(workerFile(options.folder, worker).c_str(), "a");
  if (!out) _exit(3);
  for (;;) {
    // The atomic increment hands each index to one worker, and a worker with quick searches simply
    // takes more of them.
    const int i = queue->next.fetch_add(1);
    if (i >= static_cast<int>(todo.size())) break;
    const SearchTask& task = tasks[static_cast<std::size_t>(todo[static_cast<std::size_t>(i)])];
    const PositionValue v = searchPosition(task.board, task.depth);
    std::fprintf(out, "%s %d %s %d %d\n", options.stamp.c_str(), task.depth, task.name.c_str(), v.value, v.move);
    // Flushing before done goes up means a counted result has left the process and survives its
    // being killed.
    if (std::fflush(out) != 0) _exit(4);
    queue->done.fetch_add(1);
  }
  _exit(std::fclose(out) == 0 ? 0 : 4);
}

void showProgress(int done, int total, double seconds) {
  // 200 of 1000 done in 100 seconds is 2 a second, and the other 800 take 400 seconds, shown as
  // about 7 min.
  const double rate = seconds > 0 ? done / seconds : 0;
  const double left = rate > 0 ? (total - done) / rate / 60.0 : 0;
  std::fprintf(stderr, "  %d of %d positions searched (%.1f a second, about %.0f min left)\n", done, total, rate, left);
}

// Starts the workers and waits for them; false when one could not start or did not finish cleanly.
bool runWorkers(const std::vector<int>& todo, const std::vector<SearchTask>& tasks, const FarmOptions& options,
                std::string& error) {
  void* memory = mmap(nullptr, sizeof(WorkQueue), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    error = "cannot share the work queue with the workers";
    return false;
  }
  WorkQueue* queue = new (memory) WorkQueue{{0}, {0}};
  const int jobs = std::max(1, std::min(options.jobs, static_cast<int>(todo.size())));
  // Empties the buffers so that no child inherits a copy of pending text.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<pid_t> workers;
  const pid_t self = getpid();
  for (int w = 0; w < jobs; ++w) {
    const pid_t pid = fork();
    // The child never comes back from runWorker, so it cannot go on forking in this loop.
    if (pid == 0) runWorker(w, todo, tasks, queue, options, self);
    if (pid > 0) workers.push_back(pid);
  }
  // Some failed forks are tolerated, since the workers that did start empty the whole queue.
  bool ok = !workers.empty();
  if (!ok) error = "cannot start a worker process";
  const auto start = std::chrono::steady_clock::now();
  auto lastShown = start;
  std::size_t running = workers.size();
  while (running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (pid_t& pid : workers) {
      int status = 0;
      // Polls without blocking so that progress can be shown. A reaped worker's slot is 0 and must
      // be skipped, because waitpid takes 0 to mean any child of the process group.
      if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid) continue;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ok = false;
        error = "a worker process stopped before its work was done";
      }
      pid = 0;
      --running;
    }
    const auto now = std::chrono::steady_clock::now();
    if (options.progressSeconds > 0 && now - lastShown >= std::chrono::seconds(options.progressSeconds)) {
      lastShown = now;
      showProgress(queue->done.load(), static_cast<int>(todo.size()), std::chrono::duration<double>(now - start).count());
    }
  }
  munmap(memory, sizeof(WorkQueue));
  return ok;
}
}  // namespace

int searchAll(const std::vector<SearchTask>& tasks, const FarmOptions& options, std::vector<PositionValue>& out,
              std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  if (!std::filesystem::is_directory(options.folder)) {
    error = "cannot create the folder " + options.folder;
    return 0;
  }
  std::unordered_map<std::string, PositionValue> known;
  readCheckpoint(options.folder, known);
  std::vector<int> todo;
  std::unordered_map<std::string, bool> queued;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const std::string key = checkpointKey(options.stamp, tasks[i].depth, tasks[i].name);
    // Tasks with equal keys are searched once; the final lookup gives each of them the same value.
    if (!known.count(key) && queued.emplace(key, true).second) todo.push_back(static_cast<int>(i));
  }
  if (options.progressSeconds > 0) {
    std::fprintf(stderr, "  %zu searches to run, the rest of %zu already in %s\n", todo.size(), tasks.size(),
                 options.folder.c_str());
  }
  // After a failure the lines already written stay in the folder, so the next call searches only
  // what is still missing.
  if (!todo.empty() && !runWorkers(todo, tasks, options, error)) return 0;
  readCheckpoint(options.folder, known);
  out.clear();
  for (const SearchTask& task : tasks) {
    auto it = known.find(checkpointKey(options.stamp, task.depth, task.name));
    if (it == known.end()) {
      error = "no value for " + task.name + " in " + options.folder;
      return 0;
    }
    out.push_back(it->second);
  }
  return 1;
}

int defaultJobs() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // 16 cores give 12 workers and 4 give 1; an unknown core count is reported as 0 and also gives
  // 1.
  return std::max(1, cores - 4);
}

// Folds the bytes in order into 64 bits with wrapping multiplication. Both steps can be undone, so
// changing a single byte always changes the result. The 16 hex digits contain no space, as a
// checkpoint line needs.
std::string weightsStamp(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return "none";
  std::uint64_t h = 1469598103934665603ull;
  int c;
  while ((c = std::fgetc(in)) != EOF) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  std::fclose(in);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}
