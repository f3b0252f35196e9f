#pragma once
// Run-length stage of the weights archive (used twice, before and after the block transform).
// A byte equal to the two bytes output before it is followed by a count of further copies, written
// as 255s while at least 255 remain and then the rest (0…254). The two previous bytes start as 1, 0,
// so a leading 0, 0 already starts a run.
#include <cstdint>

namespace corvo {

// Both return the output length, or ARCHIVE_STAGE_FAILED when the output would exceed capacity.
int decodeRunLength(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);
int encodeRunLength(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);

}  // namespace corvo
