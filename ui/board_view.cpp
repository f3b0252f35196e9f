#include "ui/board_view.h"

#include <mutex>

#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/drawing.h"
#include "ui/board_geometry.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
constexpr const char* FLIP_FRAMES[6] = {"flip1", "flip2", "flip3", "flip4", "flip5", "flip6"};
// "Replay last move" shows the position before the move this long before the flip animation.
constexpr int REPLAY_PAUSE_MS = 500;
// The disc cursor shows over the click area (no limit on the left); a network game shows it over an
// area a margin larger at the top, right and bottom.
constexpr int CURSOR_RIGHT = BOARD_LEFT + 8 * CELL_PIXELS;
constexpr int CURSOR_BOTTOM = CLICK_TOP + 8 * CELL_PIXELS;
constexpr int NET_CURSOR_MARGIN = 20;
static_assert(CURSOR_RIGHT == 320 && CURSOR_BOTTOM == 312);

// The thinking thread changes the position under the lock; the window side draws from copies.
struct PositionPair {
  GameBoard board;
  GameBoard previous;
  int index;
  bool inPast;
};

// Boards and move index are taken under one lock, so they belong to the same moment. inPast is
// true when the displayed index is not the end of the move list.
PositionPair snapshot() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  int index = currentGame.moves.currentIndex();
  return {currentGame.board, currentGame.previousBoard, index, index != moveListLength(currentGame.moves)};
}

// Draws into the given context or, without one, into the main window's image for the length of fn.
template <typename Fn>
void withContext(DrawContext* context, Fn fn) {
  // A caller's context stays open for the caller to end; one opened here is ended here. If none
  // can be opened, fn never runs and nothing is drawn.
  if (context) {
    fn(context);
    return;
  }
  DrawContext* own = beginDrawing(windowState.main);
  if (!own) return;
  fn(own);
  endDrawing(own);
}

// Comparing mode with side relies on the one-colour computer modes having the same values as WHITE
// and BLACK.
bool computerToMove(int side) {
  int mode = currentGame.computerMode.load();
  return mode == COMPUTER_BOTH || mode == side;
}
}  // namespace

void drawBoard(const GameBoard& board, DrawContext* context) {
  // Read once before the loop, so a change of orientation from elsewhere cannot mix two layouts in
  // one picture.
  int orientation = windowState.view.orientation.load();
  bool marks = windowState.view.showMoves.load() == 1;
  withContext(context, [&](DrawContext* dc) {
    for (int square = 0; square < 64; ++square) {
      const char* picture = "squareb";
      if (board.squares[square] == WHITE)
        picture = "whiteb";
      else if (board.squares[square] == BLACK)
        picture = "blackb";
      else if (marks && isLegalMove(square % 8, square / 8, board, board.side))
        picture = "msquareb";
      drawBitmap(dc, picture, cellLeft(square, orientation), cellTop(square, orientation));
    }
    drawSuggestionFrame(dc);
  });
}

void drawCurrentBoard(DrawContext* context) { drawBoard(snapshot().board, context); }

void drawSuggestionFrame(DrawContext* context) {
  int square = currentGame.suggestionSquare.load();
  // A value outside 0 to 63 means there is no suggestion to frame.
  if (square < 0 || square > 63) return;
  int orientation = windowState.view.orientation.load();
  int left = cellLeft(square, orientation);
  int top = cellTop(square, orientation);
  frameRect(context, left, top, left + CELL_PIXELS, top + CELL_PIXELS, rgb(255, 255, 255));
}

void startAnimation() {
  // Cleared before frame 0 is published, so that medium speed starts with a full two-tick frame.
  windowState.view.halfStep = 0;
  currentGame.animationFrame.store(0);
}

bool animationRunning() { return currentGame.animationFrame.load() != ANIMATION_IDLE; }

void animationStep() {
  int frame = currentGame.animationFrame.load();
  if (frame == ANIMATION_IDLE) return;
  int speed = windowState.view.animationSpeed.load();
  // No animation, or the last frame shown: the final board with its marks and frame.
  if (speed == 0 || frame >= 6) {
    drawCurrentBoard();
    // Must go idle before updateCursor, which returns at once while an animation runs.
    currentGame.animationFrame.store(ANIMATION_IDLE);
    updateCursor();
    return;
  }
  // Turning discs from the previous position; a newly placed disc shows at once.
  PositionPair p = snapshot();
  int orientation = windowState.view.orientation.load();
  withContext(nullptr, [&](DrawContext* dc) {
    for (int square = 0; square < 64; ++square) {
      int now = p.board.squares[square];
      int before = p.previous.squares[square];
      const char* picture = "squareb";
      if (now == WHITE)
        picture = before == BLACK ? FLIP_FRAMES[5 - frame] : "whiteb";
      else if (now == BLACK)
        picture = before == WHITE ? FLIP_FRAMES[frame] : "blackb";
      drawBitmap(dc, picture, cellLeft(square, orientation), cellTop(square, orientation));
    }
  });
  // Fast: a frame per tick; medium: a frame per two ticks.
  if (speed == 1) {
    currentGame.animationFrame.store(frame + 1);
  } else if (++windowState.view.halfStep > 1) {
    // The first tick raises halfStep to 1 and repeats the frame; the second raises it to 2, which
    // resets it and moves on.
    windowState.view.halfStep = 0;
    currentGame.animationFrame.store(frame + 1);
  }
}

void replayLastMove() {
  PositionPair p = snapshot();
  if (p.index <= 0) return;
  drawBoard(p.previous);
  // The half-second wait runs on the timer, not in a sleep: a sleeping window thread would never
  // present the previous position.
  windowState.view.replayAt = monotonicMs() + REPLAY_PAUSE_MS;
}

bool replayWaiting() {
  // Zero stands for no replay pending.
  if (windowState.view.replayAt == 0) return false;
  if (monotonicMs() < windowState.view.replayAt) return true;
  // Cleared before the animation starts, so later timer calls return false instead of starting it
  // again.
  windowState.view.replayAt = 0;
  startAnimation();
  return false;
}

void updateCursor() {
  if (animationRunning()) return;
  const WindowState& w = windowState;
  int x = w.mouseX, y = w.mouseY;
  PositionPair p = snapshot();
  int side = p.board.side;
  bool past = p.inPast;
  Cursor cursor = CURSOR_ARROW;
  if (currentGame.netGame.load()) {
    const int m = NET_CURSOR_MARGIN;
    if (y < CLICK_TOP - m || x > CURSOR_RIGHT + m || y > CURSOR_BOTTOM + m)
      cursor = CURSOR_ARROW;
    else if (!past && side == currentGame.netSide.load())
      cursor = side == WHITE ? CURSOR_WHITE_DISC : CURSOR_BLACK_DISC;
  } else if (currentGame.computerMode.load() == COMPUTER_ANALYSE || currentGame.engineBusy.load() == 0) {
    int setup = currentGame.setupState.load();
    const bool over = currentGame.gameOver.load();
    if (computerToMove(side) && setup == SETUP_NONE && !past && !over)
      cursor = CURSOR_WAIT;
    else if (over || setup != SETUP_NONE || y < CLICK_TOP || x > CURSOR_RIGHT || y > CURSOR_BOTTOM)
      cursor = CURSOR_ARROW;
    else
      cursor = side == WHITE ? CURSOR_WHITE_DISC : CURSOR_BLACK_DISC;
  } else {
    cursor = CURSOR_WAIT;
  }
  setCursor(cursor);
}

}  // namespace corvo
