#pragma once
// What game control and the thinking thread ask of the window. The window implements it and installs
// it once at start-up, before the first thinking job; without a view every request does nothing (the
// command line, tests). Any entry may be left null.
//
// All entries are called on the window thread except redrawBoard, which the thinking thread also calls
// (analysis result, file-driven game): it must not block on the window thread, which may itself be
// waiting for the thinking job to end; a queued repaint request is the expected form.

// Control ids of the side panel that game control touches.
constexpr int LABEL_WHITE_NAME = 121;
constexpr int LABEL_BLACK_NAME = 122;
constexpr int BUTTON_ANALYSE = 115;
constexpr int BUTTON_TO_START = 116;  // "<<", "BL" during set-up
constexpr int BUTTON_TO_END = 123;    // ">>", "WH" during set-up
// Menu items of the computer mode: MENU_COMPUTER_WHITE + mode - 1 for modes 1-5.
constexpr int MENU_COMPUTER_WHITE = 40;

constexpr const char* WINDOW_TITLE = "Corvalith 3 Othello";

struct GameView {
  void (*setLabel)(int id, const char* text);  // side-panel label or button text
  void (*repaintControl)(int id);              // e.g. the owner-drawn analyse button
  void (*checkMenu)(int id, bool checked);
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
