#pragma once

namespace corvo {
// A move on the game the window shows. The rules change only the board and the record; what the
// window marks about the position before the move (the engine's suggestion frame, the engine's
// result mark) is game control's to clear, here, after every move it plays.

// Plays for the side to move and records it (forward moves are cut off), under the position lock;
// the board shown until now becomes previousBoard, from which the flip animation runs. False for an
// illegal move (board, record and markers stay as they were). The caller owns the
// position: the engine is idle, or it is the engine's own thread.
bool playCurrentMove(int column, int row);

// The suggestion frame and the engine's result mark go with the position they were about.
void clearDisplayMarkers();

}  // namespace corvo
