// Helper processes: each runs its body in a copy of the process, memory mapped shared before the fork
// is shared, and stopping them leaves no process behind, whether they were busy, done or already dead.
#include "platform/helper_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

using namespace corvo;

namespace {

int* sharedSlots = nullptr;  // one slot per helper index, mapped shared

void writeIndex(int index) {
  std::atomic_ref<int>(sharedSlots[index]).store(index * 10);
}
void spinForever(int index) {
  writeIndex(index);
  for (;;) ::pause();
}

// No child of this process is left, not even a zombie.
bool noChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

bool waitForSlot(int index) {
  for (int tries = 0; tries < 2000; ++tries) {
    if (std::atomic_ref<int>(sharedSlots[index]).load() == index * 10) return true;
    ::usleep(1000);
  }
  return false;
}

class HelperProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    void* mapped = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    sharedSlots = static_cast<int*>(mapped);
  }
  void TearDown() override {
    stopHelpers();
    ::munmap(sharedSlots, 4096);
  }
};

// Helpers that end by themselves, that never end, and one killed from outside: all see the shared
// memory, count from 1, and are gone after stopHelpers.
TEST_F(HelperProcesses, RunTheirBodiesAndAreAllReaped) {
  struct Case {
    void (*body)(int);
    int count;
    bool killOne;
  };
  const Case cases[] = {{writeIndex, 3, false}, {spinForever, 3, false}, {spinForever, 2, true}};
  for (const Case& c : cases) {
    for (int i = 0; i < 8; ++i) sharedSlots[i] = -1;
    ASSERT_EQ(startHelpers(c.count, c.body), c.count);
    EXPECT_EQ(runningHelpers(), c.count);
    for (int i = 1; i <= c.count; ++i) EXPECT_TRUE(waitForSlot(i)) << "helper " << i;
    EXPECT_EQ(sharedSlots[0], -1);  // no helper 0: that is the parent
    EXPECT_EQ(sharedSlots[c.count + 1], -1);
    if (c.killOne) {
      ASSERT_EQ(::kill(helperProcessId(0), SIGKILL), 0);
    }
    stopHelpers();
    EXPECT_EQ(runningHelpers(), 0);
    EXPECT_TRUE(noChildLeft());
  }
}

TEST_F(HelperProcesses, StoppingNoneIsHarmless) {
  stopHelpers();
  EXPECT_EQ(runningHelpers(), 0);
  EXPECT_EQ(helperProcessId(0), -1);
  EXPECT_TRUE(noChildLeft());
}

}  // namespace
