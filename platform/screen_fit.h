#pragma once

namespace corvo {
// A fixed-size window on a screen too small for it at the desktop's scale (a scale of 2 on a
// 900-pixel-high screen): the factor by which the whole program's scale comes down so that the window
// fits, layout unchanged.

// Logical pixels as the windowing system counts them at the current scale. 1 when the window fits
// (or when nothing is known of the screen), else the largest factor below 1 that makes it fit.
double fitScaleFactor(double screenWidth, double screenHeight, double windowWidth, double windowHeight);

// Around the client area: what a window manager's frame, title bar and the menu bar take.
constexpr int WINDOW_FRAME_ALLOWANCE_X = 8;
constexpr int WINDOW_FRAME_ALLOWANCE_Y = 56;

}  // namespace corvo
