// corvo tourney-openings WTHOR_DIR OUT: the tournament's openings file ("outBoards.txt") from the
// tournament games of a WTHOR folder; data/outBoards.txt is made by it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "tools/tournament_openings.h"

namespace {
constexpr const char* NAME = "tourney-openings";
constexpr const char* USAGE = "WTHOR_DIR OUT [--count N] [--min-games G]";

int run(int argc, char** argv) {
  const char* folder = nullptr;
  const char* out = nullptr;
  long count = 3000, minGames = 2;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!std::strcmp(a, "--count")) {
      if (!readNumberArgument(NAME, a, v, 0, 1000000, count)) return EXIT_BAD_INPUT;
      ++i;
    } else if (!std::strcmp(a, "--min-games")) {
      if (!readNumberArgument(NAME, a, v, 1, 1000000, minGames)) return EXIT_BAD_INPUT;
      ++i;
    } else if (!folder) {
      folder = a;
    } else if (!out) {
      out = a;
    } else {
      return unreadArgumentError(NAME, a);
    }
  }
  if (!folder || !out) return commandError(NAME, (std::string("usage: corvo tourney-openings ") + USAGE).c_str());
  std::vector<WthorFile> files;
  std::string error;
  if (readWthorFolder(folder, files, error)) return commandError(NAME, error.c_str());
  const std::vector<std::string> lines = tournamentOpenings(files, static_cast<int>(count), static_cast<int>(minGames));
  if (!writeTournamentOpenings(out, lines)) return commandError(NAME, (std::string("cannot write ") + out).c_str());
  std::fprintf(stderr, "corvo tourney-openings: %zu openings in %s\n", lines.size(), out);
  return 0;
}

const CommandRegistration registration{
    {NAME, USAGE,
     "the tournament's openings from WTHOR games: distinct 12-move lines, the most played first (3000, each played "
     "in at least 2 games), 24 characters each",
     run}};
}  // namespace
