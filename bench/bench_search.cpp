// The search and the endgame solver: exact solves of published endgame positions and a fixed-depth
// midgame search, with nodes per second. Solve one problem: --benchmark_filter=SolveProblem/7
// All 39 once each, with a line per position: --benchmark_filter=AllProblems
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/search_state.h"
#include "engine/search/search_start.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "engine/search/search_worker.h"

using namespace corvo;

namespace {
// The engine and the worker every benchmark searches on (allocated once).
Engine& benchEngine() {
  static Engine engine;
  return engine;
}
SearchWorker& benchWorker() {
  static const std::unique_ptr<SearchWorker> worker = [] {
    auto w = std::make_unique<SearchWorker>();
    w->engine = &benchEngine();
    return w;
  }();
  return *worker;
}


struct Problem {
  GameBoard board;
  int empties;
  std::string best;
  int score;
};

// The order of the two files matters: callers find problem n at index n - 1.
std::vector<Problem> loadProblems() {
  std::vector<Problem> out;
  for (const char* name : {"fforum-1-19.obf", "fforum-20-39.obf"}) {
    std::ifstream in(std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/" + name);
    std::string line;
    while (std::getline(in, line)) {
      // 64 squares, a separator and the side to move at index 65 make 66 characters the shortest
      // usable line.
      if (line.size() < 66) continue;
      Problem p;
      p.empties = 0;
      for (int i = 0; i < 64; ++i) {
        p.board.squares[i] = line[i] == 'X' ? BLACK : line[i] == 'O' ? WHITE : EMPTY;
        p.empties += p.board.squares[i] == EMPTY;
      }
      p.board.side = line[65] == 'X' ? BLACK : WHITE;
      // With "; g8:+18" starting at index 66, the colon is at 70, so the move is the 2 characters
      // from 68 and stoi reads 18, stopping at the first character after the digits.
      std::size_t at = line.find(';');
      std::size_t colon = line.find(':', at);
      p.best = line.substr(at + 2, colon - at - 2);
      p.score = std::stoi(line.substr(colon + 1));
      out.push_back(p);
    }
  }
  return out;
}

const std::vector<Problem>& problems() {
  static const std::vector<Problem> all = loadProblems();
  return all;
}

void prepare(int sizeIndex) {
  static int allocated = -1;
  if (allocated < 0) initBoardTables();
  if (allocated != sizeIndex) {
    benchEngine().table.sizeIndex = sizeIndex;
    benchEngine().table.allocate();
    allocated = sizeIndex;
  }
  benchEngine().table.clear();
  currentGame.stopRequested.store(0);
}

// An exact solve as "Perfect" runs it; returns the disc difference for the side to move.
int solveExactly(const GameBoard& board, int empties, int& move, double& nodes) {
  int discs = 64 - empties;
  startSearch(benchWorker(), board, PHASE_ENDGAME, discs + 22 > 64 ? 65 - discs : 22);
  move = NO_MOVE;
  int incomplete = 0;
  int v = solveExact(benchWorker(), board.side, move, -1001, incomplete);
  nodes += benchWorker().state.nodeCount;
  return (board.side == WHITE ? v : -v) / 3;
}

void SolveProblem(benchmark::State& state) {
  const Problem& p = problems()[static_cast<std::size_t>(state.range(0) - 1)];
  double nodes = 0;
  int score = 0;
  for (auto _ : state) {
    // Clearing the table is inside the timed loop here, unlike in MidgameSearch.
    prepare(3);
    int move;
    score = solveExactly(p.board, p.empties, move, nodes);
  }
  state.counters["empties"] = p.empties;
  state.counters["score"] = score;
  state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
}
BENCHMARK(SolveProblem)->DenseRange(1, 19)->Unit(benchmark::kMillisecond);
// The later problems run a single iteration; for the first 19 the library picks the count.
BENCHMARK(SolveProblem)->DenseRange(20, 39)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every problem once, with a line per position (move, score against the published one, time, nodes).
void AllProblems(benchmark::State& state) {
  for (auto _ : state) {
    double total = 0;
    std::int64_t start = monotonicMs();
    int wrong = 0;
    for (std::size_t i = 0; i < problems().size(); ++i) {
      const Problem& p = problems()[i];
      prepare(3);
      double nodes = 0;
      int move;
      // Taken after prepare, so a problem's own time leaves out the table clearing that the grand
      // total includes.
      std::int64_t t0 = monotonicMs();
      int score = solveExactly(p.board, p.empties, move, nodes);
      std::int64_t ms = monotonicMs() - t0;
      total += nodes;
      wrong += score != p.score;
      // Square 10 prints as c2. Nodes per millisecond divided by 1000 is millions per second:
      // 5,000,000 nodes in 500 ms give 10. A solve too short for the millisecond clock reads 0 ms
      // and prints a rate of 0 instead of dividing by it.
      std::printf("#%-2zu %2d empties  %c%c %+3d (published %s %+3d)  %8.3f s  %12.0f nodes  %6.2f Mn/s\n", i + 1,
                  p.empties, 'a' + move % 8, '1' + move / 8, score, p.best.c_str(), p.score, ms / 1000.0, nodes,
                  ms > 0 ? nodes / ms / 1000.0 : 0.0);
      std::fflush(stdout);
    }
    std::int64_t ms = monotonicMs() - start;
    std::printf("total %.3f s, %.0f nodes, %.2f Mn/s, %d wrong\n", ms / 1000.0, total,
                ms > 0 ? total / ms / 1000.0 : 0.0, wrong);
    state.counters["nodes/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
  }
}
BENCHMARK(AllProblems)->Unit(benchmark::kSecond)->Iterations(1);

// A fixed-depth midgame search from positions of the problems' set-up (more empties), table cleared
// (the clearing is not timed: it is memory traffic, not search).
void MidgameSearch(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  double nodes = 0;
  for (auto _ : state) {
    for (int n : {38, 39, 36}) {
      state.PauseTiming();
      prepare(3);
      state.ResumeTiming();
      const Problem& p = problems()[static_cast<std::size_t>(n - 1)];
      int move = NO_MOVE;
      for (int d = 2; d <= depth; d += 2) {
        startSearch(benchWorker(), p.board, PHASE_MIDGAME, d);
        alphaBeta(benchWorker(), p.board.side, 0, -399, 399, move);
        nodes += benchWorker().state.nodeCount;
      }
    }
  }
  state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
}
BENCHMARK(MidgameSearch)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

// The same with the shipped weights, from the four openings of corvo bench (40-50 empties), each
// search from clear tables and ordering scores, so that every iteration visits the same nodes (the
// "nodes" counter, per iteration, pins that). The other benchmarks keep the zero weights.
void TrainedMidgameSearch(benchmark::State& state) {
  static const char* const lines[] = {
      "f5d6c3d3c4f4c5b3c2b4e3e6c6f6a5a4b5a6d7c7",
      "f5d6c3d3c4f4f6f3e6e7d7g6f8f7g5h6h4g4h3g3",
      "f5d6c3d3c4f4c5b4b5c6f3e6e3g6f6g5d7g3",
      "f5f6e6f4g5e7f7h5e3d3",
  };
  const int depth = static_cast<int>(state.range(0));
  prepare(3);
  loadWeights((std::string(CORVO_SOURCE_DIR) + "/data/Pattern.cvw").c_str());
  interpolateStages();
  double nodes = 0, perIteration = 0;
  for (auto _ : state) {
    perIteration = 0;
    for (const char* line : lines) {
      state.PauseTiming();
      prepare(3);
      std::memset(benchWorker().lastMoveScore, 0, sizeof benchWorker().lastMoveScore);
      GameBoard board = startBoard();
      for (const char* m = line; m[0] && m[1]; m += 2) playMove(m[0] - 'a', m[1] - '1', board, nullptr);
      state.ResumeTiming();
      int move = NO_MOVE;
      for (int d = 2; d <= depth; d += 2) {
        startSearch(benchWorker(), board, PHASE_MIDGAME, d);
        alphaBeta(benchWorker(), board.side, 0, -399, 399, move);
        perIteration += benchWorker().state.nodeCount;
      }
    }
    nodes += perIteration;
  }
  std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
  bindStageWeights();
  interpolateStages();
  state.counters["nodes"] = perIteration;
  state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
}
BENCHMARK(TrainedMidgameSearch)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
