// The shipped weights archive decodes whole, loads through the engine's own loader and is trained.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "game/current_game.h"
#include "game/rules.h"

using namespace corvo;

namespace {
const std::string ARCHIVE = std::string(CORVO_SOURCE_DIR) + "/data/Pattern.cvw";

TEST(ShippedWeights, DecodeToFourWholeStageBlocks) {
  auto buffer = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  std::size_t length = 0;
  ASSERT_EQ(readArchiveFile(ARCHIVE.c_str(), buffer.get(), WEIGHTS_BUFFER_BYTES, &length, nullptr), ARCHIVE_FOUND);
  EXPECT_EQ(length, WEIGHTS_FILE_BYTES);
  // Every stored stage carries weights of its own, not the neutral 128s.
  for (int k = 0; k < LOADED_STAGES; ++k) {
    const std::uint8_t* block = buffer.get() + k * WEIGHTS_BLOCK_BYTES;
    int trained = 0;
    for (std::size_t i = 0; i < offsetof(WeightsBlock, extra85); ++i) trained += block[i] != 128;
    EXPECT_GT(trained, 10000) << "stage " << k;
  }
}

// Loaded as the program loads it, the weights prefer the side that holds the corners.
TEST(ShippedWeights, LoadAndValueCorners) {
  initBoardTables();
  ASSERT_EQ(readWeightsArchive(weightsToFill(), WEIGHTS_BUFFER_BYTES, ARCHIVE.c_str()), 1);
  bindStageWeights();
  interpolateStages();
  currentGame.brain.store(BRAIN_FULL);
  // f5 d6 c3 d3 c4 f4 c5 b3 c2 e3 d2 c6 b4 a4: a middle game; then give white both a1 and h8.
  GameBoard board = startBoard();
  const char* moves = "f5d6c3d3c4f4c5b3c2e3d2c6b4a4";
  for (int i = 0; moves[i]; i += 2) ASSERT_TRUE(playMove(moves[i] - 'a', moves[i + 1] - '1', board, nullptr));
  EnginePosition p;
  boardToPosition(board, p);
  const int before = evaluate(p, EvalState{});
  board.squares[0] = board.squares[63] = WHITE;
  boardToPosition(board, p);
  EXPECT_GT(evaluate(p, EvalState{}), before + 10);
  std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
  bindStageWeights();
}

}  // namespace
