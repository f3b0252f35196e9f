// Each instruction set's copy of the board kernels against the plain copy, position by position over
// seeded random games, and perft through the entry point's dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/board/bitboard.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/perft.h"
#include "tests/engine_board/board_fixtures.h"
#include "tests/support/kernel_sets.h"

using namespace corvo;

namespace corvo {
CORVO_KERNEL_COPIES(generateMoves)
CORVO_KERNEL_COPIES(legalMoveMask)
CORVO_KERNEL_COPIES(countMoves)
CORVO_KERNEL_COPIES(makeChildMove)
CORVO_KERNEL_COPIES(makeMoveAt)
CORVO_KERNEL_COPIES(stableDiscs)
CORVO_KERNEL_COPIES(colourBoards)
}  // namespace corvo

namespace {

constexpr int KERNEL_GAMES = 150;

// The positions of seeded random games played by the plain copy, passes included.
std::vector<EnginePosition> randomGamePositions(unsigned seed, int games) {
  std::mt19937 random(seed);
  std::vector<EnginePosition> positions;
  for (int game = 0; game < games; ++game) {
    EnginePosition p = positionOf(startBoard());
    for (int passes = 0; passes < 2;) {
      positions.push_back(p);
      MoveListEntry list[MOVE_LIST_SIZE];
      int count = 0;
      generateMoves(p, p.sideToMove, list, count, NO_PREFERRED);
      if (count == 0) {
        ++passes;
        p.sideToMove = static_cast<std::uint8_t>(opponentOf(p.sideToMove));
        continue;
      }
      passes = 0;
      const EngineMove move = list[1 + random() % count].move;
      makeChildMove(p, p, move, p.sideToMove);
    }
  }
  return positions;
}

bool sameRecord(const EnginePosition& a, const EnginePosition& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

using BoardKernelCopies = KernelSetTest;

// Move lists (order, slot codes and promotion), masks, counts, children, plays on every square and
// the stable discs: the same in the copy as in the plain one.
TEST_P(BoardKernelCopies, AgreeWithPlainOverRandomGames) {
  const KernelSet set = GetParam();
  const auto generate = kernelCopy_generateMoves(set);
  const auto mask = kernelCopy_legalMoveMask(set);
  const auto count = kernelCopy_countMoves(set);
  const auto child = kernelCopy_makeChildMove(set);
  const auto playAt = kernelCopy_makeMoveAt(set);
  const auto stable = kernelCopy_stableDiscs(set);
  const auto colours = kernelCopy_colourBoards(set);
  for (const EnginePosition& p : randomGamePositions(20270104, KERNEL_GAMES)) {
    for (int colour : {WHITE, BLACK}) {
      for (int preferred : {NO_PREFERRED, 0, 19, 63}) {
        MoveListEntry want[MOVE_LIST_SIZE] = {}, got[MOVE_LIST_SIZE] = {};
        int wantCount = -1, gotCount = -1;
        ASSERT_EQ(generateMoves(p, colour, want, wantCount, preferred), generate(p, colour, got, gotCount, preferred));
        ASSERT_EQ(wantCount, gotCount);
        ASSERT_EQ(0, std::memcmp(want + 1, got + 1, sizeof(MoveListEntry) * wantCount));
        for (int i = 1; i <= wantCount; ++i) {
          EnginePosition a, b;
          makeChildMove(p, a, want[i].move, colour);
          child(p, b, want[i].move, colour);
          ASSERT_TRUE(sameRecord(a, b)) << "move " << squareName(want[i].move.square);
        }
      }
      ASSERT_EQ(legalMoveMask(p, colour), mask(p, colour));
      ASSERT_EQ(countMoves(p, colour), count(p, colour));
      for (int square = -1; square <= 64; ++square) {
        EnginePosition a = p, b = p;
        ASSERT_EQ(makeMoveAt(a, square, colour), playAt(b, square, colour));
        ASSERT_TRUE(sameRecord(a, b)) << "square " << square;
      }
    }
    const ColourBoards want = colourBoards(p), got = colours(p);
    ASSERT_EQ(want.white, got.white);
    ASSERT_EQ(want.black, got.black);
    const Bitboard occupied = want.white | want.black;
    ASSERT_EQ(stableDiscs(want.white, occupied), stable(want.white, occupied));
    ASSERT_EQ(stableDiscs(want.black, occupied), stable(want.black, occupied));
  }
}

// perft passes on to the active copy: its counts from the start and from mid-game positions.
TEST_P(BoardKernelCopies, PerftCountsMatchPlain) {
  std::vector<EnginePosition> roots = {positionOf(startBoard())};
  const std::vector<EnginePosition> games = randomGamePositions(7, 2);
  for (std::size_t i = 10; i < games.size(); i += 20) roots.push_back(games[i]);
  for (const EnginePosition& root : roots) {
    for (int depth = 1; depth <= 6; ++depth) {
      std::uint64_t onSet = 0, onPlain = 0;
      onSetAndPlain([&] { (activeKernels() == KernelSet::PLAIN ? onPlain : onSet) = perft(root, 1, depth); });
      ASSERT_EQ(onPlain, onSet) << "depth " << depth;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, BoardKernelCopies, testing::ValuesIn(WIDER_KERNEL_SETS), kernelSetTestName);
