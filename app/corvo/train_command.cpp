// corvo train: the steps that rebuild the engine's weights from the WTHOR games. "positions" replays
// the games into a positions file, "solve" adds exact labels (resumable), "fit" fits the four stored
// stages and writes a weights file for `corvo weights pack`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_workers.h"
#include "app/corvo/search_label.h"
#include "files/saved_game.h"
#include "files/wthor.h"
#include "platform/progress_meter.h"
#include "tools/training/label_solving.h"
#include "tools/training/pattern_fit.h"
#include "tools/training/training_set.h"
#include "tools/training/weights_check.h"

namespace {
constexpr const char* NAME = "train";
constexpr const char* USAGE =
    "positions WTHOR_FOLDER OUT.pos | solve IN.pos SOLVED.lab [--min-empties N] [--max-empties N] [--limit N] "
    "[--threads N] [--from-year Y] [--to-year Y] [--engine WEIGHTS.cvw] | label IN.pos SEARCHED.lab --min-empties N --max-empties N "
    "[--level L] [--limit N] [--threads N] [--from-year Y] [--to-year Y] [--engine WEIGHTS.cvw] | openings WTHOR_FOLDER OUT.txt [--from-year Y] [--moves N] [--count N] | fit IN.pos OUT.dat [--solved FILE]... [--holdout-from YEAR] [--passes N] [--rate R] [--final-rate R] [--momentum M] [--prior P] [--estimate-weight W] [--estimate-empties N] [--searched FILE]... [--search-mix M] [--stochastic] "
    "[--checkpoint FILE] [--threads N]";

// corvo's one number rule: plain digits within the bounds
bool readInt(const char* text, long low, long high, long& value) { return parseWholeNumber(text, low, high, value); }

// The options solve and label share: which positions, how many, on how many workers, with which
// weights. i is at the option and moves past its value; false when argv[i] is none of them or its value
// is unreadable (i then names the value).
bool readSelectionOption(int argc, char** argv, int& i, LabelSolveRequest& request, const char*& enginePath,
                         long mostEmpties) {
  long v = 0;
  const bool hasValue = i + 1 < argc;
  if (!std::strcmp(argv[i], "--min-empties") && hasValue && readInt(argv[++i], 0, 60, v)) request.minEmpties = int(v);
  else if (!std::strcmp(argv[i], "--max-empties") && hasValue && readInt(argv[++i], 0, mostEmpties, v)) request.maxEmpties = int(v);
  else if (!std::strcmp(argv[i], "--limit") && hasValue && readInt(argv[++i], 0, 1L << 40, v)) request.limit = std::size_t(v);
  else if (!std::strcmp(argv[i], "--threads") && hasValue && readInt(argv[++i], 1, 256, v)) request.threads = int(v);
  else if (!std::strcmp(argv[i], "--engine") && hasValue) enginePath = argv[++i];
  else if (!std::strcmp(argv[i], "--from-year") && hasValue && readInt(argv[++i], 0, 9999, v)) request.fromYear = int(v);
  else if (!std::strcmp(argv[i], "--to-year") && hasValue && readInt(argv[++i], 0, 9999, v)) request.toYear = int(v);
  else return false;
  return true;
}

int positionsStep(int argc, char** argv) {
  if (argc != 4) return commandError(NAME, USAGE);
  std::vector<WthorFile> files;
  std::string error;
  if (readWthorFolder(argv[2], files, error) != 0) return commandError(NAME, error.c_str());
  std::vector<TrainingPosition> positions;
  const int games = collectWthorPositions(files, positions);
  if (!writeTrainingPositions(argv[3], positions, error)) return commandError(NAME, error.c_str());
  std::printf("%s: %zu positions of %d games\n", argv[3], positions.size(), games);
  return 0;
}

// The engine's own solver in worker processes that load the weights of enginePath (the threaded
// label solver runs the same solver in this process). Returns the new labels, or −1 with error set;
// stopped sets when a stop ended it early (what came whole is kept).
long solveWithEngine(const std::vector<TrainingPosition>& positions, const LabelSolveRequest& request,
                     const char* enginePath, std::string& error, bool& stopped) {
  std::vector<std::uint8_t> weights;
  std::vector<BitBoard> todo;
  if (!readWeightsOrNeutral(enginePath, weights, error) || !boardsToSolve(positions, request, todo, error)) return -1;
  std::vector<SolvedLabel> batch;
  std::size_t done = 0;
  bool failed = false;
  ProgressMeter meter(static_cast<long>(todo.size()), 0, [](long d, long total, double seconds, bool) {
    char line[96];
    std::snprintf(line, sizeof line, "solved %ld of %ld, %.0f s", d, total, seconds);
    return std::string(line);
  });
  auto last = std::chrono::steady_clock::now();
  catchEngineInterrupts();
  const WorkerOutcome outcome = runEngineWorkers(
      todo.size(), request.threads, [&] { startEngineWorker(weights.data()); },
      [&](std::size_t i) { return engineExactScore(gameBoardOf(todo[i], BLACK)); },
      [&](std::size_t i, int score) {
        batch.push_back({todo[i], static_cast<std::int8_t>(score)});
        ++done;
        const auto now = std::chrono::steady_clock::now();
        if (batch.size() >= 500 || now - last > std::chrono::seconds(10)) {
          failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
          batch.clear();
          last = now;
          meter.show(static_cast<long>(done));
        }
      });
  failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
  if (!failed && outcome == WORKERS_FAILED) {
    error = std::string("a worker process failed; ") + request.solvedPath + " holds what was solved";
    failed = true;
  }
  stopped = outcome == WORKERS_INTERRUPTED;
  return failed ? -1 : static_cast<long>(done);
}

int solveStep(int argc, char** argv) {
  if (argc < 4) return commandError(NAME, USAGE);
  LabelSolveRequest request;
  const char* enginePath = nullptr;
  request.solvedPath = argv[3];
  request.threads = defaultJobs();
  for (int i = 4; i < argc; ++i) {
    if (!readSelectionOption(argc, argv, i, request, enginePath, 30)) return unreadArgumentError(NAME, argv[i]);
  }
  std::vector<TrainingPosition> positions;
  std::string error;
  if (!readTrainingPositions(argv[2], positions, error)) return commandError(NAME, error.c_str());
  bool stopped = false;
  const long solved = enginePath ? solveWithEngine(positions, request, enginePath, error, stopped)
                                 : solveMissingLabels(positions, request, error);
  if (solved < 0) return commandError(NAME, error.c_str());
  if (stopped) {
    std::fprintf(stderr, "corvo train: interrupted; %s holds %ld new exact labels (running it again goes on)\n",
                 argv[3], solved);
    return EXIT_INTERRUPTED;
  }
  std::printf("%s: %ld new exact labels\n", argv[3], solved);
  return 0;
}

// Search labels: the distinct positions of the request, searched at a level by the engine with the
// weights of enginePath in worker processes, appended in batches (a stopped run resumes). The file
// holds solved-label records whose score is the search's, rounded to discs.
int labelStep(int argc, char** argv) {
  if (argc < 4) return commandError(NAME, USAGE);
  LabelSolveRequest request;
  const char* enginePath = "neutral";
  long level = 8;
  request.solvedPath = argv[3];
  request.threads = defaultJobs();
  request.minEmpties = -1;
  request.maxEmpties = -1;
  for (int i = 4; i < argc; ++i) {
    long v = 0;
    if (!std::strcmp(argv[i], "--level") && i + 1 < argc && readInt(argv[++i], 1, 16, v)) level = v;
    else if (!readSelectionOption(argc, argv, i, request, enginePath, 60)) return unreadArgumentError(NAME, argv[i]);
  }
  if (request.minEmpties < 0 || request.maxEmpties < request.minEmpties)
    return commandError(NAME, "label needs --min-empties and --max-empties (min ≤ max)");
  // A level that would solve there gives exact or won/lost results, not a search estimate.
  if (!levelSearchesMidgame(int(level), request.minEmpties))
    return commandError(NAME, "the level solves positions with that few empties: raise --min-empties or lower --level");
  std::vector<TrainingPosition> positions;
  std::vector<std::uint8_t> weights;
  std::vector<BitBoard> todo;
  std::string error;
  if (!readTrainingPositions(argv[2], positions, error) || !readWeightsOrNeutral(enginePath, weights, error) ||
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
        const int discs = std::clamp((tenths >= 0 ? tenths + 5 : tenths - 5) / 10, -64, 64);
        batch.push_back({todo[i], static_cast<std::int8_t>(discs)});
        ++done;
        meter.update(static_cast<long>(done));
        const auto now = std::chrono::steady_clock::now();
        if (batch.size() >= 2000 || now - last > std::chrono::seconds(30)) {
          failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
          batch.clear();
          last = now;
        }
      });
  failed = failed || !appendSolvedLabels(request.solvedPath, batch, error);
  meter.finish(static_cast<long>(done));
  // Answers are kept as they come, so a run after a lost worker or a stop searches only what is missing.
  if (!failed && outcome == WORKERS_FAILED) {
    error = std::string("a worker process failed; ") + request.solvedPath + " holds what was searched";
    failed = true;
  }
  if (failed) return commandError(NAME, error.c_str());
  if (outcome == WORKERS_INTERRUPTED) {
    std::fprintf(stderr, "corvo train: interrupted; %s holds %zu new search labels (running it again goes on)\n",
                 argv[3], done);
    return EXIT_INTERRUPTED;
  }
  std::printf("%s: %zu new search labels at level %ld\n", argv[3], done, level);
  return 0;
}

