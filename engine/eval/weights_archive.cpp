/*
 * Reads the weights member of an archive file into a caller's buffer and builds such an archive in
 * memory. Loading passes through a layer that prints messages to a silent reader, which opens the
 * file and leaves searching and decoding to the container code.
 */
#include "engine/eval/weights_archive.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>

#include "engine/eval/archive_container.h"
#include "engine/eval/archive_member.h"
#include "platform/message_report.h"

namespace corvo {

int readArchiveFile(const char* path, std::uint8_t* destination, std::size_t capacity, std::size_t* decodedLength,
                    std::FILE* progress) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return ARCHIVE_MISSING;
  auto work = std::make_unique_for_overwrite<ArchiveWork>();
  ArchiveSource source;
  source.file = file;
  int length = 0;
  // The search takes its limit as an int, so a larger capacity is clamped instead of wrapping in
  // the cast.
  const int limit = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  const int result = findArchiveMember(source, WEIGHTS_MEMBER_NAME, *work, destination, limit, &length, progress);
  std::fclose(file);
  // A failed read reports length 0, never a partial count.
  if (decodedLength) *decodedLength = result == ARCHIVE_FOUND ? static_cast<std::size_t>(length) : 0;
  return result;
}

namespace {
std::atomic<bool> progressShown{true};
}  // namespace

void setWeightsProgressShown(bool shown) { progressShown = shown; }

int readWeightsArchive(std::uint8_t* destination, std::size_t capacity, const char* path) {
  // A line of dots is for someone watching; in a pipe or a log file it is only noise.
  std::FILE* progress = progressShown && ::isatty(STDOUT_FILENO) == 1 ? stdout : nullptr;
  const int result = readArchiveFile(path, destination, capacity, nullptr, progress);
  if (result == ARCHIVE_MISSING) std::printf("%s not found \n", path);
  if (result == ARCHIVE_INVALID) std::printf("[%s] Not a valid archive file\n ", path);
  std::fflush(stdout);
  // Missing and invalid files give -1; every other failure, such as an absent member, gives 0.
  return result == ARCHIVE_FOUND ? 1 : result == ARCHIVE_MISSING || result == ARCHIVE_INVALID ? -1 : 0;
}

int loadWeights(const char* path) {
  // Cleared first because a failed read leaves the buffer alone: weights from an earlier load
  // would otherwise stay in use. Binding follows in either case.
  std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
  if (readWeightsArchive(weightsToFill(), WEIGHTS_BUFFER_BYTES, path) != 1) showMessageBox(WEIGHTS_LOAD_ERROR, "Error");
  return bindStageWeights();
}

int encodeWeightsArchive(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& archive) {
  archive.clear();
  // Tested before the casts to int below; the archive is already empty when this refuses.
  if (length > ARCHIVE_BUFFER_SIZE) return 0;
  std::vector<std::uint8_t> member;
  if (!encodeArchiveMember(data, static_cast<int>(length), member)) return 0;
  return appendArchiveMember(archive, WEIGHTS_MEMBER_NAME, member.data(), static_cast<int>(member.size()));
}

}  // namespace corvo
