/*
 * Holds the process's one WindowState and puts it back to its start values, member by member for
 * the view, whose atomics rule out assigning a fresh BoardView.
 */
#include "ui/window_state.h"

namespace corvo {

WindowState windowState;

void resetWindowState() {
  WindowState& w = windowState;
  w.main = NO_WINDOW;
  w.mouseX = w.mouseY = 0;
  w.leftHeld = w.rightHeld = false;
  w.view.orientation.store(0);
  w.view.showMoves.store(DEFAULT_SHOW_MOVES);
  w.view.animationSpeed.store(DEFAULT_ANIMATION_SPEED);
  w.view.halfStep = 0;
  w.view.replayAt = 0;
  w.panel = SidePanel{};
}

}  // namespace corvo
