#pragma once
// The marks of a parallel solve, shared by its processes: locks[key1 & mask] holds the lock of a
// position some process is searching now, so that the others try other moves there first. Null (the
// default) for a solve alone.
#include <atomic>
#include <cstdint>

#include "engine/board/kernel_set.h"

namespace corvo {

struct BusyMarks {
  std::uint32_t* locks = nullptr;
  std::uint32_t mask = 0;
};
// The marks of a worker that solves alone (locks null): read-only.
inline constexpr BusyMarks NO_BUSY_MARKS{};

CORVO_KERNEL_BEGIN
inline void markBusy(const BusyMarks& marks, std::uint32_t key1, std::uint32_t key2) {
  std::atomic_ref<std::uint32_t>(marks.locks[key1 & marks.mask]).store(key2, std::memory_order_relaxed);
}
inline void clearBusy(const BusyMarks& marks, std::uint32_t key1, std::uint32_t key2) {
  std::uint32_t expected = key2;  // only our own mark: another process may have taken the slot
  std::atomic_ref<std::uint32_t>(marks.locks[key1 & marks.mask])
      .compare_exchange_strong(expected, 0, std::memory_order_relaxed);
}
inline bool isBusy(const BusyMarks& marks, std::uint32_t key1, std::uint32_t key2) {
  return std::atomic_ref<std::uint32_t>(marks.locks[key1 & marks.mask]).load(std::memory_order_relaxed) == key2;
}
CORVO_KERNEL_END

}  // namespace corvo
