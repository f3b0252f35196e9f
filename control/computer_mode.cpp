#include "control/computer_mode.h"

#include <cstdio>
#include <mutex>

#include "control/computer_move.h"
#include "control/history.h"
#include "control/player_labels.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/status_channel.h"

namespace corvo {

void setComputerMode(int mode) {
  CurrentGame& g = currentGame;
  if (g.netGame) return;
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
  if (g.netGame) return;
  g.stopRequested = 1;
  g.fileGame = false;
  if (g.computerMode == COMPUTER_BOTH) g.computerMode = COMPUTER_OFF;
}

void goCommand() {
  if (currentGame.netGame) return;
  if (engineBusyForNavigation())
    stopThinking();
  else
    setComputerMode(sideToMove());
}

void takeOverCommand() {
  if (currentGame.netGame) return;
  if (positionInPast()) saveLastChanged();
  setComputerMode(sideToMove());
}

void analyseCommand() {
  if (currentGame.netGame) return;
  setComputerMode(currentGame.computerMode != COMPUTER_ANALYSE ? COMPUTER_ANALYSE : COMPUTER_OFF);
}

namespace {
// The solve notice stands until the solve ends; -1 when none stands, else the texts written so far.
long solveNoticeAt = -1;

// A long solve with the search information off would show nothing until its move: the box says at
// once that it runs, and on how many empties.
void announceSolve() {
  const GameBoard board = boardSnapshot();
  if (countLegalMoves(board, board.side) == 0) return;
  const DiscCount discs = countDiscs(board);
  char text[48];
  std::snprintf(text, sizeof text, "Solving\u2026 %d empties", 64 - discs.black - discs.white);
  writeStatus(text, false);
  solveNoticeAt = statusTextsWritten();
}

void solveAndPlay(int mode) {
  CurrentGame& g = currentGame;
  if (g.engineBusy != 0 || g.setupState != SETUP_NONE) return;
  if (positionInPast()) saveLastChanged();
  setComputerMode(sideToMove());
  announceSolve();
  startThinking(mode);
}
}  // namespace

void suggestMove() {
  CurrentGame& g = currentGame;
  if (g.netGame || g.engineBusy != 0 || g.setupState != SETUP_NONE) return;
  if (gameLinks().saveSuggestState) gameLinks().saveSuggestState();
  startThinking(THINK_SUGGEST);
}

void retireSolveNotice() {
  if (solveNoticeAt < 0 || currentGame.engineBusy != 0 || deferredStatusWaiting()) return;
  // Nothing has replaced the notice (the search's report, a result): it no longer holds.
  if (statusTextsWritten() == static_cast<unsigned>(solveNoticeAt)) writeStatus("", false);
  solveNoticeAt = -1;
}

void perfectCommand() { solveAndPlay(THINK_SOLVE_EXACT); }
void winLossCommand() { solveAndPlay(THINK_SOLVE_WLD); }

}  // namespace corvo
