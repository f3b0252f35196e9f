// corvo tourney-openings WTHOR_DIR OUT: the tournament's openings file ("outBoards.txt") from the
// tournament games of a WTHOR folder; data/outBoards.txt is made by it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "tools/tournament_openings.h"

namespace corvo {

namespace {
constexpr const char* NAME = "tourney-openings";
constexpr const char* USAGE = "WTHOR_DIR OUT [--count N] [--min-games G]";

// These values index both ARGUMENTS and the parsed values, so their order must match the rows
// below.
enum { FOLDER, OUT, COUNT, MIN_GAMES, ARGUMENT_COUNT };
const ArgumentSpec ARGUMENTS[ARGUMENT_COUNT] = {
    {"WTHOR_DIR", ARGUMENT_TEXT, "", "a folder of WTHOR files", 0, 0, nullptr, true},
    {"OUT", ARGUMENT_TEXT, "", "the openings file to write", 0, 0, nullptr, true},
    {"--count", ARGUMENT_NUMBER, "N", "a number of openings: 0 to 1000000", 0, 1000000},
    {"--min-games", ARGUMENT_NUMBER, "G", "a number of games: 1 to 1000000", 1, 1000000},
};

int run(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(NAME, ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  const char* folder = values[FOLDER].text;
  const char* out = values[OUT].text;
  // The defaults 3000 and 2 are repeated in the registration's help text; change both together.
  // The limit of 1000000 on each option keeps the later casts to int lossless.
  const long count = values[COUNT].given ? values[COUNT].number : 3000;
  const long minGames = values[MIN_GAMES].given ? values[MIN_GAMES].number : 2;
  std::vector<WthorFile> files;
  std::string error;
  // The whole folder is read before OUT is touched, so a failed read leaves an existing openings
  // file as it was.
  if (!readWthorFolder(folder, files, error)) return commandError(NAME, error.c_str());
  const std::vector<std::string> lines = tournamentOpenings(files, static_cast<int>(count), static_cast<int>(minGames));
  if (!writeTournamentOpenings(out, lines)) return commandError(NAME, (std::string("cannot write ") + out).c_str());
  // Reports the number of lines built, not the --count asked for; it goes to stderr, like the
  // command's other progress text.
  std::fprintf(stderr, "corvo tourney-openings: %zu openings in %s\n", lines.size(), out);
  return 0;
}

// Constructed during static initialization; run is reached through this entry, not by a direct
// call.
const CommandRegistration registration{
    {NAME, USAGE,
     "the tournament's openings from WTHOR games: distinct 12-move lines, the most played first (3000, each played "
     "in at least 2 games), 24 characters each",
     run}};
}  // namespace

}  // namespace corvo
