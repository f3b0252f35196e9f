#pragma once
// Shared set-up of the search tests: the engine prepared as the driver prepares it before a search,
// and the published endgame positions.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/search/search_start.h"
#include "game/game_board.h"

using namespace corvo;

// Engine tables built, a 4 MB table allocated once, stop flag clear.
void prepareEngine();

// Seeded random weights, so that evaluations differ from position to position (the search's results
// must not depend on them, its node counts do).
void useRandomWeights(std::uint32_t seed);

// Every weight 128 and no parity or tempo: every position with discs of both colours evaluates to 0.
void installFlatEvaluation();

// An exact solve as the driver runs it for "Perfect": the exact score from WHITE's point of view.
int solveExactly(const GameBoard& board, int* bestMove = nullptr, int* incomplete = nullptr);

struct ProblemPosition {
  GameBoard board;
  int number;    // 1-based line number in its file
  int empties;
  int best;      // first listed move
  int score;     // its final disc difference for the side to move
};

// Reads a file of tests/data/problems.
std::vector<ProblemPosition> readProblems(const std::string& fileName);
