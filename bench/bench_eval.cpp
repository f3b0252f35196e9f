// Evaluations per second on positions from random games, one core.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"
#include "engine/board/line_tables.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_state.h"
#include "game/lcg_random.h"

using namespace corvo;

// Timed in the copy the entry points run (engine/board/kernel_set.h), called through a pointer.
namespace corvo {
CORVO_KERNEL_COPIES(evaluate)
CORVO_KERNEL_COPIES(greedyEval)
}  // namespace corvo

namespace {
// Every position of 200 seeded random games, with weights of random bytes (the cost does not depend
// on the values, but the loads should not all hit one cache line).
const std::vector<EnginePosition>& benchPositions() {
  // Built once, on the first call, so both benchmarks time the same positions and the set-up stays
  // outside their timed loops.
  static const std::vector<EnginePosition> positions = [] {
    initBoardTables();
    std::vector<std::uint8_t> weights(WEIGHTS_FILE_BYTES);
    // One generator state feeds the weights first and the moves afterwards, so a different weight
    // count would also change which games are played.
    std::uint32_t state = 7;
    for (auto& b : weights) b = static_cast<std::uint8_t>(lcgNext(state));
    installWeights(weights.data(), weights.size());
    std::vector<EnginePosition> out;
    GameBoard start{};
    // Squares are numbered column + 8 * row: 27 and 36 are d4 and e5, 28 and 35 are e4 and d5.
    start.squares[27] = start.squares[36] = WHITE;
    start.squares[28] = start.squares[35] = BLACK;
    start.side = BLACK;
    for (int game = 0; game < 200; ++game) {
      EnginePosition p;
      boardToPosition(start, p);
      int passes = 0;
      // Two passes in a row end a game; a move sets the count back to zero.
      while (passes < 2) {
        MoveListEntry list[MOVE_LIST_SIZE];
        int count = 0;
        generateMoves(p, p.sideToMove, list, count, NO_PREFERRED);
        if (count == 0) {
          ++passes;
          p.sideToMove = static_cast<std::uint8_t>(p.sideToMove == WHITE ? BLACK : WHITE);
          continue;
        }
        passes = 0;
        // Moves sit in entries 1 to count: with count 4, the remainders 0 to 3 pick entries 1 to
        // 4. The loop switches sides itself only on a pass, so after a move it relies on makeMove
        // for that.
        makeMove(p, list[1 + lcgNext(state) % count].move, p.sideToMove);
        out.push_back(p);
      }
    }
    return out;
  }();
  return positions;
}

void BM_Evaluate(benchmark::State& state) {
  const std::vector<EnginePosition>& positions = benchPositions();
  const EvalState mode;  // the midgame, the full brain
  const auto evaluate = kernelCopy_evaluate(activeKernels());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(positions[i], mode));
    if (++i == positions.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate);

// The first 64 of those positions over and over: their table entries stay in the first-level cache,
// so this is the work itself, without the cache misses BM_Evaluate also pays.
void BM_EvaluateWarm(benchmark::State& state) {
  const std::vector<EnginePosition>& positions = benchPositions();
  const EvalState mode;  // the midgame, the full brain
  const auto evaluate = kernelCopy_evaluate(activeKernels());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(positions[i], mode));
    i = (i + 1) & 63;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateWarm);

void BM_GreedyEval(benchmark::State& state) {
  const std::vector<EnginePosition>& positions = benchPositions();
  const auto greedyEval = kernelCopy_greedyEval(activeKernels());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(greedyEval(positions[i]));
    if (++i == positions.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GreedyEval);
}  // namespace
