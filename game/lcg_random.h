#pragma once
// The one pseudo-random generator of the program: the classic linear congruential rule
// state = state × 214013 + 2531011 (mod 2^32), each draw returning bits 16…30 (0…32767).
// Sequences must match that rule exactly: the hash keys are drawn from seed 1001, and evaluation
// noise and sampled training positions depend on the order of draws.
#include <cstdint>

namespace corvo {

constexpr int LCG_RANDOM_MAX = 32767;

constexpr int lcgNext(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7fffu);
}

// Each thread draws from its own state (the window thread and the thinking thread never share one);
// a fresh thread starts at seed 1, like the standard generator before any seeding.
inline thread_local std::uint32_t threadRandomState = 1;

inline void seedThreadRandom(std::uint32_t seed) { threadRandomState = seed; }
inline int threadRandom() { return lcgNext(threadRandomState); }

}  // namespace corvo
