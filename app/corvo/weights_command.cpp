// corvo weights: the weights archive both ways. "pack" codes a raw weights file (the four stage blocks,
// as the learning tool writes "newcoeff.dat") into an archive with the one member "newcoeff.dat";
// "unpack" decodes the weights member of an archive such as "Pattern.cvw" back into a raw file.
// Outputs are written beside the target and renamed over it, so a failure leaves no partial file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/printable_text.h"
#include "engine/eval/archive_buffers.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "files/saved_game.h"

namespace corvo {

namespace {
// Packs raw weights into an archive and unpacks them again. pack checks the size of its input,
// encodes it, decodes the result with the archive reader and writes only if every byte matches;
// unpack decodes first and writes only if the length is right. Both hold all data in memory until
// those checks are done, and run chooses between them after reading the two paths.
constexpr const char* NAME = "weights";

// "corvo weights pack: IN.dat 'x.dat': problem"
int failWith(const char* command, const char* argument, const char* path, const char* problem) {
  return argumentError(command, (std::string(argument) + " '" + path + "'").c_str(), problem);
}

// Decodes an archive held in memory; the decoded length, or −1.
long decodeInMemory(const std::vector<std::uint8_t>& archive, std::uint8_t* destination) {
  // Scratch space for the decoder, left uninitialised. destination must have room for
  // WEIGHTS_BUFFER_BYTES, since that is the capacity passed on below. All results other than
  // ARCHIVE_FOUND become −1, which can never equal the expected length, so the caller needs a
  // single comparison.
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
  // WEIGHTS_FILE_BYTES is the reading limit. A failure with nothing read is reported as a file
  // that cannot be opened; any other wrong size, an empty file included, gets the message about
  // the format.
  const bool fits = readWholeFile(inPath, weights, WEIGHTS_FILE_BYTES);
  if (!fits && weights.empty()) return failWith("weights pack", "IN.dat", inPath, "cannot open the file");
  if (!fits || weights.size() != WEIGHTS_FILE_BYTES)
    return failWith("weights pack", "IN.dat", inPath, "not a weights file (four stage blocks, 879752 bytes)");
  std::vector<std::uint8_t> archive;
  if (!encodeWeightsArchive(weights.data(), weights.size(), archive))
    return failWith("weights pack", "IN.dat", inPath, "the weights do not compress into the archive's buffers");
  // The reader is what counts: check that it gives back every byte before anything is written.
  auto check = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  // The length is compared first, so memcmp runs only when a full set of weights was decoded.
  if (decodeInMemory(archive, check.get()) != static_cast<long>(WEIGHTS_FILE_BYTES) ||
      std::memcmp(check.get(), weights.data(), WEIGHTS_FILE_BYTES) != 0) {
    // Does not go through failWith, because neither path given by the user is at fault here.
    std::fprintf(stderr, "corvo weights pack: internal error: the archive does not decode to %s\n", printableText(inPath).c_str());
    return 1;
  }
  if (!writeFileAtomically(outPath, archive.data(), archive.size()))
    return failWith("weights pack", "OUT.cvw", outPath, "cannot write the file");
  std::printf("%s: %zu bytes of weights in %zu bytes\n", outPath, weights.size(), archive.size());
  return 0;
}

int unpack(const char* inPath, const char* outPath) {
  auto weights = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  std::size_t length = 0;
  // Each status gets its own message, so a damaged archive can be told from a missing one. The
  // default takes the statuses not named above it.
  switch (readArchiveFile(inPath, weights.get(), WEIGHTS_BUFFER_BYTES, &length, nullptr)) {
    case ARCHIVE_FOUND:
      break;
    case ARCHIVE_MISSING:
      return failWith("weights unpack", "IN.cvw", inPath, "cannot open the file");
    case ARCHIVE_INVALID:
      return failWith("weights unpack", "IN.cvw", inPath, "not a valid archive file");
    case ARCHIVE_TRUNCATED:
      return failWith("weights unpack", "IN.cvw", inPath, "ends inside a member");
    case ARCHIVE_UNUSABLE:
      return failWith("weights unpack", "IN.cvw", inPath, "the member \"newcoeff.dat\" cannot be decoded");
    default:
      return failWith("weights unpack", "IN.cvw", inPath, "holds no member \"newcoeff.dat\" with data");
  }
  // An archive can be sound and still hold a member of another size; one of 879751 bytes is
  // refused here before OUT.dat is touched.
  if (length != WEIGHTS_FILE_BYTES) {
    char problem[120];
    // 879752 is typed into this text and others in the file, not taken from WEIGHTS_FILE_BYTES, so
    // they have to change together. Even a 20-digit length makes only 75 characters, well inside
    // the buffer.
    std::snprintf(problem, sizeof problem, "the member \"newcoeff.dat\" decodes to %zu bytes, not 879752", length);
    return failWith("weights unpack", "IN.cvw", inPath, problem);
  }
  if (!writeFileAtomically(outPath, weights.get(), length))
    return failWith("weights unpack", "OUT.dat", outPath, "cannot write the file");
  std::printf("%s: %zu bytes of weights\n", outPath, length);
  return 0;
}

// Shared by both tables, which is why run can read values[IN] and values[OUT] without asking which
// action it is.
enum { IN, OUT, ARGUMENT_COUNT };
const ArgumentSpec PACK_ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.dat", ARGUMENT_TEXT, "", "a raw weights file", 0, 0, nullptr, true},
    {"OUT.cvw", ARGUMENT_TEXT, "", "the archive file to write", 0, 0, nullptr, true},
};
const ArgumentSpec UNPACK_ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.cvw", ARGUMENT_TEXT, "", "a weights archive file", 0, 0, nullptr, true},
    {"OUT.dat", ARGUMENT_TEXT, "", "the raw weights file to write", 0, 0, nullptr, true},
};

// The order matters: run takes index 0 as pack and anything else as unpack.
const char* const ACTIONS[] = {"pack", "unpack"};

int run(int argc, char** argv) {
  const int action = readAction(NAME, ACTIONS, 2, argc, argv);
  if (action < 0) return EXIT_BAD_INPUT;
  const bool packing = action == 0;
  ArgumentValue values[ARGUMENT_COUNT];
  // Moves one argument on, past the action word, so that only the two file names are matched
  // against the table.
  if (!readArguments(packing ? "weights pack" : "weights unpack", packing ? PACK_ARGUMENTS : UNPACK_ARGUMENTS,
                     ARGUMENT_COUNT, argc - 1, argv + 1, values))
    return EXIT_BAD_INPUT;
  return packing ? pack(values[IN].text, values[OUT].text) : unpack(values[IN].text, values[OUT].text);
}

// Built at start-up like any object at namespace scope; nothing in this code calls run directly.
const CommandRegistration registration({NAME, "pack IN.dat OUT.cvw | unpack IN.cvw OUT.dat",
                                        "codes a raw weights file (four stage blocks, 879752 bytes) into a "
                                        "weights archive such as Pattern.cvw, or decodes one",
                                        run});
}  // namespace

}  // namespace corvo
