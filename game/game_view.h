#pragma once

namespace corvo {
// What game control and the thinking thread tell the window and ask of it. Game control reports what
// happened to the game shown (names, computer mode, set-up); the window decides which of its controls,
// menu items and texts show it. The window implements it and installs it once at start-up, before the
// first thinking job; without a view every report and request does nothing (the command line, tests).
// Any entry may be left null.
//
// All entries are called on the window thread except redrawBoard, which the thinking thread also calls
// (analysis result, file-driven game): it must not block on the window thread, which may itself be
// waiting for the thinking job to end; a queued repaint request is the expected form.

constexpr const char* WINDOW_TITLE = "Corvalith 3 Othello";

struct GameView {
  void (*namesChanged)();  // whiteName and blackName of the current game are to be shown
  // The computer mode changed from oldMode to newMode (COMPUTER_* of current_game.h).
  void (*computerModeChanged)(int oldMode, int newMode);
  // Set-up began (true: the window offers the choice of who moves after it) or is over (false).
  void (*setupChanged)(bool settingUp);
  void (*setTitle)(const char* title);
  void (*redrawBoard)();   // draw the current position (any thread, see above)
  void (*setWaitCursor)();
  void (*beep)();
  void (*animationStep)();  // one 40 ms frame of the flip animation, while animationFrame != ANIMATION_IDLE
  void (*refreshPanel)();   // ask the side panel to refresh (counts, clocks, game over, result)
};

// nullptr installs the silent view. The view must outlive its use.
void setGameView(const GameView* view);
const GameView& gameView();

}  // namespace corvo
