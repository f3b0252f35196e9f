// corvo analyze: every legal move of a position with its score and line, best first.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "app/corvo/move_analysis.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

namespace {
constexpr const char* NAME = "analyze";
constexpr const char* USAGE = "[--position TEXT | --moves f5d6c3...] [--level 1|2|3|4|6|8|10|12|16] [--exact] [--json]";

// The first printf heads the columns with the same widths as the rows, so a change to one format
// needs the same change in the other.
void printText(const MoveScore* scores, int count) {
  std::printf("%-4s %7s %5s  %s\n", "move", "score", "depth", "line");
  for (int i = 0; i < count; ++i) {
    const MoveScore& m = scores[i];
    // The strings made in this call are temporaries that live until printf returns; their c_str
    // pointers must not be kept beyond it. An exact score shows the word exact in place of its
    // depth.
    std::printf("%-4s %7s %5s  %s\n", moveName(m.square).c_str(), scoreText(m).c_str(),
                m.exact ? "exact" : std::to_string(m.depth).c_str(), m.line.c_str());
  }
}

// The moves array is put together by hand as text and handed to out.raw, with one closed
// JsonObject per move, in the order of scores.
void printJson(const GameBoard& board, int level, const MoveScore* scores, int count) {
  JsonObject out;
  out.text("position", positionLine(board));
  out.text("side", board.side == BLACK ? "black" : "white");
  out.number("level", level);
  std::string list = "[";
  for (int i = 0; i < count; ++i) {
    const MoveScore& m = scores[i];
    JsonObject entry;
    entry.text("move", moveName(m.square));
    entry.number("score", m.discs);
    entry.flag("exact", m.exact);
    entry.number("depth", m.depth);
    std::string line = "[";
    // A line is two characters a move: "f5d6c3" has size 6, so k runs 0, 2, 4 and gives "f5",
    // "d6", "c3". Testing k + 1 against the size, not k against size - 1, keeps an empty line from
    // wrapping round the unsigned size; it gives [].
    for (std::size_t k = 0; k + 1 < m.line.size(); k += 2) {
      if (k) line += ',';
      line += JsonObject::quote(m.line.substr(k, 2));
    }
    entry.raw("line", line + "]");
    if (i) list += ',';
    list += entry.close();
  }
  out.raw("moves", list + "]");
  std::printf("%s\n", out.close().c_str());
}

// The levels of fixed depth: the time-dependent one has no depth to compare the moves at.

enum { POSITION, MOVES, LEVEL, EXACT, JSON, ARGUMENT_COUNT };
// The entries must stand in the order of the enum, because readArguments fills values[i] from
// ARGUMENTS[i] and run picks them by enum name.
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    POSITION_OPTION,
    MOVES_OPTION,
    FIXED_LEVEL_OPTION,
    {"--exact", ARGUMENT_FLAG, "", ""},
    JSON_OPTION,
};

// Settles and checks the position completely before the engine session starts, so a refused
// command line costs no engine start.
int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  if (values[POSITION].given && values[MOVES].given)
    return argumentError(NAME, "--position, --moves", "give one of them, not both");
  GameBoard board = values[POSITION].given ? values[POSITION].board : startBoard();
  MoveList list;
  clearMoveList(list);
  if (values[MOVES].given && !playMovesArgument(NAME, values[MOVES].text, board, list)) return EXIT_BAD_INPUT;
  const int level = values[LEVEL].given ? static_cast<int>(values[LEVEL].number) : 8;
  const bool exact = values[EXACT].given, json = values[JSON].given;
  const char* given = values[POSITION].given ? "--position" : values[MOVES].given ? "--moves" : "";
  // Must come before the test for a pass: in a finished game the side to move has no legal move
  // either, and would be told to pass.
  if (isGameOver(board)) return argumentError(NAME, given, "the game is over");
  if (countLegalMoves(board, board.side) == 0) return argumentError(NAME, given, "the side to move must pass");

  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  // Each legal move fills an empty square of its own, so one entry per square of the board is
  // always enough.
  MoveScore scores[64];
  unsigned long long nodes = 0;
  const int count = analyzeMoves(AnalysisRequest{board, level, exact}, scores, nodes);
  if (json) printJson(board, level, scores, count);
  else printText(scores, count);
  return 0;
}

CommandRegistration registration({NAME, USAGE, "every legal move with its score and line, best first", run,
                                  "Plays each legal move of the position (default: the start) and searches the\n"
                                  "reply at the level (default 8), so that the scores compare. A score is in discs\n"
                                  "for the side to move; where the level reaches the end it is the exact final disc\n"
                                  "difference ('exact'). --exact solves every move to the end (slow before the last\n"
                                  "20 or so empty squares). --json prints one JSON object instead of the table.\n"
                                  "Example: corvo analyze --moves f5d6c3 --level 6"});
}  // namespace

}  // namespace corvo
