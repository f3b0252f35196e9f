#pragma once
// Burrows–Wheeler stage of the weights archive. One block of N bytes gains an end-of-block symbol that
// sorts after all 256 byte values; the block is stored as
//   N (4 bytes, big-endian) | L, the last column of the N + 1 sorted rotations | first (4, BE) | last (4, BE)
// where first is the row whose L entry is the block's byte 0 (the rotation starting at byte 1), from
// which the reader walks the block forwards, and last is the row whose L entry stands for the end
// symbol (the rotation starting at byte 0; its stored byte means nothing).
#include <cstdint>

namespace corvo {

// Bytes a block of n input bytes takes.
constexpr int blockSortSize(int n) { return n + 13; }

// Undoes the transform. vector needs room for N + 1 entries, which is at most length − 12.
// Returns N, or ARCHIVE_STAGE_FAILED when the block is malformed or N exceeds capacity.
int inverseBlockSort(const std::uint8_t* in, int length, std::uint8_t* out, int capacity,
                     std::uint32_t* vector);

// The transform itself. Returns the block size, or ARCHIVE_STAGE_FAILED when it exceeds capacity.
int blockSort(const std::uint8_t* in, int length, std::uint8_t* out, int capacity);

}  // namespace corvo
