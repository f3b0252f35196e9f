// corvo match: two weight sets play each other from a list of openings, each opening once with either
// colour, at a fixed level. The weights are process-wide, so the engine installs the mover's set and
// clears its table before every move; worker processes share the games out. Each side searches on a
// worker of its own, with its own threads (--threads for A, --threads-b for B), so that a match can
// set more threads against fewer at the same time per move (--move-time, timed play).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "control/game_search.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_threads.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/progress_meter.h"
#include "tools/training/weights_check.h"

namespace corvo {

namespace {
constexpr const char* NAME = "match";
constexpr const char* USAGE =
    "A.cvw|neutral B.cvw|neutral --openings FILE [--level N] [--count N] [--workers N] [--threads N] [--threads-b N] "
    "[--move-time MS]";

using Bytes = std::vector<std::uint8_t>;

// An opening as a move string ("f5d6c3…"); false when a move is not legal.
bool openingBoard(const std::string& moves, GameBoard& board) {
  board = startBoard();
  // Takes two characters at a time; an odd one at the end is not looked at.
  for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
    const char pair[3] = {moves[i], moves[i + 1], 0};
    const int s = squareFromText(pair, true);
    if (s < 0 || !playMove(s % 8, s / 8, board, nullptr)) return false;
  }
  return true;
}

// The searches of each side: A's and B's, each on its own threads.
struct Sides {
  SearchWorker a, b;
  int moveMs = 0;  // timed play: each move's budget, the solves' too (0: the clock's share)
};
Sides sides;

// One game; returns black's discs minus white's. blackIsA: A plays black.
int playGame(GameBoard board, const Bytes& blackWeights, const Bytes& whiteWeights, int level, bool blackIsA) {
  while (!isGameOver(board)) {
    if (countLegalMoves(board, board.side) == 0) {
      board.side = static_cast<std::uint8_t>(opponentOf(board.side));
      continue;
    }
    const Bytes& mine = board.side == BLACK ? blackWeights : whiteWeights;
    installWeights(mine.data(), mine.size());
    sessionEngine().table.clear();
    setSessionPosition(board);
    applyLevel(level);
    currentGame.thinkingMode = THINK_PLAY;
    SearchRequest q = gameSearchRequest(board.side, board, false);
    if (sides.moveMs > 0 && q.timeDependent) q.time = q.solveTime = MoveTime{sides.moveMs * 0.001f, 0.0f};
    SearchWorker& w = (board.side == BLACK) == blackIsA ? sides.a : sides.b;
    const int move = computeGameMove(w, q).move;
    if (move < 0 || move >= 64 || !playMove(move % 8, move / 8, board, nullptr)) return -999;
  }
  const DiscCount d = countDiscs(board);
  return d.black - d.white;
}

enum { FIRST, SECOND, OPENINGS, LEVEL, COUNT, WORKERS, THREADS, THREADS_B, MOVE_TIME, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"A.cvw|neutral", ARGUMENT_TEXT, "", "a weights archive file, or neutral", 0, 0, nullptr, true},
    {"B.cvw|neutral", ARGUMENT_TEXT, "", "a weights archive file, or neutral", 0, 0, nullptr, true},
    {"--openings", ARGUMENT_TEXT, "FILE", "a file of openings, one move string a line", 0, 0, nullptr, true},
    LEVEL_OPTION,
    {"--count", ARGUMENT_NUMBER, "N", "a number of openings from 1 to 1000000", 1, 1000000},
    WORKERS_OPTION,
    THREADS_OPTION,
    {"--threads-b", ARGUMENT_NUMBER, "N", EXPECTS_SEARCH_THREADS, 1, MAX_SEARCH_THREADS},
    {"--move-time", ARGUMENT_NUMBER, "MS", "milliseconds from 1 to 600000", 1, 600000},
};

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const char* first = values[FIRST].text;
  const char* second = values[SECOND].text;
  const char* openingsPath = values[OPENINGS].text;
  const long level = values[LEVEL].given ? values[LEVEL].number : 8;
  const long count = values[COUNT].given ? values[COUNT].number : 100;
  const long workers = workerCount(values[WORKERS], 4);
  const int threadsA = values[THREADS].given ? static_cast<int>(values[THREADS].number) : 1;
  const int threadsB = values[THREADS_B].given ? static_cast<int>(values[THREADS_B].number) : threadsA;
  if (values[MOVE_TIME].given && level != TIME_DEPENDENT_LEVEL)
    return argumentError(NAME, "--move-time", "only for timed play (--level 18)");
  sides.moveMs = values[MOVE_TIME].given ? static_cast<int>(values[MOVE_TIME].number) : 0;
  Bytes a, b;
  std::string error;
  if (!readWeightsOrNeutral(first, a, error) || !readWeightsOrNeutral(second, b, error))
    return commandError(NAME, error.c_str());
  std::vector<std::string> openings;
  std::ifstream in(openingsPath);
  for (std::string line; std::getline(in, line) && static_cast<long>(openings.size()) < count;) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    GameBoard board;
    if (line.empty()) continue;
    if (!openingBoard(line, board)) return commandError(NAME, ("not a legal opening: " + line).c_str());
    openings.push_back(line);
  }
  if (openings.empty()) return commandError(NAME, "no openings");

  // Game g plays opening g / 2, with A black in the even games.
  std::vector<int> diff(openings.size() * 2, -1000);
  std::size_t played = 0;
  ProgressMeter meter(static_cast<long>(diff.size()), 0, [](long d, long total, double, bool) {
    return std::to_string(d) + " of " + std::to_string(total) + " games";
  });
  catchEngineInterrupts();
  const WorkerOutcome outcome = runEngineWorkers(
      diff.size(), static_cast<int>(workers),
      [&] {
        startEngineWorker(nullptr);
        sides.a.engine = sides.b.engine = &sessionEngine();
        useSearchThreads(sides.a, threadsA);
        useSearchThreads(sides.b, threadsB);
      },
      [&](std::size_t g) {
        GameBoard board;
        openingBoard(openings[g / 2], board);
        return g % 2 == 0 ? playGame(board, a, b, static_cast<int>(level), true)
                          : -playGame(board, b, a, static_cast<int>(level), false);
      },
      [&](std::size_t g, int d) {
        diff[g] = d;
        if (++played % 20 == 0) meter.show(static_cast<long>(played));
      });
  // Games cut short would leave the standing to the quicker games.
  if (outcome == WORKERS_INTERRUPTED) {
    std::fprintf(stderr, "corvo match: interrupted after %zu of %zu games (no summary)\n", played, diff.size());
    return EXIT_INTERRUPTED;
  }
  // The same after a worker died: what it had in hand and every game after the failure are missing.
  if (outcome != WORKERS_DONE) return commandError(NAME, "a worker process failed (no summary)");
  double points = 0, discs = 0;
  int wins = 0, draws = 0, losses = 0, games = 0;
  for (std::size_t i = 0; i < diff.size(); ++i) {
    if (diff[i] < -64 || diff[i] > 64) continue;
    ++games;
    discs += diff[i];
    if (diff[i] > 0) ++wins, points += 1;
    else if (diff[i] == 0) ++draws, points += 0.5;
    else ++losses;
  }
  if (games == 0) return commandError(NAME, "no game was finished");
  std::printf("%s against %s, level %ld, %zu openings: %d games, %d won, %d drawn, %d lost\n", first, second, level,
              openings.size(), games, wins, draws, losses);
  std::printf("points %.1f of %d (%.1f %%), average disc difference %+.2f\n", points, games, 100.0 * points / games,
              discs / games);
  return games == static_cast<int>(diff.size()) ? 0 : 1;
}

const CommandRegistration registration({NAME, USAGE,
                                        "plays two weight sets against each other from the openings of FILE, each "
                                        "opening with both colours",
                                        run});
}  // namespace

}  // namespace corvo
