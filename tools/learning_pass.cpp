/*
 * Runs batch gradient descent over a file of solved positions and stores the resulting weights and
 * statistics. A pass clears the gradients, scores each usable record with the current weights, and
 * accumulates its error; the weights move once, after the last record, so every record is judged
 * by the same weights. The gradients and counts live in the global learningTables, and
 * applyUpdates relies on what the pass left there. Weight files use their own table order, shared
 * by reading and writing.
 */
#include "tools/learning_pass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/training_sample.h"
#include "files/saved_game.h"
#include "tools/learn_evaluate.h"
#include "tools/learning_tables.h"
#include "tools/training_file.h"

namespace corvo {

namespace {
// Counts start above zero, so the division in update is damped for rarely met entries: ten errors
// of 2 give 20 / 16 = 1.25 rather than 2.
constexpr int PRIOR_COUNT = 6;
constexpr int SINGLE_PRIOR_COUNT = 8;
constexpr int MIN_UPDATE_COUNT = 12;  // an entry met 6 times or fewer keeps its weight
// The full rate needs a count above this, so a pattern entry starting at 6 must be added to at
// least 17 times.
constexpr int FULL_RATE_COUNT = 22;
constexpr float WEIGHT_LIMIT = 31.0f;
constexpr int READ_RECORDS = 4096;

// The order of the tables in "gradienE.val".
const int FILE_ORDER[LEARN_TABLE_COUNT] = {LEARN_CORNER_2X5, LEARN_CORNER_3X3, LEARN_EDGE_X, LEARN_EDGE_QUIET,
                                           LEARN_LINE45,     LEARN_LINE36,     LEARN_DIAG8,  LEARN_DIAG7,
                                           LEARN_DIAG6,      LEARN_DIAG5};

void resetPass() {
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t) {
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) {
      learningTables.table[t][x].gradient = 0.0;
      learningTables.table[t][x].count = PRIOR_COUNT;
    }
  }
  for (LearnEntry* e : {&learningTables.parity, &learningTables.tempo}) {
    e->gradient = 0.0;
    e->count = SINGLE_PRIOR_COUNT;
  }
}

// Steps against the mean error. With a rate of 0.075, a gradient of 20 and a count of 16, the
// reduced rate is 0.0225 and the weight drops by 0.0225 * 1.25, about 0.028.
void update(LearnEntry& e, double rate) {
  if (e.count <= MIN_UPDATE_COUNT) return;
  const double r = e.count > FULL_RATE_COUNT ? rate : 0.3 * rate;
  float w = static_cast<float>(e.weight - r * e.gradient / e.count);
  if (w > WEIGHT_LIMIT) w = WEIGHT_LIMIT;
  if (w < -WEIGHT_LIMIT) w = -WEIGHT_LIMIT;
  e.weight = w;
}

void learnFromRecord(const std::uint8_t* record, int number, LearnStats& s) {
  // The result byte is offset by 128, so 128 is a draw and 86 to 170 are accepted. A rejected
  // record leaves the statistics and gradients untouched.
  const int e = record[18] - 128;
  if (e > LEARN_MAX_RESULT || e < -LEARN_MAX_RESULT) return;
  GameBoard board;
  if (!boardOfRecord(record, board)) return;
  EnginePosition position;
  boardToPosition(board, position);
  ++s.samples;
  const double f = learnEvaluate(position);
  const float g = static_cast<float>(f);
  if (e != 0) {
    ++s.decisive;
    // A score of exactly 0 for a decided game counts as wrong.
    if ((g < 0 && e < 0) || (g > 0 && e > 0)) ++s.correct;
  }
  // The target is 3.2 units per disc. For e = 10 and f = 30 the error is 30.5 - 32 = -1.5, and
  // since update subtracts the gradient, a negative error raises the score.
  const float err = static_cast<float>(f + 0.5 - 3.2 * e);
  accumulateGradient(err, position);
  const float size = std::fabs(err);
  if (size > static_cast<float>(s.maxErr)) {
    s.maxErr = static_cast<int>(size);
    s.maxAt = number;
    s.worst = board;
  }
  const float n = static_cast<float>(s.samples);
  s.avgErr = ((n - 1) * s.avgErr + size) / n;
  // The sign is turned towards the actual winner, so the mean is positive when scores lean the
  // right way; draws keep the score's own sign.
  s.avgVal = ((n - 1) * s.avgVal + (e >= 0 ? g : -g)) / n;
}
}  // namespace

