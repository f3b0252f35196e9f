#include "control/computer_mode.h"

#include <mutex>

#include "control/computer_move.h"
#include "control/history.h"
#include "control/player_labels.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"

void setComputerMode(int mode) {
  CurrentGame& g = currentGame;
  if (g.netGame == 1) return;
  const int old = g.computerMode;
  if (old == COMPUTER_ANALYSE) {
    // The analysis must have ended before moves are dropped under it.
    stopEngineAndWait();
    g.suggestionSquare = NO_SUGGESTION;
    if (gameView().redrawBoard) gameView().redrawBoard();
  }
  g.computerMode = mode;
  refreshPlayerLabels();
  if (gameView().computerModeChanged) gameView().computerModeChanged(old, mode);
  // A computer that takes a side drops the moves after the displayed position. A play job may be
  // recording its move right now; at the last position the entry is already 0 and nothing is written.
  if (mode != COMPUTER_OFF && mode != COMPUTER_ANALYSE) {
    std::lock_guard<std::mutex> lock(g.positionLock);
    const int index = g.moves.currentIndex();
    if (g.moves.entry(index + 1)[0] != 0) g.moves.endAfter(index);
  }
}

void stopThinking() {
  CurrentGame& g = currentGame;
  if (g.netGame == 1) return;
  g.stopRequested = 1;
  g.fileGame = 0;
  if (g.computerMode == COMPUTER_BOTH) g.computerMode = COMPUTER_OFF;
}

void goCommand() {
  if (currentGame.netGame == 1) return;
  if (engineBusyForNavigation())
    stopThinking();
  else
    setComputerMode(sideToMove());
}

void takeOverCommand() {
  if (currentGame.netGame == 1) return;
  if (positionInPast()) saveLastChanged();
  setComputerMode(sideToMove());
}

void analyseCommand() {
  if (currentGame.netGame == 1) return;
  setComputerMode(currentGame.computerMode != COMPUTER_ANALYSE ? COMPUTER_ANALYSE : COMPUTER_OFF);
}

namespace {
void solveAndPlay(int mode) {
  CurrentGame& g = currentGame;
  if (g.engineBusy != 0 || g.setupState != SETUP_NONE) return;
  if (positionInPast()) saveLastChanged();
  setComputerMode(sideToMove());
  startThinking(mode);
}
}  // namespace

void suggestMove() {
  CurrentGame& g = currentGame;
  if (g.netGame == 1 || g.engineBusy != 0 || g.setupState != SETUP_NONE) return;
  if (gameLinks().saveSuggestState) gameLinks().saveSuggestState();
  startThinking(THINK_SUGGEST);
}

void perfectCommand() { solveAndPlay(THINK_SOLVE_EXACT); }
void winLossCommand() { solveAndPlay(THINK_SOLVE_WLD); }
