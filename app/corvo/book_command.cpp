// corvo book: opening-book chores. "openings" turns a list of named openings (name, moves from f5,
// plies; tab-separated, with a header line) into the program's "openings.txt", in the normalized form
// the side panel matches against.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/book_build.h"
#include "app/corvo/command.h"
#include "app/corvo/printable_text.h"
#include "engine/search/book.h"
#include "engine/search/opening_names.h"
#include "files/saved_game.h"
#include "game/rules.h"

namespace corvo {

namespace {
constexpr const char* NAME = "book";
constexpr const char* COMMAND = "book openings";
// The size includes the terminating zero, so fgets delivers at most 1023 characters: 1022 of text
// and the newline.
constexpr int LINE_CHARS = 1024;

// "f5d6c3" → moves played from the start position; false when a move is no square or not legal.
bool parseLine(const char* text, int length, MoveList& list) {
  // Cleared before any check, so a refused text of odd length leaves an empty list. An empty text
  // is accepted with no moves; convertOpenings turns it down by requiring at least one ply.
  clearMoveList(list);
  GameBoard board = startBoard();
  if (length % 2) return false;
  for (int i = 0; i < length; i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    int square = squareFromText(pair);
    // A square number is row * 8 + column, hence the remainder as column and the quotient as row.
    // Each move is played on the board left by the one before it, which is what makes the legality
    // test valid.
    if (square < 0 || !playMove(square % 8, square / 8, board, &list)) return false;
  }
  return true;
}

// Lines left out for one reason: counted, and reported once with the first of them.
struct LeftOut {
  int count = 0;
  int firstLine = 0;
  void add(int line) {
    // The old count is tested, so only the first call stores its line number.
    if (count++ == 0) firstLine = line;
  }
  void report(const char* argument, const char* why) const {
    if (count == 0) return;
    char problem[200];
    std::snprintf(problem, sizeof problem, "left out %d line%s %s (the first is line %d)", count,
                  count == 1 ? "" : "s", why, firstLine);
    std::fprintf(stderr, "corvo %s: %s: %s\n", COMMAND, argument, problem);
  }
};

// Reads the list line by line, builds the whole names file in memory and writes it only after the
// input was read to its end. A malformed line stops the run, while a line that is too long for the
// names file or repeats another is left out and reported.
int convertOpenings(const char* inPath, const char* outPath) {
  std::FILE* in = openArgumentFile(COMMAND, "IN.tsv", inPath, "r");
  if (!in) return EXIT_BAD_INPUT;
  const std::string inName = printableText(std::string("IN.tsv '") + inPath + "'");
  const std::string outName = std::string("OUT.txt '") + outPath + "'";
  LeftOut tooLong, repeats;
  // Holds the normalized moves of the openings accepted so far, for the search for repeats. Static
  // because of its size; only the first count rows are read, so nothing needs clearing.
  static char texts[OPENING_CAPACITY][OPENING_MOVE_CHARS];
  int count = 0, lineNumber = 0;
  char line[LINE_CHARS];
  char message[160];
  // Reserves 128 bytes per opening, for the fixed-width moves, the name and the newline. The
  // length limits checked in the loop keep a record within that, so raising them means raising
  // this too.
  static char out[OPENING_CAPACITY * 128];
  int outLength = 0;
  while (std::fgets(line, sizeof line, in)) {
    ++lineNumber;
    int length = static_cast<int>(std::strlen(line));
    // A full buffer without a newline means the line goes on. Reading further would take its
    // remainder for a new line, so the run stops here.
    if (length == LINE_CHARS - 1 && line[length - 1] != '\n') {
      std::fclose(in);
      std::snprintf(message, sizeof message, "line %d is longer than %d characters", lineNumber, LINE_CHARS - 2);
      return argumentError(COMMAND, inName.c_str(), message);
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
    // The header is recognized only on the first line and only by its first column. Blank lines
    // are skipped anywhere but still counted, so that messages name the right line.
    if (length == 0 || (lineNumber == 1 && !std::strncmp(line, "name\t", 5))) continue;
    char* fields[4] = {line, nullptr, nullptr, nullptr};
    // Cuts the line in place by turning tabs into zeros. Once a tab is missing, the later fields
    // stay null, so a non-null fields[2] also guarantees fields[1].
    for (int f = 1; f < 4; ++f) {
      char* tab = fields[f - 1] ? std::strchr(fields[f - 1], '\t') : nullptr;
      if (tab) *tab = 0, fields[f] = tab + 1;
    }
    MoveList moves;
    const int movesLength = fields[1] ? static_cast<int>(std::strlen(fields[1])) : 0;
    int plies = 0;
    // The order of the tests matters: parseLine may only see fields[1] after fields[2] is known to
    // exist. The stated plies must equal the moves actually played, so "f5d6c3" needs a 3.
    if (!fields[2] || std::sscanf(fields[2], "%d", &plies) != 1 || !parseLine(fields[1], movesLength, moves) ||
        plies != moves.currentIndex() || plies < 1) {
      std::fclose(in);
      std::snprintf(message, sizeof message, "line %d: not a name, a legal move sequence and its plies", lineNumber);
      return argumentError(COMMAND, inName.c_str(), message);
    }
    // The names file keeps 20 moves and 49 characters of name: longer lines cannot be named there.
    if (2 * plies >= OPENING_MOVE_CHARS || std::strlen(fields[0]) > static_cast<std::size_t>(OPENING_NAME_CHARS)) {
      tooLong.add(lineNumber);
      continue;
    }
    NormalizedGame game;
    // Lines that differ only by a symmetry of the board get the same moves here, which lets a
    // plain byte comparison find them.
    normalizeGame(moves, game);
    char text[OPENING_MOVE_CHARS];
    // Padding with blanks gives every opening a moves field of the same width, both in the file
    // and for memcmp. "f5d6c3" fills 6 characters and the rest stay blank.
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, game.move(1), static_cast<std::size_t>(2 * plies));
    // A line that turns into an earlier one by symmetry could never be found under its own name.
    bool repeated = false;
    for (int e = 0; e < count && !repeated; ++e) repeated = !std::memcmp(texts[e], text, sizeof text);
    if (repeated) {
      repeats.add(lineNumber);
      continue;
    }
    // Tested after the search for repeats, so a full table still accepts repeated lines and fails
    // only on a new opening.
    if (count == OPENING_CAPACITY) {
      std::fclose(in);
      std::snprintf(message, sizeof message, "line %d: more than %d openings", lineNumber, OPENING_CAPACITY);
      return argumentError(COMMAND, inName.c_str(), message);
    }
    std::memcpy(texts[count++], text, sizeof text);
    std::memcpy(out + outLength, text, sizeof text);
    outLength += static_cast<int>(sizeof text);
    // The returned length leaves out the terminating zero, so the next record overwrites it and
    // the file contains none.
    outLength += std::snprintf(out + outLength, 128, "%s\n", fields[0]);
  }
  // fgets returns null both at the end and on a read error; the error flag tells them apart and
  // has to be read before fclose ends the stream.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return argumentError(COMMAND, inName.c_str(), "cannot read the file");
  tooLong.report(inName.c_str(), "with more than 20 moves or a name over 49 characters");
  repeats.report(inName.c_str(), "repeating an earlier opening");
  // Through a temporary file: a failed write keeps the previous names file whole.
  if (!writeFileAtomically(outPath, out, static_cast<std::size_t>(outLength)))
    return argumentError(COMMAND, outName.c_str(), (std::string("cannot write the file: ") + std::strerror(errno)).c_str());
  std::printf("%d openings written to %s\n", count, printableText(outPath).c_str());
  return 0;
}

// These are the indexes into OPENINGS_ARGUMENTS and the values read from it, so both must keep one
// order.
enum { IN, OUT, ARGUMENT_COUNT };
const ArgumentSpec OPENINGS_ARGUMENTS[ARGUMENT_COUNT] = {
    {"IN.tsv", ARGUMENT_TEXT, "", "a tab-separated list of named openings", 0, 0, nullptr, true},
    {"OUT.txt", ARGUMENT_TEXT, "", "the opening names file to write", 0, 0, nullptr, true},
};

int runOpenings(int argc, char** argv) {
  ArgumentValue values[ARGUMENT_COUNT];
  if (!readArguments(COMMAND, OPENINGS_ARGUMENTS, ARGUMENT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  return convertOpenings(values[IN].text, values[OUT].text);
}

const CommandAction ACTIONS[] = {{"openings", runOpenings}, {"build", runBookBuild}, {"check", runBookCheck}};

int run(int argc, char** argv) {
  // The 3 is the number of entries in ACTIONS and has to change with it.
  return runAction(NAME, ACTIONS, 3, argc, argv);
}

// A static object, so its constructor registers the command before main runs.
CommandRegistration registration(
    {NAME,
     "openings IN.tsv OUT.txt | build --wthor DIR --work DIR --out FILE [--depth N] [--confirm-depth N] [--verify-depth N]\n"
     "      [--jobs N] [--max-records N] [--min-games N] [--max-plies N] [--from-year YEAR] [--max-loss DISCS] | check FILE --work DIR\n"
     "      [--depth N] [--sample N] [--jobs N]",
     "openings: writes the opening names of a tab-separated list as \"openings.txt\"; build: the opening book from\n"
     "      WTHOR games valued by the engine (resumes from the work folder); check: the book's replies searched deeper",
     run});
}  // namespace

}  // namespace corvo
