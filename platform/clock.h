#pragma once
// The monotonic millisecond clock and sleeps everything above the platform uses, so that tests can
// drive time. The default source is the system's steady clock.
#include <cstdint>

namespace corvo {

struct ClockSource {
  std::int64_t (*now)();      // milliseconds, monotonic
  void (*sleep)(int millis);  // may advance a test clock instead of waiting
};

std::int64_t monotonicMs();
void sleepMs(int millis);

// nullptr restores the real clock. The source must outlive its use.
void setClockSource(const ClockSource* source);

}  // namespace corvo
