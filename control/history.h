#pragma once

namespace corvo {
// The game's history: the displayed board is always the start board with the first "current index"
// moves replayed; navigation moves the index and leaves the stored moves alone.

// board := the start board with the moves up to the current index; a running search is asked to stop.
void replayCurrent();

// In analysis mode (5) the analysis is stopped (and waited for) and the answer is false; otherwise
// true while the engine computes, when navigation must leave the position alone.
bool engineBusyForNavigation();

// A move or takeover from an earlier position is about to drop the moves after it: the game as it
// stands goes into the "last changed" game-state slot first.
void saveLastChanged();

// The side panel's "<<", ">>", "->" and "<-".
void goToStart();
void goToEnd();
void stepForward();
void stepBack();
// Straight to the position after move index (clamped to the record), as the graph of a review does.
void goToMove(int index);

}  // namespace corvo
