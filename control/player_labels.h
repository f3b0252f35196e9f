#pragma once

namespace corvo {
// The names shown for the two sides.

// The engine's name: brain prefix, then "Timed)" or "<level> ply)", e.g. "Greedy (6 ply)".
void playerLabel(char* out, int capacity);

// Sets blackName/whiteName from the computer mode and has the window show them. Does nothing during a
// network game, whose names come from the peers.
void refreshPlayerLabels();

}  // namespace corvo
