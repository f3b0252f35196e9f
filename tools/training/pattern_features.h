#pragma once
// The weight entries the pattern evaluation reads for a position, as offsets into a stage's
// WeightsBlock: the learning tool's pattern indices (tools/learn_evaluate.h) placed in the block, so the
// trainer fits exactly what evaluate will look up. pattern_features_test checks the two against each
// other.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "tools/training/bit_board.h"

namespace corvo {

// 22 line entries, 4 corners and per edge one (quiet) or three (touched) entries.
constexpr int MAX_PATTERN_FEATURES = 38;

// Where a learning table (LearnTable) starts in a WeightsBlock.
std::uint32_t tableBase(int table);

struct PatternFeatures {
  std::uint32_t offsets[MAX_PATTERN_FEATURES];
  std::uint8_t count;
  std::int8_t parity;  // +1 or −1: the sign of parityWeight's term in the score
  std::int8_t tempo;   // +1 with WHITE to move, −1 with BLACK
  std::uint8_t discs;
};

// The features of p. initBoardTables must have run.
void patternFeatures(const EnginePosition& p, PatternFeatures& out);
void patternFeatures(const BitBoard& b, int moverSide, PatternFeatures& out);

// Evaluation units per unit of a stored byte at a block offset: 4 for the edge and corner tables, 16 for
// the line tables (the byte stands for (w − 128) / scale points); 0 outside the tables.
constexpr int EDGE_BYTE_SCALE = 4;
constexpr int LINE_BYTE_SCALE = 16;
int byteScaleAt(std::uint32_t offset);

// The range of a stored byte less its bias of 128, in byte units: a weight is fitted within it.
constexpr float WEIGHT_BYTE_LOW = -128.0f;
constexpr float WEIGHT_BYTE_HIGH = 127.0f;

}  // namespace corvo
