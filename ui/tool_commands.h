#pragma once

namespace corvo {
// The development tools in the window: the self-play tournament (223), learning (344), solving the
// sampled positions (345), exporting the learned weights (346) and key N. The long ones run on a
// worker thread that holds the engine (engineBusy) while the window stays responsive and shows their
// progress in the status box; other commands wait until they end, S stops them.

void tournamentCommand(int command);
void learnCommand(int command);
void solvePositionsCommand(int command);
void exportWeightsCommand(int command);
// Game → "Review Game": every move of the game shown scored on the thinking thread, then the graph.
void reviewGameCommand(int command);
// A seam for tests: the review's scorer instead of the engine; nullptr restores the engine.
class ReviewScorer;
void setReviewScorer(ReviewScorer* scorer);

// Key N: the next solved position with its stored result and the learning tables' evaluation.
void nextSolvedPosition();

// True from the start of a tool job until the window has shown its result.
bool toolJobActive();

// Window thread, every timer tick: progress of a running job, the end of a finished one.
void toolTimerTick();

}  // namespace corvo
