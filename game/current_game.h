#pragma once
// The one game the window shows. Game control fills in the rest of this record; the rules only
// need the two markers that any played move makes stale.
#include <atomic>

struct CurrentGame {
  std::atomic<int> suggestionSquare{-1};  // highlighted suggestion, -1 none
  std::atomic<int> engineResultMarker{0};
};

extern CurrentGame currentGame;

inline void clearCurrentGameMarkers() {
  currentGame.suggestionSquare.store(-1, std::memory_order_relaxed);
  currentGame.engineResultMarker.store(0, std::memory_order_relaxed);
}
