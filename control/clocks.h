#pragma once

namespace corvo {
// The clock bookkeeping: the side to move is charged whole seconds of the monotonic clock.

// Called on every side-panel refresh. Charges the side to move (human or engine) for the whole
// seconds since clockReference, unless the game is over, the position is in the past, a set-up is
// in progress or, in net play, the table's game is not in progress (netState not running, or a seat
// empty); reports a loss on time once per game. Returns the seconds charged (0: nothing to show).
int chargeClocks();

// While held (a message box stands, and nobody can play), no time is charged and the time that
// passes is not charged later either.
void holdClocks(bool held);

// "&Reset Clock": both used times 0, lostOnTime cleared.
void resetClocks();

}  // namespace corvo
