/*
 * Runs arbitrary bytes through the archive reader, either as a whole archive held in memory or
 * directly into one decoder picked by the first byte. Both entries use the same per-thread work
 * area and discard what was decoded, so a run shows only how the decoders behave.
 */
#include "engine/eval/weights_archive_fuzz.h"

#include <algorithm>
#include <memory>

#include "engine/eval/archive_arithmetic.h"
#include "engine/eval/archive_block_sort.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/archive_move_to_front.h"
#include "engine/eval/archive_run_length.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"

namespace corvo {

namespace {
// Allocated once per thread: a fuzzer calls these entries millions of times.
ArchiveWork& fuzzWork() {
  // Neither initialised nor cleared between calls, so bytes of earlier inputs remain in it.
  thread_local auto work = std::make_unique_for_overwrite<ArchiveWork>();
  return *work;
}
}  // namespace

int fuzzWeightsArchive(const std::uint8_t* data, std::size_t size) {
  ArchiveWork* work = &fuzzWork();
  thread_local auto destination = std::make_unique_for_overwrite<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  ArchiveSource source;
  // Memory takes the place of the file that readArchiveFile would open; the member search is the
  // same.
  source.bytes = data;
  source.size = size;
  int length = 0;
  findArchiveMember(source, WEIGHTS_MEMBER_NAME, *work, destination.get(), static_cast<int>(WEIGHTS_BUFFER_BYTES),
                    &length, nullptr);
  return 0;
}

int fuzzArchiveStages(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, and size - 1 would wrap around.
  if (size == 0) return 0;
  ArchiveWork* work = &fuzzWork();
  const std::size_t rest = size - 1;
  // Inputs are copied into the work buffer, as in the reader, so that bounds are those of the buffers.
  const int length = static_cast<int>(rest < ARCHIVE_BUFFER_SIZE ? rest : ARCHIVE_BUFFER_SIZE);
  std::copy(data + 1, data + 1 + length, work->second);
  // The remainder gives every byte value a stage: 6 % 4 = 2 selects move-to-front.
  switch (data[0] % 4) {
    case 0:
      decodeArithmetic(work->second, length, work->first, ARCHIVE_BUFFER_SIZE, nullptr);
      break;
    case 1:
      decodeRunLength(work->second, length, work->first, ARCHIVE_BUFFER_SIZE);
      break;
    case 2:
      decodeMoveToFront(work->second, length, work->first, ARCHIVE_BUFFER_SIZE);
      break;
    default:
      inverseBlockSort(work->second, length, work->first, ARCHIVE_BUFFER_SIZE, work->vector);
      break;
  }
  return 0;
}

}  // namespace corvo
