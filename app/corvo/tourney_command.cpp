// corvo tourney: the self-play tournament of the window's command, pairs of engine games from the
// 12-move openings of "outBoards.txt" into "tourney.txt"; with --sample the evaluation's sampling mode
// is on and the four training files are appended in DIR. Pairs are played by --jobs worker processes
// and written in order; every pair draws from its own seeded stream, so the games do not depend on the
// number of jobs.
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "control/game_search.h"
#include "engine/eval/training_sample.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "platform/clock.h"
#include "platform/progress_meter.h"
#include "tools/tournament.h"

namespace corvo {

namespace {
// Plays numbered pairs of self-play games, in this process or spread over worker processes, and
// writes their texts in pair order. run parses the options, fixes the seed and the absolute paths,
// then takes one of three ways: serve pairs as a worker, play them in turn through runTournament,
// or hand out pair numbers with nextPair and collect the results with pairDone. A worker gets its
// settings on its command line and sends back one PairResult per number; the parent keeps early
// results waiting and appends the text. Each process that plays swaps the real clock for a virtual
// one.
constexpr const char* NAME = "tourney";
constexpr const char* USAGE =
    "[--pairs N] [--openings FILE] [--level L] [--endgame-depth E] [--jobs J] [--sample DIR] [--seed S] [--output FILE] "
    "[--table-size 0..7]";

// Seed -1 and jobs 0 stand for "not given": the parser takes seeds from 0 and jobs from 1, so
// neither can be typed. run then fills them from the time and the number of cores.
struct TourneyOptions {
  long pairs = TOURNAMENT_PAIRS, level = 6, endgameDepth = 6, jobs = 0, seed = -1, tableSize = 3;
  std::string openings = TOURNAMENT_OPENINGS_FILE;
  std::string output = TOURNAMENT_OUTPUT_FILE;
  std::string sample;
  bool worker = false;
};

// The book draws from a generator it seeds from the clock; a clock that counts only its own reads,
// restarted at every pair, keeps each pair's games a function of the seed. At fixed depth nothing else
// reads the time.
std::atomic<std::int64_t> virtualMs{0};
// Each read moves time on by 1 ms, so code that polls until some time has passed still gets there.
std::int64_t virtualNow() { return ++virtualMs; }
// Moves the clock on instead of blocking. Zero and negative waits are ignored, so time cannot run
// backwards here.
void virtualSleep(int millis) {
  if (millis > 0) virtualMs += millis;
}
const ClockSource VIRTUAL_CLOCK{virtualNow, virtualSleep};
// Pair 3 restarts at 3000000 and its first read gives 3000001, whichever process plays it. The
// cast comes before the multiplication because pair 1000000 gives 10^12, too much for a 32-bit
// int.
void restartClock(int pair) { virtualMs = static_cast<std::int64_t>(pair) * 1000000; }

// Needed because sampling changes the working folder later: "out.txt" in /home/games becomes
// "/home/games/out.txt". Empty and absolute paths come back unchanged, as does any path when
// getcwd fails.
std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  if (!::getcwd(here, sizeof here)) return path;
  return std::string(here) + "/" + path;
}

enum { PAIRS, OPENINGS, LEVEL, ENDGAME_DEPTH, JOBS, SAMPLE, SEED, OUTPUT, TABLE_SIZE, WORKER, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"--pairs", ARGUMENT_NUMBER, "N", "a number of pairs from 1 to 1000000", 1, 1000000},
    {"--openings", ARGUMENT_TEXT, "FILE", "a file of 12-move openings such as outBoards.txt"},
    FIXED_LEVEL_OPTION,
    {"--endgame-depth", ARGUMENT_NUMBER, "E", "a number of empty squares: 0 to 30", 0, 30},
    JOBS_OPTION,
    {"--sample", ARGUMENT_TEXT, "DIR", "the folder the training files are appended in"},
    SEED_OPTION,
    {"--output", ARGUMENT_TEXT, "FILE", "the tournament record to write"},
    TABLE_SIZE_OPTION,
    WORKER_OPTION,
};

