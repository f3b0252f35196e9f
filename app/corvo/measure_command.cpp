// corvo measure: the figures the weights are judged by, on positions of games no fit has seen.
// "eval": mean |static evaluation − exact score| in discs per band of empties, the weights against
// neutral weights. "moves": the average loss, exact, of the move the engine chooses at a level.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/progress_meter.h"
#include "tools/training/training_set.h"
#include "tools/training/weights_check.h"

namespace corvo {

namespace {
constexpr const char* NAME = "measure";
constexpr const char* USAGE =
    "eval|moves POSITIONS.pos --weights FILE.cvw|neutral [--solved FILE]... [--from-year Y] [--count N] "
    "[--min-empties N] [--max-empties N] [--level N] [--workers N]";

struct Options {
  std::string weights = "neutral";
  std::vector<std::string> solved;
  int fromYear = 2023, count = 200, minEmpties = 20, maxEmpties = 24, level = 12, threads = 8;
};

enum { POSITIONS, WEIGHTS, SOLVED, FROM_YEAR, COUNT, MIN_EMPTIES, MAX_EMPTIES, LEVEL, WORKERS, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"POSITIONS.pos", ARGUMENT_TEXT, "", "a positions file of corvo train positions", 0, 0, nullptr, true},
    WEIGHTS_OR_NEUTRAL_OPTION,
    {"--solved", ARGUMENT_TEXT, "FILE", "a file of exact labels", 0, 0, nullptr, false, true},
    FROM_YEAR_OPTION,
    {"--count", ARGUMENT_NUMBER, "N", "a number of positions from 1 to 100000000", 1, 100000000},
    MIN_EMPTIES_OPTION,
    MAX_EMPTIES_OPTION,
    LEVEL_OPTION,
    WORKERS_OPTION,
};
const char* const ACTIONS[] = {"eval", "moves"};

// False when an argument is wrong; its message is then printed.
bool parseOptions(int argc, char** argv, Options& o, const char*& positions) {
  ArgumentValue v[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, v)) return false;
  positions = v[POSITIONS].text;
  if (v[WEIGHTS].given) o.weights = v[WEIGHTS].text;
  o.solved.assign(v[SOLVED].texts.begin(), v[SOLVED].texts.end());
  takeNumber(v[FROM_YEAR], o.fromYear);
  takeNumber(v[COUNT], o.count);
  takeNumber(v[MIN_EMPTIES], o.minEmpties);
  takeNumber(v[MAX_EMPTIES], o.maxEmpties);
  takeNumber(v[LEVEL], o.level);
  o.threads = workerCount(v[WORKERS], o.threads);
  return true;
}

int measureEval(const std::vector<TrainingPosition>& test, const std::vector<std::uint8_t>& weights) {
  printEvalErrorTable(stdout, test, weights.data());
  return 0;
}

// Every count-th candidate, so that the sample spreads over all the games.
std::vector<TrainingPosition> sampleOf(const std::vector<TrainingPosition>& all, const Options& o) {
  std::vector<TrainingPosition> candidates;
  for (const TrainingPosition& p : all)
    if (p.empties >= o.minEmpties && p.empties <= o.maxEmpties) candidates.push_back(p);
  std::vector<TrainingPosition> out;
  const std::size_t step = std::max<std::size_t>(1, candidates.size() / o.count);
  for (std::size_t i = 0; i < candidates.size() && static_cast<int>(out.size()) < o.count; i += step)
    out.push_back(candidates[i]);
  return out;
}

int moverLabel(const TrainingPosition& p) { return p.side == WHITE ? p.label : -p.label; }

