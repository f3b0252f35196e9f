#pragma once
// The helper threads of one search. A searching worker that has SearchThreads hands each of its
// searches (an iteration, a solve's pass, an exact solve) to the helpers as well: they search the same
// root on workers of their own and write what they find into the one transposition table, which the
// main search reads; in an exact solve they instead take the moves the main search and each other
// offer at split points (split_points.h). The answer is the main search's, never what a helper had
// half found when it was stopped, so the helpers only make a search sooner (parallel_search.h).
//
// The threads are made once, when the pool is made, and wait between searches: starting and stopping
// a search's helpers allocates nothing. One search at a time uses a pool.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/search/split_points.h"
#include "engine/search/transposition_table.h"
#include "engine/search/search_worker.h"

namespace corvo {

// What a helper runs: the main search's job on the helper's worker (helper is 0 … helpers() - 1).
// It must end soon after the pool's stop flag reads 1.
using HelperJob = void (*)(const void* context, SearchWorker& worker, int helper);

// Buckets of a thread's own table (1 MB): the nodes near the leaves that a threaded exact solve
// keeps apart from the shared table (exact_search.cpp).
constexpr std::uint32_t PRIVATE_TABLE_BUCKETS = 1u << 16;

class SearchThreads {
 public:
  // helpers threads besides the searching one (0: a pool that starts nothing).
  explicit SearchThreads(int helpers);
  ~SearchThreads();
  SearchThreads(const SearchThreads&) = delete;
  SearchThreads& operator=(const SearchThreads&) = delete;

  int helpers() const { return static_cast<int>(workers_.size()); }
  // Starts every helper on job; returns at once. context must live until stop() returns.
  void start(HelperJob job, const void* context);
  // Sets the stop flag, waits until every helper of the job has returned and clears the flag again.
  void stop();
  // The helpers' searches poll this flag; requestStop sets it at once (stop() waits as well).
  const std::atomic<int>& stopFlag() const { return stop_; }
  void requestStop() { stop_.store(1, std::memory_order_relaxed); }
  // The split points of the pool's exact solves, a stack per thread made with the pool (the searching
  // thread's is 0, helper h's h + 1).
  SplitPool& splitPool() { return splits_; }
  // Thread t's own table (numbered as the split stacks), made with the pool.
  TranspositionTable& privateTable(int t) { return privateTables_[static_cast<std::size_t>(t)]->table; }

 private:
  void serve(int helper);

  std::vector<std::unique_ptr<SearchWorker>> workers_;
  std::vector<std::thread> threads_;
  std::mutex lock_;
  std::condition_variable wake_;   // a job or the end
  std::condition_variable idle_;   // the last helper of a job returned
  unsigned generation_ = 0;        // one more per job
  int running_ = 0;                // helpers still in the job
  bool quit_ = false;
  HelperJob job_ = nullptr;
  const void* context_ = nullptr;
  std::atomic<int> stop_{0};
  SplitPool splits_;
  struct PrivateTable {
    std::unique_ptr<TTBucket[]> buckets;
    TranspositionTable table;  // on buckets, not mapped: nothing for it to free
  };
  std::vector<std::unique_ptr<PrivateTable>> privateTables_;
};

// The threads one search runs on: the searching one and its helpers, at least 1.
int searchThreadCount(const SearchWorker& worker);
// worker's searches run on threads threads from now on (1: alone; clamped to 1 … MAX_THREADS_PER_SEARCH).
// The pool is made anew only when the count changes. Only while worker is idle.
constexpr int MAX_THREADS_PER_SEARCH = 256;
void useSearchThreads(SearchWorker& worker, int threads);

}  // namespace corvo
