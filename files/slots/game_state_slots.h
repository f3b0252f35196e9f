#pragma once
// In-memory game states the Edit menu copies and pastes, with one level of undo. A state is the start
// board and the first 122 bytes of the move list (index, reserved byte, 60 moves); comments, names and
// clocks are not part of it.
#include <cstdint>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

constexpr int SLOT_COUNT = 5;
constexpr int SLOT_COPY = 0;          // "&Copy Game State"
constexpr int SLOT_LAST_LOADED = 1;   // every successful load of a saved game
constexpr int SLOT_LAST_CHANGED = 2;  // a move or takeover made while looking at an earlier position
constexpr int SLOT_SUGGEST = 4;       // "&Suggest Move (m)"
constexpr int STATE_MOVE_BYTES = 122;
constexpr std::uint8_t SLOT_EMPTY_MARK = 100;  // byte 0 of an empty state's move list ('d')

struct GameState {
  GameBoard startBoard;
  MoveList moves;  // 180-byte buffer; bytes 0-121 are copied
};

struct GameStateSlots {
  GameState slot[SLOT_COUNT];
  GameState undo;  // the state replaced by the last paste
};

extern GameStateSlots gameStateSlots;

bool stateIsEmpty(const GameState& state);

// Start-up: slots 0, 1, 2 and the undo buffer are marked empty.
void markSlotsEmpty();

// Copies the current game's startBoard and bytes 0-121 of moves into the slot (0-4; others ignored).
void saveState(int slot);

// Points game control's slot entries at saveState.
struct GameLinks;
void fillSlotLinks(GameLinks& links);

}  // namespace corvo
