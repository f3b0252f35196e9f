// corvo learn IN.cvp: passes of the gradient-descent learning of the last stage's weights over solved
// positions, from zero weights (or --start FILE), each pass's stats line on standard output and in
// stats.txt, the float weights rewritten (atomically) after every whole pass.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_workers.h"
#include "engine/board/line_tables.h"
#include "engine/eval/training_sample.h"
#include "platform/progress_meter.h"
#include "tools/learning_pass.h"
#include "tools/learning_tables.h"
#include "tools/training_file.h"

namespace corvo {

namespace {
// Runs gradient-descent passes over one file of solved positions and saves the weights after each.
// The weights live in the shared learning tables: run clears them or fills them from a file,
// learningPass changes them and writeFloatWeights stores them. passWithProgress wraps a pass with
// a second thread that draws its progress. The interrupt flag is handed into the pass and looked
// at again before anything is saved.
constexpr const char* NAME = "learn";
constexpr const char* USAGE = "IN.cvp [--passes P] [--weights gradienE.val] [--start FILE] [--stats stats.txt]";

// Holds the defaults; parseOptions overwrites a field only when its option was given.
struct LearnOptions {
  const char* in = nullptr;
  long passes = 1;
  const char* weights = FLOAT_WEIGHTS_FILE;
  const char* start = nullptr;
  const char* stats = LEARN_STATS_FILE;
};

enum { IN, PASSES, WEIGHTS, START, STATS, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.cvp", ARGUMENT_TEXT, "", "a file of solved positions (19-byte records)", 0, 0, nullptr, true},
    {"--passes", ARGUMENT_NUMBER, "P", "a number of passes from 1 to 1000000", 1, 1000000},
    // The float weights the passes write, not an archive the engine reads.
    {"--weights", ARGUMENT_TEXT, "gradienE.val", "the float weights file to write"},
    {"--start", ARGUMENT_TEXT, "FILE", "a float weights file to start from"},
    {"--stats", ARGUMENT_TEXT, "stats.txt", "the file the stats lines are appended to"},
};

int parseOptions(int argc, char** argv, LearnOptions& o) {
  ArgumentValue v[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  o.in = v[IN].text;
  if (v[PASSES].given) o.passes = v[PASSES].number;
  if (v[WEIGHTS].given) o.weights = v[WEIGHTS].text;
  if (v[START].given) o.start = v[START].text;
  if (v[STATS].given) o.stats = v[STATS].text;
  return 0;
}

// One pass with its progress drawn from the records it has read.
LearnStats passWithProgress(const LearnOptions& o, int pass, long records) {
  // Both are atomic because two threads use them: the pass counts its records in read while the
  // watcher polls it, and finished tells the watcher to end.
  std::atomic<long> read{0};
  std::atomic<bool> finished{false};
  const std::string what = std::string(NAME) + " pass " + std::to_string(pass);
  ProgressMeter meter(what.c_str(), records, "records");
  std::thread watcher([&] {
    while (!finished.load()) {
      meter.update(read.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The pass itself runs on the calling thread; the watcher only draws.
  LearnStats s = learningPass(o.in, &interrupted, &read);
  // Must be set before the join, which would otherwise wait forever. The watcher sees it after its
  // current sleep, so a pass may end up to about 100 ms late.
  finished = true;
  watcher.join();
  // Called after the join, so two threads are not using the meter at once.
  meter.finish(read.load());
  return s;
}

int run(int argc, char** argv) {
  LearnOptions o;
  if (const int bad = parseOptions(argc, argv, o)) return bad;
  struct stat info;
  if (::stat(caseInsensitivePath(o.in).c_str(), &info) != 0) return commandError(NAME, (std::string("cannot open ") + o.in).c_str());
  // Serves only as the meter's total: 1900 bytes of 19-byte records make 100, and a remainder is
  // dropped.
  const long records = static_cast<long>(info.st_size / TRAINING_RECORD_BYTES);
  initBoardTables();
  clearLearnWeights();
  // The tables are cleared first, so without --start the learning begins from zero.
  if (o.start && !readFloatWeights(o.start)) return commandError(NAME, (std::string("cannot open ") + o.start).c_str());
  catchEngineInterrupts();
  // Passes are numbered from 0, so a default run reports a single pass 0.
  for (int pass = 0; pass < o.passes; ++pass) {
    const LearnStats s = passWithProgress(o, pass, records);
    // Checked before any output: a stopped pass may have changed the weights in memory part of the
    // way, so neither its stats line nor its weights are stored.
    if (interrupted.load()) {
      std::fprintf(stderr, "corvo learn: interrupted in pass %d; %s holds the weights of the passes before\n", pass, o.weights);
      return EXIT_INTERRUPTED;
    }
    if (!s.opened) return commandError(NAME, (std::string("cannot open ") + o.in).c_str());
    const std::string line = learnStatsLine(pass, s);
    std::fputs(line.c_str(), stdout);
    // Flushed after each pass, so a reader behind a pipe gets the line at once instead of when the
    // buffer fills.
    std::fflush(stdout);
    // A stats file that cannot be written only gives a warning, whereas failing to write the
    // weights ends the command.
    if (!appendLearnStats(o.stats, line)) std::fprintf(stderr, "corvo learn: cannot append to %s\n", o.stats);
    if (!writeFloatWeights(o.weights)) return commandError(NAME, (std::string("cannot write ") + o.weights).c_str());
  }
  return 0;
}

const CommandRegistration registration{
    {NAME, USAGE,
     "gradient-descent passes over solved positions (one from zero by default): the stats line per pass, the float "
     "weights into gradienE.val",
     run}};
}  // namespace

}  // namespace corvo
