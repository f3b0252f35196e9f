// corvo solve: every position of a file solved as the "Perfect" command solves it (or "Win/Loss" with
// --wld), one line each, with nodes and time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/json_text.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace {
constexpr const char* NAME = "solve";
constexpr int MAX_POSITIONS = 10000;
constexpr int LINE_CHARS = 4096;
constexpr const char* USAGE = "FILE [--wld] [--verbose] [--table-size 0..7] [--json]";
constexpr const char* USAGE_ERROR = "usage: corvo solve FILE [--wld] [--verbose] [--table-size 0..7] [--json]";

// The score for the side to move: the disc difference, or the result with --wld.
std::string scoreText(int value, int side, bool wld) {
  if (value < -1000 || value > 1000) return "??";
  int forMover = side == BLACK ? -value : value;
  if (wld) return forMover > 0 ? "WIN" : forMover < 0 ? "LOSS" : "DRAW";
  char text[16];
  std::snprintf(text, sizeof text, "%+d", forMover / 3);
  return text;
}

int run(int argc, char** argv) {
  const char* path = nullptr;
  bool wld = false, verbose = false, json = false;
  int sizeIndex = TABLE_SIZE_INDEX_DEFAULT;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--wld")) wld = true;
    else if (!std::strcmp(argv[i], "--json")) json = true;
    else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
    else if (!std::strcmp(argv[i], "--table-size") && i + 1 < argc) {
      const char* s = argv[++i];
      if (s[0] < '0' || s[0] > '0' + TABLE_SIZE_INDEX_MAX || s[1]) return commandError(NAME, "--table-size takes 0..7");
      sizeIndex = s[0] - '0';
    } else if (argv[i][0] == '-' || path) {
      return commandError(NAME, USAGE_ERROR);
    } else {
      path = argv[i];
    }
  }
  if (!path) return commandError(NAME, USAGE_ERROR);

  // Read every position first, so that a bad line stops the command before any solving.
  std::FILE* file = std::fopen(path, "r");
  if (!file) return commandError(NAME, "cannot open the positions file");
  static GameBoard boards[MAX_POSITIONS];
  int count = 0, lineNumber = 0;
  char line[LINE_CHARS];
  char message[128];
  while (std::fgets(line, sizeof line, file)) {
    ++lineNumber;
    const std::size_t length = std::strlen(line);
    const bool whole = length + 1 < sizeof line || line[length - 1] == '\n';
    if (!whole) {  // the rest of an overlong line is comment: skip it
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    if (line[0] == '\n' || line[0] == '\r' || line[0] == 0) continue;
    GameBoard board;
    const char* problem = nullptr;
    if (!parsePositionLine(line, board)) problem = "not a position (64 squares of X, O or -, a space, X or O)";
    else if (isGameOver(board)) problem = "the game is over";
    else if (countLegalMoves(board, board.side) == 0) problem = "the side to move must pass";
    else if (count == MAX_POSITIONS) problem = "too many positions";
    if (problem) {
      std::fclose(file);
      std::snprintf(message, sizeof message, "line %d: %s", lineNumber, problem);
      return commandError(NAME, message);
    }
    boards[count++] = board;
  }
  std::fclose(file);

  startEngineSession(sizeIndex);
  driverState.searchInfoShown = verbose ? 1 : 0;
  currentGame.thinkingMode = wld ? THINK_SOLVE_WLD : THINK_SOLVE_EXACT;
  // The lowest level: with --wld only the last 4 empties are solved exactly instead.
  applyLevel(1);
  currentGame.brain = BRAIN_FULL;

  if (!json) std::printf("%4s %7s %4s %6s %14s %9s\n", "#", "empties", "move", "score", "nodes", "seconds");
  std::fflush(stdout);
  std::string results = "[";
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
    if (json) {
      JsonObject entry;
      entry.number("empties", 64 - discs.white - discs.black);
      entry.text("move", moveName(move));
      entry.text("score", scoreText(driverState.lastValue, board.side, wld));
      entry.number("nodes", nodes);
      entry.number("seconds", static_cast<double>(elapsed) * 0.001);
      if (verbose) entry.text("info", lastSearchInfo());
      if (i) results += ',';
      results += entry.close();
      continue;
    }
    std::printf("%4d %7d %4s %6s %14llu %9.3f\n", i + 1, 64 - discs.white - discs.black, moveName(move).c_str(),
                scoreText(driverState.lastValue, board.side, wld).c_str(), nodes,
                static_cast<double>(elapsed) * 0.001);
    if (verbose) std::printf("%s", lastSearchInfo().c_str());
    std::fflush(stdout);
  }
  const double seconds = static_cast<double>(totalMs) * 0.001;
  if (json) {
    JsonObject out;
    out.raw("positions", results + "]");
    out.number("nodes", totalNodes);
    out.number("seconds", seconds);
    std::printf("%s\n", out.close().c_str());
    return 0;
  }
  std::printf("total %llu nodes %.3f seconds %.0f nodes/s\n", totalNodes, seconds,
              seconds > 0 ? static_cast<double>(totalNodes) / seconds : 0.0);
  return 0;
}

CommandRegistration registration({NAME, USAGE,
                                  "solves every position of FILE (o-x lines) exactly, or win/loss/draw", run});
}  // namespace
