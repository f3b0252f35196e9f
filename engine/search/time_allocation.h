#pragma once
// How much of the clock one move may take: SearchState.budget (0 = no limit) and extraTime, in seconds,
// from the per-side limit, the time used so far and the discs on the board (driverState.rootDiscs).
// solving = 1 for an endgame solve, which may take half of what is left.
void allocateTime(int side, int solving, int analysis);
