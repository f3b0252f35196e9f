// GGF records: what is read replays legally from its start board, and the record the writer makes of
// it reads back as the same start board and moves.
#include <cstring>
#include <string>

#include "files/ggf.h"
#include "tests/fuzz/transcript_checks.h"

using namespace corvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TranscriptGame game = untouchedTranscript();
  const int result = importGgfText(text, game);
  checkTranscriptResult(result, game);
  // A game with errors goes on too. checkTranscriptResult replays only a TRANSCRIPT_OK game, so
  // the loop below is what tests the moves kept from the other kind.
  if (result != TRANSCRIPT_OK && result != TRANSCRIPT_ERRORS) return 0;
  const int length = moveListLength(game.moves);
  GameBoard board = game.startBoard;
  for (int k = 1; k <= length; ++k) {
    const int square = squareFromText(game.moves.entry(k));
    // Squares count row by row from a1: d3 is 19, so column 3, row 2.
    FUZZ_CHECK(square >= 0 && playMove(square % 8, square / 8, board, nullptr));
  }
  std::string black, white;
  ggfPlayerNames(text, black, white);
  const std::string again = exportGgfText(game.startBoard, game.moves, black.c_str(), white.c_str());
  TranscriptGame back = untouchedTranscript();
  const int reread = importGgfText(again, back);
  FUZZ_CHECK(reread == TRANSCRIPT_OK || reread == TRANSCRIPT_ERRORS);
  FUZZ_CHECK(!std::memcmp(&back.startBoard, &game.startBoard, sizeof(GameBoard)));
  // Moves start at byte 2, two bytes each, and the extra 2 takes in the terminator: three moves
  // compare bytes 2 to 9.
  FUZZ_CHECK(!std::memcmp(back.moves.bytes + 2, game.moves.bytes + 2, 2 * length + 2));
  std::string black2, white2;
  ggfPlayerNames(again, black2, white2);
  // The names went to the writer as C strings, so only the part before a first NUL can come back;
  // without one, substr keeps the whole name.
  FUZZ_CHECK(black2 == black.substr(0, black.find('\0')) && white2 == white.substr(0, white.find('\0')));
  return 0;
}
