#pragma once
// An atomic int whose every change wakes the threads waiting for it, so that a thread waiting for the
// engine to stop or to become idle sleeps instead of polling. Reads cost what a std::atomic read
// costs (the search polls stopRequested at every node); it offers the std::atomic calls in use.
#include <atomic>

namespace corvo {

class WaitableFlag {
 public:
  constexpr explicit WaitableFlag(int initial) : value(initial) {}
  WaitableFlag(const WaitableFlag&) = delete;
  WaitableFlag& operator=(const WaitableFlag&) = delete;

  int load(std::memory_order order = std::memory_order_seq_cst) const { return value.load(order); }
  operator int() const { return value.load(); }

  void store(int v, std::memory_order order = std::memory_order_seq_cst) {
    value.store(v, order);
    value.notify_all();
  }
  WaitableFlag& operator=(int v) {
    store(v);
    return *this;
  }
  bool compare_exchange_strong(int& expected, int desired) {
    if (!value.compare_exchange_strong(expected, desired)) return false;
    value.notify_all();
    return true;
  }

  // For code below the window that polls a plain atomic (the tools take one to run from corvo too).
  const std::atomic<int>& atomicValue() const { return value; }

  // Returns once the value is no longer v (at once when it already differs).
  void waitWhile(int v) const { value.wait(v); }

 private:
  std::atomic<int> value;
};

}  // namespace corvo
