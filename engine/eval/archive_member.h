#pragma once
// The five stages of a weights archive member, both ways. Coding: run-length, block sort,
// move-to-front, run-length, arithmetic; decoding undoes them in reverse order.
#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/eval/archive_buffers.h"

namespace corvo {

// Member data (at most ARCHIVE_MAX_DATA bytes) decoded through work into destination. Returns the
// decoded length, or ARCHIVE_STAGE_FAILED when any stage fails or the result exceeds capacity;
// destination is written only on success. progress receives the arithmetic stage's dots.
int decodeArchiveMember(const std::uint8_t* data, int length, ArchiveWork& work, std::uint8_t* destination,
                        int capacity, std::FILE* progress);

// Codes input into member data that decodeArchiveMember restores byte for byte. Refuses (returns 0,
// leaving data empty) input that the reader's buffers could not hold at some stage.
int encodeArchiveMember(const std::uint8_t* input, int length, std::vector<std::uint8_t>& data);

}  // namespace corvo
