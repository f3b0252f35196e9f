#pragma once
// Labels from a midgame search: the score the engine's search at a level gives a position, for the
// stages whose games' scores say more about how the players went on than about the position.
#include "game/game_board.h"

namespace corvo {

// The engine's search score of board for its side to move, in tenths of a disc, at level (set-up
// position, no book, an empty table); passes are handled here. The level must not solve at the
// position's empties (more than its endgame depth + 2). The engine must be started.
int engineSearchTenths(const GameBoard& board, int level);

// Whether the level searches a position of empties in the midgame, where its score is an estimate in
// discs rather than an exact or won/lost result.
bool levelSearchesMidgame(int level, int empties);

}  // namespace corvo
