// "outBoards.txt", the tournament's 12-move openings: byte 0 picks the opening (1-64), the rest is
// the file. What is read into the game replays legally from the start.
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/file_game.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/status_channel.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  setStatusSink(quiet);
  static const bool moved = chdir(scratchPath("").c_str()) == 0;  // the reader takes the working folder's file
  FUZZ_CHECK(moved);
  writeScratch("outBoards.txt", data + 1, size - 1);
  FUZZ_CHECK(readOpening(1 + data[0] % 64));
  const MoveList moves = currentGame.moves;
  const int index = moves.currentIndex();
  FUZZ_CHECK(index >= 0 && index <= 12 && index <= moveListLength(moves));
  GameBoard board = startBoard();
  for (int k = 1; k <= index; ++k) {
    const int square = squareFromText(moves.entry(k));
    FUZZ_CHECK(square >= 0 && playMove(square % 8, square / 8, board, nullptr));
  }
  return 0;
}
