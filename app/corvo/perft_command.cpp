// corvo perft [DEPTH] [--position TEXT]: perft counts for depths 1…DEPTH, then the time and speed.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/perft.h"

namespace corvo {

namespace {
const char* NAME = "perft";
const char* USAGE = "[DEPTH] [--position TEXT]";
constexpr int DEFAULT_DEPTH = 7;

enum { DEPTH, POSITION, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"DEPTH", ARGUMENT_NUMBER, "DEPTH", "a depth: a whole number from 1 to 14", 1, PERFT_MAX_DEPTH},
    POSITION_OPTION,
};
static_assert(PERFT_MAX_DEPTH == 14, "the depth's message names the bound");

int runPerft(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const int depth = values[DEPTH].given ? static_cast<int>(values[DEPTH].number) : DEFAULT_DEPTH;
  const GameBoard board = values[POSITION].given ? values[POSITION].board : startBoard();

  initBoardTables();
  EnginePosition position;
  boardToPosition(board, position);
  std::uint64_t total = 0;
  const auto started = std::chrono::steady_clock::now();
  const std::clock_t processorStarted = std::clock();
  for (int d = 1; d <= depth; ++d) {
    const std::uint64_t leaves = perft(position, 1, d);
    total += leaves;
    char line[64];
    const int length = formatPerftLine(line, sizeof line, d, leaves);
    // the report's lines end in CR LF for the status box; a terminal wants a plain line feed
    std::printf("%.*s\n", length >= 2 ? length - 2 : length, line);
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The speed is taken over processor time: on a busy machine the wall clock also counts the waits.
  const double processor = static_cast<double>(std::clock() - processorStarted) / CLOCKS_PER_SEC;
  std::printf("Total: %llu leaves in %.3f s (processor %.3f s), %.0f leaves/s\n", static_cast<unsigned long long>(total),
              seconds, processor, processor > 0 ? static_cast<double>(total) / processor : 0.0);
  return 0;
}

const CommandRegistration registration(CorvoCommand{
    NAME, USAGE, "counts the move sequences of lengths 1…DEPTH (default 7, at most 14) from the start or TEXT",
    runPerft});
}  // namespace

}  // namespace corvo
