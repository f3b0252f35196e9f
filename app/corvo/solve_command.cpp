// corvo solve: every position of a file solved as the "Perfect" command solves it (or "Win/Loss" with
// --wld), one line each, with nodes and time; --jobs J solves J positions at a time in worker
// processes (0: one per core), the lines still in file order; --processes P solves each position on
// P processes sharing one table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/engine_workers.h"
#include "app/corvo/json_text.h"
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

enum { FILE_ARGUMENT, WLD, VERBOSE, TABLE_SIZE, JOBS, PROCESSES, WORKER, JSON, ARGUMENT_COUNT };
static_assert(TABLE_SIZE_OPTION.high == TABLE_SIZE_INDEX_MAX, "--table-size names every table size");
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"FILE", ARGUMENT_TEXT, "FILE", "a file of o-x positions, one a line", 0, 0, nullptr, true},
    {"--wld", ARGUMENT_FLAG, "", ""},
    {"--verbose", ARGUMENT_FLAG, "", ""},
    TABLE_SIZE_OPTION,
    JOBS_OPTION,
    PROCESSES_OPTION,
    // A worker process of --jobs: solves the positions its parent sends on standard input.
    WORKER_OPTION,
    JSON_OPTION,
};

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

// One solved position as a worker sends it back: fixed size, the search information text cut to fit.
struct Solved {
  std::int32_t index;
  std::int32_t move;
  std::int32_t value;
  std::int32_t spare;
  std::uint64_t nodes;
  std::int64_t elapsedMs;
  char info[1000];
};
constexpr int TASK_BYTES = 4 + static_cast<int>(sizeof(GameBoard));
constexpr int RESULT_BYTES = static_cast<int>(sizeof(Solved));

void prepareSolving(bool wld) {
  currentGame.thinkingMode = wld ? THINK_SOLVE_WLD : THINK_SOLVE_EXACT;
  // The lowest level: with --wld only the last 4 empties are solved exactly instead.
  applyLevel(LOWEST_LEVEL);
  currentGame.brain = BRAIN_FULL;
}

// Each solve on its own, with a cleared table, so that its figures depend neither on the file's order
// nor on the job that ran it.
Solved solveOne(const GameBoard& board, int index, bool verbose) {
  Solved r{};
  r.index = index;
  setSessionPosition(board);
  sessionEngine().table.clear();
  const std::int64_t start = monotonicMs();
  const SearchResult result = sessionMove(board.side, board, verbose, true);
  r.move = result.move;
  r.elapsedMs = monotonicMs() - start;
  r.value = result.value;
  r.nodes = result.nodes;
  if (verbose) std::snprintf(r.info, sizeof r.info, "%s", lastSearchInfo().c_str());
  return r;
}

bool workerVerbose = false;

bool solveTask(const std::uint8_t* task, std::uint8_t* result) {
  std::int32_t index;
  GameBoard board;
  std::memcpy(&index, task, 4);
  std::memcpy(&board, task + 4, sizeof board);
  const Solved r = solveOne(board, index, workerVerbose);
  std::memcpy(result, &r, sizeof r);
  return true;
}

// The results in file order: a line goes out as soon as every earlier position is done.
struct Report {
  const GameBoard* boards;
  int count;
  bool wld, verbose, json;
  std::vector<Solved> results;
  std::vector<char> have;
  int nextPrinted = 0, nextTask = 0;
  unsigned long long totalNodes = 0;
  std::int64_t totalMs = 0;
  std::string list = "[";  // --json: the positions' objects so far

  void add(const Solved& r) {
    if (r.index < 0 || r.index >= count) return;
    results[static_cast<std::size_t>(r.index)] = r;
    have[static_cast<std::size_t>(r.index)] = 1;
    for (; nextPrinted < count && have[static_cast<std::size_t>(nextPrinted)]; ++nextPrinted) {
      print(results[static_cast<std::size_t>(nextPrinted)]);
    }
  }
  void print(const Solved& r) {
    const GameBoard& board = boards[r.index];
    const DiscCount discs = countDiscs(board);
    totalNodes += r.nodes;
    totalMs += r.elapsedMs;
    if (json) return addJson(r, 64 - discs.white - discs.black);
    std::printf("%4d %7d %4s %6s %14llu %9.3f\n", r.index + 1, 64 - discs.white - discs.black,
                moveName(r.move).c_str(), scoreText(r.value, board.side, wld).c_str(),
                static_cast<unsigned long long>(r.nodes), static_cast<double>(r.elapsedMs) * 0.001);
    if (verbose) std::printf("%.*s", static_cast<int>(sizeof r.info), r.info);
    std::fflush(stdout);
  }
  void addJson(const Solved& r, int empties) {
    JsonObject entry;
    entry.number("empties", empties);
    entry.text("move", moveName(r.move));
    entry.text("score", scoreText(r.value, boards[r.index].side, wld));
    entry.number("nodes", static_cast<unsigned long long>(r.nodes));
    entry.number("seconds", static_cast<double>(r.elapsedMs) * 0.001);
    if (verbose) entry.text("info", std::string(r.info, strnlen(r.info, sizeof r.info)));
    if (list.size() > 1) list += ',';
    list += entry.close();
  }
  // --json: everything as one object once the last position is done.
  void printJson() const {
    JsonObject out;
    out.raw("positions", list + "]");
    out.number("nodes", totalNodes);
    out.number("seconds", static_cast<double>(totalMs) * 0.001);
    std::printf("%s\n", out.close().c_str());
  }
};

