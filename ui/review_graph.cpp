/*
 * Keeps one reviewed game in the file-wide graph object and draws it as a bar chart in its own
 * window. showReviewGraph fills the object and opens or refreshes the window; reviewProc then
 * draws from it and turns clicks into moves. The side panel calls keepReviewInStep and
 * highlightReviewMove on each refresh, so the review disappears once the game differs and the
 * highlight follows the position. The review can outlive its window: closing the window clears
 * just the handle.
 */
#include "ui/review_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "control/history.h"
#include "platform/drawing.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
using K = ControlKind;
using namespace review_graph;
const ControlTemplate CONTROLS[] = {
    {GRAPH, K::OWNER_DRAWN_BUTTON, "", 4, 4, GRAPH_UNITS_X, GRAPH_UNITS_Y, 0},
    {SUMMARY, K::LABEL, "", 4, GRAPH_UNITS_Y + 7, GRAPH_UNITS_X, 9, 0},
    {SUMMARY_WHITE, K::LABEL, "", 4, GRAPH_UNITS_Y + 17, GRAPH_UNITS_X, 9, 0},
};
const DialogTemplate REVIEW{"REVIEW", "Game Review", 0, 0, GRAPH_UNITS_X + 8, GRAPH_UNITS_Y + 30, 0, CONTROLS,
                            static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

constexpr Rgba BACKGROUND = rgb(0x1E, 0x5C, 0x3A);  // the board's green
constexpr Rgba BLACK_BAR = rgb(0x10, 0x10, 0x10);
constexpr Rgba WHITE_BAR = rgb(0xF0, 0xF0, 0xF0);
constexpr Rgba AXIS = rgb(0x9A, 0xB8, 0xA6);
constexpr Rgba SHOWN = rgb(0x3C, 0x8C, 0x60);
constexpr Rgba MISTAKE = rgb(0xF0, 0xA0, 0x20);
constexpr Rgba BLUNDER = rgb(0xE0, 0x20, 0x20);
constexpr int MARK_HEIGHT = 6;  // the mistake marks' row along the top

// The single review and its window. The review, start and moves mean something only while present
// is true; shownMove is kept up to date even without a review, so a graph opened later highlights
// the right move.
struct Graph {
  GameReview review;
  GameBoard start{};
  MoveList moves{};  // the reviewed moves; what lies after them in the record is not compared
  bool present = false;
  int shownMove = 0;
  Window dialog = NO_WINDOW;
} graph;

int moveCount() { return static_cast<int>(graph.review.entries.size()); }

// Bars share the width; each spans [left, right).
int barLeft(int k) { return 1 + (GRAPH_WIDTH - 2) * k / std::max(moveCount(), 1); }

void drawGraph(Window dialog) {
  DrawContext* dc = beginDrawing(dialog, GRAPH);
  if (!dc) return;
  fillRect(dc, 0, 0, GRAPH_WIDTH, GRAPH_HEIGHT, BACKGROUND);
  // The plot starts below the row of marks, so a full-length bar cannot run into them: marks fill
  // y 1 to 6 and top is 8.
  const int top = MARK_HEIGHT + 2, bottom = GRAPH_HEIGHT - 2, middle = (top + bottom) / 2;
  const int half = (bottom - top) / 2;
  for (int k = 0; k < moveCount(); ++k) {
    const ReviewEntry& e = graph.review.entries[static_cast<std::size_t>(k)];
    // Below 40 moves the bars are wide enough to give up a pixel as a gap. The outer max keeps a
    // bar at least one pixel wide when many moves share the width.
    const int left = barLeft(k), right = std::max(barLeft(k + 1) - (moveCount() < 40 ? 1 : 0), left + 1);
    // Drawn before the bar so that the bar stays visible on top, and before the reviewed test so
    // that a move without a score is highlighted too.
    if (e.ply == graph.shownMove) fillRect(dc, left, 0, right, GRAPH_HEIGHT, SHOWN);
    if (!e.reviewed) continue;
    const double score = std::clamp(blackScoreAfter(e), -SCALE_DISCS, SCALE_DISCS);
    // The length is the score's share of half the plot: 8 discs give 8 / 32, a quarter of half,
    // and 40 discs are clamped to 32 and reach the edge.
    const int length = static_cast<int>(std::lround(std::fabs(score) / SCALE_DISCS * half));
    if (score > 0) fillRect(dc, left, middle - length, right, middle, BLACK_BAR);
    if (score < 0) fillRect(dc, left, middle, right, middle + length, WHITE_BAR);
    if (e.loss >= MISTAKE_LOSS) fillRect(dc, left, 1, right, 1 + MARK_HEIGHT, e.loss >= BLUNDER_LOSS ? BLUNDER : MISTAKE);
  }
  fillRect(dc, 0, middle, GRAPH_WIDTH, middle + 1, AXIS);
  frameRect(dc, 0, 0, GRAPH_WIDTH, GRAPH_HEIGHT, AXIS);
  endDrawing(dc);
}

std::string sideSummary(const char* name, const ReviewSideSummary& s) {
  char text[120];
  std::snprintf(text, sizeof text, "%s: average loss %.2f, %d mistake%s, %d blunder%s", name, s.averageLoss,
                s.mistakes, s.mistakes == 1 ? "" : "s", s.blunders, s.blunders == 1 ? "" : "s");
  return text;
}

void showSummary(Window dialog) {
  std::string black = sideSummary("Black", graph.review.black);
  if (graph.review.turningPly > 0) black += "; the game turned at move " + std::to_string(graph.review.turningPly);
  setControlText(dialog, SUMMARY, black.c_str());
  setControlText(dialog, SUMMARY_WHITE, sideSummary("White", graph.review.white).c_str());
}

void goToClickedMove(Window dialog) {
  int x = 0, y = 0;
  if (!controlClickPoint(dialog, GRAPH, x, y)) return;
  const int move = reviewMoveAt(x);
  if (move > 0) goToMove(move);
}

std::intptr_t reviewProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  switch (message) {
    case MSG_INIT_DIALOG:
      showSummary(dialog);
      return 1;
    case MSG_DRAW_ITEM:
      if (a == GRAPH) drawGraph(dialog);
      return 1;
    case MSG_DESTROY:
      if (graph.dialog == dialog) graph.dialog = NO_WINDOW;
      return 0;
    case MSG_COMMAND:
      if (commandNumber(a) == GRAPH) goToClickedMove(dialog);
      // closing the window hides the graph; the review stays for the status box until the game changes
      if (commandNumber(a) == 2) destroyWindow(dialog);
      return 1;
    default:
      return 0;
  }
}
}  // namespace

