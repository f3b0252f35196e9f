// corvo perft [DEPTH] [--position TEXT]: perft counts for depths 1…DEPTH, then the time and speed.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/command.h"
#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/perft.h"
#include "game/position_text.h"

namespace {
const char* NAME = "perft";
const char* USAGE = "[DEPTH] [--position TEXT]";
constexpr int DEFAULT_DEPTH = 7;

int usageError(const std::string& message) {
  return commandError(NAME, (message + " (usage: corvo perft " + USAGE + ")").c_str());
}

// 1…PERFT_MAX_DEPTH in plain decimal, or 0.
int depthOf(const char* text) {
  int depth = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9' || depth > PERFT_MAX_DEPTH) return 0;
    depth = depth * 10 + (*c - '0');
  }
  return depth >= 1 && depth <= PERFT_MAX_DEPTH ? depth : 0;
}

int runPerft(int argc, char** argv) {
  int depth = 0;
  const char* positionText = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--position")) {
      if (i + 1 >= argc) return usageError("--position needs a position text");
      if (positionText) return usageError("--position given twice");
      positionText = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usageError(std::string("unknown option '") + argv[i] + "'");
    } else {
      if (depth) return usageError("more than one depth");
      depth = depthOf(argv[i]);
      if (!depth) return usageError("the depth is a whole number from 1 to " + std::to_string(PERFT_MAX_DEPTH));
    }
  }
  if (!depth) depth = DEFAULT_DEPTH;

  GameBoard board = startBoard();
  if (positionText && !parsePositionText(positionText, board))
    return usageError("a position is 64 characters a1…h8 of X (black), O (white) and - (empty), then optionally "
                      "a space and X or O for the side to move");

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
