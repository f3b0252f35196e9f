// A search allocates nothing: its stacks, tables and scratch are the worker's and the engine's, made
// before it starts. This program counts every allocation made while a search runs, on any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/board/line_tables.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_threads.h"
#include "engine/search/search_worker.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "tests/support/test_worker.h"

namespace {
// Gates the count, so that setup before a search and test reporting after it are left out. Both
// variables are atomic because threads other than the test's own allocate too.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// A request for zero bytes asks malloc for one, since malloc(0) may return null and that would be
// taken here for a failure.
void* allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
// alignment 64 become 163 / 64 * 64 = 128.
void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

// These replace the global operators for the whole program, library code included. Direct calls to
// malloc are not counted.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// free releases memory from both malloc and aligned_alloc, so every form of delete can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
// The position after `plies` moves chosen by a fixed sequence (a pass when the side has none).
GameBoard playedPosition(int plies, unsigned seed) {
  GameBoard board = startBoard();
  for (int ply = 0; ply < plies; ++ply) {
    int legal[64], n = 0;
    for (int s = 0; s < 64; ++s)
      if (isLegalMove(s % 8, s / 8, board, board.side)) legal[n++] = s;
    // A pass uses up a ply without adding a disc. When the other side has no move either, the game
    // is over and the loop stops early.
    if (n == 0) {
      board.side = static_cast<std::uint8_t>(opponentOf(board.side));
      if (countLegalMoves(board, board.side) == 0) break;
      continue;
    }
    // The unsigned product wraps, and the choice uses the higher bits because the low bits of such
    // a sequence repeat quickly. Seed 7 becomes 3429651764, whose upper half is 52332; with four
    // legal moves that picks index 0.
    seed = seed * 1103515245u + 12345u;
    const int s = legal[(seed >> 16) % static_cast<unsigned>(n)];
    playMove(s % 8, s / 8, board, nullptr);
  }
  return board;
}

void ignoreText(void*, const char*) {}
void ignoreMove(void*, int) {}

struct Case {
  const char* what;
  int plies;
  int level;
  int endgameDepth;
  int thinkingMode;
  int threads;
};

// The count sees what it is there to see.
TEST(AllocationCount, CountsAnAllocationOnAnotherThread) {
  allocations = 0;
  counting = true;
  // Calling operator new directly keeps the allocation, where a compiler may drop an unused new
  // expression. The join ensures it has happened before counting stops. Starting the thread may
  // allocate as well, hence at least 1.
  std::thread([] { ::operator delete(::operator new(16)); }).join();
  counting = false;
  EXPECT_GE(allocations.load(), 1);
}

class SearchAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(SearchAllocation, NothingIsAllocatedWhileASearchRuns) {
  const Case& c = GetParam();
  initBoardTables();
  testEngine().table.sizeIndex = 0;
  testEngine().table.allocate();
  auto worker = std::make_unique<SearchWorker>();
  worker->engine = &testEngine();
  useSearchThreads(*worker, c.threads);  // the pool is made before the search, not during it
  SearchRequest q = searchRequest(playedPosition(c.plies, 7), c.level, c.endgameDepth, c.thinkingMode);
  q.searchInfoShown = true;  // the progress text is built as well
  q.progress.info = ignoreText;
  q.progress.bestMove = ignoreMove;
  // Only computeMove runs inside the counted window; the table, worker, threads and request are
  // ready by now.
  allocations = 0;
  counting = true;
  const SearchResult r = computeMove(*worker, q);
  counting = false;
  // A search that visited no nodes would pass the allocation check without proving anything.
  EXPECT_GT(r.nodes, 0u) << c.what;
  EXPECT_EQ(allocations.load(), 0) << c.what;
  useSearchThreads(*worker, 1);
}

// Without passes, 44 plies leave 64 - 4 - 44 = 16 empties and 42 leave 18, both within the endgame
// depth of 20; 20 plies leave 40, far above the depth of 4.
const Case CASES[] = {
    {"midgame, level 8", 20, 8, 4, THINK_PLAY, 1},
    {"midgame on four threads", 20, 8, 4, THINK_PLAY, 4},
    {"exact solve of 16 empties", 44, 8, 20, THINK_SOLVE_EXACT, 1},
    {"exact solve on four threads", 44, 8, 20, THINK_SOLVE_EXACT, 4},
    {"win/loss/draw solve", 42, 8, 20, THINK_SOLVE_WLD, 1},
};
INSTANTIATE_TEST_SUITE_P(Searches, SearchAllocation, ::testing::ValuesIn(CASES));

}  // namespace
