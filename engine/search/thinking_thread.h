#pragma once
// The thinking thread: one background job at a time that runs the search driver on the current game
// and then plays the move, shows a suggestion, or keeps an analysis on show until it is stopped.
#include "game/game_board.h"

// Starts a job unless one runs (engineBusy 1): thinkingMode := mode, engineBusy := 1, stopRequested
// := 0, then a detached thread runs thinkingJob. Returns 1 when started; 0 when a job already runs or
// the thread could not be started (engineBusy is back at 0 then).
int startThinking(int mode);

// The thread body (also callable directly on the caller's thread, after setting engineBusy).
void thinkingJob();

// Window thread: wait in 1 ms sleeps until no job runs.
void waitForEngineIdle();

// Window thread: ask a running job to stop and wait until it has ended (a play job still plays its
// best move). Used before the window thread changes the position.
void stopEngineAndWait();

// Seams for tests and tools. nullptr restores the search driver's computeMove / the platform thread.
using MoveComputer = int (*)(int side, const GameBoard& board, int analysis);
void setMoveComputer(MoveComputer computer);
using ThreadStarter = bool (*)(void (*entry)(void*), void* argument);
void setThreadStarter(ThreadStarter starter);
