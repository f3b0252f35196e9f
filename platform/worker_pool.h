#pragma once
// A job list run on worker processes. The engine keeps its search state process-wide, so a process per
// worker gives each its own without touching the engine. The parent hands out fixed-size tasks as
// workers free up (job times differ by orders of magnitude) and takes back fixed-size results; only
// whole results ever reach it, in the order they arrive.
//
// A worker is either this program started again with other arguments ("corvo label --worker …"), which
// answers on its standard input and output with serveTasks, or a forked copy of this process running
// a function of the caller's, which sees everything the parent had set up before the start.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvo {

// Set by SIGINT or SIGTERM once catchInterrupts ran; the handler also calls alsoOnInterrupt (which
// must be safe in a signal handler, e.g. an atomic store) when one is given.
extern std::atomic<int> interrupted;
void catchInterrupts(void (*alsoOnInterrupt)() = nullptr);
constexpr int EXIT_INTERRUPTED = 130;

// Every core the process may use (its affinity).
int availableCores();
// The worker count long batch jobs take by default: the machine's cores less four left for others,
// at least one.
int defaultJobs();

struct WorkerTasks {
  int taskBytes;
  int resultBytes;
  // Fills the next task; false when none is left.
  bool (*next)(void* context, std::uint8_t* task);
  void (*done)(void* context, const std::uint8_t* result);
  // Runs about every quarter second (progress); may be null.
  void (*tick)(void* context);
  void* context;
  // Tasks a worker holds at a time: two keep a worker busy while its next task travels; one keeps the
  // last long tasks from waiting behind a busy worker while another is idle.
  int held = 2;
};

// Tasks that are only their numbers: next, next + 1, … up to end (not included), each handed out as a
// 32-bit number (taskBytes = sizeof(std::int32_t)).
struct NumberedTasks {
  std::int32_t next;
  std::int32_t end;
  // Fills task with the next number; false when none is left.
  bool handOut(std::uint8_t* task);
};

enum WorkerOutcome { WORKERS_DONE = 0, WORKERS_INTERRUPTED = 1, WORKERS_FAILED = 2 };

// A forked worker's body: serves tasks from in, answers on out (serveTasks does both); its return value
// is the worker's exit status. worker counts the workers from 0.
using WorkerBody = std::function<int(int worker, int in, int out)>;

// Starts jobs workers, runs every task and waits for them to end. A worker is "corvo ARGS..." (args
// after the program name) or, with the second form, a forked copy running body. On an interrupt no
// task is handed out any more and the workers are stopped; when a worker fails no task is handed out
// any more either. Either way the whole results already sent are still delivered. why, when given,
// tells a failure: no worker could start, or one ended before its work was done.
WorkerOutcome runWorkers(int jobs, const std::vector<std::string>& args, const WorkerTasks& tasks,
                         std::string* why = nullptr);
WorkerOutcome runWorkers(int jobs, const WorkerBody& body, const WorkerTasks& tasks, std::string* why = nullptr);

// The worker's side: reads tasks from in until it ends, answers each on out. work returns false to end
// the worker with failure (status 1), as does an answer that cannot be sent.
int serveTasks(int taskBytes, int resultBytes, const std::function<bool(const std::uint8_t*, std::uint8_t*)>& work,
               int in = 0, int out = 1);

}  // namespace corvo
