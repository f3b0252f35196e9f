// corvo book: opening-book chores. "openings" turns a list of named openings (name, moves from f5,
// plies; tab-separated, with a header line) into the program's "openings.txt", in the normalized form
// the side panel matches against.
#include <cstdio>
#include <cstring>

#include "app/corvo/book_build.h"
#include "app/corvo/command.h"
#include "engine/search/book.h"
#include "engine/search/opening_names.h"
#include "game/rules.h"

namespace {
constexpr const char* NAME = "book";
constexpr int LINE_CHARS = 1024;

// "f5d6c3" → moves played from the start position; false when a move is no square or not legal.
bool parseLine(const char* text, int length, MoveList& list) {
  clearMoveList(list);
  GameBoard board = startBoard();
  if (length % 2) return false;
  for (int i = 0; i < length; i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    int square = squareFromText(pair);
    if (square < 0 || !playMove(square % 8, square / 8, board, &list)) return false;
  }
  return true;
}

int convertOpenings(const char* inPath, const char* outPath) {
  std::FILE* in = std::fopen(inPath, "r");
  if (!in) return commandError(NAME, "cannot open the openings list");
  static char texts[OPENING_CAPACITY][OPENING_MOVE_CHARS];
  int count = 0, lineNumber = 0;
  char line[LINE_CHARS];
  char message[160];
  static char out[OPENING_CAPACITY * 128];
  int outLength = 0;
  while (std::fgets(line, sizeof line, in)) {
    ++lineNumber;
    int length = static_cast<int>(std::strlen(line));
    if (length == LINE_CHARS - 1 && line[length - 1] != '\n') {
      std::fclose(in);
      std::snprintf(message, sizeof message, "line %d is too long", lineNumber);
      return commandError(NAME, message);
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
    if (length == 0 || (lineNumber == 1 && !std::strncmp(line, "name\t", 5))) continue;
    char* fields[4] = {line, nullptr, nullptr, nullptr};
    for (int f = 1; f < 4; ++f) {
      char* tab = fields[f - 1] ? std::strchr(fields[f - 1], '\t') : nullptr;
      if (tab) *tab = 0, fields[f] = tab + 1;
    }
    MoveList moves;
    const int movesLength = fields[1] ? static_cast<int>(std::strlen(fields[1])) : 0;
    int plies = 0;
    if (!fields[2] || std::sscanf(fields[2], "%d", &plies) != 1 || !parseLine(fields[1], movesLength, moves) ||
        plies != moves.currentIndex() || plies < 1) {
      std::fclose(in);
      std::snprintf(message, sizeof message, "line %d: not a name, a legal move sequence and its plies", lineNumber);
      return commandError(NAME, message);
    }
    // The names file keeps 20 moves and 49 characters of name: longer lines cannot be named there.
    if (2 * plies >= OPENING_MOVE_CHARS || std::strlen(fields[0]) > static_cast<std::size_t>(OPENING_NAME_CHARS)) {
      std::fprintf(stderr, "corvo book: line %d has more than 20 moves or a name over 49 characters, left out\n",
                   lineNumber);
      continue;
    }
    NormalizedGame game;
    normalizeGame(moves, game);
    char text[OPENING_MOVE_CHARS];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, game.move(1), static_cast<std::size_t>(2 * plies));
    // A line that turns into an earlier one by symmetry could never be found under its own name.
    bool repeated = false;
    for (int e = 0; e < count && !repeated; ++e) repeated = !std::memcmp(texts[e], text, sizeof text);
    if (repeated) {
      std::fprintf(stderr, "corvo book: line %d repeats an earlier opening, left out\n", lineNumber);
      continue;
    }
    if (count == OPENING_CAPACITY) {
      std::fclose(in);
      return commandError(NAME, "more than 105 openings");
    }
    std::memcpy(texts[count++], text, sizeof text);
    std::memcpy(out + outLength, text, sizeof text);
    outLength += static_cast<int>(sizeof text);
    outLength += std::snprintf(out + outLength, 128, "%s\n", fields[0]);
  }
  std::fclose(in);
  std::FILE* file = std::fopen(outPath, "wb");
  if (!file) return commandError(NAME, "cannot create the output file");
  bool ok = std::fwrite(out, 1, static_cast<std::size_t>(outLength), file) == static_cast<std::size_t>(outLength);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) return commandError(NAME, "cannot write the output file");
  std::printf("%d openings written to %s\n", count, outPath);
  return 0;
}

int run(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "openings")) return convertOpenings(argv[2], argv[3]);
  if (argc >= 2 && !std::strcmp(argv[1], "build")) return runBookBuild(argc - 1, argv + 1);
  if (argc >= 2 && !std::strcmp(argv[1], "check")) return runBookCheck(argc - 1, argv + 1);
  return commandError(NAME, "usage: corvo book openings IN.tsv OUT.txt | build ... | check ... (corvo --help)");
}

CommandRegistration registration(
    {NAME,
     "openings IN.tsv OUT.txt | build --wthor DIR --work DIR --out FILE [--depth N] [--jobs N] [--max-records N]\n"
     "      [--min-games N] [--max-plies N] [--from-year YEAR] [--max-loss DISCS] | check FILE --work DIR [--depth N]\n"
     "      [--sample N] [--jobs N]",
     "openings: writes the opening names of a tab-separated list as \"openings.txt\"; build: the opening book from\n"
     "      WTHOR games valued by the engine (resumes from the work folder); check: the book's replies searched deeper",
     run});
}  // namespace
