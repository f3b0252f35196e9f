// corvo solve: every position of a file solved as the "Perfect" command solves it (or "Win/Loss" with
// --wld), one line each, with nodes and time.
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
#include "game/position_text.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace {
constexpr const char* NAME = "solve";
constexpr int MAX_POSITIONS = 10000;
constexpr int LINE_CHARS = 4096;

// The score for the side to move: the disc difference, or the result with --wld.
std::string scoreText(int value, int side, bool wld) {
  if (value < -1000 || value > 1000) return "??";
  int forMover = side == BLACK ? -value : value;
  if (wld) return forMover > 0 ? "WIN" : forMover < 0 ? "LOSS" : "DRAW";
  char text[16];
  std::snprintf(text, sizeof text, "%+d", forMover / 3);
  return text;
}

enum { FILE_ARGUMENT, WLD, VERBOSE, TABLE_SIZE, JSON, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"FILE", ARGUMENT_TEXT, "FILE", "a file of o-x positions, one a line", 0, 0, nullptr, true},
    {"--wld", ARGUMENT_FLAG, "", ""},
    {"--verbose", ARGUMENT_FLAG, "", ""},
    {"--table-size", ARGUMENT_NUMBER, "0..7", EXPECTS_TABLE_SIZE, 0, TABLE_SIZE_INDEX_MAX},
    {"--json", ARGUMENT_FLAG, "", ""},
};

struct Solved {
  int empties;
  int move;
  std::string score;
  unsigned long long nodes;
  double seconds;
};

// One position's line of the table, or its object in the --json list.
void report(int index, const Solved& r, bool verbose, bool json, std::string& list) {
  if (json) {
    JsonObject entry;
    entry.number("empties", r.empties);
    entry.text("move", moveName(r.move));
    entry.text("score", r.score);
    entry.number("nodes", r.nodes);
    entry.number("seconds", r.seconds);
    if (verbose) entry.text("info", lastSearchInfo());
    if (index) list += ',';
    list += entry.close();
    return;
  }
  std::printf("%4d %7d %4s %6s %14llu %9.3f\n", index + 1, r.empties, moveName(r.move).c_str(), r.score.c_str(),
              r.nodes, r.seconds);
  if (verbose) std::printf("%s", lastSearchInfo().c_str());
  std::fflush(stdout);
}

// One line of a positions file: an o-x position, then optionally a comment after ';' (as the published
// test files carry the best moves). Null when it is one to solve, else what is wrong.
const char* readPositionLine(char* line, GameBoard& board) {
  if (char* comment = std::strchr(line, ';')) *comment = 0;
  if (!parsePositionText(line, board)) return "not an o-x position (64 squares of X, O or -, a space, X or O)";
  if (isGameOver(board)) return "the game is over";
  if (countLegalMoves(board, board.side) == 0) return "the side to move must pass";
  return nullptr;
}

// Every position of the file, read before any solving so that a bad line stops the command first.
int readPositions(const char* path, GameBoard* boards, int& count) {
  const std::string argument = std::string("FILE '") + path + "'";
  std::FILE* file = openArgumentFile(NAME, "FILE", path, "r");
  if (!file) return EXIT_BAD_INPUT;
  count = 0;
  int lineNumber = 0;
  char line[LINE_CHARS];
  char problem[128];
  while (std::fgets(line, sizeof line, file)) {
    ++lineNumber;
    const std::size_t length = std::strlen(line);
    if (length + 1 == sizeof line && line[length - 1] != '\n') {
      // only a comment may run on: skip the rest of the line
      if (!std::strchr(line, ';')) {
        std::fclose(file);
        std::snprintf(problem, sizeof problem, "line %d: longer than %d characters", lineNumber, LINE_CHARS - 1);
        return argumentError(NAME, argument.c_str(), problem);
      }
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    if (strspn(line, " \t\r\n") == std::strlen(line)) continue;
    const char* bad = count == MAX_POSITIONS ? "more than 10000 positions" : readPositionLine(line, boards[count]);
    if (bad) {
      std::fclose(file);
      std::snprintf(problem, sizeof problem, "line %d: %s", lineNumber, bad);
      return argumentError(NAME, argument.c_str(), problem);
    }
    ++count;
  }
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return argumentError(NAME, argument.c_str(), "cannot read the file");
  if (count == 0) return argumentError(NAME, argument.c_str(), "holds no position");
  return 0;
}

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const bool wld = values[WLD].given, verbose = values[VERBOSE].given, json = values[JSON].given;
  const int sizeIndex = values[TABLE_SIZE].given ? static_cast<int>(values[TABLE_SIZE].number) : TABLE_SIZE_INDEX_DEFAULT;
  static GameBoard boards[MAX_POSITIONS];
  int count = 0;
  if (int bad = readPositions(values[FILE_ARGUMENT].text, boards, count)) return bad;

  startEngineSession(sizeIndex);
  driverState.searchInfoShown = verbose ? 1 : 0;
  currentGame.thinkingMode = wld ? THINK_SOLVE_WLD : THINK_SOLVE_EXACT;
  // The lowest level: with --wld only the last 4 empties are solved exactly instead.
  applyLevel(1);
  currentGame.brain = BRAIN_FULL;

  if (!json) std::printf("%4s %7s %4s %6s %14s %9s\n", "#", "empties", "move", "score", "nodes", "seconds");
  std::fflush(stdout);
  std::string list = "[";
  unsigned long long totalNodes = 0;
  std::int64_t totalMs = 0;
  for (int i = 0; i < count; ++i) {
    const GameBoard& board = boards[i];
    setSessionPosition(board);
    clearTable();  // each solve on its own, so that its figures do not depend on the file's order
    driverState.lastSolveDiscs = 0;
    const std::int64_t start = monotonicMs();
    const int move = computeMove(board.side, board, 0);
    const std::int64_t elapsed = monotonicMs() - start;
    const DiscCount discs = countDiscs(board);
    const unsigned long long nodes = searchState.nodeCount;
    totalNodes += nodes;
    totalMs += elapsed;
    report(i, Solved{64 - discs.white - discs.black, move, scoreText(driverState.lastValue, board.side, wld), nodes,
                     static_cast<double>(elapsed) * 0.001},
           verbose, json, list);
  }
  const double seconds = static_cast<double>(totalMs) * 0.001;
  if (json) {
    JsonObject out;
    out.raw("positions", list + "]");
    out.number("nodes", totalNodes);
    out.number("seconds", seconds);
    std::printf("%s\n", out.close().c_str());
    return 0;
  }
  std::printf("total %llu nodes %.3f seconds %.0f nodes/s\n", totalNodes, seconds,
              seconds > 0 ? static_cast<double>(totalNodes) / seconds : 0.0);
  return 0;
}

CommandRegistration registration({NAME, "FILE [--wld] [--verbose] [--table-size 0..7] [--json]",
                                  "solves every position of FILE (o-x lines) exactly, or win/loss/draw", run,
                                  "Reads every o-x line of FILE first (text after ';' is a comment), then solves each\n"
                                  "as the window's Perfect command does (--wld: as Win/Loss), one table row each:\n"
                                  "empties, best move, score for the side to move, nodes and seconds. --verbose adds\n"
                                  "the search information, --table-size the transposition table (0 is 4 MB, each\n"
                                  "step doubles it), --json one JSON object with a list of positions.\n"
                                  "Example: corvo solve tests/data/problems/fforum-1-19.obf"});
}  // namespace