// The engine chooses at the level; then the engine's exact solver values the position and the
// chosen move's child, both with the weights under test ordering its moves.
int measureMoves(const std::vector<TrainingPosition>& test, const std::vector<std::uint8_t>& weights, const Options& o) {
  const std::vector<TrainingPosition> sample = sampleOf(test, o);
  std::vector<int> chosen(sample.size(), -1), best(sample.size(), 0), got(sample.size(), 0);
  auto boardOf = [&](std::size_t i) { return gameBoardOf(sample[i].board, sample[i].side); };
  // Job 2i solves position i; job 2i + 1 chooses there and solves the chosen move's child.
  auto choose = [&](const GameBoard& board) {
    sessionEngine().table.clear();
    setSessionPosition(board);
    applyLevel(o.level);
    currentGame.thinkingMode = THINK_PLAY;
    return sessionMove(board.side, board).move;
  };
  std::size_t done = 0;
  ProgressMeter meter(static_cast<long>(sample.size() * 2), 0, [](long d, long total, double, bool) {
    return std::to_string(d) + " of " + std::to_string(total) + " searches";
  });
  catchEngineInterrupts();
  const WorkerOutcome outcome = runEngineWorkers(
      sample.size() * 2, o.threads, [&] { startEngineWorker(weights.data()); },
      [&](std::size_t j) {
        const GameBoard board = boardOf(j / 2);
        // A position whose exact score is already known (solved labels, the 24-empties theoretical
        // scores) is not solved again: those solves are the dearest of the run.
        if (j % 2 == 0) return hasExactLabel(sample[j / 2]) ? moverLabel(sample[j / 2]) : engineExactScore(board);
        const int move = choose(board);
        GameBoard child = board;
        if (move < 0 || move >= 64 || !playMove(move % 8, move / 8, child, nullptr)) return -1000;
        child.side = static_cast<std::uint8_t>(opponentOf(board.side));
        return 1000 * (move + 1) - engineExactScore(child);  // the move and its value for the mover
      },
      [&](std::size_t j, int value) {
        if (j % 2 == 0) {
          best[j / 2] = value;
        } else if (value > -1000) {
          chosen[j / 2] = (value + 500) / 1000 - 1;
          got[j / 2] = value - 1000 * (chosen[j / 2] + 1);
        }
        if (++done % 20 == 0) meter.show(static_cast<long>(done));
      });
  if (outcome == WORKERS_INTERRUPTED) {
    std::fprintf(stderr, "corvo measure: interrupted after %zu of %zu searches (no figures)\n", done, sample.size() * 2);
    return EXIT_INTERRUPTED;
  }
  // A lost solve would leave its position's best value at 0 and the loss figures wrong.
  if (outcome != WORKERS_DONE) return commandError(NAME, "a worker process failed");
  double loss = 0, lossAt[61] = {};
  int optimal = 0, counted = 0, optimalAt[61] = {}, countedAt[61] = {};
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (chosen[i] < 0) continue;
    const int e = sample[i].empties;
    ++counted, ++countedAt[e];
    loss += best[i] - got[i], lossAt[e] += best[i] - got[i];
    optimal += best[i] == got[i], optimalAt[e] += best[i] == got[i];
  }
  if (!counted) return commandError(NAME, "no position was measured");
  std::printf("%d positions with %d-%d empties, level %d: average loss %.3f discs, best move %d times (%.1f %%)\n",
              counted, o.minEmpties, o.maxEmpties, o.level, loss / counted, optimal, 100.0 * optimal / counted);
  for (int e = 0; e <= 60; ++e)
    if (countedAt[e])
      std::printf("  %2d empties: %4d positions, average loss %.3f discs, best move %d times (%.1f %%)\n", e,
                  countedAt[e], lossAt[e] / countedAt[e], optimalAt[e], 100.0 * optimalAt[e] / countedAt[e]);
  return 0;
}

int run(int argc, char** argv) {
  Options o;
  const char* positions = nullptr;
  const int action = readAction(NAME, ACTIONS, 2, argc, argv);
  if (action < 0 || !parseOptions(argc - 1, argv + 1, o, positions)) return EXIT_BAD_INPUT;
  std::vector<TrainingPosition> all;
  std::string error;
  if (!loadLabelledPositions(positions, o.solved, all, error)) return commandError(NAME, error.c_str());
  const std::vector<TrainingPosition> test = positionsByYear(all, o.fromYear, false);
  std::vector<std::uint8_t> weights;
  if (!readWeightsOrNeutral(o.weights, weights, error)) return commandError(NAME, error.c_str());
  std::printf("%zu positions of the games from %d on\n", test.size(), o.fromYear);
  if (action == 0) return measureEval(test, weights);
  return measureMoves(test, weights, o);
}

const CommandRegistration registration({NAME, USAGE,
                                        "static evaluation error or move loss of a weights archive on the held-out "
                                        "games",
                                        run});
}  // namespace

}  // namespace corvo
