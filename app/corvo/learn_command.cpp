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

namespace {
constexpr const char* NAME = "learn";
constexpr const char* USAGE = "IN.cvp [--passes P] [--weights gradienE.val] [--start FILE] [--stats stats.txt]";

struct LearnOptions {
  const char* in = nullptr;
  long passes = 1;
  const char* weights = FLOAT_WEIGHTS_FILE;
  const char* start = nullptr;
  const char* stats = LEARN_STATS_FILE;
};

int parseOptions(int argc, char** argv, LearnOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = v != nullptr;
    if (!std::strcmp(a, "--passes")) ok = parseWholeNumber(v, 1, 1000000, o.passes);
    else if (!std::strcmp(a, "--weights") && ok) o.weights = v;
    else if (!std::strcmp(a, "--start") && ok) o.start = v;
    else if (!std::strcmp(a, "--stats") && ok) o.stats = v;
    else if (a[0] != '-' && !o.in) {
      o.in = a;
      continue;
    } else {
      return unreadArgumentError(NAME, a);
    }
    if (!ok) return commandError(NAME, (std::string("bad value for ") + a + " (usage: corvo learn " + USAGE + ")").c_str());
    ++i;
  }
  if (!o.in) return commandError(NAME, (std::string("usage: corvo learn ") + USAGE).c_str());
  return 0;
}

// One pass with its progress drawn from the records it has read.
LearnStats passWithProgress(const LearnOptions& o, int pass, long records) {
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
  LearnStats s = learningPass(o.in, &interrupted, &read);
  finished = true;
  watcher.join();
  meter.finish(read.load());
  return s;
}

int run(int argc, char** argv) {
  LearnOptions o;
  if (const int bad = parseOptions(argc, argv, o)) return bad;
  struct stat info;
  if (::stat(caseInsensitivePath(o.in).c_str(), &info) != 0) return commandError(NAME, (std::string("cannot open ") + o.in).c_str());
  const long records = static_cast<long>(info.st_size / TRAINING_RECORD_BYTES);
  initBoardTables();
  clearLearnWeights();
  if (o.start && !readFloatWeights(o.start)) return commandError(NAME, (std::string("cannot open ") + o.start).c_str());
  catchEngineInterrupts();
  for (int pass = 0; pass < o.passes; ++pass) {
    const LearnStats s = passWithProgress(o, pass, records);
    if (interrupted.load()) {
      std::fprintf(stderr, "corvo learn: interrupted in pass %d; %s holds the weights of the passes before\n", pass, o.weights);
      return EXIT_INTERRUPTED;
    }
    if (!s.opened) return commandError(NAME, (std::string("cannot open ") + o.in).c_str());
    const std::string line = learnStatsLine(pass, s);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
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
