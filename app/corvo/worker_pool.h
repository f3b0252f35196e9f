#pragma once
// Parallel jobs for the long corvo commands: worker processes running corvo itself. The engine keeps
// its search state (position stack, search and ordering tables, transposition table) process-wide, so
// a process per job gives each job its own without touching the engine. The parent hands out fixed-size
// tasks one or two at a time as workers free up (solve times differ by orders of magnitude) and takes
// back fixed-size results; only whole results ever reach it.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"  // parseWholeNumber for the options

// Set by SIGINT or SIGTERM once catchInterrupts ran; the handler also asks a running search to stop.
extern std::atomic<int> interrupted;
void catchInterrupts();
constexpr int EXIT_INTERRUPTED = 130;

// Every core the process may use.
int availableCores();

struct WorkerTasks {
  int taskBytes;
  int resultBytes;
  // Fills the next task; false when none is left.
  bool (*next)(void* context, std::uint8_t* task);
  void (*done)(void* context, const std::uint8_t* result);
  // Runs about every quarter second (progress); may be null.
  void (*tick)(void* context);
  void* context;
};

enum WorkerOutcome { WORKERS_DONE = 0, WORKERS_INTERRUPTED = 1, WORKERS_FAILED = 2 };

// Starts jobs workers as "corvo ARGS..." (args after the program name), runs every task and waits for
// them to end. On an interrupt no task is handed out any more, the workers are stopped, and the whole
// results already sent are still delivered.
WorkerOutcome runWorkers(int jobs, const std::vector<std::string>& args, const WorkerTasks& tasks);

// The worker's side: reads tasks from standard input until it ends, answers each on standard output.
// work returns false to end the worker with failure.
int serveTasks(int taskBytes, int resultBytes, bool (*work)(const std::uint8_t* task, std::uint8_t* result));

// startEngineSession with its start-up messages (already shown by the parent) kept off the terminal.
void startWorkerEngine(int tableSizeIndex);

