/*
 * Builds the inputs of the evaluation tests: weights files in memory, boards from seeded random
 * games or from text, engine positions and a temporary working directory. Weights go through the
 * engine's own installer, and positions through its own conversion, so tests evaluate what the
 * engine would. Installing weights also resets the shared worker's evaluation settings, so a test
 * changes brain or phase after that call.
 */
#include "tests/engine_eval/eval_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/board/line_tables.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"
#include "game/rules.h"
#include "tests/engine_eval/test_worker.h"

using namespace corvo;

std::vector<std::uint8_t> uniformWeights(std::uint8_t fill, float parity, float tempo) {
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES, fill);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* b = file.data() + k * WEIGHTS_BLOCK_BYTES;
    // Written after the fill, which covers these bytes too.
    writeWeightsFloat(b + offsetof(WeightsBlock, parityWeight), parity);
    writeWeightsFloat(b + offsetof(WeightsBlock, tempoWeight), tempo);
  }
  return file;
}

void useWeights(const std::vector<std::uint8_t>& file) {
  initBoardTables();
  // A failed assertion leaves only this function, so the settings below stay as they were and the
  // calling test runs on.
  ASSERT_EQ(installWeights(file.data(), file.size()), 1);
  testWorker().eval.phase = PHASE_MIDGAME;
  testWorker().eval.brain = BRAIN_FULL;
  testWorker().eval.sampling = false;
}

// One generator state runs through all games, so they differ from each other yet repeat for the
// same seed.
std::vector<GameBoard> randomGameBoards(std::uint32_t seed, int games) {
  std::vector<GameBoard> boards;
  std::uint32_t state = seed;
  for (int g = 0; g < games; ++g) {
    GameBoard board = startBoard();
    while (!isGameOver(board)) {
      boards.push_back(board);
      int legal[64];
      int n = 0;
      for (int s = 0; s < 64; ++s)
        if (isLegalMove(s % 8, s / 8, board, board.side)) legal[n++] = s;
      // Also keeps n above 0 for the remainder below. A passed position is stored twice, once for
      // each side.
      if (n == 0) {  // pass: the other side moves from the same discs
        board.side = static_cast<std::uint8_t>(opponentOf(board.side));
        continue;
      }
      const int s = legal[lcgNext(state) % n];
      playMove(s % 8, s / 8, board, nullptr);
    }
    // The loop stores boards before a move, so the final one is added here.
    boards.push_back(board);
  }
  return boards;
}

EnginePosition positionOf(const GameBoard& board) {
  initBoardTables();
  EnginePosition p;
  boardToPosition(board, p);
  return p;
}

// Reads exactly 64 characters without checking the length.
GameBoard boardFromText(const char* squares, int side) {
  GameBoard b{};
  for (int s = 0; s < 64; ++s) b.squares[s] = squares[s] == 'O' ? WHITE : squares[s] == 'X' ? BLACK : EMPTY;
  b.side = static_cast<std::uint8_t>(side);
  return b;
}

ScratchDirectory::ScratchDirectory() {
  previous_.resize(PATH_MAX);
  // An empty name tells the destructor that there is no folder to return to.
  if (getcwd(previous_.data(), previous_.size()) == nullptr) previous_[0] = 0;
  std::string templ = (std::filesystem::temp_directory_path() / "corvo-eval-XXXXXX").string();
  path_.assign(templ.begin(), templ.end());
  // mkdtemp replaces the X characters in place and needs a writable, terminated string.
  path_.push_back(0);
  EXPECT_NE(mkdtemp(path_.data()), nullptr);
  EXPECT_EQ(chdir(path_.data()), 0);
}

ScratchDirectory::~ScratchDirectory() {
  if (previous_[0]) {
    EXPECT_EQ(chdir(previous_.data()), 0);
  }
  // Taking an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_.data(), ignored);
}

long ScratchDirectory::fileSize(const char* name) const {
  std::error_code error;
  const auto size = std::filesystem::file_size(name, error);
  return error ? -1 : static_cast<long>(size);
}

// A missing file and an empty one both give no bytes; fileSize tells them apart.
std::vector<std::uint8_t> ScratchDirectory::fileBytes(const char* name) const {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(name, "rb")) {
    // An int, so that a byte of 255 is not taken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}
