// corvo bench: a fixed list of positions, the openings searched at level 10 (iterations 6, 8, 10) and
// the endings solved exactly at 16 empties, all through computeMove. The node count is the same on
// every run with the same weights and book (none in an empty folder), so it pins the search's ordering
// and pruning; the speed is what varies. The endgame count alone pins the exact solver.
#include <cstdio>
#include <cstring>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "engine/board/kernel_set.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/position_text.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace corvo {

namespace {
constexpr const char* NAME = "bench";
constexpr int BENCH_LEVEL = 10;

// Named opening lines played out from the start (40 empties), searched to depth 10.
constexpr const char* OPENINGS[] = {
    "f5d6c3d3c4f4c5b3c2b4e3e6c6f6a5a4b5a6d7c7",
    "f5d6c3d3c4f4f6f3e6e7d7g6f8f7g5h6h4g4h3g3",
    "f5d6c3d3c4f4c5b4b5c6f3e6e3g6f6g5d7g3",
    "f5f6e6f4g5e7f7h5e3d3",
};
// Endgame test positions with 16 empties, solved exactly.
constexpr const char* ENDINGS[] = {
    "--XXXXX--OOOXX---OOOXXXX-OXOXOXXOXXXOXXX--XOXOXX--OXOOO--OOOOO-- X",
    "--XXXXX---OOOX---XOOXXXX-OOOOOOOOOOXXXOOOOOXXOOX--XXOO----XXXXX- X",
    "----O------OOX---OOOXX-XOOOXOOOOOXXOXXOOOXXXOOOOOXXXOOXO--OOOOOX X",
    "-XXXXXX-X-XXXOO-XOXXXOOXXOOXXXOX-OOOXXXX--OOXXXX---OOO----XOX-O- X",
};

bool playLine(const char* line, GameBoard& board) {
  board = startBoard();
  for (std::size_t i = 0; i + 1 < std::strlen(line); i += 2) {
    if (!playMove(line[i] - 'a', line[i + 1] - '1', board, nullptr)) return false;
  }
  return true;
}

int run(int argc, char** argv) {
  if (!readArguments(NAME, nullptr, 0, argc, argv, nullptr)) return EXIT_BAD_INPUT;
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  applyLevel(BENCH_LEVEL);
  currentGame.brain = BRAIN_FULL;
  currentGame.timeLimitMinutes = 0;
  std::printf("%-8s %4s %7s %4s %14s %9s\n", "search", "#", "empties", "move", "nodes", "seconds");
  unsigned long long totalNodes = 0, endgameNodes = 0;
  std::int64_t totalMs = 0;
  const int openings = sizeof OPENINGS / sizeof OPENINGS[0];
  const int endings = sizeof ENDINGS / sizeof ENDINGS[0];
  for (int i = 0; i < openings + endings; ++i) {
    GameBoard board;
    const bool solve = i >= openings;
    if (solve ? !parsePositionText(ENDINGS[i - openings], board) : !playLine(OPENINGS[i], board)) {
      return commandError(NAME, "a bench position is broken");
    }
    setSessionPosition(board);
    currentGame.thinkingMode = solve ? THINK_SOLVE_EXACT : THINK_PLAY;
    sessionEngine().table.clear();
    const std::int64_t start = monotonicMs();
    const SearchResult result = sessionMove(board.side, board, false, true);
    const int move = result.move;
    const std::int64_t elapsed = monotonicMs() - start;
    totalNodes += result.nodes;
    if (solve) endgameNodes += result.nodes;
    totalMs += elapsed;
    const DiscCount discs = countDiscs(board);
    std::printf("%-8s %4d %7d %4s %14llu %9.3f\n", solve ? "solve" : "depth 10", i + 1, 64 - discs.white - discs.black,
                moveName(move).c_str(), static_cast<unsigned long long>(sessionWorker().state.nodeCount),
                static_cast<double>(elapsed) * 0.001);
    std::fflush(stdout);
  }
  const double seconds = static_cast<double>(totalMs) * 0.001;
  std::printf("nodes %llu\nendgame nodes %llu\nseconds %.3f\nnodes/s %.0f\n", totalNodes, endgameNodes, seconds,
              seconds > 0 ? static_cast<double>(totalNodes) / seconds : 0.0);
  std::printf("kernels %s\n", kernelSetName(activeKernels()));
  return 0;
}

CommandRegistration registration({NAME, "", "searches a fixed set of positions; prints the node count and speed", run});
}  // namespace

}  // namespace corvo