int fitStep(int argc, char** argv) {
  if (argc < 4) return commandError(NAME, USAGE);
  FitOptions options;
  options.threads = defaultJobs();
  std::vector<std::string> solvedPaths, searchedPaths;
  double searchMix = 1.0;
  std::string checkpoint;
  long holdoutFrom = 2023, minEmpties = 0, maxEmpties = 60;
  for (int i = 4; i < argc; ++i) {
    long v = 0;
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--solved") && hasValue) solvedPaths.push_back(argv[++i]);
    else if (!std::strcmp(argv[i], "--searched") && hasValue) searchedPaths.push_back(argv[++i]);
    else if (!std::strcmp(argv[i], "--search-mix") && hasValue) searchMix = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--checkpoint") && hasValue) checkpoint = argv[++i];
    else if (!std::strcmp(argv[i], "--holdout-from") && hasValue && readInt(argv[++i], 1900, 3000, v)) holdoutFrom = v;
    else if (!std::strcmp(argv[i], "--passes") && hasValue && readInt(argv[++i], 1, 100000, v)) options.passes = int(v);
    else if (!std::strcmp(argv[i], "--threads") && hasValue && readInt(argv[++i], 1, 256, v)) options.threads = int(v);
    else if (!std::strcmp(argv[i], "--rate") && hasValue) options.rate = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--final-rate") && hasValue) options.finalRate = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--prior") && hasValue) options.prior = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--estimate-weight") && hasValue) options.estimateWeight = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--estimate-empties") && hasValue && readInt(argv[++i], 0, 60, v)) options.estimateEmpties = int(v);
    else if (!std::strcmp(argv[i], "--momentum") && hasValue) options.momentum = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--stochastic")) options.method = FIT_STOCHASTIC;
    else if (!std::strcmp(argv[i], "--min-empties") && hasValue && readInt(argv[++i], 0, 60, v)) minEmpties = v;
    else if (!std::strcmp(argv[i], "--max-empties") && hasValue && readInt(argv[++i], 0, 60, v)) maxEmpties = v;
    else return unreadArgumentError(NAME, argv[i]);
  }
  if (!(options.rate > 0 && options.rate < 10 && options.finalRate > 0 && options.momentum >= 0 && options.momentum < 1 && options.estimateWeight > 0 && options.estimateWeight <= 1 &&
        options.prior >= 0 && searchMix >= 0 && searchMix <= 1))
    return commandError(NAME, "--rate and --final-rate take numbers in 0…10, --momentum 0…1, --prior from 0, --estimate-weight and --search-mix 0…1");
  std::vector<TrainingPosition> all;
  std::string error;
  if (!loadLabelledPositions(argv[2], solvedPaths, all, error)) return commandError(NAME, error.c_str());
  if (!searchedPaths.empty()) {
    std::vector<SolvedLabel> searched;
    for (const std::string& path : searchedPaths)
      if (!readSolvedLabels(path, searched, error)) return commandError(NAME, error.c_str());
    std::fprintf(stderr, "%zu positions take a search label\n", applySearchedLabels(searched, searchMix, all));
  }
  std::erase_if(all, [&](const TrainingPosition& p) { return p.empties < minEmpties || p.empties > maxEmpties; });
  const std::vector<TrainingPosition> train = positionsByYear(all, int(holdoutFrom), true);
  const std::vector<TrainingPosition> test = positionsByYear(all, int(holdoutFrom), false);
  all.clear();
  all.shrink_to_fit();

  FitWeights weights;
  // A checkpoint carries on from where the last fit stopped.
  if (!checkpoint.empty()) {
    std::FILE* probe = std::fopen(checkpoint.c_str(), "rb");
    if (probe && (std::fclose(probe), !readFitWeights(checkpoint, weights, error))) return commandError(NAME, error.c_str());
  }
  std::fprintf(stderr, "fitting %zu positions (before %ld), %zu held out, %d passes on %d threads\n", train.size(),
               holdoutFrom, test.size(), options.passes, options.threads);
  fitPatternWeights(train, options, weights, [&](const FitReport& r) {
    if (r.pass % 5 == 0 || r.pass + 1 == options.passes)
      std::fprintf(stderr, "pass %d: mean error %.3f discs\n", r.pass, r.meanAbsDiscs);
    if (!checkpoint.empty() && r.pass % 5 == 4) writeFitWeights(checkpoint, weights, error);
  });
  if (!checkpoint.empty() && !writeFitWeights(checkpoint, weights, error)) return commandError(NAME, error.c_str());
  const std::vector<std::uint8_t> file = quantiseWeights(weights);
  if (!writeFileAtomically(argv[3], file.data(), file.size())) return commandError(NAME, "cannot write the weights file");
  std::printf("%s: weights of %zu positions\n", argv[3], train.size());
  printEvalErrorTable(stdout, test, file.data());
  return 0;
}

