#include "engine/search/search_threads.h"

#include <algorithm>

namespace corvo {

SearchThreads::SearchThreads(int helpers) : splits_(helpers + 1, &stop_) {
  for (int i = 0; i <= helpers; ++i) {
    auto t = std::make_unique<PrivateTable>();
    // left as it comes (each exact solve clears its thread's table first), so that a pool of many
    // threads takes the memory only of those that solve
    t->buckets = std::make_unique_for_overwrite<TTBucket[]>(PRIVATE_TABLE_BUCKETS + TABLE_SPARE_BUCKETS);
    t->table.table = t->buckets.get();
    t->table.mask = PRIVATE_TABLE_BUCKETS - 1;
    privateTables_.push_back(std::move(t));
  }
  for (int i = 0; i < helpers; ++i) workers_.push_back(std::make_unique<SearchWorker>());
  threads_.reserve(static_cast<std::size_t>(helpers));
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { serve(i); });
}

SearchThreads::~SearchThreads() {
  stop();
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void SearchThreads::serve(int helper) {
  unsigned seen = 0;
  for (;;) {
    HelperJob job;
    const void* context;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      job = job_;
      context = context_;
    }
    job(context, *workers_[static_cast<std::size_t>(helper)], helper);
    std::lock_guard<std::mutex> hold(lock_);
    if (--running_ == 0) idle_.notify_all();
  }
}

void SearchThreads::start(HelperJob job, const void* context) {
  if (workers_.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    job_ = job;
    context_ = context;
    running_ = helpers();
    ++generation_;
  }
  wake_.notify_all();
}

void SearchThreads::stop() {
  std::unique_lock<std::mutex> hold(lock_);
  stop_.store(1, std::memory_order_relaxed);
  idle_.wait(hold, [&] { return running_ == 0; });
  // cleared for the next job (a helper that finished first may have set it): no helper runs now
  stop_.store(0, std::memory_order_relaxed);
}

int searchThreadCount(const SearchWorker& worker) { return worker.threads ? worker.threads->helpers() + 1 : 1; }

void useSearchThreads(SearchWorker& worker, int threads) {
  threads = std::clamp(threads, 1, MAX_THREADS_PER_SEARCH);
  if (threads == searchThreadCount(worker)) return;
  worker.threads.reset();  // its threads end before the new ones start
  if (threads > 1) worker.threads = std::make_shared<SearchThreads>(threads - 1);
}

}  // namespace corvo
