#include "control/human_move.h"

#include <mutex>

#include "control/current_move.h"
#include "control/thinking_thread.h"
#include "control/history.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace corvo {

bool humanMoveAt(int column, int row) {
  CurrentGame& g = currentGame;
  // A click on a legal square ends a suggestion or an analysis; any other job keeps the board.
  GameBoard shown = boardSnapshot();
  if (isLegalMove(column, row, shown, shown.side) && (g.thinkingMode == THINK_SUGGEST || g.thinkingMode == THINK_ANALYSE)) stopEngineAndWait();
  if (g.engineBusy == 1) return false;
  // From here on the engine is idle: the position is this thread's alone.
  const bool past = g.moves.currentIndex() != moveListLength(g.moves);
  if (g.netGame && (g.board.side != g.netSide || past)) return false;
  // The computer's turn: its engine starts on the next tick (it only waits out the flip animation), so
  // a quick second click must not play the computer's move for it.
  const int mode = g.computerMode;
  if (!g.netGame && !past && (mode == COMPUTER_BOTH || mode == g.board.side)) return false;
  // Judged again on the board as it is now: a job may have ended since the first look.
  if (!isLegalMove(column, row, g.board, g.board.side)) return false;
  if (past) saveLastChanged();
  if (!playCurrentMove(column, row)) return false;
  if (g.netGame && gameLinks().sendMove) gameLinks().sendMove(column, row);
  g.animationFrame = 0;
  g.clockReference = monotonicMs() - CLOCK_GRACE_MS;
  return true;
}

}  // namespace corvo
