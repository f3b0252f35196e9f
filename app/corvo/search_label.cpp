/*
 * Scores a position by searching it as a move in the shared session, replacing that session's
 * position, table and level.
 */
#include "app/corvo/search_label.h"

#include <cmath>

#include "app/corvo/engine_session.h"
#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

bool levelSearchesMidgame(int level, int empties) {
  const LevelSetting* s = levelSettingForLevel(level);
  // With an endgame depth of 14, 17 empties pass and 16 do not.
  return s && !s->timeDependent && empties > s->endgameDepth + 2;
}

int engineSearchTenths(const GameBoard& board, int level) {
  GameBoard b = board;
  int sign = 1;
  // On a pass the opponent is searched and the sign turned: 3.2 discs for the opponent gives -32.
  if (countLegalMoves(b, b.side) == 0) {
    b.side = static_cast<std::uint8_t>(opponentOf(b.side));
    sign = -1;
  }
  setSessionPosition(b);
  sessionEngine().table.clear();
  applyLevel(level);
  currentGame.thinkingMode = THINK_PLAY;
  sessionMove(b.side, b);
  bool exact = false;
  return sign * static_cast<int>(std::lround(10 * lastScoreForMover(b.side, exact)));
}

}  // namespace corvo
