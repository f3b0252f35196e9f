#pragma once
// The board in the main window: cells drawn from the pictures under the view's orientation, the
// engine's suggestion frame, the flip animation, the replay of the last move and the cursor.
#include "game/game_board.h"

namespace corvo {

struct DrawContext;

// All 64 cells of board, then the suggestion frame. Without a context it draws into the main window's
// own image (any thread).
void drawBoard(const GameBoard& board, DrawContext* context = nullptr);
// The displayed position, read under the position lock.
void drawCurrentBoard(DrawContext* context = nullptr);
void drawSuggestionFrame(DrawContext* context);

// One frame of the flip animation; the timer calls it while the animation runs (frame != ANIMATION_IDLE).
void animationStep();
// Starts the flip animation from previousBoard to board.
void startAnimation();
bool animationRunning();

// "Replay &Last Move (r)" and key R: previousBoard at once, half a second later the flips to the current board.
void replayLastMove();
// The timer's part of the replay: true while the half second runs (nothing else moves meanwhile);
// starts the animation when it is over.
bool replayWaiting();

// The cursor for the last mouse position.
void updateCursor();

}  // namespace corvo
