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

namespace {
constexpr const char* NAME = "export";
constexpr const char* USAGE = "gradienE.val newcoeff.dat [--base FILE.cvw]";

// The stages the learning does not touch, from an archive; false when a named one is unusable.
bool loadBase(const char* base) {
  const char* path = base ? base : WEIGHTS_ARCHIVE_FILE;
  std::size_t length = 0;
  const int result = readArchiveFile(path, weightsBuffer, WEIGHTS_BUFFER_BYTES, &length, nullptr);
  if (result == ARCHIVE_FOUND && length == WEIGHTS_FILE_BYTES) {
    bindStageWeights();
    return true;
  }
  std::memset(weightsBuffer, 0, WEIGHTS_BUFFER_BYTES);
  bindStageWeights();
  if (base) return false;
  std::fprintf(stderr, "corvo export: no usable %s here; stages 0-2 are zero weights\n", WEIGHTS_ARCHIVE_FILE);
  return true;
}

int run(int argc, char** argv) {
  const char* in = nullptr;
  const char* out = nullptr;
  const char* base = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--base") && i + 1 < argc) base = argv[++i];
    else if (argv[i][0] != '-' && !in) in = argv[i];
    else if (argv[i][0] != '-' && !out) out = argv[i];
    else return commandError(NAME, (std::string("usage: corvo export ") + USAGE).c_str());
  }
  if (!in || !out) return commandError(NAME, (std::string("usage: corvo export ") + USAGE).c_str());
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