void printHeader(bool json) {
  if (json) return;
  std::printf("%4s %7s %4s %6s %14s %9s\n", "#", "empties", "move", "score", "nodes", "seconds");
  std::fflush(stdout);
}

bool nextBoard(void* context, std::uint8_t* task) {
  Report& report = *static_cast<Report*>(context);
  if (report.nextTask >= report.count) return false;
  const std::int32_t index = report.nextTask++;
  std::memcpy(task, &index, 4);
  std::memcpy(task + 4, &report.boards[index], sizeof(GameBoard));
  return true;
}
void boardDone(void* context, const std::uint8_t* result) {
  Solved r;
  std::memcpy(&r, result, sizeof r);
  static_cast<Report*>(context)->add(r);
}

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const bool wld = values[WLD].given, verbose = values[VERBOSE].given, json = values[JSON].given;
  const int sizeIndex = values[TABLE_SIZE].given ? static_cast<int>(values[TABLE_SIZE].number) : TABLE_SIZE_INDEX_DEFAULT;
  const int processes = values[PROCESSES].given ? static_cast<int>(values[PROCESSES].number) : 1;
  // the win/loss/draw passes run in one process: their table stays private. Only a process that solves
  // takes it up (a --jobs parent hands the count to its workers).
  const int solveProcesses = wld ? 1 : processes;
  if (values[WORKER].given) {
    useSolveProcesses(solveProcesses);
    startWorkerEngine(sizeIndex);
    prepareSolving(wld);
    workerVerbose = verbose;
    return serveTasks(TASK_BYTES, RESULT_BYTES, solveTask);
  }
  static GameBoard boards[MAX_POSITIONS];
  int count = 0;
  if (int bad = readPositions(values[FILE_ARGUMENT].text, boards, count)) return bad;
  const int jobs = workerCount(values[JOBS], 1);

  Report report{boards, count, wld, verbose, json, std::vector<Solved>(static_cast<std::size_t>(count)),
                std::vector<char>(static_cast<std::size_t>(count), 0)};
  if (jobs <= 1 || count <= 1) {
    useSolveProcesses(solveProcesses);
    startEngineSession(sizeIndex);
    prepareSolving(wld);
    printHeader(json);
    for (int i = 0; i < count; ++i) report.add(solveOne(boards[i], i, verbose));
  } else {
    printHeader(json);
    catchEngineInterrupts();
    std::vector<std::string> args = {NAME, values[FILE_ARGUMENT].text, "--worker", "--table-size",
                                     std::to_string(sizeIndex), "--processes", std::to_string(processes)};
    if (wld) args.push_back("--wld");
    if (verbose) args.push_back("--verbose");
    const WorkerTasks tasks{TASK_BYTES, RESULT_BYTES, nextBoard, boardDone, nullptr, &report};
    const WorkerOutcome outcome = runWorkers(jobs < count ? jobs : count, args, tasks);
    if (outcome == WORKERS_FAILED) return commandError(NAME, "a worker process failed");
    if (outcome == WORKERS_INTERRUPTED) return EXIT_INTERRUPTED;
  }
  if (json) {
    report.printJson();
    return 0;
  }
  // With jobs the seconds are the sum of the solves' own times, more than the command took.
  const double seconds = static_cast<double>(report.totalMs) * 0.001;
  std::printf("total %llu nodes %.3f seconds %.0f nodes/s\n", report.totalNodes, seconds,
              seconds > 0 ? static_cast<double>(report.totalNodes) / seconds : 0.0);
  return 0;
}

CommandRegistration registration({NAME, "FILE [--wld] [--verbose] [--table-size 0..7] [--jobs J] [--processes P] [--json]",
                                  "solves every position of FILE (o-x lines) exactly, or win/loss/draw", run,
                                  "Reads every o-x line of FILE first (text after ';' is a comment), then solves each\n"
                                  "as the window's Perfect command does (--wld: as Win/Loss), one table row each:\n"
                                  "empties, best move, score for the side to move, nodes and seconds. --verbose adds\n"
                                  "the search information, --table-size the transposition table (0 is 4 MB, each\n"
                                  "step doubles it), --jobs solves that many positions at a time (0: one per core),\n"
                                  "--processes (1 to 64, default 1) solves each position from 15 empties on that many\n"
                                  "processes sharing the table: the same scores sooner, the move one of the best\n"
                                  "(another of equal score may come), the nodes the main process's. --wld solves in\n"
                                  "one process. --json prints one JSON object with a list of positions.\n"
                                  "Example: corvo solve tests/data/problems/fforum-20-39.obf --processes 4"});
}  // namespace

}  // namespace corvo
