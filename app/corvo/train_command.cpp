// corvo train: the steps that rebuild the engine's weights from the WTHOR games. "positions" replays
// the games into a positions file, "solve" adds exact labels (resumable), "fit" fits the four stored
// stages and writes a weights file for `corvo weights pack`.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "app/corvo/search_label.h"
#include "files/saved_game.h"
#include "files/wthor.h"
#include "platform/progress_meter.h"
#include "tools/training/label_solving.h"
#include "tools/training/pattern_fit.h"
#include "tools/training/training_set.h"
#include "tools/training/weights_check.h"

namespace corvo {

namespace {
// Carries out one of five actions, picked by run through the ACTIONS table, and links them by
// files: the positions file one action writes is what three others read. solve and label share
// their selection options and readSelection; both ask boardsToSolve which boards to work on and
// append scores to a labels file in batches. fit joins positions with both kinds of label, fits on
// the earlier years and measures the result on the years held out. openings stands apart and only
// takes move strings from the games. A step reports its own failure and returns the exit status.
constexpr const char* NAME = "train";
// Plain text, not built from the argument tables below, so an option added to a table has to be
// added here by hand.
constexpr const char* USAGE =
    "positions WTHOR_FOLDER OUT.pos | solve IN.pos SOLVED.lab [--min-empties N] [--max-empties N] [--limit N] "
    "[--threads N] [--from-year Y] [--to-year Y] [--engine WEIGHTS.cvw] | label IN.pos SEARCHED.lab --min-empties N --max-empties N "
    "[--level L] [--limit N] [--threads N] [--from-year Y] [--to-year Y] [--engine WEIGHTS.cvw] | openings WTHOR_FOLDER OUT.txt [--from-year Y] [--moves N] [--count N] | fit IN.pos OUT.dat [--solved FILE]... [--holdout-from YEAR] [--passes N] [--rate R] [--final-rate R] [--momentum M] [--prior P] [--estimate-weight W] [--estimate-empties N] [--searched FILE]... [--search-mix M] [--stochastic] "
    "[--checkpoint FILE] [--threads N] [--min-empties N] [--max-empties N]";

// The label solver's own limit: beyond it only the engine (--engine) solves in reasonable time.
constexpr long MOST_SOLVER_EMPTIES = 30;

// solve and label take the same selection of positions; label also takes its level (the last entry).
enum { IN, OUT, MIN_EMPTIES, MAX_EMPTIES, LIMIT, THREADS, ENGINE, FROM_YEAR, TO_YEAR, LEVEL, SELECTION_COUNT };
// constexpr, so the row can stand in a constant table. The two labels files differ only in name
// and description; the remaining entries are the same as for IN.pos.
constexpr ArgumentSpec labelsFile(const char* out, const char* expectsOut) {
  return {out, ARGUMENT_TEXT, "", expectsOut, 0, 0, nullptr, true};
}
// Rows stand in the order of the enum above, because the steps look values up as v[LIMIT],
// v[ENGINE] and so on. There is one row less than SELECTION_COUNT: LEVEL comes last so that this
// table can simply stop before it. The upper bound 1L << 40 needs a 64-bit long.
const ArgumentSpec SOLVE_ARGUMENTS[SELECTION_COUNT - 1] = {
    {"IN.pos", ARGUMENT_TEXT, "", "a positions file of corvo train positions", 0, 0, nullptr, true},
    labelsFile("SOLVED.lab", "the exact labels file, read first and appended to"),
    MIN_EMPTIES_OPTION,
    MAX_EMPTIES_OPTION,
    {"--limit", ARGUMENT_NUMBER, "N", "a number of positions: 0 (all) to 1099511627776", 0, 1L << 40},
    // Positions at a time, each in a worker process: not threads of one search.
    {"--threads", ARGUMENT_NUMBER, "N", "a number of positions at a time: 1 to 256", 1, 256},
    {"--engine", ARGUMENT_TEXT, "WEIGHTS.cvw", "a weights archive file, or neutral"},
    FROM_YEAR_OPTION,
    {"--to-year", ARGUMENT_NUMBER, "Y", "a year: 0 to 9999", 0, 9999},
};
// Gives row i of label's table: solve's row, except for a renamed output file and the added level.
// LEVEL has to be tested first, since SOLVE_ARGUMENTS ends at index 8 and has no row 9 to copy.
ArgumentSpec labelArgument(int i) {
  if (i == LEVEL) return FIXED_LEVEL_OPTION;
  ArgumentSpec spec = SOLVE_ARGUMENTS[i];
  if (i == OUT) spec = labelsFile("SEARCHED.lab", "the search labels file, read first and appended to");
  return spec;
}
// Filled by calls at start-up from SOLVE_ARGUMENTS, so it must stay below that table: objects in
// one source file are initialised in the order they are written.
const ArgumentSpec LABEL_ARGUMENTS[SELECTION_COUNT] = {
    labelArgument(0), labelArgument(1), labelArgument(2), labelArgument(3), labelArgument(4),
    labelArgument(5), labelArgument(6), labelArgument(7), labelArgument(8), labelArgument(9),
};

// Reads the arguments of solve or label into request; false once a message is printed.
bool readSelection(const char* command, const ArgumentSpec* specs, int count, int argc, char** argv,
                   LabelSolveRequest& request, const char*& enginePath, ArgumentValue* v) {
  // v needs room for count values. Nothing past TO_YEAR is read here, so solve's shorter array is
  // enough, and label looks at its level itself.
  if (!readArguments(command, specs, count, argc, argv, v)) return false;
  request.solvedPath = v[OUT].text;
  takeNumber(v[MIN_EMPTIES], request.minEmpties);
  takeNumber(v[MAX_EMPTIES], request.maxEmpties);
  takeNumber(v[THREADS], request.threads);
  takeNumber(v[FROM_YEAR], request.fromYear);
  takeNumber(v[TO_YEAR], request.toYear);
  // The limit and the engine path change only when the option was given, so whatever the caller
  // set beforehand serves as the default: solve starts from a null path, label from "neutral".
  if (v[LIMIT].given) request.limit = static_cast<std::size_t>(v[LIMIT].number);
  if (v[ENGINE].given) enginePath = v[ENGINE].text;
  return true;
}

// The first two names also index POSITIONS_ARGUMENTS, whose rows begin with the same folder and an
// output file. Inserting a value before WTHOR_OUT would break positionsStep as well.
enum { WTHOR_FOLDER, WTHOR_OUT, WTHOR_FROM_YEAR, MOVES, OPENINGS_COUNT, OPENINGS_ARGUMENT_COUNT };
const ArgumentSpec OPENINGS_ARGUMENTS[OPENINGS_ARGUMENT_COUNT] = {
    {"WTHOR_FOLDER", ARGUMENT_TEXT, "", "a folder of WTHOR game files", 0, 0, nullptr, true},
    {"OUT.txt", ARGUMENT_TEXT, "", "the openings file to write", 0, 0, nullptr, true},
    FROM_YEAR_OPTION,
    {"--moves", ARGUMENT_NUMBER, "N", "a number of moves from 1 to 40", 1, 40},
    {"--count", ARGUMENT_NUMBER, "N", "a number of openings from 1 to 100000", 1, 100000},
};
// Copies the folder row from OPENINGS_ARGUMENTS, which therefore has to be defined first.
const ArgumentSpec POSITIONS_ARGUMENTS[2] = {
    OPENINGS_ARGUMENTS[WTHOR_FOLDER],
    {"OUT.pos", ARGUMENT_TEXT, "", "the positions file to write", 0, 0, nullptr, true},
};

// Reads the whole folder into memory, collects the positions of all its files in one vector and
// writes that in a single call. Nothing is written when the folder cannot be read.
int positionsStep(int argc, char** argv) {
  ArgumentValue v[2];
  if (!readArguments("train positions", POSITIONS_ARGUMENTS, 2, argc, argv, v)) return EXIT_BAD_INPUT;
  const char* folder = v[WTHOR_FOLDER].text;
  const char* outPath = v[WTHOR_OUT].text;
  std::vector<WthorFile> files;
  std::string error;
  if (!readWthorFolder(folder, files, error)) return commandError(NAME, error.c_str());
  std::vector<TrainingPosition> positions;
  const int games = collectWthorPositions(files, positions);
  if (!writeTrainingPositions(outPath, positions, error)) return commandError(NAME, error.c_str());
  std::printf("%s: %zu positions of %d games\n", outPath, positions.size(), games);
  return 0;
}

// The engine's own solver in worker processes that load the weights of enginePath (the threaded
// label solver runs the same solver in this process). Returns the new labels, or −1 with error set;
// stopped sets when a stop ended it early (what came whole is kept).
long solveWithEngine(const std::vector<TrainingPosition>& positions, const LabelSolveRequest& request,
                     const char* enginePath, std::string& error, bool& stopped) {
  std::vector<std::uint8_t> weights;
  std::vector<BitBoard> todo;
  // Weights and boards are both prepared before any worker starts, so a bad weights file or an
  // unreadable labels file ends the step with −1 and no process launched.
  if (!readWeightsOrNeutral(enginePath, weights, error) || !boardsToSolve(positions, request, todo, error)) return -1;
  std::vector<SolvedLabel> batch;
  std::size_t done = 0;
  bool failed = false;
  ProgressMeter meter(static_cast<long>(todo.size()), 0, [](long d, long total, double seconds, bool) {
    char line[96];
    std::snprintf(line, sizeof line, "solved %ld of %ld, %.0f s", d, total, seconds);
    return std::string(line);
  });
  // Time of the last append. It is compared only when an answer arrives, so during one long solve
  // nothing is written, however much time passes.
  auto last = std::chrono::steady_clock::now();
  catchEngineInterrupts();
  const WorkerOutcome outcome = runEngineWorkers(
      todo.size(), request.threads, [&] { startEngineWorker(weights.data()); },
      [&](std::size_t i) { return engineExactScore(gameBoardOf(todo[i], BLACK)); },
      [&](std::size_t i, int score) {
        // A label pairs the score with the board of the same index i, so answers may come back in
        // any order. An Othello score lies within −64 to 64 and fits the int8_t.
        batch.push_back({todo[i], static_cast<std::int8_t>(score)});
        ++done;
        const auto now = std::chrono::steady_clock::now();
        // Appends after 500 answers or once more than 10 seconds have gone by, which bounds what a
        // crash can lose without writing for every board. With 1200 answers inside 10 seconds, 500
        // and 500 are written here and the last 200 after the loop.
        if (batch.size() >= 500 || now - last > std::chrono::seconds(10)) {
          // Once an append has failed, the || skips all later ones, so error keeps the message of
          // the first failure.
          failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
          batch.clear();
          last = now;
          meter.show(static_cast<long>(done));
        }
      });
  // Writes the rest of the batch whatever the outcome was, so that answers received before a stop
  // or a lost worker are on disk before either is reported.
  failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
  if (!failed && outcome == WORKERS_FAILED) {
    error = std::string("a worker process failed; ") + request.solvedPath + " holds what was solved";
    failed = true;
  }
  // A stop is not a failure: the count is still returned, and the caller tells the two apart by
  // this flag.
  stopped = outcome == WORKERS_INTERRUPTED;
  return failed ? -1 : static_cast<long>(done);
}

// A null enginePath chooses the threaded solver in this process; a path given with --engine
// chooses worker processes. Both return the number of new labels, or a negative value with error
// set.
int solveStep(int argc, char** argv) {
  LabelSolveRequest request;
  const char* enginePath = nullptr;
  request.threads = defaultJobs();
  ArgumentValue v[SELECTION_COUNT - 1];
  if (!readSelection("train solve", SOLVE_ARGUMENTS, SELECTION_COUNT - 1, argc, argv, request, enginePath, v))
    return EXIT_BAD_INPUT;
  if (v[MAX_EMPTIES].number > MOST_SOLVER_EMPTIES)
    return argumentError("train solve", (std::string("--max-empties '") + v[MAX_EMPTIES].text + "'").c_str(),
                         "more empty squares than the solver takes (0 to 30)");
  std::vector<TrainingPosition> positions;
  std::string error;
  if (!readTrainingPositions(v[IN].text, positions, error)) return commandError(NAME, error.c_str());
  bool stopped = false;
  const long solved = enginePath ? solveWithEngine(positions, request, enginePath, error, stopped)
                                 : solveMissingLabels(sessionEngine(), positions, request, error);
  if (solved < 0) return commandError(NAME, error.c_str());
  // Only solveWithEngine sets stopped, so this branch is not reached after the solver in this
  // process.
  if (stopped) {
    std::fprintf(stderr, "corvo train: interrupted; %s holds %ld new exact labels (running it again goes on)\n",
                 request.solvedPath.c_str(), solved);
    return EXIT_INTERRUPTED;
  }
  std::printf("%s: %ld new exact labels\n", request.solvedPath.c_str(), solved);
  return 0;
}

// Search labels: the distinct positions of the request, searched at a level by the engine with the
// weights of enginePath in worker processes, appended in batches (a stopped run resumes). The file
// holds solved-label records whose score is the search's, rounded to discs.
int labelStep(int argc, char** argv) {
  LabelSolveRequest request;
  const char* enginePath = "neutral";
  request.threads = defaultJobs();
  // −1 marks an option that was not given, which makes both required. With only --min-empties 20
  // the maximum is still −1, below 20, and the check further down refuses the run.
  request.minEmpties = -1;
  request.maxEmpties = -1;
  ArgumentValue v[SELECTION_COUNT];
  if (!readSelection("train label", LABEL_ARGUMENTS, SELECTION_COUNT, argc, argv, request, enginePath, v))
    return EXIT_BAD_INPUT;
  const long level = v[LEVEL].given ? v[LEVEL].number : 8;
  if (request.minEmpties < 0 || request.maxEmpties < request.minEmpties)
    return commandError(NAME, "label needs --min-empties and --max-empties (min ≤ max)");
  // A level that would solve there gives exact or won/lost results, not a search estimate.
  if (!levelSearchesMidgame(int(level), request.minEmpties))
    return commandError(NAME, "the level solves positions with that few empties: raise --min-empties or lower --level");
  std::vector<TrainingPosition> positions;
  std::vector<std::uint8_t> weights;
  std::vector<BitBoard> todo;
  std::string error;
  if (!readTrainingPositions(v[IN].text, positions, error) || !readWeightsOrNeutral(enginePath, weights, error) ||
      !boardsToSolve(positions, request, todo, error))
    return commandError(NAME, error.c_str());
  positions.clear();
  positions.shrink_to_fit();
  std::vector<SolvedLabel> batch;
  std::size_t done = 0;
  bool failed = false;
  ProgressMeter meter("searched", static_cast<long>(todo.size()), "positions");
  auto last = std::chrono::steady_clock::now();
  catchEngineInterrupts();
  const WorkerOutcome outcome = runEngineWorkers(
      todo.size(), request.threads, [&] { startEngineWorker(weights.data()); },
      [&](std::size_t i) { return engineSearchTenths(gameBoardOf(todo[i], BLACK), int(level)); },
      [&](std::size_t i, int tenths) {
        // Rounds tenths to whole discs, halves away from zero. Integer division cuts towards zero,
        // so the 5 has to carry the sign: 35 gives 40 / 10 = 4, 34 gives 39 / 10 = 3 and −35 gives
        // −40 / 10 = −4. The clamp holds estimates to the 64 discs of the board, 700 tenths
        // becoming 64, which also keeps the value inside the int8_t.
        const int discs = std::clamp((tenths >= 0 ? tenths + 5 : tenths - 5) / 10, -64, 64);
        batch.push_back({todo[i], static_cast<std::int8_t>(discs)});
        ++done;
        meter.update(static_cast<long>(done));
        const auto now = std::chrono::steady_clock::now();
        // Same scheme as in solveWithEngine with wider limits, 2000 answers or 30 seconds.
        if (batch.size() >= 2000 || now - last > std::chrono::seconds(30)) {
          failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
          batch.clear();
          last = now;
        }
      });
  // Has to come before the outcome is judged: the messages below say that the file holds what was
  // searched, which is true only once the last batch is in it.
  failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
  meter.finish(static_cast<long>(done));
  // Answers are kept as they come, so a run after a lost worker or a stop searches only what is missing.
  if (!failed && outcome == WORKERS_FAILED) {
    error = std::string("a worker process failed; ") + request.solvedPath + " holds what was searched";
    failed = true;
  }
  // Tested before the interrupt, because after a failed append the count in done is higher than
  // the number of labels in the file.
  if (failed) return commandError(NAME, error.c_str());
  if (outcome == WORKERS_INTERRUPTED) {
    std::fprintf(stderr, "corvo train: interrupted; %s holds %zu new search labels (running it again goes on)\n",
                 request.solvedPath.c_str(), done);
    return EXIT_INTERRUPTED;
  }
  std::printf("%s: %zu new search labels at level %ld\n", request.solvedPath.c_str(), done, level);
  return 0;
}

// Indexes FIT_ARGUMENTS, so a new option needs its name here and its row there at the same place.
enum { FIT_IN, FIT_OUT, SOLVED, SEARCHED, SEARCH_MIX, CHECKPOINT, HOLDOUT_FROM, PASSES, FIT_THREADS, RATE,
       FINAL_RATE, PRIOR, ESTIMATE_WEIGHT, ESTIMATE_EMPTIES, MOMENTUM, STOCHASTIC, FIT_MIN_EMPTIES, FIT_MAX_EMPTIES,
       FIT_COUNT };
// LONG_MAX stands for no practical upper limit. Bounds in this table are inclusive; where an end
// value must be refused, fitStep checks it again through readOpenBound.
const ArgumentSpec FIT_ARGUMENTS[FIT_COUNT] = {
    SOLVE_ARGUMENTS[IN],
    {"OUT.dat", ARGUMENT_TEXT, "", "the raw weights file to write", 0, 0, nullptr, true},
    {"--solved", ARGUMENT_TEXT, "FILE", "a file of exact labels", 0, 0, nullptr, false, true},
    {"--searched", ARGUMENT_TEXT, "FILE", "a file of search labels", 0, 0, nullptr, false, true},
    {"--search-mix", ARGUMENT_REAL, "M", "a share from 0 to 1", 0, 1},
    {"--checkpoint", ARGUMENT_TEXT, "FILE", "the fit's checkpoint file, read first and rewritten"},
    {"--holdout-from", ARGUMENT_NUMBER, "YEAR", "a year: 1900 to 3000", 1900, 3000},
    {"--passes", ARGUMENT_NUMBER, "N", "a number of passes from 1 to 100000", 1, 100000},
    THREADS_OPTION,
    {"--rate", ARGUMENT_REAL, "R", "a rate above 0 and below 10", 0, 10},
    {"--final-rate", ARGUMENT_REAL, "R", "a rate above 0", 0, LONG_MAX},
    {"--prior", ARGUMENT_REAL, "P", "a prior from 0", 0, LONG_MAX},
    {"--estimate-weight", ARGUMENT_REAL, "W", "a weight above 0, at most 1", 0, 1},
    {"--estimate-empties", ARGUMENT_NUMBER, "N", "a number of empty squares: 0 to 60", 0, 60},
    {"--momentum", ARGUMENT_REAL, "M", "a momentum from 0, below 1", 0, 1},
    {"--stochastic", ARGUMENT_FLAG, nullptr, "stochastic steps instead of batch passes"},
    MIN_EMPTIES_OPTION,
    MAX_EMPTIES_OPTION,
};

// The open ends the table's closed bounds leave: a rate or weight of 0, a momentum of 1.
bool readOpenBound(const ArgumentValue* v, int i, bool good, double& out) {
  // The caller works out good even for an option that is missing, when the value means nothing, so
  // given has to be tested first; out then keeps the default from FitOptions. --rate 0 passes the
  // table's range 0 to 10 but fails the caller's test for above 0, and the message is put together
  // from the table row.
  if (!v[i].given) return true;
  if (!good) {
    argumentError("train fit", (std::string(FIT_ARGUMENTS[i].name) + " '" + v[i].text + "'").c_str(),
                  (std::string("not ") + FIT_ARGUMENTS[i].expects).c_str());
    return false;
  }
  out = v[i].real;
  return true;
}

int fitStep(int argc, char** argv) {
  ArgumentValue v[FIT_COUNT];
  if (!readArguments("train fit", FIT_ARGUMENTS, FIT_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  FitOptions options;
  options.threads = defaultJobs();
  // Both options may be repeated, and every path is kept in the order given.
  const std::vector<std::string> solvedPaths(v[SOLVED].texts.begin(), v[SOLVED].texts.end());
  const std::vector<std::string> searchedPaths(v[SEARCHED].texts.begin(), v[SEARCHED].texts.end());
  const double searchMix = v[SEARCH_MIX].given ? v[SEARCH_MIX].real : 1.0;
  // An empty path means no checkpoint throughout the rest of the step.
  const std::string checkpoint = v[CHECKPOINT].given ? v[CHECKPOINT].text : "";
  const long holdoutFrom = v[HOLDOUT_FROM].given ? v[HOLDOUT_FROM].number : 2023;
  const long minEmpties = v[FIT_MIN_EMPTIES].given ? v[FIT_MIN_EMPTIES].number : 0;
  const long maxEmpties = v[FIT_MAX_EMPTIES].given ? v[FIT_MAX_EMPTIES].number : 60;
  if (v[PASSES].given) options.passes = static_cast<int>(v[PASSES].number);
  if (v[FIT_THREADS].given) options.threads = static_cast<int>(v[FIT_THREADS].number);
  if (v[ESTIMATE_EMPTIES].given) options.estimateEmpties = static_cast<int>(v[ESTIMATE_EMPTIES].number);
  if (v[STOCHASTIC].given) options.method = FIT_STOCHASTIC;
  // The || chain stops at the first bad value, so one message is printed. The prior passes true
  // because 0 is allowed there and the table's own bounds are enough.
  if (!readOpenBound(v, RATE, v[RATE].real > 0 && v[RATE].real < 10, options.rate) ||
      !readOpenBound(v, FINAL_RATE, v[FINAL_RATE].real > 0, options.finalRate) ||
      !readOpenBound(v, PRIOR, true, options.prior) ||
      !readOpenBound(v, ESTIMATE_WEIGHT, v[ESTIMATE_WEIGHT].real > 0, options.estimateWeight) ||
      !readOpenBound(v, MOMENTUM, v[MOMENTUM].real < 1, options.momentum))
    return EXIT_BAD_INPUT;
  const char* positionsPath = v[FIT_IN].text;
  const char* outPath = v[FIT_OUT].text;
  std::vector<TrainingPosition> all;
  std::string error;
  if (!loadLabelledPositions(positionsPath, solvedPaths, all, error)) return commandError(NAME, error.c_str());
  // Search labels go on after the exact ones have been loaded with the positions. Their files have
  // the same record form, so readSolvedLabels reads both kinds.
  if (!searchedPaths.empty()) {
    std::vector<SolvedLabel> searched;
    for (const std::string& path : searchedPaths)
      if (!readSolvedLabels(path, searched, error)) return commandError(NAME, error.c_str());
    std::fprintf(stderr, "%zu positions take a search label\n", applySearchedLabels(searched, searchMix, all));
  }
  // Filtered before the split by year, so the fit and the held-out measurement cover the same
  // range of empties. Both ends are included: with --min-empties 20 a position with 20 empties
  // stays and one with 19 goes.
  std::erase_if(all, [&](const TrainingPosition& p) { return p.empties < minEmpties || p.empties > maxEmpties; });
  // With the default year, games before 2023 are fitted and those from 2023 on only measure the
  // result. Keeping the sets apart by year stops positions of one game from landing in both.
  const std::vector<TrainingPosition> train = positionsByYear(all, int(holdoutFrom), true);
  const std::vector<TrainingPosition> test = positionsByYear(all, int(holdoutFrom), false);
  // train and test are copies, so all is given up before the long fit rather than held beside
  // them.
  all.clear();
  all.shrink_to_fit();

  FitWeights weights;
  // A checkpoint carries on from where the last fit stopped.
  if (!checkpoint.empty()) {
    // A checkpoint that cannot be opened counts as a first run and the fit begins with fresh
    // weights. One that opens but cannot be read ends the step, before the saves below could
    // replace it. The comma expression closes the probe before the file is read again.
    std::FILE* probe = std::fopen(checkpoint.c_str(), "rb");
    if (probe && (std::fclose(probe), !readFitWeights(checkpoint, weights, error))) return commandError(NAME, error.c_str());
  }
  std::fprintf(stderr, "fitting %zu positions (before %ld), %zu held out, %d passes on %d threads\n", train.size(),
               holdoutFrom, test.size(), options.passes, options.threads);
  fitPatternWeights(train, options, weights, [&](const FitReport& r) {
    // Passes count from 0. With 12 passes this reports 0, 5, 10 and, as the last one, 11.
    if (r.pass % 5 == 0 || r.pass + 1 == options.passes)
      std::fprintf(stderr, "pass %d: mean error %.3f discs\n", r.pass, r.meanAbsDiscs);
    // Saves after every fifth pass, so at 4 and 9 in a run of 12; the write after the fit adds the
    // remaining two. A failed save here does not stop the fit, and only that final write decides
    // the exit status.
    if (!checkpoint.empty() && r.pass % 5 == 4) writeFitWeights(checkpoint, weights, error);
  });
  if (!checkpoint.empty() && !writeFitWeights(checkpoint, weights, error)) return commandError(NAME, error.c_str());
  // The checkpoint keeps the weights as fitted, while OUT.dat gets this quantised form. The error
  // table below is computed from the same bytes, so it measures what is stored.
  const std::vector<std::uint8_t> file = quantiseWeights(weights);
  if (!writeFileAtomically(outPath, file.data(), file.size())) return commandError(NAME, "cannot write the weights file");
  std::printf("%s: weights of %zu positions\n", outPath, train.size());
  printEvalErrorTable(stdout, test, file.data());
  return 0;
}

// Distinct openings of the games from a year on, as move strings: the starts of a match.
int openingsStep(int argc, char** argv) {
  ArgumentValue v[OPENINGS_ARGUMENT_COUNT];
  if (!readArguments("train openings", OPENINGS_ARGUMENTS, OPENINGS_ARGUMENT_COUNT, argc, argv, v)) return EXIT_BAD_INPUT;
  // Defaults are games from 2023 on, 8 moves and 100 openings.
  const long fromYear = v[WTHOR_FROM_YEAR].given ? v[WTHOR_FROM_YEAR].number : 2023;
  const long moves = v[MOVES].given ? v[MOVES].number : 8;
  const long count = v[OPENINGS_COUNT].given ? v[OPENINGS_COUNT].number : 100;
  const char* outPath = v[WTHOR_OUT].text;
  std::vector<WthorFile> files;
  std::string error;
  if (!readWthorFolder(v[WTHOR_FOLDER].text, files, error)) return commandError(NAME, error.c_str());
  std::vector<std::string> openings;
  for (const WthorFile& f : files) {
    if (f.gamesYear < fromYear) continue;
    for (const WthorGame& g : f.games) {
      // Games with too few moves are passed over. Once count is reached the loops run on without
      // adding anything, and fewer openings than asked for are no error.
      if (g.moveCount < moves || static_cast<long>(openings.size()) >= count) continue;
      std::string line;
      // A move is a square from 0 to 63, row by row. Square 19 has column 19 % 8 = 3, the letter
      // d, and row 19 / 8 = 2, the digit 3, which gives "d3".
      for (int m = 0; m < moves; ++m) line += {char('a' + g.moves[m] % 8), char('1' + g.moves[m] / 8)};
      bool known = false;
      // Openings are compared as text, so two move orders that reach the same board count as two
      // openings.
      for (const std::string& o : openings) known = known || o == line;
      if (!known) openings.push_back(line);
    }
  }
  // Opened only after the games have been read, because "w" empties an existing file at once.
  FILE* out = std::fopen(outPath, "w");
  if (!out) return commandError(NAME, "cannot write the openings file");
  for (const std::string& o : openings) std::fprintf(out, "%s\n", o.c_str());
  // Buffered text may reach the disk only at the close, so a full disk can first show up here.
  if (std::fclose(out) != 0) return commandError(NAME, "cannot write the openings file");
  std::printf("%s: %zu openings of %ld moves\n", outPath, openings.size(), moves);
  return 0;
}

const CommandAction ACTIONS[] = {
    {"positions", positionsStep}, {"solve", solveStep}, {"label", labelStep}, {"openings", openingsStep}, {"fit", fitStep}};

// The 5 is the number of rows in ACTIONS and has to change with it.
int run(int argc, char** argv) { return runAction(NAME, ACTIONS, 5, argc, argv); }

// An object at namespace scope, built at start-up with no call from this code. NAME and USAGE are
// compile-time constants, so they are ready whatever the order of initialisation.
const CommandRegistration registration({NAME, USAGE,
                                        "rebuilds the evaluation weights from the WTHOR games: positions, exact "
                                        "labels, the fit of all four stored stages",
                                        run});
}  // namespace

}  // namespace corvo
