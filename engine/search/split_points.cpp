#include "engine/search/split_points.h"

#include <thread>

namespace corvo {

namespace {
void lock(SplitPoint& sp) {
  while (sp.locked.exchange(true, std::memory_order_acquire)) {
    while (sp.locked.load(std::memory_order_relaxed)) idlePause();
  }
}
void unlock(SplitPoint& sp) { sp.locked.store(false, std::memory_order_release); }

// Under the lock: whether a move is to be had now, and the open mark that says so to the scans.
bool movesNow(const SplitPoint& sp) {
  return !sp.closed && !sp.cutoff.load(std::memory_order_relaxed) && sp.next < sp.count &&
         sp.next + 1 - sp.searched < 2 * sp.searched;
}
void markOpen(SplitPoint& sp) { sp.openEmpties.store(movesNow(sp) ? sp.empties : 0, std::memory_order_relaxed); }

// Longer than any chain of points one inside the other (each has fewer empties than its parent): a
// chain read while its points change may be any, and the walk must end.
constexpr int MAX_CHAIN = 64;

// Whether sp is within, or lies under it.
bool isUnder(const SplitPoint* sp, const SplitPoint* within) {
  for (int hops = 0; sp && hops < MAX_CHAIN; sp = sp->parent.load(std::memory_order_relaxed), ++hops)
    if (sp == within) return true;
  return false;
}
}  // namespace

SplitPool::SplitPool(int threadCount, std::atomic<int>* stopFlag)
    : stacks(std::make_unique<SplitStack[]>(static_cast<std::size_t>(threadCount))),
      threads(threadCount),
      stop(stopFlag) {}

SplitCounts splitCounts(const SplitPool& pool) {
  SplitCounts c;
  for (int t = 0; t < pool.threads; ++t) {
    c.splits += pool.stacks[t].splits;
    c.cutoffs += pool.stacks[t].cutoffs;
    c.joins += pool.stacks[t].joins;
  }
  return c;
}

void resetSplitPool(SplitPool& pool) {
  pool.idle.store(0, std::memory_order_relaxed);
  for (int t = 0; t < pool.threads; ++t) {
    SplitStack& s = pool.stacks[t];
    s.splits = s.cutoffs = s.joins = 0;
  }
}

SplitPoint* reserveSplit(SplitPool& pool, int thread) {
  SplitStack& s = pool.stacks[thread];
  const int depth = s.depth.load(std::memory_order_relaxed);
  return depth < MAX_SPLITS_PER_THREAD ? &s.points[depth] : nullptr;
}

void openSplit(SplitPool& pool, int thread, SplitPoint& sp) {
  SplitStack& s = pool.stacks[thread];
  ++s.splits;
  sp.cutoff.store(false, std::memory_order_relaxed);
  lock(sp);
  sp.closed = false;
  sp.workers.store(1, std::memory_order_relaxed);
  s.depth.store(s.depth.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  markOpen(sp);
  unlock(sp);
}

SplitTake takeSplitMove(SplitPoint& sp, int& index) {
  lock(sp);
  SplitTake r = SplitTake::NONE_LEFT;
  if (sp.next < sp.count && !sp.cutoff.load(std::memory_order_relaxed)) r = movesNow(sp) ? SplitTake::TAKEN : SplitTake::NONE_NOW;
  if (r == SplitTake::TAKEN) index = sp.next++;
  markOpen(sp);
  unlock(sp);
  return r;
}

void offerSplitScore(SplitPoint& sp, int value, int square) {
  lock(sp);
  ++sp.searched;
  if (value > sp.best) {
    sp.best = value;
    sp.bestMove = square;
    if (value > sp.alpha) sp.cutoff.store(true, std::memory_order_relaxed);
  }
  markOpen(sp);
  unlock(sp);
}

void closeSplit(SplitPoint& sp) {
  lock(sp);
  sp.closed = true;
  sp.openEmpties.store(0, std::memory_order_relaxed);
  unlock(sp);
}

bool splitHasHelpers(const SplitPoint& sp) { return sp.workers.load(std::memory_order_acquire) > 1; }

void releaseSplit(SplitPool& pool, int thread, SplitPoint& sp) {
  SplitStack& s = pool.stacks[thread];
  if (sp.cutoff.load(std::memory_order_relaxed)) ++s.cutoffs;
  s.depth.store(s.depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

SplitPoint* joinSplit(SplitPool& pool, int thread, const SplitPoint* within) {
  if (pool.stop->load(std::memory_order_relaxed) == 1) return nullptr;
  // The scan reads only the open marks; the point chosen is checked again under its lock, where its
  // master may meanwhile have closed it (or, freed and filled anew, opened it for another node).
  SplitPoint* chosen = nullptr;
  int most = 0;
  for (int t = 0; t < pool.threads; ++t) {
    SplitStack& s = pool.stacks[t];
    const int depth = s.depth.load(std::memory_order_acquire);
    for (int i = 0; i < depth; ++i) {
      const int empties = s.points[i].openEmpties.load(std::memory_order_relaxed);
      if (empties > most && (!within || isUnder(&s.points[i], within))) {
        most = empties;
        chosen = &s.points[i];
      }
    }
  }
  if (!chosen) return nullptr;
  lock(*chosen);
  const bool joined = movesNow(*chosen) && !cutAbove(chosen) && (!within || isUnder(chosen, within));
  if (joined) chosen->workers.fetch_add(1, std::memory_order_relaxed);
  unlock(*chosen);
  if (!joined) return nullptr;
  ++pool.stacks[thread].joins;
  return chosen;
}

void leaveSplit(SplitPoint& sp) { sp.workers.fetch_sub(1, std::memory_order_release); }

void idlePause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace corvo
