// o-x position text as corvo reads it: an accepted text gives a board whose own text reads back as the
// same board; a refusal leaves the board as it was.
#include <cstring>
#include <string>

#include "game/position_text.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameBoard board = startBoard();
  const GameBoard before = board;
  if (!parsePositionText(reinterpret_cast<const char*>(data), size, board)) {
    FUZZ_CHECK(!std::memcmp(&board, &before, sizeof board));
    return 0;
  }
  FUZZ_CHECK(board.side == BLACK || board.side == WHITE);
  std::string text;
  for (std::uint8_t v : board.squares) {
    FUZZ_CHECK(v == EMPTY || v == BLACK || v == WHITE);
    text += v == BLACK ? 'X' : v == WHITE ? 'O' : '-';
  }
  text += board.side == WHITE ? " O" : " X";
  GameBoard back;
  FUZZ_CHECK(parsePositionText(text.c_str(), back));
  FUZZ_CHECK(!std::memcmp(&back, &board, sizeof board));
  return 0;
}
