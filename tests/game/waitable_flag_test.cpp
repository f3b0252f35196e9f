// A thread waiting on a WaitableFlag wakes when another thread changes it, through any of its stores.
#include <gtest/gtest.h>

#include <thread>

#include "game/waitable_flag.h"

using namespace corvo;

TEST(WaitableFlag, WaitEndsOnEveryKindOfStore) {
  WaitableFlag flag{0};
  flag.waitWhile(1);  // already different: returns at once
  for (int kind = 0; kind < 3; ++kind) {
    flag = 0;
    std::thread writer([&] {
      if (kind == 0) flag = 1;
      if (kind == 1) flag.store(1);
      int expected = 0;
      if (kind == 2) flag.compare_exchange_strong(expected, 1);
    });
    flag.waitWhile(0);
    EXPECT_EQ(flag.load(), 1) << kind;
    writer.join();
  }
  int expected = 0;
  EXPECT_FALSE(flag.compare_exchange_strong(expected, 2));
  EXPECT_EQ(expected, 1);
}
