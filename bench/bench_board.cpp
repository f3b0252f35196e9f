// Engine board speed on one core: perft leaves per second from the start, and make-move throughput.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/board/kernel_set.h"
#include "engine/board/line_tables.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/perft.h"
#include "engine/board/ply_stacks.h"
#include "game/lcg_random.h"

using namespace corvo;

// The kernels below are timed in the copy the entry points run (engine/board/kernel_set.h), called
// through a pointer.
namespace corvo {
// Each benchmark except the perft one fetches its copy once, through kernelCopy_ and
// activeKernels(), before its loop starts, so that choosing the copy is not part of the measured
// time.
CORVO_KERNEL_COPIES(makeMove)
CORVO_KERNEL_COPIES(makeChildMove)
CORVO_KERNEL_COPIES(generateMoves)
CORVO_KERNEL_COPIES(countMoves)
}  // namespace corvo

namespace {

// Initialises the board tables on the way, so every benchmark here, whether it starts from this
// directly or through sampleMoves, has them before its first engine call.
EnginePosition startPosition() {
  initBoardTables();
  EnginePosition p;
  boardToPosition(startBoard(), p);
  return p;
}

void BM_PerftStart(benchmark::State& state) {
  const EnginePosition start = startPosition();
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = perft(start, 1, depth);
    benchmark::DoNotOptimize(leaves);
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  // kIsRate divides the total by the elapsed time: 1000 leaves over 5 iterations in 2 seconds
  // would show 2500 leaves/s. UseRealTime below makes that wall-clock time.
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftStart)->Arg(9)->Arg(10)->Arg(11)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parent positions with one of their moves each, from seeded random games, so that the timed loop is
// copy + makeMove alone.
struct MoveSample {
  EnginePosition parent;
  EngineMove move;
};

// The seed is fixed, so every call plays the same games and the four benchmarks that use it work
// on identical samples.
std::vector<MoveSample> sampleMoves() {
  EnginePosition root = startPosition();
  std::vector<MoveSample> samples;
  std::uint32_t random = 7;
  MoveListEntry list[MOVE_LIST_SIZE];
  while (samples.size() < 4096) {
    EnginePosition p = root;
    // A game ends after two passes in a row. The body does the counting: a pass hands the turn to
    // the opponent, and a move sets the count back to zero.
    for (int passes = 0; passes < 2;) {
      int count = 0;
      generateMoves(p, p.sideToMove, list, count, NO_PREFERRED);
      if (count == 0) {
        ++passes;
        p.sideToMove = static_cast<std::uint8_t>(opponentOf(p.sideToMove));
        continue;
      }
      passes = 0;
      // Moves stand in entries 1 to count, hence the offset: a draw of 10 with count 4 gives 1 +
      // 2, entry 3. The pass branch above keeps count from being zero here.
      const EngineMove move = list[1 + lcgNext(random) % count].move;
      // Stored before the move is made, because makeMove changes p in place. The move belongs to
      // the parent's sideToMove, which is what the timed loops pass.
      samples.push_back({p, move});
      makeMove(p, move, p.sideToMove);
    }
  }
  return samples;
}

void BM_MakeMove(benchmark::State& state) {
  const std::vector<MoveSample> samples = sampleMoves();
  // The local name hides the function, so the call in the loop goes through the pointer.
  const auto makeMove = kernelCopy_makeMove(activeKernels());
  std::size_t i = 0;
  for (auto _ : state) {
    const MoveSample& s = samples[i];
    // A fresh copy each time keeps the sample unchanged for its next visit.
    EnginePosition child = s.parent;
    makeMove(child, s.move, child.sideToMove);
    benchmark::DoNotOptimize(child);
    i = (i + 1) & (samples.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MakeMove);

// The same moves made by makeChildMove, the copy-make the search uses.
void BM_MakeChildMove(benchmark::State& state) {
  const std::vector<MoveSample> samples = sampleMoves();
  const auto makeChildMove = kernelCopy_makeChildMove(activeKernels());
  std::size_t i = 0;
  // Declared outside the loop because makeChildMove takes the parent separately and fills this
  // one, so no copy is made beforehand.
  EnginePosition child;
  for (auto _ : state) {
    const MoveSample& s = samples[i];
    makeChildMove(s.parent, child, s.move, s.parent.sideToMove);
    benchmark::DoNotOptimize(child);
    i = (i + 1) & (samples.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MakeChildMove);

void BM_GenerateMoves(benchmark::State& state) {
  const std::vector<MoveSample> samples = sampleMoves();
  const auto generateMoves = kernelCopy_generateMoves(activeKernels());
  MoveListEntry list[MOVE_LIST_SIZE];
  std::size_t i = 0;
  for (auto _ : state) {
    const EnginePosition& p = samples[i].parent;
    int count = 0;
    generateMoves(p, p.sideToMove, list, count, NO_PREFERRED);
    benchmark::DoNotOptimize(count);
    // The first move's entry. It is filled for every sample, since positions without a move are
    // passed over in sampleMoves.
    benchmark::DoNotOptimize(list[1]);
    i = (i + 1) & (samples.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GenerateMoves);

}  // namespace

namespace {
void BM_CountMoves(benchmark::State& state) {
  const std::vector<MoveSample> samples = sampleMoves();
  const auto countMoves = kernelCopy_countMoves(activeKernels());
  std::size_t i = 0;
  for (auto _ : state) {
    const EnginePosition& p = samples[i].parent;
    // Same positions as BM_GenerateMoves, so the two results show what writing the list costs.
    benchmark::DoNotOptimize(countMoves(p, p.sideToMove));
    i = (i + 1) & (samples.size() - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CountMoves);
}  // namespace
