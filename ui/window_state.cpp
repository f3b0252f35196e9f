#include "ui/window_state.h"

WindowState windowState;

void resetWindowState() {
  WindowState& w = windowState;
  w.main = NO_WINDOW;
  w.mouseX = w.mouseY = 0;
  w.leftHeld = w.rightHeld = false;
  w.view.orientation.store(0);
  w.view.showMoves.store(0);
  w.view.animationSpeed.store(1);
  w.view.halfStep = 0;
  w.view.replayAt = 0;
  w.panel = SidePanel{};
}
