/*
 * Searches sampled positions to give each a result label, and shows a labelled record again.
 * solvePositions reads fixed-size records in turn and passes each to labelRecord, which rebuilds
 * the board, searches it and fills two records that are appended together. The search takes its
 * stop flag from currentGame, and a stop ends the run. viewSolvedPosition reads one labelled
 * record back and puts the learnEvaluate result beside the stored value.
 */
#include "tools/position_solving.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/make_move.h"
#include "engine/eval/training_sample.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/search_start.h"
#include "engine/search/search_state.h"
#include "engine/search/search_worker.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "tools/learn_evaluate.h"
#include "tools/training_file.h"

namespace corvo {

namespace {
constexpr int WINDOW = 3000;

void putRecord(const EnginePosition& position, std::uint8_t value, std::uint8_t* out) {
  const TrainingRecord r = trainingRecordOf(position, value);
  std::memcpy(out, r.bytes, TRAINING_RECORD_BYTES);
}

bool appendBytes(const char* path, const std::uint8_t* bytes, std::size_t size) {
  std::FILE* f = std::fopen(path, "ab");
  if (!f) return false;
  const bool ok = std::fwrite(bytes, 1, size, f) == size;
  // The file is closed before ok is looked at, so a short write leaves no handle open, and a
  // failed close counts as a failed write.
  return std::fclose(f) == 0 && ok;
}
}  // namespace

std::uint8_t labelValue(int score) {
  // The division truncates toward zero: 100 gives 33 + 128 = 161, -100 gives 95. A score of 400
  // would give 261 and is held to 254, so the cast to a byte never wraps.
  int v = score / 3 + 128;
  if (v < 1) v = 1;
  if (v > 254) v = 254;
  return static_cast<std::uint8_t>(v);
}

int labelRecord(SearchWorker& w, const std::uint8_t* in, std::uint8_t* out, const LabelSettings& settings,
                GameBoard* boardOut) {
  initBoardTables();
  GameBoard board;
  if (!boardOfRecord(in, board)) return 0;
  if (boardOut) *boardOut = board;
  EnginePosition root;
  boardToPosition(board, root);
  const bool exact = 64 - root.discCount <= settings.exactEmpties;
  w.table().clear();
  clearSearchTables(w);
  // The exact depth is one more than the number of empty squares: 48 discs leave 16, within the
  // default limit, and are searched with depth 17.
  startSearch(w, board, exact ? PHASE_ENDGAME : PHASE_MIDGAME, exact ? 65 - root.discCount : settings.depth,
              &currentGame.stopRequested.atomicValue());
  int best = NO_MOVE;
  int stopped = 0;
  const int score = exact && settings.nullWindowExact ? solveExact(w, board.side, best, 0, stopped)
                                                      : alphaBeta(w, board.side, 0, -WINDOW, WINDOW, best);
  // An aborted search has no usable score; returning here leaves out untouched.
  if (score == ABORT_SCORE || stopped) return -1;
  const std::uint8_t v = labelValue(score);
  putRecord(root, v, out);
  // The move changes root in place, so the first record has to be written before it. Both records
  // get the same value byte, with no change of sign.
  makeMoveAt(root, best, board.side);
  putRecord(root, v, out + TRAINING_RECORD_BYTES);
  return 1;
}

SolveSummary solvePositions(Engine& engine, const char* inPath, const char* outPath, const LabelSettings& settings,
                            std::atomic<long>* done) {
  SolveSummary s;
  std::FILE* in = std::fopen(caseInsensitivePath(inPath).c_str(), "rb");
  if (!in) return s;
  const std::string out = caseInsensitivePath(outPath);
  std::uint8_t record[TRAINING_RECORD_BYTES];
  std::uint8_t labelled[LABEL_OUTPUT_BYTES];
  const std::unique_ptr<SearchWorker> worker = std::make_unique<SearchWorker>();
  worker->engine = &engine;
  while (std::fread(record, 1, sizeof record, in) == sizeof record) {
    GameBoard board;
    const int r = labelRecord(*worker, record, labelled, settings, &board);
    if (r < 0) break;
    if (done) done->fetch_add(1, std::memory_order_relaxed);
    if (r == 0) continue;
    appendBytes(out.c_str(), labelled, sizeof labelled);
    ++s.count;
    s.lastValue = labelled[18];
    s.lastBoard = board;
    s.any = true;
  }
  std::fclose(in);
  return s;
}

std::string solvedStatusText(const SolveSummary& s) {
  char text[64];
  std::snprintf(text, sizeof text, "#%d Solved at %d \n ", s.count, s.lastValue - 128);
  return text;
}

SolvedView viewSolvedPosition(const char* path, int n) {
  SolvedView view;
  view.number = n;
  std::uint8_t kept[TRAINING_RECORD_BYTES];
  const bool any = readNthRecord(caseInsensitivePath(path).c_str(), n, kept, TRAINING_RECORD_BYTES) == 1;
  if (!any || !boardOfRecord(kept, view.board)) return view;
  initBoardTables();
  EnginePosition position;
  boardToPosition(view.board, position);
  // The cast drops any fraction before the scaling, so the text shows whole multiples of 0.3125: 7
  // becomes 2.19.
  const int e = static_cast<int>(learnEvaluate(position));
  char text[128];
  std::snprintf(text, sizeof text, "#%d (%d e) Solved at %d \r\n Eval: %.2f", n, 64 - position.discCount,
                kept[18] - 128, e * 0.3125);
  view.text = text;
  view.shown = true;
  return view;
}

}  // namespace corvo
