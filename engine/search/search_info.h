#pragma once
// The search-information text of the status box: best move, evaluation or result, depth, nodes, speed
// and time. Built only while the request's "Display Search Info" option is on or the engine analyses;
// it leaves through the request's progress callbacks.
#include <cstdint>

#include "engine/search/search_worker.h"

namespace corvo {

// move: the best root move at a progress report, NO_MOVE at the end of a search; bookMove: nonzero
// when the move came from the book (then the value is the book's); boundOnly: the value is a bound.
// Reports the search that worker runs (its request); nothing without one.
void reportSearchInfo(const SearchWorker& worker, int move, int value, int bookMove, std::int64_t elapsedMs,
                      int boundOnly);

// The depth the report shows: the target depth, never more than the empty squares.
int shownDepth(const SearchWorker& worker);

// A SearchProgress.info that shows the text in the status box (deferred, as the window shows it).
void showSearchInfoInStatus(void* context, const char* text);

}  // namespace corvo
