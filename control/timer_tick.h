#pragma once

namespace corvo {
// The 40 ms tick of the window's timer, after it has shown any deferred status text: a file-driven
// game step or one animation frame, else the decision to start the engine (the only place that
// starts it during ordinary play); then the side panel is asked to refresh.
void timerTick();

}  // namespace corvo
