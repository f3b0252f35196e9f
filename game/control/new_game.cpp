/*
 * Brings the shared game back to move 0: the engine is stopped first, then position, clocks, mode
 * and flags are reset. startNetGame wraps this for a network game.
 */
#include "game/control/new_game.h"

#include <cstring>
#include <mutex>

#include "engine/search/thinking_thread.h"
#include "game/control/player_labels.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "platform/clock.h"

void newGame(GameBoard& board) {
  CurrentGame& g = currentGame;
  stopEngineAndWait();
  // 1.
  std::memset(g.comments, 0, sizeof g.comments);
  {
    // Taken only after the engine has stopped: the thinking thread changes the position under this
    // lock, so waiting for it while holding the lock could hang.
    std::lock_guard<std::mutex> lock(g.positionLock);
    // 2.-3.
    setStartBoard(board);
    g.startBoard = g.board;
    g.standardStart = g.board;
    // 5.
    g.moves.startEmpty();
  }
  // 4.
  g.whiteSeconds = 0;
  g.blackSeconds = 0;
  g.lostOnTime = false;
  g.clockReference = monotonicMs();
  // 6.
  if (g.computerMode == COMPUTER_BOTH) {
    g.computerMode = COMPUTER_WHITE;
    if (gameView().checkMenu) {
      for (int id = MENU_COMPUTER_WHITE; id <= MENU_COMPUTER_WHITE + 3; ++id) gameView().checkMenu(id, false);
      gameView().checkMenu(MENU_COMPUTER_WHITE, true);
    }
  }
  // 7.
  refreshPlayerLabels();
  // 8.
  g.gameOver = 0;
  g.setupState = SETUP_NONE;
  g.suggestionSquare = NO_SUGGESTION;
  // 9.
  if (g.netGame == 0 && gameView().setTitle) gameView().setTitle(WINDOW_TITLE);
}

void startNetGame() {
  if (gameLinks().forgetNetSetupDialog) gameLinks().forgetNetSetupDialog();
  newGame(currentGame.board);
  if (gameView().redrawBoard) gameView().redrawBoard();
  // newGame leaves netState alone, so a result from the previous network game would otherwise
  // remain.
  currentGame.netState = NET_RUNNING;
}
