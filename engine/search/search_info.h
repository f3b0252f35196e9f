#pragma once
// The search-information text of the status box: best move, evaluation or result, depth, nodes, speed
// and time. Built only while the "Display Search Info" option is on or the engine analyses; it reaches
// the window through the deferred status text.
#include <cstdint>

// move: the best root move at a progress report, NO_MOVE at the end of a search; bookMove: nonzero
// when the move came from the book (then the value is the book's); boundOnly: the value is a bound.
void reportSearchInfo(int move, int value, int bookMove, std::int64_t elapsedMs, int boundOnly);

// The board view's redraw, called when a progress report moves the suggestion frame while no flip
// animation runs, on the searching thread: the window connects a queued repaint request. nullptr (the
// default) draws nothing.
using BoardRedraw = void (*)();
void setBoardRedraw(BoardRedraw redraw);
