#pragma once
// A game reviewed on corvo's engine session: what corvo review and game export --review share.
#include "game/game_board.h"
#include "game/move_list.h"
#include "tools/game_review.h"

namespace corvo {

// The review of the first count moves of moves from start at level, exact from exactFrom empties, on
// threads threads of the session. False when the record does not replay.
bool reviewOnSession(const GameBoard& start, const MoveList& moves, int count, int level, int exactFrom,
                     int threads, GameReview& out, ReviewProgress progress = nullptr);

}  // namespace corvo
