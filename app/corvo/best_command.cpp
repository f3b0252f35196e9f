// corvo best: the move the engine chooses for a position or a game, with its search information.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace {
constexpr const char* NAME = "best";
constexpr const char* USAGE =
    "[--position TEXT | --moves f5d6c3...] [--level 1|2|3|4|6|8|10|12|16|18] [--time-limit MINUTES] [--brain 0|1|2] [--json]";
constexpr int DEFAULT_LEVEL = 8;

bool readNumber(const char* text, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 1000) return false;
  value = static_cast<int>(v);
  return true;
}

int run(int argc, char** argv) {
  const char* position = nullptr;
  const char* moves = nullptr;
  int level = DEFAULT_LEVEL, minutes = 15, brain = BRAIN_FULL;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--json")) json = true;
    else if (!std::strcmp(argv[i], "--position") && hasValue) position = argv[++i];
    else if (!std::strcmp(argv[i], "--moves") && hasValue) moves = argv[++i];
    else if (!std::strcmp(argv[i], "--level") && hasValue) {
      if (!readNumber(argv[++i], level) || !levelSettingForLevel(level)) return commandError(NAME, "--level takes 1, 2, 3, 4, 6, 8, 10, 12, 16 or 18");
    } else if (!std::strcmp(argv[i], "--time-limit") && hasValue) {
      if (!readNumber(argv[++i], minutes) || minutes > 255) return commandError(NAME, "--time-limit takes minutes 0..255 (0 unlimited)");
    } else if (!std::strcmp(argv[i], "--brain") && hasValue) {
      if (!readNumber(argv[++i], brain) || brain > BRAIN_RANDOM_MAX) return commandError(NAME, "--brain takes 0, 1 or 2");
    } else {
      return commandError(NAME, USAGE);
    }
  }
  if (position && moves) return commandError(NAME, "give --position or --moves, not both");

  GameBoard board = startBoard();
  MoveList list;
  clearMoveList(list);
  if (position) {
    if (!parsePositionLine(position, board)) {
      return commandError(NAME, "--position takes 64 squares of X, O or -, a space and X or O");
    }
  } else if (moves) {
    const std::size_t length = std::strlen(moves);
    for (std::size_t i = 0; i < length; i += 2) {
      const char pair[3] = {moves[i], i + 1 < length ? moves[i + 1] : '\0', 0};
      const int square = squareFromText(pair);
      if (square < 0 || !playMove(square % 8, square / 8, board, &list)) {
        char message[96];
        std::snprintf(message, sizeof message, "--moves: move %d is not a legal move", static_cast<int>(i / 2 + 1));
        return commandError(NAME, message);
      }
    }
  }
  if (isGameOver(board)) return commandError(NAME, "the game is over");
  if (countLegalMoves(board, board.side) == 0) return commandError(NAME, "the side to move must pass");

  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  if (moves) setSessionGame(list, board);
  else setSessionPosition(board);
  applyLevel(level);
  currentGame.timeLimitMinutes = static_cast<std::uint8_t>(minutes);
  currentGame.brain = brain;
  currentGame.thinkingMode = THINK_PLAY;
  driverState.searchInfoShown = 1;
  const int move = computeMove(board.side, board, 0);
  if (json) {
    bool exact = false;
    const double score = lastScoreForMover(board.side, exact);
    JsonObject out;
    out.text("move", moveName(move));
    out.number("score", score);
    out.flag("exact", exact);
    out.flag("book", driverState.bookCount > 0);
    out.number("nodes", static_cast<unsigned long long>(searchState.nodeCount));
    out.text("info", lastSearchInfo());
    std::printf("%s\n", out.close().c_str());
  } else {
    std::printf("%s\n%s", moveName(move).c_str(), lastSearchInfo().c_str());
  }
  return move == NO_MOVE ? 1 : 0;
}

CommandRegistration registration({NAME, USAGE, "the move the engine plays, with its search information", run});
}  // namespace
