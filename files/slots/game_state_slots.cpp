/*
 * Snapshots the current game into numbered slots; an impossible move index marks a slot empty, and
 * game control saves through the callbacks installed here.
 */
#include "files/slots/game_state_slots.h"

#include <cstring>
#include <mutex>

#include "game/current_game.h"
#include "game/game_links.h"

namespace corvo {

GameStateSlots gameStateSlots{};

bool stateIsEmpty(const GameState& state) { return state.moves.currentIndex() == SLOT_EMPTY_MARK; }

void markSlotsEmpty() {
  for (int slot : {0, 1, 2}) gameStateSlots.slot[slot].moves.setCurrentIndex(SLOT_EMPTY_MARK);
  gameStateSlots.undo.moves.setCurrentIndex(SLOT_EMPTY_MARK);
}

void saveState(int slot) {
  if (slot < 0 || slot >= SLOT_COUNT) return;
  GameState& state = gameStateSlots.slot[slot];
  // Held across both copies so board and moves match; callers must not already hold this
  // non-recursive mutex.
  std::lock_guard<std::mutex> lock(currentGame.positionLock);
  state.startBoard = currentGame.startBoard;
  // Byte 0 is the move index, so this also overwrites the empty mark.
  std::memcpy(state.moves.bytes, currentGame.moves.bytes, STATE_MOVE_BYTES);
}

void fillSlotLinks(GameLinks& links) {
  links.saveLastChangedState = [] { saveState(SLOT_LAST_CHANGED); };
  links.saveSuggestState = [] { saveState(SLOT_SUGGEST); };
}

}  // namespace corvo
