// corvo label IN.cvp OUT.cvp: sampled positions labelled with search results, as the window's solving
// command does it (exact from 16 empties, depth 6 before), in parallel, appending each input's two
// records as it finishes; --shard splits the inputs across machines, --resume skips inputs the output
// already holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "engine/eval/training_sample.h"
#include "engine/search/search_worker.h"
#include "files/saved_game.h"
#include "platform/progress_meter.h"
#include "tools/position_solving.h"

namespace corvo {

namespace {
// Labels training records with search results and appends them to a file, in this process or
// through a pool of workers. run first splits off the worker mode, which only serves tasks;
// otherwise selectInputs gathers the records still to do. Both the pool and labelHere draw their
// tasks from nextInput and hand results to recordResult, with the LabelRun as shared state. Only
// the parent writes the output, so workers need neither file name. A result is a status byte
// followed by the records to append.
constexpr const char* NAME = "label";
constexpr const char* USAGE =
    "IN.cvp OUT.cvp [--jobs J] [--exact-from EMPTIES] [--depth D] [--shard K/N] [--resume] [--null-window] [--table-size 0..7]";
constexpr int RESULT_BYTES = 1 + LABEL_OUTPUT_BYTES;  // status (1 labelled, 0 not a position), records
// The value is left out of the key because labelling changes it: an input and its labelled record
// have to compare equal for --resume.
constexpr int POSITION_KEY_BYTES = 18;                // a record without its value byte

// Zero jobs stands for one per available core. Shards count from 1, so the default 1/1 covers the
// whole input.
struct LabelOptions {
  const char* in = nullptr;
  const char* out = nullptr;
  long jobs = 0;
  long exactEmpties = 16, depth = 6, shard = 1, shards = 1, tableSize = 0;
  bool resume = false, worker = false, nullWindow = false;
};

LabelSettings settingsOf(const LabelOptions& o) {
  LabelSettings s;
  s.exactEmpties = static_cast<int>(o.exactEmpties);
  s.depth = static_cast<int>(o.depth);
  s.nullWindowExact = o.nullWindow;
  return s;
}

// Set by run before serveTasks starts, since labelTask receives just the task and result buffers
// and has no other way to the settings.
LabelSettings workerSettings;
// This process's one search worker: every label runs on it.
SearchWorker& labelWorker() {
  // Built on the first call and then kept, so the first label must come after the engine session
  // has started: the session's engine is taken at that moment.
  static const std::unique_ptr<SearchWorker> worker = [] {
    auto w = std::make_unique<SearchWorker>();
    w->engine = &sessionEngine();
    return w;
  }();
  return *worker;
}
bool labelTask(const std::uint8_t* task, std::uint8_t* result) {
  // Cleared first, so a record that turns out not to be a position cannot send back bytes of the
  // one before it.
  std::memset(result, 0, RESULT_BYTES);
  const int r = labelRecord(labelWorker(), task, result + 1, workerSettings);
  // A negative value gives no result at all, while 0 and 1 travel to the parent as the status
  // byte.
  if (r < 0) return false;
  result[0] = static_cast<std::uint8_t>(r);
  return true;
}

// Splits at the first slash: "2/4" gives k = 2 and n = 4. "5/4" fails the last test, and a text
// without a slash or a null one fails at once.
bool parseShard(const char* text, long& k, long& n) {
  const char* slash = text ? std::strchr(text, '/') : nullptr;
  if (!slash) return false;
  const std::string first(text, slash);
  return parseWholeNumber(first.c_str(), 1, 1000000, k) && parseWholeNumber(slash + 1, 1, 1000000, n) && k <= n;
}

enum { IN, OUT, JOBS, EXACT_FROM, DEPTH, SHARD, RESUME, NULL_WINDOW, TABLE_SIZE, WORKER, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    // Both files are required of all but a worker, which takes its inputs on standard input.
    {"IN.cvp", ARGUMENT_TEXT, "", "a file of sampled positions (19-byte records)"},
    {"OUT.cvp", ARGUMENT_TEXT, "", "the file the labelled records are appended to"},
    JOBS_OPTION,
    {"--exact-from", ARGUMENT_NUMBER, "EMPTIES", "a number of empty squares: 0 to 60", 0, 60},
    {"--depth", ARGUMENT_NUMBER, "D", "a search depth: 1 to 60", 1, 60},
    {"--shard", ARGUMENT_TEXT, "K/N", "a share K/N of the inputs, 1 <= K <= N <= 1000000"},
    {"--resume", ARGUMENT_FLAG, nullptr, "skip the inputs the output holds"},
    {"--null-window", ARGUMENT_FLAG, nullptr, "exact scores by null-window searches"},
    TABLE_SIZE_OPTION,
    WORKER_OPTION,
};

int parseOptions(int argc, char** argv, LabelOptions& o) {
  ArgumentValue v[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  o.in = v[IN].text;
  o.out = v[OUT].text;
  takeNumber(v[JOBS], o.jobs);
  takeNumber(v[EXACT_FROM], o.exactEmpties);
  takeNumber(v[DEPTH], o.depth);
  takeNumber(v[TABLE_SIZE], o.tableSize);
  if (v[SHARD].given && !parseShard(v[SHARD].text, o.shard, o.shards))
    return argumentError(NAME, (std::string("--shard '") + v[SHARD].text + "'").c_str(),
                         (std::string("not ") + ARGUMENTS[SHARD].expects).c_str());
  o.resume = v[RESUME].given;
  o.nullWindow = v[NULL_WINDOW].given;
  o.worker = v[WORKER].given;
  for (int i : {IN, OUT})
    if (!o.worker && !v[i].given)
      return argumentError(NAME, ARGUMENTS[i].name, (std::string("missing; it takes ") + ARGUMENTS[i].expects).c_str());
  return 0;
}

// The inputs already labelled in out, by position, as many times as they were: the first record of
// each output pair is its input. A torn last pair (a crash in mid-write) is cut off.
std::map<std::string, int> labelledInputs(const char* out) {
  std::map<std::string, int> seen;
  std::vector<std::uint8_t> bytes;
  struct stat info;
  // An output that does not exist yet gives an empty map, so --resume also works on a first run.
  if (::stat(out, &info) != 0) return seen;
  if (!readWholeFile(out, bytes, static_cast<std::size_t>(info.st_size))) return seen;
  // Rounds down to whole pairs: with pairs of two 19-byte records, 100 bytes keep 76 and lose 24.
  // The rest has to go because new pairs are appended, and leftover bytes would shift every later
  // pair off its boundary.
  const std::size_t whole = bytes.size() / LABEL_OUTPUT_BYTES * LABEL_OUTPUT_BYTES;
  if (whole != bytes.size()) {
    std::fprintf(stderr, "corvo label: %s ends in a torn record; cutting %zu bytes\n", out, bytes.size() - whole);
    if (::truncate(out, static_cast<off_t>(whole)) != 0) std::fprintf(stderr, "corvo label: cannot cut %s\n", out);
  }
  for (std::size_t at = 0; at < whole; at += LABEL_OUTPUT_BYTES)
    ++seen[std::string(reinterpret_cast<const char*>(&bytes[at]), POSITION_KEY_BYTES)];
  return seen;
}

// nextTask is a byte offset into inputs, not a record number. done counts the skipped records too,
// so done - skipped is the number of labelled ones.
struct LabelRun {
  std::vector<std::uint8_t> inputs;  // the records to label, back to back
  std::size_t nextTask = 0;
  long done = 0, skipped = 0, total = 0;
  int out = -1;
  bool writeFailed = false;
  ProgressMeter* meter = nullptr;
};

void recordResult(LabelRun& run, const std::uint8_t* result) {
  ++run.done;
  if (result[0] != 1) {
    // Each pair goes out in a single write, and a short write counts as a failure. The flag makes
    // nextInput stop handing out tasks, and run reports the error at the end.
    ++run.skipped;
  } else if (::write(run.out, result + 1, LABEL_OUTPUT_BYTES) != LABEL_OUTPUT_BYTES) {
    run.writeFailed = true;
  }
  run.meter->update(run.done);
}

// Copies the next record into the caller's buffer and moves on by one record; false means there is
// no more work, at the end of the inputs or after a failed write.
bool nextInput(void* context, std::uint8_t* task) {
  LabelRun& run = *static_cast<LabelRun*>(context);
  if (run.writeFailed || run.nextTask >= run.inputs.size()) return false;
  std::memcpy(task, &run.inputs[run.nextTask], TRAINING_RECORD_BYTES);
  run.nextTask += TRAINING_RECORD_BYTES;
  return true;
}
void inputDone(void* context, const std::uint8_t* result) { recordResult(*static_cast<LabelRun*>(context), result); }
// Redraws the meter with an unchanged count, for the time between results.
void inputTick(void* context) {
  LabelRun& run = *static_cast<LabelRun*>(context);
  run.meter->update(run.done);
}

// The inputs of this shard that the output does not hold yet, in file order.
bool selectInputs(const LabelOptions& o, LabelRun& run) {
  std::vector<std::uint8_t> all;
  struct stat info;
  if (::stat(o.in, &info) != 0 || !readWholeFile(o.in, all, static_cast<std::size_t>(info.st_size))) return false;
  std::map<std::string, int> seen;
  // This may cut the end of the output, so it has to happen before run opens that file for
  // appending.
  if (o.resume) seen = labelledInputs(o.out);
  long resumed = 0;
  // Bytes after the last whole record are ignored.
  const std::size_t count = all.size() / TRAINING_RECORD_BYTES;
  for (std::size_t i = 0; i < count; ++i) {
    // Records are dealt out in turn by their place in the file: shard 2/4 takes indices 1, 5, 9
    // and so on. The N shares do not overlap and together cover the file, and resuming does not
    // shift them.
    if (static_cast<long>(i % static_cast<std::size_t>(o.shards)) != o.shard - 1) continue;
    const std::uint8_t* r = &all[i * TRAINING_RECORD_BYTES];
    if (!seen.empty()) {
      auto it = seen.find(std::string(reinterpret_cast<const char*>(r), POSITION_KEY_BYTES));
      if (it != seen.end() && it->second > 0) {
        // Each match uses up one count, so duplicates are handled one by one: an input that stands
        // three times in the file and twice in the output is labelled once more.
        --it->second;
        ++resumed;
        continue;
      }
    }
    run.inputs.insert(run.inputs.end(), r, r + TRAINING_RECORD_BYTES);
  }
  run.total = static_cast<long>(run.inputs.size() / TRAINING_RECORD_BYTES);
  if (o.resume) std::fprintf(stderr, "corvo label: %ld inputs already labelled, %ld to go\n", resumed, run.total);
  return true;
}

// Passes on just what shapes a label and the table size. Sharding and resuming are settled in the
// parent, which sends out records already chosen.
std::vector<std::string> workerArgs(const LabelOptions& o) {
  std::vector<std::string> a = {NAME,      "--worker", "--exact-from", std::to_string(o.exactEmpties), "--depth",
                                std::to_string(o.depth), "--table-size", std::to_string(o.tableSize)};
  if (o.nullWindow) a.push_back("--null-window");
  return a;
}

// The single-process counterpart of the pool: the same source of tasks and the same recording,
// with labelRecord called directly.
int labelHere(LabelRun& run, const LabelOptions& o) {
  const LabelSettings settings = settingsOf(o);
  std::uint8_t task[TRAINING_RECORD_BYTES], result[RESULT_BYTES];
  while (!interrupted.load() && nextInput(&run, task)) {
    std::memset(result, 0, sizeof result);
    const int r = labelRecord(labelWorker(), task, result + 1, settings);
    // Nothing is recorded for this input, so a later --resume takes it up again.
    if (r < 0) break;
    result[0] = static_cast<std::uint8_t>(r);
    recordResult(run, result);
  }
  return interrupted.load() ? WORKERS_INTERRUPTED : WORKERS_DONE;
}

int run(int argc, char** argv) {
  LabelOptions o;
  if (const int bad = parseOptions(argc, argv, o)) return bad;
  // A worker must leave here, because its file names may be null and the steps below use them.
  if (o.worker) {
    startWorkerEngine(static_cast<int>(o.tableSize));
    workerSettings = settingsOf(o);
    return serveTasks(TRAINING_RECORD_BYTES, RESULT_BYTES, labelTask);
  }
  LabelRun run;
  if (!selectInputs(o, run)) return commandError(NAME, (std::string("cannot read ") + o.in).c_str());
  // Appending keeps the records of earlier runs, and O_CLOEXEC closes the descriptor in any
  // program this process executes.
  run.out = ::open(o.out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (run.out < 0) return commandError(NAME, (std::string("cannot open ") + o.out + " for appending").c_str());
  const int jobs = static_cast<int>(o.jobs > 0 ? o.jobs : availableCores());
  catchEngineInterrupts();
  ProgressMeter meter(NAME, run.total, "positions");
  run.meter = &meter;
  int outcome;
  // One job or at most one input needs no pool. The engine session is started in this process only
  // on this path.
  if (jobs == 1 || run.total <= 1) {
    startEngineSession(static_cast<int>(o.tableSize));
    outcome = labelHere(run, o);
  } else {
    const WorkerTasks tasks{TRAINING_RECORD_BYTES, RESULT_BYTES, nextInput, inputDone, inputTick, &run};
    // No more workers than inputs: 8 jobs for 3 records start 3.
    outcome = runWorkers(jobs < run.total ? jobs : static_cast<int>(run.total), workerArgs(o), tasks);
  }
  meter.finish(run.done);
  // Closing can report a write error that came late, so its result is checked together with
  // writeFailed, ahead of the pool's outcome.
  const bool closed = ::close(run.out) == 0;
  if (run.skipped) std::fprintf(stderr, "corvo label: %ld inputs were not positions and were skipped\n", run.skipped);
  if (run.writeFailed || !closed) return commandError(NAME, (std::string("cannot write ") + o.out).c_str());
  if (outcome == WORKERS_FAILED) return commandError(NAME, "a worker process failed; the output holds what was labelled");
  if (outcome == WORKERS_INTERRUPTED) {
    std::fprintf(stderr, "corvo label: interrupted; %s holds %ld labelled inputs (--resume goes on)\n", o.out,
                 run.done - run.skipped);
    return EXIT_INTERRUPTED;
  }
  return 0;
}

const CommandRegistration registration{
    {NAME, USAGE,
     "labels sampled positions (19-byte records) with search results: exact from 16 empties, depth 6 before; "
     "two records per input, appended as each finishes",
     run}};
}  // namespace

}  // namespace corvo
