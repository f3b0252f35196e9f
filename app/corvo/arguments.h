#pragma once
// The one reader of corvo's arguments. A subcommand lists what it takes in a table of ArgumentSpec
// and readArguments fills one ArgumentValue per entry, so that every subcommand reads numbers and
// positions by the same rules and every refusal reads the same way:
//   corvo SUBCOMMAND: ARGUMENT: what is wrong
// for example "corvo best: --level 5: not a level (1, 2, 3, 4, 6, 8, 10, 12, 16 or 18)".
//
// Options start with "--" and come in any order, each at most once; an option that takes a value
// takes the next argument, whatever it looks like ("--position --moves" is a position text, and a
// bad one). Positional arguments (names without dashes, such as "FILE") are filled in table order
// by the arguments that are not options. "--" ends the options: what follows is positional.
#include <cstddef>
#include <cstdio>

#include "game/game_board.h"

enum ArgumentKind : int {
  ARGUMENT_FLAG,      // an option without a value
  ARGUMENT_NUMBER,    // a whole decimal number in [low, high] (parseWholeNumber)
  ARGUMENT_TEXT,      // any text: a file name, a move string
  ARGUMENT_POSITION,  // an o-x position text (parsePositionText)
};

struct ArgumentSpec {
  const char* name;       // "--level"; a positional argument's place-holder: "FILE", "DEPTH"
  ArgumentKind kind;
  const char* valueName;  // the place-holder of an option's value in usage lines: "N", "TEXT"
  const char* expects;    // what a good value is, for messages and help: "1, 2, 3, 4, 6, 8, 10, 12, 16 or 18"
  long low = 0, high = 0;              // bounds of a number
  bool (*accepts)(long) = nullptr;     // a further test of a number in bounds (the levels are a set)
  bool required = false;               // a positional argument that must be given
};

struct ArgumentValue {
  bool given = false;
  long number = 0;
  const char* text = nullptr;  // the argument as given, for every kind but a flag
  GameBoard board{};           // ARGUMENT_POSITION
};

// What the common values are, for the specs of every subcommand.
constexpr const char* EXPECTS_POSITION =
    "an o-x position: 64 squares a1...h8 of X (black), O (white) or - (empty), then a space and X or O to move";
constexpr const char* EXPECTS_LEVEL = "a level: 1, 2, 3, 4, 6, 8, 10, 12, 16 or 18";
constexpr const char* EXPECTS_BRAIN = "a brain: 0 (full engine), 1 (Greedy) or 2 (Random Max)";
constexpr const char* EXPECTS_TABLE_SIZE = "a table size: 0 to 7";
constexpr int MAX_SOLVE_PROCESSES = 64;
constexpr const char* EXPECTS_SOLVE_PROCESSES = "a number of processes for one solve: 1 to 64";
bool isLevel(long level);

// Reads argv[1] … argv[argc − 1] (argv[0] is the subcommand's name) against specs[0 … count − 1] into
// values[0 … count − 1]. On the first fault it prints one line on stderr as above and returns false;
// nothing is printed otherwise.
bool readArguments(const char* command, const ArgumentSpec* specs, int count, int argc, char** argv,
                   ArgumentValue* values);

// The index of the argument called name, or −1; for the subcommands that read values by name.
int argumentIndex(const ArgumentSpec* specs, int count, const char* name);

// Plain decimal digits only (no sign, no blanks, no "0x"), in [low, high]. Leaves out untouched and
// returns false for anything else, including a number too long for a long.
bool parseWholeNumber(const char* text, long low, long high, long& out);

// parseWholeNumber for a subcommand that reads its options by hand: on a bad value prints
// "corvo COMMAND: OPTION 'text': not a whole number from LOW to HIGH" and returns false.
bool readNumberArgument(const char* command, const char* option, const char* text, long low, long high, long& out);

// "corvo COMMAND: ARGUMENT: problem" on stderr; returns EXIT_BAD_INPUT. With argument empty or null
// the middle part is left out. Text from the user is printed with control characters escaped.
int argumentError(const char* command, const char* argument, const char* problem);

// For the subcommands that read their options by hand: names the argument they could not take (an
// unknown option, or a value its option refuses) and where their usage is; returns EXIT_BAD_INPUT.
int unreadArgumentError(const char* command, const char* argument);

// Opens path, given as argument, for reading; on failure prints why ("cannot open it: No such file
// or directory", "is a directory") as argumentError does and returns nullptr.
std::FILE* openArgumentFile(const char* command, const char* argument, const char* path, const char* mode = "rb");

// The usage line of a table: "[--level N] [--wld] FILE [DEPTH]".
void formatUsage(const ArgumentSpec* specs, int count, char* out, std::size_t size);
