/*
 * Plays a move on the shared current game: board and record change under one hold of positionLock,
 * and the markers are cleared after its release.
 */
#include "control/current_move.h"

#include <mutex>

#include "game/current_game.h"
#include "game/rules.h"

namespace corvo {

bool playCurrentMove(int column, int row) {
  CurrentGame& g = currentGame;
  bool played;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    // Copied before the rules run, so a rejected move also overwrites previousBoard.
    g.previousBoard = g.board;
    played = playMove(column, row, g.board, &g.moves);
  }
  if (played) clearDisplayMarkers();
  return played;
}

void clearDisplayMarkers() {
  currentGame.suggestionSquare.store(NO_SUGGESTION, std::memory_order_relaxed);
  currentGame.engineResultMarker.store(0, std::memory_order_relaxed);
}

}  // namespace corvo
