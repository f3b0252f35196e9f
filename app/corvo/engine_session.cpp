/*
 * Keeps one engine session for the whole process: a single engine, a single worker bound to it,
 * the last answer and the last status text. startEngineSession comes first, since it initializes
 * the engine and sizes its table. A caller then sets the current game, asks sessionMove for a move
 * and reads the score or the text of that search. Those queries see only the latest search, so
 * they must be made before the next one.
 */
#include "app/corvo/engine_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/corvo/arguments.h"
#include "control/game_search.h"
#include "engine/search/engine_init.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/search_threads.h"
#include "engine/search/table_settings.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/status_channel.h"
#include "platform/worker_pool.h"

namespace corvo {

namespace {
std::string lastText;
// Copies the text, so it doesn't depend on how long the engine keeps its buffer. Each new text
// replaces the last.
void keepStatus(const char* text) { lastText = text; }
}  // namespace

// Redirects the file descriptor rather than the stream, so whatever body prints by way of standard
// output is caught. If dup fails, body still runs, with its output going where it always did.
void withStdoutOnStderr(void (*body)()) {
  // Results still in the buffer must leave before the descriptor changes, or they would end up on
  // stderr.
  std::fflush(stdout);
  const bool failedBefore = std::ferror(stdout) != 0;
  const int saved = dup(STDOUT_FILENO);
  if (saved >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  body();
  // The same in reverse: body's text must be flushed while the descriptor still points to stderr.
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // A message that stderr could not take is no loss of the results: the stream's error is stdout's own.
    if (!failedBefore) std::clearerr(stdout);
  }
}

// The status sink is set only after the start-up, so the start-up's own texts don't reach
// lastText.
void startEngineSession(int sizeIndex) {
  withStdoutOnStderr(initGameEngine);
  resizeTable(sessionEngine(), sizeIndex);
  setStatusSink(keepStatus);
  setDeferredShownAtOnce(true);
}

void useSessionThreads(int threads) { useSearchThreads(sessionWorker(), threads); }

int threadsArgument(const char* command, const ArgumentValue& threads, const ArgumentValue& processes) {
  return threadsArgument(command, threads, processes, availableCores());
}

// Returns 0 after the message when both options are given, so callers must treat 0 as a failure
// and not as a number of threads.
int threadsArgument(const char* command, const ArgumentValue& threads, const ArgumentValue& processes, int fallback) {
  if (threads.given && processes.given) {
    argumentError(command, "--threads, --processes", "give one of them, not both (--processes is the old name)");
    return 0;
  }
  if (threads.given) return static_cast<int>(threads.number);
  if (processes.given) return static_cast<int>(processes.number);
  return fallback;
}

// Holds the position lock throughout, so a thread that takes the same lock can't see a new board
// beside the old moves.
void setSessionPosition(const GameBoard& board) {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  currentGame.board = board;
  currentGame.startBoard = board;
  currentGame.standardStart = startBoard();
  // A set-up position that happens to be the start is still not a game from the start.
  if (!std::memcmp(&currentGame.startBoard, &currentGame.standardStart, sizeof(GameBoard))) {
    // Changes only the session's copy, so that startBoard and standardStart compare as different.
    currentGame.standardStart.squares[0] = 3;
  }
  clearMoveList(currentGame.moves);
  currentGame.previousBoard = board;
}

void setSessionGame(const MoveList& moves, const GameBoard& board) { setSessionGame(startBoard(), moves, board); }

void setSessionGame(const GameBoard& start, const MoveList& moves, const GameBoard& board) {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  currentGame.board = board;
  currentGame.startBoard = start;
  currentGame.standardStart = startBoard();
  currentGame.moves = moves;
  currentGame.previousBoard = board;
}

std::string lastSearchInfo() {
  std::string out;
  for (char c : lastText) {
    if (c != '\r') out += c;
  }
  return out;
}

namespace {
SearchResult lastResult;
}  // namespace

Engine& sessionEngine() {
  static Engine engine;
  return engine;
}

SearchWorker& sessionWorker() {
  static SearchWorker worker;
  // The static's initializer binds the worker to the engine once, on the first call, before any
  // caller can get hold of the worker.
  static const bool bound = (worker.engine = &sessionEngine(), true);
  (void)bound;
  return worker;
}

SearchResult sessionMove(int side, const GameBoard& board, bool showInfo, bool fresh) {
  SearchRequest q = gameSearchRequest(side, board, false);
  q.searchInfoShown = showInfo;
  // Has to be cleared before the search starts, since that is where the carry-over would take
  // effect.
  if (fresh) sessionWorker().driver.lastSolveDiscs = 0;
  lastResult = computeGameMove(sessionWorker(), q);
  return lastResult;
}

const SearchResult& lastSessionResult() { return lastResult; }

std::string moveName(int move) {
  if (move < 0 || move >= 64) return "--";
  return {static_cast<char>('a' + move % 8), static_cast<char>('1' + move / 8)};
}

double lastScoreForMover(int mover, bool& exact) {
  const SearchResult& r = lastResult;
  // The result's value counts for White, so it is negated for the other side.
  const int v = mover == WHITE ? r.value : -r.value;
  exact = false;
  if (r.fromBook) return v;
  // Reads the worker's state as the last search left it. Outside the midgame a value is three
  // times the discs, so 18 gives 6; when only the outcome was solved, just the sign is used. In
  // the midgame 16 gives 16 * 0.3125 = 5 discs.
  if (sessionWorker().eval.phase != PHASE_MIDGAME) {
    if (sessionWorker().eval.wldFirst == 1) return v > 0 ? 1 : v < 0 ? -1 : 0;
    exact = !r.boundOnly;
    return v / 3;
  }
  return v * 0.3125;
}

bool playMovesArgument(const char* command, const char* text, GameBoard& board, MoveList& list) {
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < length; i += 2) {
    // A text of odd length ends in a pair with a single character: "f5d" fails at move 2 as no
    // square. The moves before the failing pair stay played on board and in list.
    const char pair[3] = {text[i], i + 1 < length ? text[i + 1] : '\0', 0};
    const int square = squareFromText(pair, true);
    if (square < 0 || !playMove(square % 8, square / 8, board, &list)) {
      char problem[96];
      std::snprintf(problem, sizeof problem, "move %d is %s", static_cast<int>(i / 2 + 1),
                    square < 0 ? "not a square a1...h8" : "not a legal move");
      argumentError(command, (std::string("--moves '") + text + "'").c_str(), problem);
      return false;
    }
  }
  return true;
}

std::string positionLine(const GameBoard& board) {
  std::string line;
  for (std::uint8_t v : board.squares) line += v == BLACK ? 'X' : v == WHITE ? 'O' : '-';
  return line + (board.side == BLACK ? " X" : " O");
}

}  // namespace corvo
