// Training records (the 19-byte positions of "newposE.cvp" and "newSolvE.cvp"): a record read into a
// board gives squares and a side to move that a game can have, and the board written back as a record
// reads as the same board.
#include <cstring>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/eval/training_sample.h"
#include "tests/fuzz/target_support.h"
#include "tools/training_file.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool tables = (initBoardTables(), true);
  FUZZ_CHECK(tables);
  for (std::size_t at = 0; at + sizeof(TrainingRecord) <= size; at += sizeof(TrainingRecord)) {
    GameBoard board;
    if (!boardOfRecord(data + at, board)) continue;
    FUZZ_CHECK(board.side == WHITE || board.side == BLACK);
    for (std::uint8_t v : board.squares) FUZZ_CHECK(v == EMPTY || v == WHITE || v == BLACK);
    EnginePosition position;
    boardToPosition(board, position);
    const TrainingRecord again = trainingRecordOf(position, data[at + 18]);
    GameBoard back;
    FUZZ_CHECK(boardOfRecord(again.bytes, back));
    FUZZ_CHECK(!std::memcmp(&back, &board, sizeof board));
  }
  return 0;
}
