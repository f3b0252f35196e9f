/*
 * Prepares the engine shared by the search tests, fills it with synthetic evaluation weights, and
 * reads problem files into boards with their listed answers. Setup goes through prepareEngine,
 * which the weight installers and solveExactly call themselves, so a test may start with any of
 * them. The engine, its table and the current game's stop flag outlive a single test, so state
 * left by one is seen by the next.
 */
#include "search_fixture.h"

#include <cstddef>
#include <fstream>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/search_start.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "platform/clock.h"
#include "tests/support/test_worker.h"

using namespace corvo;

void prepareEngine() {
  // Tables are built and allocated once per process, while the stop flag is cleared on every call
  // because an earlier test may have set it.
  static bool done = false;
  if (!done) {
    initBoardTables();
    testEngine().table.sizeIndex = 0;
    testEngine().table.allocate();
    done = true;
  }
  currentGame.stopRequested.store(0);
}

void useRandomWeights(std::uint32_t seed) {
  prepareEngine();
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES);
  std::uint32_t state = seed;
  for (auto& b : file) {
    state = state * 1664525u + 1013904223u;
    // The top byte modulo 64 gives 0 to 63, so bytes run from 96 to 159, around the 128 that
    // installFlatEvaluation uses throughout.
    b = static_cast<std::uint8_t>(96 + (state >> 24) % 64);
  }
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    // The two floats are written after the random fill, since random bytes there would form
    // arbitrary float values.
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), 0.5f);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), 0.25f);
  }
  installWeights(file.data(), file.size());
}

void installFlatEvaluation() {
  prepareEngine();
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES, 128);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), 0.0f);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), 0.0f);
  }
  installWeights(file.data(), file.size());
}

int solveExactly(const GameBoard& board, int* bestMove, int* incomplete) {
  prepareEngine();
  int discs = 0;
  for (int s = 0; s < 64; ++s) discs += board.squares[s] != EMPTY;
  // The depth is one more than the empties, capped at 22: 50 discs leave 14 empties and give 15,
  // while 40 discs leave 24 and give 22.
  int depth = discs + 22 > 64 ? 65 - discs : 22;
  startSearch(testWorker(), board, PHASE_ENDGAME, depth, &currentGame.stopRequested.atomicValue());
  int move = NO_MOVE;
  int notDone = 0;
  int v = solveExact(testWorker(), board.side, move, -1001, notDone);
  if (bestMove) *bestMove = move;
  if (incomplete) *incomplete = notDone;
  return v;
}

std::vector<ProblemPosition> readProblems(const std::string& fileName) {
  std::vector<ProblemPosition> out;
  std::ifstream in(std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/" + fileName);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines are counted too, so number is the line in the file, not the index in the
    // result.
    ++number;
    // A usable line has 64 squares, a separator and the side to move at index 65.
    if (line.size() < 66) continue;
    ProblemPosition p;
    p.number = number;
    p.empties = 0;
    for (int i = 0; i < 64; ++i) {
      char c = line[i];
      p.board.squares[i] = c == 'X' ? BLACK : c == 'O' ? WHITE : EMPTY;
      p.empties += p.board.squares[i] == EMPTY;
    }
    p.board.side = line[65] == 'X' ? BLACK : WHITE;
    std::size_t at = line.find(';');
    std::size_t colon = line.find(':', at);
    if (at == std::string::npos || colon == std::string::npos) continue;
    std::string move = line.substr(at + 1, colon - at - 1);
    while (!move.empty() && move[0] == ' ') move.erase(0, 1);
    // Squares are numbered row by row from A1, so "C4" becomes 2 + 8 * 3 = 26.
    p.best = (move[0] - 'A') + 8 * (move[1] - '1');
    // Only the first listed move and its score are kept; stoi stops at the first character after
    // the number.
    p.score = std::stoi(line.substr(colon + 1));
    out.push_back(p);
  }
  return out;
}
