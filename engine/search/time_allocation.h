#pragma once
// How much of the clock one move may take, from the per-side limit, the time the side has used so far
// and the discs on the board. Game control reads its clocks and puts both answers (the move's and the
// solve's) into the search request; solving = true for an endgame solve, which may take half of what
// is left. Fixed-depth play and analysis run without a limit.
#include "engine/search/search_request.h"

namespace corvo {

MoveTime allocateTime(int limitMinutes, int usedSeconds, int discs, bool timeDependent, bool analysis, bool solving);

}  // namespace corvo
