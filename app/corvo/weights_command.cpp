// corvo weights: the weights archive both ways. "pack" codes a raw weights file (the four stage blocks,
// as the learning tool writes "newcoeff.dat") into an archive with the one member "newcoeff.dat";
// "unpack" decodes the weights member of an archive such as "Pattern.cvw" back into a raw file.
// Outputs are written beside the target and renamed over it, so a failure leaves no partial file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/corvo/command.h"
#include "engine/eval/archive_buffers.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "files/saved_game.h"

namespace {
constexpr const char* NAME = "weights";

int failWith(const char* format, const char* path) {
  char message[1200];
  std::snprintf(message, sizeof message, format, path);
  return commandError(NAME, message);
}

// Decodes an archive held in memory; the decoded length, or −1.
long decodeInMemory(const std::vector<std::uint8_t>& archive, std::uint8_t* destination) {
  auto work = std::make_unique_for_overwrite<ArchiveWork>();
  ArchiveSource source;
  source.bytes = archive.data();
  source.size = archive.size();
  int length = 0;
  const int result = findArchiveMember(source, WEIGHTS_MEMBER_NAME, *work, destination,
                                       static_cast<int>(WEIGHTS_BUFFER_BYTES), &length, nullptr);
  return result == ARCHIVE_FOUND ? length : -1;
}

int pack(const char* inPath, const char* outPath) {
  std::vector<std::uint8_t> weights;
  const bool fits = readWholeFile(inPath, weights, WEIGHTS_FILE_BYTES);
  if (!fits && weights.empty()) return failWith("cannot read %s", inPath);
  if (!fits || weights.size() != WEIGHTS_FILE_BYTES)
    return failWith("%s is not a weights file (four stage blocks, 879752 bytes)", inPath);
  std::vector<std::uint8_t> archive;
  if (!encodeWeightsArchive(weights.data(), weights.size(), archive))
    return failWith("the weights of %s do not compress into the archive's buffers", inPath);
  // The reader is what counts: check that it gives back every byte before anything is written.
  auto check = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  if (decodeInMemory(archive, check.get()) != static_cast<long>(WEIGHTS_FILE_BYTES) ||
      std::memcmp(check.get(), weights.data(), WEIGHTS_FILE_BYTES) != 0) {
    std::fprintf(stderr, "corvo %s: internal error: the archive does not decode to %s\n", NAME, inPath);
    return 1;
  }
  if (!writeFileAtomically(outPath, archive.data(), archive.size())) return failWith("cannot write %s", outPath);
  std::printf("%s: %zu bytes of weights in %zu bytes\n", outPath, weights.size(), archive.size());
  return 0;
}

int unpack(const char* inPath, const char* outPath) {
  auto weights = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  std::size_t length = 0;
  switch (readArchiveFile(inPath, weights.get(), WEIGHTS_BUFFER_BYTES, &length, nullptr)) {
    case ARCHIVE_FOUND:
      break;
    case ARCHIVE_MISSING:
      return failWith("cannot open %s", inPath);
    case ARCHIVE_INVALID:
      return failWith("%s is not a valid archive file", inPath);
    case ARCHIVE_TRUNCATED:
      return failWith("%s ends inside a member", inPath);
    case ARCHIVE_UNUSABLE:
      return failWith("the member \"newcoeff.dat\" of %s cannot be decoded", inPath);
    default:
      return failWith("%s holds no member \"newcoeff.dat\" with data", inPath);
  }
  if (length != WEIGHTS_FILE_BYTES) {
    char message[1200];
    std::snprintf(message, sizeof message, "the member \"newcoeff.dat\" of %s decodes to %zu bytes, not 879752",
                  inPath, length);
    return commandError(NAME, message);
  }
  if (!writeFileAtomically(outPath, weights.get(), length)) return failWith("cannot write %s", outPath);
  std::printf("%s: %zu bytes of weights\n", outPath, length);
  return 0;
}

int run(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "pack")) return pack(argv[2], argv[3]);
  if (argc == 4 && !std::strcmp(argv[1], "unpack")) return unpack(argv[2], argv[3]);
  return commandError(NAME, "usage: corvo weights pack IN.dat OUT.cvw | corvo weights unpack IN.cvw OUT.dat");
}

const CommandRegistration registration({NAME, "pack IN.dat OUT.cvw | unpack IN.cvw OUT.dat",
                                        "codes a raw weights file (four stage blocks, 879752 bytes) into a "
                                        "weights archive such as Pattern.cvw, or decodes one",
                                        run});
}  // namespace
