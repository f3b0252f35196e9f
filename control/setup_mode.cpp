#include "control/setup_mode.h"

#include <cstring>
#include <mutex>

#include "control/clocks.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_view.h"
#include "game/rules.h"

namespace corvo {

namespace {
// Whether the window was told of a set-up and not yet of its end.
bool setupReported = false;

// The painted board becomes the game's start position. A side to move without a legal move passes
// at once, as it does after any move, so that the game goes on when the other side can move. The
// board is drawn again: its move marks are those of the side now to move. The painted position
// begins a game of its own: nothing of the old one (its comments with its result, its clocks and a
// loss on time) carries over.
void finishSetup() {
  CurrentGame& g = currentGame;
  std::memset(g.comments, 0, sizeof g.comments);
  resetClocks();
  g.gameOver = false;
  g.setupState = SETUP_ENDED;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    const int other = opponentOf(g.board.side);
    if (countLegalMoves(g.board, g.board.side) == 0 && countLegalMoves(g.board, other) > 0)
      g.board.side = static_cast<std::uint8_t>(other);
    g.startBoard = g.board;
    g.moves.startEmpty();
  }
  if (gameView().redrawBoard) gameView().redrawBoard();
}
}  // namespace

void toggleSetup() {
  CurrentGame& g = currentGame;
  if (g.setupState != SETUP_NONE) {
    finishSetup();
    return;
  }
  // Painting changes the board, which a running job would still read and play on.
  stopEngineAndWait();
  g.setupState = SETUP_REQUESTED;
  if (gameView().setupChanged) {
    gameView().setupChanged(true);
    setupReported = true;
  }
}

bool setupPaint(int column, int row, bool erase, bool black) {
  CurrentGame& g = currentGame;
  if (g.setupState != SETUP_ACTIVE) return false;
  if (column < 0 || column > 7 || row < 0 || row > 7) return false;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.board.squares[column + 8 * row] = erase ? EMPTY : (black ? BLACK : WHITE);
  }
  if (gameView().redrawBoard) gameView().redrawBoard();
  return true;
}

void endSetup(int side) {
  CurrentGame& g = currentGame;
  if (g.netGame) return;
  if (side != WHITE && side != BLACK) return;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.board.side = static_cast<std::uint8_t>(side);
  }
  finishSetup();
}

void restoreSetupButtons() {
  if (!setupReported || !gameView().setupChanged) return;
  gameView().setupChanged(false);
  setupReported = false;
}

}  // namespace corvo
