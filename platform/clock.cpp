/*
 * Reads time and sleeps through one atomically swapped pointer to a pair of functions, so a
 * replacement source takes effect with the next call on any thread.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace corvo {

namespace {
std::int64_t realNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
void realSleep(int millis) {
  if (millis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}
const ClockSource REAL_CLOCK{realNow, realSleep};
std::atomic<const ClockSource*> activeClock{&REAL_CLOCK};
}  // namespace

std::int64_t monotonicMs() { return activeClock.load(std::memory_order_acquire)->now(); }
void sleepMs(int millis) { activeClock.load(std::memory_order_acquire)->sleep(millis); }
void setClockSource(const ClockSource* source) {
  // Release pairs with the acquire loads above: a thread that sees the new pointer also sees the
  // source it points to filled in.
  activeClock.store(source ? source : &REAL_CLOCK, std::memory_order_release);
}

}  // namespace corvo
