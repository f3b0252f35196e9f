#pragma once

namespace corvo {
// Setting up an arbitrary position: squares are painted while setupState is SETUP_ACTIVE, and the set-up ends
// with the side to move chosen by the "BL" / "WH" buttons (or keeping it, by toggling again).

// "Set&up Board (b)" and key B. Entering: SETUP_REQUESTED and the to-start / to-end buttons become
// "BL" / "WH"; a running thinking job is stopped and waited for first. Leaving: the painted board
// becomes the start board with no moves (SETUP_ENDED).
void toggleSetup();

// A mouse press or drag in set-up (SETUP_ACTIVE): erase makes the square EMPTY, otherwise it becomes
// BLACK with black (Shift held) or WHITE. Squares off the board are ignored. True when painted.
bool setupPaint(int column, int row, bool erase, bool black);

// "BL" (BLACK) or "WH" (WHITE): ends the set-up with that side to move. Ignored in a network game.
void endSetup(int side);

// Outside set-up, buttons still reading "BL" / "WH" get their arrows "<<" / ">>" back.
void restoreSetupButtons();

}  // namespace corvo
