#pragma once
// Work area of the weights archive codec. The reader's stages alternate between two fixed buffers, so
// every stage output, and the compressed member itself, must fit in ARCHIVE_BUFFER_SIZE bytes.
#include <cstdint>

namespace corvo {

constexpr int ARCHIVE_BUFFER_SIZE = 1000000;
static_assert(ARCHIVE_BUFFER_SIZE < 1 << 24, "the inverse block sort packs positions into 24 bits");
// Largest member data a header may announce.
constexpr int ARCHIVE_MAX_DATA = 900001;
// Largest member name a header may announce, its terminating zero included.
constexpr int ARCHIVE_MAX_NAME = 512;
// Stage result when the input is malformed or the output would not fit.
constexpr int ARCHIVE_STAGE_FAILED = -1;

struct ArchiveWork {
  std::uint8_t first[ARCHIVE_BUFFER_SIZE];
  std::uint8_t second[ARCHIVE_BUFFER_SIZE];  // receives the compressed member
  std::uint32_t vector[ARCHIVE_BUFFER_SIZE];  // the inverse transform's T, one entry per L symbol
};

}  // namespace corvo
