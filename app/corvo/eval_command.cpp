// corvo eval [--position TEXT] [--brain 0|1|2] [--weights FILE.cvw]: the static score of a position.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/weights_archive.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"

namespace corvo {

namespace {
// Loads weights into the engine's global buffer, converts one position to the engine's form and
// prints its static evaluation without a search. runEval goes through fixed steps: board tables,
// then weights from a named archive or the working directory, then interpolateStages, then
// evaluate. The text and JSON outputs are built from the same score. The registration object at
// the end enters runEval in the command table during static initialisation, before main looks a
// command up.
const char* NAME = "eval";
const char* USAGE = "[--position TEXT] [--brain 0|1|2] [--weights FILE.cvw] [--json]";

enum { POSITION, BRAIN, WEIGHTS, JSON, ARGUMENT_COUNT };
// Entries stand in the order of the enum above, because runEval picks its values by those indices.
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    POSITION_OPTION,
    BRAIN_OPTION,
    WEIGHTS_OPTION,
    JSON_OPTION,
};

int runEval(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const GameBoard board = values[POSITION].given ? values[POSITION].board : startBoard();
  const char* weightsPath = values[WEIGHTS].text;
  const int brain = values[BRAIN].given ? static_cast<int>(values[BRAIN].number) : BRAIN_FULL;
  const bool json = values[JSON].given;

  initBoardTables();
  if (weightsPath != nullptr) {
    // A file named on the command line must hold weights: anything else is bad input, not zero weights.
    std::size_t length = 0;
    const int result = readArchiveFile(weightsPath, weightsToFill(), WEIGHTS_BUFFER_BYTES, &length, nullptr);
    const std::string argument = std::string("--weights '") + weightsPath + "'";
    if (result == ARCHIVE_MISSING) return argumentError(NAME, argument.c_str(), "cannot open the file");
    // A member of the wrong length is refused like an absent one. The read went straight into the
    // engine's own buffer, so whatever arrived is zeroed before the error returns.
    if (result != ARCHIVE_FOUND || length != WEIGHTS_FILE_BYTES) {
      std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
      return argumentError(NAME, argument.c_str(),
                           ("no weights member of " + std::to_string(WEIGHTS_FILE_BYTES) + " bytes").c_str());
    }
    bindStageWeights();
  } else {
    // Like the program: "Pattern.cvw" from the working directory with the loader's own messages; on
    // failure the engine evaluates with zero weights.
    std::FILE* probe = std::fopen(WEIGHTS_ARCHIVE_FILE, "rb");
    // The file is opened just to learn whether it exists; the handle is closed at once and only
    // the pointer's truth is used below.
    if (probe) std::fclose(probe);
    // With --json the loader's messages go to standard error, which leaves the JSON object alone
    // on standard output.
    if (json) withStdoutOnStderr([] { loadWeights(); });
    else loadWeights();
    if (probe && !json) std::putchar('\n');  // ends the loader's progress dots
  }
  // Both branches meet here: the weights have to be in place before this step, and evaluate comes
  // after it.
  interpolateStages();

  // The brains evaluate in the midgame phase only, as during a search.
  currentGame.brain.store(brain);
  EvalState state;
  state.phase = PHASE_MIDGAME;
  state.brain = brain;
  EnginePosition position;
  boardToPosition(board, position);
  const int score = evaluate(position, state);
  if (json) {
    JsonObject out;
    out.number("score", score);
    // One evaluation unit is 0.3125 discs, so a score of 32 is given as 10.000 here and as 10.00
    // in the text output.
    out.number("discs", score * 0.3125);
    out.number("stage", static_cast<int>(stageOfDiscs[position.discCount]));
    out.number("discs_on_board", static_cast<int>(position.discCount));
    out.text("side", position.sideToMove == WHITE ? "white" : "black");
    std::printf("%s\n", out.close().c_str());
    return 0;
  }
  std::printf("Score: %d (stage record %d, %d discs, %s to move)\n", score, stageOfDiscs[position.discCount],
              position.discCount, position.sideToMove == WHITE ? "white" : "black");
  std::printf("Evaluation: %.2f\n", score * 0.3125);
  return 0;
}

CommandRegistration registration({NAME, USAGE,
                                  "the static evaluation of a position (default: the start) from white's point of "
                                  "view, in evaluation units and in discs",
                                  runEval,
                                  "Evaluates the position (default: the start) with the weights of Pattern.cvw in\n"
                                  "the current directory, or of --weights; --brain 1 and 2 are the weak brains.\n"
                                  "--json prints one JSON object: score, discs, stage, discs_on_board, side.\n"
                                  "Example: corvo eval --position '---------------------------OX------XO--------------------------- X'"});
}  // namespace

}  // namespace corvo
