#pragma once
// The engine's hot code is compiled once per instruction set and picks its copy on the processor it
// runs on: the plain copy (the build's own flags, in namespace corvo itself) is what the rest of the
// program calls, and its entry points pass each call on to the widest copy the processor has. The
// other copies live in namespaces of their own (corvo::kernel_avx2, corvo::kernel_avx512), so an inline function compiled with AVX-512 never
// shares a symbol with its plain twin (the linker keeps one of each, and would hand the AVX-512 one to
// the plain path). Types, tables and every other piece of data stay outside: one of each, shared.
//
// A kernel file wraps its functions, header and source alike, in CORVO_KERNEL_BEGIN / CORVO_KERNEL_END;
// the build compiles every source holding CORVO_KERNEL_BEGIN once more per extra set (cmake/
// CorvoKernels.cmake; scripts/kernel-wrap wraps a source). Data defined in such a source stands outside
// the pair and under `#if !CORVO_KERNEL_COPY`, so that only the plain copy defines it; so does what only
// builds or frees it. scripts/check-kernels (a test) finds what breaks these rules.

#include <atomic>

#if defined(CORVO_KERNEL_NS)
#define CORVO_KERNEL_COPY 1
#define CORVO_KERNEL_BEGIN namespace CORVO_KERNEL_NS {
#define CORVO_KERNEL_END }
#else
#define CORVO_KERNEL_COPY 0
#define CORVO_KERNEL_BEGIN
#define CORVO_KERNEL_END
#endif

// CORVO_KERNELS_AVX2 / CORVO_KERNELS_AVX512 are defined (to 1) for the whole build when those copies
// are compiled in.
#if defined(CORVO_KERNELS_AVX2)
#define CORVO_IF_AVX2(...) __VA_ARGS__
#else
#define CORVO_IF_AVX2(...)
#endif
#if defined(CORVO_KERNELS_AVX512)
#define CORVO_IF_AVX512(...) __VA_ARGS__
#else
#define CORVO_IF_AVX512(...)
#endif

namespace corvo {

// The instruction sets, narrowest first. AVX2 stands for x86-64-v3 (AVX2, BMI1/2, LZCNT, POPCNT), AVX512
// for that with AVX-512 F/BW/CD/DQ/VL, VBMI, VBMI2 and BITALG.
enum class KernelSet : int { PLAIN = 0, AVX2 = 1, AVX512 = 2 };
constexpr int KERNEL_SETS = 3;

namespace kernel_set_detail {
// A KernelSet, or -1 before the first call; only setActiveKernels and choose() change it.
extern const std::atomic<int>& active;
int choose();                    // decides once, and returns the set
}  // namespace kernel_set_detail

// The set the entry points pass on to: the widest this processor runs and the build holds, unless the
// environment variable CORVO_KERNELS (plain, avx2 or avx512) names a narrower one. Decided once; then
// one load.
inline KernelSet activeKernels() {
  const int set = kernel_set_detail::active.load(std::memory_order_relaxed);
  return static_cast<KernelSet>(set >= 0 ? set : kernel_set_detail::choose());
}
// Whether the build holds the set and this processor runs it.
bool kernelsAvailable(KernelSet set);
// For tests and benchmarks: the set from now on; false (and nothing changed) if it is not available.
// Not while a search runs.
bool setActiveKernels(KernelSet set);
// "plain", "avx2", "avx512"; a build for its own processor (CORVO_NATIVE) has one copy: "native".
const char* kernelSetName(KernelSet set);
// The set of a name as above, false for any other text.
bool kernelSetOfName(const char* name, KernelSet& set);

}  // namespace corvo

// In namespace corvo in a kernel source, before the entry point's definition: declares its twins in
// the other copies (a function's type names only shared types, so decltype repeats it).
#if CORVO_KERNEL_COPY
#define CORVO_KERNEL_ENTRY(name)
#else
#define CORVO_KERNEL_ENTRY(name) CORVO_KERNEL_TWINS(name)
#endif
#define CORVO_KERNEL_TWINS(name)                                       \
  using KernelEntryType_##name = decltype(name);                       \
  CORVO_IF_AVX2(namespace kernel_avx2 { KernelEntryType_##name name; }) \
  CORVO_IF_AVX512(namespace kernel_avx512 { KernelEntryType_##name name; })

// In namespace corvo outside the engine (tests, benchmarks): the twins as above and
// kernelCopy_NAME(set), the function of that set's copy, nullptr where the build has none (the plain
// one for KernelSet::PLAIN).
#define CORVO_KERNEL_COPIES(name)                                                \
  CORVO_KERNEL_TWINS(name)                                                       \
  inline KernelEntryType_##name* kernelCopy_##name(KernelSet set) {              \
    CORVO_IF_AVX2(if (set == KernelSet::AVX2) return &kernel_avx2::name;)         \
    CORVO_IF_AVX512(if (set == KernelSet::AVX512) return &kernel_avx512::name;)   \
    return set == KernelSet::PLAIN ? &name : nullptr;                             \
  }

// First statement of an entry point's plain copy: hands the call with its arguments to the active
// copy. Every other copy, and the plain one on a plain processor, goes on with its own body.
#if CORVO_KERNEL_COPY
#define CORVO_DISPATCH(name, ...) ((void)0)
#else
#define CORVO_DISPATCH(name, ...)                                                                     \
  do {                                                                                                \
    CORVO_IF_AVX512(if (activeKernels() == KernelSet::AVX512) return kernel_avx512::name(__VA_ARGS__);) \
    CORVO_IF_AVX2(if (activeKernels() == KernelSet::AVX2) return kernel_avx2::name(__VA_ARGS__);)      \
  } while (false)
#endif
