// corvo best: the move the engine chooses for a position or a game, with its search information.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace {
constexpr const char* NAME = "best";
constexpr const char* USAGE =
    "[--position TEXT | --moves f5d6c3...] [--level 1|2|3|4|6|8|10|12|16|18] [--time-limit MINUTES] [--brain 0|1|2]";
constexpr int DEFAULT_LEVEL = 8;

enum { POSITION, MOVES, LEVEL, TIME_LIMIT, BRAIN, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"--position", ARGUMENT_POSITION, "TEXT", EXPECTS_POSITION},
    {"--moves", ARGUMENT_TEXT, "f5d6c3...", "the moves of a game from the start, such as f5d6c3"},
    {"--level", ARGUMENT_NUMBER, "N", EXPECTS_LEVEL, 1, 18, isLevel},
    {"--time-limit", ARGUMENT_NUMBER, "MINUTES", "minutes from 0 to 255 (0 unlimited)", 0, 255},
    {"--brain", ARGUMENT_NUMBER, "B", EXPECTS_BRAIN, 0, 2},
};

// The moves of text played from the start into board and list; false, with the message printed,
// at the first pair that is no square or not a legal move.
bool playMoves(const char* text, GameBoard& board, MoveList& list) {
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < length; i += 2) {
    const char pair[3] = {text[i], i + 1 < length ? text[i + 1] : '\0', 0};
    const int square = squareFromText(pair, true);
    if (square < 0 || !playMove(square % 8, square / 8, board, &list)) {
      char problem[96];
      std::snprintf(problem, sizeof problem, "move %d is %s", static_cast<int>(i / 2 + 1),
                    square < 0 ? "not a square a1...h8" : "not a legal move");
      argumentError(NAME, (std::string("--moves '") + text + "'").c_str(), problem);
      return false;
    }
  }
  return true;
}

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  if (values[POSITION].given && values[MOVES].given)
    return argumentError(NAME, "--position, --moves", "give one of them, not both");

  GameBoard board = startBoard();
  MoveList list;
  clearMoveList(list);
  if (values[POSITION].given) board = values[POSITION].board;
  else if (values[MOVES].given && !playMoves(values[MOVES].text, board, list)) return EXIT_BAD_INPUT;
  const int level = values[LEVEL].given ? static_cast<int>(values[LEVEL].number) : DEFAULT_LEVEL;
  const int minutes = values[TIME_LIMIT].given ? static_cast<int>(values[TIME_LIMIT].number) : 15;
  const int brain = values[BRAIN].given ? static_cast<int>(values[BRAIN].number) : BRAIN_FULL;
  const bool moves = values[MOVES].given;
  const char* given = values[POSITION].given ? "--position" : values[MOVES].given ? "--moves" : "";
  if (isGameOver(board)) return argumentError(NAME, given, "the game is over");
  if (countLegalMoves(board, board.side) == 0) return argumentError(NAME, given, "the side to move must pass");

  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  if (moves) setSessionGame(list, board);
  else setSessionPosition(board);
  applyLevel(level);
  currentGame.timeLimitMinutes = static_cast<std::uint8_t>(minutes);
  currentGame.brain = brain;
  currentGame.thinkingMode = THINK_PLAY;
  driverState.searchInfoShown = 1;
  const int move = computeMove(board.side, board, 0);
  std::printf("%s\n%s", moveName(move).c_str(), lastSearchInfo().c_str());
  return move == NO_MOVE ? 1 : 0;
}

CommandRegistration registration({NAME, USAGE, "the move the engine plays, with its search information", run});
}  // namespace
