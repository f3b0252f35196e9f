/*
 * Chains the stages by passing each one's returned length to the next, a negative length skipping
 * all that follow. Two buffers take turns as input and output, so no stage writes over what it is
 * still reading.
 */
#include "engine/eval/archive_member.h"

#include <cstring>
#include <memory>

#include "engine/eval/archive_arithmetic.h"
#include "engine/eval/archive_block_sort.h"
#include "engine/eval/archive_move_to_front.h"
#include "engine/eval/archive_run_length.h"

namespace corvo {

int decodeArchiveMember(const std::uint8_t* data, int length, ArchiveWork& work, std::uint8_t* destination,
                        int capacity, std::FILE* progress) {
  if (length < 0 || length > ARCHIVE_MAX_DATA) return ARCHIVE_STAGE_FAILED;
  constexpr int SIZE = ARCHIVE_BUFFER_SIZE;
  // The source may be work.second itself, as it is when findArchiveMember calls, so the copy must
  // allow overlap.
  std::memmove(work.second, data, static_cast<std::size_t>(length));
  int n = decodeArithmetic(work.second, length, work.first, SIZE, progress);
  if (n >= 0) n = decodeRunLength(work.first, n, work.second, SIZE);
  if (n >= 0) n = decodeMoveToFront(work.second, n, work.first, SIZE);
  if (n >= 0) n = inverseBlockSort(work.first, n, work.second, SIZE, work.vector);
  if (n >= 0) n = decodeRunLength(work.second, n, work.first, SIZE);
  if (n < 0 || n > capacity) return ARCHIVE_STAGE_FAILED;
  std::memcpy(destination, work.first, static_cast<std::size_t>(n));
  return n;
}

int encodeArchiveMember(const std::uint8_t* input, int length, std::vector<std::uint8_t>& data) {
  data.clear();
  // Each stage's output must fit the buffer the reader decodes it into; the arithmetic stage's
  // includes the filler byte.
  constexpr int SIZE = ARCHIVE_BUFFER_SIZE;
  if (length < 0 || length > SIZE) return 0;
  auto first = std::make_unique<std::uint8_t[]>(SIZE);
  auto second = std::make_unique<std::uint8_t[]>(SIZE);
  int n = encodeRunLength(input, length, first.get(), SIZE);
  if (n >= 0) n = blockSort(first.get(), n, second.get(), SIZE);
  if (n >= 0) n = encodeMoveToFront(second.get(), n, first.get(), SIZE);
  // With one byte held back, at most 999999 bytes and the filler make the 1000000 that the
  // reader's buffer holds.
  if (n >= 0) n = encodeRunLength(first.get(), n, second.get(), SIZE - 1);
  if (n < 0) return 0;
  std::vector<std::uint8_t> coded(ARCHIVE_MAX_DATA);
  // This limit is also the longest data that decodeArchiveMember and appendArchiveMember accept.
  n = encodeArithmetic(second.get(), n, coded.data(), ARCHIVE_MAX_DATA);
  if (n < 0) return 0;
  coded.resize(static_cast<std::size_t>(n));
  // Reached only when all stages succeeded, so data stays empty after a refusal.
  data.swap(coded);
  return 1;
}

}  // namespace corvo
