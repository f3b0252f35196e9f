/*
 * Measures how far the engine's static evaluation lies from exact scores, in discs and grouped by
 * empties. Each measurement installs its weights in the engine's shared state and then evaluates
 * the positions one by one. The weights stay installed afterwards: printEvalErrorTable measures
 * three sets in turn and leaves the all-zero one in place, so a caller that goes on evaluating
 * must install its own again.
 */
#include "tools/training/weights_check.h"

#include <cmath>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/weights_archive.h"
#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "game/current_game.h"

namespace corvo {

int errorBucketOf(int empties) {
  if (empties < 8) return 0;
  // Bands of four: 15 empties give 1 + 7 / 4 = 2, the band "12-15".
  if (empties <= 19) return 1 + (empties - 8) / 4;
  return empties <= 24 ? 4 : 5;
}

const char* errorBucketName(int bucket) {
  static const char* names[ERROR_BUCKETS] = {"0-7", "8-11", "12-15", "16-19", "20-24", "25-60"};
  return names[bucket];
}

std::vector<std::uint8_t> neutralWeights() {
  std::vector<std::uint8_t> file(WEIGHTS_FILE_BYTES, 128);
  for (int k = 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* block = file.data() + k * WEIGHTS_BLOCK_BYTES;
    // The two floats lie inside the block just filled with 128, and those bytes do not read as
    // 0.0, so they are written separately.
    writeWeightsFloat(block + offsetof(WeightsBlock, parityWeight), 0.0f);
    writeWeightsFloat(block + offsetof(WeightsBlock, tempoWeight), 0.0f);
  }
  return file;
}

EvalErrorTable measureEvalError(const std::vector<TrainingPosition>& positions, const std::uint8_t* weights) {
  initBoardTables();
  const std::vector<std::uint8_t> neutral = neutralWeights();
  installWeights(weights ? weights : neutral.data(), WEIGHTS_FILE_BYTES);
  currentGame.brain.store(BRAIN_FULL);
  EvalErrorTable table;
  EnginePosition p;
  // One state serves all positions.
  const EvalState state;  // the full brain's evaluation
  for (const TrainingPosition& t : positions) {
    if (!hasExactLabel(t)) continue;
    boardToPosition(gameBoardOf(t.board, t.side), p);
    const int b = errorBucketOf(t.empties);
    // 0.3125 is 1 / 3.2, the discs per evaluation unit. An evaluation of 32 is 10 discs, so
    // against a label of 4 the error is 6. Both are WHITE's view, so no sign changes with the side
    // to move.
    const double error = std::fabs(evaluate(p, state) * 0.3125 - t.label);
    table.sumAbs[b] += error;
    ++table.count[b];
    table.sumAbsAt[t.empties] += error;
    ++table.countAt[t.empties];
  }
  return table;
}

void printEvalErrorTable(std::FILE* out, const std::vector<TrainingPosition>& positions, const std::uint8_t* weights) {
  const EvalErrorTable trained = measureEvalError(positions, weights);
  const EvalErrorTable neutral = measureEvalError(positions, nullptr);
  // What the engine evaluates with when no archive loads: every byte 0.
  const std::vector<std::uint8_t> zero(WEIGHTS_FILE_BYTES, 0);
  const EvalErrorTable none = measureEvalError(positions, zero.data());
  std::fprintf(out, "%8s %10s %14s %14s %14s\n", "empties", "positions", "error (discs)", "neutral", "no archive");
  for (int b = 0; b < ERROR_BUCKETS; ++b) {
    // An empty band is skipped, which also avoids dividing by zero. Testing one table is enough:
    // all three runs count the same exactly labelled positions.
    if (!trained.count[b]) continue;
    std::fprintf(out, "%8s %10ld %14.2f %14.2f %14.2f\n", errorBucketName(b), trained.count[b],
                 trained.sumAbs[b] / trained.count[b], neutral.sumAbs[b] / neutral.count[b],
                 none.sumAbs[b] / none.count[b]);
  }
  // The 20-24 band mixes solved positions with the 24-empties theoretical scores: each on its own.
  for (int e = 20; e <= 24; ++e) {
    if (!trained.countAt[e]) continue;
    std::fprintf(out, "%8d %10ld %14.2f %14.2f %14.2f\n", e, trained.countAt[e], trained.sumAbsAt[e] / trained.countAt[e],
                 neutral.sumAbsAt[e] / neutral.countAt[e], none.sumAbsAt[e] / none.countAt[e]);
  }
}

bool readWeightsOrNeutral(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  // The name is compared before any file is opened, so a file called exactly "neutral" can only be
  // reached through a longer path such as "./neutral".
  if (path == "neutral") return out = neutralWeights(), true;
  out.assign(WEIGHTS_BUFFER_BYTES, 0);
  std::size_t length = 0;
  if (readArchiveFile(path.c_str(), out.data(), out.size(), &length, nullptr) != ARCHIVE_FOUND ||
      length != WEIGHTS_FILE_BYTES)
    return error = "no weights in " + path, false;
  // The buffer is cut to the weights file's length, so callers get the same size as from
  // neutralWeights.
  out.resize(WEIGHTS_FILE_BYTES);
  return true;
}

}  // namespace corvo
