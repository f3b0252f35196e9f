#pragma once
// Engine work for the corvo commands on the shared worker pool: each worker sets its engine up once
// and takes the next job until none is left; the parent collects the answers.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/game_board.h"
#include "platform/worker_pool.h"

namespace corvo {

// Runs job(i) for every i < count on workers forked processes and calls onResult(i, value) in the
// parent as answers arrive. setup runs once in each worker before its first job. WORKERS_DONE only
// when every job was answered; after a stop (catchEngineInterrupts) or a failed worker the answers
// that came whole are all there was.
WorkerOutcome runEngineWorkers(std::size_t count, int workers, const std::function<void()>& setup,
                               const std::function<int(std::size_t)>& job,
                               const std::function<void(std::size_t, int)>& onResult);

// catchInterrupts that also asks a running search to stop.
void catchEngineInterrupts();

// startEngineSession with its start-up messages (already shown by the parent, or repeated once per
// worker) kept off the terminal.
void startWorkerEngine(int tableSizeIndex);

// A worker's engine started quietly with the default table, weights (a weights file) installed when
// given, at full strength.
void startEngineWorker(const std::uint8_t* weights);

// The engine's exact score of board for its side to move, in discs (empties to the winner), by the
// solver the "Perfect" command uses; passes are handled here. The engine must be started.
int engineExactScore(const GameBoard& board);

}  // namespace corvo
