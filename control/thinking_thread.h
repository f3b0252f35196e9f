#pragma once
// The thinking thread: one background job at a time that runs the search driver on the current game
// and hands the answer to the caller's result handler (game control plays the move, shows the
// suggestion or keeps an analysis on show).
#include <cstdint>

#include "game/game_board.h"

namespace corvo {

struct ThinkingResult {
  int mode;   // the job's thinkingMode
  int move;   // the driver's answer: a square 0-63, or anything else when it had none
  GameBoard root;  // the position searched
  std::int64_t searchMs;  // how long the search took
};
// Runs on the thinking thread while engineBusy is still 1; the job ends when it returns.
using ThinkingResultHandler = void (*)(const ThinkingResult& result);

// Starts a job unless one runs (engineBusy 1): thinkingMode := mode, engineBusy := 1, stopRequested
// := 0, then a detached thread searches and calls onResult. True when started; false when a job
// already runs or the thread could not be started (engineBusy is back at 0 then).
bool startThinkingJob(int mode, ThinkingResultHandler onResult);

// Window thread: wait until no job runs.
void waitForEngineIdle();

// Window thread: ask a running job to stop and wait until it has ended (a play job still plays its
// best move). Used before the window thread changes the position.
void stopEngineAndWait();

// Seams for tests and tools. nullptr restores computeGameMove / the platform thread.
using MoveComputer = int (*)(int side, const GameBoard& board, bool analysis);
void setMoveComputer(MoveComputer computer);
using ThreadStarter = bool (*)(void (*entry)(void*), void* argument);
void setThreadStarter(ThreadStarter starter);

}  // namespace corvo
