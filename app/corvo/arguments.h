#pragma once
// The one reader of corvo's arguments. A subcommand lists what it takes in a table of ArgumentSpec
// and readArguments fills one ArgumentValue per entry, so that every subcommand reads numbers and
// positions by the same rules and every refusal reads the same way:
//   corvo SUBCOMMAND: ARGUMENT: what is wrong
// for example "corvo best: --level 5: not a level (1, 2, 3, 4, 6, 8, 10, 12, 16 or 18)".
//
// Options start with "--" and come in any order, each at most once unless its spec says repeated
// (then every value is kept, in order); an option that takes a value takes the next argument,
// whatever it looks like ("--position --moves" is a position text, and a bad one). Positional
// arguments (names without dashes, such as "FILE") are filled in table order by the arguments that
// are not options. "--" ends the options: what follows is positional. A command with several actions
// ("corvo game show", "corvo train fit") reads the action first (readAction), then the action's own
// table.
#include <cstdio>
#include <vector>

#include "game/game_board.h"

namespace corvo {

enum ArgumentKind : int {
  ARGUMENT_FLAG,      // an option without a value
  ARGUMENT_NUMBER,    // a whole decimal number in [low, high] (parseWholeNumber)
  ARGUMENT_TEXT,      // any text: a file name, a move string
  ARGUMENT_POSITION,  // an o-x position text (parsePositionText)
  ARGUMENT_REAL,      // a finite decimal number such as 0.25 or 1e-3, in [low, high] (parseRealNumber)
};

struct ArgumentSpec {
  const char* name;       // "--level"; a positional argument's place-holder: "FILE", "DEPTH"
  ArgumentKind kind;
  const char* valueName;  // the place-holder of an option's value in usage lines: "N", "TEXT"
  const char* expects;    // what a good value is, for messages and help: "1, 2, 3, 4, 6, 8, 10, 12, 16 or 18"
  long low = 0, high = 0;              // bounds of a number
  bool (*accepts)(long) = nullptr;     // a further test of a number in bounds (the levels are a set)
  bool required = false;               // an argument that must be given
  bool repeated = false;               // an option that may be given again: "--solved A --solved B"
};

struct ArgumentValue {
  bool given = false;
  long number = 0;
  double real = 0;                 // ARGUMENT_REAL
  const char* text = nullptr;      // the argument as given, for every kind but a flag (the last one)
  std::vector<const char*> texts;  // every value of a repeated option, in order
  GameBoard board{};               // ARGUMENT_POSITION
};

// What the common values are, for the specs of every subcommand.
constexpr const char* EXPECTS_POSITION =
    "an o-x position: 64 squares a1...h8 of X (black), O (white) or - (empty), then a space and X or O to move";
constexpr const char* EXPECTS_LEVEL = "a level: 1, 2, 3, 4, 6, 8, 10, 12, 16 or 18";
constexpr const char* EXPECTS_FIXED_LEVEL = "a level: 1, 2, 3, 4, 6, 8, 10, 12 or 16";
constexpr const char* EXPECTS_BRAIN = "a brain: 0 (full engine), 1 (Greedy) or 2 (Random Max)";
constexpr const char* EXPECTS_TABLE_SIZE = "a table size: 0 to 7";
constexpr int MAX_SOLVE_PROCESSES = 64;
constexpr const char* EXPECTS_SOLVE_PROCESSES = "a number of processes for one solve: 1 to 64";
constexpr long MAX_JOBS = 1024;
constexpr const char* EXPECTS_JOBS = "a number of worker processes: 0 (one per core) to 1024";
constexpr long MAX_SEARCH_THREADS = 256;
bool isLevel(long level);
bool isFixedLevel(long level);  // a level of fixed depth: every level but the time-dependent one

// The options several subcommands take, defined once so that each reads the same everywhere.
inline constexpr ArgumentSpec POSITION_OPTION{"--position", ARGUMENT_POSITION, "TEXT", EXPECTS_POSITION};
inline constexpr ArgumentSpec MOVES_OPTION{"--moves", ARGUMENT_TEXT, "f5d6c3...",
                                           "the moves of a game from the start, such as f5d6c3"};
inline constexpr ArgumentSpec LEVEL_OPTION{"--level", ARGUMENT_NUMBER, "N", EXPECTS_LEVEL, 1, 18, isLevel};
// For the commands that play or search at fixed depth, where the clock must not decide.
inline constexpr ArgumentSpec FIXED_LEVEL_OPTION{"--level", ARGUMENT_NUMBER, "N", EXPECTS_FIXED_LEVEL, 1, 16, isFixedLevel};
inline constexpr ArgumentSpec BRAIN_OPTION{"--brain", ARGUMENT_NUMBER, "B", EXPECTS_BRAIN, 0, 2};
inline constexpr ArgumentSpec TABLE_SIZE_OPTION{"--table-size", ARGUMENT_NUMBER, "0..7", EXPECTS_TABLE_SIZE, 0, 7};
inline constexpr ArgumentSpec PROCESSES_OPTION{"--processes", ARGUMENT_NUMBER, "P", EXPECTS_SOLVE_PROCESSES, 1,
                                               MAX_SOLVE_PROCESSES};
// --jobs and --workers are one option under two names: worker processes, 0 one per core (workerCount).
inline constexpr ArgumentSpec JOBS_OPTION{"--jobs", ARGUMENT_NUMBER, "J", EXPECTS_JOBS, 0, MAX_JOBS};
inline constexpr ArgumentSpec WORKERS_OPTION{"--workers", ARGUMENT_NUMBER, "N", EXPECTS_JOBS, 0, MAX_JOBS};
// Threads that share one search (not processes that take positions in turn).
inline constexpr ArgumentSpec THREADS_OPTION{"--threads", ARGUMENT_NUMBER, "N",
                                             "a number of threads for one search: 1 to 256", 1, MAX_SEARCH_THREADS};
inline constexpr ArgumentSpec SEED_OPTION{"--seed", ARGUMENT_NUMBER, "S", "a seed: a whole number from 0 to 4294967295",
                                          0, 4294967295L};
inline constexpr ArgumentSpec WEIGHTS_OPTION{"--weights", ARGUMENT_TEXT, "FILE.cvw", "a weights archive file"};
inline constexpr ArgumentSpec WEIGHTS_OR_NEUTRAL_OPTION{"--weights", ARGUMENT_TEXT, "FILE.cvw|neutral",
                                                        "a weights archive file, or neutral"};
inline constexpr ArgumentSpec FROM_YEAR_OPTION{"--from-year", ARGUMENT_NUMBER, "Y", "a year: 0 to 9999", 0, 9999};
inline constexpr ArgumentSpec MIN_EMPTIES_OPTION{"--min-empties", ARGUMENT_NUMBER, "N",
                                                 "a number of empty squares: 0 to 60", 0, 60};
inline constexpr ArgumentSpec MAX_EMPTIES_OPTION{"--max-empties", ARGUMENT_NUMBER, "N",
                                                 "a number of empty squares: 0 to 60", 0, 60};
inline constexpr ArgumentSpec JSON_OPTION{"--json", ARGUMENT_FLAG, nullptr, "one JSON object instead of text"};
// A worker process started by its parent command (never typed).
inline constexpr ArgumentSpec WORKER_OPTION{"--worker", ARGUMENT_FLAG, nullptr, "a worker process of its parent"};

// Sets out to the number of value when it was given; out keeps its default otherwise.
template <typename T>
void takeNumber(const ArgumentValue& value, T& out) {
  if (value.given) out = static_cast<T>(value.number);
}

// The worker processes a --jobs or --workers value asks for: fallback when not given, one per core for 0.
int workerCount(const ArgumentValue& jobs, int fallback);

// Reads argv[1] … argv[argc − 1] (argv[0] is the subcommand's name) against specs[0 … count − 1] into
// values[0 … count − 1]. On the first fault it prints one line on stderr as above and returns false;
// nothing is printed otherwise.
bool readArguments(const char* command, const ArgumentSpec* specs, int count, int argc, char** argv,
                   ArgumentValue* values);

// The action of a command with several: argv[1] among names[0 … count − 1]. Its index, or −1 when
// it is missing or none of them, with "corvo COMMAND: ACTION 'x': unknown; it is a, b or c" printed.
int readAction(const char* command, const char* const* names, int count, int argc, char** argv);

// An action and what runs it, argv[0] being the action's name.
struct CommandAction {
  const char* name;
  int (*run)(int argc, char** argv);
};
// readAction over actions[0 … count − 1], then the action's run; EXIT_BAD_INPUT when there is none.
int runAction(const char* command, const CommandAction* actions, int count, int argc, char** argv);

// Plain decimal digits only (no sign, no blanks, no "0x"), in [low, high]. Leaves out untouched and
// returns false for anything else, including a number too long for a long.
bool parseWholeNumber(const char* text, long low, long high, long& out);

// A finite decimal number, all of text: "0.5", "2", "1e-3"; no blanks, "inf", "nan" or hex.
bool parseRealNumber(const char* text, double& out);

// "corvo COMMAND: ARGUMENT: problem" on stderr; returns EXIT_BAD_INPUT. With argument empty or null
// the middle part is left out. Text from the user is printed with control characters escaped.
int argumentError(const char* command, const char* argument, const char* problem);

// Opens path, given as argument, for reading; on failure prints why ("cannot open it: No such file
// or directory", "is a directory") as argumentError does and returns nullptr.
std::FILE* openArgumentFile(const char* command, const char* argument, const char* path, const char* mode = "rb");

}  // namespace corvo