int parseOptions(int argc, char** argv, TourneyOptions& o) {
  ArgumentValue v[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  takeNumber(v[PAIRS], o.pairs);
  takeNumber(v[LEVEL], o.level);
  takeNumber(v[ENDGAME_DEPTH], o.endgameDepth);
  takeNumber(v[JOBS], o.jobs);
  takeNumber(v[SEED], o.seed);
  takeNumber(v[TABLE_SIZE], o.tableSize);
  if (v[OPENINGS].given) o.openings = v[OPENINGS].text;
  if (v[OUTPUT].given) o.output = v[OUTPUT].text;
  if (v[SAMPLE].given) o.sample = v[SAMPLE].text;
  o.worker = v[WORKER].given;
  return 0;
}

TournamentSettings settingsOf(const TourneyOptions& o) {
  TournamentSettings s;
  s.pairs = static_cast<int>(o.pairs);
  s.level = static_cast<int>(o.level);
  s.endgameDepth = static_cast<int>(o.endgameDepth);
  s.openings = o.openings;
  s.output = o.output;
  s.seed = static_cast<std::uint32_t>(o.seed);
  // Without this hook a pair's clock would run on from the pair its process played before, and so
  // depend on the number of jobs.
  s.pairStart = restartClock;
  return s;
}

// The engine as the window has it, then the working folder of the sampled positions.
bool startTournamentEngine(const TourneyOptions& o, bool quiet) {
  if (quiet) startWorkerEngine(static_cast<int>(o.tableSize));
  else startEngineSession(static_cast<int>(o.tableSize));
  resetCurrentGame();
  currentGame.brain = BRAIN_FULL;
  setClockSource(&VIRTUAL_CLOCK);
  if (o.sample.empty()) return true;
  gameSearchSettings.trainingNoise = 1;
  return ::chdir(o.sample.c_str()) == 0;
}

TournamentSettings workerSettings;
std::string workerSampleFolder;
bool playTask(const std::uint8_t* task, std::uint8_t* result) {
  std::int32_t pair;
  std::memcpy(&pair, task, sizeof pair);
  PairResult r;
  if (playPair(sessionEngine(), pair, workerSettings, r) == TOURNAMENT_STOPPED) return false;
  if (gameSearchSettings.unwrittenSamples.load() > 0) {
    std::fprintf(stderr, "corvo tourney: cannot write the sampled positions in %s\n", workerSampleFolder.c_str());
    return false;
  }
  std::memcpy(result, &r, sizeof r);
  return true;
}

struct TourneyRun {
  TournamentSettings settings;
  TournamentTotals totals;
  NumberedTasks pairs{1, 1};  // the pairs to hand out, from 1
  int written = 0;      // pairs written in order so far
  bool ended = false;   // a pair could not be played: nothing after it is written
  std::map<int, PairResult> waiting;
  ProgressMeter* meter = nullptr;
};

bool nextPair(void* context, std::uint8_t* task) {
  TourneyRun& run = *static_cast<TourneyRun*>(context);
  return !run.ended && !run.totals.unwritten && run.pairs.handOut(task);
}

void pairDone(void* context, const std::uint8_t* bytes) {
  TourneyRun& run = *static_cast<TourneyRun*>(context);
  PairResult r;
  std::memcpy(&r, bytes, sizeof r);
  run.waiting[r.pair] = r;
  for (auto it = run.waiting.find(run.written + 1); !run.ended && it != run.waiting.end();
       it = run.waiting.find(run.written + 1)) {
    if (!appendText(run.settings.output.c_str(), pairText(it->second, run.totals))) run.totals.unwritten = true;
    run.ended = !it->second.played;
    ++run.written;
    run.waiting.erase(it);
  }
  run.meter->update(run.written);
}

void pairTick(void* context) {
  TourneyRun& run = *static_cast<TourneyRun*>(context);
  run.meter->update(run.written);
}

ProgressMeter* sequentialMeter = nullptr;
// The callback gets only a pair number, so the meter comes from a global that must be set before
// runTournament starts.
void afterSequentialPair(int pair) { sequentialMeter->update(pair); }

// Leaves out --pairs and --output, since the parent chooses the pairs and writes the text. The
// seed is already settled by now, so all workers share it even if none was given.
std::vector<std::string> workerArgs(const TourneyOptions& o) {
  std::vector<std::string> a = {NAME, "--worker", "--level", std::to_string(o.level), "--endgame-depth",
                                std::to_string(o.endgameDepth), "--seed", std::to_string(o.seed), "--openings",
                                o.openings, "--table-size", std::to_string(o.tableSize)};
  if (!o.sample.empty()) a.insert(a.end(), {"--sample", o.sample});
  return a;
}

int report(int outcome, const TourneyRun& run, const TourneyOptions& o) {
  if (outcome == TOURNAMENT_NO_OPENINGS) {
    return commandError(NAME, (std::string("cannot open the openings file ") + o.openings).c_str());
  }
  if (outcome == TOURNAMENT_STOPPED) {
    std::fprintf(stderr, "corvo tourney: interrupted after %d whole pairs in %s (no summary)\n", run.written,
                 o.output.c_str());
    return EXIT_INTERRUPTED;
  }
  // The window's status text, with plain line breaks.
  for (char c : tournamentStatus(run.totals))
    if (c != '\r') std::putchar(c);
  std::putchar('\n');
  return 0;
}

int run(int argc, char** argv) {
  TourneyOptions o;
  if (const int bad = parseOptions(argc, argv, o)) return bad;
  if (o.seed < 0) o.seed = static_cast<long>(static_cast<std::uint32_t>(std::time(nullptr)));
  o.openings = absolute(o.openings);
  o.output = absolute(o.output);
  if (!o.sample.empty()) o.sample = absolute(o.sample);
  if (o.worker) {
    if (!startTournamentEngine(o, true)) return 1;
    workerSettings = settingsOf(o);
    workerSampleFolder = o.sample;
    applyTournamentSettings(workerSettings);
    return serveTasks(sizeof(std::int32_t), sizeof(PairResult), playTask);
  }
  // Before any progress line: without openings nothing is played.
  if (!openingsFileOpens(o.openings.c_str())) return report(TOURNAMENT_NO_OPENINGS, TourneyRun{}, o);
  const int jobs = static_cast<int>(o.jobs > 0 ? o.jobs : availableCores());  // 0: one per core
  std::fprintf(stderr, "corvo tourney: %ld pairs at level %ld, seed %ld, %d jobs\n", o.pairs, o.level, o.seed, jobs);
  TourneyRun run;
  run.settings = settingsOf(o);
  run.pairs.end = static_cast<std::int32_t>(o.pairs) + 1;
  ProgressMeter meter(NAME, o.pairs, "pairs");
  run.meter = &meter;
  catchEngineInterrupts();
  int outcome;
  if (jobs == 1) {
    if (!startTournamentEngine(o, false)) return commandError(NAME, ("cannot enter " + o.sample).c_str());
    sequentialMeter = &meter;
    outcome = runTournament(sessionEngine(), run.settings, run.totals, afterSequentialPair);
    run.written = run.totals.pairs;
  } else {
    if (!o.sample.empty() && ::access(o.sample.c_str(), W_OK) != 0)
      return commandError(NAME, ("cannot write in " + o.sample).c_str());
    if (std::FILE* f = std::fopen(o.output.c_str(), "wb")) std::fclose(f);
    else return commandError(NAME, ("cannot create " + o.output).c_str());
    const WorkerTasks tasks{sizeof(std::int32_t), sizeof(PairResult), nextPair, pairDone, pairTick, &run};
    const int jobsUsed = jobs < o.pairs ? jobs : static_cast<int>(o.pairs);
    const WorkerOutcome w = runWorkers(jobsUsed, workerArgs(o), tasks);
    if (w == WORKERS_FAILED) return commandError(NAME, "a worker process failed");
    outcome = w == WORKERS_INTERRUPTED ? TOURNAMENT_STOPPED : run.ended ? TOURNAMENT_NO_OPENINGS : TOURNAMENT_DONE;
    if (outcome == TOURNAMENT_DONE && !appendText(o.output.c_str(), tournamentSummary(run.totals)))
      run.totals.unwritten = true;
  }
  meter.finish(run.written);
  // A file that lacks pairs or its summary is no tournament record: no totals as if it were.
  if (run.totals.unwritten) return commandError(NAME, ("cannot write " + o.output).c_str());
  if (gameSearchSettings.unwrittenSamples.load() > 0)
    return commandError(NAME, ("cannot write the sampled positions in " + o.sample).c_str());
  return report(outcome, run, o);
}

const CommandRegistration registration{
    {NAME, USAGE,
     "the self-play tournament: N pairs (820) at level L (6) from the openings of outBoards.txt into tourney.txt; "
     "--sample DIR appends the training positions there",
     run}};
}  // namespace

}  // namespace corvo