// Distinct openings of the games from a year on, as move strings: the starts of a match.
int openingsStep(int argc, char** argv) {
  if (argc < 4) return commandError(NAME, USAGE);
  long fromYear = 2023, moves = 8, count = 100;
  for (int i = 4; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--from-year") && hasValue && readInt(argv[++i], 0, 9999, fromYear)) continue;
    if (!std::strcmp(argv[i], "--moves") && hasValue && readInt(argv[++i], 1, 40, moves)) continue;
    if (!std::strcmp(argv[i], "--count") && hasValue && readInt(argv[++i], 1, 100000, count)) continue;
    return unreadArgumentError(NAME, argv[i]);
  }
  std::vector<WthorFile> files;
  std::string error;
  if (readWthorFolder(argv[2], files, error) != 0) return commandError(NAME, error.c_str());
  std::vector<std::string> openings;
  for (const WthorFile& f : files) {
    if (f.gamesYear < fromYear) continue;
    for (const WthorGame& g : f.games) {
      if (g.moveCount < moves || static_cast<long>(openings.size()) >= count) continue;
      std::string line;
      for (int m = 0; m < moves; ++m) line += {char('a' + g.moves[m] % 8), char('1' + g.moves[m] / 8)};
      bool known = false;
      for (const std::string& o : openings) known = known || o == line;
      if (!known) openings.push_back(line);
    }
  }
  FILE* out = std::fopen(argv[3], "w");
  if (!out) return commandError(NAME, "cannot write the openings file");
  for (const std::string& o : openings) std::fprintf(out, "%s\n", o.c_str());
  if (std::fclose(out) != 0) return commandError(NAME, "cannot write the openings file");
  std::printf("%s: %zu openings of %ld moves\n", argv[3], openings.size(), moves);
  return 0;
}

int run(int argc, char** argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "openings")) return openingsStep(argc, argv);
  if (argc >= 2 && !std::strcmp(argv[1], "positions")) return positionsStep(argc, argv);
  if (argc >= 2 && !std::strcmp(argv[1], "solve")) return solveStep(argc, argv);
  if (argc >= 2 && !std::strcmp(argv[1], "fit")) return fitStep(argc, argv);
  if (argc >= 2 && !std::strcmp(argv[1], "label")) return labelStep(argc, argv);
  return commandError(NAME, USAGE);
}

const CommandRegistration registration({NAME, USAGE,
                                        "rebuilds the evaluation weights from the WTHOR games: positions, exact "
                                        "labels, the fit of all four stored stages",
                                        run});
}  // namespace
