#pragma once
// The weights archive "Pattern.cvw": loading it at start-up, and writing one from a weights file.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/eval/stage_weights.h"

namespace corvo {

constexpr char WEIGHTS_ARCHIVE_FILE[] = "Pattern.cvw";
constexpr char WEIGHTS_MEMBER_NAME[] = "newcoeff.dat";
constexpr char WEIGHTS_LOAD_ERROR[] = "Error Loading Pattern Weights from Pattern.cvw. Corvo will not play properly.";

// Decodes the member "newcoeff.dat" of the archive at path into destination (capacity bytes) and
// returns 1; 0 when the archive holds no usable member of that name (none with data, or none whose
// data decodes into capacity); −1 when the file is missing or its first header is invalid. Reports
// on standard output: "%s not found \n", "[%s] Not a valid archive file\n ", and, when standard
// output is a terminal and the progress is shown (setWeightsProgressShown), a "." per 4096 decoded
// symbols. destination is untouched unless the result is 1.
int readWeightsArchive(std::uint8_t* destination, std::size_t capacity = WEIGHTS_BUFFER_BYTES,
                       const char* path = WEIGHTS_ARCHIVE_FILE);

// Whether loading may show its dots at all (on by default); a command whose output a script reads
// turns them off.
void setWeightsProgressShown(bool shown);

// The same without messages, with the finer results of archive_container.h (ARCHIVE_MISSING when
// the file cannot be opened) and the decoded length.
int readArchiveFile(const char* path, std::uint8_t* destination, std::size_t capacity, std::size_t* decodedLength,
                    std::FILE* progress);

// Zero-fills the weights buffer, reads the archive ("Pattern.cvw" in the working directory) into it, with
// the message box WEIGHTS_LOAD_ERROR when that fails (the engine then plays on zero weights), and binds
// the seven stage records. Returns 1. engineInit interpolates records 4–6 afterwards.
int loadWeights(const char* path = WEIGHTS_ARCHIVE_FILE);

// An archive with the one member "newcoeff.dat" holding data, as its file bytes. Returns 1, or 0
// (archive empty) when data is too large for the reader's buffers at some stage.
int encodeWeightsArchive(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& archive);

}  // namespace corvo
