/*
 * Resets the shared current game to the start position with an empty record, and starts network
 * games through that same reset.
 */
#include "control/new_game.h"

#include <cstring>
#include <mutex>

#include "control/player_labels.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "platform/clock.h"

namespace corvo {

void newGame(GameBoard& board) {
  CurrentGame& g = currentGame;
  stopEngineAndWait();
  std::memset(g.comments, 0, sizeof g.comments);
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    setStartBoard(board);
    g.startBoard = g.board;
    // gameSearchRequest attaches the book only while startBoard equals this copy, byte for byte. A
    // set-up replaces startBoard alone, so a game from a different painted position is searched
    // without the book.
    g.standardStart = g.board;
    g.moves.startEmpty();
  }
  g.whiteSeconds = 0;
  g.blackSeconds = 0;
  g.lostOnTime = false;
  g.clockReference = monotonicMs();
  // Self play does not carry over into a new game: the computer takes WHITE.
  if (g.computerMode == COMPUTER_BOTH) {
    g.computerMode = COMPUTER_WHITE;
    if (gameView().computerModeChanged) gameView().computerModeChanged(COMPUTER_BOTH, COMPUTER_WHITE);
  }
  // Has to follow the change of computer mode above, because the labels are chosen by that mode.
  refreshPlayerLabels();
  g.gameOver = false;
  g.setupState = SETUP_NONE;
  g.suggestionSquare = NO_SUGGESTION;
  if (!g.netGame && gameView().setTitle) gameView().setTitle(WINDOW_TITLE);
}

void startNetGame() {
  if (gameLinks().forgetNetSetupDialog) gameLinks().forgetNetSetupDialog();
  newGame(currentGame.board);
  if (gameView().redrawBoard) gameView().redrawBoard();
  // Set last, when the new game is already in place and drawn.
  currentGame.netState = NET_RUNNING;
}

}  // namespace corvo
