// corvo selfplay: the engine plays whole games against itself from the standard start, through the
// same computeMove the window uses (so the book is used when "bookn3.cvp" is present). Each game's
// moves and result, then the score over all games.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "control/game_search.h"
#include "control/new_game.h"
#include "engine/search/engine_init.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/lcg_random.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
constexpr const char* NAME = "selfplay";
constexpr long MAX_GAMES = 100000;

void quietSink(const char*) {}

// With --seed the games must repeat exactly, but the book seeds its draws from the clock. At the
// fixed levels nothing else depends on time (no budget), so a clock that only counts its own reads
// makes every draw follow from the seed. Timed play needs the real clock.
std::atomic<std::int64_t> virtualMs{0};
std::int64_t virtualNow() { return ++virtualMs; }
void virtualSleep(int millis) {
  if (millis > 0) virtualMs += millis;
}
const ClockSource VIRTUAL_CLOCK{virtualNow, virtualSleep};

struct GameOutcome {
  int black;
  int white;
  bool legal;
};

// One game on the current game's record. The engine answers for whoever is to move until neither
// side can; every answer is checked against the rules.
GameOutcome playOneGame() {
  CurrentGame& g = currentGame;
  newGame(g.board);
  g.computerMode = COMPUTER_BOTH;
  g.thinkingMode = THINK_PLAY;
  while (!isGameOver(g.board)) {
    const int side = g.board.side;
    const int move = computeGameMove(side, g.board, false).move;
    bool played = false;
    if (move >= 0 && move < 64) {
      std::lock_guard<std::mutex> lock(g.positionLock);
      played = playMove(move % 8, move / 8, g.board, &g.moves);
    }
    if (!played) {
      DiscCount d = countDiscs(g.board);
      return {d.black, d.white, false};
    }
  }
  DiscCount d = countDiscs(g.board);
  return {d.black, d.white, true};
}

enum { LEVEL, GAMES, BRAIN, SEED, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    LEVEL_OPTION,
    {"--games", ARGUMENT_NUMBER, "K", "a number of games from 1 to 100000", 1, MAX_GAMES},
    BRAIN_OPTION,
    SEED_OPTION,
};

// The engine set up for the games; with a seed (and fixed depths) time runs on a virtual clock, so
// that the games repeat exactly.
void startSelfPlay(long level, long brain, long seed) {
  initGameEngine();
  gameEngine().table.allocate();
  resetCurrentGame();
  applyLevel(static_cast<int>(level));
  currentGame.brain = static_cast<int>(brain);
  currentGame.timeLimitMinutes = 0;  // time-dependent play then takes 2 s a move
  setStatusSink(quietSink);          // the driver's search reports are not part of the output
  setDeferredShownAtOnce(true);
  if (seed >= 0 && level != TIME_DEPENDENT_LEVEL) {
    virtualMs = static_cast<std::int64_t>(seed) * 1000;
    setClockSource(&VIRTUAL_CLOCK);
  }
}

void endSelfPlay() {
  setStatusSink(nullptr);
  setClockSource(nullptr);
}

// The score over the games so far; each game adds its line to the output.
struct Tally {
  int blackWins = 0, whiteWins = 0, draws = 0, discsBlack = 0, discsWhite = 0;

  void add(long game, const GameOutcome& outcome, const char* moves, int n, double seconds) {
    const char* result = outcome.black > outcome.white   ? "BLACK WINS"
                         : outcome.white > outcome.black ? "WHITE WINS"
                                                         : "DRAWN GAME";
    blackWins += outcome.black > outcome.white;
    whiteWins += outcome.white > outcome.black;
    draws += outcome.black == outcome.white;
    discsBlack += outcome.black;
    discsWhite += outcome.white;
    std::printf("game %ld: %s\n  %s %d-%d, %d moves, %.2f s\n", game, moves, result, outcome.black, outcome.white, n,
                seconds);
    std::fflush(stdout);
  }
};

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const long level = values[LEVEL].given ? values[LEVEL].number : 4;
  const long games = values[GAMES].given ? values[GAMES].number : 1;
  const long brain = values[BRAIN].given ? values[BRAIN].number : BRAIN_FULL;
  const long seed = values[SEED].given ? values[SEED].number : -1;
  startSelfPlay(level, brain, seed);

  Tally tally;
  const auto begin = std::chrono::steady_clock::now();
  for (long k = 0; k < games; ++k) {
    // Random Max draws from this thread's generator (the book reseeds it from the clock).
    if (seed >= 0) seedThreadRandom(static_cast<std::uint32_t>(seed + k));
    const auto start = std::chrono::steady_clock::now();
    GameOutcome outcome = playOneGame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char moves[2 * MAX_GAME_MOVES + 1];
    const int n = moveListLength(currentGame.moves);
    std::memcpy(moves, currentGame.moves.entry(1), static_cast<std::size_t>(2 * n));
    moves[2 * n] = 0;
    if (!outcome.legal) {
      std::printf("game %ld: %s\n", k + 1, moves);
      std::fprintf(stderr, "corvo %s: the engine gave no legal move in game %ld after %d moves\n", NAME, k + 1, n);
      endSelfPlay();
      return 1;
    }
    tally.add(k + 1, outcome, moves, n, seconds);
  }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("score over %ld games at level %ld, brain %ld: BLACK %d, WHITE %d, drawn %d; discs %d-%d; %.2f s\n", games,
              level, brain, tally.blackWins, tally.whiteWins, tally.draws, tally.discsBlack, tally.discsWhite, total);
  endSelfPlay();
  return 0;
}

const CommandRegistration registration{{NAME, "[--level N] [--games K] [--brain B] [--seed S]",
                                        "the engine plays K games against itself (level 4, one game by default); with a seed they repeat exactly (except timed play)",
                                        run}};
}  // namespace

}  // namespace corvo
