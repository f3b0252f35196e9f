// corvo game show FILE.cv3 | corvo game export --ggf IN.cv3 OUT.ggf
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/corvo/arguments.h"
#include "app/corvo/command.h"
#include "app/corvo/engine_session.h"
#include "app/corvo/printable_text.h"
#include "app/corvo/saved_game_argument.h"
#include "app/corvo/session_review.h"
#include "files/ggf.h"
#include "files/saved_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "tools/game_review.h"

namespace corvo {

namespace {
// Reads a saved game and either prints it as text or writes it as a GGF record, with a score for
// each move if asked. runGame passes control to showGame or exportGgf by the action word. Both
// load the file through readSavedGameArgument first, so an unusable file ends the command before
// anything is printed or written. The engine review runs only for an export with --review.
const char* NAME = "game";

enum { GGF, IN, OUT, REVIEW, LEVEL, EXPORT_COUNT };
const ArgumentSpec SHOW_ARGUMENTS[1] = {{"FILE.cv3", ARGUMENT_TEXT, "", "a saved game file", 0, 0, nullptr, true}};
// The order follows the enum above, which indexes both this table and the values read from it.
const ArgumentSpec EXPORT_ARGUMENTS[EXPORT_COUNT] = {
    {"--ggf", ARGUMENT_FLAG, "", ""},
    {"IN.cv3", ARGUMENT_TEXT, "", "a saved game file", 0, 0, nullptr, true},
    {"OUT.ggf", ARGUMENT_TEXT, "", "the GGF file to write", 0, 0, nullptr, true},
    {"--review", ARGUMENT_FLAG, "", "each move's score from a review of the game, after the move"},
    FIXED_LEVEL_OPTION,
};

// Every move scored as corvo review scores it, at level (exact from its end-game depth), on every core.
std::vector<double> reviewScores(const SavedGame& game, int level) {
  GameReview review;
  const int count = moveListLength(game.moves);
  // The two empty argument values stand for thread options that were not given, as this command
  // has none.
  reviewOnSession(game.startBoard, game.moves, count, level, levelSettingForLevel(level)->endgameDepth,
                  threadsArgument("game export", ArgumentValue{}, ArgumentValue{}), review);
  return reviewedScores(review, count);
}

int showGame(int argc, char** argv) {
  ArgumentValue value[1];
  if (!readArguments("game show", SHOW_ARGUMENTS, 1, argc, argv, value)) return EXIT_BAD_INPUT;
  SavedGame game;
  if (!readSavedGameArgument("game show", "FILE.cv3", value[0].text, game, false)) return EXIT_BAD_INPUT;
  int length = moveListLength(game.moves);
  // Moves are stored as two characters each and counted from entry 1, so a game of 60 moves prints
  // 120 characters. The precision bounds the output, and a game without moves gives an empty line.
  std::printf("%.*s\n", 2 * length, game.moves.entry(1));
  std::printf("Black: %s\nWhite: %s\n", printableText(game.blackName).c_str(), printableText(game.whiteName).c_str());
  // The discs are counted after replaying the whole list from the game's own start board, so they
  // belong to the final position even when the game was saved while showing an earlier move.
  DiscCount count = countDiscs(replayMoveList(game.startBoard, game.moves, length));
  std::printf("Discs: black %d, white %d\n", count.black, count.white);
  std::printf("Shown at move %d of %d\n", game.moves.currentIndex(), length);
  for (int i = 0; i < COMMENT_COUNT; ++i) {
    if (game.comments[i].empty()) continue;
    // Line breaks become spaces in a copy, which keeps each comment on one output line behind its
    // index. Empty comments are passed over, so the printed indices may jump.
    std::string text = game.comments[i];
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    std::printf("%d: %s\n", i, printableText(text).c_str());
  }
  return 0;
}

int exportGgf(int argc, char** argv) {
  ArgumentValue values[EXPORT_COUNT];
  if (!readArguments("game export", EXPORT_ARGUMENTS, EXPORT_COUNT, argc, argv, values)) return EXIT_BAD_INPUT;
  // The flag is not marked as required in the table, so its absence is caught here.
  if (!values[GGF].given) return argumentError("game export", "--ggf", "missing: GGF is the one export format");
  const char* in = values[IN].text;
  const char* out = values[OUT].text;
  SavedGame game;
  if (!readSavedGameArgument("game export", "IN.cv3", in, game, true)) return EXIT_BAD_INPUT;
  std::vector<double> scores;
  // The level counts only together with --review and is 12 when not given.
  if (values[REVIEW].given) scores = reviewScores(game, values[LEVEL].given ? static_cast<int>(values[LEVEL].number) : 12);
  // Without --review the vector is empty and the exporter gets a null pointer in place of scores.
  std::string text = exportGgfText(game.startBoard, game.moves, game.blackName.c_str(), game.whiteName.c_str(),
                                   scores.empty() ? nullptr : scores.data());
  text += '\n';
  if (!writeFileAtomically(out, text.data(), text.size()))
    return argumentError("game export", (std::string("OUT.ggf '") + out + "'").c_str(), "cannot write the file");
  return 0;
}

const CommandAction ACTIONS[] = {{"show", showGame}, {"export", exportGgf}};

int runGame(int argc, char** argv) {
  return runAction(NAME, ACTIONS, 2, argc, argv);
}

CommandRegistration registration({NAME, "show FILE.cv3 | export --ggf IN.cv3 OUT.ggf [--review] [--level N]",
                                  "print a saved game (moves, names, discs, comments) or write it as a GGF record",
                                  runGame});
}  // namespace

}  // namespace corvo
