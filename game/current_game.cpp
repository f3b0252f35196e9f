/*
 * Holds the single shared game and gives locked reads of its position. Each helper takes
 * positionLock for one short read and returns a value, so callers hold no reference into data
 * another thread may change; separate calls can still see different positions. resetCurrentGame
 * restores the starting values.
 */
#include "game/current_game.h"

#include <cstring>

namespace corvo {

CurrentGame currentGame;

// Index and length are read under one lock so that they belong to the same list state: index 7 of
// 10 moves gives true.
bool positionInPast() {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  return currentGame.moves.currentIndex() != moveListLength(currentGame.moves);
}

int sideToMove() {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  return currentGame.board.side;
}

int currentMoveIndex() {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  return currentGame.moves.currentIndex();
}

GameBoard boardSnapshot() {
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  return currentGame.board;
}

// Flags are simply overwritten, engineBusy included, and no running job is stopped or awaited,
// which is why the engine must be idle.
void resetCurrentGame() {
  CurrentGame& g = currentGame;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    setStartBoard(g.board);
    g.startBoard = g.board;
    g.standardStart = g.board;
    g.previousBoard = g.board;
    clearMoveList(g.moves);
  }
  std::memset(g.comments, 0, sizeof g.comments);
  g.computerMode = DEFAULT_COMPUTER_MODE;
  g.level = DEFAULT_LEVEL;
  g.endgameDepth = DEFAULT_ENDGAME_DEPTH;
  g.timeDependent = false;
  g.timeLimitMinutes = DEFAULT_TIME_LIMIT_MINUTES;
  g.blackSeconds = 0;
  g.whiteSeconds = 0;
  g.lostOnTime = false;
  g.clockReference = 0;
  g.gameOver = false;
  g.setupState = SETUP_NONE;
  g.engineBusy = 0;
  g.thinkingMode = THINK_PLAY;
  g.stopRequested = 0;
  g.netGame = false;
  g.netSide = 0;
  g.netState = NET_RUNNING;
  g.netBothSeated = false;
  g.fileGame = false;
  g.suggestionSquare = NO_SUGGESTION;
  g.engineResultMarker = 0;
  std::memset(g.blackName, 0, sizeof g.blackName);
  std::memset(g.whiteName, 0, sizeof g.whiteName);
  std::memset(g.humanName, 0, sizeof g.humanName);
  std::memset(g.defaultName, 0, sizeof g.defaultName);
  g.brain = DEFAULT_BRAIN;
  g.animationFrame = ANIMATION_IDLE;
  g.pauseTenths = DEFAULT_PAUSE_TENTHS;
  g.pauseOnlyOnPass = DEFAULT_PAUSE_ONLY_ON_PASS;
}

}  // namespace corvo
