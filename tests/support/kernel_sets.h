#pragma once
// The engine's copies per instruction set in tests: a function's copy of a given set, and the sets
// other than plain that this build holds, each to be checked against the plain copy (a test skips a
// set the processor lacks).
#include <gtest/gtest.h>

#include <vector>

#include "engine/board/kernel_set.h"

using namespace corvo;

namespace corvo {

// Every set but plain, whether or not this build holds it: a set it lacks shows as a skipped test.
inline const std::vector<KernelSet> WIDER_KERNEL_SETS = {KernelSet::AVX2, KernelSet::AVX512};

inline std::string kernelSetTestName(const testing::TestParamInfo<KernelSet>& info) {
  return kernelSetName(info.param);
}

// A test fixture over the wider sets: skips a set the build or processor lacks, and gives the entry
// points back to the plain copy while the test compares, then to the set chosen at start-up.
class KernelSetTest : public testing::TestWithParam<KernelSet> {
 protected:
  void SetUp() override {
    if (!kernelsAvailable(GetParam())) GTEST_SKIP() << kernelSetName(GetParam()) << " not available here";
  }
  void TearDown() override { setActiveKernels(startSet); }
  // Runs f with the entry points on set, then on plain.
  template <class F>
  void onSetAndPlain(F f) {
    ASSERT_TRUE(setActiveKernels(GetParam()));
    f();
    ASSERT_TRUE(setActiveKernels(KernelSet::PLAIN));
    f();
  }
  const KernelSet startSet = activeKernels();
};

}  // namespace corvo
