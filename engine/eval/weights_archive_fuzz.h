#pragma once
// Fuzzing entry points in libFuzzer's shape (always return 0): a fuzzing build wraps them in
// LLVMFuzzerTestOneInput. Any input must run without a crash or an access outside the buffers.
#include <cstddef>
#include <cstdint>

namespace corvo {

// data is a whole archive file, searched for the weights member.
int fuzzWeightsArchive(const std::uint8_t* data, std::size_t size);

// data[0] picks a decoding stage (arithmetic, run-length, move-to-front, inverse block sort) and the
// rest is its input, so that the later stages see more than what survives the earlier ones.
int fuzzArchiveStages(const std::uint8_t* data, std::size_t size);

}  // namespace corvo