LearnStats learningPass(const char* path, const std::atomic<int>* stop, std::atomic<long>* records) {
  initBoardTables();
  resetPass();
  LearnStats s;
  std::FILE* file = std::fopen(caseInsensitivePath(path).c_str(), "rb");
  if (!file) return s;
  s.opened = true;
  std::vector<std::uint8_t> buffer(READ_RECORDS * TRAINING_RECORD_BYTES);
  std::size_t got;
  // fread counts whole records, so a cut-off record at the end of the file is dropped. The stop
  // flag is looked at once per block of up to 4096 records.
  while ((got = std::fread(buffer.data(), TRAINING_RECORD_BYTES, READ_RECORDS, file)) > 0) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    // Numbers start at 1 and include rejected records, so maxAt gives a place in the file, not
    // among the samples.
    for (std::size_t i = 0; i < got; ++i) learnFromRecord(&buffer[i * TRAINING_RECORD_BYTES], ++s.records, s);
    if (records) records->store(s.records, std::memory_order_relaxed);
  }
  std::fclose(file);
  // Tested again because a stop may arrive during the last block. The partial gradients then
  // remain until the next resetPass.
  if (!(stop && stop->load(std::memory_order_relaxed))) applyUpdates();
  return s;
}

// Does not clear the gradients, so a second call without a new pass would take the same step
// again.
void applyUpdates() {
  for (int t = 0; t < LEARN_TABLE_COUNT; ++t)
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) update(learningTables.table[t][x], LEARN_SHAPES[t].rate);
  update(learningTables.parity, LEARN_SHAPES[LEARN_EDGE_X].rate);
  update(learningTables.tempo, LEARN_SHAPES[LEARN_EDGE_X].rate);
}

double correctPercent(const LearnStats& s) { return s.decisive ? s.correct * 100.0 / s.decisive : 0.0; }

std::string learnStatusText(const LearnStats& s) {
  char text[256];
  std::snprintf(text, sizeof text, "%d out of %d (%.2f%%)\r\nMax Error: %d at %d \r\n Average Err: %f", s.correct,
                s.samples, correctPercent(s), s.maxErr, s.maxAt, static_cast<double>(s.avgErr));
  return text;
}

std::string learnStatsLine(int pass, const LearnStats& s) {
  char text[256];
  // 0.3125 is 1 / 3.2 and turns evaluation units back into discs: an average error of 16 prints as
  // 5.000.
  std::snprintf(text, sizeof text,
                "%d: \tAvg Val: %.03f \tAvg.Err %.03f W/L (0ply) %%= %.03f Max Error: %d (%d) Sample Size: %d \n", pass,
                s.avgVal * 0.3125, s.avgErr * 0.3125, correctPercent(s), s.maxErr, s.maxAt, s.samples);
  return text;
}

bool appendLearnStats(const char* path, const std::string& line) {
  std::FILE* f = std::fopen(caseInsensitivePath(path).c_str(), "ab");
  if (!f) return false;
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // The file is closed even after a short write, and buffered data may fail only at the close, so
  // both results count.
  return std::fclose(f) == 0 && ok;
}

bool writeFloatWeights(const char* path) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(FLOAT_WEIGHTS_VALUES * 4);
  auto put = [&](float w) {
    std::uint32_t u;
    // Shifting the bit pattern out byte by byte gives the same file whatever the byte order of the
    // machine.
    std::memcpy(&u, &w, 4);
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  };
  for (int t : FILE_ORDER)
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) put(learningTables.table[t][x].weight);
  put(learningTables.parity.weight);
  put(learningTables.tempo.weight);
  return writeFileAtomically(caseInsensitivePath(path).c_str(), bytes.data(), bytes.size());
}

bool readFloatWeights(const char* path) {
  std::FILE* f = std::fopen(caseInsensitivePath(path).c_str(), "rb");
  if (!f) return false;
  std::vector<std::uint8_t> bytes(FLOAT_WEIGHTS_VALUES * 4);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::size_t at = 0;
  // Once fewer than four bytes remain, at stops moving and every later call fails too, so the
  // remaining table entries and parity keep their present weights.
  auto next = [&](float& w) {
    if (at + 4 > bytes.size()) return false;
    const std::uint32_t u = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    std::memcpy(&w, &u, 4);
    at += 4;
    return true;
  };
  for (int t : FILE_ORDER)
    for (int x = 0; x < LEARN_SHAPES[t].entries; ++x) next(learningTables.table[t][x].weight);
  next(learningTables.parity.weight);
  if (!next(learningTables.tempo.weight)) learningTables.tempo.weight = 0.0f;
  return true;
}

}  // namespace corvo
