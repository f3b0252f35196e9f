// corvo best: the move the engine chooses for a position or a game, with its search information.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

namespace {
constexpr const char* NAME = "best";
// Written by hand, while the usage in readArguments' messages is built from ARGUMENTS, so a
// changed option must be changed in both places.
constexpr const char* USAGE =
    "[--position TEXT | --moves f5d6c3...] [--level 1|2|3|4|6|8|10|12|16|18] [--time-limit MINUTES] [--brain 0|1|2] "
    "[--processes P] [--json]";
constexpr int DEFAULT_LEVEL = 8;

enum { POSITION, MOVES, LEVEL, TIME_LIMIT, BRAIN, PROCESSES, JSON, ARGUMENT_COUNT };
// Entry i is read into values[i], so the order must follow the enum above.
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    POSITION_OPTION,
    MOVES_OPTION,
    LEVEL_OPTION,
    {"--time-limit", ARGUMENT_NUMBER, "MINUTES", "minutes from 0 to 255 (0 unlimited)", 0, 255},
    BRAIN_OPTION,
    PROCESSES_OPTION,
    JSON_OPTION,
};

// Works in three stages: read and check the position, set up the session and its game settings,
// then search once and print. Nothing is started until the input has been accepted.
int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  // Without this test the else-if below would take the position and silently drop the moves.
  if (values[POSITION].given && values[MOVES].given)
    return argumentError(NAME, "--position, --moves", "give one of them, not both");

  GameBoard board = startBoard();
  MoveList list;
  clearMoveList(list);
  if (values[POSITION].given) board = values[POSITION].board;
  else if (values[MOVES].given && !playMovesArgument(NAME, values[MOVES].text, board, list)) return EXIT_BAD_INPUT;
  const int level = values[LEVEL].given ? static_cast<int>(values[LEVEL].number) : DEFAULT_LEVEL;
  const int minutes = values[TIME_LIMIT].given ? static_cast<int>(values[TIME_LIMIT].number) : 15;
  const int brain = values[BRAIN].given ? static_cast<int>(values[BRAIN].number) : BRAIN_FULL;
  const bool moves = values[MOVES].given;
  const char* given = values[POSITION].given ? "--position" : values[MOVES].given ? "--moves" : "";
  // Tested before the pass, because a finished game also leaves the side to move without a move
  // and would get the wrong message. With neither option, given is empty and the message names no
  // argument.
  if (isGameOver(board)) return argumentError(NAME, given, "the game is over");
  if (countLegalMoves(board, board.side) == 0) return argumentError(NAME, given, "the side to move must pass");

  useSolveProcesses(values[PROCESSES].given ? static_cast<int>(values[PROCESSES].number) : 1);
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  // A game goes in with its move list, which the book needs to answer; a bare position, the
  // default start included, goes in without one.
  if (moves) setSessionGame(list, board);
  else setSessionPosition(board);
  // The settings below are written after applyLevel so that the values from the command line are
  // the ones that stand.
  applyLevel(level);
  // The option's bounds of 0 to 255 make this cast exact. With a wider bound, 256 would become 0,
  // which means unlimited.
  currentGame.timeLimitMinutes = static_cast<std::uint8_t>(minutes);
  currentGame.brain = brain;
  currentGame.thinkingMode = THINK_PLAY;
  const SearchResult result = sessionMove(board.side, board, true);
  const int move = result.move;
  if (values[JSON].given) {
    bool exact = false;
    // Sets exact as well as returning the score, so it must run before exact is written out, and
    // after the search it reports on.
    const double score = lastScoreForMover(board.side, exact);
    JsonObject out;
    out.text("move", moveName(move));
    out.number("score", score);
    out.flag("exact", exact);
    out.flag("book", result.fromBook);
    out.number("nodes", static_cast<unsigned long long>(result.nodes));
    out.text("info", lastSearchInfo());
    std::printf("%s\n", out.close().c_str());
  } else {
    // The format adds no newline at the end, so the output ends just as the text of lastSearchInfo
    // does.
    std::printf("%s\n%s", moveName(move).c_str(), lastSearchInfo().c_str());
  }
  // A side without a legal move was turned away above, so NO_MOVE here means the search itself
  // gave none. The output is still printed, and the exit status 1 tells a calling script.
  return move == NO_MOVE ? 1 : 0;
}

CommandRegistration registration({NAME, USAGE, "the move the engine plays, with its search information", run,
                                  "Searches the position (default: the start) or the game of --moves as the window's\n"
                                  "engine would at the level (default 8; 18 is timed play with --time-limit minutes\n"
                                  "per side) and prints the move and the search information. The book answers for\n"
                                  "a game of --moves from the start. --processes (1 to 64, default 1) runs an exact\n"
                                  "solve of 15 empties or more on that many processes sharing the table: the same\n"
                                  "score sooner, the move one of the best. --json prints one JSON object: move,\n"
                                  "score (discs for the side to move), exact, book, nodes, info.\n"
                                  "Example: corvo best --moves f5d6c3 --level 10"});
}  // namespace

}  // namespace corvo
