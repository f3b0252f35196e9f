#pragma once

namespace corvo {
// What game control does with the thinking thread's answer: plays the computer's move (waiting out
// the configured pause), shows a suggestion, keeps an analysis on show until it is stopped, and hands
// a move of the file-driven game to the other program.

// Starts the thinking thread in this mode (THINK_*) on the current game; see startThinkingJob.
bool startThinking(int mode);

}  // namespace corvo
