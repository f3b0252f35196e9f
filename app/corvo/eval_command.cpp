// corvo eval [--position TEXT] [--brain 0|1|2] [--weights FILE.cvw]: the static score of a position.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "game/position_text.h"

namespace {
const char* NAME = "eval";
const char* USAGE = "[--position TEXT] [--brain 0|1|2] [--weights FILE.cvw] [--json]";

int usageError(const char* message) {
  std::string text = std::string(message) + " (usage: corvo eval " + USAGE + ")";
  return commandError(NAME, text.c_str());
}

int runEval(int argc, char** argv) {
  const char* positionText = nullptr;
  const char* weightsPath = nullptr;
  int brain = BRAIN_FULL;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--json")) {
      json = true;
    } else if (!std::strcmp(argv[i], "--position") && hasValue) {
      positionText = argv[++i];
    } else if (!std::strcmp(argv[i], "--weights") && hasValue) {
      weightsPath = argv[++i];
    } else if (!std::strcmp(argv[i], "--brain") && hasValue) {
      const char* value = argv[++i];
      if (std::strlen(value) != 1 || value[0] < '0' || value[0] > '2') return usageError("the brain is 0, 1 or 2");
      brain = value[0] - '0';
    } else {
      return usageError((std::string("unexpected argument '") + argv[i] + "'").c_str());
    }
  }

  GameBoard board = startBoard();
  if (positionText != nullptr && !parsePositionText(positionText, board))
    return usageError("the position is 64 squares a1…h8 ('X' black, 'O' white, '-' empty), then X or O to move");

  initBoardTables();
  if (weightsPath != nullptr) {
    // A file named on the command line must hold weights: anything else is bad input, not zero weights.
    std::size_t length = 0;
    const int result = readArchiveFile(weightsPath, weightsBuffer, WEIGHTS_BUFFER_BYTES, &length, nullptr);
    if (result == ARCHIVE_MISSING) return commandError(NAME, (std::string("cannot open ") + weightsPath).c_str());
    if (result != ARCHIVE_FOUND || length != WEIGHTS_FILE_BYTES) {
      std::memset(weightsBuffer, 0, WEIGHTS_BUFFER_BYTES);
      return commandError(NAME, (std::string("no weights member of ") + std::to_string(WEIGHTS_FILE_BYTES) +
                                 " bytes in " + weightsPath).c_str());
    }
    bindStageWeights();
  } else {
    // Like the program: "Pattern.cvw" from the working directory with the loader's own messages; on
    // failure the engine evaluates with zero weights.
    std::FILE* probe = std::fopen(WEIGHTS_ARCHIVE_FILE, "rb");
    if (probe) std::fclose(probe);
    if (json) withStdoutOnStderr([] { loadWeights(); });
    else loadWeights();
    if (probe && !json) std::putchar('\n');  // ends the loader's progress dots
  }
  interpolateStages();

  // The brains evaluate in the midgame phase only, as during a search.
  currentGame.brain.store(brain);
  searchState.phase = PHASE_MIDGAME;
  EnginePosition position;
  boardToPosition(board, position);
  const int score = evaluate(position);
  if (json) {
    JsonObject out;
    out.number("score", score);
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
                                  runEval});
}  // namespace
