#include "control/current_move.h"

#include <mutex>

#include "game/current_game.h"
#include "game/rules.h"

int playCurrentMove(int column, int row) {
  CurrentGame& g = currentGame;
  int played;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.previousBoard = g.board;
    played = playMove(column, row, g.board, &g.moves);
  }
  if (played == 1) clearDisplayMarkers();
  return played;
}

void clearDisplayMarkers() {
  currentGame.suggestionSquare.store(NO_SUGGESTION, std::memory_order_relaxed);
  currentGame.engineResultMarker.store(0, std::memory_order_relaxed);
}
