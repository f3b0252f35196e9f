#pragma once
// The game's share of every side-panel refresh: whether the game is over, the clocks, the set-up
// states and the result. The side panel runs these between its own updates, in this order; a window
// without a panel (and the game-control tests) runs them through refreshGameRules.
#include "game/game_board.h"

namespace corvo {

// gameOver := whether the side to move has no legal move; then the clocks are charged.
// Returns the seconds charged: the clocks are shown only when that is above 0.
int settleTurnAndClocks(const GameBoard& board);

// A requested set-up begins (its help text, SETUP_ACTIVE); an ended one gives way to play ("Game On!",
// both used times 0 and running from now, SETUP_NONE). True when play begins: the clocks are to be
// shown at once.
bool advanceSetup();

// After the disc total or the number of stored moves has changed: outside set-up the game is over
// exactly when neither side can move, and its result goes to the status box unless the position at
// moveIndex has a comment of its own.
void settleGameOver(const GameBoard& board, int moveIndex);

// A text from the thinking thread was just shown (and became the position's comment, as every status
// text does): when the game shown is over, its result follows it, so that the result stays the last
// text (the engine's report may land after the refresh that first showed the result).
void keepResultLast(const char* shownText);

// The comment of a move index, "" outside 0..COMMENT_COUNT-1.
const char* commentAt(int moveIndex);

// What the last refresh saw, for judging what changed.
struct RefreshMarks {
  int discTotal = -1;
  int storedMoves = -1;
};

// The three steps above on the current game, settleGameOver only when something changed since marks.
void refreshGameRules(RefreshMarks& marks);

}  // namespace corvo
