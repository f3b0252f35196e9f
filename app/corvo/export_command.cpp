// corvo export gradienE.val newcoeff.dat: the learned float weights as the byte weights of the last
// stage, over the stages 0–2 of the weights archive in the working folder (or --base FILE.cvw; zero
// weights without one), written as a plain weights file ("corvo weights pack" makes an archive of it).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "engine/board/line_tables.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "files/saved_game.h"
#include "tools/learning_pass.h"
#include "tools/learning_tables.h"
#include "tools/weights_export.h"

namespace corvo {

namespace {
constexpr const char* NAME = "export";
constexpr const char* USAGE = "gradienE.val newcoeff.dat [--base FILE.cvw]";

// The stages the learning does not touch, from an archive; false when a named one is unusable.
bool loadBase(const char* base) {
  const char* path = base ? base : WEIGHTS_ARCHIVE_FILE;
  std::size_t length = 0;
  const int result = readArchiveFile(path, weightsToFill(), WEIGHTS_BUFFER_BYTES, &length, nullptr);
  if (result == ARCHIVE_FOUND && length == WEIGHTS_FILE_BYTES) {
    bindStageWeights();
    return true;
  }
  std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
  bindStageWeights();
  if (base) return false;
  std::fprintf(stderr, "corvo export: no usable %s here; stages 0-2 are zero weights\n", WEIGHTS_ARCHIVE_FILE);
  return true;
}

enum { IN, OUT, BASE, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"gradienE.val", ARGUMENT_TEXT, "", "the learnt weights file", 0, 0, nullptr, true},
    {"newcoeff.dat", ARGUMENT_TEXT, "", "the raw weights file to write", 0, 0, nullptr, true},
    {"--base", ARGUMENT_TEXT, "FILE.cvw", "a weights archive for the stages not learnt"},
};

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const char* in = values[IN].text;
  const char* out = values[OUT].text;
  const char* base = values[BASE].text;
  initBoardTables();
  if (!loadBase(base)) return commandError(NAME, (std::string("no weights member in ") + base).c_str());
  clearLearnWeights();
  if (!readFloatWeights(in)) return commandError(NAME, (std::string("cannot open ") + in).c_str());
  const std::vector<std::uint8_t> image = exportedWeightsImage();
  if (!writeFileAtomically(out, image.data(), image.size()))
    return commandError(NAME, (std::string("cannot write ") + out).c_str());
  return 0;
}

const CommandRegistration registration{
    {NAME, USAGE, "the float weights of the learning as stage record 3 of a weights file (879752 bytes)", run}};
}  // namespace

}  // namespace corvo
