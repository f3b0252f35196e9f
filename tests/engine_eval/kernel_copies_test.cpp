// Each instruction set's copy of the evaluation and the move ordering against the plain copy, over
// positions of seeded random games with noisy weights.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/board/move_generation.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/eval_worker.h"
#include "engine/eval/move_ordering.h"
#include "engine/eval/shallow_cut.h"
#include "game/lcg_random.h"
#include "tests/engine_eval/eval_fixture.h"
#include "tests/support/kernel_sets.h"

using namespace corvo;

namespace corvo {
// Each line provides the kernelCopy_ lookup of that name, which the tests call with a KernelSet to
// get the function to compare.
CORVO_KERNEL_COPIES(evaluate)
CORVO_KERNEL_COPIES(patternEval)
CORVO_KERNEL_COPIES(greedyEval)
CORVO_KERNEL_COPIES(xSquareRisk)
CORVO_KERNEL_COPIES(orderMovesByEval)
}  // namespace corvo

namespace {

constexpr int COPY_TEST_GAMES = 40;
// The parent goes in slot ORDERING_PLY - 1, so this must be at least 1. It must also stay below
// 16: from that ply on no child records are kept, and the child comparison would pass on null
// pointers alone.
constexpr int ORDERING_PLY = 3;

// The uniform file only supplies the length, since the loop overwrites every byte, floats
// included. The cast keeps the low eight bits of each draw, so a draw of 18467 becomes 35. The
// fixed seed gives both tests the same weights.
std::vector<std::uint8_t> copyTestWeights() {
  std::vector<std::uint8_t> file = uniformWeights(128, 0.5f, -0.25f);
  std::uint32_t state = 2027;
  for (auto& byte : file) byte = static_cast<std::uint8_t>(lcgNext(state));
  return file;
}

}  // namespace

using EvalKernelCopies = KernelSetTest;

// Every evaluation, in every phase, and the X-square risk at several thresholds.
TEST_P(EvalKernelCopies, EvaluationsAgreeWithPlain) {
  useWeights(copyTestWeights());
  const KernelSet set = GetParam();
  const auto evaluateCopy = kernelCopy_evaluate(set);
  const auto patternCopy = kernelCopy_patternEval(set);
  const auto greedyCopy = kernelCopy_greedyEval(set);
  const auto riskCopy = kernelCopy_xSquareRisk(set);
  for (const GameBoard& board : randomGameBoards(20270104, COPY_TEST_GAMES)) {
    const EnginePosition p = positionOf(board);
    for (int phase : {PHASE_MIDGAME, PHASE_ENDGAME, PHASE_PREPASS, PHASE_SHALLOW}) {
      EvalState state;
      state.phase = phase;
      ASSERT_EQ(evaluate(p, state), evaluateCopy(p, state)) << "phase " << phase;
    }
    ASSERT_EQ(patternEval(p), patternCopy(p));
    ASSERT_EQ(greedyEval(p), greedyCopy(p));
    for (int colour : {WHITE, BLACK}) {
      for (int threshold : {0, 4, 16}) ASSERT_EQ(xSquareRisk(p, colour, threshold), riskCopy(p, colour, threshold));
    }
  }
}

// The one-ply ordering: the same order and keys, and the same scores and children kept in the worker.
TEST_P(EvalKernelCopies, MoveOrderingAgreesWithPlain) {
  useWeights(copyTestWeights());
  const auto orderCopy = kernelCopy_orderMovesByEval(GetParam());
  // Each side writes scores and children into its own worker, so neither run can overwrite what
  // the other is compared on.
  const auto plainWorker = std::make_unique<EvalWorker>(), copyWorker = std::make_unique<EvalWorker>();
  for (const GameBoard& board : randomGameBoards(77, COPY_TEST_GAMES)) {
    const EnginePosition p = positionOf(board);
    const int side = board.side;
    MoveListEntry want[MOVE_LIST_SIZE] = {}, got[MOVE_LIST_SIZE] = {};
    int count = 0;
    generateMoves(p, side, want, count, NO_PREFERRED);
    if (count < 2) continue;
    // Both orderings must start from the same generated list, because equal keys keep their
    // incoming order.
    std::memcpy(got, want, sizeof want);
    for (EvalWorker* w : {plainWorker.get(), copyWorker.get()}) w->positions[ORDERING_PLY - 1] = p;
    // Entries start at 1, so this hints the second generated move. With exactly two moves there is
    // no hint, which covers the unhinted path too.
    const int hint = count > 2 ? want[2].move.square : static_cast<int>(NO_MOVE);
    // The copy is called through a function pointer, which carries no default arguments, so its
    // last argument is spelled out.
    ASSERT_EQ(orderMovesByEval(*plainWorker, want, side, count, ORDERING_PLY, hint),
              orderCopy(*copyWorker, got, side, count, ORDERING_PLY, hint, nullptr));
    ASSERT_EQ(0, std::memcmp(want + 1, got + 1, sizeof(MoveListEntry) * count));
    // Comparing the whole table also catches a score written under a wrong side or square.
    ASSERT_EQ(0, std::memcmp(plainWorker->lastMoveScore, copyWorker->lastMoveScore, sizeof plainWorker->lastMoveScore));
    for (int i = 1; i <= count; ++i) {
      const int square = want[i].move.square;
      int plainValue = 0, copyValue = 0;
      // The hinted move is not scored, so for it both calls must return false and leave the values
      // at 0.
      ASSERT_EQ(orderedChildEval(*plainWorker, ORDERING_PLY, square, plainValue),
                orderedChildEval(*copyWorker, ORDERING_PLY, square, copyValue));
      ASSERT_EQ(plainValue, copyValue);
      const EnginePosition* plainChild = orderedChild(*plainWorker, ORDERING_PLY, square);
      const EnginePosition* copyChild = orderedChild(*copyWorker, ORDERING_PLY, square);
      ASSERT_EQ(plainChild == nullptr, copyChild == nullptr);
      if (plainChild) {
        ASSERT_EQ(0, std::memcmp(plainChild, copyChild, sizeof(EnginePosition)));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, EvalKernelCopies, testing::ValuesIn(WIDER_KERNEL_SETS), kernelSetTestName);
