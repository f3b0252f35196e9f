#pragma once
// Move-to-front stage of the weights archive: each byte is coded as its place in a table of the 256
// byte values that starts as the identity and moves every coded value to the front.
#include <cstdint>

namespace corvo {

// Output length equals input length; ARCHIVE_STAGE_FAILED when it exceeds capacity.
int decodeMoveToFront(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);
int encodeMoveToFront(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);

}  // namespace corvo
