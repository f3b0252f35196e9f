/*
 * Decides which compiled copy of the kernels the entry points use and keeps the choice in one
 * atomic int. A set is available when the build holds it and the processor runs it. The first
 * choose() starts from the widest available set, lets the environment variable name one no wider,
 * and stores the result under a once flag. setActiveKernels writes the same atomic directly, so it
 * can come before that decision or replace it.
 */
#include "engine/board/kernel_set.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace corvo {

namespace {

// Indexed by the KernelSet value in both directions, name to set and set to name, so the order
// must follow the enum.
constexpr const char* KERNEL_SET_NAMES[KERNEL_SETS] = {"plain", "avx2", "avx512"};

bool processorRuns(KernelSet set) {
#if defined(__x86_64__) && !defined(CORVO_NATIVE_KERNELS)
#if defined(__clang__)
  // (clang 14 knows no level names: the features the copies were built for one by one)
  const bool level3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("popcnt");
  const bool level4 = level3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512vl");
#else
  const bool level3 = __builtin_cpu_supports("x86-64-v3");
  const bool level4 = __builtin_cpu_supports("x86-64-v4");
#endif
  switch (set) {
    case KernelSet::PLAIN: return true;
    case KernelSet::AVX2: return level3;
    case KernelSet::AVX512:
      // These three are not part of x86-64-v4, so level4 alone does not cover them.
      return level4 && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
             __builtin_cpu_supports("avx512bitalg");
  }
  return false;
#else
  return set == KernelSet::PLAIN;
#endif
}

bool built(KernelSet set) {
  switch (set) {
    case KernelSet::PLAIN: return true;
    // Without the copy in the build the macro drops its argument and only the return false
    // remains.
    case KernelSet::AVX2: CORVO_IF_AVX2(return true;) return false;
    case KernelSet::AVX512: CORVO_IF_AVX512(return true;) return false;
  }
  return false;
}

KernelSet chooseKernels() {
  KernelSet best = KernelSet::PLAIN;
  // Narrowest first, so a later available set replaces an earlier one.
  for (KernelSet set : {KernelSet::AVX2, KernelSet::AVX512}) {
    if (kernelsAvailable(set)) best = set;
  }
  const char* asked = std::getenv("CORVO_KERNELS");
  // An empty variable counts as unset.
  if (!asked || !*asked) return best;
  KernelSet set;
  if (!kernelSetOfName(asked, set)) {
    std::fprintf(stderr, "CORVO_KERNELS: unknown set (plain, avx2 or avx512); using %s\n", kernelSetName(best));
  } else if (static_cast<int>(set) > static_cast<int>(best)) {
    std::fprintf(stderr, "CORVO_KERNELS: %s not available here; using %s\n", kernelSetName(set), kernelSetName(best));
  } else {
    return set;
  }
  return best;
}

std::once_flag chosen;
// The initial -1 is what sends activeKernels to choose().
std::atomic<int> activeSet{-1};

}  // namespace

namespace kernel_set_detail {
const std::atomic<int>& active = activeSet;
int choose() {
  // Threads that arrive during the first call wait here, so the environment is read, and a message
  // printed, at most once.
  std::call_once(chosen, [] {
    int expected = -1;  // a set given before the first call stays
    activeSet.compare_exchange_strong(expected, static_cast<int>(chooseKernels()), std::memory_order_relaxed);
  });
  // Read back rather than taken from chooseKernels, since a set stored earlier wins the exchange.
  return activeSet.load(std::memory_order_relaxed);
}
}  // namespace kernel_set_detail

bool kernelsAvailable(KernelSet set) { return built(set) && processorRuns(set); }

bool setActiveKernels(KernelSet set) {
  if (!kernelsAvailable(set)) return false;
  activeSet.store(static_cast<int>(set), std::memory_order_relaxed);
  return true;
}

const char* kernelSetName(KernelSet set) {
#if defined(CORVO_NATIVE_KERNELS)
  if (set == KernelSet::PLAIN) return "native";
#endif
  return KERNEL_SET_NAMES[static_cast<int>(set)];
}

// The match is exact and case-sensitive; on failure set is left unwritten.
bool kernelSetOfName(const char* name, KernelSet& set) {
  for (int i = 0; i < KERNEL_SETS; ++i) {
    if (!std::strcmp(name, KERNEL_SET_NAMES[i])) {
      set = static_cast<KernelSet>(i);
      return true;
    }
  }
  return false;
}

}  // namespace corvo
