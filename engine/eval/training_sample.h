#pragma once
// Training positions sampled from engine games (the sampling of EvalState) and the record of
// the training files, which the solving and learning tools read.
#include <atomic>
#include <cstdint>

#include "engine/board/engine_position.h"

namespace corvo {

// 19 bytes, appended without any file header:
// rowIndex[1…8] as u16 little-endian (16) | discCount (1) | sideToMove (1) | value (1)
// The rows alone describe the whole board. The sampling step writes value 63; the solving tool writes
// its result there.
struct TrainingRecord {
  std::uint8_t bytes[19];
};
static_assert(sizeof(TrainingRecord) == 19);

constexpr int TRAINING_RECORD_BYTES = 19;
constexpr std::uint8_t SAMPLED_VALUE = 63;

TrainingRecord trainingRecordOf(const EnginePosition& position, std::uint8_t value);

// Appends one record to the file (working directory unless the name has a path). Returns 1, or 0 when
// the file cannot be opened or written (the caller goes on regardless).
int appendTrainingRecord(const EnginePosition& position, const char* fileName, std::uint8_t value);

// The sampling step of evaluate: adds noise in −64…63 to the pattern score, then with a small chance
// per stage appends the position to that stage's training file. Draws two values from the calling
// thread's generator. A position that cannot be appended is counted in *unwritten (when given): the
// games go on, but a tool that hands the files on as its output must not report them whole. Returns
// the changed score.
int sampleTrainingPosition(const EnginePosition& position, int score, std::atomic<long>* unwritten = nullptr);

}  // namespace corvo
