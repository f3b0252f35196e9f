#pragma once
// The window side's process-wide state in one record: the main window and its mouse state, the board
// view's display settings and the side panel's memory of what it last showed. The thinking thread
// draws the board too, so what it reads here is atomic.
#include <atomic>

#include "platform/window.h"

namespace corvo {

constexpr int DEFAULT_SHOW_MOVES = 0;
constexpr int DEFAULT_ANIMATION_SPEED = 1;

struct BoardView {
  std::atomic<int> orientation{0};     // 0..3, "&Board Orientation"
  std::atomic<int> showMoves{DEFAULT_SHOW_MOVES};  // mark the available moves
  std::atomic<int> animationSpeed{DEFAULT_ANIMATION_SPEED};  // 0 none, 1 fast, 2 medium
  int halfStep = 0;                    // halves the frame rate at medium speed (window thread)
  long long replayAt = 0;              // monotonic ms at which a replayed move starts flipping, 0 none
};

struct SidePanel {
  Window dialog = NO_WINDOW;
  int lastBlack = 0;  // disc counts and stored moves as last shown
  int lastWhite = 0;
  int lastStoredMoves = -1;
  // Set by development tools so that their output survives the next refresh.
  bool suppressComment = false;
  int refreshDepth = 0;  // a refresh may change the status box, whose notification comes back here
};

struct WindowState {
  Window main = NO_WINDOW;
  int mouseX = 0;
  int mouseY = 0;
  bool leftHeld = false;
  bool rightHeld = false;
  BoardView view;
  SidePanel panel;
};

extern WindowState windowState;

// Everything back to its start values (start-up; tests that start the window again).
void resetWindowState();

}  // namespace corvo
