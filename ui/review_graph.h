#pragma once
// The evaluation graph of a reviewed game, "REVIEW": a window of its own beside the main window, a
// bar per move for the score after it from Black's side (up: Black ahead), mistakes and blunders
// marked above their bars, the shown move highlighted. A click on a bar goes to that move.
#include "platform/dialog.h"
#include "platform/dialog_units.h"
#include "tools/game_review.h"

namespace corvo {

namespace review_graph {
constexpr int GRAPH = 100, SUMMARY = 101, SUMMARY_WHITE = 102;
// The graph's drawing area in dialog units and in pixels.
constexpr int GRAPH_UNITS_X = 320, GRAPH_UNITS_Y = 98;
constexpr int GRAPH_WIDTH = dialogUnitsToPixelsX(GRAPH_UNITS_X), GRAPH_HEIGHT = dialogUnitsToPixelsY(GRAPH_UNITS_Y);
// Scores beyond this many discs are drawn at the edge.
constexpr double SCALE_DISCS = 32.0;
}  // namespace review_graph

const DialogTemplate& reviewGraphTemplate();

// Keeps the review of the game of start and moves and shows the graph window (opening it when closed).
void showReviewGraph(const GameReview& review, const GameBoard& start, const MoveList& moves);
// Clears the review when the game shown is no longer the one reviewed (a new, loaded, set-up or
// changed game); the side panel asks on every refresh.
void keepReviewInStep(const GameBoard& start, const MoveList& moves);
// Forgets the review and closes the window: a new or loaded game has no review.
void clearReviewGraph();
// The review the graph shows, nullptr when none; for the side panel and tests.
const GameReview* reviewGraphModel();
Window reviewGraphWindow();

// Redraws with the move of this index highlighted (0: the start, no move).
void highlightReviewMove(int moveIndex);
// The move (1-based) whose bar covers x of the graph's area, 0 when none.
int reviewMoveAt(int x);
// The review line of move moveIndex into out; false when that move has none.
bool reviewLineOfMove(int moveIndex, char* out, int capacity);

}  // namespace corvo
