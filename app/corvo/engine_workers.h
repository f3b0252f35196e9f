#pragma once
// The engine keeps its state process-wide, so corvo spreads engine work over forked worker processes:
// each sets its engine up once and takes the next job until none is left; the parent collects the answers.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/game_board.h"

// Runs job(i) for every i < count on workers processes and calls onResult(i, value) in the parent as
// answers arrive. setup runs once in each worker before its first job. Returns the number of answers.
std::size_t runEngineWorkers(std::size_t count, int workers, const std::function<void()>& setup,
                             const std::function<int(std::size_t)>& job,
                             const std::function<void(std::size_t, int)>& onResult);

// Starts a worker's engine quietly (its start-up messages would repeat once per worker) and installs
// weights (a weights file) when given.
void startEngineWorker(const std::uint8_t* weights);

// The engine's exact score of board for its side to move, in discs (empties to the winner), by the
// solver the "Perfect" command uses; passes are handled here. The engine must be started.
int engineExactScore(const GameBoard& board);
