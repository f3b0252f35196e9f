#include <thread>

#include <gtest/gtest.h>

#include "game/lcg_random.h"

using namespace corvo;

// The generator reproduces the classic rule's sequence from seed 1 and from the hash-key seed 1001.
TEST(LcgRandom, KnownSequences) {
  std::uint32_t state = 1;
  const int fromOne[] = {41, 18467, 6334, 26500, 19169};
  for (int expected : fromOne) EXPECT_EQ(lcgNext(state), expected);
  state = 1001;
  int first = lcgNext(state);
  EXPECT_EQ(state, 1001u * 214013u + 2531011u);
  EXPECT_EQ(first, static_cast<int>((state >> 16) & 0x7fff));
  EXPECT_LE(first, LCG_RANDOM_MAX);
}

// Draws on one thread leave another thread's state alone, and a new thread starts at seed 1.
TEST(LcgRandom, StatePerThread) {
  seedThreadRandom(12345);
  std::uint32_t mirror = 12345;
  int here = threadRandom();
  int other = -1;
  std::thread worker([&] {
    other = threadRandom();
    for (int i = 0; i < 100; ++i) threadRandom();
  });
  worker.join();
  EXPECT_EQ(other, 41);
  EXPECT_EQ(here, lcgNext(mirror));
  EXPECT_EQ(threadRandom(), lcgNext(mirror));
}
