#pragma once
// One pass of gradient descent over a file of solved positions, the statistics it reports, and the
// float weights file "gradienE.val".
#include <atomic>
#include <cstdint>
#include <string>

#include "game/game_board.h"

namespace corvo {

constexpr const char* SOLVED_POSITIONS_FILE = "NewSolvE.cvp";
constexpr const char* FLOAT_WEIGHTS_FILE = "gradienE.val";
constexpr const char* LEARN_STATS_FILE = "stats.txt";
constexpr int LEARN_MAX_RESULT = 42;  // |disc difference| beyond this is taken for a damaged record
// 219682 float32 values: the ten tables in the file's order, then parity and side to move.
constexpr long FLOAT_WEIGHTS_VALUES = 219682;

struct LearnStats {
  int records = 0;  // complete records read
  int samples = 0;
  int decisive = 0;
  int correct = 0;
  int maxErr = 0;
  int maxAt = 0;
  float avgErr = 0.0f;
  float avgVal = 0.0f;
  bool opened = false;
  GameBoard worst{};  // the worst-fitted position, when one was seen (maxAt > 0)
};

// Resets gradients and counts (prior 6, the single entries 8), runs over every complete record of
// path (a missing file does nothing), then applyUpdates. stop, when given and set, ends the reading
// early and skips the updates. records, when given, counts the records read as the pass goes.
LearnStats learningPass(const char* path, const std::atomic<int>* stop = nullptr,
                        std::atomic<long>* records = nullptr);

// The step of every entry met often enough in the pass; weights stay within −31…31.
void applyUpdates();

// correct × 100 / decisive, 0 when nothing was decisive.
double correctPercent(const LearnStats& s);
// "%d out of %d (%.2f%%)\r\nMax Error: %d at %d \r\n Average Err: %f"
std::string learnStatusText(const LearnStats& s);
// The stats.txt line of pass number pass, with its line break.
std::string learnStatsLine(int pass, const LearnStats& s);
// Appends the line to path; false when it cannot be written.
bool appendLearnStats(const char* path, const std::string& line);

// Writes the weights (raw little-endian float32) through a temporary file renamed over path; true when written.
bool writeFloatWeights(const char* path);
// Reads as many values as path holds into the weights, in the file's order; the side-to-move weight
// is 0 when the file ends before it. True when the file opened (otherwise the weights are left alone).
bool readFloatWeights(const char* path);

}  // namespace corvo
