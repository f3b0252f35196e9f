#pragma once
// The split points of a threaded exact solve (young brothers wait). A node far enough above the
// leaves whose eldest move did not cut offers its other moves to the threads that have nothing to
// do: each takes the next move and searches it with the node's null window, and a move that scores
// above the window ends the node (a cut-off), which every thread searching under the node sees at its
// next node, so that it leaves. Each thread keeps a stack of points for the nodes it offered; the
// stacks are made with the pool, so that offering, joining and leaving a node allocates nothing.
//
// A node that cuts late wastes what its other moves' threads searched. So a point has at most twice
// as many moves in flight as it has seen searched to the end (its eldest included): the idle threads
// go into the moves already begun meanwhile, at the points those open in turn.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/board/bitboard.h"
#include "engine/board/kernel_set.h"

namespace corvo {

// A move per empty square at most.
constexpr int MAX_SPLIT_MOVES = 64;
// Points one thread can have open at once, one inside the other (each a node nearer the leaves);
// a node deeper than that is searched by its thread alone.
constexpr int MAX_SPLITS_PER_THREAD = 32;

struct SplitMove {
  Bitboard flips;
  Bitboard replies;  // the opponent's moves after it
  int square;
};

struct SplitPoint {
  // Polled at every node of the threads under the point: on a line of its own, written once.
  alignas(64) std::atomic<bool> cutoff{false};
  // The point's empties while it takes threads, else 0: what idle threads scan, the largest first.
  alignas(64) std::atomic<int> openEmpties{0};
  // Under the lock.
  alignas(64) std::atomic<bool> locked{false};
  int next = 0;  // the next move to hand out
  int best = 0;  // fail-soft: the highest score of a finished move
  int bestMove = 0;
  int searched = 0;     // moves searched to the end, the eldest included
  bool closed = false;  // by its master: no move is handed out any more
  std::atomic<int> workers{0};  // threads in it, its master included
  // Set by the master before it opens the point, read-only until every other thread has left.
  // The point the master was searching under, if any; atomic, as idle threads follow it while they
  // scan (a point they read may be freed and filled anew meanwhile: they check again under its lock).
  std::atomic<const SplitPoint*> parent{nullptr};
  Bitboard own = 0, opp = 0;           // the node, own to move
  int alpha = 0;                       // the null window (alpha, alpha + 1)
  int empties = 0;
  int side = 0;
  bool evalOrder = false;  // the solve orders deep nodes by the evaluation too
  int rootIndex = -1;      // at the root: the root move index of moves[0]; else -1
  int count = 0;
  SplitMove moves[MAX_SPLIT_MOVES];
};

struct SplitStack {
  std::atomic<int> depth{0};  // points in use, read by the idle threads' scan
  // The owner's own counts, read once the solve is over.
  std::uint64_t splits = 0;   // points opened
  std::uint64_t cutoffs = 0;  // of them, ended by a cut-off
  std::uint64_t joins = 0;    // points this thread joined as a helper
  SplitPoint points[MAX_SPLITS_PER_THREAD];
};

// The split points of one pool: a stack per thread (0 the searching one, helper h at h + 1).
struct SplitPool {
  explicit SplitPool(int threads, std::atomic<int>* stopFlag);
  std::unique_ptr<SplitStack[]> stacks;
  int threads = 0;
  std::atomic<int>* stop = nullptr;  // the pool's stop flag: once set, every thread of the solve leaves
  std::atomic<int> idle{0};          // threads looking for moves to take
};

// What the threads of one pool's last solve did, added up over them (for tests and reports).
struct SplitCounts {
  std::uint64_t splits = 0, cutoffs = 0, joins = 0;
};
SplitCounts splitCounts(const SplitPool& pool);
// Before a solve: no thread idle yet, the counts at 0.
void resetSplitPool(SplitPool& pool);

// The next free point of thread's stack, nullptr when it is full. The caller fills it in (next,
// best, bestMove and the node: every field up from parent), then opens it.
SplitPoint* reserveSplit(SplitPool& pool, int thread);
// Opens sp, the top of thread's stack, to the other threads, with its master as its one worker.
void openSplit(SplitPool& pool, int thread, SplitPoint& sp);
// What takeSplitMove found.
enum class SplitTake { TAKEN, NONE_LEFT, NONE_NOW };
// The index of the next move of sp to search (TAKEN); NONE_LEFT once every move is taken or one has
// cut, NONE_NOW while as many moves are in flight as the point allows.
SplitTake takeSplitMove(SplitPoint& sp, int& index);
// A searched move's score: the point's best if higher, and above alpha a cut-off.
void offerSplitScore(SplitPoint& sp, int value, int square);
// The master's, when it has no move left to take: no thread joins sp from now on.
void closeSplit(SplitPoint& sp);
// Threads other than the master still in sp.
bool splitHasHelpers(const SplitPoint& sp);
// Frees the top of thread's stack, sp, once closed and without helpers.
void releaseSplit(SplitPool& pool, int thread, SplitPoint& sp);
// An open point with a move to hand out now and no cut-off above, the one with most empties, which
// the caller joins (leaveSplit when done); nullptr when there is none, or the solve is stopped. With
// within set, only points under it: a master waiting for the helpers of its node helps them, and is
// back as soon as the last one leaves.
SplitPoint* joinSplit(SplitPool& pool, int thread, const SplitPoint* within);
void leaveSplit(SplitPoint& sp);
// A short wait in an idle thread's loop.
void idlePause();

CORVO_KERNEL_BEGIN
// Whether a cut-off at sp or at a point it lies under ends the search of the thread under sp.
inline bool cutAbove(const SplitPoint* sp) {
  for (; sp; sp = sp->parent.load(std::memory_order_relaxed))
    if (sp->cutoff.load(std::memory_order_relaxed)) return true;
  return false;
}
// Whether a node's other moves would find a thread to take them.
inline bool splitWanted(const SplitPool& pool) { return pool.idle.load(std::memory_order_relaxed) > 0; }
CORVO_KERNEL_END

}  // namespace corvo
