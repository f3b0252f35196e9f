/*
 * Moves the displayed position along the stored moves: a navigation call first checks the engine,
 * then sets the index, rebuilds the board from the start board and has it drawn. A single step
 * forward is shown by the flip animation, the other moves by a plain redraw. setIndex and
 * replayCurrent each take positionLock themselves, and it is not recursive, so a caller must not
 * hold it.
 */
#include "control/history.h"

#include <algorithm>
#include <mutex>

#include "control/current_move.h"
#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
int discTotal(const GameBoard& board) {
  const DiscCount count = countDiscs(board);
  return count.white + count.black;
}

void redraw() {
  if (gameView().redrawBoard) gameView().redrawBoard();
}

void showStartComment() {
  // An empty comment writes nothing, so the status text already shown stays.
  if (currentGame.comments[0][0] != 0) writeStatus(currentGame.comments[0], false);
}

void setIndex(int index) {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  currentGame.moves.setCurrentIndex(index);
}
}  // namespace

void replayCurrent() {
  CurrentGame& g = currentGame;
  bool replayedAMove;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.board = replayMoveList(g.startBoard, g.moves, g.moves.currentIndex());
    // A move adds one disc and its flips add none: from a 4-disc start, three replayed moves give
    // 7, which is above 4. At index 0 the totals are equal and the markers stay.
    replayedAMove = discTotal(g.board) > discTotal(g.startBoard);
  }
  // Replayed moves, like a move played, leave the markers about another position.
  if (replayedAMove) clearDisplayMarkers();
  g.stopRequested = 1;
}

bool engineBusyForNavigation() {
  if (currentGame.computerMode == COMPUTER_ANALYSE) {
    // The analysis restarts on the next tick from wherever navigation leads; it must have ended
    // before the position changes under it.
    stopEngineAndWait();
    return false;
  }
  return currentGame.engineBusy == 1;
}

void goToStart() {
  if (engineBusyForNavigation()) return;
  setIndex(0);
  replayCurrent();
  showStartComment();
  redraw();
}

void goToEnd() {
  if (engineBusyForNavigation()) return;
  setIndex(moveListLength(currentGame.moves));
  replayCurrent();
  redraw();
}

void goToMove(int index) {
  if (engineBusyForNavigation()) return;
  // Clamped to the record: with 60 stored moves, -3 leads to 0 and 75 to 60.
  setIndex(index < 0 ? 0 : std::min(index, moveListLength(currentGame.moves)));
  replayCurrent();
  if (currentGame.moves.currentIndex() == 0) showStartComment();
  redraw();
}

void stepForward() {
  CurrentGame& g = currentGame;
  if (engineBusyForNavigation()) return;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    // Must be taken before the replay overwrites the board, since the flip animation needs the
    // position before the move.
    g.previousBoard = g.board;
  }
  const int index = g.moves.currentIndex();
  // With 10 stored moves, index 9 steps to 10; at index 10 there is nothing to replay and the
  // board is only redrawn.
  if (index + 1 <= moveListLength(g.moves)) {
    setIndex(index + 1);
    replayCurrent();
    g.animationFrame = 0;  // the animation draws the board
  } else {
    redraw();
  }
}

void stepBack() {
  CurrentGame& g = currentGame;
  // The index is tested first, so that at the start position a running analysis is not stopped for
  // nothing.
  if (currentMoveIndex() <= 0 || engineBusyForNavigation()) return;
  setIndex(g.moves.currentIndex() - 1);
  replayCurrent();
  // Ends a flip still running, as a step back is not animated; timerTick also starts no engine
  // until the frame is ANIMATION_IDLE.
  g.animationFrame = ANIMATION_IDLE;
  redraw();
  if (g.moves.currentIndex() == 0) showStartComment();
}

void saveLastChanged() {
  if (gameLinks().saveLastChangedState) gameLinks().saveLastChangedState();
}

}  // namespace corvo
