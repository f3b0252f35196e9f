// corvo nboard: the engine behind an analysis board, speaking the NBoard protocol (version 2) on
// standard input and output. A reader thread takes the lines as they come, so that a new game, a ping
// or quit stops a search at once; the main thread carries the commands out one after the other, which
// keeps every answer in the order of the commands and "pong" behind all earlier output.
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/move_analysis.h"
#include "app/corvo/nboard_session.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "platform/thread.h"

namespace corvo {

namespace {
constexpr const char* NAME = "nboard";
// Queued at the end of input: ends the session after the commands before it, without stopping them
// (so that a script piped in is carried out to its end). No line read can be this one.
const std::string END_OF_INPUT(1, '\x04');

// A line that must stop the search in progress.
bool stopsSearch(const std::string& line) {
  return line.rfind("quit", 0) == 0 || line.rfind("ping", 0) == 0 || line.rfind("set game", 0) == 0;
}

// The lines read but not yet carried out. The search is asked to stop while one of them is waiting,
// so a stop raised for a line is never cleared before that line's turn.
struct LineQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::string> lines;
  int waitingStops = 0;
};

// Never destroyed: the reader thread may still be leaving it when the process ends.
LineQueue& lineQueue() {
  static LineQueue* queue = new LineQueue;
  return *queue;
}

void pushLine(std::string line) {
  LineQueue& q = lineQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  if (stopsSearch(line)) {
    ++q.waitingStops;
    currentGame.stopRequested = 1;
  }
  q.lines.push_back(std::move(line));
  q.ready.notify_one();
}

std::string popLine() {
  LineQueue& q = lineQueue();
  std::unique_lock<std::mutex> hold(q.lock);
  q.ready.wait(hold, [&q] { return !q.lines.empty(); });
  std::string line = std::move(q.lines.front());
  q.lines.pop_front();
  if (stopsSearch(line)) --q.waitingStops;
  currentGame.stopRequested = q.waitingStops > 0 ? 1 : 0;
  return line;
}

// Reads standard input line by line until quit or the end of input.
void readLines(void*) {
  std::string line;
  for (int c = std::getchar();; c = std::getchar()) {
    if (c == EOF) {
      if (!line.empty()) pushLine(line);
      pushLine(END_OF_INPUT);
      return;
    }
    if (c != '\n') {
      if (c != '\r' && c != '\x04') line += static_cast<char>(c);
      continue;
    }
    const bool quit = line.rfind("quit", 0) == 0;
    pushLine(line);
    line.clear();
    if (quit) return;
  }
}

int run(int argc, char** argv) {
  // It reads NBoard commands on standard input, and nothing else.
  if (!readArguments(NAME, nullptr, 0, argc, argv, nullptr)) return EXIT_BAD_INPUT;
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  NboardSession session;
  if (!startDetachedThread(readLines, nullptr)) return commandError(NAME, "cannot start the reader thread");
  while (true) {
    const std::string line = popLine();
    if (line.rfind("quit", 0) == 0 || line == END_OF_INPUT) break;
    handleNboardLine(session, line);
  }
  std::fflush(stdout);
  return 0;
}

CommandRegistration registration({NAME, "",
                                  "the engine for an analysis board: the NBoard protocol on standard input and output",
                                  run,
                                  "Speaks version 2 of the NBoard engine protocol on standard input and output, so that\n"
                                  "an analysis board can run corvo as its engine: give the board the command\n"
                                  "'corvo nboard'. Understood: nboard, set game, set depth, set contempt, move, go,\n"
                                  "hint, ping, learn, analyze, quit.\n"
                                  "'set depth N' picks the deepest level whose midgame depth is at most N (1, 2, 3, 4,\n"
                                  "6, 8, 10, 12 or 16; N from 16 to 60 all give level 16); each level solves the end\n"
                                  "at its own depth. Until the board sets a depth, level 8 is used.\n"
                                  "A line it cannot use is answered with a status line and changes nothing."});
}  // namespace

}  // namespace corvo
