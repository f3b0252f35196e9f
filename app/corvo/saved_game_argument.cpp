/*
 * Opens, decodes and then checks the move count of a saved game, printing the reason at the step
 * that fails; only a failure of the last can still be accepted.
 */
#include "app/corvo/saved_game_argument.h"

#include <cstdio>
#include <string>

#include "app/corvo/arguments.h"
#include "app/corvo/printable_text.h"

namespace corvo {

bool readSavedGameArgument(const char* command, const char* argument, const char* path, SavedGame& game,
                           bool wholeGame) {
  const std::string named = std::string(argument) + " '" + path + "'";
  if (std::FILE* probe = openArgumentFile(command, argument, path)) {
    std::fclose(probe);
  } else {
    return false;
  }
  const int r = readSavedGameFile(path, game);
  if (r != SAVED_GAME_OK) {
    argumentError(command, named.c_str(), savedGameProblem(r));
    return false;
  }
  // Fewer moves than were stored means the list was cut at an illegal one: 20 kept of 45 reports
  // move 21.
  const int kept = moveListLength(game.moves);
  if (kept == game.storedMoves) return true;
  char problem[160];
  std::snprintf(problem, sizeof problem, "move %d of %d is not a legal move; %s", kept + 1, game.storedMoves,
                wholeGame ? "nothing written" : "the game is read up to the move before it");
  argumentError(command, named.c_str(), problem);
  return !wholeGame;
}

}  // namespace corvo