const DialogTemplate& reviewGraphTemplate() { return REVIEW; }

Window reviewGraphWindow() { return graph.dialog != NO_WINDOW && windowExists(graph.dialog) ? graph.dialog : NO_WINDOW; }

const GameReview* reviewGraphModel() { return graph.present ? &graph.review : nullptr; }

// The data must be in place before createDialog, because reviewProc fills the summary from graph
// on MSG_INIT_DIALOG. A window already open gets no such message, so its summary is rewritten
// directly.
void showReviewGraph(const GameReview& review, const GameBoard& start, const MoveList& moves) {
  graph.review = review;
  graph.start = start;
  graph.moves = moves;
  graph.present = true;
  if (reviewGraphWindow() == NO_WINDOW) {
    graph.dialog = createDialog(REVIEW, windowState.main, reviewProc, 0);
  } else {
    showSummary(graph.dialog);
  }
  invalidateControl(graph.dialog, GRAPH);
}

void clearReviewGraph() {
  graph.review = GameReview{};
  graph.present = false;
  graph.shownMove = 0;
  if (reviewGraphWindow() != NO_WINDOW) destroyWindow(graph.dialog);
  graph.dialog = NO_WINDOW;
}

void keepReviewInStep(const GameBoard& start, const MoveList& moves) {
  if (!graph.present) return;
  const int count = moveCount();
  // The stored length is compared, not the current index, so looking at an earlier move keeps the
  // review, while a 61st move added to a reviewed game of 60 clears it.
  bool same = std::memcmp(&start, &graph.start, sizeof start) == 0 && moveListLength(moves) == count;
  for (int k = 1; same && k <= count; ++k) same = std::memcmp(moves.entry(k), graph.moves.entry(k), 2) == 0;
  if (!same) clearReviewGraph();
}

void highlightReviewMove(int moveIndex) {
  if (graph.shownMove == moveIndex) return;
  graph.shownMove = moveIndex;
  if (reviewGraphWindow() != NO_WINDOW) invalidateControl(graph.dialog, GRAPH);
}

// The inverse of barLeft. The gap beside a bar counts as part of it, and the frame pixels at both
// ends give 0.
int reviewMoveAt(int x) {
  for (int k = 0; k < moveCount(); ++k) {
    if (x >= barLeft(k) && x < barLeft(k + 1)) return graph.review.entries[static_cast<std::size_t>(k)].ply;
  }
  return 0;
}

// Takes entry moveIndex - 1, so it relies on the entries standing in move order from move 1. When
// it returns false, out is left untouched.
bool reviewLineOfMove(int moveIndex, char* out, int capacity) {
  if (!graph.present || moveIndex < 1 || moveIndex > moveCount()) return false;
  const ReviewEntry& e = graph.review.entries[static_cast<std::size_t>(moveIndex - 1)];
  if (!e.reviewed) return false;
  reviewLine(e, out, capacity);
  return true;
}

}  // namespace corvo
