#pragma once
// Labelling of sampled positions with search results, the training data of the learning: each input
// position and the position after its best move, both with the result of the search.
#include <atomic>
#include <cstdint>
#include <string>

#include "game/game_board.h"

namespace corvo {

struct Engine;

struct SearchWorker;

constexpr const char* SAMPLED_ENDGAME_FILE = "newposE.cvp";
constexpr const char* SOLVED_OUTPUT_FILE = "newSolvE.cvp";
constexpr int LABEL_OUTPUT_BYTES = 2 * 19;

struct LabelSettings {
  int exactEmpties = 16;  // solved to the end with this many empty squares or fewer (48 discs)
  int depth = 6;          // the midgame search depth before
  // Exact positions by the engine's null-window solver instead of one full-window search: the same
  // value, several times faster from about 18 empties; the best move may be another of equal value.
  bool nullWindowExact = false;
};

// The value byte of a search score: score / 3 truncated, + 128, held to 1…254.
std::uint8_t labelValue(int score);

// Labels one 19-byte input record into out (two records, LABEL_OUTPUT_BYTES): 1 labelled, 0 not a
// position (out untouched), -1 stopped by currentGame.stopRequested. Each search starts from a clear
// transposition table and clear ordering tables, so that a label depends on its input alone, whatever
// ran before it in this process. board, when given, receives the input's board.
// The search runs on worker.
int labelRecord(SearchWorker& worker, const std::uint8_t* in, std::uint8_t* out, const LabelSettings& settings,
                GameBoard* board = nullptr);

struct SolveSummary {
  int count = 0;        // inputs labelled
  int lastValue = 128;  // the last value byte written
  bool any = false;     // lastBoard holds a position
  GameBoard lastBoard{};
};

// Labels every complete record of inPath in file order, appending both output records of each to
// outPath as one write. Stops early when currentGame.stopRequested is set (the interrupted input is
// not written). done, when given, counts the inputs read.
SolveSummary solvePositions(Engine& engine, const char* inPath, const char* outPath, const LabelSettings& settings,
                            std::atomic<long>* done = nullptr);
// "#%d Solved at %d \n "
std::string solvedStatusText(const SolveSummary& s);

struct SolvedView {
  int number = 0;  // the record asked for; the file may hold fewer
  bool shown = false;
  GameBoard board{};
  std::string text;  // "#%d (%d e) Solved at %d \r\n Eval: %.2f"
};
// Record n of path (the last whole one when it holds fewer) with the learning tables' evaluation.
SolvedView viewSolvedPosition(const char* path, int n);

}  // namespace corvo
