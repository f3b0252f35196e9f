#pragma once
// The archive container: members back to back, no header, directory or checksum. Each member:
//   kind 1 (1…4, checked on the first member only) | unused 1 | name length 2 (signed, LE, ≤ 512)
//   | data length 4 (signed, LE, ≤ 900001) | name (its terminating zero included) | data
#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/eval/archive_buffers.h"

namespace corvo {

constexpr int ARCHIVE_HEADER_SIZE = 8;

// Results of findArchiveMember.
constexpr int ARCHIVE_FOUND = 1;
constexpr int ARCHIVE_NO_MEMBER = 0;
constexpr int ARCHIVE_MISSING = -1;   // (for the callers that open the file)
constexpr int ARCHIVE_INVALID = -2;   // the first header is missing or breaks the limits
constexpr int ARCHIVE_UNUSABLE = -3;  // members of that name have data, none of it decodes
constexpr int ARCHIVE_TRUNCATED = -4; // no usable member before the input ends inside one

// The archive's bytes, from an open file or from memory.
struct ArchiveSource {
  std::FILE* file = nullptr;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  // Reads up to n bytes; returns how many were read.
  std::size_t read(std::uint8_t* into, std::size_t n);
};

// Walks the members and decodes the first member called name (letter case ignored) with data that
// decodes, into destination (capacity bytes); *decodedLength receives its length. A header past
// the first that breaks the limits, or a member cut short by the end of the input, ends the walk.
int findArchiveMember(ArchiveSource& source, const char* name, ArchiveWork& work, std::uint8_t* destination,
                      int capacity, int* decodedLength, std::FILE* progress);

// Appends one member. Returns 0 (archive unchanged) when the name or the data break the limits.
int appendArchiveMember(std::vector<std::uint8_t>& archive, const char* name, const std::uint8_t* data,
                        int length, int kind = 1);

}  // namespace corvo
