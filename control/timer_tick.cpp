#include "control/timer_tick.h"

#include "control/computer_mode.h"
#include "control/computer_move.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"

namespace corvo {

namespace {
bool computerToMove(int mode, int side) {
  return mode == COMPUTER_BOTH || mode == side || mode == COMPUTER_ANALYSE;
}
}  // namespace

void timerTick() {
  CurrentGame& g = currentGame;
  const GameView& view = gameView();
  retireSolveNotice();
  // A file-driven game or a flip animation holds the engine back.
  if (g.fileGame) {
    if (gameLinks().fileGameStep) gameLinks().fileGameStep();
  } else if (g.animationFrame != ANIMATION_IDLE) {
    if (view.animationStep)
      view.animationStep();
    else
      g.animationFrame = ANIMATION_IDLE;  // nobody draws the frames
  } else if (!g.netGame && g.setupState == SETUP_NONE && g.engineBusy == 0) {
    // The engine is idle, so the position can be read without the lock.
    const int mode = g.computerMode;
    const bool past = g.moves.currentIndex() != moveListLength(g.moves);
    if ((!past || mode == COMPUTER_ANALYSE) && !g.gameOver && computerToMove(mode, g.board.side)) {
      if (mode == COMPUTER_ANALYSE) {
        startThinking(THINK_ANALYSE);
      } else {
        if (view.setWaitCursor) view.setWaitCursor();
        startThinking(THINK_PLAY);
      }
    }
  }
  if (view.refreshPanel) view.refreshPanel();
}

}  // namespace corvo
