#pragma once
// The marks of a parallel solve, shared by its processes: locks[key1 & mask] holds the lock of a
// position some process is searching now, so that the others try other moves there first. Null (the
// default) for a solve alone.
#include <atomic>
#include <cstdint>

#include "engine/board/kernel_set.h"

struct BusyMarks {
  std::uint32_t* locks = nullptr;
  std::uint32_t mask = 0;
};
inline thread_local BusyMarks busyMarks;

CORVO_KERNEL_BEGIN
inline void markBusy(std::uint32_t key1, std::uint32_t key2) {
  std::atomic_ref<std::uint32_t>(busyMarks.locks[key1 & busyMarks.mask]).store(key2, std::memory_order_relaxed);
}
inline void clearBusy(std::uint32_t key1, std::uint32_t key2) {
  std::uint32_t expected = key2;  // only our own mark: another process may have taken the slot
  std::atomic_ref<std::uint32_t>(busyMarks.locks[key1 & busyMarks.mask])
      .compare_exchange_strong(expected, 0, std::memory_order_relaxed);
}
inline bool isBusy(std::uint32_t key1, std::uint32_t key2) {
  return std::atomic_ref<std::uint32_t>(busyMarks.locks[key1 & busyMarks.mask]).load(std::memory_order_relaxed) ==
         key2;
}
CORVO_KERNEL_END
