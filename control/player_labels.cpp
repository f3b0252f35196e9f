/*
 * Builds the names of both sides from the engine's settings and the human's name. The results are
 * stored as text, so refreshPlayerLabels has to run again after a change of computer mode, brain,
 * level or timed play.
 */
#include "control/player_labels.h"

#include <cstdio>

#include "game/current_game.h"
#include "game/game_view.h"

namespace corvo {

namespace {
// Names are cut to the 200-byte fields.
void copyName(char* out, const char* text) {
  int i = 0;
  // Stops one byte early to leave room for the closing zero: at most 199 characters of a 200-byte
  // field.
  for (; i < NAME_BYTES - 1 && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}
}  // namespace

void playerLabel(char* out, int capacity) {
  // A negative capacity would turn into a huge size in the casts below.
  if (capacity <= 0) return;
  const char* prefix;
  switch (currentGame.brain.load()) {
    case BRAIN_FULL: prefix = "Corvalith ("; break;
    case BRAIN_GREEDY: prefix = "Greedy ("; break;
    case BRAIN_RANDOM_MAX: prefix = "Random Max ("; break;
    default: prefix = "Load Error ("; break;
  }
  if (currentGame.timeDependent)
    std::snprintf(out, static_cast<std::size_t>(capacity), "%sTimed)", prefix);
  else
    std::snprintf(out, static_cast<std::size_t>(capacity), "%s%d ply)", prefix, currentGame.level.load());
}

void refreshPlayerLabels() {
  CurrentGame& g = currentGame;
  if (g.netGame) return;
  // The default is stored in humanName itself, so later calls find it there.
  if (g.humanName[0] == 0) copyName(g.humanName, "Human Player");
  // The human's name on the human's sides, the engine's label on the computer's.
  char engine[NAME_BYTES];
  playerLabel(engine, sizeof engine);
  const int mode = g.computerMode;
  // The four tests set each name at most once: with COMPUTER_BLACK, white gets the human's name
  // and black the engine's label. COMPUTER_ANALYSE matches none of them, so both names stay as
  // they were.
  if (mode == COMPUTER_BLACK || mode == COMPUTER_OFF) copyName(g.whiteName, g.humanName);
  if (mode == COMPUTER_WHITE || mode == COMPUTER_OFF) copyName(g.blackName, g.humanName);
  if (mode == COMPUTER_WHITE || mode == COMPUTER_BOTH) copyName(g.whiteName, engine);
  if (mode == COMPUTER_BOTH || mode == COMPUTER_BLACK) copyName(g.blackName, engine);
  if (gameView().namesChanged) gameView().namesChanged();
}

}  // namespace corvo
